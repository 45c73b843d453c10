/*
 * Maps values onto picture twips, where y grows downwards, picks the sampling step, clips segments
 * to the band from the top edge to kBandaFondo, lays out the fixed grid and labels, and samples
 * the formula. traccia ties these together: each sample passes through px and py, and each joined
 * segment through taglia before it is kept and passed on.
 */
#include "calc/formula/grafico.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/numtext.h"

namespace calc::formula {

namespace {

// A NaN, as when equal limits give 0 divided by 0, becomes +kMassimo; infinities are clamped like
// any far value.
double limita(double v) {
    if (std::isnan(v)) return kMassimo;
    return std::clamp(v, -kMassimo, kMassimo);
}

long rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

}  // namespace

double px(const Limiti& l, double x) {
    return limita(kSinistra + (x - l.x_min) * kLarghezza / (l.x_max - l.x_min));
}

double py(const Limiti& l, double y) {
    return limita(kFondo - (y - l.y_min) * kAltezza / (l.y_max - l.y_min));
}

// The step is a fraction of delta: for delta = 10, neither box gives 0.09, only precis1 gives
// 0.0036, only precis gives 0.009, and both give 0.0018.
double passo(bool precis, bool precis1, double delta) {
    if (!precis && !precis1) return 0.09 * delta / 10;
    if (!precis) return 0.009 * delta / 25;
    if (!precis1) return 0.009 * delta / 10;
    return 0.009 * delta / 50;
}

std::optional<Disegno> taglia(Disegno s) {
    auto sopra = [](double y) { return y <= 0; };
    auto sotto = [](double y) { return y >= kBandaFondo; };
    // A segment is dropped when both ends lie beyond the same edge or it runs from one edge past
    // the other, so what is kept has at most one end outside and one move suffices.
    if ((sopra(s.y0) && sopra(s.y1)) || (sotto(s.y0) && sotto(s.y1)) ||
        (sopra(s.y0) && sotto(s.y1)) || (sotto(s.y0) && sopra(s.y1)))
        return std::nullopt;
    // Slides the outside end along the segment onto the edge: (100, -100) towards (300, 100)
    // becomes (200, 0). The other end is strictly on the inner side, so ya - y is never zero.
    auto sposta = [&](double& x, double& y, double xa, double ya, double bordo) {
        x = x + (xa - x) * (bordo - y) / (ya - y);
        y = bordo;
    };
    if (s.y0 < 0)
        sposta(s.x0, s.y0, s.x1, s.y1, 0);
    else if (s.y1 < 0)
        sposta(s.x1, s.y1, s.x0, s.y0, 0);
    else if (s.y0 > kBandaFondo)
        sposta(s.x0, s.y0, s.x1, s.y1, kBandaFondo);
    else if (s.y1 > kBandaFondo)
        sposta(s.x1, s.y1, s.x0, s.y0, kBandaFondo);
    return s;
}

std::vector<Disegno> griglia() {
    std::vector<Disegno> g;
    // Eleven lines each way, with i = 1 on the top and left edges and i = 11 on 2498.75 and
    // 4068.75. Odd lines are lighter and run past the edges as ticks.
    for (int i = 1; i <= 11; ++i) {
        const bool pari = i % 2 == 0;
        const double y = 236.25 * i - 100;
        g.push_back({Tratto::linea, pari ? 606.25 : 560, y, 4068.75, y,
                     pari ? rgb(80, 80, 80) : rgb(100, 100, 100)});
        const double x = 260 + 346.25 * i;
        g.push_back({Tratto::linea, x, 136.25, x, pari ? 2498.75 : 2598.75,
                     pari ? rgb(130, 130, 130) : rgb(160, 160, 160)});
    }
    return g;
}

std::vector<Etichetta> etichette_x(const Limiti& l) {
    std::vector<Etichetta> e;
    const double dx = (l.x_max - l.x_min) / 10;
    for (int k = 0; k <= 4; ++k) {
        const double v = l.x_min + 2 * k * dx;
        std::string t = rt::format(v, "###.0");
        if (t.size() > 6) t = rt::format(v, "0.0E+#0;-0.#E+#0;0.#E-#0");
        t = rt::trim(t);
        e.push_back({t, 346.25 * (2 * k + 1) + 120 - 20.0 * static_cast<double>(t.size()), 2610});
    }
    return e;
}

std::vector<Etichetta> etichette_y(const Limiti& l) {
    std::vector<Etichetta> e;
    const double dy = (l.y_max - l.y_min) / 10;
    for (int k = 0; k <= 5; ++k) {
        const double v = l.y_min + 2 * k * dy;
        std::string t = rt::format(v, "#0.0");
        if (std::fabs(rt::val(t)) > 99) t = rt::format(v, "0.0E+#0;-0.0E+#0;0.0E-#0");
        e.push_back({rt::trim(t), 10, 2620 - 236.25 * (2 * k + 1)});
    }
    return e;
}

Tracciato traccia(const Limiti& l, double h, const std::function<Esito(double)>& f,
                  const std::function<bool()>& ferma, Colori colori,
                  const std::function<void(const Disegno&)>& nuovo) {
    Tracciato t;
    auto aggiungi = [&](const Disegno& d) {
        t.disegni.push_back(d);
        if (nuovo) nuovo(d);
    };
    double ex[2] = {0, 0}, ey[2] = {0, 0};
    int coppia = 0;
    bool buco = false;
    const bool giu = l.x_max < l.x_min;
    for (long k = 0;; ++k) {
        const double x = l.x_min + static_cast<double>(k) * h;
        if (giu ? !(x >= l.x_max) : !(x <= l.x_max)) break;
        // A step that does not move x towards the limit would never reach it.
        if (k > 0 && (!std::isfinite(h) || (giu ? !(h < 0) : !(h > 0)) ||
                      x == l.x_min + static_cast<double>(k - 1) * h))
            break;
        Esito e = f(x);
        ++t.valutazioni;
        const bool fallito = e.tipo == Tipo::riduzione;
        if (!e.ok() && !fallito) {
            t.errore = e;
            break;
        }
        const double y = fallito ? 0 : e.valore;
        ex[coppia] = px(l, x);
        ey[coppia] = py(l, y);
        // A dot is drawn only for y strictly between 1.1 times each limit: with limits -10 and 10,
        // from -11 to 11.
        if (!fallito && 1.1 * l.y_min < y && y < 1.1 * l.y_max)
            aggiungi({Tratto::punto, ex[coppia], ey[coppia], ex[coppia], ey[coppia], colori.punto});
        ++coppia;
        // After a failed point the pair restarts and buco holds off the dotted join, so the line
        // resumes only when two good points close a solid segment.
        if (fallito) {
            buco = true;
            coppia = 0;
            continue;
        }
        // Points fill ex and ey in turn: the second of a pair closes a solid segment, and the
        // first of the next pair joins back with a dotted one. Samples 0 to 1 are solid, 1 to 2
        // dotted, 2 to 3 solid.
        if (coppia == 2) {
            coppia = 0;
            if (auto s = taglia({Tratto::pieno, ex[0], ey[0], ex[1], ey[1], colori.curva}))
                aggiungi(*s);
            buco = false;
        } else if (k > 0 && !buco) {
            if (auto s = taglia({Tratto::punteggiato, ex[0], ey[0], ex[1], ey[1], colori.curva}))
                aggiungi(*s);
        }
        if (ferma && ferma()) {
            t.fermato = true;
            break;
        }
    }
    return t;
}

}  // namespace calc::formula
