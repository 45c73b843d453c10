// Free places for a window that has none of its own: beside the anchor,
// clear of the windows on screen, inside the screen.
#include "platform/ui/placement.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ui::Area;

constexpr Area kScreen{0, 0, 1000, 800};
constexpr Area kMain{0, 0, 300, 400};
constexpr int kGap = 10;

TEST(FreePlace, TakesTheNearestFreeSideOfTheAnchor) {
    struct Case {
        const char* what;
        Area anchor;
        std::vector<Area> taken;
        int width, height;
        int left, top;
    } cases[] = {
        {"right of the anchor, level with its top", kMain, {}, 200, 100, 310, 0},
        {"under the first window beside the anchor",
         kMain,
         {{310, 0, 200, 100}},
         200,
         100,
         310,
         110},
        {"left of an anchor at the screen's right edge",
         {700, 100, 300, 400},
         {},
         200,
         100,
         490,
         100},
        {"below an anchor as wide as the screen", {0, 0, 1000, 300}, {}, 200, 100, 0, 310},
        {"a window too tall for the side goes below",
         {0, 0, 300, 200},
         {{310, 0, 690, 800}},
         300,
         500,
         0,
         210},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = ui::free_place(c.width, c.height, c.anchor, c.taken, kScreen, kGap);
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->left, c.left);
        EXPECT_EQ(p->top, c.top);
    }
}

TEST(FreePlace, NothingWhenNoPlaceIsFree) {
    EXPECT_FALSE(ui::free_place(800, 500, kMain, {}, kScreen, kGap).has_value());
    EXPECT_FALSE(
        ui::free_place(100, 100, kMain, {{300, 0, 700, 800}, {0, 400, 300, 400}}, kScreen, kGap)
            .has_value());
}

// Windows of mixed sizes placed one after the other, each in the place the
// rule gives, until the screen is full: each lies inside the screen, keeps
// the gap from the anchor and from every window placed before it.
TEST(FreePlace, SuccessiveWindowsNeverCoverEachOther) {
    const int sizes[][2] = {{310, 390}, {430, 430}, {440, 310}, {350, 180}, {420, 430},
                            {330, 280}, {350, 320}, {340, 370}, {180, 170}, {180, 270}};
    const Area screen{0, 0, 1920, 1080};
    std::vector<Area> taken;
    for (const auto& s : sizes) {
        auto p = ui::free_place(s[0], s[1], kMain, taken, screen, kGap);
        if (!p) continue;
        const Area a{p->left, p->top, s[0], s[1]};
        EXPECT_GE(a.left, 0);
        EXPECT_GE(a.top, 0);
        EXPECT_LE(a.right(), screen.right());
        EXPECT_LE(a.bottom(), screen.bottom());
        const Area kept{a.left - kGap + 1, a.top - kGap + 1, a.width + 2 * kGap - 2,
                        a.height + 2 * kGap - 2};
        EXPECT_FALSE(ui::overlaps(kept, kMain));
        for (const Area& t : taken)
            EXPECT_FALSE(ui::overlaps(kept, t));
        taken.push_back(a);
    }
    EXPECT_EQ(taken.size(), std::size(sizes));
}

}  // namespace
