// GUI tests of the Qt view on the offscreen platform: a form with every kind
// of control rendered and saved, real mouse and key events turned into the
// model's events, model changes shown after a flush, modal loops.
#include "platform/qt/qt_view.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/qt/qt_app.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_widgets.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/support/processo_reale.h"

namespace {

using ui::Kind;
namespace sp = ui::spec;

const ui::Font kTerminal{"Terminal", 7.2, false};
const ui::Font kWingdings{"Wingdings", 8.4, true};
const ui::Font kBig{"MS Sans Serif", 12};

constexpr std::int32_t kYellow = 0x00FFFF;  // red + green
constexpr std::int32_t kRed = 0x0000FF;
constexpr std::int32_t kBlue = 0xFF0000;
constexpr std::int32_t kGreen = 0x00C000;
constexpr std::int32_t kWhite = 0xFFFFFF;

// A small calculator-like window with every kind of control.
const ui::ControlSpec kSample[] = {
    {Kind::Label, "band", -1, "", 0, 0, 4380, 1100, "", 0, nullptr, kYellow},
    {Kind::Label, "display", -1, "", 60, 240, 3600, 375, "1,234.56",
     sp::AlignRight | sp::Bold | sp::Transparent},
    {Kind::Label, "up", -1, "", 3720, 60, 255, 255, "\xC3\xA1", sp::AlignCenter, &kWingdings},
    {Kind::Label, "down", -1, "", 4020, 60, 255, 255, "\xC3\xA2", sp::AlignCenter, &kWingdings},
    {Kind::Label, "mono", -1, "", 60, 720, 1200, 255, "RcRg", 0, &kTerminal},
    {Kind::Button, "off", -1, "", 120, 1200, 540, 395, "OFF", sp::Graphical | sp::Bold | sp::Cancel,
     nullptr, kRed},
    {Kind::Button, "key", 0, "", 720, 1200, 540, 395, "&TRI", sp::Graphical, nullptr, kBlue},
    {Kind::Button, "key", 1, "", 1320, 1200, 540, 395, "&&x"},
    {Kind::Button, "plus", -1, "", 1920, 1200, 375, 375, "+", 0, &kBig},
    {Kind::Button, "enter", -1, "", 2400, 1200, 615, 395, "ENT", sp::Default},
    {Kind::TextBox, "entry", -1, "", 120, 1700, 2000, 300, "text"},
    {Kind::TextBox, "notes", -1, "", 120, 2100, 2000, 600, "line 1\r\nline 2",
     sp::Multiline | sp::VScrollBars},
    {Kind::Frame, "mode", -1, "", 2300, 1700, 1900, 1000, "Mode"},
    {Kind::Option, "opt", 0, "mode", 120, 240, 1600, 255, "&Degrees", sp::Checked},
    {Kind::Option, "opt", 1, "mode", 120, 540, 1600, 255, "Radians"},
    {Kind::CheckBox, "sound", -1, "", 120, 2800, 1500, 255, "Sound", sp::Checked},
    {Kind::ComboBox, "decimals", -1, "", 120, 3150, 1000, 315},
    {Kind::ListBox, "units", -1, "", 1200, 3150, 1000, 800},
    {Kind::HScroll, "hbar", -1, "", 120, 4050, 2000, 255},
    {Kind::VScroll, "vbar", -1, "", 2100, 2800, 255, 1200},
    {Kind::Picture, "pic", -1, "", 2400, 2800, 1800, 1200, "", sp::Border, nullptr, kWhite},
    {Kind::Image, "photo", -1, "", 2400, 4050, 480, 300},
    {Kind::Timer, "clock"},
    {Kind::Menu, "mnuFile", -1, "", 0, 0, 0, 0, "&File"},
    {Kind::Menu, "mnuSound", -1, "mnuFile", 0, 0, 0, 0, "&Sound", sp::Checked},
    {Kind::Menu, "mnuSep", -1, "mnuFile", 0, 0, 0, 0, "-"},
    {Kind::Menu, "mnuExit", -1, "mnuFile", 0, 0, 0, 0, "E&xit"},
    {Kind::Menu, "mnuHelp", -1, "", 0, 0, 0, 0, "&?"},
};

class SampleForm : public ui::Form {
  public:
    SampleForm() : Form("Sample") {
        build(kSample);
        set_caption("Sample");
        border_style = 1;
        max_button = false;
        move(300, 300, 4380 + frame_width(), 4500 + frame_height());
        for (const char* item : {"0", "1", "2", "3"})
            c("decimals").add_item(item);
        for (const char* item : {"m", "km", "mi"})
            c("units").add_item(item);
        c("hbar").min = 0;
        c("hbar").max = 100;
        Control& pic = c("pic");
        pic.box(100, 100, 700, 500, kGreen, true);
        pic.line(0, 0, 1700, 1100, kRed);
        pic.circle(1200, 600, 300, kBlue);
        pic.current_x = 100;
        pic.current_y = 700;
        pic.print("Hi");
    }
    void Form_KeyDown(int& key_code, int shift) override { keys_down.push_back(key_code); }
    void Form_KeyPress(int& key_ascii) override { keys_pressed.push_back(key_ascii); }
    void Form_QueryUnload(int& cancel, ui::UnloadMode) override { cancel = refuse_close ? 1 : 0; }
    std::vector<int> keys_down, keys_pressed;
    bool refuse_close = false;
};

const ui::ControlSpec kDialog[] = {
    {Kind::Label, "question", -1, "", 120, 120, 2400, 255, "Go on?"},
    {Kind::Button, "ok", -1, "", 120, 600, 1000, 375, "OK", sp::Default},
};

class DialogForm : public ui::Form {
  public:
    DialogForm() : Form("Dialog") {
        build(kDialog);
        set_caption("Dialog");
        border_style = 3;
        move(600, 600, 2700 + frame_width(), 1200 + frame_height());
        c("ok").on_click = [this] { hide(); };
    }
};

using guitest::artifacts;
using guitest::mouse_click;
using guitest::send_mouse;

// A key alone: the views are not brought up to date after it.
void key(QWidget* w, int qt_key, const QString& text = {},
         Qt::KeyboardModifiers mods = Qt::NoModifier) {
    guitest::premi(w, qt_key, mods, text, false);
}

template <class W>
W* mirror(ui::Control& c) {
    QWidget* w = qtv::widget_for(c);
    return qobject_cast<W*>(w);
}

class QtViewTest : public guitest::QtTest {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        ui::app().reset();
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
    }
    SampleForm& shown_sample() {
        auto& f = ui::app().form<SampleForm>();
        f.show();
        ui::app().flush_views();
        return f;
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(QtViewTest, RendersEveryKindAndSavesScreenshot) {
    // Pictures: a striped image for the image control, the form's icon and
    // a small bell on a graphical key.
    std::string picture = fakes_.paths->root + "/photo.png";
    QImage stripes(16, 10, QImage::Format_RGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x)
            stripes.setPixel(x, y, x < 8 ? qRgb(255, 0, 255) : qRgb(0, 0, 0));
    ASSERT_TRUE(stripes.save(QString::fromStdString(picture)));
    auto& f = ui::app().form<SampleForm>();
    f.c("photo").stretch = true;
    f.c("photo").set_picture(picture);
    f.icon = picture;
    f.show();
    ui::app().flush_views();
    QWidget* window = view_->window_for(f);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Sample");

    // Client area at 15 twips a pixel, below the menu bar.
    QWidget* client = qtv::widget_for(f);
    EXPECT_EQ(client->size(), QSize(292, 300));
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(window->minimumSize(), window->maximumSize());  // fixed single border

    // Places relative to the container.
    EXPECT_EQ(qtv::widget_for(f.c("off"))->geometry(), QRect(8, 80, 36, 26));
    QWidget* option = qtv::widget_for(f.c("opt", 1));
    EXPECT_EQ(option->parentWidget(), qtv::widget_for(f.c("mode")));
    EXPECT_EQ(option->pos(), QPoint(8, 36));

    // Texts as shown: arrows for the symbol font, mnemonics as Qt has them.
    EXPECT_EQ(mirror<QLabel>(f.c("up"))->text(), QString(QChar(0x2191)));
    EXPECT_EQ(mirror<QLabel>(f.c("down"))->text(), QString(QChar(0x2193)));
    EXPECT_EQ(mirror<QPushButton>(f.c("key", 0))->text(), "&TRI");
    EXPECT_EQ(mirror<QPushButton>(f.c("key", 1))->text(), "&&x");
    EXPECT_EQ(mirror<QGroupBox>(f.c("mode"))->title(), "Mode");
    EXPECT_EQ(mirror<QPlainTextEdit>(f.c("notes"))->toPlainText(), "line 1\nline 2");
    // The fixed font's glyphs share one advance, whatever the font claims.
    {
        const QFontMetricsF m(mirror<QLabel>(f.c("mono"))->font());
        const double w = m.horizontalAdvance(QLatin1Char('M'));
        EXPECT_GT(w, 0);
        for (QChar c : QStringLiteral("il.W0m"))
            EXPECT_NEAR(m.horizontalAdvance(c), w, 0.01) << QString(c).toStdString();
    }
    EXPECT_DOUBLE_EQ(mirror<QPushButton>(f.c("plus"))->font().pointSizeF(), 12.0);
    EXPECT_TRUE(mirror<QLabel>(f.c("display"))->font().bold());
    EXPECT_TRUE(mirror<QLabel>(f.c("display"))->alignment().testFlag(Qt::AlignRight));

    // States.
    EXPECT_TRUE(mirror<QRadioButton>(f.c("opt", 0))->isChecked());
    EXPECT_FALSE(mirror<QRadioButton>(f.c("opt", 1))->isChecked());
    EXPECT_TRUE(mirror<QCheckBox>(f.c("sound"))->isChecked());
    EXPECT_EQ(mirror<QComboBox>(f.c("decimals"))->count(), 4);
    EXPECT_EQ(mirror<QListWidget>(f.c("units"))->count(), 3);
    EXPECT_EQ(mirror<QScrollBar>(f.c("hbar"))->maximum(), 100);
    EXPECT_EQ(mirror<QScrollBar>(f.c("vbar"))->orientation(), Qt::Vertical);
    EXPECT_EQ(qtv::widget_for(f.c("clock")), nullptr);

    // Menu bar: File with a checked item, a separator and Exit; then "?".
    QMenuBar* bar = window->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), "&File");
    QMenu* file = bar->actions()[0]->menu();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->actions().size(), 3);
    EXPECT_TRUE(file->actions()[0]->isChecked());
    EXPECT_TRUE(file->actions()[1]->isSeparator());
    EXPECT_EQ(file->actions()[2]->text(), "E&xit");
    EXPECT_EQ(client->y(), bar->height());

    QImage shot = qtv::grab(f);
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(qtv::save_screenshot(f, artifacts() + "/qt_sample_form.png"));

    // Colours on screen: the band, the graphical keys, the picture's drawing.
    QPoint origin = client->mapTo(window, QPoint(0, 0));
    auto pixel = [&](int x, int y) { return shot.pixel(origin + QPoint(x, y)); };
    EXPECT_EQ(QColor(pixel(2, 2)), QColor(255, 255, 0));
    EXPECT_EQ(QColor(pixel(8 + 4, 80 + 20)), QColor(255, 0, 0));
    EXPECT_EQ(QColor(pixel(48 + 4, 80 + 20)), QColor(0, 0, 255));
    // The image stretched to its control (32 x 20 pixels): the magenta half left.
    QPoint photo = qtv::widget_for(f.c("photo"))->pos();
    EXPECT_EQ(QColor(pixel(photo.x() + 4, photo.y() + 10)), QColor(255, 0, 255));
    EXPECT_EQ(QColor(pixel(photo.x() + 28, photo.y() + 10)), QColor(0, 0, 0));
    EXPECT_FALSE(window->windowIcon().isNull());
    QPoint pic = qtv::widget_for(f.c("pic"))->pos();
    // Filled box from (100,100) to (700,500) twips, inside a 1-pixel border.
    EXPECT_EQ(QColor(pixel(pic.x() + 1 + 20, pic.y() + 1 + 20)), QColor(0, 192, 0));
}

