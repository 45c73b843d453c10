// The Qt services: message boxes with the classic button sets and answers,
// input boxes, the clipboard; and the program's loop ending with the program.
#include "platform/qt/qt_services.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

class QtServices : public guitest::QtTest {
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
    // Acts on the dialog that is open once the loop runs; a guard closes any
    // dialog left open so that a failure cannot hang the test.
    void when_open(std::function<void(QWidget*)> act) {
        QTimer::singleShot(20, [act] {
            QWidget* w = QApplication::activeModalWidget();
            ASSERT_NE(w, nullptr);
            act(w);
        });
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(QtServices, MessageBoxButtonSetsAndAnswers) {
    struct Case {
        int buttons;
        std::vector<QMessageBox::StandardButton> shown;
        QMessageBox::StandardButton pressed;
        int answer;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {0, {QMessageBox::Ok}, QMessageBox::Ok, 1, QMessageBox::NoIcon},
        {1 + 48,
         {QMessageBox::Ok, QMessageBox::Cancel},
         QMessageBox::Cancel,
         2,
         QMessageBox::Warning},
        {2 + 16,
         {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore},
         QMessageBox::Ignore,
         5,
         QMessageBox::Critical},
        {3 + 32,
         {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel},
         QMessageBox::No,
         7,
         QMessageBox::Question},
        {4 + 64,
         {QMessageBox::Yes, QMessageBox::No},
         QMessageBox::Yes,
         6,
         QMessageBox::Information},
        {5, {QMessageBox::Retry, QMessageBox::Cancel}, QMessageBox::Retry, 4, QMessageBox::NoIcon},
    };
    qtv::QtDialogs dialogs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.buttons);
        std::vector<QMessageBox::StandardButton> shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString text, title;
        when_open([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                shown.push_back(box->standardButton(b));
            icon = box->icon();
            text = box->text();
            title = box->windowTitle();
            box->button(c.pressed)->click();
        });
        EXPECT_EQ(dialogs.message("Go on?", c.buttons, "Quorvant"), c.answer);
        std::sort(shown.begin(), shown.end());
        auto expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(shown, expected);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(text, "Go on?");
        EXPECT_EQ(title, "Quorvant");
    }
}

TEST_F(QtServices, MessageLinesEndAtEitherLineEnd) {
    qtv::QtDialogs dialogs;
    QString text;
    when_open([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->buttons().front()->click();
    });
    dialogs.message("Congratulations\r\rYou are the top dog\r\nIt took you 1.5m");
    EXPECT_EQ(text, "Congratulations\n\nYou are the top dog\nIt took you 1.5m");
}

TEST_F(QtServices, MessageBoxClosedWithoutAButtonAnswersCancel) {
    qtv::QtDialogs dialogs;
    when_open([](QWidget* w) { w->close(); });
    EXPECT_EQ(dialogs.message("Save?", 3), 2);
}

// While a message box waits, the runtime's timers keep firing at their due
// times, and the loop wakes for nothing else: no timer of the program's
// ticks in between. The runtime's timer closes the box at its third firing.
TEST_F(QtServices, AWaitingMessageBoxWakesOnlyWhenATimerIsDue) {
    struct SteadyClock : svc::Clock {
        double local_seconds() override { return 0; }
        std::int64_t ticks_ms() override {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::steady_clock::now().time_since_epoch())
                .count();
        }
    };
    svc::get().clock = std::make_shared<SteadyClock>();
    struct ConTimer : ui::Form {
        ConTimer() : ui::Form("ConTimer") { add(ui::Kind::Timer, "clock"); }
    };
    ui::Control& clock = ui::app().form<ConTimer>().c("clock");
    int fired = 0;
    clock.on_timer = [&] {
        if (++fired == 3)
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
    };
    QTimer guard;  // a box that is never closed fails the test instead of hanging it
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
    });
    // Timer events of the program's own timers, but the view's wake-ups and
    // the guard.
    struct Counter : QObject {
        const QObject* view = nullptr;
        const QObject* guard = nullptr;
        int ticks = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Timer && qobject_cast<QTimer*>(o) && o->parent() != view &&
                o != guard)
                ++ticks;
            return false;
        }
    } counter;
    counter.view = view_.get();
    counter.guard = &guard;
    QApplication::instance()->installEventFilter(&counter);
    clock.set_interval(40);
    clock.set_enabled(true);
    guard.start(guitest::patience_ms());
    qtv::QtDialogs dialogs;
    dialogs.message("Wait");
    QApplication::instance()->removeEventFilter(&counter);
    clock.set_enabled(false);
    EXPECT_TRUE(guard.isActive());
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(counter.ticks, 0);
}

