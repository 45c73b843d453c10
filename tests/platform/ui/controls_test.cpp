// Controls: setters and their events, option groups, lists, building from a
// layout table, lookup by name.
#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "tests/platform/ui/ui_fixture.h"

namespace uitest {
namespace {

using ui::app;

using ControlsTest = UiTest;

// One row per setter under test. The index is -1 for a control that is not in an array. The event
// is spelled as the log records it, with an array member's index in parentheses.
struct SetterCase {
    const char* control;
    int index;
    std::function<void(ui::Control&)> set;
    const char* event;  // "" when the change fires nothing
};

// For each case: a change fires exactly one event (or none) and raises the control's revision, and
// repeating the same value fires nothing and leaves the revision as it was.
TEST_F(ControlsTest, SetterFiresItsEventOnceAndNothingWhenUnchanged) {
    const SetterCase cases[] = {
        {"Label1", -1, [](ui::Control& c) { c.set_caption("new"); }, "Label1_Change"},
        {"Text1", -1, [](ui::Control& c) { c.set_text("12.5"); }, "Text1_Change"},
        {"Combo1", -1, [](ui::Control& c) { c.set_text("typed"); }, "Combo1_Change"},
        {"Check1", -1, [](ui::Control& c) { c.set_value(1); }, "Check1_Click"},
        {"Check1", -1, [](ui::Control& c) { c.set_value(2); }, "Check1_Click"},
        {"Option1", 1, [](ui::Control& c) { c.set_value(1); }, "Option1(1)_Click"},
        {"List1", -1, [](ui::Control& c) { c.set_list_index(2); }, "List1_Click"},
        {"Combo1", -1, [](ui::Control& c) { c.set_list_index(1); }, "Combo1_Click"},
        {"HScroll1", -1, [](ui::Control& c) { c.set_value(40); }, "HScroll1_Change"},
        // Properties without an event of their own.
        {"Command1", -1, [](ui::Control& c) { c.set_caption("x"); }, ""},
        {"Option1", 0, [](ui::Control& c) { c.set_value(0); }, ""},
        {"Label1", -1, [](ui::Control& c) { c.set_back_color(255); }, ""},
        {"Text1", -1, [](ui::Control& c) { c.set_visible(false); }, ""},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(std::string(tc.control) + " -> " + tc.event);
        // A fresh form for each case, so the value left by one case never turns the next case's
        // set into a no-op. For example, Check1 moves from 0 to 2, not from 1 to 2.
        app().reset();
        auto& f = app().form<Form1>();
        // Option1(0) is selected beforehand, so the case that sets it back to 0 is a real change.
        // That case bumps the revision yet fires no Click.
        f.c("Option1", 0).set_value(1);
        ui::Control& c = f.c(tc.control, tc.index);
        // Drains the events of loading and of the selection above, so only the setter's own events
        // are compared.
        take();
        auto revision = c.revision();
        tc.set(c);
        Log expected;
        // An empty event string means the case expects no event at all.
        if (*tc.event) expected.push_back(tc.event);
        EXPECT_EQ(take(), expected);
        EXPECT_GT(c.revision(), revision);
        revision = c.revision();
        tc.set(c);
        EXPECT_EQ(take(), Log{});
        EXPECT_EQ(c.revision(), revision);
    }
}

// An exception thrown by a Change handler propagates out of set_text. The new text is still
// stored, so it is assigned before the handler runs.
TEST_F(ControlsTest, ErrorOfAnEventFiredByCodeReachesTheCaller) {
    auto& f = app().form<Form1>();
    f.c("Text1").on_change = [] { throw rt::RuntimeError(rt::kOverflow); };
    try {
        f.c("Text1").set_text("1e999");
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::kOverflow);
    }
    EXPECT_EQ(f.c("Text1").text(), "1e999");
}

// Selecting one option clears the others in the same container, and only the option that was
// selected logs a Click. Frame1's options and Form2's options form separate groups and are left
// untouched.
TEST_F(ControlsTest, OptionsAreExclusivePerContainerWithoutEventsForTheOthers) {
    auto& f = app().form<Form1>();
    auto& g = app().form<Form2>();
    f.c("Option1", 0).set_value(1);
    g.c("Option1", 1).set_value(1);
    take();
    f.c("Option1", 1).set_value(1);
    EXPECT_EQ(take(), Log{"Option1(1)_Click"});
    EXPECT_EQ(f.c("Option1", 0).value(), 0);
    EXPECT_EQ(f.c("Option1", 1).value(), 1);
    // The frame's options and the other form's are a group of their own.
    EXPECT_EQ(f.c("Option2", 0).value(), 1);
    EXPECT_EQ(g.c("Option1", 1).value(), 1);

    // Selecting inside the frame clears only the frame's other option, and Option1(1) on the form
    // stays selected.
    f.c("Option2", 1).set_value(1);
    EXPECT_EQ(f.c("Option2", 0).value(), 0);
    EXPECT_EQ(f.c("Option1", 1).value(), 1);
}

// With min raised to 10 and the maximum evidently 100, 500 clamps to 100 and -3 clamps to 10.
TEST_F(ControlsTest, ScrollBarValueIsClampedToItsRange) {
    auto& s = app().form<Form1>().c("HScroll1");
    s.min = 10;
    s.set_value(500);
    EXPECT_EQ(s.value(), 100);
    s.set_value(-3);
    EXPECT_EQ(s.value(), 10);
    take();
    s.set_value(1000);  // clamps to the value it already has
    // Trace: 1000 clamps to 100, which is a change from 10 and logs Change. Setting 100 next is no
    // change and logs nothing, so the log holds a single event.
    s.set_value(100);
    EXPECT_EQ(take(), Log{"HScroll1_Change"});
}

// Each call is out of range and raises 380: a check value outside 0 to 2, a list index of -2 or at
// or past the item count, a negative timer interval, and a negative selection start.
TEST_F(ControlsTest, InvalidPropertyValuesRaiseError380) {
    auto& f = app().form<Form1>();
    const std::function<void()> bad[] = {
        [&] { f.c("Check1").set_value(3); },     [&] { f.c("Check1").set_value(-1); },
        [&] { f.c("List1").set_list_index(3); }, [&] { f.c("List1").set_list_index(-2); },
        [&] { f.c("Timer1").set_interval(-1); }, [&] { f.c("Text1").set_sel_start(-1); },
    };
    for (const auto& action : bad) {
        try {
            action();
            // ADD_FAILURE rather than FAIL, so the loop still tries the remaining actions.
            ADD_FAILURE() << "no error";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), 380);
        }
    }
}

