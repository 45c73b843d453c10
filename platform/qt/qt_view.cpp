// The Qt view: mirrors of the loaded forms, brought up to date from the
// controls' revisions, and a person's input turned into the runtime's user
// actions.
#include "platform/qt/qt_view.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_widgets.h"
#include "platform/services/services.h"

namespace qtv {

namespace {

QtView* g_current = nullptr;

constexpr int kTwipsPerPixel = ui::Application::kTwipsPerPixel;
constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

int to_px(int twips) {
    return static_cast<int>(std::lround(twips / double(kTwipsPerPixel)));
}

// The pixel rectangle of a control: both edges rounded, so that controls that
// touch in twips touch on screen.
QRect pixel_rect(const ui::Control& c) {
    int x = to_px(c.left()), y = to_px(c.top());
    int r = to_px(c.left() + c.width()), b = to_px(c.top() + c.height());
    return QRect(x, y, std::max(0, r - x), std::max(0, b - y));
}

// Stores `now` in `cache` and says whether it differs (always on a fresh mirror).
template <class T>
bool differs(T& cache, const T& now, bool all) {
    if (!all && cache == now) return false;
    cache = now;
    return true;
}

void set_colors(QWidget* w, std::initializer_list<std::pair<QPalette::ColorRole, QColor>> colors) {
    QPalette pal = w->palette();
    for (const auto& [role, color] : colors)
        pal.setColor(role, color);
    w->setPalette(pal);
}

Qt::Alignment horizontal(ui::Align a) {
    switch (a) {
        case ui::Align::Right:
            return Qt::AlignRight;
        case ui::Align::Center:
            return Qt::AlignHCenter;
        default:
            return Qt::AlignLeft;
    }
}

// Kinds drawn by the view itself, whose clicks the view turns into the
// runtime's mouse events.
bool takes_raw_mouse(ui::Kind k) {
    switch (k) {
        case ui::Kind::Form:
        case ui::Kind::Label:
        case ui::Kind::Frame:
        case ui::Kind::Picture:
        case ui::Kind::Image:
            return true;
        default:
            return false;
    }
}

// Kinds that the view shows with a widget of their own.
bool has_widget(ui::Kind k) {
    return k != ui::Kind::Form && k != ui::Kind::Timer && k != ui::Kind::Menu;
}

bool same_items(const std::vector<std::string>& cache, const ui::Control& c) {
    if (static_cast<int>(cache.size()) != c.list_count()) return false;
    for (int i = 0; i < c.list_count(); ++i)
        if (cache[i] != c.list(i)) return false;
    return true;
}

std::vector<std::string> items_of(const ui::Control& c) {
    std::vector<std::string> items;
    items.reserve(c.list_count());
    for (int i = 0; i < c.list_count(); ++i)
        items.push_back(c.list(i));
    return items;
}

// A scroll bar's minimum is at its top (or left) end and its maximum at the
// other, whichever is larger: a bar from 12 to 1 counts up towards its top,
// so that its up arrow adds one. Qt's bar always counts up towards its bottom,
// so such a bar shows the negated values, and its arrows, keys, wheel and
// page clicks all move the model's value the right way.
int qt_scroll_value(const ui::Control& c, int v) {
    if (c.min <= c.max) return v;
    return v == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -v;
}

int model_scroll_value(const ui::Control& c, int v) {
    return qt_scroll_value(c, v);
}

}  // namespace

// The advances of the printable ASCII characters (32 to 126) in one font,
// each rounded up to a whole pixel (shaping may round each advance to a
// pixel). A character is measured when a caption first needs it: measuring
// loads its glyph, and most captions use few characters.
class AsciiAdvances {
  public:
    explicit AsciiAdvances(const QFont& font) : metrics_(font) { advance_.fill(-1); }
    // `ch` must be printable ASCII.
    double of(char16_t ch) {
        double& a = advance_[ch - 32];
        if (a < 0) a = std::ceil(metrics_.horizontalAdvance(QChar(ch)));
        return a;
    }

  private:
    QFontMetricsF metrics_;
    std::array<double, 95> advance_;
};

// What one control's widget shows now, so that a sync touches only what changed.
struct QtView::Mirror {
    Window* window = nullptr;
    ui::Control* control = nullptr;
    ui::Kind kind = ui::Kind::Label;
    QWidget* widget = nullptr;  // nullptr for timers and menus
    QAction* action = nullptr;  // menus
    QMenu* menu = nullptr;      // menus that hold items
    std::uint64_t revision = kNever;
    bool fresh = true;
    // The widget is made (always, for kinds without one). A control hidden
    // when its window is first shown gets its widget when it is shown, or in
    // a turn of the loop after the window was painted.
    bool made = false;

    QRect geometry;
    bool visible = false, enabled = false;
    std::int32_t back = 0, fore = 0;
    ui::Font font;
    QFont wanted_font;  // font.font as Qt has it, made again when font changes
    bool has_wanted_font = false;
    // The advances of the printable ASCII characters in wanted_font, shared
    // by every control in that font.
    std::shared_ptr<AsciiAdvances> advances;
    bool shortened = false;  // the widget shows its caption shortened
    // The line height of the font the widget had when it was last asked.
    QFont line_font;
    double line_height = -1;
    std::string caption, text, tooltip, picture;
    std::size_t typed_from = std::string::npos;  // of the caption
    std::vector<std::string> items;
    std::pair<int, int> selection{0, 0};
    int value = 0, list_index = -1;
    ui::Align alignment = ui::Align::Left;
    bool graphical = false, transparent = false, border = false, checked = false, stretch = false;
    std::tuple<int, int, int, int> range{0, 0, 0, 0};

    // Mouse state of the view's own widgets and of buttons.
    bool pressed = false, after_double = false;
    bool released_by_mouse = false;
    double release_x = 0, release_y = 0;
    int release_shift = 0;
};

// The window of one form: its top-level widget, menu bar, client area and
// the mirrors of its controls.
struct QtView::Window {
    ui::Form* form = nullptr;
    FormWindow* top = nullptr;
    MenuRows* bar = nullptr;
    Canvas* client = nullptr;
    Mirror form_mirror;
    std::unordered_map<const ui::Control*, std::unique_ptr<Mirror>> mirrors;
    std::vector<Mirror*> order;  // creation order
    std::vector<Mirror*> scrolls;
    std::vector<QObject*> watched;
    std::size_t known = 0;  // controls mirrored so far
    std::uint64_t tree_revision = kNever;
    std::uint64_t form_revision = kNever;
    bool fresh = true;
    // The widgets of the controls are made: when the form is first shown,
    // when a widget of it is asked for, or, for a form loaded hidden, in a
    // turn of the loop after a window was painted.
    bool built = false;
    // Every control gets its widget now, shown or not.
    bool all_widgets = false;
    std::size_t unmade = 0;  // mirrors whose widget waits
    bool in_sync = false;

    std::string title, icon;
    Qt::WindowFlags flags;
    QSize client_size{-1, -1};
    QPoint position{std::numeric_limits<int>::min(), 0};
    bool bar_shown = false;
    bool menus_changed = true;  // the menu rows need laying out
    int bar_height = 0;
    int window_state = -1;
    // A window manager has framed the window since it was made.
    bool framed = false;
    // A size asked for while the window is shown, not yet told back: the
    // place the window keeps meanwhile.
    std::optional<QPoint> keep_place;
    QSize asked_size;
};

namespace {

// The context menus the window system makes for its own widgets (a scroll
// bar's, a text box's in an input box) are in its own language, not the
// program's: none opens, as the text boxes and lists of the windows have none.
class NoToolkitMenus : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        return event->type() == QEvent::ContextMenu;
    }
};

}  // namespace

QtView::QtView() {
    g_current = this;
    wakers_.push_back(make_waker());
    arm();
    if (qApp) {
        no_toolkit_menus_ = std::make_unique<NoToolkitMenus>();
        qApp->installEventFilter(no_toolkit_menus_.get());
    }
}

QTimer* QtView::make_waker() {
    auto* t = new QTimer(this);
    t->setSingleShot(true);
    t->setTimerType(Qt::PreciseTimer);
    connect(t, &QTimer::timeout, this, [this] { tick(); });
    return t;
}

void QtView::wake_changed() {
    if (ticking_ == 0) arm();
}

