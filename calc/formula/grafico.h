#pragma once
// The geometry of a function plot: the mapping of values onto the picture,
// the step table, the screen grid and axis labels, and the plot loop that
// samples f and joins good points by alternately solid and dotted segments,
// breaking the line at failed points and clipping segments by the edge rule.
// Everything is returned as drawing operations in picture twips.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/formula/valutatore.h"

namespace calc::formula {

struct Limiti {
    double x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

enum class Tratto { punto, pieno, punteggiato, linea };

struct Disegno {
    Tratto tratto = Tratto::linea;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    long colore = 0;  // 0xBBGGRR
    bool operator==(const Disegno&) const = default;
};

struct Etichetta {
    std::string testo;
    double sinistra = 0, cima = 0;
    bool operator==(const Etichetta&) const = default;
};

constexpr double kSinistra = 606.25, kLarghezza = 3462.5;
constexpr double kFondo = 2498.5, kAltezza = 2362.5;
constexpr double kBandaFondo = 2600;
// Far outside any picture: coordinates are clamped to it for drawing.
constexpr double kMassimo = 1e7;

// The picture position of (x, y), each coordinate clamped to +-kMassimo.
double px(const Limiti& l, double x);
double py(const Limiti& l, double y);

// The step for the two precision boxes.
double passo(bool precis, bool precis1, double delta);

// The segment after the edge rule, or nothing when it is not drawn.
std::optional<Disegno> taglia(Disegno s);

// The grid's 22 lines.
std::vector<Disegno> griglia();
// Labels under the x axis (5) and beside the y axis (6).
std::vector<Etichetta> etichette_x(const Limiti& l);
std::vector<Etichetta> etichette_y(const Limiti& l);

struct Colori {
    long punto = 0x00FF00;  // green; blue when overlaid
    long curva = 0x0000FF;  // red
};

struct Tracciato {
    std::vector<Disegno> disegni;
    int valutazioni = 0;
    bool fermato = false;
    std::optional<Esito> errore;  // the formula cannot be evaluated at all
};

// f(x): the value, a failed point (Tipo::riduzione, a break in the curve),
// or any other failure, which ends the loop. ferma() after each good point:
// true ends the loop. The samples are x_min + k*h while within the limits.
// nuovo(d), when given, sees each drawing operation as soon as it is made.
Tracciato traccia(const Limiti& l, double h, const std::function<Esito(double)>& f,
                  const std::function<bool()>& ferma = {}, Colori colori = {},
                  const std::function<void(const Disegno&)>& nuovo = {});

}  // namespace calc::formula
