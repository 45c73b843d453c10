// Controls: property setters with their change events, lists, text editing
// state, the display list and the user actions.
#include "platform/ui/control.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/runtime/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

// Error numbers passed to rt::RuntimeError: the first by setters that reject a value, the second
// by set_list when the row index is outside the items.
constexpr int kInvalidPropertyValue = 380;
constexpr int kInvalidArrayIndex = 381;

// Text positions (selection start and length) count characters, not bytes.
bool is_continuation(unsigned char c) {
    // UTF-8 continuation bytes have their top two bits set to 10, so counting only the other bytes
    // counts characters; a two-byte character adds one, not two.
    return (c & 0xC0) == 0x80;
}

// Counts lead bytes only: "aé" is three bytes but gives 2, which is the unit of sel_start_,
// sel_length_ and max_length.
int char_count(const std::string& s) {
    int n = 0;
    for (unsigned char c : s)
        if (!is_continuation(c)) ++n;
    return n;
}

// Steps one character at a time, taking its lead byte and then skipping its continuation bytes;
// chars past the end stops at s.size() and chars <= 0 gives 0, so the result is always a valid
// substr bound. Example: "aé" gives 1 for chars 1 and 3 for chars 2.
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

// Lowers ASCII letters only; bytes of multi-byte characters pass through, so list matching and
// sorted insertion ignore case only for A to Z.
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Returned by reference where no item exists, so the const std::string& getters never return a
// temporary.
const std::string kEmpty;

}  // namespace

const char* kind_name(Kind kind) {
    // Each enumerator has its own case; the return after the switch only covers a value outside
    // the enum.
    switch (kind) {
        case Kind::Form:
            return "Form";
        case Kind::Label:
            return "Label";
        case Kind::Button:
            return "CommandButton";
        case Kind::TextBox:
            return "TextBox";
        case Kind::CheckBox:
            return "CheckBox";
        case Kind::Option:
            return "OptionButton";
        case Kind::ListBox:
            return "ListBox";
        case Kind::ComboBox:
            return "ComboBox";
        case Kind::Frame:
            return "Frame";
        case Kind::Picture:
            return "PictureBox";
        case Kind::Image:
            return "Image";
        case Kind::HScroll:
            return "HScrollBar";
        case Kind::VScroll:
            return "VScrollBar";
        case Kind::Timer:
            return "Timer";
        case Kind::Menu:
            return "Menu";
        case Kind::DriveList:
            return "DriveListBox";
        case Kind::DirList:
            return "DirListBox";
        case Kind::FileList:
            return "FileListBox";
    }
    return "Control";
}

Control::Control(Form* form, Kind kind, std::string name, int index, Control* container)
    : form_(form), kind_(kind), name_(std::move(name)), index_(index), container_(container) {
    // Kinds with an entry or list area start with one back colour and every other kind with
    // another, overriding the member initialiser.
    switch (kind) {
        case Kind::TextBox:
        case Kind::ListBox:
        case Kind::ComboBox:
        case Kind::DriveList:
        case Kind::DirList:
        case Kind::FileList:
            back_color_ = 0xFFFFFF;
            break;
        default:
            back_color_ = 0xF0F0F0;
            break;
    }
}

Control::~Control() = default;

// Every property change ends here: revision_ is what the view syncs on, and the application is
// told which form changed; a control without a form only raises its revision.
void Control::touch() {
    ++revision_;
    if (form_) app().changed(*form_);
}

// Events run synchronously inside the setter that called fire, after its touch, so a handler
// already reads the new value; an empty handler is skipped.
void Control::fire(const std::function<void()>& handler) {
    if (!handler) return;
    // A copy: the handler may replace itself while it runs.
    auto run = handler;
    run();
}

// Geometry ------------------------------------------------------------------

void Control::set_left(int v) {
    // Each single-edge setter goes through move so that the size check and Resize apply to it too.
    move(v, top_, width_, height_);
}
void Control::set_top(int v) {
    move(left_, v, width_, height_);
}
void Control::set_width(int v) {
    move(left_, top_, v, height_);
}
void Control::set_height(int v) {
    move(left_, top_, width_, v);
}