// The selected row follows its item through edits. Inserting at 0 moves index 1 to 2, and removing
// row 0 moves it back to 1. Removing the selected row leaves -1 and empty text. Reading a row past
// the end gives "".
TEST_F(ControlsTest, ListsKeepTheirSelectionAcrossEdits) {
    auto& l = app().form<Form1>().c("List1");
    l.set_list_index(1);
    EXPECT_EQ(l.text(), "beta");
    l.add_item("first", 0);
    EXPECT_EQ(l.list_index(), 2);
    EXPECT_EQ(l.text(), "beta");
    l.remove_item(0);
    EXPECT_EQ(l.list_index(), 1);
    l.remove_item(1);
    EXPECT_EQ(l.list_index(), -1);
    EXPECT_EQ(l.text(), "");
    EXPECT_EQ(l.list(7), "");
    // The match ignores case: after the removals "gamma" sits at row 1.
    l.set_text("GAMMA");  // selects the matching row
    EXPECT_EQ(l.list_index(), 1);
    take();
    // Clearing the list resets the index without logging any event.
    l.clear();
    EXPECT_EQ(l.list_count(), 0);
    EXPECT_EQ(l.list_index(), -1);
    EXPECT_EQ(take(), Log{});
    // On an empty list, removing row 0 or inserting at 2 (past the count of 0) raises.
    EXPECT_THROW(l.remove_item(0), rt::RuntimeError);
    EXPECT_THROW(l.add_item("x", 2), rt::RuntimeError);
}

// In a sorted list each item goes in by case-insensitive order. "Apple" stays ahead of "apple"
// because an item equal to one already in the list is placed after it. item_data grows alongside
// the items.
TEST_F(ControlsTest, SortedListInsertsInOrderWithoutRegardToCase) {
    auto& l = app().form<Form1>().c("List1");
    l.clear();
    l.sorted = true;
    for (const char* s : {"pear", "Apple", "banana", "apple"})
        l.add_item(s);
    std::vector<std::string> items;
    for (int i = 0; i < l.list_count(); ++i)
        items.push_back(l.list(i));
    EXPECT_EQ(items, (std::vector<std::string>{"Apple", "apple", "banana", "pear"}));
    EXPECT_EQ(l.item_data.size(), 4u);
}

// Selecting a row sets the text. Typed text that matches a row regardless of case selects that row
// and logs only Change, while unmatched text deselects.
TEST_F(ControlsTest, ComboIndexAndTextFollowEachOther) {
    auto& c = app().form<Form1>().c("Combo1");
    c.set_list_index(1);
    EXPECT_EQ(c.text(), "two");
    take();
    c.set_text("One");
    EXPECT_EQ(c.list_index(), 0);
    EXPECT_EQ(take(), Log{"Combo1_Change"});
    c.set_text("other");
    EXPECT_EQ(c.list_index(), -1);
}

