#pragma once
// Puts a plot's drawing operations onto a picture box: points as single
// pixels, grid lines and solid segments with the solid pen, dotted segments
// with the dotted pen; every operation one pixel wide. The picture's pen is
// left solid and one pixel wide.
#include <vector>

#include "calc/formula/grafico.h"
#include "platform/ui/control.h"

namespace calc::formula {

void disegna(ui::Control& picture, const std::vector<Disegno>& disegni);

}  // namespace calc::formula
