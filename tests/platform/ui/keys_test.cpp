// The keyboard: key preview, default and cancel buttons, editing in text
// boxes, and the key sequences type_text produces.
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace uitest {
namespace {

using ui::app;
namespace key = ui::key;

using KeysTest = UiTest;

// Keeps, in order, the entries that end with the suffix. An entry shorter than the suffix is
// dropped before the compare, so no out-of-range offset is taken. Example: {"ok_Click",
// "Text1_KeyDown 13"} with "_Click" gives {"ok_Click"}.
Log only_ending(const Log& log, const std::string& suffix) {
    Log out;
    for (const auto& e : log)
        if (e.size() >= suffix.size() &&
            e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e);
    return out;
}

// rfind from position 0 can only match at the start, so this keeps entries that begin with the
// prefix. "Form1_" keeps "Form1_KeyDown 65" and drops "Text1_KeyDown 65".
Log only_starting(const Log& log, const std::string& prefix) {
    Log out;
    for (const auto& e : log)
        if (e.rfind(prefix, 0) == 0) out.push_back(e);
    return out;
}

TEST_F(KeysTest, KeyPreviewSeesKeysFirstAndCanCancelThem) {
    // The form's KeyDown hook gets the key code by reference, and setting it to 0 swallows the
    // key. Here only F1 is swallowed, so F1 + 1 still reaches the control.
    Form1::hooks.key_down = [](int& k, int) {
        if (k == key::F1) k = 0;
    };
    // The KeyPress hook can both swallow a character ('x' becomes 0) and rewrite one ('X' becomes
    // 'Y') before the focused box receives it.
    Form1::hooks.key_press = [](int& k) {
        if (k == 'x') k = 0;
        if (k == 'X') k = 'Y';
    };
    auto& f = app().form<Form1>();
    f.show();
    // Empties the box so the final text shows only what the rewritten key press inserted.
    f.c("Text1").set_text("");
    // Drops the entries logged by the show and by set_text, so the next check sees only the keys.
    take();
    f.key_down(key::F1);
    f.key_down(key::F1 + 1);
    // No preview: the form sees nothing.
    EXPECT_EQ(take(), (Log{"Text1_KeyDown 112", "Text1_KeyDown 113"}));
    // With key_preview on, the form hook runs before the control. F1 stops at the form, while F1 +
    // 1 is logged by both, which gives three entries in all.
    f.key_preview = true;
    f.key_down(key::F1);
    f.key_down(key::F1 + 1);
    EXPECT_EQ(take(), (Log{"Form1_KeyDown 112", "Form1_KeyDown 113", "Text1_KeyDown 113"}));
    // The form logs 'x' as 120 and swallows it. It logs 'X' as 88, and that press reaches Text1 as
    // 89 ('Y'). The insertion then fires Change.
    f.key_press('x');
    f.key_press('X');
    EXPECT_EQ(take(), (Log{"Form1_KeyPress 120", "Form1_KeyPress 88", "Text1_KeyPress 89",
                           "Text1_Change"}));
    EXPECT_EQ(f.c("Text1").text(), "Y");
}

TEST_F(KeysTest, AFormWithoutAFocusedControlGetsTheKeys) {
    auto& f = app().form<Form1>();  // loaded hidden: nothing has the focus
    take();
    // With no focused control, the form logs both events. KeyDown carries 65 and KeyPress carries
    // 97, the lowercase character, because no Shift mask is given.
    f.type_key('A');
    EXPECT_EQ(take(), (Log{"Form1_KeyDown 65", "Form1_KeyPress 97"}));
}

TEST_F(KeysTest, EnterAndEscapeReachTheDefaultAndCancelButtons) {
    // focus names the control focused before the key. prepare, when set, changes the form after
    // the focus is placed. clicks is the expected list of _Click entries.
    struct Case {
        const char* focus;
        int key;
        std::function<void(ui::Form&)> prepare;
        Log clicks;
    };
    // Return from a text box or check box clicks ok, and from a command button it clicks that
    // button. Escape clicks cancel. A disabled or hidden ok, a cleared is_cancel, or a KeyDown
    // swallowed by the control or by the previewing form gives no click.
    const Case cases[] = {
        {"Text1", key::Return, nullptr, {"ok_Click"}},
        {"Check1", key::Return, nullptr, {"ok_Click"}},
        {"Command1", key::Return, nullptr, {"Command1_Click"}},
        {"Text2", key::Return, nullptr, {}},  // multi-line: a new line instead
        {"Text1", key::Escape, nullptr, {"cancel_Click"}},
        {"Command1", key::Escape, nullptr, {"cancel_Click"}},
        {"Text1", key::Return, [](ui::Form& f) { f.c("ok").set_enabled(false); }, {}},
        {"Text1", key::Return, [](ui::Form& f) { f.c("ok").set_visible(false); }, {}},
        {"Text1", key::Escape, [](ui::Form& f) { f.c("cancel").is_cancel = false; }, {}},
        {"Text1",
         key::Return,
         [](ui::Form& f) { f.c("Text1").on_key_down = [](int& k, int) { k = 0; }; },
         {}},
        {"Text1",
         key::Return,
         [](ui::Form& f) {
             f.key_preview = true;
             Form1::hooks.key_down = [](int& k, int) { k = 0; };
         },
         {}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.focus) + " " + std::to_string(tc.key));
        // Each case starts from a fresh app, so the focus, form state and edits of the previous
        // case do not carry over.
        app().reset();
        // The hooks are static members of Form1, and the last case sets one. Clearing them keeps a
        // swallowing KeyDown from leaking into another case.
        Form1::hooks = {};
        auto& f = app().form<Form1>();
        f.show();
        // The focus is set before prepare runs, so disabling or hiding ok acts on a form whose
        // focus is already placed.
        f.c(tc.focus).set_focus();
        if (tc.prepare) tc.prepare(f);
        take();
        f.key_down(tc.key);
        // Only _Click entries are compared, so the KeyDown and focus entries that the key also
        // logs do not matter.
        EXPECT_EQ(only_ending(take(), "_Click"), tc.clicks);
    }
}

TEST_F(KeysTest, TextEditingWithCaretSelectionAndBackspace) {
    using Keys = std::function<void(ui::Form&)>;
    // Wraps a string in an action that types it into the form's focused control.
    auto type = [](const char* s) { return Keys([s](ui::Form& f) { f.type_text(s); }); };
    // The codes are copied into a vector because the array behind an initializer_list does not
    // outlive this call, and the action runs later.
    auto press = [](std::initializer_list<int> codes) {
        std::vector<int> keys(codes);
        return Keys([keys](ui::Form& f) {
            for (int k : keys)
                f.type_key(k);
        });
    };
    // start and length give the selection before the keys. caret is the sel_start expected
    // afterwards, and the selection is always expected to be empty.
    struct Case {
        const char* text;
        int start, length;
        Keys keys;
        const char* result;
        int caret;
    };
    // Typing replaces the selection: "12345" with 1..4 selected plus "z" gives "1z5". Back or
    // Delete with a selection removes only the selection. Back at 0 and Delete at the end do
    // nothing. The last two cases count the caret in characters: two multibyte characters put it
    // at 2.
    const Case cases[] = {
        {"123", 3, 0, type("45"), "12345", 5},
        {"123", 1, 0, type("x"), "1x23", 2},
        {"12345", 1, 3, type("z"), "1z5", 2},
        {"123", 3, 0, press({key::Back}), "12", 2},
        {"12345", 1, 2, press({key::Back}), "145", 1},
        {"123", 0, 0, press({key::Back}), "123", 0},
        {"123", 1, 0, press({key::Delete}), "13", 1},
        {"12345", 1, 3, press({key::Delete}), "15", 1},
        {"123", 3, 0, press({key::Delete}), "123", 3},
        {"123", 3, 0,
         [](ui::Form& f) {
             // Home moves the caret from 3 to 0, so "-" goes in front.
             f.type_key(key::Home);
             f.type_text("-");
         },
         "-123", 1},
        {"123", 0, 0,
         [](ui::Form& f) {
             f.type_key(key::End);
             f.type_text("4");
         },
         "1234", 4},
        {"123", 2, 0,
         [](ui::Form& f) {
             // Two Lefts move the caret from 2 to 0.
             f.type_key(key::Left);
             f.type_key(key::Left);
             f.type_text("a");
         },
         "a123", 1},
        {"abc", 0, 3,
         [](ui::Form& f) {
             // Right with "abc" fully selected drops the selection and leaves the caret at 3, so
             // "d" is appended.
             f.type_key(key::Right);
             f.type_text("d");
         },
         "abcd", 4},
        {"1", 1, 0, press({key::Return}), "1", 1},
        {"1", 1, 0, press({key::Escape, key::Tab}), "1", 1},
        {"", 0, 0, type("è€"), "è€", 2},
        {"è€", 2, 0, press({key::Back}), "è", 1},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.text) + " -> " + tc.result);
        app().reset();
        auto& f = app().form<Form1>();
        f.show();
        auto& t = f.c("Text1");
        // The text is set before the selection, so start and length are measured against the new
        // text.
        t.set_text(tc.text);
        t.set_sel_start(tc.start);
        t.set_sel_length(tc.length);
        tc.keys(f);
        EXPECT_EQ(t.text(), tc.result);
        EXPECT_EQ(t.sel_start(), tc.caret);
        // After every edit or caret move, the selection is collapsed.
        EXPECT_EQ(t.sel_length(), 0);
    }
}