void QtView::arm() {
    if (wakers_.empty()) return;
    QTimer* t = wakers_.back();
    std::optional<std::int64_t> due = ui::app().next_wake_ms();
    if (!due) {
        t->stop();
        return;
    }
    auto clock = svc::get().clock;
    std::int64_t now = clock ? clock->ticks_ms() : 0;
    std::int64_t delay = std::clamp<std::int64_t>(*due - now, 0, std::numeric_limits<int>::max());
    t->start(static_cast<int>(delay));
}

int QtView::wake_in_ms() const {
    if (wakers_.empty() || !wakers_.back()->isActive()) return -1;
    return wakers_.back()->remainingTime();
}

QtView::~QtView() {
    if (qApp && no_toolkit_menus_) qApp->removeEventFilter(no_toolkit_menus_.get());
    if (pointer_ != 0) QApplication::restoreOverrideCursor();
    if (ui::app().view() == this) ui::app().set_view(nullptr);
    for (auto& [form, w] : windows_) {
        w->top->disconnect(this);
        delete w->top;
    }
    windows_.clear();
    if (g_current == this) g_current = nullptr;
}

QtView* QtView::current() {
    return g_current;
}

bool QtView::live(const ui::Form* form) const {
    return windows_.count(form) != 0;
}

// Loading and unloading -------------------------------------------------------

void QtView::form_loaded(ui::Form& form) {
    window(form);
}

void QtView::form_unloaded(ui::Form& form) {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return;
    Window& w = *it->second;
    for (auto& [f, loop] : modal_loops_)
        if (f == &form) loop->quit();
    for (QObject* o : w.watched) {
        watched_.erase(o);
        o->removeEventFilter(this);
        QObject::disconnect(o, nullptr, this, nullptr);
    }
    for (auto h = handles_.begin(); h != handles_.end();)
        if (h->second == &w) {
            h->first->removeEventFilter(this);
            QObject::disconnect(h->first, nullptr, this, nullptr);
            h = handles_.erase(h);
        } else {
            ++h;
        }
    for (Mirror* m : w.order) {
        if (auto* combo = dynamic_cast<ModelCombo*>(m->widget)) combo->on_drop_down = nullptr;
        if (m->action) QObject::disconnect(m->action, nullptr, this, nullptr);
        if (m->menu) QObject::disconnect(m->menu, nullptr, this, nullptr);
        if (auto* canvas = dynamic_cast<Canvas*>(m->widget)) canvas->control = nullptr;
    }
    w.client->control = nullptr;
    w.top->on_close_box = nullptr;
    w.top->hide();
    // Later: a handler of one of its widgets may still be running.
    w.top->deleteLater();
    windows_.erase(it);
    if (last_active_ == &form) last_active_ = nullptr;
}

QtView::Window& QtView::window(ui::Form& form) {
    auto it = windows_.find(&form);
    if (it != windows_.end()) return *it->second;
    auto owned = std::make_unique<Window>();
    Window& w = *owned;
    windows_.emplace(&form, std::move(owned));
    w.form = &form;
    w.top = new FormWindow;
    w.top->setObjectName(QString::fromStdString(form.name()));
    w.bar = new MenuRows(w.top);
    w.bar->hide();
    w.client = new Canvas(w.top);
    w.client->control = &form;
    w.client->setMouseTracking(true);
    w.client->setFocusPolicy(Qt::ClickFocus);
    w.form_mirror.window = &w;
    w.form_mirror.control = &form;
    w.form_mirror.kind = ui::Kind::Form;
    w.form_mirror.widget = w.client;
    watch(w.top, &w.form_mirror);
    watch(w.client, &w.form_mirror);
    ui::Form* f = &form;
    w.top->on_close_box = [this, f] {
        if (!live(f)) return;
        f->close_box();
        after_input();
    };
    return w;
}

void QtView::watch(QObject* object, Mirror* m) {
    object->installEventFilter(this);
    watched_[object] = m;
    m->window->watched.push_back(object);
}

// Building the mirrors ----------------------------------------------------------

void QtView::add_mirrors(Window& w) {
    const auto& controls = w.form->controls();
    bool menus = false;
    for (std::size_t i = w.known; i < controls.size(); ++i) {
        create_mirror(w, *controls[i]);
        if (controls[i]->kind() == ui::Kind::Menu) menus = true;
    }
    w.known = controls.size();
    if (menus) rebuild_menus(w);
}

void QtView::create_mirror(Window& w, ui::Control& c) {
    auto owned = std::make_unique<Mirror>();
    Mirror& m = *owned;
    m.window = &w;
    m.control = &c;
    m.kind = c.kind();
    w.order.push_back(&m);
    w.mirrors.emplace(&c, std::move(owned));
    if (!has_widget(m.kind)) {
        m.made = true;
        connect_signals(w, m);
        return;
    }
    ++w.unmade;
    if (w.all_widgets || c.visible()) make_widget(w, m, false);
}

bool QtView::make_widget(Window& w, Mirror& m, bool late) {
    ui::Control& c = *m.control;
    QWidget* parent = w.client;
    if (c.container()) {
        auto it = w.mirrors.find(c.container());
        if (it != w.mirrors.end() && has_widget(it->second->kind)) {
            // A control inside a container waits for the container's widget.
            if (!it->second->made) return false;
            parent = it->second->widget;
        }
    }
    switch (c.kind()) {
        case ui::Kind::Label: {
            auto* l = new QLabel(parent);
            l->setTextFormat(Qt::PlainText);
            l->setWordWrap(true);
            l->setMargin(0);
            l->setIndent(0);
            l->setMouseTracking(true);
            m.widget = l;
            break;
        }
        case ui::Kind::Button: {
            auto* b = new ModelButton(parent);
            b->setAutoDefault(false);
            b->setMouseTracking(true);
            m.widget = b;
            break;
        }
        case ui::Kind::TextBox:
            if (c.multiline) {
                auto* t = new QPlainTextEdit(parent);
                t->setUndoRedoEnabled(false);
                t->setContextMenuPolicy(Qt::NoContextMenu);
                t->setAcceptDrops(false);
                t->setTabChangesFocus(true);
                t->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
                m.widget = t;
                watch(t->viewport(), &m);
            } else {
                auto* t = new QLineEdit(parent);
                t->setContextMenuPolicy(Qt::NoContextMenu);
                t->setAcceptDrops(false);
                t->setDragEnabled(false);
                t->setMaxLength(std::numeric_limits<int>::max());
                m.widget = t;
            }
            break;
        case ui::Kind::CheckBox:
            m.widget = new ModelCheck(parent);
            break;
        case ui::Kind::Option: {
            auto* r = new ModelRadio(parent);
            r->setAutoExclusive(false);
            m.widget = r;
            break;
        }
        case ui::Kind::ListBox:
        case ui::Kind::DirList:
        case ui::Kind::FileList: {
            auto* l = new QListWidget(parent);
            l->setContextMenuPolicy(Qt::NoContextMenu);
            l->setUniformItemSizes(true);
            m.widget = l;
            watch(l->viewport(), &m);
            break;
        }
        case ui::Kind::ComboBox:
        case ui::Kind::DriveList: {
            auto* cb = new ModelCombo(parent);
            bool editable = c.kind() == ui::Kind::ComboBox && c.combo_style != 2;
            cb->setEditable(editable);
            cb->setInsertPolicy(QComboBox::NoInsert);
            if (editable) {
                cb->lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
                cb->lineEdit()->setAcceptDrops(false);
                watch(cb->lineEdit(), &m);
            }
            m.widget = cb;
            break;
        }
        case ui::Kind::Frame:
            m.widget = new FrameBox(parent);
            break;
        case ui::Kind::Picture: {
            auto* p = new Canvas(parent);
            p->control = &c;
            p->setMouseTracking(true);
            m.widget = p;
            break;
        }
        case ui::Kind::Image: {
            auto* l = new QLabel(parent);
            l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            l->setMouseTracking(true);
            m.widget = l;
            break;
        }
        case ui::Kind::HScroll:
        case ui::Kind::VScroll: {
            auto* s = new QScrollBar(c.kind() == ui::Kind::HScroll ? Qt::Horizontal : Qt::Vertical,
                                     parent);
            m.widget = s;
            w.scrolls.push_back(&m);
            break;
        }
        case ui::Kind::Form:
        case ui::Kind::Timer:
        case ui::Kind::Menu:
            break;
    }
    m.made = true;
    --w.unmade;
    m.widget->setObjectName(QString::fromStdString(
        c.index() >= 0 ? c.name() + "(" + std::to_string(c.index()) + ")" : c.name()));
    watch(m.widget, &m);
    connect_signals(w, m);
    // Made after controls that came later: it goes under them, as it would
    // had it been made in its turn.
    if (late) {
        auto at = std::find(w.order.begin(), w.order.end(), &m);
        for (auto it = at + 1; it != w.order.end(); ++it) {
            QWidget* later = (*it)->widget;
            if (later && later->parentWidget() == parent) {
                m.widget->stackUnder(later);
                break;
            }
        }
    }
    return true;
}

