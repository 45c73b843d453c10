// The event loop: timers on the virtual clock, the queue, modal shows, the
// dispatcher and the message and input boxes.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/runtime/errors.h"
#include "tests/platform/ui/ui_fixture.h"

namespace uitest {
namespace {

using ui::app;

using LoopTest = UiTest;

std::int64_t ticks() {
    // The current time of the service clock in milliseconds. The tests drive it through advance,
    // so the times they read are exact.
    return svc::get().clock->ticks_ms();
}

Log only_clicks_and_activation(const Log& log) {
    // Keeps the entries ending in _Click, _Activate or _Deactivate. The strict > drops an entry
    // that is only the suffix itself.
    Log out;
    for (const auto& e : log)
        for (const char* end : {"_Click", "_Activate", "_Deactivate"})
            if (e.size() > std::strlen(end) && e.ends_with(end)) out.push_back(e);
    return out;
}

TEST_F(LoopTest, TimersFireAtTheirDueTimesInOrder) {
    auto& f = app().form<Form1>();
    Log fired;
    f.c("Timer1").on_timer = [&] { fired.push_back("T1@" + std::to_string(ticks())); };
    f.c("Timer2").on_timer = [&] { fired.push_back("T2@" + std::to_string(ticks())); };
    // Timer2 is armed before Timer1. At 500, where both are due, Timer2 fires first in the
    // expected log.
    f.c("Timer2").set_interval(250);
    f.c("Timer1").set_interval(100);
    // Setting an interval only arms the timer and never calls its handler.
    EXPECT_TRUE(fired.empty());  // never from a setter
    // The clock moves to each due time in turn, so ticks() inside a handler reads 100, 200, 250
    // and so on, not 520.
    app().advance(520);
    EXPECT_EQ(fired, (Log{"T1@100", "T1@200", "T2@250", "T1@300", "T1@400", "T2@500", "T1@500"}));
    EXPECT_EQ(ticks(), 520);
    fired.clear();
    // From 520, Timer1 is next due at 600, while Timer2 is not due until 750.
    app().advance(80);
    EXPECT_EQ(fired, (Log{"T1@600"}));
}

TEST_F(LoopTest, ATimerStoppedInItsOwnHandlerFiresOnce) {
    auto& f = app().form<Form1>();
    auto& t = f.c("Timer1");
    int count = 0;
    t.on_timer = [&] {
        ++count;
        // Disabling the timer inside its own handler keeps it from firing again over the whole
        // 1000 ms.
        t.set_enabled(false);
    };
    t.set_interval(50);
    app().advance(1000);
    EXPECT_EQ(count, 1);
    t.set_enabled(true);  // armed again from now
    app().advance(49);
    EXPECT_EQ(count, 1);
    app().advance(1);
    EXPECT_EQ(count, 2);
}

TEST_F(LoopTest, ChangingTheIntervalRearmsFromNow) {
    auto& t = app().form<Form1>().c("Timer1");
    std::vector<std::int64_t> at;
    t.on_timer = [&] { at.push_back(ticks()); };
    t.set_interval(100);
    app().advance(70);
    t.set_interval(40);  // next at 110, not at 100
    app().advance(100);
    // Within advance(100) from 70 to 170, the timer fires at 110 and 150.
    EXPECT_EQ(at, (std::vector<std::int64_t>{110, 150}));
}

TEST_F(LoopTest, ATimerFarBehindFiresOnceAndCountsFromNow) {
    auto& t = app().form<Form1>().c("Timer1");
    int count = 0;
    t.on_timer = [&] { ++count; };
    t.set_interval(100);
    fakes.clock->advance_ms(1050);  // the loop was busy
    // Ten intervals overdue give one call. The next due time counts from 1050, so the timer stays
    // quiet at 1149 and fires at 1150.
    app().run_due_timers();
    EXPECT_EQ(count, 1);
    app().run_due_timers();
    EXPECT_EQ(count, 1);
    fakes.clock->advance_ms(99);
    app().do_events();
    EXPECT_EQ(count, 1);
    fakes.clock->advance_ms(1);
    app().do_events();
    EXPECT_EQ(count, 2);
}

TEST_F(LoopTest, TimersOfAnUnloadedFormStop) {
    auto& f = app().form<Form1>();
    int count = 0;
    f.c("Timer1").on_timer = [&] {
        // The handler unloads its own form on the second call. Without that, advancing to 100
        // would give ten calls.
        if (++count == 2) f.unload();
    };
    f.c("Timer1").set_interval(10);
    app().advance(100);
    EXPECT_EQ(count, 2);
}

TEST_F(LoopTest, TimerErrorsAreReportedAndTheTimerGoesOn) {
    auto& t = app().form<Form1>().c("Timer1");
    std::vector<int> errors;
    // This reporter replaces the default one and records the error number, or -1 for an exception
    // that is not a RuntimeError.
    app().error_reporter = [&](const std::exception& e) {
        auto* r = dynamic_cast<const rt::RuntimeError*>(&e);
        errors.push_back(r ? r->number() : -1);
    };
    t.on_timer = [] { throw rt::RuntimeError(rt::kDivisionByZero); };
    t.set_interval(10);
    // The timer fires at 10, 20 and 30, throwing each time, yet stays armed. The number reported
    // for kDivisionByZero is 11.
    app().advance(30);
    EXPECT_EQ(errors, (std::vector<int>{11, 11, 11}));
}

TEST_F(LoopTest, QueuedEventsRunOnTheNextTurnInOrder) {
    Log ran;
    // An event posted from inside a queued event waits for the next turn, not the current one.
    app().post([&] {
        ran.push_back("a");
        app().post([&] { ran.push_back("c"); });
    });
    app().post([&] { ran.push_back("b"); });
    EXPECT_TRUE(ran.empty());
    app().do_events();
    EXPECT_EQ(ran, (Log{"a", "b"}));
    app().do_events();
    EXPECT_EQ(ran, (Log{"a", "b", "c"}));
}

TEST_F(LoopTest, ModalShowRunsTheScriptThatPressesOk) {
    auto& main = app().form<Form1>();
    main.show();
    auto& dialog = app().form<Form2>();
    dialog.c("ok").on_click = [&dialog] {
        note("ok_Click");
        dialog.hide();
    };
    bool modal_inside = false;
    // The modal script runs inside show(true) in place of the user and gets the dialog being
    // shown.
    app().modal_script = [&](ui::Form& f) {
        EXPECT_EQ(&f, &dialog);
        modal_inside = f.is_modal();
        f.c("Text1").set_focus();
        f.type_text("7");
        f.key_down(ui::key::Return);
    };
    take();
    // show(true) returns only after the script. By then ok has hidden the dialog and the modal
    // flag is cleared.
    dialog.show(true);
    EXPECT_TRUE(modal_inside);
    EXPECT_FALSE(dialog.is_modal());
    EXPECT_FALSE(dialog.visible());
    EXPECT_EQ(dialog.c("Text1").text(), "7start");  // the caret was at the start
    // Activation goes back to the main form once the dialog is hidden.
    EXPECT_EQ(app().active_form(), &main);
    EXPECT_EQ(only_clicks_and_activation(take()),
              (Log{"Form1_Deactivate", "Form2_Activate", "ok_Click", "Form2_Deactivate",
                   "Form1_Activate"}));
}

// The show of a modal dialog whose own button unloads it is still running
// when the loop turns: the dialog must outlive it (ASan checks).
TEST_F(LoopTest, AModalFormUnloadedByItsOwnButtonOutlivesTheShow) {
    auto& dialog = app().form<Form2>();
    dialog.c("ok").on_click = [&dialog] { dialog.unload(); };
    app().modal_script = [](ui::Form& f) {
        f.c("ok").click();
        // A loop turn while the show is still running must not free the unloaded dialog.
        app().do_events();
    };
    dialog.show(true);
    EXPECT_FALSE(dialog.loaded());
    EXPECT_FALSE(dialog.is_modal());
    // Once the show has returned, a loop turn completes the unload.
    app().do_events();
    EXPECT_FALSE(app().is_loaded<Form2>());
}

TEST_F(LoopTest, ModalFormLeftOpenByTheScriptIsHidden) {
    auto& dialog = app().form<Form2>();
    // An empty script leaves the dialog open. The show hides it on return but keeps it loaded.
    app().modal_script = [](ui::Form&) {};
    dialog.show(true);
    EXPECT_FALSE(dialog.visible());
    EXPECT_TRUE(dialog.loaded());
}

TEST_F(LoopTest, ModalShowWithoutAScriptFailsNamingTheForm) {
    auto& dialog = app().form<Form2>();
    try {
        // With no modal_script set, the modal show throws a logic_error naming the form, and the
        // modal flag is cleared afterwards.
        dialog.show(true);
        FAIL() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "unexpected modal form Form2");
    }
    EXPECT_FALSE(dialog.is_modal());
}

TEST_F(LoopTest, ModalScriptErrorsAreReportedButTestFailuresGoThrough) {
    auto& dialog = app().form<Form2>();
    std::vector<std::string> reported;
    app().error_reporter = [&](const std::exception& e) { reported.push_back(e.what()); };
    // A RuntimeError from the script goes to the reporter, and show returns normally.
    app().modal_script = [](ui::Form&) { throw rt::RuntimeError(rt::kOverflow, "Overflow"); };
    dialog.show(true);
    EXPECT_EQ(reported, (std::vector<std::string>{"Overflow"}));
    // A logic_error from inside the script is not passed to the reporter and escapes the show.
    app().modal_script = [](ui::Form&) { ui::msgbox("surprise"); };
    EXPECT_THROW(dialog.show(true), std::logic_error);
}

TEST_F(LoopTest, ModalShowWithAViewRunsTheViewsLoop) {
    RecordingView view;
    app().set_view(&view);
    auto& dialog = app().form<Form2>();
    // With a view set, the view's modal loop runs instead of modal_script and is told "modal
    // Form2".
    view.modal = [](ui::Form& f) { f.hide(); };
    dialog.show(true);
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), "modal Form2"), view.calls.end());
    EXPECT_FALSE(dialog.visible());
}