TEST_F(KeysTest, SelectAllTakesEveryCharacterFromAnyCaret) {
    // Characters, not bytes: "è€x" is 3 characters in 6 bytes.
    struct Caso {
        const char* text;
        int start, length, chars;
    } cases[] = {{"", 0, 0, 0}, {"12.5", 4, 0, 4}, {"12.5", 1, 2, 4}, {"è€x", 2, 1, 3}};
    auto& f = app().form<Form1>();
    f.show();
    auto& t = f.c("Text1");
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        t.set_text(tc.text);
        t.set_sel_start(tc.start);
        t.set_sel_length(tc.length);
        // select_all ignores the caret and selection set just before.
        t.select_all();
        EXPECT_EQ(t.sel_start(), 0);
        EXPECT_EQ(t.sel_length(), tc.chars);
        // The selected text over the whole range must equal the full text byte for byte.
        EXPECT_EQ(t.sel_text(), tc.text);
    }
}

TEST_F(KeysTest, EnterClicksTheDefaultButtonWithoutMovingTheFocus) {
    auto& f = app().form<Form1>();
    f.show();
    take();
    f.key_down(ui::key::Return);
    // Text1 logs its KeyDown (13) and then ok is clicked. No LostFocus or GotFocus entry comes
    // between, and the focus check below confirms this.
    EXPECT_EQ(take(), (Log{"Text1_KeyDown 13", "ok_Click"}));
    EXPECT_TRUE(f.c("Text1").has_focus());
}