// "perché sì" is 9 characters but more bytes in UTF-8, and positions count characters: start 5
// with length 1 covers "é". After replacing the selection, the caret sits after the inserted text
// at 6, and a start of 100 clamps to the length of 9.
TEST_F(ControlsTest, SelectionCountsCharactersNotBytes) {
    auto& t = app().form<Form1>().c("Text1");
    t.set_text("perché sì");
    t.set_sel_start(5);
    t.set_sel_length(1);
    EXPECT_EQ(t.sel_text(), "é");
    t.set_sel_text("e");
    EXPECT_EQ(t.text(), "perche sì");
    EXPECT_EQ(t.sel_start(), 6);
    t.set_sel_start(100);
    EXPECT_EQ(t.sel_start(), 9);
}

// Each layout row sets the control's text, position, colours, flags, alignment and container.
// Command1 keeps the form's font name while being bold, and the control count equals the number of
// layout rows.
TEST_F(ControlsTest, BuildAppliesTheLayoutTable) {
    auto& f = app().form<Form1>();
    auto& text1 = f.c("Text1");
    EXPECT_EQ(text1.text(), "start");
    EXPECT_EQ(text1.left(), 120);
    EXPECT_EQ(text1.width(), 2000);
    EXPECT_EQ(text1.back_color(), 16777215);
    EXPECT_EQ(f.c("List1").back_color(), 16777215);
    EXPECT_EQ(f.back_color(), 15790320);
    EXPECT_EQ(f.c("ok").back_color(), 15790320);
    EXPECT_EQ(f.c("Label1").fore_color(), 0);
    EXPECT_EQ(f.c("Picture1").back_color(), 0xFF0000);
    EXPECT_TRUE(f.c("Text2").multiline);
    EXPECT_EQ(f.c("Text2").scroll_bars, 2);
    EXPECT_TRUE(f.c("ok").is_default);
    EXPECT_TRUE(f.c("cancel").is_cancel);
    EXPECT_TRUE(f.c("Command1").font().bold);
    EXPECT_EQ(f.c("Command1").font().name, f.font().name);
    EXPECT_FALSE(f.c("Hidden1").visible());
    EXPECT_TRUE(f.c("Locked1").locked);
    EXPECT_FALSE(f.c("Locked1").tab_stop);
    EXPECT_FALSE(f.c("Off1").enabled());
    EXPECT_EQ(f.c("Off1").alignment(), ui::Align::Right);
    EXPECT_EQ(f.c("Option2", 0).container(), f.find("Frame1"));
    EXPECT_EQ(f.c("Option2", 0).value(), 1);
    EXPECT_EQ(f.c("Option1", 0).container(), nullptr);
    EXPECT_EQ(f.c("mnuExit").container(), f.find("mnuFile"));
    EXPECT_TRUE(f.c("mnuExit").checked());
    EXPECT_EQ(f.c("mnuFile").container(), nullptr);
    EXPECT_EQ(f.controls().size(), std::size(kTestLayout));
}

// An unknown container name or a duplicate name raises std::logic_error rather than a numbered
// runtime error. Duplicates are compared without regard to case, so "twice" clashes with "Twice".
TEST_F(ControlsTest, BuildRejectsAnUnknownContainerAndDuplicates) {
    ui::Form f("Scratch");
    const ControlSpec orphan[] = {{Kind::Label, "L", -1, "Nowhere"}};
    EXPECT_THROW(f.build(orphan), std::logic_error);
    f.add(Kind::Label, "Twice");
    EXPECT_THROW(f.add(Kind::Label, "twice"), std::logic_error);
}

// c() raises 340 where find() returns nullptr: for an index past the array, for an unknown name,
// and for an array name given without an index.
TEST_F(ControlsTest, LookupIgnoresCaseAndAbsentControlsRaise340) {
    auto& f = app().form<Form1>();
    EXPECT_EQ(&f.c("text1"), &f.c("TEXT1"));
    EXPECT_EQ(&f.c("option1", 1), f.find("Option1", 1));
    EXPECT_EQ(f.find("Option1"), nullptr);  // an array needs its index
    for (auto [name, index] : {std::pair{"Option1", 2}, {"Nothing", -1}, {"Option1", -1}}) {
        try {
            f.c(name, index);
            ADD_FAILURE() << name;
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), 340);
        }
    }
    // array() matches the name without regard to case.
    auto members = f.array("OPTION1");
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[0]->index(), 0);
    EXPECT_EQ(members[1]->index(), 1);
}

