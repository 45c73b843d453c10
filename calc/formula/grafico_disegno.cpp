/*
 * Draws a plot's operations onto a picture box in order, switching the pen to dotted only for each
 * dotted segment; colours are narrowed from long to 32 bits.
 */
#include "calc/formula/grafico_disegno.h"

#include <cstdint>

namespace calc::formula {

void disegna(ui::Control& picture, const std::vector<Disegno>& disegni) {
    picture.draw_width = 1;
    for (const Disegno& d : disegni) {
        auto colore = static_cast<std::int32_t>(d.colore);
        switch (d.tratto) {
            case Tratto::punto:
                picture.pset(d.x0, d.y0, colore);
                break;
            case Tratto::punteggiato:
                picture.draw_style = ui::Control::kDotStyle;
                picture.line(d.x0, d.y0, d.x1, d.y1, colore);
                picture.draw_style = ui::Control::kSolidStyle;
                break;
            case Tratto::pieno:
            case Tratto::linea:
                picture.draw_style = ui::Control::kSolidStyle;
                picture.line(d.x0, d.y0, d.x1, d.y1, colore);
                break;
        }
    }
    // Resetting here also leaves the pen solid when the list is empty.
    picture.draw_style = ui::Control::kSolidStyle;
}

}  // namespace calc::formula