void Control::move(int left, int top, int width, int height) {
    // A negative size is rejected before any field changes; a call with the same four values
    // returns without touch or event.
    if (width < 0 || height < 0) throw rt::RuntimeError(kInvalidPropertyValue);
    if (left == left_ && top == top_ && width == width_ && height == height_) return;
    bool resized = width != width_ || height != height_;
    left_ = left;
    top_ = top;
    width_ = width;
    height_ = height;
    touch();
    // Resize runs only for a form, only when width or height changed (a pure move does not count),
    // and only once the form is loaded.
    if (resized && kind_ == Kind::Form && form_->loaded()) form_->Form_Resize();
}

// Texts ---------------------------------------------------------------------

void Control::set_caption(const std::string& v) {
    // npos means the whole caption is marked text with no typed part.
    put_caption(v, std::string::npos);
}

void Control::set_caption(const std::string& marked, const std::string& typed) {
    // typed_from is the byte length of the marked part, e.g. "&Open " and "a&b" give the caption
    // "&Open a&b" with typed_from 6.
    put_caption(marked + typed, marked.size());
}

void Control::put_caption(std::string v, std::size_t typed_from) {
    // A change of only the split point still calls touch, but Change fires only on a label and
    // only when the text itself differs.
    if (v == caption_ && typed_from == typed_from_) return;
    const bool changed = v != caption_;
    caption_ = std::move(v);
    typed_from_ = typed_from;
    touch();
    if (changed && kind_ == Kind::Label) fire(on_change);
}

const std::string& Control::text() const {
    if (kind_ == Kind::ListBox || kind_ == Kind::FileList || kind_ == Kind::DirList ||
        kind_ == Kind::DriveList) {
        // For list kinds the text is the selected row, or empty when none is selected; a combo box
        // keeps its own text_, which may match no row.
        return list_index_ >= 0 && list_index_ < list_count() ? items_[list_index_] : kEmpty;
    }
    return text_;
}

void Control::set_text(const std::string& v) {
    switch (kind_) {
        case Kind::TextBox:
            if (v == text_) return;
            // Setting a text box's text from code puts the caret at the start with no selection
            // and fires Change.
            apply_text(v, 0);
            return;
        case Kind::ComboBox: {
            if (v == text_) return;
            // The row that matches the new text becomes the selected one.
            int match = -1;
            // The comparison ignores ASCII case and the first match wins, so "apple" selects a row
            // "Apple".
            for (int i = 0; i < list_count(); ++i)
                if (lower(items_[i]) == lower(v)) {
                    match = i;
                    break;
                }
            // With no match the index becomes -1 directly, with no Click as set_list_index would
            // fire; only Change fires.
            list_index_ = match;
            apply_text(v, 0);
            return;
        }
        case Kind::ListBox:
        case Kind::FileList:
        case Kind::DirList:
        case Kind::DriveList:
            // Setting a list's text selects the matching row.
            for (int i = 0; i < list_count(); ++i)
                if (lower(items_[i]) == lower(v)) {
                    set_list_index(i);
                    return;
                }
            // Text that matches no row leaves the selection unchanged; these kinds never store
            // text_.
            return;
        default:
            // Every other kind stores the text with touch but fires no event.
            if (v == text_) return;
            text_ = v;
            touch();
            return;
    }
}

void Control::apply_text(const std::string& v, int caret) {
    text_ = v;
    // The caret is clamped to the character count, so a caret past the end lands at the end;
    // Change fires on every call, so callers compare with the old text first.
    sel_start_ = std::clamp(caret, 0, char_count(text_));
    sel_length_ = 0;
    touch();
    fire(on_change);
}

// State ---------------------------------------------------------------------

void Control::set_visible(bool v) {
    // A form's visibility goes through Form::show and hide, which manage visible_ themselves; this
    // method then neither touches nor fires.
    if (kind_ == Kind::Form) {
        Form* f = static_cast<Form*>(this);
        if (v)
            f->show();
        else
            f->hide();
        return;
    }
    if (v == visible_) return;
    visible_ = v;
    touch();
    // Only a menu without a container, that is one on the bar, tells its form.
    if (kind_ == Kind::Menu && !container_ && form_) form_->control_changed();
}

bool Control::shown() const {
    // Any hidden control up the container chain hides this one; after that the form must be
    // visible and loaded, so a control without a form is never shown.
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_) return false;
    return form_ && form_->visible_ && form_->loaded();
}