// The widgets of a window loaded hidden, and of controls hidden when their
// window is first shown, are made later: when shown, or in a turn of the
// loop after a window was painted. Made late, they show exactly as if they
// had been made at once: in their places, under the controls that came after
// them (the yellow band lies under the display and the arrows), the options
// inside their frame.
TEST_F(QtViewTest, WidgetsMadeLateShowAsIfMadeAtOnce) {
    auto named = [](const char* name) {
        int n = 0;
        for (QWidget* w : QApplication::allWidgets())
            n += w->objectName() == QLatin1String(name);
        return n;
    };
    // The window painted and a few turns of the loop (which activate it).
    auto settle = [](ui::Form& f) {
        qtv::widget_for(f)->window()->repaint();
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    };
    SampleForm& first = shown_sample();
    settle(first);
    const QImage at_once = qtv::grab(first);
    ASSERT_FALSE(at_once.isNull());

    struct Case {
        const char* what;
        bool window_hidden;
        std::vector<const char*> hidden;  // controls hidden until the window shows
    };
    const Case cases[] = {
        {"a window loaded hidden", true, {}},
        {"controls hidden at the first showing", false, {"band", "mode", "notes", "vbar"}},
        {"both", true, {"band", "entry", "mode"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetUp();
        auto& f = ui::app().form<SampleForm>();
        ui::app().flush_views();
        if (k.window_hidden) {
            EXPECT_EQ(named("display"), 0) << "a hidden window's widgets were made at once";
            QApplication::processEvents();
        }
        for (const char* c : k.hidden)
            f.c(c).set_visible(false);
        f.show();
        ui::app().flush_views();
        QWidget* client = qtv::widget_for(f);
        ASSERT_NE(client, nullptr);
        if (!k.hidden.empty()) {
            EXPECT_EQ(named("band"), 0) << "a hidden control's widget was made at once";
            EXPECT_EQ(named("opt(1)"), 0) << "a control inside a hidden frame was made at once";
        }
        // A painted window: the hidden ones are made in the next turns.
        settle(f);
        if (!k.hidden.empty()) {
            EXPECT_EQ(named("band"), 1);
            EXPECT_EQ(named("opt(1)"), 1);
            EXPECT_FALSE(mirror<QLabel>(f.c("band"))->isVisible());
        }
        for (const char* c : k.hidden)
            f.c(c).set_visible(true);
        EXPECT_TRUE(qtv::grab(f) == at_once) << "shows otherwise than made at once";
        // A control made late takes the focus and the keys.
        auto* edit = mirror<QLineEdit>(f.c("entry"));
        ASSERT_NE(edit, nullptr);
        f.c("entry").set_focus();
        ui::app().flush_views();
        key(edit, Qt::Key_S, "s");
        EXPECT_EQ(f.c("entry").text(), "stext");
    }
}

TEST_F(QtViewTest, MouseClickOnButtonRunsTheModelsEvents) {
    SampleForm& f = shown_sample();
    std::vector<std::string> events;
    double down_x = -1, down_y = -1;
    f.c("key", 0).on_mouse_down = [&](int button, int, double x, double y) {
        events.push_back("down" + std::to_string(button));
        down_x = x;
        down_y = y;
    };
    f.c("key", 0).on_mouse_up = [&](int button, int, double, double) {
        events.push_back("up" + std::to_string(button));
    };
    f.c("key", 0).on_click = [&] { events.push_back("click"); };
    QWidget* key = qtv::widget_for(f.c("key", 0));
    mouse_click(key, QPoint(5, 6));
    EXPECT_EQ(events, (std::vector<std::string>{"down1", "up1", "click"}));
    EXPECT_DOUBLE_EQ(down_x, 75);
    EXPECT_DOUBLE_EQ(down_y, 90);
    EXPECT_EQ(f.active_control(), &f.c("key", 0));

    // The right button gives mouse down and up but no click.
    events.clear();
    mouse_click(key, QPoint(5, 6), Qt::RightButton);
    EXPECT_EQ(events, (std::vector<std::string>{"down2", "up2"}));

    // A press released outside the key clicks nothing.
    events.clear();
    send_mouse(key, QEvent::MouseButtonPress, QPoint(5, 6), Qt::LeftButton);
    send_mouse(key, QEvent::MouseButtonRelease, QPoint(500, 6), Qt::LeftButton);
    EXPECT_EQ(events, std::vector<std::string>{});
}

TEST_F(QtViewTest, ClicksOnOptionsChecksListsAndScrollBarsGoThroughTheModel) {
    SampleForm& f = shown_sample();
    int option_clicks = 0, check_clicks = 0, list_clicks = 0, combo_clicks = 0, changes = 0;
    f.c("opt", 1).on_click = [&] { ++option_clicks; };
    f.c("sound").on_click = [&] { ++check_clicks; };
    f.c("units").on_click = [&] { ++list_clicks; };
    f.c("decimals").on_click = [&] { ++combo_clicks; };
    f.c("hbar").on_change = [&] { ++changes; };

    mouse_click(qtv::widget_for(f.c("opt", 1)));
    EXPECT_EQ(f.c("opt", 1).value(), 1);
    EXPECT_EQ(f.c("opt", 0).value(), 0);
    EXPECT_EQ(option_clicks, 1);
    EXPECT_FALSE(mirror<QRadioButton>(f.c("opt", 0))->isChecked());
    EXPECT_TRUE(mirror<QRadioButton>(f.c("opt", 1))->isChecked());

    mouse_click(qtv::widget_for(f.c("sound")));
    EXPECT_EQ(f.c("sound").value(), 0);
    EXPECT_EQ(check_clicks, 1);
    EXPECT_FALSE(mirror<QCheckBox>(f.c("sound"))->isChecked());

    auto* list = mirror<QListWidget>(f.c("units"));
    QRect row = list->visualItemRect(list->item(2));
    mouse_click(list->viewport(), row.center());
    EXPECT_EQ(f.c("units").list_index(), 2);
    EXPECT_EQ(f.c("units").text(), "mi");
    EXPECT_EQ(list_clicks, 1);

    auto* combo = mirror<QComboBox>(f.c("decimals"));
    emit combo->activated(3);  // a row picked in the drop-down list
    EXPECT_EQ(f.c("decimals").list_index(), 3);
    EXPECT_EQ(f.c("decimals").text(), "3");
    EXPECT_EQ(combo_clicks, 1);

    auto* bar = mirror<QScrollBar>(f.c("hbar"));
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(f.c("hbar").value(), bar->value());
    EXPECT_GT(f.c("hbar").value(), 0);
    EXPECT_EQ(changes, 1);
}

TEST_F(QtViewTest, ClicksOnLabelsAndPicturesUseTwipsOrTheControlsScale) {
    SampleForm& f = shown_sample();
    double lx = -1, ly = -1, px = -1, py = -1;
    int label_clicks = 0, dbl = 0;
    f.c("mono").on_mouse_down = [&](int, int, double x, double y) {
        lx = x;
        ly = y;
    };
    f.c("mono").on_click = [&] { ++label_clicks; };
    f.c("mono").on_dbl_click = [&] { ++dbl; };
    QWidget* label = qtv::widget_for(f.c("mono"));
    mouse_click(label, QPoint(10, 4));
    EXPECT_EQ(label_clicks, 1);
    EXPECT_DOUBLE_EQ(lx, 150);
    EXPECT_DOUBLE_EQ(ly, 60);
    // A double click: one click, then the double click.
    send_mouse(label, QEvent::MouseButtonDblClick, QPoint(10, 4), Qt::LeftButton);
    send_mouse(label, QEvent::MouseButtonRelease, QPoint(10, 4), Qt::LeftButton);
    EXPECT_EQ(label_clicks, 1);
    EXPECT_EQ(dbl, 1);

    ui::Control& pic = f.c("pic");
    pic.scale_left = 0;
    pic.scale_top = 0;
    pic.scale_width = 100;
    pic.scale_height = 50;
    pic.on_mouse_down = [&](int, int, double x, double y) {
        px = x;
        py = y;
    };
    QFrame* canvas = mirror<QFrame>(pic);
    QRect inner = canvas->contentsRect();
    mouse_click(canvas, inner.topLeft() + QPoint(inner.width() / 2, inner.height() / 4));
    EXPECT_NEAR(px, 50, 1);
    EXPECT_NEAR(py, 12.5, 1);

    // Moves without a button, in the same scale.
    double mx = -1;
    int mb = -1;
    pic.on_mouse_move = [&](int button, int, double x, double) {
        mb = button;
        mx = x;
    };
    send_mouse(canvas, QEvent::MouseMove, inner.topLeft() + QPoint(inner.width() / 4, 2),
               Qt::NoButton);
    EXPECT_EQ(mb, 0);
    EXPECT_NEAR(mx, 25, 1);
}

TEST_F(QtViewTest, TypingIntoTheFocusedTextBoxEditsTheModel) {
    SampleForm& f = shown_sample();
    ui::Control& entry = f.c("entry");
    int changes = 0;
    entry.on_change = [&] { ++changes; };
    auto* edit = mirror<QLineEdit>(entry);
    // A click puts the focus and the caret in the model.
    mouse_click(edit, QPoint(1, edit->height() / 2));
    EXPECT_EQ(f.active_control(), &entry);
    EXPECT_EQ(entry.sel_start(), 0);
    entry.set_sel_start(4);
    ui::app().flush_views();
    EXPECT_EQ(edit->cursorPosition(), 4);

    key(edit, Qt::Key_S, "s");
    key(edit, Qt::Key_1, "!", Qt::ShiftModifier);
    EXPECT_EQ(entry.text(), "texts!");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(edit->text(), "texts!");
    EXPECT_EQ(edit->cursorPosition(), 6);
    key(edit, Qt::Key_Backspace, "\b");
    key(edit, Qt::Key_Home);
    key(edit, Qt::Key_Delete, "\x7f");
    EXPECT_EQ(entry.text(), "exts");
    EXPECT_EQ(edit->text(), "exts");
    EXPECT_EQ(edit->cursorPosition(), 0);

    // The form's key handlers saw the key codes and characters.
    EXPECT_EQ(f.keys_down, (std::vector<int>{}));  // no key preview
    f.key_preview = true;
    key(edit, Qt::Key_5, "5", Qt::KeypadModifier);
    key(edit, Qt::Key_F1);
    key(edit, Qt::Key_Plus, "+", Qt::KeypadModifier);
    EXPECT_EQ(f.keys_down, (std::vector<int>{101, 112, 107}));
    EXPECT_EQ(f.keys_pressed, (std::vector<int>{'5', '+'}));
    EXPECT_EQ(entry.text(), "5+exts");
}

TEST_F(QtViewTest, MultilineTextBoxMapsLineEndsAndCaret) {
    SampleForm& f = shown_sample();
    ui::Control& notes = f.c("notes");
    notes.set_focus();
    notes.set_sel_start(8);  // after "line 1\r\n"
    notes.set_sel_length(4);
    ui::app().flush_views();
    auto* edit = mirror<QPlainTextEdit>(notes);
    EXPECT_EQ(edit->textCursor().selectionStart(), 7);
    EXPECT_EQ(edit->textCursor().selectedText(), "line");
    key(edit, Qt::Key_X, "x");
    EXPECT_EQ(notes.text(), "line 1\r\nx 2");
    key(edit, Qt::Key_Return, "\r");
    EXPECT_EQ(notes.text(), "line 1\r\nx\r\n 2");
    EXPECT_EQ(edit->toPlainText(), "line 1\nx\n 2");
}

TEST_F(QtViewTest, ModelChangesShowAfterFlush) {
    SampleForm& f = shown_sample();
    f.c("off").set_caption("Fine");
    f.c("off").set_back_color(kGreen);
    f.c("mono").set_visible(false);
    f.c("plus").set_enabled(false);
    f.c("mnuSound").set_checked(false);
    f.c("mnuExit").set_enabled(false);
    f.c("entry").set_text("12345");
    f.c("entry").set_sel_start(1);
    f.c("entry").set_sel_length(3);
    f.c("units").set_list_index(1);
    f.c("units").add_item("ft");
    f.c("hbar").set_value(40);
    f.c("mode").set_caption("Angle");
    f.c("up").set_fore_color(kRed);
    f.set_caption("Renamed");
    f.c("off").set_tooltip("Switch off");
    f.set_topmost(true);
    ui::app().flush_views();
    EXPECT_TRUE(view_->window_for(f)->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(view_->window_for(f)->isVisible());

    auto* off = mirror<QPushButton>(f.c("off"));
    EXPECT_EQ(off->text(), "Fine");
    EXPECT_EQ(QColor(off->grab().toImage().pixel(4, 4)), QColor(0, 192, 0));
    EXPECT_EQ(off->toolTip(), "Switch off");
    EXPECT_TRUE(qtv::widget_for(f.c("mono"))->isHidden());
    EXPECT_FALSE(qtv::widget_for(f.c("plus"))->isEnabled());
    auto* edit = mirror<QLineEdit>(f.c("entry"));
    EXPECT_EQ(edit->text(), "12345");
    EXPECT_EQ(edit->selectionStart(), 1);
    EXPECT_EQ(edit->selectedText(), "234");
    auto* list = mirror<QListWidget>(f.c("units"));
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(mirror<QScrollBar>(f.c("hbar"))->value(), 40);
    EXPECT_EQ(mirror<QGroupBox>(f.c("mode"))->title(), "Angle");
    EXPECT_EQ(mirror<QLabel>(f.c("up"))->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_EQ(view_->window_for(f)->windowTitle(), "Renamed");

    QMenu* file = view_->window_for(f)->findChild<QMenuBar*>()->actions()[0]->menu();
    EXPECT_FALSE(file->actions()[0]->isChecked());
    EXPECT_FALSE(file->actions()[2]->isEnabled());

    // Focus follows the model's active control.
    f.c("entry").set_focus();
    ui::app().flush_views();
    EXPECT_EQ(view_->window_for(f)->focusWidget(), edit);

    // Hiding the form hides its window; showing it again brings it back.
    f.hide();
    ui::app().flush_views();
    EXPECT_FALSE(view_->window_for(f)->isVisible());
    f.show();
    ui::app().flush_views();
    EXPECT_TRUE(view_->window_for(f)->isVisible());
    EXPECT_TRUE(qtv::save_screenshot(f, artifacts() + "/qt_sample_changed.png"));
}

// A caption that changes again and again (a clock) is fitted every time: a
// text that fits keeps the label's own font, also one that fills the room to
// the last pixel; one that would be cut takes a smaller size that shows it
// whole, ASCII or not. The view lets a text be up to half a pixel wider than
// its room (centred, it reaches a quarter of a pixel into each margin, which
// no pixel shows): the test measures by the same rule, or a machine whose
// fonts land a text within that half pixel would see a smaller size expected
// where the view rightly keeps the own one.
constexpr double kSlack = 0.5;

TEST_F(QtViewTest, ChangingCaptionsAreFittedEveryTime) {
    SampleForm& f = shown_sample();
    ui::Control& display = f.c("mono");  // one line high
    auto* label = mirror<QLabel>(display);
    const QFont own = qtv::to_qfont(display.font());
    const int room = label->contentsRect().width();
    const QFontMetricsF metrics(own);
    std::string full;  // as many zeros as the room takes
    while (metrics.horizontalAdvance(QString::fromStdString(full + "0")) <= room + kSlack)
        full += "0";
    ASSERT_GT(metrics.horizontalAdvance(QString::fromStdString(full)), room - 10);
    struct {
        std::string caption;
        bool smaller;
    } cases[] = {
        {"12:00", false},
        {"9,999,999,999.99", true},
        {"12:01", false},
        {full, false},
        {"\xC3\x84\xC3\x96\xC3\x9C \xC3\x84\xC3\x96\xC3\x9C \xC3\x84\xC3\x96\xC3\x9C "
         "\xC3\x84\xC3\x96\xC3\x9C",
         true},
        {"3 days", false},
        {full + "0", true},
        {"", false},
        {"12:02", false},
    };
    for (const auto& c : cases) {
        display.set_caption(c.caption);
        ui::app().flush_views();
        const QFont shown = label->font();
        EXPECT_EQ(shown.pointSizeF() < own.pointSizeF(), c.smaller) << c.caption;
        EXPECT_LE(QFontMetricsF(shown).horizontalAdvance(QString::fromStdString(c.caption)),
                  room + kSlack)
            << c.caption;
        EXPECT_EQ(label->text(), QString::fromStdString(c.caption));
    }
    // Random captions on a label of a fixed font and a button of a
    // proportional one: the size shrinks exactly when the text is wider than
    // the room (with the half pixel to spare) at the control's own size.
    std::mt19937 random(22);
    for (const char* name : {"mono", "enter"}) {
        ui::Control& control = f.c(name);
        QWidget* widget = qtv::widget_for(control);
        const QFont base = qtv::to_qfont(control.font());
        const QFontMetricsF own_metrics(base);
        const int space = std::string(name) == "mono"
                              ? static_cast<QLabel*>(widget)->contentsRect().width()
                              : widget->width() - 6;
        for (int i = 0; i < 300; ++i) {
            std::string caption(1 + random() % 14, ' ');
            for (char& ch : caption) {
                ch = static_cast<char>(32 + random() % 95);
                if (ch == '&') ch = '+';  // an access key takes no room
            }
            control.set_caption(caption);
            ui::app().flush_views();
            const bool wider =
                own_metrics.horizontalAdvance(QString::fromStdString(caption)) > space + kSlack;
            EXPECT_EQ(widget->font().pointSizeF() < base.pointSizeF(), wider)
                << name << " \"" << caption << "\"";
        }
    }
}

// A window's first showing fits its captions as every later change does:
// a key's caption shrinks exactly when it is wider than the key at the key's
// own size (with the same half pixel to spare), one character or several,
// the widest letters included.
TEST_F(QtViewTest, CaptionsAreFittedAtTheFirstShowing) {
    const ui::Font font = ui::app().form<SampleForm>().c("enter").font();
    ui::app().form<SampleForm>().unload();
    const QFont base = qtv::to_qfont(font);
    const QFontMetricsF own(base);
    const std::string captions[] = {"W",    "WW",   "WWW",  "WWWW", "ENT", "ENTER",
                                    "MMMM", "iiii", "<---", "%%%%", "y^x", "A.B.C.D"};
    bool some_wider = false, some_fitting = false;  // the table holds both
    for (const std::string& caption : captions) {
        auto& f = ui::app().form<SampleForm>();
        f.c("enter").set_caption(caption);
        f.show();
        ui::app().flush_views();
        QWidget* key = qtv::widget_for(f.c("enter"));
        const bool wider =
            own.horizontalAdvance(QString::fromStdString(caption)) > key->width() - 6 + kSlack;
        EXPECT_EQ(key->font().pointSizeF() < base.pointSizeF(), wider) << caption;
        (wider ? some_wider : some_fitting) = true;
        f.unload();
    }
    EXPECT_TRUE(some_wider);
    EXPECT_TRUE(some_fitting);
}

// Keys in a frame of colours of its own paint as Qt's own buttons there do,
// enabled and disabled, however many equal keys share the frame.
TEST_F(QtViewTest, KeysInAColouredFramePaintAsQtsOwnButtons) {
    QGroupBox frame;
    QPalette colours = frame.palette();
    colours.setColor(QPalette::Window, QColor(192, 192, 192));
    colours.setColor(QPalette::WindowText, QColor(0, 0, 128));
    frame.setPalette(colours);
    frame.resize(200, 120);
    std::vector<qtv::ModelButton*> keys;
    for (int i = 0; i < 4; ++i) {
        auto* key = new qtv::ModelButton(QStringLiteral("Sto"), &frame);
        key->setGeometry(4 + 48 * i, 10, 36, 26);
        keys.push_back(key);
    }
    auto* own = new QPushButton(QStringLiteral("Sto"), &frame);
    own->setGeometry(4, 60, 36, 26);
    frame.show();
    for (bool enabled : {true, false, true}) {
        for (auto* key : keys)
            key->setEnabled(enabled);
        own->setEnabled(enabled);
        const QImage expected = own->grab().toImage();
        for (auto* key : keys)
            EXPECT_EQ(key->grab().toImage(), expected) << enabled;
    }
}

TEST_F(QtViewTest, MenuItemsClickThroughTheModel) {
    SampleForm& f = shown_sample();
    int sound = 0, opened = 0;
    f.c("mnuSound").on_click = [&] {
        ++sound;
        f.c("mnuSound").set_checked(!f.c("mnuSound").checked());
    };
    f.c("mnuFile").on_click = [&] { ++opened; };
    QMenu* file = view_->window_for(f)->findChild<QMenuBar*>()->actions()[0]->menu();
    emit file->aboutToShow();
    EXPECT_EQ(opened, 1);
    file->actions()[0]->trigger();
    EXPECT_EQ(sound, 1);
    EXPECT_FALSE(f.c("mnuSound").checked());
    EXPECT_FALSE(file->actions()[0]->isChecked());
}

TEST_F(QtViewTest, CloseBoxAsksTheModel) {
    SampleForm& f = shown_sample();
    QWidget* window = view_->window_for(f);
    f.refuse_close = true;
    window->close();
    EXPECT_TRUE(f.loaded());
    EXPECT_TRUE(window->isVisible());
    f.refuse_close = false;
    window->close();
    EXPECT_FALSE(f.loaded());
    EXPECT_EQ(view_->window_for(f), nullptr);
}

TEST_F(QtViewTest, ModalFormRunsItsLoopUntilAPostedClickHidesIt) {
    SampleForm& f = shown_sample();
    auto& dialog = ui::app().form<DialogForm>();
    Qt::WindowModality modality = Qt::NonModal;
    bool timed_out = false;
    QTimer::singleShot(20, [&] {
        QWidget* ok = qtv::widget_for(dialog.c("ok"));
        ASSERT_NE(ok, nullptr);
        modality = ok->window()->windowModality();
        mouse_click(ok);
    });
    QTimer guard;  // a broken loop fails the test instead of hanging it
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        timed_out = true;
        dialog.hide();
    });
    guard.start(guitest::patience_ms());
    dialog.show(true);
    guard.stop();
    EXPECT_FALSE(timed_out);
    EXPECT_EQ(modality, Qt::ApplicationModal);
    EXPECT_FALSE(dialog.visible());
    EXPECT_FALSE(view_->window_for(dialog)->isVisible());
    EXPECT_TRUE(f.loaded());
    ASSERT_TRUE(qtv::save_screenshot(dialog, artifacts() + "/qt_dialog.png"));
}

TEST_F(QtViewTest, KeyCodesOfQtKeys) {
    struct Case {
        int qt_key;
        Qt::KeyboardModifiers mods;
        int code;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},           {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_0, Qt::NoModifier, '0'},           {Qt::Key_7, Qt::KeypadModifier, 103},
        {Qt::Key_F1, Qt::NoModifier, 112},          {Qt::Key_F12, Qt::NoModifier, 123},
        {Qt::Key_Return, Qt::NoModifier, 13},       {Qt::Key_Enter, Qt::KeypadModifier, 13},
        {Qt::Key_Escape, Qt::NoModifier, 27},       {Qt::Key_Backspace, Qt::NoModifier, 8},
        {Qt::Key_Delete, Qt::NoModifier, 46},       {Qt::Key_Left, Qt::NoModifier, 37},
        {Qt::Key_Down, Qt::NoModifier, 40},         {Qt::Key_Asterisk, Qt::KeypadModifier, 106},
        {Qt::Key_Minus, Qt::KeypadModifier, 109},   {Qt::Key_Period, Qt::KeypadModifier, 110},
        {Qt::Key_Comma, Qt::KeypadModifier, 110},   {Qt::Key_Slash, Qt::KeypadModifier, 111},
        {Qt::Key_Minus, Qt::NoModifier, 189},       {Qt::Key_Plus, Qt::ShiftModifier, 187},
        {Qt::Key_Period, Qt::NoModifier, 190},      {Qt::Key_Comma, Qt::NoModifier, 188},
        {Qt::Key_Asterisk, Qt::ShiftModifier, '8'}, {Qt::Key_Shift, Qt::ShiftModifier, 16},
        {Qt::Key_Egrave, Qt::NoModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qtv::key_code(c.qt_key, c.mods), c.code) << "Qt key " << std::hex << c.qt_key;
    EXPECT_EQ(qtv::shift_state(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier), 7);
    EXPECT_EQ(qtv::key_character("a", Qt::NoModifier), 'a');
    EXPECT_EQ(qtv::key_character(QString(QChar(0x00E8)), Qt::NoModifier), 0xE8);
    EXPECT_EQ(qtv::key_character("a", Qt::AltModifier), 0);
    EXPECT_EQ(qtv::key_character("\x7f", Qt::NoModifier), 0);
    EXPECT_EQ(qtv::key_character("", Qt::NoModifier), 0);
}

TEST_F(QtViewTest, TextPositionsBetweenModelAndQt) {
    // The runtime counts "\r\n" as two characters and a character beyond
    // 16 bits as one; Qt the other way round.
    QString text = QString::fromUtf8(
        "ab\r\nc\xF0\x9F\x98\x80"
        "d");
    struct Case {
        int model, qt;
    };
    const Case cases[] = {{0, 0}, {2, 2}, {4, 3}, {5, 4}, {6, 6}, {7, 7}};
    for (const Case& c : cases) {
        EXPECT_EQ(qtv::qt_position(text, c.model), c.qt) << c.model;
        EXPECT_EQ(qtv::model_position(text, c.qt), c.model) << c.qt;
    }
    EXPECT_EQ(qtv::qt_position(text, 3), 2);  // between \r and \n: before the line end
    EXPECT_EQ(qtv::qt_text("a\r\nb"), "a\nb");
}

TEST_F(QtViewTest, ColoursFontsAndCaptions) {
    EXPECT_EQ(qtv::to_qcolor(0x0080FF), QColor(255, 128, 0));
    EXPECT_EQ(qtv::to_qcolor(static_cast<std::int32_t>(0x8000000F)), QColor(240, 240, 240));
    EXPECT_EQ(qtv::to_qcolor(static_cast<std::int32_t>(0x80000005)), QColor(255, 255, 255));
    QString sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QString fixed = qtv::fixed_family();
    EXPECT_EQ(qtv::to_qfont({"MS Sans Serif", 7.8}).family(), sans);
    EXPECT_EQ(qtv::to_qfont({"Arial", 10}).family(), sans);
    EXPECT_EQ(qtv::to_qfont({"Terminal", 4.8, true}).family(), fixed);
    EXPECT_EQ(qtv::to_qfont({"Courier New", 9}).family(), fixed);
    EXPECT_TRUE(qtv::to_qfont({"Terminal", 4.8, true}).bold());
    EXPECT_DOUBLE_EQ(qtv::to_qfont({"Arial", 9.6}).pointSizeF(), 9.6);
    EXPECT_EQ(qtv::label_text("&Amm", {}), "Amm");
    EXPECT_EQ(qtv::label_text("a && b", {}), "a & b");
    // From the typed part on, "&" is itself: a label shows it, a key or a
    // menu takes it doubled (Qt's literal "&"); the designed part keeps its
    // mark.
    struct Caso {
        const char* caption;
        std::size_t typed_from;
        const char* label;
        const char* key;
    };
    const Caso casi[] = {
        {"/home/R&D/", 0, "/home/R&D/", "/home/R&&D/"},
        {"Directo&y: /a&b&&c", 11, "Directoy: /a&b&&c", "Directo&y: /a&&b&&&&c"},
        {"&Salva", std::string::npos, "Salva", "&Salva"},
        {"&", 0, "&", "&&"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(qtv::label_text(c.caption, {}, c.typed_from).toStdString(), c.label);
        EXPECT_EQ(qtv::display_text(c.caption, {}, c.typed_from).toStdString(), c.key);
    }
    EXPECT_EQ(qtv::display_text("\xC3\xA1", {"Wingdings", 8.4}), QString(QChar(0x2191)));
    EXPECT_EQ(qtv::display_text("\xC3\xA1", {"MS Sans Serif", 8}), QString(QChar(0x00E1)));
}

}  // namespace

// The view sleeps while nothing is due: its single wake-up is armed at the
// next timer's due time, or at once for a queued event, and not at all when
// no timer runs.
// The fixed family is measured once and remembered with a stamp of the
// installed fonts: a remembered choice is taken without measuring (even one
// that measuring would refuse), and a choice made among other fonts, naming
// a family no longer installed, or a damaged file is made again and
// remembered anew.
// The tests start as a user's first start does: the Qt application comes
// with a fresh cache folder of the test program's own, and the program's
// fixed-font choice is remembered there, never in the user's own cache.
TEST_F(QtViewTest, FixedFontChoiceGoesIntoTheTestProgramsOwnCache) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    ASSERT_NE(cache, nullptr);
    const std::filesystem::path own(cache);
    EXPECT_TRUE(
        std::filesystem::equivalent(own.parent_path(), std::filesystem::temp_directory_path()))
        << own;
    EXPECT_NE(own.filename().string().find("-cache-"), std::string::npos) << own;
    if (const char* home = std::getenv("HOME")) {
        EXPECT_NE(own.lexically_normal(),
                  (std::filesystem::path(home) / ".cache").lexically_normal());
    }
    const QString fixed = qtv::fixed_family();
    std::ifstream in(own / "quorvant" / "fixed-font", std::ios::binary);
    std::string stamp, family;
    std::getline(in, stamp);
    std::getline(in, family);
    EXPECT_EQ(stamp, qtv::installed_fonts_stamp());
    EXPECT_EQ(QString::fromStdString(family), fixed);
}

TEST_F(QtViewTest, FixedFamilyIsRememberedUntilTheFontsChange) {
    const QString measured = qtv::fixed_family_at("");
    const std::string stamp = qtv::installed_fonts_stamp();
    QString other;  // an installed family that measuring does not choose
    for (const QString& family : QFontDatabase::families())
        if (family != measured) {
            other = family;
            break;
        }
    ASSERT_FALSE(other.isEmpty());
    const std::string file = fakes_.paths->root + "/cache/quorvant/fixed-font";
    const std::string chosen = stamp + "\n" + measured.toStdString() + "\n";
    struct Case {
        const char* what;
        std::optional<std::string> before;  // none: no file
        QString expected;
        std::string after;
    };
    const Case cases[] = {
        {"no file yet", std::nullopt, measured, chosen},
        {"remembered", stamp + "\n" + other.toStdString() + "\n", other,
         stamp + "\n" + other.toStdString() + "\n"},
        {"other fonts", "0123456789abcdef\n" + other.toStdString() + "\n", measured, chosen},
        {"family gone", stamp + "\nNo Such Family\n", measured, chosen},
        {"empty", "", measured, chosen},
        {"no family line", stamp, measured, chosen},
        {"binary", std::string("\0\xff\n\x01", 4), measured, chosen},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::filesystem::remove_all(fakes_.paths->root + "/cache");
        if (k.before) {
            std::filesystem::create_directories(fakes_.paths->root + "/cache/quorvant");
            std::ofstream(file, std::ios::binary) << *k.before;
        }
        EXPECT_EQ(qtv::fixed_family_at(file), k.expected);
        std::ifstream in(file, std::ios::binary);
        const std::string after((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(after, k.after);
    }
}

// A home named in bytes that are not UTF-8, with no XDG_CACHE_HOME: a fresh
// program (this one again, running the test after this one alone) keeps its
// fixed-font choice in that home's own cache folder, and makes no folder
// beside the home under another name.
TEST_F(QtViewTest, AHomeNamedInBytesThatAreNotUtf8KeepsThemForTheFontCache) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("home-bytes-" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    const std::string home = (root / "h\xFF\xFEme").string();
    ASSERT_TRUE(std::filesystem::create_directories(home));
    const std::string log = (root / "run.log").string();
    const pid_t child = processo_reale::spawn(
        {"/proc/self/exe", "--gtest_filter=FontCacheRun.ChoosesTheFixedFamily"},
        processo_reale::environment({"HOME=" + home, "XDG_CACHE_HOME=", "QUORVANT_FONT_CACHE_RUN=1",
                                     "QT_QPA_PLATFORM=offscreen"}),
        log);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const auto out = rt::read_file(log);
    const std::string text = out ? std::string(out->begin(), out->end()) : "";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << text;
    EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::is_regular_file(home + "/.cache/quorvant/fixed-font"));
    std::vector<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(root))
        made.push_back(e.path().filename().string());
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, (std::vector<std::string>{"h\xFF\xFEme", "run.log"}));
    std::filesystem::remove_all(root);
}