// Members added as 3, 0, 2 come back ordered 0, 2, 3.
TEST_F(ControlsTest, ArrayMembersAreOrderedByIndexWhateverTheOrderOfAdding) {
    ui::Form f("Scratch");
    for (int i : {3, 0, 2})
        f.add(Kind::Button, "key", i);
    std::vector<int> order;
    for (auto* c : f.array("key"))
        order.push_back(c->index());
    EXPECT_EQ(order, (std::vector<int>{0, 2, 3}));
}

// shown() also requires the form and every container to be visible, while visible() keeps the
// control's own setting. Enabled state follows the containers the same way.
TEST_F(ControlsTest, ShownAndEnabledFollowTheContainers) {
    auto& f = app().form<Form1>();
    auto& option = f.c("Option2", 0);
    EXPECT_FALSE(option.shown());  // the form is loaded hidden
    f.show();
    EXPECT_TRUE(option.shown());
    f.c("Frame1").set_visible(false);
    EXPECT_FALSE(option.shown());
    EXPECT_TRUE(option.visible());
    f.c("Frame1").set_enabled(false);
    EXPECT_FALSE(option.effectively_enabled());
}

// Drawing appends operations to a list. cls drops the earlier ones and records a Cls in the back
// colour, which leaves 8: Cls, Line, FilledBox, Point, Circle, two Text and Picture. A line moves
// the current point to its end, and a circle stores its radius in x2.
TEST_F(ControlsTest, DrawingIsRecordedAsADisplayList) {
    auto& p = app().form<Form1>().c("Picture1");
    p.line(0, 0, 100, 50, 255);
    p.cls();
    p.draw_width = 2;
    p.line(10, 20, 30, 40, 255);
    EXPECT_EQ(p.current_x, 30);
    EXPECT_EQ(p.current_y, 40);
    p.box(1, 2, 3, 4, 0xFF, true);
    p.pset(5, 6, 7);
    p.circle(50, 60, 25, 0x00FF00);
    p.current_x = 100;
    p.current_y = 200;
    p.print("Hi");
    p.print("there");
    p.paint_picture("a.bmp", 10, 10, 0, 0);
    const auto& ops = p.draw_ops();
    ASSERT_EQ(ops.size(), 8u);
    EXPECT_EQ(ops[0].type, ui::DrawOp::Cls);
    EXPECT_EQ(ops[0].color, 0xFF0000);
    EXPECT_EQ(ops[1].type, ui::DrawOp::Line);
    EXPECT_EQ(ops[1].width, 2);
    EXPECT_EQ(ops[2].type, ui::DrawOp::FilledBox);
    EXPECT_EQ(ops[3].type, ui::DrawOp::Point);
    EXPECT_EQ(ops[4].type, ui::DrawOp::Circle);
    EXPECT_EQ(ops[4].x2, 25);
    EXPECT_EQ(ops[5].type, ui::DrawOp::Text);
    EXPECT_EQ(ops[5].text, "Hi");
    EXPECT_EQ(ops[5].x1, 100);
    EXPECT_EQ(ops[5].y1, 200);
    // The next line starts at the left edge, one text height lower.
    double line = p.text_height("Hi");
    EXPECT_DOUBLE_EQ(line, p.font().size * 20);
    EXPECT_EQ(ops[6].x1, 0);
    EXPECT_DOUBLE_EQ(ops[6].y1, 200 + line);
    EXPECT_DOUBLE_EQ(p.current_y, 200 + 2 * line);
    EXPECT_EQ(ops[7].type, ui::DrawOp::Picture);
    EXPECT_EQ(ops[7].text, "a.bmp");
}

// A character is taken as 0.55 of the font size times 20 wide, and a multi-line text is as wide as
// its longest line. Setting scale_width to 150 across 1500 twips makes each unit 10 twips, so
// every extent shrinks tenfold.
TEST_F(ControlsTest, TextExtentsScaleWithTheFontAndTheControlScale) {
    auto& p = app().form<Form1>().c("Picture1");
    double w = p.text_width("abcd");
    EXPECT_DOUBLE_EQ(w, 4 * p.font().size * 20 * 0.55);
    EXPECT_DOUBLE_EQ(p.text_width("ab\nabcd"), w);
    EXPECT_DOUBLE_EQ(p.text_height("a\nb"), 2 * p.font().size * 20);
    p.scale_width = 150;  // ten times fewer units than the 1500 twips it is wide
    EXPECT_DOUBLE_EQ(p.text_width("abcd"), w / 10);
}

}  // namespace
}  // namespace uitest