void QtView::connect_signals(Window& w, Mirror& m) {
    Mirror* mp = &m;
    const ui::Form* f = w.form;
    // A click of Qt's buttons: where the mouse was released, or the middle of
    // the control when the keyboard clicked it.
    auto button_click = [this, mp, f] {
        if (!live(f)) return;
        ui::Control& c = *mp->control;
        double x = mp->released_by_mouse ? mp->release_x : c.width() / 2.0;
        double y = mp->released_by_mouse ? mp->release_y : c.height() / 2.0;
        int shift = mp->released_by_mouse ? mp->release_shift : 0;
        mp->released_by_mouse = false;
        c.click_at(x, y, ui::kLeftButton, shift);
        if (live(f)) mp->revision = kNever;
        after_input();
    };
    switch (m.kind) {
        case ui::Kind::Button:
        case ui::Kind::CheckBox:
        case ui::Kind::Option:
            connect(static_cast<QAbstractButton*>(m.widget), &QAbstractButton::clicked, this,
                    button_click);
            break;
        case ui::Kind::ListBox:
        case ui::Kind::DirList:
        case ui::Kind::FileList: {
            auto* l = static_cast<QListWidget*>(m.widget);
            connect(l, &QListWidget::itemClicked, this, [this, mp, f, l](QListWidgetItem* item) {
                if (!live(f) || syncing_) return;
                mp->control->user_select(l->row(item));
                if (live(f)) mp->revision = kNever;
                after_input();
            });
            connect(l, &QListWidget::itemDoubleClicked, this, [this, mp, f](QListWidgetItem*) {
                if (!live(f)) return;
                mp->control->dbl_click();
                after_input();
            });
            // A user's move of a file list's scroll bar is its Scroll event.
            if (m.kind == ui::Kind::FileList)
                connect(l->verticalScrollBar(), &QScrollBar::actionTriggered, this,
                        [this, mp, f](int) {
                            if (!live(f) || syncing_) return;
                            ui::app().dispatch([mp] {
                                auto handler = mp->control->on_scroll;
                                if (handler) handler();
                            });
                            after_input();
                        });
            break;
        }
        case ui::Kind::ComboBox:
        case ui::Kind::DriveList: {
            auto* cb = static_cast<ModelCombo*>(m.widget);
            connect(cb, &QComboBox::activated, this, [this, mp, f](int index) {
                if (!live(f) || syncing_) return;
                mp->control->user_select(index);
                if (live(f)) mp->revision = kNever;
                after_input();
            });
            cb->on_drop_down = [this, mp, f] {
                if (!live(f)) return;
                ui::app().dispatch([mp] {
                    auto handler = mp->control->on_drop_down;
                    if (handler) handler();
                });
                after_input();
            };
            break;
        }
        case ui::Kind::HScroll:
        case ui::Kind::VScroll:
            connect(static_cast<QScrollBar*>(m.widget), &QScrollBar::valueChanged, this,
                    [this, mp, f](int v) {
                        if (!live(f) || syncing_) return;
                        mp->control->user_scroll(model_scroll_value(*mp->control, v));
                        if (live(f)) mp->revision = kNever;
                        after_input();
                    });
            break;
        default:
            break;
    }
}

// Menus are rebuilt as a whole when menu items come: an item with items of its
// own is a sub-menu, every other item an action; "-" is a separator.
void QtView::rebuild_menus(Window& w) {
    std::vector<Mirror*> menus;
    for (Mirror* m : w.order) {
        if (m->kind != ui::Kind::Menu) continue;
        if (m->action) QObject::disconnect(m->action, nullptr, this, nullptr);
        if (m->menu) {
            QObject::disconnect(m->menu, nullptr, this, nullptr);
            delete m->menu;
        } else {
            delete m->action;
        }
        m->menu = nullptr;
        m->action = nullptr;
        m->revision = kNever;
        m->fresh = true;
        menus.push_back(m);
    }
    w.bar->clear();
    w.menus_changed = true;
    auto has_items = [&](const Mirror* parent) {
        for (const Mirror* m : menus)
            if (m->control->container() == parent->control) return true;
        return false;
    };
    const ui::Form* f = w.form;
    for (Mirror* m : menus) {
        Mirror* mp = m;
        if (has_items(m)) {
            m->menu = new QMenu(w.top);
            m->action = m->menu->menuAction();
            // Opening a menu is its click: the program updates its items then.
            connect(m->menu, &QMenu::aboutToShow, this, [this, mp, f] {
                if (!live(f)) return;
                mp->control->click();
                after_input();
            });
        } else {
            m->action = new QAction(w.top);
            connect(m->action, &QAction::triggered, this, [this, mp, f] {
                if (!live(f)) return;
                mp->control->click();
                if (live(f)) mp->revision = kNever;
                after_input();
            });
        }
    }
    for (Mirror* m : menus) {
        const ui::Control* parent = m->control->container();
        if (!parent) {
            w.bar->add_menu(m->action);
            continue;
        }
        auto it = w.mirrors.find(parent);
        if (it != w.mirrors.end() && it->second->menu) it->second->menu->addAction(m->action);
    }
}

// Sync ----------------------------------------------------------------------------

void QtView::sync(ui::Form& form) {
    if (!form.loaded()) return;
    Window& w = window(form);
    // A window never shown waits: the first window comes sooner.
    if (!w.built && !form.visible()) {
        waiting_ = true;
        return;
    }
    w.built = true;
    ++syncing_;
    w.in_sync = true;
    struct Done {
        int& n;
        bool& in_sync;
        ~Done() {
            --n;
            in_sync = false;
        }
    } done{syncing_, w.in_sync};
    bool tree = w.tree_revision != form.tree_revision();
    if (tree) {
        // Controls are only ever added to a form.
        w.tree_revision = form.tree_revision();
        add_mirrors(w);
    }
    for (std::size_t i = 0; i < w.order.size(); ++i) {
        Mirror* m = w.order[i];
        if (!m->made && (!(w.all_widgets || m->control->visible()) || !make_widget(w, *m, true)))
            continue;
        if (m->revision != m->control->revision()) update_mirror(w, *m);
    }
    if (w.unmade > 0) waiting_ = true;
    // Scroll ranges are plain fields: compare them on every sync.
    for (Mirror* m : w.scrolls) {
        const ui::Control& c = *m->control;
        if (m->range != std::make_tuple(c.min, c.max, c.small_change, c.large_change))
            update_mirror(w, *m);
    }
    update_window(w);
    update_focus(w);
    update_pointer();
}

// The hourglass of long work, over every window of the program.
void QtView::update_pointer() {
    int wanted = ui::app().mouse_pointer == 11 ? 11 : 0;
    if (wanted == pointer_) return;
    if (wanted == 11)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
    pointer_ = wanted;
}

namespace {

// The height of a line in the widget's font, measured again only when that
// font changes.
double line_height(QtView::Mirror& m) {
    const QFont& f = m.widget->font();
    if (m.line_height < 0 || m.line_font != f) {
        m.line_font = f;
        m.line_height = QFontMetricsF(f).height();
    }
    return m.line_height;
}

// The room a control leaves its one line of text, in pixels; 0 when its
// text may take several lines (or the control shows no caption).
int text_room(QtView::Mirror& m) {
    QWidget* wd = m.widget;
    const ui::Control& c = *m.control;
    switch (m.kind) {
        case ui::Kind::Label:
            if (c.caption().find('\n') != std::string::npos) return 0;
            if (wd->height() >= 2 * line_height(m)) return 0;  // room to wrap
            return static_cast<QLabel*>(wd)->contentsRect().width();
        case ui::Kind::Button:
            return static_cast<ModelButton*>(wd)->icon().isNull() ? wd->width() - 6 : 0;
        case ui::Kind::CheckBox:
        case ui::Kind::Option:
            return wd->width() - 18;
        case ui::Kind::TextBox:
            // The frame, the box's own margins of 2 pixels and the cursor.
            return qobject_cast<QLineEdit*>(wd)
                       ? wd->width() - 2 * wd->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) -
                             5
                       : 0;
        default:
            return 0;
    }
}