// The run of the test above, in its own process: a Qt application made here
// (not the test program's, which brings a cache folder of its own), then the
// fixed family chosen.
TEST(FontCacheRun, ChoosesTheFixedFamily) {
    if (std::getenv("QUORVANT_FONT_CACHE_RUN") == nullptr)
        GTEST_SKIP() << "runs in the process that the test above starts";
    static int argc = 1;
    static char name[] = "test_qt";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    EXPECT_FALSE(qtv::fixed_family().isEmpty());
}

TEST_F(QtViewTest, WakesOnlyWhenATimerIsDueOrAnEventWaits) {
    SampleForm& f = shown_sample();
    QApplication::processEvents();
    EXPECT_EQ(view_->wake_in_ms(), -1);

    // Armed for the interval, less the time that went by since the timer
    // was switched on, however long that was.
    ui::Control& clock = f.c("clock");
    clock.set_interval(300);
    QElapsedTimer since;
    since.start();
    clock.set_enabled(true);
    int armed = view_->wake_in_ms();
    const qint64 spent = since.elapsed();
    EXPECT_GE(armed, 300 - spent - 1);
    EXPECT_LE(armed, 300);

    bool ran = false;
    ui::app().post([&] { ran = true; });
    EXPECT_EQ(view_->wake_in_ms(), 0);
    for (int i = 0; i < 100 && !ran; ++i)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    EXPECT_TRUE(ran);
    EXPECT_GE(view_->wake_in_ms(), 0);  // the timer still armed, due or not

    clock.set_enabled(false);
    EXPECT_EQ(view_->wake_in_ms(), -1);
}

// On a real clock a running timer fires at its interval from the armed
// wake-up alone, in the main loop and in a modal form's loop.
TEST_F(QtViewTest, TimersFireFromTheArmedWakeUp) {
    struct SteadyClock : svc::Clock {
        double local_seconds() override { return 0; }
        std::int64_t ticks_ms() override {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }
    };
    svc::get().clock = std::make_shared<SteadyClock>();
    SampleForm& f = shown_sample();
    auto& dialog = ui::app().form<DialogForm>();
    int fired = 0;
    ui::Control& clock = f.c("clock");
    clock.on_timer = [&] {
        if (++fired == 3) dialog.hide();
    };
    clock.set_interval(30);
    clock.set_enabled(true);
    QTimer guard;  // a loop that never wakes fails the test instead of hanging it
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] { dialog.hide(); });
    guard.start(guitest::patience_ms());
    dialog.show(true);
    EXPECT_TRUE(guard.isActive());
    EXPECT_EQ(fired, 3);
}