TEST_F(QtServices, InputBoxGivesTheTextOrNothing) {
    qtv::QtDialogs dialogs;
    QString initial;
    when_open([&](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(input, nullptr);
        initial = input->textValue();
        input->setTextValue("42,5");
        input->accept();
    });
    EXPECT_EQ(dialogs.input("Value?", "Title", "1"), std::optional<std::string>("42,5"));
    EXPECT_EQ(initial, "1");
    when_open([](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(dialogs.input("Value?", "Title", ""), std::nullopt);
}

// The program's words go on the buttons of every box, by the answer each
// gives; a button it gives no word for keeps the window system's own. The
// words are asked for as each box is made: a change between two boxes shows
// in the second.
TEST_F(QtServices, BoxButtonsCarryTheProgramsWords) {
    std::map<int, std::string> words = {{1, "Va bene"}, {2, "Lascia"}, {3, "Smetti"},
                                        {4, "Ancora"},  {6, "&Certo"}, {7, "&Mai"}};
    ui::set_button_words([&](int answer) {
        auto it = words.find(answer);
        return it == words.end() ? std::string() : it->second;
    });
    const struct {
        int buttons;
        std::map<QMessageBox::StandardButton, std::string> shown;
    } cases[] = {
        {0, {{QMessageBox::Ok, "Va bene"}}},
        {1, {{QMessageBox::Ok, "Va bene"}, {QMessageBox::Cancel, "Lascia"}}},
        {2,
         {{QMessageBox::Abort, "Smetti"},
          {QMessageBox::Retry, "Ancora"},
          {QMessageBox::Ignore, "Ignore"}}},
        {3,
         {{QMessageBox::Yes, "&Certo"},
          {QMessageBox::No, "&Mai"},
          {QMessageBox::Cancel, "Lascia"}}},
        {4, {{QMessageBox::Yes, "&Certo"}, {QMessageBox::No, "&Mai"}}},
        {5, {{QMessageBox::Retry, "Ancora"}, {QMessageBox::Cancel, "Lascia"}}},
    };
    qtv::QtDialogs dialogs;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.buttons);
        std::map<QMessageBox::StandardButton, std::string> shown;
        when_open([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            for (QAbstractButton* b : box->buttons())
                shown[box->standardButton(b)] = b->text().toStdString();
            box->buttons().front()->click();
        });
        dialogs.message("?", c.buttons);
        EXPECT_EQ(shown, c.shown);
    }
    // The access key of a word presses its button: N is No's.
    words[7] = "&Nein";
    when_open([](QWidget* w) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_N, Qt::NoModifier, "n");
        QApplication::sendEvent(w, &key);
    });
    EXPECT_EQ(dialogs.message("?", 4), 7);
    std::string ok, cancel;
    when_open([&](QWidget* w) {
        auto* box = w->findChild<QDialogButtonBox*>();
        ASSERT_NE(box, nullptr);
        ok = box->button(QDialogButtonBox::Ok)->text().toStdString();
        cancel = box->button(QDialogButtonBox::Cancel)->text().toStdString();
        static_cast<QDialog*>(w)->reject();
    });
    EXPECT_EQ(dialogs.input("Value?", "Title", ""), std::nullopt);
    EXPECT_EQ(ok, "Va bene");
    EXPECT_EQ(cancel, "Lascia");
    dialogs.notice("Done");
    QMessageBox* notice = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) notice = box;
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->button(QMessageBox::Ok)->text(), "Va bene");
    notice->close();
}

// Each nested loop's wake-up is its own: loops that end out of order, the
// outer one first, each take theirs, and the loop still open keeps its own,
// armed at the runtime's next due time. Once all ended, the main loop's alone
// is left.
TEST_F(QtServices, NestedLoopsEndingInAnyOrderLeaveOnlyTheMainWakeUp) {
    struct ConTimer : ui::Form {
        ConTimer() : ui::Form("ConTimer") { add(ui::Kind::Timer, "clock"); }
    };
    ui::Control& clock = ui::app().form<ConTimer>().c("clock");
    clock.set_interval(60000);
    clock.set_enabled(true);
    auto timers = [this] {
        return view_->findChildren<QTimer*>(Qt::FindDirectChildrenOnly).size();
    };
    ASSERT_EQ(view_->wakers(), 1);
    const qsizetype before = timers();
    QPointer<QTimer> outer = view_->begin_nested_loop();
    QPointer<QTimer> inner = view_->begin_nested_loop();
    EXPECT_EQ(view_->wakers(), 3);
    EXPECT_TRUE(inner && inner->isActive());
    view_->end_nested_loop(outer);
    EXPECT_TRUE(outer.isNull());
    ASSERT_FALSE(inner.isNull());
    EXPECT_TRUE(inner->isActive());  // the inner loop still wakes at the due time
    EXPECT_EQ(view_->wakers(), 2);
    view_->end_nested_loop(inner);
    EXPECT_TRUE(inner.isNull());
    EXPECT_EQ(view_->wakers(), 1);
    EXPECT_EQ(timers(), before);
    EXPECT_GE(view_->wake_in_ms(), 0);
    // An end given twice, or a wake-up not a nested loop's, takes nothing.
    view_->end_nested_loop(nullptr);
    EXPECT_EQ(view_->wakers(), 1);
    clock.set_enabled(false);
}