void Control::set_enabled(bool v) {
    if (v == enabled_) return;
    enabled_ = v;
    touch();
    // A timer's enabled state is passed on to the application, since a timer fires only while
    // enabled.
    if (kind_ == Kind::Timer) app().timer_changed(*this);
}

bool Control::effectively_enabled() const {
    for (const Control* c = this; c; c = c->container_)
        if (!c->enabled_) return false;
    // Unlike shown(), a control without a form counts as enabled when its chain is.
    return !form_ || form_->enabled_;
}

void Control::set_back_color(std::int32_t v) {
    if (v == back_color_) return;
    back_color_ = v;
    touch();
}

void Control::set_fore_color(std::int32_t v) {
    if (v == fore_color_) return;
    fore_color_ = v;
    touch();
}

void Control::set_font(const Font& v) {
    if (v == font_) return;
    font_ = v;
    touch();
}

void Control::set_font_bold(bool v) {
    // Goes through set_font, so setting bold to its current value does nothing.
    Font f = font_;
    f.bold = v;
    set_font(f);
}

void Control::set_font_size(double v) {
    // Written as !(v > 0) so that NaN is rejected too, which a v <= 0 test would let through.
    if (!(v > 0)) throw rt::RuntimeError(kInvalidPropertyValue);
    Font f = font_;
    f.size = v;
    set_font(f);
}

void Control::set_alignment(Align v) {
    if (v == alignment_) return;
    alignment_ = v;
    touch();
}

void Control::set_tooltip(const std::string& v) {
    if (v == tooltip_) return;
    tooltip_ = v;
    touch();
}

void Control::set_graphical(bool v) {
    if (v == graphical_) return;
    graphical_ = v;
    touch();
}

void Control::set_picture(const std::string& path) {
    if (path == picture_) return;
    picture_ = path;
    touch();
}

void Control::set_value(int v) {
    switch (kind_) {
        case Kind::CheckBox:
            // A check box takes only 0, 1 or 2; any change fires Click.
            if (v < 0 || v > 2) throw rt::RuntimeError(kInvalidPropertyValue);
            if (v == value_) return;
            value_ = v;
            touch();
            fire(on_click);
            return;
        case Kind::Option: {
            // Any nonzero value counts as on: -1 becomes 1.
            v = v != 0 ? 1 : 0;
            if (v == value_) return;
            if (v == 1 && form_) {
                // The other options of the same container go off without events.
                for (auto& other : form_->controls()) {
                    if (other.get() != this && other->kind_ == Kind::Option &&
                        other->container_ == container_ && other->value_ != 0) {
                        other->value_ = 0;
                        other->touch();
                    }
                }
            }
            value_ = v;
            touch();
            // Turning an option off fires nothing; only the option turned on fires Click.
            if (v == 1) fire(on_click);
            return;
        }
        case Kind::HScroll:
        case Kind::VScroll: {
            // min and max may come in either order: min 100 and max 0 clamp to 0..100.
            // Out-of-range values are clamped, not rejected.
            v = std::clamp(v, std::min(min, max), std::max(min, max));
            if (v == value_) return;
            value_ = v;
            touch();
            fire(on_change);
            return;
        }
        default:
            // Other kinds store the number with touch and no event.
            if (v == value_) return;
            value_ = v;
            touch();
            return;
    }
}

// Lists ---------------------------------------------------------------------

const std::string& Control::list(int i) const {
    // Reading outside the items gives an empty string rather than an error, unlike set_list.
    if (i < 0 || i >= list_count()) return kEmpty;
    return items_[i];
}

void Control::set_list(int i, const std::string& v) {
    if (i < 0 || i >= list_count()) throw rt::RuntimeError(kInvalidArrayIndex);
    if (items_[i] == v) return;
    items_[i] = v;
    // A combo's text follows an edit of its selected row, with no Change or Click.
    if (kind_ == Kind::ComboBox && i == list_index_) text_ = v;
    touch();
}