TEST_F(KeysTest, EachEditFiresChangeAndLimitsHold) {
    auto& f = app().form<Form1>();
    f.show();
    auto& t = f.c("Text1");
    t.set_text("");
    take();
    // Each typed character fires its own Change, so two characters give two entries.
    f.type_text("ab");
    EXPECT_EQ(only_ending(take(), "_Change"), (Log{"Text1_Change", "Text1_Change"}));
    t.max_length = 3;
    // max_length is set after "ab", so only "c" of "cd" fits and the text stops at 3 characters.
    f.type_text("cd");
    EXPECT_EQ(t.text(), "abc");
    // A one-character selection frees room, so typing over it keeps the length at 3.
    t.set_sel_start(0);
    t.set_sel_length(1);
    f.type_text("z");  // replaces within the limit
    EXPECT_EQ(t.text(), "zbc");
}

TEST_F(KeysTest, MultiLineBoxTakesEnterAsANewLine) {
    auto& f = app().form<Form1>();
    f.show();
    f.c("Text2").set_focus();
    // A "\n" typed into a multi-line box is stored as a CR LF pair, as the expected "a\r\nb"
    // shows.
    f.type_text("a\nb");
    EXPECT_EQ(f.c("Text2").text(), "a\r\nb");
}

TEST_F(KeysTest, LockedBoxSeesKeysButDoesNotChange) {
    auto& f = app().form<Form1>();
    f.show();
    f.c("Locked1").set_focus();
    take();
    // Typing, Back and Delete all reach the locked box, but none of them alters "fixed" or fires
    // Change.
    f.type_text("x");
    f.type_key(key::Back);
    f.type_key(key::Delete);
    EXPECT_EQ(f.c("Locked1").text(), "fixed");
    EXPECT_EQ(only_ending(take(), "_Change"), Log{});
}

