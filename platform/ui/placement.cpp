#include "platform/ui/placement.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "platform/ui/application.h"
#include "platform/ui/form.h"

namespace ui {

namespace {

// Room left between windows, so that frames drawn by the window system
// around the outer size do not touch.
constexpr int kGap = 8 * Application::kTwipsPerPixel;

bool inside(const Area& a, const Area& screen) {
    return a.left >= screen.left && a.top >= screen.top && a.right() <= screen.right() &&
           a.bottom() <= screen.bottom();
}

// How far apart two rectangles are: 0 when they touch or overlap, else the
// longer of the horizontal and vertical distances.
int distance(const Area& a, const Area& b) {
    int dx = std::max({0, b.left - a.right(), a.left - b.right()});
    int dy = std::max({0, b.top - a.bottom(), a.top - b.bottom()});
    return std::max(dx, dy);
}

Area grown(const Area& a, int by) {
    return {a.left - by, a.top - by, a.width + 2 * by, a.height + 2 * by};
}

Area screen_area() {
    return {0, 0, app().screen_width(), app().screen_height()};
}

std::vector<Area> shown_except(const Form& form) {
    std::vector<Area> taken;
    for (Form* f : app().loaded_forms())
        if (f != &form && f->visible() && f->window_state != 1) taken.push_back(area_of(*f));
    return taken;
}

}  // namespace

bool overlaps(const Area& a, const Area& b) {
    return a.left < b.right() && b.left < a.right() && a.top < b.bottom() && b.top < a.bottom();
}

std::optional<Corner> free_place(int width, int height, const Area& anchor,
                                 const std::vector<Area>& taken, const Area& screen, int gap) {
    std::vector<Area> all = taken;
    all.push_back(anchor);
    // Edges a window can be put against: beside each rectangle, level with
    // it, and the screen's own edges.
    std::vector<int> xs{screen.left, screen.right() - width};
    std::vector<int> ys{screen.top, screen.bottom() - height};
    for (const Area& r : all) {
        xs.insert(xs.end(), {r.right() + gap, r.left - width - gap, r.left});
        ys.insert(ys.end(), {r.bottom() + gap, r.top - height - gap, r.top});
    }
    std::optional<Corner> best;
    std::tuple<int, int, int> best_key{};
    for (int x : xs)
        for (int y : ys) {
            const Area a{x, y, width, height};
            if (!inside(a, screen)) continue;
            // At least `gap` from every rectangle.
            const Area kept = grown(a, std::max(0, gap - 1));
            bool free = true;
            for (const Area& r : all)
                if (overlaps(kept, r)) {
                    free = false;
                    break;
                }
            if (!free) continue;
            std::tuple<int, int, int> key{distance(a, anchor), std::abs(y - anchor.top),
                                          std::abs(x - anchor.left)};
            if (!best || key < best_key) {
                best = Corner{x, y};
                best_key = key;
            }
        }
    return best;
}

Corner least_covered(int width, int height, const Area& anchor, const std::vector<Area>& taken,
                     const Area& screen, int gap) {
    std::vector<Area> all = taken;
    all.push_back(anchor);
    // The covered area changes its slope only where an edge of the window
    // meets an edge of a rectangle or of the screen: the least covered place
    // has its corner at such edges. The places beside each rectangle, `gap`
    // away, and a step off its corner either way join them.
    const int step = std::max(gap, 1) * 3;
    std::vector<int> xs{screen.left, screen.right() - width};
    std::vector<int> ys{screen.top, screen.bottom() - height};
    for (const Area& r : all) {
        xs.insert(xs.end(), {r.left, r.right(), r.left - width, r.right() - width, r.right() + gap,
                             r.left - width - gap, r.left + step, r.left - step});
        ys.insert(ys.end(), {r.top, r.bottom(), r.top - height, r.bottom() - height,
                             r.bottom() + gap, r.top - height - gap, r.top + step, r.top - step});
    }
    // Inside the screen; a window larger than the screen at its left or top.
    auto into = [](std::vector<int>& v, int low, int high) {
        for (int& p : v)
            p = std::clamp(p, low, std::max(low, high));
        std::sort(v.begin(), v.end());
        v.erase(std::unique(v.begin(), v.end()), v.end());
    };
    into(xs, screen.left, screen.right() - width);
    into(ys, screen.top, screen.bottom() - height);
    auto covered = [](const Area& a, const Area& b) -> long long {
        const long long w = std::min(a.right(), b.right()) - std::max(a.left, b.left);
        const long long h = std::min(a.bottom(), b.bottom()) - std::max(a.top, b.top);
        return w > 0 && h > 0 ? w * h : 0;
    };
    std::optional<Corner> best;
    std::tuple<long long, long long, int, int, int> best_key{};
    for (int x : xs)
        for (int y : ys) {
            const Area a{x, y, width, height};
            bool stacked = false;
            long long others = 0;
            for (const Area& r : all) {
                // On another's corner, or so near it that the two look as one.
                if (std::abs(r.left - x) < std::max(gap, 1) &&
                    std::abs(r.top - y) < std::max(gap, 1))
                    stacked = true;
                if (&r != &all.back()) others += covered(a, r);
            }
            if (stacked) continue;
            std::tuple<long long, long long, int, int, int> key{
                covered(a, anchor), others, distance(a, anchor), std::abs(y - anchor.top),
                std::abs(x - anchor.left)};
            if (!best || key < best_key) {
                best = Corner{x, y};
                best_key = key;
            }
        }
    // A window as large as the screen, and one already there: no other place.
    if (!best) return Corner{xs.front(), ys.front()};
    return *best;
}

Area area_of(const Form& form) {
    if (View* v = app().view())
        if (const auto told = v->framed_area(form)) return *told;
    return {form.left(), form.top(), form.width(), form.height()};
}

void place_beside(Form& form, const Form& anchor) {
    const Area screen = screen_area();
    const Area a = area_of(anchor);
    const Area own = area_of(form);
    const std::vector<Area> taken = shown_except(form);
    const auto p = free_place(own.width, own.height, a, taken, screen, kGap);
    const Corner c = p ? *p : least_covered(own.width, own.height, a, taken, screen, kGap);
    form.set_left(c.left);
    form.set_top(c.top);
}

bool place_covers_nothing(const Form& form, int left, int top, const Form* besides) {
    const Area own = area_of(form);
    const Area a{left, top, own.width, own.height};
    // A place worked out from the outer size that a window manager's frame,
    // larger than that size, would push out of the screen: the frame would
    // be cut, so the place is not taken.
    const Area screen = screen_area();
    if (!inside(a, screen) && inside({left, top, form.width(), form.height()}, screen))
        return false;
    for (Form* f : app().loaded_forms())
        if (f != &form && f != besides && f->visible() && f->window_state != 1 &&
            overlaps(a, area_of(*f)))
            return false;
    return true;
}

}  // namespace ui