void Control::add_item(const std::string& item, int at) {
    int n = list_count();
    if (at < -1 || at > n) throw rt::RuntimeError(rt::kInvalidCall);
    // With -1 the item goes to the end or, when sorted, after the last item not greater than it
    // ignoring case; upper_bound keeps equal keys in insertion order. Example: "apple" and
    // "Cherry" with "Banana" added gives at 1. An explicit position ignores sorted.
    if (at == -1) {
        at = n;
        if (sorted) {
            std::string key = lower(item);
            at = static_cast<int>(std::upper_bound(items_.begin(), items_.end(), key,
                                                   [](const std::string& k, const std::string& e) {
                                                       return k < lower(e);
                                                   }) -
                                  items_.begin());
        }
    }
    items_.insert(items_.begin() + at, item);
    // item_data is public and may be shorter than the items; padding it with zeros keeps its
    // indexes aligned with the rows before the insert.
    if (static_cast<int>(item_data.size()) < n) item_data.resize(n, 0);
    item_data.insert(item_data.begin() + at, 0);
    // The selection follows its row: an insert at or above the selected row moves the index down
    // one. -1 never moves, since at is at least 0.
    if (list_index_ >= at) ++list_index_;
    touch();
}

void Control::remove_item(int i) {
    if (i < 0 || i >= list_count()) throw rt::RuntimeError(rt::kInvalidCall);
    items_.erase(items_.begin() + i);
    if (i < static_cast<int>(item_data.size())) item_data.erase(item_data.begin() + i);
    // Removing the selected row leaves none selected, with no Click; a selection below the removed
    // row moves up one.
    if (i == list_index_)
        list_index_ = -1;
    else if (i < list_index_)
        --list_index_;
    touch();
}

void Control::clear() {
    items_.clear();
    item_data.clear();
    list_index_ = -1;
    // Only a combo box loses its text; no Click fires.
    if (kind_ == Kind::ComboBox) {
        text_.clear();
        sel_start_ = sel_length_ = 0;
    }
    touch();
}

void Control::set_list_index(int i) {
    // -1 clears the selection; any index beyond the items raises.
    if (i < -1 || i >= list_count()) throw rt::RuntimeError(kInvalidPropertyValue);
    if (i == list_index_) return;
    list_index_ = i;
    // A combo's text becomes the row picked, with the caret at its start.
    if (kind_ == Kind::ComboBox) {
        text_ = i >= 0 ? items_[i] : std::string();
        sel_start_ = sel_length_ = 0;
    }
    touch();
    fire(on_click);
}

// Selection -----------------------------------------------------------------

void Control::set_sel_start(int v) {
    // Negative values raise and values past the end clamp: in "héllo" (5 characters) 9 becomes 5.
    // A new start always collapses the selection to a caret.
    if (v < 0) throw rt::RuntimeError(kInvalidPropertyValue);
    int n = char_count(text_);
    v = std::min(v, n);
    if (v == sel_start_ && sel_length_ == 0) return;
    sel_start_ = v;
    sel_length_ = 0;
    touch();
}

void Control::set_sel_length(int v) {
    if (v < 0) throw rt::RuntimeError(kInvalidPropertyValue);
    // The length is clamped to what follows the start: 5 characters with start 3 and length 10
    // give 2.
    v = std::min(v, char_count(text_) - sel_start_);
    if (v == sel_length_) return;
    sel_length_ = v;
    touch();
}

void Control::select_all() {
    // The order matters: set_sel_start clears sel_length_, so the start goes first.
    set_sel_start(0);
    set_sel_length(char_count(text_));
}

std::string Control::sel_text() const {
    // Character positions become byte offsets here, so the substring never splits a multi-byte
    // character.
    std::size_t a = byte_offset(text_, sel_start_);
    std::size_t b = byte_offset(text_, sel_start_ + sel_length_);
    return text_.substr(a, b - a);
}

void Control::set_sel_text(const std::string& v) {
    std::size_t a = byte_offset(text_, sel_start_);
    std::size_t b = byte_offset(text_, sel_start_ + sel_length_);
    std::string t = text_.substr(0, a) + v + text_.substr(b);
    // The caret goes after the inserted text; when the result equals the old text, only the caret
    // moves and no Change fires.
    int caret = sel_start_ + char_count(v);
    if (t == text_) {
        sel_start_ = caret;
        sel_length_ = 0;
        touch();
        return;
    }
    apply_text(t, caret);
}

// Timers and menus ----------------------------------------------------------

