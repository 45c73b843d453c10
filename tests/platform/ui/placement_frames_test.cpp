// Places count the frame that a window manager draws around a window, where
// the view tells it: a frame larger than the outer size (a menu bar of two
// rows, a grip along the bottom) is what must stay clear of the other
// windows and inside the screen.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "platform/ui/application.h"
#include "platform/ui/placement.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using uitest::Form1;
using uitest::Form2;
using uitest::Form3;

// A view whose window manager makes some windows' frames larger than their
// outer size by a given width and height; the frame's corner is the form's.
class FramingView : public uitest::RecordingView {
  public:
    std::optional<ui::Area> framed_area(const ui::Form& f) override {
        auto it = extra.find(&f);
        if (it == extra.end()) return std::nullopt;
        return ui::Area{f.left(), f.top(), f.width() + it->second.first,
                        f.height() + it->second.second};
    }
    std::map<const ui::Form*, std::pair<int, int>> extra;
};

// The screen of RecordingView: 1024 by 768 pixels.
constexpr int kScreenW = 1024 * 15, kScreenH = 768 * 15;
constexpr int kGap = 8 * 15;

class FramedPlaces : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::app().set_view(&view);
    }
    FramingView view;
};

TEST_F(FramedPlaces, ANewWindowKeepsClearOfTheAnchorsFrame) {
    struct Case {
        const char* what;
        int anchor_extra;  // the anchor's frame below its outer size
        int top;           // where the new window goes
    } cases[] = {
        {"no frame told: below the outer size", -1, 3000 + kGap},
        {"below the anchor's frame", 600, 3600 + kGap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::app().reset();
        view.extra.clear();
        // An anchor as wide as the screen leaves room only below it.
        Form1& anchor = ui::app().form<Form1>();
        anchor.move(0, 0, kScreenW, 3000);
        anchor.show();
        Form2& f = ui::app().form<Form2>();
        f.move(0, 0, 3000, 2000);
        if (c.anchor_extra >= 0) view.extra[&anchor] = {0, c.anchor_extra};
        ui::place_beside(f, anchor);
        EXPECT_EQ(f.left(), 0);
        EXPECT_EQ(f.top(), c.top);
    }
}

TEST_F(FramedPlaces, ANewWindowsOwnFrameMustFitTheRoomItTakes) {
    // The anchor across the top of the screen, 3000 twips tall; an open
    // window below it, 8000 twips wide, leaves a band of 2000 twips and the
    // two gaps between them, and the whole height right of it.
    constexpr int kOpenTop = 3000 + kGap + 2000 + kGap;
    struct Case {
        const char* what;
        int own_extra;  // the new window's frame below its outer size
        int left, top;  // where it goes
    } cases[] = {
        {"no frame beyond the outer size: in the band below the anchor", 0, 0, 3000 + kGap},
        {"a frame taller than the band: below the anchor, right of the open window", 600,
         8000 + kGap, 3000 + kGap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::app().reset();
        view.extra.clear();
        Form1& anchor = ui::app().form<Form1>();
        anchor.move(0, 0, kScreenW, 3000);
        anchor.show();
        Form2& open = ui::app().form<Form2>();
        open.move(0, kOpenTop, 8000, kScreenH - kOpenTop);
        open.show();
        Form3& f = ui::app().form<Form3>();
        f.move(0, 0, 3000, 2000);
        view.extra[&f] = {0, c.own_extra};
        ui::place_beside(f, anchor);
        EXPECT_EQ(f.left(), c.left);
        EXPECT_EQ(f.top(), c.top);
    }
}

TEST_F(FramedPlaces, APlaceIsFreeWhenNeitherFrameCoversAnotherNorLeavesTheScreen) {
    // The open window lies at 0, 3000, 3000 by 2000 twips; the checked one
    // is as large.
    struct Case {
        const char* what;
        int open_extra;  // the open window's frame below its outer size
        int own_extra;   // the checked window's
        int left, top;   // the place checked
        bool free;
    } cases[] = {
        {"just below the open window", 0, 0, 0, 5100, true},
        {"below the open window's outer size, inside its frame", 300, 0, 0, 5100, false},
        {"just above the open window", 0, 0, 0, 850, true},
        {"above, the own frame reaching the open window", 0, 300, 0, 850, false},
        {"at the screen's corner with no frame beyond the outer size", 0, 0, kScreenW - 3000,
         kScreenH - 2000, true},
        {"at the screen's corner, the own frame leaving the screen", 0, 300, kScreenW - 3000,
         kScreenH - 2000, false},
        {"a place whose outer size leaves the screen already", 0, 300, -600, 8000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::app().reset();
        view.extra.clear();
        Form1& open = ui::app().form<Form1>();
        open.move(0, 3000, 3000, 2000);
        open.show();
        Form2& f = ui::app().form<Form2>();
        f.move(0, 0, 3000, 2000);
        view.extra[&open] = {0, c.open_extra};
        view.extra[&f] = {0, c.own_extra};
        EXPECT_EQ(ui::place_covers_nothing(f, c.left, c.top), c.free);
    }
}

}  // namespace