TEST_F(LoopTest, DispatcherReportsErrorsInAMessageBoxAndNothingEscapes) {
    auto& f = app().form<Form1>();
    f.show();
    f.c("Command1").on_click = [] { throw rt::RuntimeError(rt::kDivisionByZero); };
    // Queues the answer that the fake dialog service gives to the error message box.
    fakes.dialogs->answers.push_back(1);
    f.c("Command1").click();
    // The default dispatcher shows the description of error 11 and keeps the error from escaping
    // the click.
    EXPECT_EQ(fakes.dialogs->shown, (std::vector<std::string>{rt::error_description(11)}));
    // A plain std::exception is reported the same way.
    f.c("Command1").on_click = [] { throw std::out_of_range("index"); };
    fakes.dialogs->answers.push_back(1);
    EXPECT_NO_THROW(f.c("Command1").click());
    EXPECT_EQ(fakes.dialogs->shown.back(), "index");
}

TEST_F(LoopTest, DispatcherPassesErrorsToTheReporterAndSyncsTheView) {
    RecordingView view;
    app().set_view(&view);
    auto& f = app().form<Form1>();
    f.show();
    std::vector<int> numbers;
    app().error_reporter = [&](const std::exception& e) {
        numbers.push_back(dynamic_cast<const rt::RuntimeError&>(e).number());
    };
    f.c("ok").on_click = [&f] {
        f.c("Label1").set_caption("half done");
        // The error is raised after the caption change. The change is kept, 6 reaches the
        // reporter, and the view still gets one sync.
        rt::raise(rt::kOverflow);
    };
    view.calls.clear();
    f.c("ok").click();
    EXPECT_EQ(numbers, std::vector<int>{6});
    EXPECT_EQ(f.c("Label1").caption(), "half done");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"sync Form1"}));
    // The view is detached before it goes out of scope, so the app holds no pointer to a dead
    // local.
    app().reset();
    app().set_view(nullptr);
}