void Control::set_interval(int ms) {
    // The interval is bounded to 0..65535 ms.
    if (ms < 0 || ms > 65535) throw rt::RuntimeError(kInvalidPropertyValue);
    if (ms == interval_) return;
    interval_ = ms;
    touch();
    if (kind_ == Kind::Timer) app().timer_changed(*this);
}

void Control::set_checked(bool v) {
    if (v == checked_) return;
    checked_ = v;
    touch();
}

// Drawing -------------------------------------------------------------------

void Control::add_draw_op(const DrawOp& op) {
    draw_ops_.push_back(op);
    touch();
}

void Control::cls() {
    // After clearing, the list holds just the Cls op in the back colour, and the pen returns to
    // the scale origin.
    draw_ops_.clear();
    DrawOp op;
    op.type = DrawOp::Cls;
    op.color = back_color_;
    current_x = scale_left;
    current_y = scale_top;
    add_draw_op(op);
}

void Control::line(double x1, double y1, double x2, double y2, std::int32_t color) {
    DrawOp op;
    op.type = DrawOp::Line;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = color;
    op.width = draw_width;
    // Only kDotStyle draws dotted; every other draw_style value draws solid.
    op.dotted = draw_style == kDotStyle;
    current_x = x2;
    current_y = y2;
    add_draw_op(op);
}

void Control::box(double x1, double y1, double x2, double y2, std::int32_t color, bool filled) {
    DrawOp op;
    op.type = filled ? DrawOp::FilledBox : DrawOp::Box;
    op.x1 = x1;
    op.y1 = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.color = color;
    op.width = draw_width;
    // A filled box is never dotted.
    op.dotted = !filled && draw_style == kDotStyle;
    current_x = x2;
    current_y = y2;
    add_draw_op(op);
}

void Control::pset(double x, double y, std::int32_t color) {
    DrawOp op;
    op.type = DrawOp::Point;
    op.x1 = op.x2 = x;
    op.y1 = op.y2 = y;
    op.color = color;
    op.width = draw_width;
    current_x = x;
    current_y = y;
    add_draw_op(op);
}

void Control::circle(double x, double y, double radius, std::int32_t color) {
    DrawOp op;
    op.type = DrawOp::Circle;
    op.x1 = x;
    op.y1 = y;
    op.x2 = radius;
    op.color = color;
    op.width = draw_width;
    op.filled = fill_solid;
    // The fill colour is recorded only while fill_solid is set and is 0 otherwise.
    op.fill_color = fill_solid ? fill_color : 0;
    current_x = x;
    current_y = y;
    add_draw_op(op);
}

void Control::print(const std::string& text) {
    DrawOp op;
    op.type = DrawOp::Text;
    op.x1 = op.x2 = current_x;
    op.y1 = current_y;
    // The pen returns to the left of the scale, below the text: at 7.8 points with no scale one
    // line is 156 twips high, so current_y grows by 156.
    op.y2 = current_y + text_height(text);
    op.text = text;
    op.font = font_;
    op.color = fore_color_;
    current_x = scale_left;
    current_y = op.y2;
    add_draw_op(op);
}

void Control::paint_picture(const std::string& path, double x, double y, double w, double h) {
    DrawOp op;
    op.type = DrawOp::Picture;
    op.x1 = x;
    op.y1 = y;
    // A width or height <= 0 leaves that corner equal to the start, which DrawOp reads as the
    // picture's own size.
    op.x2 = w > 0 ? x + w : x;
    op.y2 = h > 0 ? y + h : y;
    op.text = path;
    add_draw_op(op);
}

// Text extents are estimates from the font size alone, since headless there
// is no font to measure: a line is the size in points high (20 twips a
// point) and a character is 0.55 of that wide. They are converted to the
// control's scale when it sets one.
double Control::text_width(const std::string& text) const {
    int widest = 0, line = 0;
    // Counts characters per line, skipping '\r' and continuation bytes, and keeps the widest line.
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char ch = static_cast<unsigned char>(text[i]);
        if (ch == '\n') {
            widest = std::max(widest, line);
            line = 0;
        } else if (ch != '\r' && !is_continuation(ch)) {
            ++line;
        }
    }
    widest = std::max(widest, line);
    // Example: "ab\nxyz" at 10 points has a widest line of 3, so 3 * 10 * 20 * 0.55 = 330 twips;
    // with scale_width 100 on a 2000-twip control that becomes 16.5.
    double twips = widest * font_.size * 20 * 0.55;
    if (scale_width != 0 && width_ > 0) {
        int inner = kind_ == Kind::Form ? static_cast<const Form*>(this)->client_width() : width_;
        // abs makes a negative scale width, which flips the axis, still give a positive extent; a
        // form divides by its client width.
        if (inner > 0) twips *= std::abs(scale_width) / inner;
    }
    return twips;
}