QString shown_text(const QtView::Mirror& m) {
    const ui::Control& c = *m.control;
    if (m.kind == ui::Kind::TextBox) return qt_text(c.text());
    QString t = display_text(c.caption(), c.font(), c.typed_from());
    // The "&" of an access key takes no room; "&&" shows one "&".
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The advance table of a font, made once for every control that uses it.
std::shared_ptr<AsciiAdvances> ascii_advances(const QFont& font) {
    static QHash<QFont, std::shared_ptr<AsciiAdvances>> made;
    auto it = made.constFind(font);
    if (it != made.constEnd()) return *it;
    auto table = std::make_shared<AsciiAdvances>(font);
    made.insert(font, table);
    return table;
}

// A width that a one-line text cannot exceed in the font of the table: the
// sum of its characters' advances, rounded up, and, for kerning between
// them, one character more, the widest of the text and a "W" (the widest
// letter of Latin faces); a single character has no kerning. None for a text
// with characters outside printable ASCII.
std::optional<double> width_bound(AsciiAdvances& table, const QString& text) {
    double sum = 0;
    double widest = text.size() > 1 ? table.of(u'W') : 0;
    for (QChar ch : text) {
        char16_t u = ch.unicode();
        if (u < 32 || u > 126) return std::nullopt;
        const double a = table.of(u);
        sum += a;
        widest = std::max(widest, a);
    }
    return sum + (text.size() > 1 ? widest : 0);
}

}  // namespace

namespace {

// Sets the text a caption shows: shortened with an ellipsis, as the platform
// shortens texts, when even the least readable size leaves it too wide.
void show_caption(QtView::Mirror& m, const QString& shown) {
    switch (m.kind) {
        case ui::Kind::Label: {
            auto* l = static_cast<QLabel*>(m.widget);
            if (l->text() != shown) l->setText(shown);
            break;
        }
        case ui::Kind::Button:
        case ui::Kind::CheckBox:
        case ui::Kind::Option: {
            auto* b = static_cast<QAbstractButton*>(m.widget);
            if (b->text() != shown) b->setText(shown);
            break;
        }
        default:
            break;
    }
}

// A one-line box draws its text 2 pixels inside its frame.
constexpr int kBoxMargin = 2;

// A box whose text is too wide lets it use that margin too.
void set_tight(QLineEdit& box, bool tight) {
    const int margin = tight ? -kBoxMargin : 0;
    if (box.textMargins().left() != margin) box.setTextMargins(margin, 0, margin, 0);
}

bool can_shorten(ui::Kind k) {
    return k == ui::Kind::Label || k == ui::Kind::Button || k == ui::Kind::CheckBox ||
           k == ui::Kind::Option;
}

}  // namespace

// The fonts this view maps to are wider than the ones the layouts were made
// for: a caption that would be cut takes a smaller size of its font, down to
// six tenths of it but never below the least readable size, and then
// narrower letters of that size, down to three quarters of their width, so
// that the whole text shows; a text still too wide is shortened with an
// ellipsis.
void QtView::fit_text(Mirror& m, bool font_reset) {
    QWidget* wd = m.widget;
    if (font_reset || !m.has_wanted_font) {
        m.wanted_font = to_qfont(m.control->font());
        m.has_wanted_font = true;
        m.advances.reset();
    }
    const QFont& wanted = m.wanted_font;
    const QString text = shown_text(m);
    // An empty caption needs no room: its font is not even loaded.
    int room = text.isEmpty() ? 0 : text_room(m);
    QFont f = wanted;
    auto* box = m.kind == ui::Kind::TextBox ? qobject_cast<QLineEdit*>(wd) : nullptr;
    bool tight = false;  // the box's own margins go to its text
    // A caption is first checked against a bound of its width, from the
    // advances of its characters: shaping it (again, for a caption that
    // changes, such as a clock) is needed only when the bound leaves no room
    // to spare.
    if (room > 0 && !text.isEmpty() && !m.shortened) {
        if (!m.advances) m.advances = ascii_advances(wanted);
        std::optional<double> bound = width_bound(*m.advances, text);
        if (bound && *bound <= room) {
            if (font_reset || wd->font() != f) wd->setFont(f);
            if (box) set_tight(*box, false);
            return;
        }
    }
    bool shortened = false;
    if (room > 0 && !text.isEmpty()) {
        // A text up to half a pixel wider than its room fits: centred, it
        // reaches a quarter of a pixel into each margin, which no pixel shows
        // (and a size of its own would cost a font of its own).
        constexpr double kSlack = 0.5;
        auto too_wide = [&](const QFont& font) {
            return QFontMetricsF(font).horizontalAdvance(text) > room + kSlack;
        };
        // The widget's own font, when it is the wanted one, is already
        // resolved: measuring with it skips the font lookup.
        const double needed =
            QFontMetricsF(wd->font() == wanted ? wd->font() : wanted).horizontalAdvance(text);
        if (needed > room + kSlack) {
            // Hinted glyphs do not shrink in proportion: quarter points
            // down from the proportional size until the text fits.
            const double least = std::min(
                wanted.pointSizeF(), std::max(wanted.pointSizeF() * 0.6, kLeastReadablePoints));
            double size = std::floor(wanted.pointSizeF() * room / needed * 4) / 4;
            for (;; size -= 0.25) {
                f.setPointSizeF(std::max(size, least));
                if (size <= least || !too_wide(f)) break;
            }
            // A box too narrow for its text at that size gives the text its
            // own margins of 2 pixels on each side.
            if (box && too_wide(f)) {
                tight = true;
                room += 2 * kBoxMargin;
            }
            // Still too wide at the least readable size: the letters narrow,
            // keeping their height, so that the whole text shows.
            const int base = wanted.stretch() > 0 ? wanted.stretch() : 100;
            for (int narrow = 95; narrow >= kLeastStretch && too_wide(f); narrow -= 5)
                f.setStretch(base * narrow / 100);
            if (can_shorten(m.kind) && too_wide(f)) {
                show_caption(m, QFontMetricsF(f).elidedText(text, Qt::ElideRight, room));
                m.shortened = true;
                shortened = true;
            }
        }
    }
    if (m.shortened && !shortened) {
        // The whole caption fits again (a new caption or a larger control).
        m.shortened = false;
        show_caption(
            m,
            m.kind == ui::Kind::Label
                ? label_text(m.control->caption(), m.control->font(), m.control->typed_from())
                : display_text(m.control->caption(), m.control->font(), m.control->typed_from()));
    }
    if (box) set_tight(*box, tight);
    if (font_reset || wd->font() != f) wd->setFont(f);
}

