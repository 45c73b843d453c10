// Forms: loading on first touch, showing and activation, unloading with its
// cancels, the graveyard, focus, end and the view notifications.
#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "tests/platform/ui/ui_fixture.h"

namespace uitest {
namespace {

using ui::app;

using LifecycleTest = UiTest;

TEST_F(LifecycleTest, FirstTouchLoadsHiddenOnceAndKeepsLoadOrder) {
    // Form_Load touching its own form and another one: no second load.
    Form2::hooks.load = [](ui::Form&) {
        // This runs during Form2_Load. It touches its own form, which must not start a second
        // load, and it touches Form1, which loads nested inside Form2's load.
        app().form<Form2>().c("Label1").set_caption("from load");
        app().form<Form1>();
    };
    EXPECT_FALSE(app().is_loaded<Form2>());
    auto& f2 = app().form<Form2>();
    auto& f3 = app().form<Form3>();
    // A second touch returns the same instance and logs nothing more.
    EXPECT_EQ(&app().form<Form2>(), &f2);
    // Form1_Load comes inside Form2's load and before Form3's. Label1_Change comes from the
    // caption set in the hook.
    EXPECT_EQ(take(), (Log{"Form2_Load", "Label1_Change", "Form1_Load", "Form3_Load"}));
    EXPECT_TRUE(f2.loaded());
    EXPECT_FALSE(f2.visible());
    // Loading alone activates no form.
    EXPECT_EQ(app().active_form(), nullptr);
    auto* f1 = app().loaded_form<Form1>();
    ASSERT_NE(f1, nullptr);
    // The forms are listed in the order their loads began: Form2, then Form1 (nested inside
    // Form2's load), then Form3.
    EXPECT_EQ(app().loaded_forms(), (std::vector<ui::Form*>{&f2, f1, &f3}));
}

TEST_F(LifecycleTest, ShowActivatesAndFocusesTheFirstControlInTabOrder) {
    auto& f1 = app().form<Form1>();
    f1.show();
    EXPECT_TRUE(f1.visible());
    EXPECT_EQ(app().active_form(), &f1);
    // Form1_Load is here because the touch above was not taken. The show then activates the form
    // and focuses Text1, the first control in tab order.
    EXPECT_EQ(take(), (Log{"Form1_Load", "Form1_Activate", "Text1_GotFocus"}));
    EXPECT_TRUE(f1.c("Text1").has_focus());

    app().form<Form2>().show();
    // Form1 deactivates before Form2 activates, and Form2's own Text1 takes the focus.
    EXPECT_EQ(take(), (Log{"Form2_Load", "Form1_Deactivate", "Form2_Activate", "Text1_GotFocus"}));
    f1.show();  // already shown: only the activation moves
    EXPECT_EQ(take(), (Log{"Form2_Deactivate", "Form1_Activate"}));
    // Form1's Text1 has the focus back with no GotFocus entry, and Form2's Text1 no longer has the
    // focus.
    EXPECT_TRUE(f1.c("Text1").has_focus());
    EXPECT_FALSE(app().form<Form2>().c("Text1").has_focus());
}

TEST_F(LifecycleTest, HidingOrUnloadingTheActiveFormActivatesThePreviousOne) {
    auto& f1 = app().form<Form1>();
    auto& f2 = app().form<Form2>();
    f1.show();
    f2.show();
    take();
    // Hiding the active form hands the activation back to Form1.
    f2.hide();
    EXPECT_EQ(app().active_form(), &f1);
    EXPECT_EQ(take(), (Log{"Form2_Deactivate", "Form1_Activate"}));
    f2.show();
    take();
    // An unload from code logs QueryUnload with 1, while the close box below logs 0.
    // Form1_Activate follows with no Form2_Deactivate.
    EXPECT_TRUE(f2.unload());
    EXPECT_EQ(take(), (Log{"Form2_QueryUnload 1", "Form2_Unload", "Form1_Activate"}));
    EXPECT_EQ(app().active_form(), &f1);
}

TEST_F(LifecycleTest, UnloadRunsQueryUnloadAndUnloadAndEitherCanCancel) {
    struct Case {
        // Values that the Form1 hooks put into the cancel arguments of QueryUnload and Unload. Any
        // nonzero value stops the unload, and -1 does too.
        int cancel_query, cancel_unload;
        Log log;
        bool unloaded;
    };
    const Case cases[] = {
        {0, 0, {"Form1_QueryUnload 1", "Form1_Unload"}, true},
        {1, 0, {"Form1_QueryUnload 1"}, false},
        {0, -1, {"Form1_QueryUnload 1", "Form1_Unload"}, false},
    };
    for (const auto& tc : cases) {
        // Each case starts with no form loaded, so the list size below is exact.
        app().reset();
        Form1::hooks.cancel_query = tc.cancel_query;
        Form1::hooks.cancel_unload = tc.cancel_unload;
        auto& f = app().form<Form1>();
        f.show();
        take();
        EXPECT_EQ(f.unload(), tc.unloaded);
        EXPECT_EQ(take(), tc.log);
        EXPECT_EQ(f.loaded(), !tc.unloaded);
        EXPECT_EQ(app().is_loaded<Form1>(), !tc.unloaded);
        // A cancelled unload leaves the form loaded and in the list of loaded forms.
        EXPECT_EQ(app().loaded_forms().size(), tc.unloaded ? 0u : 1u);
    }
}

// The place a form was first shown at stays the place it was shown at,
// whatever moves it after, hidden and shown again included; before it is
// shown, it is where the form stands; a load after an unload starts afresh.
TEST_F(LifecycleTest, APlaceWhenShownIsTheFirstOneSinceTheLoad) {
    auto& f = app().form<Form1>();
    f.set_left(300);
    f.set_top(200);
    // Before the first show, the place is wherever the form stands now.
    EXPECT_EQ(f.place_when_shown().left, 300);
    f.set_left(400);
    // The first show fixes the place at left 400, top 200.
    f.show();
    f.set_left(900);
    f.set_top(700);
    f.hide();
    f.show();
    // Moves after the show, and a hide and show again, do not change it.
    EXPECT_EQ(f.place_when_shown().left, 400);
    EXPECT_EQ(f.place_when_shown().top, 200);
    // Unloaded, then loaded again through the same form by a show.
    f.unload();
    f.set_left(50);
    // This show reloads the form through the old reference and fixes a new place at left 50.
    f.show();
    ASSERT_TRUE(f.loaded());
    f.set_left(60);
    EXPECT_EQ(f.place_when_shown().left, 50);
}

TEST_F(LifecycleTest, ATouchAfterUnloadLoadsAFreshInstance) {
    auto& first = app().form<Form1>();
    first.c("Text1").set_text("changed");
    // Counting constructions proves that the next touch builds a new object.
    int built = Form1::constructed;
    first.unload();
    take();
    auto& second = app().form<Form1>();
    EXPECT_NE(&first, &second);
    EXPECT_EQ(Form1::constructed, built + 1);
    // The new instance starts with the design-time text, not "changed".
    EXPECT_EQ(second.c("Text1").text(), "start");
    // The earlier take() cleared the unload entries, so only the fresh load is logged.
    EXPECT_EQ(take(), Log{"Form1_Load"});
}

TEST_F(LifecycleTest, UnloadOrderAndTheCloseBox) {
    auto& f1 = app().form<Form1>();
    auto& f2 = app().form<Form2>();
    auto& f3 = app().form<Form3>();
    // Unloading the middle form leaves the other two in their load order.
    f2.unload();
    EXPECT_EQ(app().loaded_forms(), (std::vector<ui::Form*>{&f1, &f3}));
    take();
    // The close box goes through the same two events, but QueryUnload is logged with 0.
    f3.close_box();
    EXPECT_EQ(take(), (Log{"Form3_QueryUnload 0", "Form3_Unload"}));
    EXPECT_EQ(app().loaded_forms(), (std::vector<ui::Form*>{&f1}));
}

// A handler that unloads its own form and goes on touching it: the object
// stays alive until the loop is idle (ASan would catch a use after free).
TEST_F(LifecycleTest, HandlerOnItsOwnUnloadedFormFinishesSafely) {
    auto& f = app().form<Form1>();
    f.show();
    // The handler unloads its own form and then keeps using it, across a turn of the loop as well.
    f.c("Command1").on_click = [&f] {
        f.unload();
        f.c("Label1").set_caption("after unload");
        note(f.c("Label1").caption());
        app().do_events();  // a turn of the loop inside the handler frees nothing
        note(f.c("Text1").text());
    };
    take();
    f.c("Command1").click();
    // The click logs the mouse entries and the focus move from Text1 to Command1, then the unload
    // events. Next come the two notes taken after the unload, showing that the controls still work
    // and Text1 still holds "start".
    EXPECT_EQ(take(), (Log{"Command1_MouseDown", "Command1_MouseUp", "Text1_LostFocus",
                           "Command1_GotFocus", "Form1_QueryUnload 1", "Form1_Unload",
                           "Label1_Change", "after unload", "start"}));
    // The object is still alive but no longer counts as loaded.
    EXPECT_FALSE(f.loaded());
    app().do_events();  // now it goes
    EXPECT_FALSE(app().is_loaded<Form1>());
}

TEST_F(LifecycleTest, UnloadInsideUnloadIsIgnoredAndShowAfterUnloadReloads) {
    // The Unload hook calls unload on the same form again. That nested call returns true and adds
    // no second QueryUnload or Unload entry.
    Form1::hooks.unload = [](ui::Form& f) { EXPECT_TRUE(f.unload()); };
    auto& f = app().form<Form1>();
    EXPECT_TRUE(f.unload());
    EXPECT_EQ(take(), (Log{"Form1_Load", "Form1_QueryUnload 1", "Form1_Unload"}));
    // Cleared so that later unloads of this form run without the nested call.
    Form1::hooks.unload = nullptr;
    // The old object shown again through its reference is loaded again and
    // becomes the form of its type.
    f.show();
    EXPECT_TRUE(f.loaded());
    EXPECT_EQ(app().loaded_form<Form1>(), &f);
    // A turn of the loop leaves the reloaded object in use, with its text back at "start".
    app().do_events();
    EXPECT_EQ(f.c("Text1").text(), "start");
}

TEST_F(LifecycleTest, EndDropsEveryFormWithoutEvents) {
    auto& f1 = app().form<Form1>();
    f1.show();
    app().form<Form2>();
    take();
    // end is called from inside a handler, which then keeps using the form.
    f1.c("Command1").on_click = [&f1] {
        app().end();
        f1.c("Label1").set_caption("still usable");  // freed only when the loop is idle
    };
    f1.c("Command1").click();
    // After end, no forms are loaded and none is active.
    EXPECT_TRUE(app().ended());
    EXPECT_TRUE(app().loaded_forms().empty());
    EXPECT_EQ(app().active_form(), nullptr);
    EXPECT_FALSE(app().is_loaded<Form1>());
    Log log = take();
    // end fires no QueryUnload or Unload, so no entry may contain "Unload".
    for (const auto& e : log)
        EXPECT_EQ(e.find("Unload"), std::string::npos) << e;
    // reset clears the ended state.
    app().reset();
    EXPECT_FALSE(app().ended());
}

TEST_F(LifecycleTest, FocusGoesOnlyToShownEnabledFocusableControls) {
    auto& f = app().form<Form1>();
    f.c("Command1").set_focus();  // the form is hidden
    EXPECT_EQ(f.active_control(), nullptr);
    f.show();
    take();
    // None of these can take the focus. Text1 keeps it, and nothing is logged.
    for (const char* name :
         {"Label1", "Frame1", "Image1", "Timer1", "mnuFile", "Hidden1", "Off1"}) {
        f.c(name).set_focus();
        EXPECT_TRUE(f.c("Text1").has_focus()) << name;
    }
    // A hidden Text2 refuses the focus.
    f.c("Text2").set_visible(false);
    f.c("Text2").set_focus();
    // Once Frame1 is disabled, Option2(0) refuses the focus as well, and the empty log confirms
    // all three refusals.
    f.c("Frame1").set_enabled(false);
    f.c("Option2", 0).set_focus();
    EXPECT_EQ(take(), Log{});
    // A picture box does take the focus, and Check1 takes it from there.
    f.c("Picture1").set_focus();
    f.c("Check1").set_focus();
    // Focusing the control that already has the focus logs nothing.
    f.c("Check1").set_focus();
    EXPECT_EQ(take(), (Log{"Text1_LostFocus", "Picture1_GotFocus", "Picture1_LostFocus",
                           "Check1_GotFocus"}));
    EXPECT_EQ(f.active_control(), f.find("Check1"));
}

TEST_F(LifecycleTest, FocusOnAnotherFormActivatesIt) {
    auto& f1 = app().form<Form1>();
    auto& f2 = app().form<Form2>();
    f1.show();
    f2.show();
    take();
    // Focusing a control on the inactive form activates that form first and then moves its focus,
    // in that order in the log.
    f1.c("Check1").set_focus();
    EXPECT_EQ(app().active_form(), &f1);
    EXPECT_EQ(take(),
              (Log{"Form2_Deactivate", "Form1_Activate", "Text1_LostFocus", "Check1_GotFocus"}));
    EXPECT_TRUE(f1.c("Check1").has_focus());
    EXPECT_FALSE(f2.c("Text1").has_focus());
}

TEST_F(LifecycleTest, ClicksAsAPersonGivesThem) {
    auto& f = app().form<Form1>();
    f.show();
    struct Case {
        const char* control;
        int index;
        Log log;
    };
    // A click logs MouseDown and MouseUp, then any focus move, then Click. A control that already
    // has the focus skips the focus entries, and indexed controls log as Name(index). The menu
    // item logs only Click, and Off1 and Hidden1 log nothing.
    const Case cases[] = {
        {"ok", -1, {"ok_MouseDown", "ok_MouseUp", "Text1_LostFocus", "ok_GotFocus", "ok_Click"}},
        {"Check1",
         -1,
         {"Check1_MouseDown", "Check1_MouseUp", "ok_LostFocus", "Check1_GotFocus", "Check1_Click"}},
        {"Check1", -1, {"Check1_MouseDown", "Check1_MouseUp", "Check1_Click"}},
        {"Option1",
         1,
         {"Option1(1)_MouseDown", "Option1(1)_MouseUp", "Check1_LostFocus", "Option1(1)_GotFocus",
          "Option1(1)_Click"}},
        // The option already on clicks again.
        {"Option1", 1, {"Option1(1)_MouseDown", "Option1(1)_MouseUp", "Option1(1)_Click"}},
        {"Label1", -1, {"Label1_MouseDown", "Label1_MouseUp", "Label1_Click"}},
        {"mnuExit", -1, {"mnuExit_Click"}},
        {"Off1", -1, {}},
        {"Hidden1", -1, {}},
    };
    take();
    for (const auto& tc : cases) {
        f.c(tc.control, tc.index).click();
        EXPECT_EQ(take(), tc.log) << tc.control;
    }
    // Check1 was clicked twice, so its value toggled back to 0.
    EXPECT_EQ(f.c("Check1").value(), 0);
    // With mnuFile disabled, a click on mnuExit logs nothing either.
    f.c("mnuFile").set_enabled(false);
    f.c("mnuExit").click();
    EXPECT_EQ(take(), Log{});
}

TEST_F(LifecycleTest, UserActionsSetAndFire) {
    auto& f = app().form<Form1>();
    f.show();
    take();
    // Picking a row moves the focus to the list and clicks it, and picking the same row again
    // clicks again.
    f.c("List1").user_select(1);
    f.c("List1").user_select(1);  // the same row picked again clicks again
    // The scroll bar takes the value 30 and fires Change.
    f.c("HScroll1").user_scroll(30);
    // user_text sets the text, fires Change and leaves the caret at the end: 5, the length of
    // "typed".
    f.c("Text2").user_text("typed");
    // The locked box ignores user text and fires no Change.
    f.c("Locked1").user_text("no");
    EXPECT_EQ(take(), (Log{"Text1_LostFocus", "List1_GotFocus", "List1_Click", "List1_Click",
                           "HScroll1_Change", "Text2_Change"}));
    EXPECT_EQ(f.c("HScroll1").value(), 30);
    EXPECT_EQ(f.c("Text2").sel_start(), 5);
    EXPECT_EQ(f.c("Locked1").text(), "fixed");
}

TEST_F(LifecycleTest, TheViewHearsOfLoadsChangesAndUnloads) {
    RecordingView view;
    app().set_view(&view);
    auto& f = app().form<Form1>();
    // Flushing after the load clears the load notices before the show.
    app().flush_views();
    f.show();
    // Cleared so that only what the click causes is counted.
    view.calls.clear();
    f.c("ok").on_click = [&f] { f.c("Label1").set_caption("x"); };
    f.c("ok").click();
    // A change made in a dispatched click reaches the view as one sync of the form after the
    // handler.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"sync Form1"}));
    view.calls.clear();
    app().flush_views();  // nothing changed since
    EXPECT_TRUE(view.calls.empty());
    f.unload();
    // Unloading tells the view at once.
    EXPECT_EQ(view.calls, (std::vector<std::string>{"unloaded Form1"}));
    view.calls.clear();
    app().do_events();
    // A turn of the loop tells the view "events".
    EXPECT_EQ(view.calls, (std::vector<std::string>{"events"}));
    // With this view set, the screen width is 1024 * 15. With no view, it falls back to 28800 by
    // 16200.
    EXPECT_EQ(app().screen_width(), 1024 * 15);
    app().set_view(nullptr);
    EXPECT_EQ(app().screen_width(), 28800);
    EXPECT_EQ(app().screen_height(), 16200);
}

TEST_F(LifecycleTest, ViewIsToldOfALoadBeforeFormLoadRuns) {
    RecordingView view;
    app().set_view(&view);
    Form1::hooks.load = [&view](ui::Form&) { view.calls.push_back("Form_Load"); };
    app().form<Form1>();
    ASSERT_GE(view.calls.size(), 2u);
    // The view hears of the load first, and Form_Load runs after it.
    EXPECT_EQ(view.calls[0], "loaded Form1");
    EXPECT_EQ(view.calls[1], "Form_Load");
}

TEST_F(LifecycleTest, ClientAreaIsTheOuterSizeLessTheFrame) {
    auto& f = app().form<Form1>();
    f.move(0, 0, 6000, 4000);
    // Border 15 twips a side, caption 285, menu bar 270 (the form has a menu).
    EXPECT_EQ(f.frame_width(), 30);
    // The frame height is the caption 285, plus two borders of 15, plus the menu bar 270, which
    // gives 585.
    EXPECT_EQ(f.frame_height(), 285 + 30 + 270);
    // The client width is the outer width less two borders: 6000 - 30.
    EXPECT_EQ(f.client_width(), 5970);
    EXPECT_EQ(f.client_height(), 4000 - 585);
    f.c("mnuFile").set_visible(false);
    // With its only menu hidden, the form loses the menu bar, which leaves 285 + 30.
    EXPECT_EQ(f.frame_height(), 315);
    // border_style 0 removes the whole frame, so the client area is the outer size.
    f.border_style = 0;
    EXPECT_EQ(f.client_width(), 6000);
    EXPECT_EQ(f.client_height(), 4000);
    // A form built directly, with no menu, has the frame of caption and borders only.
    ui::Form bare("Bare");
    EXPECT_EQ(bare.frame_height(), 315);
}

TEST_F(LifecycleTest, ResizeFiresWhenAShownFormChangesSize) {
    struct Sized : ui::Form {
        Sized() : Form("Sized") {}
        // Logs the width at each Resize, so the entries show which calls fired one.
        void Form_Resize() override { note("Resize " + std::to_string(width())); }
    };
    auto& f = app().form<Sized>();
    f.show();
    f.set_width(5000);
    f.set_left(100);
    f.set_width(5000);
    // The show, the move and two set_width calls to the same 5000 produce just two Resize entries,
    // the last one at 5000.
    EXPECT_EQ(take(), (Log{"Resize 4800", "Resize 5000"}));
}

}  // namespace
}  // namespace uitest