TEST_F(KeysTest, TypeTextSendsKeyCodesAndCharacters) {
    auto& f = app().form<Form1>();
    f.show();
    f.key_preview = true;
    take();
    // KeyDown carries a key code and KeyPress carries the character. 'a' gives 65 then 97, and 'B'
    // gives 66 twice. The period and plus give codes 190 and 187 against the characters 46 and 43.
    f.type_text("aB1. +");
    EXPECT_EQ(
        only_starting(take(), "Form1_"),
        (Log{"Form1_KeyDown 65", "Form1_KeyPress 97", "Form1_KeyDown 66", "Form1_KeyPress 66",
             "Form1_KeyDown 49", "Form1_KeyPress 49", "Form1_KeyDown 190", "Form1_KeyPress 46",
             "Form1_KeyDown 32", "Form1_KeyPress 32", "Form1_KeyDown 187", "Form1_KeyPress 43"}));
    // key::Add gives KeyDown 107 with KeyPress 43. 'C' with the Shift mask keeps 67 as its
    // character. F1 gives a KeyDown and no KeyPress at all.
    f.type_key(key::Add);
    f.type_key('C', ui::kShiftMask);
    f.type_key(key::F1);
    EXPECT_EQ(only_starting(take(), "Form1_"),
              (Log{"Form1_KeyDown 107", "Form1_KeyPress 43", "Form1_KeyDown 67",
                   "Form1_KeyPress 67", "Form1_KeyDown 112"}));
}

TEST_F(KeysTest, SpaceReleasesAFocusedButtonOrCheckBox) {
    auto& f = app().form<Form1>();
    f.show();
    f.c("Check1").set_focus();
    take();
    // Space on the focused check box sets its value to 1 and logs a single Click.
    f.type_key(key::Space);
    EXPECT_EQ(f.c("Check1").value(), 1);
    EXPECT_EQ(only_ending(take(), "_Click"), Log{"Check1_Click"});
}

}  // namespace
}  // namespace uitest

namespace uitest {
namespace {

// Tab walks the controls that can take the focus in tab order, skipping
// labels, hidden and disabled ones, and wraps; Shift+Tab walks back.
TEST_F(KeysTest, TabMovesTheFocusInTabOrder) {
    auto& f = app().form<Form1>();
    f.show();
    // Disabling Text2 takes it out of the walk.
    f.c("Text2").set_enabled(false);
    f.c("Text1").set_focus();
    f.key_down(key::Tab);
    EXPECT_EQ(f.active_control(), &f.c("Check1"));
    // Shift+Tab from Check1 goes back to Text1.
    f.key_down(key::Tab, ui::kShiftMask);
    EXPECT_EQ(f.active_control(), &f.c("Text1"));
    // Text1 is the first control in tab order, so Shift+Tab from it wraps to another control, the
    // last one.
    f.key_down(key::Tab, ui::kShiftMask);
    ui::Control* last = f.active_control();
    ASSERT_NE(last, nullptr);
    EXPECT_NE(last, &f.c("Text1"));
    // Tab from the last control wraps forward to Text1.
    f.key_down(key::Tab);
    EXPECT_EQ(f.active_control(), &f.c("Text1"));
}

}  // namespace
}  // namespace uitest
