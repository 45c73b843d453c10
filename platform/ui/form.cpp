// Forms: building from layout tables, lookup by name, the lifecycle and the
// keyboard as a person uses it.
#include "platform/ui/form.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/runtime/errors.h"
#include "platform/ui/application.h"

namespace ui {

namespace {

// This error number goes with the RuntimeError that c() throws when no control has the requested
// name and index.
constexpr int kNoSuchElement = 340;

// Every by_name_ key goes through this ASCII-only lowering, so registration and lookup agree, and
// control names match without regard to ASCII case.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Window frame: a border of 1 pixel on every side, a caption bar of 19
// pixels and a menu bar of 18 pixels when the form has a visible top-level
// menu (585 twips in all: a 6288-twip client area sits in a 6873-twip
// window, the size the compact key restores). A borderless form has none.
constexpr int kBorderTwips = 15;
constexpr int kCaptionTwips = 285;
constexpr int kMenuBarTwips = 270;

// Kind's own default back colour: windows and buttons grey, boxes white.
std::int32_t default_back_color(Kind kind) {
    switch (kind) {
        case Kind::TextBox:
        case Kind::ListBox:
        case Kind::ComboBox:
        case Kind::DriveList:
        case Kind::DirList:
        case Kind::FileList:
            return 0xFFFFFF;
        default:
            return 0xF0F0F0;
    }
}

// The character a key gives in KeyPress, 0 for keys that give none.
int key_ascii(int key_code, int shift) {
    // A letter key gives its lower case unless Shift is held. Digit keys give a character only
    // without Shift, and 0 otherwise. Keypad digits give theirs whatever the shift state. Example:
    // 'A' unshifted gives 'a', 97.
    bool up = (shift & kShiftMask) != 0;
    if (key_code >= 'A' && key_code <= 'Z') return up ? key_code : key_code - 'A' + 'a';
    if (key_code >= '0' && key_code <= '9' && !up) return key_code;
    if (key_code >= key::Numpad0 && key_code <= key::Numpad0 + 9)
        return '0' + key_code - key::Numpad0;
    switch (key_code) {
        case key::Back:
        case key::Tab:
        case key::Return:
        case key::Escape:
        case key::Space:
            return key_code;
        case key::Multiply:
            return '*';
        case key::Add:
            return '+';
        case key::Subtract:
            return '-';
        case key::Decimal:
            return '.';
        case key::Divide:
            return '/';
        default:
            return 0;
    }
}

// Key code and shift state of a character typed on a US keyboard.
struct KeyOf {
    char ch;
    int code;
    int shift;
};
// type_text looks up non-alphanumeric ASCII characters here. Two characters on one key share a
// code and are told apart by kShiftMask, as '=' and '+' are.
constexpr KeyOf kPunctuation[] = {
    {' ', key::Space, 0},   {'.', 190, 0},          {',', 188, 0},          {'-', 189, 0},
    {'+', 187, kShiftMask}, {'=', 187, 0},          {'/', 191, 0},          {'*', '8', kShiftMask},
    {';', 186, 0},          {':', 186, kShiftMask}, {'(', '9', kShiftMask}, {')', '0', kShiftMask},
    {'\'', 222, 0},         {'"', 222, kShiftMask}, {'!', '1', kShiftMask}, {'?', 191, kShiftMask},
    {'_', 189, kShiftMask},
};

// This is the standard UTF-8 encoding of one to four bytes, chosen by the code point's range.
// Example: 0xE9 falls in the two-byte branch: 0xC0|3 gives 0xC3 and 0x80|0x29 gives 0xA9.
std::string utf8(int code_point) {
    std::string s;
    auto cp = static_cast<unsigned>(code_point);
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// UTF-8 continuation bytes have 10 as their top two bits.
bool is_continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Characters are counted by counting the bytes that are not continuations, so "é" (two bytes)
// counts as 1.
int char_count(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if (!is_continuation(c)) ++n;
    return n;
}

// Each step skips one lead byte and then its continuation bytes. The result stops at the string's
// size. Example: for "éa", 1 character gives offset 2.
std::size_t byte_offset(const std::string& s, int chars) {
    std::size_t i = 0;
    while (i < s.size() && chars > 0) {
        ++i;
        while (i < s.size() && is_continuation(static_cast<unsigned char>(s[i])))
            ++i;
        --chars;
    }
    return i;
}

// An unlocked text box edits text, and so does a combo box whose combo_style is not 2. A null
// control edits nothing.
bool edits_text(const Control* c) {
    if (!c) return false;
    if (c->kind() == Kind::TextBox) return !c->locked;
    return c->kind() == Kind::ComboBox && c->combo_style != 2;
}

}  // namespace

// A form is its own form, with index -1 and no container. It starts hidden and 4800 by 3600 in
// size.
Form::Form(std::string name) : Control(this, Kind::Form, std::move(name), -1, nullptr) {
    visible_ = false;
    width_ = 4800;
    height_ = 3600;
}

// The form is removed from Application so that no registry entry outlives it.
Form::~Form() {
    Application::instance().forget(*this);
}

// Building ------------------------------------------------------------------

Control& Form::add(Kind kind, const std::string& name, int index, Control* container) {
    if (kind == Kind::Form) throw std::logic_error("a form cannot hold a form: " + name);
    // A repeated name and index pair is refused, so each by_name_ list holds distinct indexes.
    if (find(name, index))
        throw std::logic_error("control " + name + "(" + std::to_string(index) +
                               ") already exists on " + this->name());
    // A container equal to the form is stored as null. Top-level controls therefore all have a
    // null container, which frame_height relies on to find a top-level menu.
    if (container == this) container = nullptr;
    auto owned = std::make_unique<Control>(this, kind, name, index, container);
    Control& c = *owned;
    c.font_ = font_;
    c.back_color_ = default_back_color(kind);
    // The default tab order is creation order, and the new control starts with the form's current
    // font.
    c.tab_index = static_cast<int>(controls_.size());
    if (kind == Kind::Timer || kind == Kind::Menu || kind == Kind::Label || kind == Kind::Frame ||
        kind == Kind::Image)
        c.tab_stop = false;
    controls_.push_back(std::move(owned));
    // Inserting at upper_bound keeps each name's members sorted by index. array() returns them in
    // that order, and build takes back() as the highest index.
    auto& members = by_name_[lower(name)];
    members.insert(std::upper_bound(members.begin(), members.end(), index,
                                    [](int i, const Control* m) { return i < m->index(); }),
                   &c);
    control_changed();
    touch();
    return c;
}

void Form::build(std::span<const ControlSpec> layout) {
    // Rows are applied in order, so a container must appear in an earlier row than its children.
    // When the container is a control array, its highest-index element is used.
    for (const ControlSpec& row : layout) {
        Control* parent = nullptr;
        if (row.parent && *row.parent) {
            auto it = by_name_.find(lower(row.parent));
            if (it == by_name_.end() || it->second.empty())
                throw std::logic_error(std::string("unknown container ") + row.parent + " of " +
                                       row.name);
            parent = it->second.back();
        }
        Control& c = add(row.kind, row.name, row.index, parent);
        c.left_ = row.left;
        c.top_ = row.top;
        c.width_ = row.width;
        c.height_ = row.height;
        // A text or combo box takes the row's caption as its text. Flags are applied in the order
        // listed, so AlignCenter wins when both alignment flags are set. Checked sets the check
        // mark on a menu and value 1 on anything else.
        if (row.kind == Kind::TextBox || row.kind == Kind::ComboBox)
            c.text_ = row.caption;
        else
            c.caption_ = row.caption;
        unsigned f = row.flags;
        if (row.font) c.font_ = *row.font;
        if (f & spec::Bold) c.font_.bold = true;
        if (f & spec::Italic) c.font_.italic = true;
        if (f & spec::Underline) c.font_.underline = true;
        if (row.back_color >= 0) c.back_color_ = row.back_color;
        if (row.fore_color >= 0) c.fore_color_ = row.fore_color;
        if (f & spec::Hidden) c.visible_ = false;
        if (f & spec::Disabled) c.enabled_ = false;
        if (f & spec::Graphical) c.graphical_ = true;
        if (f & spec::Default) c.is_default = true;
        if (f & spec::Cancel) c.is_cancel = true;
        if (f & spec::Multiline) c.multiline = true;
        if (f & spec::Locked) c.locked = true;
        if (f & spec::VScrollBars) c.scroll_bars = 2;
        if (f & spec::AlignRight) c.alignment_ = Align::Right;
        if (f & spec::AlignCenter) c.alignment_ = Align::Center;
        if (f & spec::Transparent) c.transparent = true;
        if (f & spec::Border) c.border = true;
        if (f & spec::WordWrap) c.word_wrap = true;
        if (f & spec::NoTabStop) c.tab_stop = false;
        if (f & spec::Checked) {
            if (row.kind == Kind::Menu)
                c.checked_ = true;
            else
                c.value_ = 1;
        }
        c.touch();
    }
}

// Lookup --------------------------------------------------------------------

Control* Form::find(std::string_view name, int index) {
    auto it = by_name_.find(lower(name));
    if (it == by_name_.end()) return nullptr;
    for (Control* c : it->second)
        if (c->index() == index) return c;
    return nullptr;
}

// The error text gives "name(index)", or just the name when the index is negative.
Control& Form::c(std::string_view name, int index) {
    if (Control* found = find(name, index)) return *found;
    std::string what = std::string(name);
    if (index >= 0) what += "(" + std::to_string(index) + ")";
    throw rt::RuntimeError(kNoSuchElement, "Control array element '" + what + "' doesn't exist");
}

// The members come back as a copy, sorted by index. An unknown name gives an empty vector.
std::vector<Control*> Form::array(std::string_view name) {
    auto it = by_name_.find(lower(name));
    if (it == by_name_.end()) return {};
    return it->second;
}

// The focus pointer is cleared when it refers to the control, so active_ does not keep pointing at
// a control being forgotten.
void Form::forget(Control* c) {
    if (active_ == c) active_ = nullptr;
}

// Lifecycle -----------------------------------------------------------------

void Form::show(bool modal) {
    Application& a = app();
    // Loading runs Form_Load, which may unload the form again. That is why loaded_ is checked
    // again after loading and after Form_Resize.
    if (!loaded_) a.loaded(*this);
    if (!loaded_) return;         // Form_Load unloaded it again
    if (modal && modal_) return;  // already shown modal: nothing to wait for twice
    if (!visible_) {
        visible_ = true;
        // The position is recorded only at the first show after a load. unload resets it.
        if (!shown_at_) shown_at_ = Corner{left(), top()};
        touch();
        Form_Resize();
    }
    if (!loaded_) return;
    a.activate(*this);
    if (!active_) {
        // The first control in tab order that can take the focus gets it.
        Control* first = nullptr;
        // The strict "<" keeps the earliest-created control among equal tab indexes.
        for (auto& c : controls_)
            if (c->tab_stop && c->can_focus() && (!first || c->tab_index < first->tab_index))
                first = c.get();
        if (first) set_active(first);
    }
    if (modal) {
        modal_ = true;
        // The guard's destructor clears modal_ however run_modal ends, including by an exception.
        // Until then, a second modal show returns at once.
        struct Reset {
            Form* f;
            ~Reset() { f->modal_ = false; }
        } reset{this};
        a.run_modal(*this);
    }
}

// This gives the position recorded when the form was shown, or its current position if it has not
// been shown since loading.
Corner Form::place_when_shown() const {
    return shown_at_.value_or(Corner{left(), top()});
}

void Form::hide() {
    Application& a = app();
    // Hiding a form that is not loaded loads it but does not show it.
    if (!loaded_) a.loaded(*this);
    if (!visible_) return;
    visible_ = false;
    touch();
    a.form_hidden(*this);
}

bool Form::unload(UnloadMode mode) {
    // A nested call made while unloading is in progress returns true and does nothing. The Busy
    // guard covers the whole unload.
    if (!loaded_ || unloading_) return true;
    Application::Busy busy(app());
    unloading_ = true;
    struct Reset {
        Form* f;
        ~Reset() { f->unloading_ = false; }
    } reset{this};
    int cancel = 0;
    // Either handler cancels by setting cancel to a nonzero value, and the form then stays loaded.
    // If a handler has already unloaded the form, nothing more is done.
    Form_QueryUnload(cancel, mode);
    if (cancel != 0) return false;
    Form_Unload(cancel);
    if (cancel != 0) return false;
    if (!loaded_) return true;
    // The visible state, the position recorded at show and the modal flag are reset, so the next
    // show starts fresh.
    loaded_ = false;
    visible_ = false;
    shown_at_.reset();
    modal_ = false;
    touch();
    app().unloaded(*this);
    return true;
}

void Form::close_box() {
    // The unload is deferred through dispatch with FormControlMenu as its mode. A cancel from
    // QueryUnload simply leaves the form open.
    app().dispatch([this] { unload(UnloadMode::FormControlMenu); });
}

void Form::set_topmost(bool v) {
    // Setting the same value returns early, without touch().
    if (v == topmost_) return;
    topmost_ = v;
    touch();
}

int Form::frame_width() const {
    return border_style == 0 ? 0 : 2 * kBorderTwips;
}

// With a visible top-level menu, the height is 285 + 2×15 + 270 = 585 twips. Several menus add the
// bar only once, and border_style 0 means no frame at all.
int Form::frame_height() const {
    if (border_style == 0) return 0;
    int h = kCaptionTwips + 2 * kBorderTwips;
    for (auto& c : controls_)
        if (c->kind() == Kind::Menu && !c->container() && c->visible()) {
            h += kMenuBarTwips;
            break;
        }
    return h;
}

int Form::client_width() const {
    // The size is clamped at 0 when the form is smaller than its frame.
    return std::max(0, width_ - frame_width());
}
int Form::client_height() const {
    return std::max(0, height_ - frame_height());
}

Control* Form::default_button() const {
    // The first matching button in creation order is used.
    for (auto& c : controls_)
        if (c->kind() == Kind::Button && c->is_default) return c.get();
    return nullptr;
}

Control* Form::cancel_button() const {
    for (auto& c : controls_)
        if (c->kind() == Kind::Button && c->is_cancel) return c.get();
    return nullptr;
}

// active_ changes before either event fires. GotFocus fires only if the LostFocus handler did not
// move the focus elsewhere.
void Form::set_active(Control* c) {
    if (c == active_) return;
    Control* previous = active_;
    active_ = c;
    if (previous) previous->touch();
    if (c) c->touch();
    if (previous) fire(previous->on_lost_focus);
    if (c && active_ == c) fire(c->on_got_focus);
}

// Keyboard ------------------------------------------------------------------

void Form::key_down(int key_code, int shift) {
    // The work is deferred through dispatch, with the key captured by value. The form's KeyDown
    // runs first when key_preview is set or no control has the focus, and setting k to 0 stops
    // further handling. The control's handler is copied before the call, so reassigning
    // on_key_down inside it does not affect the running call.
    app().dispatch([this, key_code, shift] {
        int k = key_code;
        Control* target = active_;
        if (key_preview || !target) {
            Form_KeyDown(k, shift);
            if (k == 0) return;
        }
        if (target && target->on_key_down) {
            auto h = target->on_key_down;
            h(k, shift);
            if (k == 0) return;
        }
        // Alt with a key is consumed only when some caption marks that key. Otherwise it goes on
        // to the checks below.
        if ((shift & kAltMask) && access_key(k)) return;
        // Ctrl+A selects the whole text of a text box, read-only or not, and
        // of a combo box one can type into.
        if (k == 'A' && (shift & (kCtrlMask | kAltMask)) == kCtrlMask && target &&
            (target->kind() == Kind::TextBox || edits_text(target))) {
            target->select_all();
            return;
        }
        // Editing keys act only where text can be typed, and they return even when they change
        // nothing. For example, a combo box ignores Delete.
        if (edits_text(target)) {
            Control& t = *target;
            int n = char_count(t.text_);
            switch (k) {
                case key::Delete:
                    if (t.kind() == Kind::TextBox) {
                        if (t.sel_length_ > 0) {
                            t.set_sel_text("");
                        } else if (t.sel_start_ < n) {
                            // The character after the caret is removed by its byte span, so a
                            // multibyte character goes as a whole and the caret stays where it
                            // was.
                            std::size_t a = byte_offset(t.text_, t.sel_start_);
                            std::size_t b = byte_offset(t.text_, t.sel_start_ + 1);
                            t.apply_text(t.text_.substr(0, a) + t.text_.substr(b), t.sel_start_);
                        }
                    }
                    return;
                case key::Left:
                    // With a selection, Left collapses to the selection's start and Right to its
                    // end. Example: start 2 and length 3 put the caret at 5 with Right.
                    t.set_sel_start(t.sel_length_ > 0 ? t.sel_start_
                                                      : std::max(0, t.sel_start_ - 1));
                    return;
                case key::Right:
                    t.set_sel_start(t.sel_length_ > 0 ? t.sel_start_ + t.sel_length_
                                                      : std::min(n, t.sel_start_ + 1));
                    return;
                case key::Home:
                    t.set_sel_start(0);
                    return;
                case key::End:
                    t.set_sel_start(n);
                    return;
                default:
                    break;
            }
        }
        // Return presses a focused button. A multiline text box keeps Return so key_press can
        // insert a line break. Otherwise the default button is pressed, if it is shown and
        // enabled. Escape does the same with the cancel button, and Tab moves the focus, backwards
        // with Shift.
        if (k == key::Return) {
            if (target && target->kind() == Kind::Button) {
                target->press();
                return;
            }
            if (target && target->kind() == Kind::TextBox && target->multiline) return;
            Control* d = default_button();
            if (d && d->shown() && d->effectively_enabled()) d->press();
        } else if (k == key::Escape) {
            Control* c = cancel_button();
            if (c && c->shown() && c->effectively_enabled()) c->press();
        } else if (k == key::Tab && !(shift & kCtrlMask)) {
            move_focus((shift & kShiftMask) ? -1 : 1);
        }
    });
}

// The key code of a sign that a caption may mark, by the key that types it
// on a US keyboard (the codes key events carry for those keys).
struct SegnoMarcato {
    char segno;
    int codice;
};
constexpr SegnoMarcato kSegni[] = {
    {';', 186}, {'=', 187}, {',', 188},  {'-', 189}, {'.', 190},  {'/', 191},
    {'`', 192}, {'[', 219}, {'\\', 220}, {']', 221}, {'\'', 222},
};

// The key code that a caption marks with "&" ("&&" is a literal "&"): a
// letter as its upper case, a digit as itself, a sign as the code of its
// key; 0 when it marks none. Only the part before `typed_from` marks.
static int access_letter(const std::string& caption, std::size_t typed_from) {
    const std::size_t end = std::min(caption.size(), typed_from);
    // The loop stops one short of the end, so a trailing "&" marks nothing. "&&" is skipped as a
    // pair, and only the first single "&" counts. Example: "Save && &Quit" gives 'Q'.
    for (std::size_t i = 0; i + 1 < end; ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        unsigned char ch = static_cast<unsigned char>(caption[i + 1]);
        // Upper-casing matches the key codes, which name letters by their capitals, so "&q"
        // answers to the Q key.
        if (std::isalnum(ch)) return std::toupper(ch);
        for (const SegnoMarcato& s : kSegni)
            if (s.segno == static_cast<char>(ch)) return s.codice;
        return 0;
    }
    return 0;
}

Control* Form::access_key_target(int key_code) const {
    // The keypad's divide key types the same sign as the "/" key.
    if (key_code == key::Divide) key_code = 191;
    // A caption that marks nothing gives 0, so codes of zero and below never match a control.
    if (key_code <= 0) return nullptr;
    // Only buttons, check boxes, options and labels are considered, in creation order. The first
    // one that is shown and enabled wins.
    for (auto& c : controls_) {
        const Kind kind = c->kind();
        if (kind != Kind::Button && kind != Kind::CheckBox && kind != Kind::Option &&
            kind != Kind::Label)
            continue;
        if (access_letter(c->caption_, c->typed_from_) != key_code) continue;
        if (!c->shown() || !c->effectively_enabled()) continue;
        return c.get();
    }
    return nullptr;
}

// Alt with the key a caption marks: the first shown and enabled button,
// check box or option with that mark is pressed; a label with it gives the
// focus to the control that follows it in tab order.
bool Form::access_key(int key_code) {
    Control* c = access_key_target(key_code);
    if (!c) return false;
    // The focus is moved before the press, so the control holds the focus when its click runs.
    if (c->kind() != Kind::Label) {
        if (c->can_focus()) c->set_focus();
        c->press();
        return true;
    }
    Control* next = nullptr;
    // The target is the focusable tab stop with the smallest tab index above the label's own.
    for (auto& d : controls_)
        if (d->tab_stop && d->can_focus() && d->tab_index > c->tab_index &&
            (!next || d->tab_index < next->tab_index))
            next = d.get();
    if (!next) {
        // Without tab indexes: the next control created after the label.
        bool dopo = false;
        for (auto& d : controls_) {
            if (d.get() == c) {
                dopo = true;
                continue;
            }
            if (dopo && d->tab_stop && d->can_focus()) {
                next = d.get();
                break;
            }
        }
    }
    if (next) next->set_focus();
    return true;
}

// Tab and Shift+Tab: the next (or previous) control in tab order that can
// take the focus, wrapping round at the ends.
void Form::move_focus(int direction) {
    // The stable sort keeps creation order among equal tab indexes. When the focus is on no
    // control in the order, forward starts at the first and backward at the last.
    std::vector<Control*> order;
    for (auto& c : controls_)
        if (c->tab_stop && c->can_focus()) order.push_back(c.get());
    if (order.empty()) return;
    std::stable_sort(order.begin(), order.end(),
                     [](Control* a, Control* b) { return a->tab_index < b->tab_index; });
    auto at = std::find(order.begin(), order.end(), active_);
    std::ptrdiff_t n = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t i = at == order.end() ? (direction > 0 ? -1 : 0) : at - order.begin();
    // Adding n corrects C++'s negative remainder. Example: n = 3, i = 0 and direction -1 give ((-1
    // % 3) + 3) % 3 = 2.
    i = ((i + direction) % n + n) % n;
    order[static_cast<std::size_t>(i)]->set_focus();
}

void Form::key_press(int key_ascii) {
    // The order is the same as in key_down: the form sees the key first when key_preview is set,
    // and with no focused control only the form sees it. Backspace deletes the selection, or else
    // the whole character before the caret.
    app().dispatch([this, key_ascii] {
        int k = key_ascii;
        Control* target = active_;
        if (key_preview || !target) {
            Form_KeyPress(k);
            if (k == 0 || !target) return;
        }
        if (target->on_key_press) {
            auto h = target->on_key_press;
            h(k);
            if (k == 0) return;
        }
        if (!edits_text(target)) return;
        Control& t = *target;
        if (k == key::Back) {
            if (t.sel_length_ > 0) {
                t.set_sel_text("");
            } else if (t.sel_start_ > 0) {
                std::size_t a = byte_offset(t.text_, t.sel_start_ - 1);
                std::size_t b = byte_offset(t.text_, t.sel_start_);
                t.apply_text(t.text_.substr(0, a) + t.text_.substr(b), t.sel_start_ - 1);
            }
            return;
        }
        std::string insert;
        // Return inserts CRLF only in a multiline text box. Other control characters and 127 are
        // dropped, and everything else is inserted as UTF-8.
        if (k == key::Return) {
            if (t.kind() != Kind::TextBox || !t.multiline) return;
            insert = "\r\n";
        } else if (k < 32 || k == 127) {
            return;
        } else {
            insert = utf8(k);
        }
        // max_length counts characters: the length after replacing the selection must not exceed
        // it, or the keystroke is ignored. Example: with max 5 and "abcd" unselected, "é" gives 4
        // - 0 + 1 = 5 and is allowed. CRLF counts as 2.
        if (t.max_length > 0 &&
            char_count(t.text_) - t.sel_length_ + char_count(insert) > t.max_length)
            return;
        t.set_sel_text(insert);
    });
}

void Form::key_up(int key_code, int shift) {
    // Preview and consuming work as in key_down.
    app().dispatch([this, key_code, shift] {
        int k = key_code;
        Control* target = active_;
        if (key_preview || !target) {
            Form_KeyUp(k, shift);
            if (k == 0 || !target) return;
        }
        if (target->on_key_up) {
            auto h = target->on_key_up;
            h(k, shift);
            if (k == 0) return;
        }
        // Space releases a focused button, check box or option: a click.
        if (k == key::Space && (target->kind() == Kind::Button ||
                                target->kind() == Kind::CheckBox || target->kind() == Kind::Option))
            target->press();
    });
}

void Form::type_key(int key_code, int shift) {
    // The three events go to dispatch in the order down, press, up.
    key_down(key_code, shift);
    // Alt with a key types no character.
    if (int ascii = (shift & kAltMask) ? 0 : key_ascii(key_code, shift)) key_press(ascii);
    key_up(key_code, shift);
}

void Form::type_text(const std::string& text) {
    // The text is walked one UTF-8 character at a time. Capitals carry Shift on their letter's
    // code, and both CR and LF become Return, so "\r\n" types Return twice. Characters with no key
    // code get only key_press. Tab and Backspace press with their own control values.
    for (std::size_t i = 0; i < text.size();) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        std::size_t len = 1;
        while (i + len < text.size() && is_continuation(static_cast<unsigned char>(text[i + len])))
            ++len;
        int code = 0, shift = 0, ascii = ch;
        if (ch >= 'a' && ch <= 'z') {
            code = ch - 'a' + 'A';
        } else if (ch >= 'A' && ch <= 'Z') {
            code = ch;
            shift = kShiftMask;
        } else if (ch >= '0' && ch <= '9') {
            code = ch;
        } else if (ch == '\n' || ch == '\r') {
            code = key::Return;
            ascii = key::Return;
        } else if (ch == '\t') {
            code = key::Tab;
        } else if (ch == '\b') {
            code = key::Back;
        } else if (ch >= 0x80) {
            // A character beyond ASCII: its code point, decoded from UTF-8.
            unsigned cp = ch & (ch >= 0xF0 ? 0x07 : ch >= 0xE0 ? 0x0F : 0x1F);
            for (std::size_t j = 1; j < len; ++j)
                cp = (cp << 6) | (static_cast<unsigned char>(text[i + j]) & 0x3F);
            ascii = static_cast<int>(cp);
        } else {
            for (const KeyOf& p : kPunctuation)
                if (p.ch == static_cast<char>(ch)) {
                    code = p.code;
                    shift = p.shift;
                }
        }
        if (code) key_down(code, shift);
        key_press(ascii);
        if (code) key_up(code, shift);
        i += len;
    }
}

}  // namespace ui