// No context menu of the window system's own opens: a scroll bar's, a list's
// and a text box's scroll bars', the input box's text line's. Their words are
// the toolkit's, not the program's.
TEST_F(QtServices, NoContextMenuOfTheToolkitOpens) {
    struct ConBarre : ui::Form {
        ConBarre() : ui::Form("ConBarre") {
            move(0, 0, 6000, 4000);
            add(ui::Kind::VScroll, "barra").move(0, 0, 255, 3000);
            ui::Control& lista = add(ui::Kind::ListBox, "lista");
            lista.move(600, 0, 2000, 1500);
            for (int i = 0; i < 100; ++i)
                lista.add_item(std::to_string(i));
            ui::Control& testo = add(ui::Kind::TextBox, "testo");
            testo.multiline = true;
            testo.scroll_bars = 3;
            testo.move(3000, 0, 2000, 1500);
            testo.set_text(std::string(3000, 'x'));
        }
    };
    auto& f = ui::app().form<ConBarre>();
    f.show();
    ui::app().flush_views();
    QWidget* lista = qtv::widget_for(f.c("lista"));
    QWidget* testo = qtv::widget_for(f.c("testo"));
    ASSERT_NE(lista, nullptr);
    ASSERT_NE(testo, nullptr);
    std::vector<QWidget*> targets = {qtv::widget_for(f.c("barra"))};
    for (QWidget* area : {lista, testo})
        for (QScrollBar* bar : area->findChildren<QScrollBar*>())
            targets.push_back(bar);
    ASSERT_GE(targets.size(), 3u);
    // Every menu shown is counted, and closed once its loop runs.
    struct Menus : QObject {
        int shown = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Show && qobject_cast<QMenu*>(o)) {
                ++shown;
                QMetaObject::invokeMethod(o, "close", Qt::QueuedConnection);
            }
            return false;
        }
    } menus;
    QApplication::instance()->installEventFilter(&menus);
    auto opened = [&](QWidget* w) {
        const int before = menus.shown;
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(w, &e);
        QApplication::processEvents();
        return menus.shown > before;
    };
    for (QWidget* w : targets) {
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(opened(w)) << w->metaObject()->className();
    }
    qtv::QtDialogs dialogs;
    bool line_menu = true;
    when_open([&](QWidget* w) {
        auto* line = w->findChild<QLineEdit*>();
        ASSERT_NE(line, nullptr);
        line_menu = opened(line);
        static_cast<QDialog*>(w)->reject();
    });
    dialogs.input("Value?", "Title", "1");
    QApplication::instance()->removeEventFilter(&menus);
    EXPECT_FALSE(line_menu);
}

TEST_F(QtServices, ClipboardRoundTrip) {
    qtv::QtClipboard clipboard;
    clipboard.set_text("3,14159 \xE2\x82\xAC");
    EXPECT_EQ(clipboard.text(), "3,14159 \xE2\x82\xAC");
}

TEST_F(QtServices, BeepGoesToQtAndWavesToThePlayer) {
    qtv::QtSound sound(fakes_.sound);
    sound.play("/tmp/tasto.wav");
    sound.beep();
    EXPECT_EQ(fakes_.sound->played, std::vector<std::string>{"/tmp/tasto.wav"});
    EXPECT_EQ(fakes_.sound->beeps, 0);
}

class Plain : public ui::Form {
  public:
    Plain() : Form("Plain") { move(0, 0, 3000, 2000); }
};

TEST_F(QtServices, MainLoopEndsWhenTheProgramEnds) {
    ui::app().form<Plain>().show();
    ui::app().flush_views();
    bool guard_fired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guard_fired = true;
        QCoreApplication::exit(1);
    });
    guard.start(guitest::patience_ms());
    QTimer::singleShot(20, [] { ui::app().dispatch([] { ui::app().end(); }); });
    view_->run_main_loop();
    EXPECT_FALSE(guard_fired);
    EXPECT_TRUE(ui::app().ended());
}

TEST_F(QtServices, MainLoopEndsWhenNoFormIsLoaded) {
    auto& form = ui::app().form<Plain>();
    form.show();
    ui::app().flush_views();
    bool guard_fired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guard_fired = true;
        QCoreApplication::exit(1);
    });
    guard.start(guitest::patience_ms());
    QWidget* window = view_->window_for(form);
    QTimer::singleShot(20, [window] { window->close(); });  // the close box
    view_->run_main_loop();
    EXPECT_FALSE(guard_fired);
    EXPECT_TRUE(ui::app().loaded_forms().empty());
}

}  // namespace