namespace {

// What a sync found changed on a control, besides what each kind of widget
// compares for itself.
struct Changes {
    bool all;      // a fresh mirror: everything is set
    bool moved;    // the widget's place or size
    bool colors;   // the back or the fore colour
    bool caption;  // the caption, or the font it is drawn in
};

// A widget's back and fore colours as the control has them, in the roles the
// kind of widget draws them with.
void set_colors(QWidget* w, const ui::Control& c, QPalette::ColorRole back,
                QPalette::ColorRole fore) {
    set_colors(w, {{back, to_qcolor(c.back_color())}, {fore, to_qcolor(c.fore_color())}});
}

// The items of a list or a combo box, filled again when they changed; true
// when they were.
template <class W>
bool update_items(W* w, QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    const bool items = ch.all || !same_items(m.items, c);
    if (items) {
        m.items = items_of(c);
        w->clear();
        for (const auto& item : m.items)
            w->addItem(QString::fromStdString(item));
    }
    return items;
}

// A label: its text, alignment, background and border.
void update_label(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* l = static_cast<QLabel*>(m.widget);
    if (ch.caption) l->setText(label_text(c.caption(), c.font(), c.typed_from()));
    if (differs(m.alignment, c.alignment(), ch.all))
        l->setAlignment(horizontal(c.alignment()) | Qt::AlignTop);
    if (differs(m.transparent, c.transparent, ch.all) || ch.colors) {
        l->setAutoFillBackground(!c.transparent);
        set_colors(l, c, QPalette::Window, QPalette::WindowText);
    }
    if (differs(m.border, c.border, ch.all)) {
        l->setFrameStyle(c.border ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
        l->setLineWidth(1);
    }
}

// A command button: its text, its face when graphical, and its picture, fitted
// again when the button moves.
void update_button(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* b = static_cast<ModelButton*>(m.widget);
    if (ch.caption) b->setText(display_text(c.caption(), c.font(), c.typed_from()));
    if (differs(m.graphical, c.graphical(), ch.all) || ch.colors) {
        b->graphical = c.graphical();
        b->face = to_qcolor(c.back_color());
        b->update();
    }
    if (differs(m.picture, c.picture(), ch.all) || ch.moved) {
        QPixmap pm = load_picture(c.picture());
        b->setIcon(pm.isNull() ? QIcon() : QIcon(pm));
        if (!pm.isNull()) b->setIconSize(pm.size().boundedTo(m.geometry.size() - QSize(4, 4)));
    }
}

// A text box, of one line or of many: its text and selection, alignment,
// scroll bars and colours.
void update_text_box(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    QWidget* wd = m.widget;
    bool text = differs(m.text, c.text(), ch.all);
    bool sel = differs(m.selection, std::make_pair(c.sel_start(), c.sel_length()), ch.all);
    QString model = QString::fromStdString(c.text());
    int start = qt_position(model, c.sel_start());
    int end = qt_position(model, c.sel_start() + c.sel_length());
    if (auto* e = qobject_cast<QLineEdit*>(wd)) {
        if (text) e->setText(qt_text(c.text()));
        if (text || sel) {
            if (end > start)
                e->setSelection(start, end - start);
            else
                e->setCursorPosition(start);
        }
        if (differs(m.alignment, c.alignment(), ch.all))
            e->setAlignment(horizontal(c.alignment()) | Qt::AlignVCenter);
    } else if (auto* e = qobject_cast<QPlainTextEdit*>(wd)) {
        if (text) e->setPlainText(qt_text(c.text()));
        if (text || sel) {
            QTextCursor cur(e->document());
            cur.setPosition(start);
            if (end > start) cur.setPosition(end, QTextCursor::KeepAnchor);
            e->setTextCursor(cur);
        }
        if (ch.all) {
            e->setVerticalScrollBarPolicy((c.scroll_bars & 2) ? Qt::ScrollBarAlwaysOn
                                                              : Qt::ScrollBarAlwaysOff);
            e->setHorizontalScrollBarPolicy((c.scroll_bars & 1) ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
            e->setLineWrapMode((c.scroll_bars & 1) ? QPlainTextEdit::NoWrap
                                                   : QPlainTextEdit::WidgetWidth);
        }
    }
    if (ch.colors) set_colors(wd, c, QPalette::Base, QPalette::Text);
}

// A check box or an option button: its text and its value.
void update_check(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* b = static_cast<QAbstractButton*>(m.widget);
    if (ch.caption) b->setText(display_text(c.caption(), c.font(), c.typed_from()));
    if (differs(m.value, c.value(), ch.all)) {
        if (auto* cb = qobject_cast<QCheckBox*>(b)) {
            cb->setTristate(c.value() == 2);
            cb->setCheckState(c.value() == 2   ? Qt::PartiallyChecked
                              : c.value() == 1 ? Qt::Checked
                                               : Qt::Unchecked);
        } else {
            b->setChecked(c.value() != 0);
        }
    }
    if (ch.colors) {
        b->setAutoFillBackground(true);
        set_colors(b, c, QPalette::Window, QPalette::WindowText);
    }
}

// A list and the folder and file lists: their items, the row chosen and
// colours.
void update_list(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* l = static_cast<QListWidget*>(m.widget);
    const bool items = update_items(l, m, c, ch);
    if (differs(m.list_index, c.list_index(), ch.all) || items) {
        if (c.list_index() >= 0) {
            l->setCurrentRow(c.list_index());
        } else {
            l->setCurrentRow(-1);
            l->clearSelection();
        }
    }
    if (ch.colors) set_colors(l, c, QPalette::Base, QPalette::Text);
}

// A combo box and the drive list: their items, the row chosen, the text
// typed and its selection, and colours.
void update_combo(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* cb = static_cast<QComboBox*>(m.widget);
    const bool items = update_items(cb, m, c, ch);
    bool index = differs(m.list_index, c.list_index(), ch.all);
    bool text = differs(m.text, c.text(), ch.all);
    if (index || items || text) {
        cb->setCurrentIndex(c.list_index());
        if (cb->isEditable() && cb->lineEdit()->text() != qt_text(c.text()))
            cb->lineEdit()->setText(qt_text(c.text()));
    }
    if (cb->isEditable() &&
        differs(m.selection, std::make_pair(c.sel_start(), c.sel_length()), ch.all | text)) {
        QString model = QString::fromStdString(c.text());
        int start = qt_position(model, c.sel_start());
        int end = qt_position(model, c.sel_start() + c.sel_length());
        if (end > start)
            cb->lineEdit()->setSelection(start, end - start);
        else
            cb->lineEdit()->setCursorPosition(start);
    }
    if (ch.colors) set_colors(cb, c, QPalette::Base, QPalette::Text);
}

// A frame: its title and colours.
void update_frame(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* g = static_cast<QGroupBox*>(m.widget);
    if (ch.caption) g->setTitle(display_text(c.caption(), c.font(), c.typed_from()));
    if (ch.colors) {
        g->setAutoFillBackground(true);
        set_colors(g, c, QPalette::Window, QPalette::WindowText);
    }
}

// A picture box: its picture and border; it is drawn again every time.
void update_picture(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* p = static_cast<Canvas*>(m.widget);
    if (differs(m.picture, c.picture(), ch.all)) p->picture = load_picture(c.picture());
    if (differs(m.border, c.border, ch.all))
        p->setFrameStyle(c.border ? QFrame::Panel | QFrame::Sunken : QFrame::NoFrame);
    p->update();
}

// An image: its picture and whether it is stretched.
void update_image(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* l = static_cast<QLabel*>(m.widget);
    if (differs(m.picture, c.picture(), ch.all)) l->setPixmap(load_picture(c.picture()));
    if (differs(m.stretch, c.stretch, ch.all)) l->setScaledContents(c.stretch);
}

// A scroll bar: its range and value.
void update_scroll(QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    auto* s = static_cast<QScrollBar*>(m.widget);
    bool range =
        differs(m.range, std::make_tuple(c.min, c.max, c.small_change, c.large_change), ch.all);
    if (range) {
        s->setRange(qt_scroll_value(c, c.min), qt_scroll_value(c, c.max));
        s->setSingleStep(std::max(1, c.small_change));
        s->setPageStep(std::max(1, c.large_change));
    }
    // A new range may have moved Qt's value: set it again.
    if (differs(m.value, c.value(), ch.all) || range) s->setValue(qt_scroll_value(c, c.value()));
}

// A menu item: its text (a separator is drawn as a line), its check mark and
// whether it can be chosen.
void update_menu(QtView::Window& w, QtView::Mirror& m, const ui::Control& c, const Changes& ch) {
    QAction* a = m.action;
    if (!a) return;
    if (ch.caption) {
        // A separator is drawn as a line, never as its "-".
        a->setSeparator(c.separator());
        a->setText(c.separator() ? QString() : display_text(c.caption(), c.font(), c.typed_from()));
        if (!c.container()) w.menus_changed = true;
    }
    if (differs(m.checked, c.checked(), ch.all)) {
        a->setCheckable(c.checked() || a->isCheckable());
        a->setChecked(c.checked());
    }
    if (differs(m.enabled, c.enabled(), ch.all)) a->setEnabled(c.enabled());
}

}  // namespace

// Brings a control's widget up to date with the control: here what every
// kind has, in the update_ functions above what each kind has of its own.
void QtView::update_mirror(Window& w, Mirror& m) {
    ui::Control& c = *m.control;
    bool all = m.fresh;
    m.fresh = false;
    m.revision = c.revision();
    bool font_changed = differs(m.font, c.font(), all);
    QWidget* wd = m.widget;
    bool moved = false;
    if (wd) {
        moved = differs(m.geometry, pixel_rect(c), all);
        if (moved) wd->setGeometry(m.geometry);
        if (font_changed) wd->setFont(to_qfont(c.font()));
        if (differs(m.tooltip, c.tooltip(), all))
            wd->setToolTip(QString::fromStdString(c.tooltip()));
        if (differs(m.enabled, c.enabled(), all)) wd->setEnabled(c.enabled());
    }
    // Both remembered colours are brought up to date.
    bool colors = differs(m.back, c.back_color(), all);
    colors = differs(m.fore, c.fore_color(), all) || colors;
    bool caption = differs(m.caption, c.caption(), all) || font_changed;
    caption = differs(m.typed_from, c.typed_from(), all) || caption;
    const Changes ch{all, moved, colors, caption};
    switch (m.kind) {
        case ui::Kind::Label:
            update_label(m, c, ch);
            break;
        case ui::Kind::Button:
            update_button(m, c, ch);
            break;
        case ui::Kind::TextBox:
            update_text_box(m, c, ch);
            break;
        case ui::Kind::CheckBox:
        case ui::Kind::Option:
            update_check(m, c, ch);
            break;
        case ui::Kind::ListBox:
        case ui::Kind::DirList:
        case ui::Kind::FileList:
            update_list(m, c, ch);
            break;
        case ui::Kind::ComboBox:
        case ui::Kind::DriveList:
            update_combo(m, c, ch);
            break;
        case ui::Kind::Frame:
            update_frame(m, c, ch);
            break;
        case ui::Kind::Picture:
            update_picture(m, c, ch);
            break;
        case ui::Kind::Image:
            update_image(m, c, ch);
            break;
        case ui::Kind::HScroll:
        case ui::Kind::VScroll:
            update_scroll(m, c, ch);
            break;
        case ui::Kind::Menu:
            update_menu(w, m, c, ch);
            break;
        case ui::Kind::Form:
        case ui::Kind::Timer:
            break;
    }
    if (wd && (caption || moved || font_changed || m.kind == ui::Kind::TextBox))
        fit_text(m, font_changed || moved);
    if (m.kind == ui::Kind::Menu) {
        if (m.action && differs(m.visible, c.visible(), all)) {
            m.action->setVisible(c.visible());
            if (!c.container()) w.menus_changed = true;
        }
    } else if (wd && differs(m.visible, c.visible(), all)) {
        wd->setVisible(c.visible());
    }
}

void QtView::update_window(Window& w) {
    ui::Form& f = *w.form;
    FormWindow* top = w.top;
    bool all = w.fresh;
    w.fresh = false;
    if (w.form_revision != f.revision() || all) {
        w.form_revision = f.revision();
        Mirror& m = w.form_mirror;
        if (differs(m.caption, f.caption(), all))
            top->setWindowTitle(QString::fromStdString(f.caption()));
        if (differs(m.picture, f.picture(), all)) w.client->picture = load_picture(f.picture());
        if (differs(m.font, f.font(), all)) w.client->setFont(to_qfont(f.font()));
        if (differs(m.enabled, f.enabled(), all)) top->setEnabled(f.enabled());
        w.client->update();
    }
    if (differs(w.icon, f.icon, all)) {
        QPixmap pm = load_picture(f.icon);
        top->setWindowIcon(pm.isNull() ? QIcon() : QIcon(pm));
    }

    // Window decorations: border style, boxes of the title bar, topmost.
    Qt::WindowFlags flags = f.border_style == 4 ? Qt::Tool : Qt::Window;
    if (f.border_style == 0) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (f.control_box) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (f.min_button && f.border_style != 3 && f.border_style != 4)
                flags |= Qt::WindowMinimizeButtonHint;
            if (f.max_button && f.border_style != 3 && f.border_style != 4)
                flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (f.topmost()) flags |= Qt::WindowStaysOnTopHint;
    bool want = f.loaded() && f.visible();
    if (differs(w.flags, flags, all)) {
        bool was = top->isVisible();
        QWindow* handle = top->windowHandle();
        if (was && want && handle &&
            ((top->windowFlags() ^ flags) & ~Qt::WindowStaysOnTopHint) == 0) {
            // Only "on top" changes: the window system is told in place. Showing
            // the window anew would let a window manager place it again by its
            // inside, one title bar higher each time.
            top->overrideWindowFlags(flags);
            handle->setFlags(flags);
        } else {
            top->setWindowFlags(flags);
            if (was && want) top->show();
        }
        top->setAttribute(Qt::WA_ShowWithoutActivating, f.topmost());
    }

    // Menu bar above the client area; the window is as large as both.
    bool bar = false;
    for (Mirror* m : w.order)
        if (m->kind == ui::Kind::Menu && !m->control->container() && m->control->visible()) {
            bar = true;
            break;
        }
    QSize client(to_px(f.client_width()), to_px(f.client_height()));
    bool bar_changed = differs(w.bar_shown, bar, all);
    if (bar_changed) w.bar->setVisible(bar);
    // The menus' captions or their visibility changed: they may need another
    // number of rows.
    bool rows_changed = false;
    bool laid_out = false;  // at the client's width, just now
    if (w.menus_changed && bar) {
        int height = w.bar->lay_out(client.width());
        rows_changed = height != w.bar_height;
        w.bar_height = height;
        laid_out = true;
    }
    w.menus_changed = false;
    QPoint position(to_px(f.left()), to_px(f.top()));
    if (differs(w.client_size, client, all) || bar_changed || rows_changed) {
        int bar_height = 0;
        if (bar) {
            if (!laid_out) w.bar_height = w.bar->lay_out(client.width());
            bar_height = w.bar_height;
        }
        w.bar->setGeometry(0, 0, client.width(), bar_height);
        w.client->setGeometry(0, bar_height, client.width(), client.height());
        QSize size(client.width(), client.height() + bar_height);
        bool fixed = f.border_style != 2 && f.border_style != 5;
        // Qt's request for a new size carries a place too: the window's
        // inside where Qt last heard it was. While a window manager is still
        // framing a window just shown, that is the place before the frame,
        // and the frame goes one title bar higher, above the screen. Until
        // the size is told back, a move or a size the window system tells
        // is an answer to the program's requests, not the user's: the window
        // keeps the form's place and size. (A window of a fixed size: the
        // window manager gives a sizable one the size it allows.)
        if (!all && fixed && top->isVisible() && size != top->size()) {
            w.keep_place = position;
            w.asked_size = size;
            QObject* handle = top->windowHandle();
            if (handle && handles_.emplace(handle, &w).second) {
                handle->installEventFilter(this);
                QObject::connect(handle, &QObject::destroyed, this,
                                 [this, handle] { handles_.erase(handle); });
            }
        }
        if (fixed) {
            top->setFixedSize(size);
        } else {
            top->setMinimumSize(0, 0);
            top->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            top->resize(size);
        }
    }
    if (differs(w.position, position, all)) top->move(position);

    // Shown, modal, minimised or maximised.
    Qt::WindowModality modality = f.is_modal() ? Qt::ApplicationModal : Qt::NonModal;
    if (want && top->isVisible() && modality == Qt::ApplicationModal &&
        top->windowModality() != modality) {
        top->hide();  // modality is taken when a window is shown
    }
    if (want && !top->isVisible()) {
        top->setWindowModality(modality);
        top->setAttribute(Qt::WA_ShowWithoutActivating, f.topmost());
        w.window_state = -1;
    }
    if (want && differs(w.window_state, f.window_state, false)) {
        Qt::WindowStates state = f.window_state == 1   ? Qt::WindowMinimized
                                 : f.window_state == 2 ? Qt::WindowMaximized
                                                       : Qt::WindowNoState;
        top->setWindowState(state);
    }
    if (want && !top->isVisible()) top->show();
    if (!want && top->isVisible()) {
        top->hide();
        top->setWindowModality(Qt::NonModal);
        for (auto& [form, loop] : modal_loops_)
            if (form == &f) loop->quit();
    }

    // The model's active form is the active window.
    const ui::Form* active = ui::app().active_form();
    if (active != last_active_ && active == &f && want) {
        last_active_ = active;
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) top->raise();
        if (!f.topmost()) top->activateWindow();
    }
}

void QtView::update_focus(Window& w) {
    ui::Control* a = w.form->active_control();
    if (!a) return;
    auto it = w.mirrors.find(a);
    if (it == w.mirrors.end() || !it->second->widget) return;
    QWidget* target = it->second->widget;
    if (!target->isVisibleTo(w.top) || !target->isEnabled()) return;
    QWidget* current = w.top->focusWidget();
    if (current && (current == target || target->isAncestorOf(current))) return;
    target->setFocus(Qt::OtherFocusReason);
}

// Input -----------------------------------------------------------------------------

void QtView::after_input() {
    ui::app().flush_views();
    update_pointer();
    check_end();
    if (ticking_ == 0) arm();
}

void QtView::check_end() {
    if (main_running_ && (ui::app().ended() || ui::app().loaded_forms().empty()))
        QCoreApplication::exit(0);
}

// The window system tells a size: once the size the program asked for while
// the window was shown is told back, and the window has taken in what came
// with it (a move, its frame), the window is at the form's place, or is put
// back there; then moves and sizes are the user's again.
bool QtView::handle_event(Window& w, QEvent* event) {
    if (event->type() != QEvent::Resize || !w.keep_place) return false;
    if (static_cast<QResizeEvent*>(event)->size() != w.asked_size) return false;
    const ui::Form* form = w.form;
    QMetaObject::invokeMethod(
        this,
        [this, form] {
            auto it = windows_.find(form);
            if (it == windows_.end() || !it->second->keep_place) return;
            Window& told = *it->second;
            const QPoint keep = *told.keep_place;
            told.keep_place.reset();
            if (told.top->isVisible() && told.top->pos() != keep) told.top->move(keep);
        },
        Qt::QueuedConnection);
    return false;
}

bool QtView::eventFilter(QObject* watched, QEvent* event) {
    if (auto h = handles_.find(watched); h != handles_.end())
        return handle_event(*h->second, event);
    auto it = watched_.find(watched);
    if (it == watched_.end()) return false;
    Mirror& m = *it->second;
    Window& w = *m.window;
    switch (event->type()) {
        case QEvent::ShortcutOverride: {
            // Alt with a key that a shown key of the window marks is that
            // key's, before a menu of the same letter: the key event goes on
            // to the model, whose access keys press it.
            auto* e = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
            if (!(mods & Qt::AltModifier) || (mods & (Qt::ControlModifier | Qt::MetaModifier)))
                return false;
            const int code = key_code(e->key(), e->modifiers());
            if (!live(w.form) || code == 0 ||
                (!w.form->own_alt_key(code) && !w.form->access_key_target(code)))
                return false;
            e->accept();
            return true;
        }
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return key_event(w, event);
        case QEvent::InputMethod:
            return true;  // text enters only through the model
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return mouse_event(m, watched, event);
        case QEvent::WindowActivate:
            if (watched == w.top && ui::app().active_form() != w.form) {
                ui::Form* f = w.form;
                auto activate = [this, f] {
                    if (!live(f) || ui::app().active_form() == f) return;
                    last_active_ = f;
                    ui::app().dispatch([f] { ui::app().activate(*f, true); });
                    after_input();
                };
                // Not inside a sync: the model's handlers run after it.
                if (syncing_)
                    QMetaObject::invokeMethod(this, activate, Qt::QueuedConnection);
                else
                    activate();
            }
            return false;
        case QEvent::Move:
            // The user moved the window: the form's place follows. A move
            // told before a size the program asked for is told back is that
            // request's: the window keeps the form's place (handle_event).
            if (watched == w.top && event->spontaneous() && !syncing_ && w.top->isVisible() &&
                !w.keep_place) {
                QPoint p = w.top->pos();
                w.position = p;
                if (!w.framed && !w.top->windowHandle()->frameMargins().isNull()) {
                    // The window manager framed the window just now. A place
                    // chosen inside the screen before its frame was known
                    // stays inside with the frame.
                    w.framed = true;
                    p += inside_screen(w);
                }
                ui::Form* f = w.form;
                ui::app().dispatch([f, p] {
                    f->set_left(p.x() * kTwipsPerPixel);
                    f->set_top(p.y() * kTwipsPerPixel);
                });
                after_input();
            }
            return false;
        case QEvent::Resize:
            // The user resized the window: the form's size follows (Resize
            // runs). A size told before the one the program asked for is
            // told back is no user's (handle_event).
            if (watched == w.top && event->spontaneous() && !syncing_ && w.top->isVisible() &&
                !w.keep_place) {
                int bar = w.bar_shown ? w.bar->height() : 0;
                QSize client(w.top->width(), std::max(0, w.top->height() - bar));
                if (client == w.client_size) return false;
                w.client_size = client;
                if (w.bar_shown) {
                    // Another width may take another number of menu rows.
                    bar = w.bar->lay_out(client.width());
                    w.bar_height = bar;
                    client.setHeight(std::max(0, w.top->height() - bar));
                    w.client_size = client;
                }
                w.bar->setGeometry(0, 0, client.width(), bar);
                w.client->setGeometry(0, bar, client.width(), client.height());
                ui::Form* f = w.form;
                ui::app().dispatch([f, client] {
                    f->move(f->left(), f->top(), client.width() * kTwipsPerPixel + f->frame_width(),
                            client.height() * kTwipsPerPixel + f->frame_height());
                });
                after_input();
            }
            return false;
        case QEvent::Paint:
            // A window is on the screen: the hidden ones are made next.
            if (waiting_) arm_build();
            return false;
        case QEvent::WindowStateChange:
            if (watched == w.top) {
                Qt::WindowStates s = w.top->windowState();
                int state = s.testFlag(Qt::WindowMinimized)   ? 1
                            : s.testFlag(Qt::WindowMaximized) ? 2
                                                              : 0;
                const bool from_outside = w.form->window_state != state;
                w.form->window_state = state;
                w.window_state = state;
                if (from_outside) {
                    // Minimized, maximized or restored from outside: Resize
                    // runs, as it does for a change of size.
                    ui::Form* f = w.form;
                    ui::app().dispatch([f] {
                        if (f->loaded()) f->Form_Resize();
                    });
                    after_input();
                }
            }
            return false;
        default:
            return false;
    }
}

bool QtView::key_event(Window& w, QEvent* event) {
    auto* e = static_cast<QKeyEvent*>(event);
    ui::Form* f = w.form;
    int code = key_code(e->key(), e->modifiers());
    int shift = shift_state(e->modifiers());
    if (event->type() == QEvent::KeyPress) {
        if (code) f->key_down(code, shift);
        int ch = key_character(e->text(), e->modifiers());
        if (ch && live(f) && f->loaded()) f->key_press(ch);
    } else if (!e->isAutoRepeat()) {
        if (code && live(f) && f->loaded()) f->key_up(code, shift);
    }
    after_input();
    return true;
}

bool QtView::mouse_event(Mirror& m, QObject* watched, QEvent* event) {
    auto* e = static_cast<QMouseEvent*>(event);
    ui::Control& c = *m.control;
    QWidget* source = static_cast<QWidget*>(watched);
    QWidget* target = m.widget;
    if (watched == m.window->top) return false;  // the frame around the client area
    QPointF p = source == target ? e->position() : source->mapTo(target, e->position());
    QRect inner = target->rect();
    if (auto* frame = qobject_cast<QFrame*>(target);
        frame && (m.kind == ui::Kind::Picture || m.kind == ui::Kind::Form))
        inner = frame->contentsRect();
    Scale s;
    if (m.kind == ui::Kind::Picture || m.kind == ui::Kind::Form) s = scale_of(c, inner.size());
    double x = s.from_px_x(p.x() - inner.left());
    double y = s.from_px_y(p.y() - inner.top());
    int button = mouse_button(e->button());
    int shift = shift_state(e->modifiers());
    const ui::Form* f = m.window->form;
    bool inside = target->rect().contains(p.toPoint());

    if (event->type() == QEvent::MouseMove) {
        if (takes_raw_mouse(m.kind) && source->childAt(e->position().toPoint())) return true;
        if (c.on_mouse_move) {
            c.user_mouse_move(x, y, mouse_buttons(e->buttons()), shift);
            after_input();
        }
        return takes_raw_mouse(m.kind);
    }

    switch (m.kind) {
        case ui::Kind::Button:
        case ui::Kind::CheckBox:
        case ui::Kind::Option:
            // Qt's button shows the press and emits the click; other buttons
            // of the mouse give mouse down and up only.
            if (event->type() == QEvent::MouseButtonRelease) {
                m.released_by_mouse = true;
                m.release_x = x;
                m.release_y = y;
                m.release_shift = shift;
                if (button != ui::kLeftButton && inside) {
                    c.click_at(x, y, button, shift);
                    after_input();
                }
            }
            return false;
        case ui::Kind::TextBox: {
            if (button == ui::kMiddleButton) return true;  // no paste around the model
            if (event->type() == QEvent::MouseButtonDblClick) {
                c.dbl_click();
                after_input();
                return false;
            }
            if (event->type() != QEvent::MouseButtonRelease || !inside) return false;
            // Qt put the caret or the selection at the press and the drag: the
            // model takes them.
            int start = 0, length = 0;
            if (auto* le = qobject_cast<QLineEdit*>(target)) {
                if (le->hasSelectedText()) {
                    start = le->selectionStart();
                    length = le->selectedText().size();
                } else {
                    start = le->cursorPosition();
                }
            } else if (auto* te = qobject_cast<QPlainTextEdit*>(target)) {
                QTextCursor cur = te->textCursor();
                start = cur.selectionStart();
                length = cur.selectionEnd() - start;
            }
            QString model = QString::fromStdString(c.text());
            int ms = model_position(model, start);
            int ml = model_position(model, start + length) - ms;
            ui::Control* cp = &c;
            ui::app().dispatch([cp, x, y, button, shift, ms, ml] {
                cp->click_at(x, y, button, shift);
                cp->set_sel_start(ms);
                cp->set_sel_length(ml);
            });
            if (live(f)) m.revision = kNever;
            after_input();
            return false;
        }
        default:
            break;
    }
    if (!takes_raw_mouse(m.kind)) return false;
    // Events that a child control left to its container: the container's own
    // mouse events come only from its own surface.
    if (event->type() != QEvent::MouseButtonRelease && source->childAt(e->position().toPoint()))
        return true;

    // Labels, frames, pictures, images and the form: the view's own clicks.
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            m.pressed = true;
            break;
        case QEvent::MouseButtonDblClick:
            m.after_double = true;
            c.dbl_click();
            after_input();
            break;
        case QEvent::MouseButtonRelease: {
            bool click = m.pressed && !m.after_double && inside;
            m.pressed = false;
            m.after_double = false;
            if (click) {
                c.click_at(x, y, button, shift);
                after_input();
            }
            break;
        }
        default:
            break;
    }
    return true;
}

