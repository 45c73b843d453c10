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

// Where no place is free: the top-left corner, inside `screen` as far as the
// window's size allows, of the place that covers least of the anchor, then
// least of the `taken` places (each counted on its own, so that a place over
// two windows costs both), never with its corner on the corner of the anchor
// or of a taken place, nor nearer to it than `gap` both across and down.
// Between places that cover alike, the one nearest the anchor wins, as for a
// free place.
Corner least_covered(int width, int height, const Area& anchor, const std::vector<Area>& taken,
                     const Area& screen, int gap);

// The place a form covers on screen: what the view tells of it (the window
// with the frame a window manager draws around it, or the window alone
// where nothing frames it), else its outer size.
Area area_of(const Form& form);

// Puts `form` in a free place beside `anchor` and the other shown forms,
// inside the screen; where none is free, in the least covered place.
void place_beside(Form& form, const Form& anchor);

// The place `form` would take covers no other shown form (`besides` aside),
// nor does a window manager's frame around it leave the screen where the
// outer size alone would not.
bool place_covers_nothing(const Form& form, int left, int top, const Form* besides = nullptr);

}  // namespace ui
