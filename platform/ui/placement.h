#pragma once
// Where a window that has no place of its own opens: beside an anchor window
// (the main window) and beside the windows already on screen, covering none
// of them, inside the screen.
#include <optional>
#include <vector>

namespace ui {

class Form;

// A rectangle in twips.
struct Area {
    int left = 0, top = 0, width = 0, height = 0;
    int right() const { return left + width; }
    int bottom() const { return top + height; }
};

// True when the two rectangles share more than an edge.
bool overlaps(const Area& a, const Area& b);

// The top-left corner of a free place for a window of `width` by `height`:
// beside the anchor or beside one of the `taken` places (right, left, below
// or above it, or level with it), `gap` away from every one of them, wholly
// inside `screen`. The place nearest the anchor wins; between equally near
// places the one nearest the anchor's top, then nearest its left edge.
// Nothing when no such place is free.
struct Corner {
    int left = 0, top = 0;
};
std::optional<Corner> free_place(int width, int height, const Area& anchor,
                                 const std::vector<Area>& taken, const Area& screen, int gap);

// The place a form covers on screen: its outer size, and where a window
// manager frames its window, the frame as well (a frame taller than the
// outer size, such as one around a menu bar of two rows, counts whole).
Area area_of(const Form& form);

// Puts `form` in a free place beside `anchor` and the other shown forms,
// inside the screen; where none is free, it goes level with the anchor's top
// at its right, or at its left when that side has no room, inside the screen.
void place_beside(Form& form, const Form& anchor);

// The place `form` would take covers no other shown form (`besides` aside),
// nor does a window manager's frame around it leave the screen where the
// outer size alone would not.
bool place_covers_nothing(const Form& form, int left, int top, const Form* besides = nullptr);

}  // namespace ui
