#pragma once
// The sheep game's pictures, drawn by code: the field with its two pens and
// the sprite sheet (the white sheep, the purple sheep and their masks in eight
// headings), and the drawing of the flock through mask and sprite copies.
#include "calc/engine/logica/pecore.h"
#include "platform/ui/surface.h"

namespace calc::pecore {

inline constexpr int kLarghezzaCampo = 198, kAltezzaCampo = 340;
inline constexpr int kLarghezzaFoglio = 160, kAltezzaFoglio = 80;
inline constexpr int kCella = 20;
// Rows of the sheet: white sheep, purple sheep, masks (black shapes on white).
inline constexpr int kRigaMaschere = 40;

// The field: grass inside a fence, the white pen at the lower left and the
// purple pen at the lower right, where a sheep drawn at its pen's places
// stands inside the walls.
ui::Surface campo();
// The sprite sheet, 160 by 80 pixels: heading frame a at x = 20 a; the
// sheep on black, the masks black on white.
ui::Surface foglio_sprite();

// Draws every sheep at (X, Y) of `target`: its frame's mask with AND, then
// the sheep of its colour with XOR.
void disegna_pecore(const Gregge& gregge, ui::Surface& target, const ui::Surface& sprite);

}  // namespace calc::pecore
