// The form-level GotFocus: a window takes the focus itself when the user
// brings it to the front from another window; showing, hiding, unloading and
// code's set_focus only activate.
#include <gtest/gtest.h>

#include "tests/platform/ui/ui_fixture.h"

namespace uitest {
namespace {

using FormFocus = UiTest;

bool has(const std::vector<std::string>& log, const std::string& e) {
    return std::find(log.begin(), log.end(), e) != log.end();
}

TEST_F(FormFocus, OnlyTheUserBringingAWindowBackGivesItTheFocus) {
    auto& a = ui::app().form<TestForm<1>>();
    auto& b = ui::app().form<TestForm<2>>();
    a.show();
    b.show();
    a.set_focus();  // code: activation only
    b.hide();       // the activation falls back to a by code
    b.show();
    auto log = take();
    EXPECT_FALSE(has(log, "Form1_FormGotFocus"));
    EXPECT_FALSE(has(log, "Form2_FormGotFocus"));

    ui::app().dispatch([&] { ui::app().activate(a, true); });
    log = take();
    const std::vector<std::string> expected = {"Form2_Deactivate", "Form1_Activate",
                                               "Form1_FormGotFocus"};
    EXPECT_EQ(log, expected);
    // Already in front: nothing again.
    ui::app().dispatch([&] { ui::app().activate(a, true); });
    EXPECT_TRUE(take().empty());
    // A hidden window cannot be brought back.
    b.hide();
    take();
    ui::app().dispatch([&] { ui::app().activate(b, true); });
    EXPECT_FALSE(has(take(), "Form2_FormGotFocus"));
    EXPECT_EQ(ui::app().active_form(), &a);
}

}  // namespace
}  // namespace uitest