// Answers and titles of the message and input boxes as the service sees them.
class TitleDialogs : public svc::Dialogs {
  public:
    // Records the title, text and buttons, and answers 6 to every message.
    int message(const std::string& text, int buttons, const std::string& title) override {
        calls.push_back(title + "|" + text + "|" + std::to_string(buttons));
        return 6;
    }
    // Records the title, prompt and initial text, and answers every input as cancelled.
    std::optional<std::string> input(const std::string& prompt, const std::string& title,
                                     const std::string& initial) override {
        calls.push_back(title + "|" + prompt + "|" + initial);
        return std::nullopt;
    }
    std::vector<std::string> calls;
};

TEST_F(LoopTest, MessageAndInputBoxesGoThroughTheDialogsService) {
    auto dialogs = std::make_shared<TitleDialogs>();
    svc::get().dialogs = dialogs;
    // With no title given, the message box uses the app title. The empty title given to inputbox
    // below falls back to it as well.
    EXPECT_EQ(ui::msgbox("Sure?", 4), 6);
    EXPECT_EQ(ui::msgbox("Note", 0, "Own"), 6);
    EXPECT_EQ(ui::inputbox("Name", "", "x"), std::nullopt);
    // set_app_title changes the default title, and reset below restores the default.
    ui::set_app_title("scheduler");
    ui::msgbox("Hi");
    EXPECT_EQ(dialogs->calls, (std::vector<std::string>{"Quorvant|Sure?|4", "Own|Note|0",
                                                        "Quorvant|Name|x", "scheduler|Hi|0"}));
    app().reset();
    EXPECT_EQ(ui::app_title(), "Quorvant");
}

TEST_F(LoopTest, ResetRestoresTheDefaults) {
    app().form<Form1>().c("Timer1").set_interval(10);
    // A queued event that fails the test if reset leaves it in the queue.
    app().post([] { ADD_FAILURE() << "queued event survived reset"; });
    app().mouse_pointer = 11;
    app().modal_script = [](ui::Form&) {};
    app().error_reporter = [](const std::exception&) {};
    app().reset();
    EXPECT_TRUE(app().loaded_forms().empty());
    EXPECT_EQ(app().mouse_pointer, 0);
    EXPECT_FALSE(app().modal_script);
    // After reset, advancing fires no timer of the dropped form and no queued event.
    app().advance(100);
    auto& f = app().form<Form1>();
    f.show();
    // With the default reporter back, the error ends in the fake dialog's message box. The check
    // below expects one box shown, and the click to end in a logic_error.
    f.c("ok").on_click = [] { rt::raise(5); };
    EXPECT_THROW(f.c("ok").click(), std::logic_error);  // the default reporter's message box
    EXPECT_EQ(fakes.dialogs->shown.size(), 1u);
}

}  // namespace
}  // namespace uitest