double Control::text_height(const std::string& text) const {
    // Lines are one more than the '\n' count: "a\nb" at 10 points is 400 twips high.
    int lines = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    double twips = lines * font_.size * 20;
    if (scale_height != 0 && height_ > 0) {
        int inner = kind_ == Kind::Form ? static_cast<const Form*>(this)->client_height() : height_;
        if (inner > 0) twips *= std::abs(scale_height) / inner;
    }
    return twips;
}

int Control::pixel_width() const {
    int twips = kind_ == Kind::Form ? static_cast<const Form*>(this)->client_width() : width_;
    // Negative sizes count as 0, and the integer division drops a part pixel.
    return std::max(0, twips) / Application::kTwipsPerPixel;
}

int Control::pixel_height() const {
    int twips = kind_ == Kind::Form ? static_cast<const Form*>(this)->client_height() : height_;
    return std::max(0, twips) / Application::kTwipsPerPixel;
}

BlitRect Control::paint_pixels(const Surface& source, int sx, int sy, int width, int height, int dx,
                               int dy) {
    BlitRect r = clip_blit(pixel_width(), pixel_height(), dx, dy, width, height, source.width(),
                           source.height(), sx, sy);
    // When nothing is left after clipping, there is no op and no touch.
    if (r.empty()) return r;
    // The op keeps its own surface of only the clipped part, filled by blit from the source.
    auto copia = std::make_shared<Surface>(r.width, r.height);
    blit(*copia, 0, 0, r.width, r.height, source, r.sx, r.sy);
    DrawOp op;
    op.type = DrawOp::Pixels;
    op.x1 = r.dx;
    op.y1 = r.dy;
    op.x2 = r.dx + r.width;
    op.y2 = r.dy + r.height;
    op.pixels = std::move(copia);
    // Earlier copies under this one can no longer be seen: they leave the
    // list, so that a window copying on every mouse move keeps one picture.
    std::erase_if(draw_ops_, [&](const DrawOp& o) {
        return o.type == DrawOp::Pixels && o.x1 >= op.x1 && o.y1 >= op.y1 && o.x2 <= op.x2 &&
               o.y2 <= op.y2;
    });
    add_draw_op(op);
    return r;
}

void Control::clear_drawing() {
    // An empty list does not touch, so the revision stays unchanged.
    if (draw_ops_.empty()) return;
    draw_ops_.clear();
    touch();
}

// Focus ---------------------------------------------------------------------

bool Control::can_focus() const {
    switch (kind_) {
        case Kind::Label:
        case Kind::Frame:
        case Kind::Image:
        case Kind::Timer:
        case Kind::Menu:
            // These kinds never take focus; any other kind needs to be shown and effectively
            // enabled.
            return false;
        default:
            break;
    }
    return shown() && effectively_enabled();
}

void Control::set_focus() {
    // No form, an unloaded form or a control that cannot focus: nothing happens and nothing is
    // raised.
    if (!form_ || !form_->loaded() || !can_focus()) return;
    if (kind_ == Kind::Form) {
        app().activate(*form_);
        return;
    }
    // Another form is activated first, then this control becomes the form's active control.
    if (app().active_form() != form_) app().activate(*form_);
    form_->set_active(this);
}

bool Control::has_focus() const {
    if (!form_ || app().active_form() != form_) return false;
    // A form itself has the focus when its form is active and no control of it is.
    return kind_ == Kind::Form ? form_->active_ == nullptr : form_->active_ == this;
}

// User actions --------------------------------------------------------------

void Control::mouse_down(int button, int shift, double x, double y) {
    // A form's mouse down goes to Form_MouseDown instead of on_mouse_down; the handler is copied
    // before the call, as in fire.
    if (kind_ == Kind::Form) {
        form_->Form_MouseDown(button, shift, x, y);
        return;
    }
    if (on_mouse_down) {
        auto h = on_mouse_down;
        h(button, shift, x, y);
    }
}