// Loop --------------------------------------------------------------------------------

void QtView::run_modal(ui::Form& form) {
    if (!live(&form)) window(form);
    ui::app().flush_views();
    sync(form);
    if (!live(&form) || !form.loaded() || !form.visible()) return;
    QEventLoop loop;
    modal_loops_.emplace_back(&form, &loop);
    // The nested loop has its own wake-up: a timer whose handler is running
    // (one that showed this form) does not fire again until it returns.
    QTimer* waker = begin_nested_loop();
    loop.exec();
    for (auto it = modal_loops_.begin(); it != modal_loops_.end(); ++it) {
        if (it->second == &loop) {
            modal_loops_.erase(it);
            break;
        }
    }
    end_nested_loop(waker);
}

QTimer* QtView::begin_nested_loop() {
    QTimer* waker = make_waker();
    wakers_.push_back(waker);
    arm();
    return waker;
}

void QtView::end_nested_loop(QTimer* waker) {
    auto it = std::find(wakers_.begin() + 1, wakers_.end(), waker);
    if (it == wakers_.end()) return;
    wakers_.erase(it);
    delete waker;
    arm();
}

void QtView::process_events() {
    // A wake of the view's own timer comes from the event loop, which has
    // just taken its turn: the loop's other events wait for it to return.
    if (in_wake_) {
        in_wake_ = false;
    } else {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    update_pointer();
}

int QtView::screen_width() {
    QScreen* s = QGuiApplication::primaryScreen();
    return (s ? s->size().width() : 1920) * kTwipsPerPixel;
}

int QtView::screen_height() {
    QScreen* s = QGuiApplication::primaryScreen();
    return (s ? s->size().height() : 1080) * kTwipsPerPixel;
}

// The window's top-left corner is the frame's (a top-level move places the
// frame), so the frame reaches the window's size and its margins from there.
// A window about to be shown for the first time is made now, so that its
// size (its menu bar's rows with it) is known; until the window manager has
// framed it, it takes the margins of a framed window. Where no window is
// framed, nothing frames them: the window takes its own size, without the
// frame its outer size counts. The offscreen platform draws no frames: the
// margins it tells are made up.
std::optional<ui::Area> QtView::framed_area(const ui::Form& form) {
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return std::nullopt;
    if (form.border_style == 0 || !form.loaded()) return std::nullopt;
    auto margins_of = [](const Window& w) {
        const QWindow* handle = w.top->windowHandle();
        return w.built && handle ? handle->frameMargins() : QMargins();
    };
    auto& f = const_cast<ui::Form&>(form);
    Window& w = window(f);
    if (!w.built) {
        w.built = true;
        sync(f);
    }
    QMargins m = margins_of(w);
    // Window managers frame windows of one border alike (a sizable one may
    // have a grip along its bottom): a framed window of the same border
    // first, else any framed window.
    for (int same = 1; same >= 0 && m.isNull(); --same)
        for (const auto& [other, ow] : windows_)
            if (other->border_style != 0 && other->visible() &&
                (!same || other->border_style == form.border_style) &&
                !(m = margins_of(*ow)).isNull())
                break;
    const QSize size = w.top->size();
    return ui::Area{form.left(), form.top(), (size.width() + m.left() + m.right()) * kTwipsPerPixel,
                    (size.height() + m.top() + m.bottom()) * kTwipsPerPixel};
}

QPoint QtView::inside_screen(const Window& w) const {
    const QScreen* screen = w.top->screen();
    if (!screen || QGuiApplication::platformName() == QLatin1String("offscreen")) return {};
    const QRect bounds = screen->geometry();
    const QRect frame = w.top->frameGeometry();
    // The place was chosen with the frame as far as it could be told: a
    // sizable window's frame may have a grip that no other framed window
    // showed. A window that lies inside the screen itself stays inside with
    // its frame; one put partly off the screen is left there.
    const QRect alone(frame.topLeft(), w.top->size());
    if (!bounds.contains(alone) || bounds.contains(frame)) return {};
    QPoint by;
    if (frame.right() > bounds.right()) by.rx() = bounds.right() - frame.right();
    if (frame.bottom() > bounds.bottom()) by.ry() = bounds.bottom() - frame.bottom();
    if (frame.left() + by.x() < bounds.left()) by.rx() = bounds.left() - frame.left();
    if (frame.top() + by.y() < bounds.top()) by.ry() = bounds.top() - frame.top();
    return by;
}

void QtView::quit() {
    for (auto& [form, loop] : modal_loops_)
        loop->quit();
    if (main_running_) QCoreApplication::exit(0);
}

void QtView::run_main_loop() {
    if (ui::app().ended() || ui::app().loaded_forms().empty()) return;
    main_running_ = true;
    QCoreApplication::exec();
    main_running_ = false;
}

void QtView::tick() {
    ++ticking_;
    struct Done {
        QtView& v;
        ~Done() {
            --v.ticking_;
            v.arm();
        }
    } done{*this};
    in_wake_ = true;
    ui::app().do_events();
    in_wake_ = false;
    update_pointer();
    check_end();
}

// Lookup ----------------------------------------------------------------------------

void QtView::build(Window& w) {
    if (w.built) return;
    w.built = true;
    sync(*w.form);
}

void QtView::complete(Window& w) {
    w.all_widgets = true;
    w.built = true;
    if (!w.in_sync) sync(*w.form);
}

void QtView::build_waiting() {
    build_armed_ = false;
    if (!waiting_) return;
    // One window a turn, in load order, so that input is never kept waiting long.
    for (ui::Form* f : ui::app().loaded_forms()) {
        auto it = windows_.find(f);
        if (it == windows_.end()) continue;
        Window& w = *it->second;
        if (w.built && (w.all_widgets || w.unmade == 0)) continue;
        complete(w);
        arm_build();
        return;
    }
    waiting_ = false;
}

void QtView::arm_build() {
    if (build_armed_ || !waiting_) return;
    build_armed_ = true;
    QTimer::singleShot(0, this, [this] { build_waiting(); });
}

QWidget* QtView::window_for(const ui::Form& form) const {
    auto it = windows_.find(&form);
    if (it == windows_.end()) return nullptr;
    const_cast<QtView*>(this)->complete(*it->second);
    return it->second->top;
}

QWidget* QtView::widget_for(const ui::Control& control) const {
    auto it = windows_.find(control.form());
    if (it == windows_.end()) return nullptr;
    if (&control == control.form()) {
        const_cast<QtView*>(this)->build(*it->second);
        return it->second->client;
    }
    const_cast<QtView*>(this)->complete(*it->second);
    auto m = it->second->mirrors.find(&control);
    return m == it->second->mirrors.end() ? nullptr : m->second->widget;
}

}  // namespace qtv
