// Places on a crowded screen: where no place is free, a new window takes the
// one that covers least of the main window, then least of the open windows,
// and never lies on an open window's corner. And a window the view tells
// without a frame counts at the size it tells.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/application.h"
#include "platform/ui/placement.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using ui::Area;

// The screen of RecordingView: 1024 by 768 pixels.
constexpr int kScreenW = 1024 * 15, kScreenH = 768 * 15;
constexpr int kGap = 8 * 15;

// A view that tells, for some windows, the place they take on screen.
class TellingView : public uitest::RecordingView {
  public:
    std::optional<Area> framed_area(const ui::Form& f) override {
        auto it = told.find(&f);
        if (it == told.end()) return std::nullopt;
        return Area{f.left(), f.top(), it->second.first, it->second.second};
    }
    std::map<const ui::Form*, std::pair<int, int>> told;
};

class CrowdedPlaces : public uitest::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        ui::app().set_view(&view);
    }
    template <int N>
    ui::Form& shown(const Area& a) {
        ui::Form& f = ui::app().form<uitest::TestForm<N>>();
        f.move(a.left, a.top, a.width, a.height);
        f.show();
        return f;
    }
    TellingView view;
};

// The covered area of `a` by `b`.
long long covered(const Area& a, const Area& b) {
    const long long w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// The main window at the screen's top-left corner, 4500 by 6000 twips.
constexpr Area kMain{0, 0, 4500, 6000};

TEST_F(CrowdedPlaces, NoFreePlaceTakesTheLeastCoveredOneOffEveryCorner) {
    struct Case {
        const char* what;
        Area first, second;  // the open windows
        int width, height;   // the new window
        int left, top;       // where it goes
    } cases[] = {
        // Below the main window it covers 2880 by 1380 of the lower window,
        // reaching into the gap between the two; right of the main window it
        // would cover 2880 by 1500 of the right one.
        {"the right side and the room below taken: over the least of them",
         {4500 + kGap, 0, kScreenW - 4500 - kGap, kScreenH},
         {0, 6000 + kGap, 4500, kScreenH - 6000 - kGap},
         3000,
         1500,
         4500 + kGap - 3000,
         6000},
        // Only the main window's place and the right window's are left to a
        // window as large as the right one: three gaps off the right one's
        // corner, over as little of the main window as that allows.
        {"as large as the open window beside the main window: a step off its corner",
         {4500, 0, kScreenW - 4500, kScreenH},
         {0, 6000, 4500, kScreenH - 6000},
         kScreenW - 4500,
         kScreenH,
         4500 - 3 * kGap,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::app().reset();
        ui::Form& main = shown<1>(kMain);
        shown<2>(c.first);
        shown<3>(c.second);
        auto& f = ui::app().form<uitest::TestForm<4>>();
        f.move(0, 0, c.width, c.height);
        ui::place_beside(f, main);
        EXPECT_EQ(f.left(), c.left);
        EXPECT_EQ(f.top(), c.top);
    }
}

// Windows of one size opened one after another until the screen is full and
// beyond: four fit right of the main window; none of the later ones covers
// the main window (the room right of it is always there), and none lies on
// the corner of a window opened before it.
template <int N>
void open_next(std::vector<Area>& opened, const ui::Form& main) {
    auto& f = ui::app().form<uitest::TestForm<N>>();
    f.move(0, 0, 5000, 4000);
    ui::place_beside(f, main);
    f.show();
    const Area a{f.left(), f.top(), f.width(), f.height()};
    SCOPED_TRACE("window " + std::to_string(opened.size() + 1) + " at " + std::to_string(a.left) +
                 ", " + std::to_string(a.top));
    EXPECT_GE(a.left, 0);
    EXPECT_GE(a.top, 0);
    EXPECT_LE(a.right(), kScreenW);
    EXPECT_LE(a.bottom(), kScreenH);
    EXPECT_EQ(covered(a, {main.left(), main.top(), main.width(), main.height()}), 0);
    for (const Area& o : opened)
        EXPECT_FALSE(std::abs(o.left - a.left) < kGap && std::abs(o.top - a.top) < kGap)
            << "on the corner of the window at " << o.left << ", " << o.top;
    if (opened.size() < 4) {
        for (const Area& o : opened)
            EXPECT_EQ(covered(a, o), 0) << "a free place was left";
    }
    opened.push_back(a);
}

TEST_F(CrowdedPlaces, SuccessiveWindowsPastAFullScreenStayOffTheMainWindowAndEachOthersCorners) {
    ui::Form& main = shown<1>(kMain);
    std::vector<Area> opened;
    open_next<2>(opened, main);
    open_next<3>(opened, main);
    open_next<4>(opened, main);
    open_next<5>(opened, main);
    open_next<6>(opened, main);
    open_next<7>(opened, main);
    open_next<8>(opened, main);
    open_next<9>(opened, main);
    open_next<10>(opened, main);
    open_next<11>(opened, main);
}

TEST_F(CrowdedPlaces, AWindowToldWithoutAFrameFitsTheRoomOfItsOwnSize) {
    // The main window across the top of the screen, 3000 twips tall; an open
    // window below it, 8000 twips wide, leaves a band of 2000 twips and the
    // two gaps between them, and the whole height right of it. The new
    // window's outer size is 2315 twips tall; the view tells it 2000 tall,
    // as a window that nothing frames is.
    constexpr int kOpenTop = 3000 + kGap + 2000 + kGap;
    ui::Form& main = shown<1>({0, 0, kScreenW, 3000});
    shown<2>({0, kOpenTop, 8000, kScreenH - kOpenTop});
    auto& f = ui::app().form<uitest::TestForm<3>>();
    f.move(0, 0, 3000, 2315);
    view.told[&f] = {3000, 2000};
    ui::place_beside(f, main);
    EXPECT_EQ(f.left(), 0);
    EXPECT_EQ(f.top(), 3000 + kGap);
}

}  // namespace