void Control::mouse_up(int button, int shift, double x, double y) {
    if (on_mouse_up) {
        auto h = on_mouse_up;
        h(button, shift, x, y);
    }
}

void Control::perform_click(double x, double y, int button, int shift) {
    // Only the control's own container chain must be visible, not the form, and then effectively
    // enabled.
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_) return;
    if (!effectively_enabled()) return;
    // A menu fires Click with no mouse events; a timer ignores clicks.
    if (kind_ == Kind::Menu) {
        fire(on_click);
        return;
    }
    if (kind_ == Kind::Timer) return;
    // Mouse down and up run for any button, but only a left click moves the focus and fires Click;
    // focus moves before Click.
    mouse_down(button, shift, x, y);
    mouse_up(button, shift, x, y);
    if (button != kLeftButton) return;
    if (kind_ != Kind::Form && can_focus()) set_focus();
    switch (kind_) {
        case Kind::Form:
            form_->Form_Click();
            break;
        case Kind::Option:
            // A click on the option already on runs its Click again.
            if (value_ == 1)
                fire(on_click);
            else
                set_value(1);
            break;
        case Kind::CheckBox:
            // Toggles between 0 and 1; a value of 2 becomes 1.
            set_value(value_ == 1 ? 0 : 1);
            break;
        default:
            fire(on_click);
            break;
    }
}

void Control::press() {
    for (const Control* c = this; c; c = c->container_)
        if (!c->visible_) return;
    if (!effectively_enabled()) return;
    // The same branches as the click body, with no mouse events and no focus move.
    switch (kind_) {
        case Kind::Option:
            if (value_ == 1)
                fire(on_click);
            else
                set_value(1);
            break;
        case Kind::CheckBox:
            set_value(value_ == 1 ? 0 : 1);
            break;
        default:
            fire(on_click);
            break;
    }
}

void Control::click() {
    // Runs through the dispatcher, not inline, at the control's centre: 1200 by 300 twips gives
    // (600, 150).
    app().dispatch([this] { perform_click(width_ / 2.0, height_ / 2.0, kLeftButton, 0); });
}

void Control::click_at(double x, double y, int button, int shift) {
    // The point and buttons are copied into the task.
    app().dispatch([=, this] { perform_click(x, y, button, shift); });
}

void Control::user_mouse_move(double x, double y, int button, int shift) {
    app().dispatch([=, this] {
        // Checks are made when the task runs, and only the control's own visible_, not its
        // containers'.
        if (!visible_ || !effectively_enabled() || !on_mouse_move) return;
        auto h = on_mouse_move;
        h(button, shift, x, y);
    });
}

void Control::dbl_click() {
    app().dispatch([this] {
        if (!visible_ || !effectively_enabled()) return;
        fire(on_dbl_click);
    });
}

void Control::user_select(int index) {
    app().dispatch([this, index] {
        if (!visible_ || !effectively_enabled()) return;
        // Focus moves before Click; an index outside -1..count-1 raises from set_list_index inside
        // the task.
        if (can_focus()) set_focus();
        // Picking the row already selected runs Click again, as a click does.
        if (index == list_index_)
            fire(on_click);
        else
            set_list_index(index);
    });
}

void Control::user_scroll(int v) {
    app().dispatch([this, v] {
        if (!visible_ || !effectively_enabled()) return;
        // The value is clamped by set_value, so a move past the range lands on its end.
        set_value(v);
    });
}

void Control::user_text(const std::string& v) {
    app().dispatch([this, v] {
        // A locked box ignores user typing, though code may still set its text.
        if (!visible_ || !effectively_enabled() || locked) return;
        std::string t = v;
        // Cut at a character boundary: max_length 3 turns "héllo" into "hél", which is four bytes.
        if (max_length > 0 && char_count(t) > max_length) t.resize(byte_offset(t, max_length));
        if (kind_ == Kind::ComboBox) {
            // set_text picks the matching row without Click and fires Change only for new text;
            // the caret then goes to the end without a further touch.
            set_text(t);
            sel_start_ = char_count(text_);
            return;
        }
        if (t == text_) return;
        // The caret is put after the last character typed.
        apply_text(t, char_count(t));
    });
}

}  // namespace ui
