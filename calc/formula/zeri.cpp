#include "calc/formula/zeri.h"

#include <algorithm>
#include <cmath>

#include "calc/formula/numero15.h"
#include "platform/runtime/errors.h"

namespace calc::formula {

namespace {

int segno(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// x as its 15-digit text reads back (how the limits compare).
double come_testo(double x) {
    try {
        return arrotonda15(x);
    } catch (const rt::RuntimeError&) {
        return x;
    }
}

// A zero within 1e-8 of the origin is reported as exactly 0, but only when
// the origin lies in the bracket [x, destro] that holds the change of sign:
// a zero just beside it (e^-20 for Ln(x)+20) is not the origin.
double riportato(double x, double destro) {
    return std::fabs(x) < 1e-8 && x <= 0 && destro >= 0 ? 0 : x;
}

// The narrowest interval between a failing point and a point that evaluates
// that is still halved when looking for a change of sign beside a gap: a
// bracket found there can be refined at least once above the step floor.
constexpr double kBordoMinimo = 1e-12;

struct Punto {
    double x, y;
};

}  // namespace

RicercaZeri::Risultato RicercaZeri::cerca(const FunzionePunto& f,
                                          const std::function<bool()>& stop) {
    Risultato r;
    double passo = 0.1;
    bool raffinata = false;
    // The point on the other side of the change of sign being refined.
    double destro = x_zero_;
    // The first bracket of the refinement under way: its width and the
    // values on both sides of it together.
    double larghezza_iniziale = 0;
    double somma_iniziale = 0;
    // While a change of sign found beside a gap is refined: where the search
    // goes on afterwards, whether that refinement ends in a zero or not.
    std::optional<Ripresa> ripresa;
    // A point the formula cannot take (outside a function's domain, a pole,
    // an overflow) is a gap: it ends the stage. Any other failure (a check of
    // the formula, Stop) ends the run.
    bool finita = false;
    auto valuta = [&](double x, double& y) {
        ++r.valutazioni;
        Esito e = f(x);
        if (e.ok()) {
            y = e.valore;
            return true;
        }
        if (e.tipo != Tipo::riduzione && e.tipo != Tipo::imprevisto) {
            r.fine = Fine::errore;
            r.errore = e;
            r.x = x;
            finita = true;
        }
        return false;
    };
    auto fine = [&](Fine come, double x) {
        r.fine = come;
        r.x = x;
        return r;
    };
    auto interrotta = [&] { return stop && stop(); };
    // A zero at x; the next run goes on from `dopo`, or from where the search
    // was before it refined a change of sign beside a gap.
    auto zero = [&](double x, double dopo) {
        continuata_ = true;
        fine(Fine::zero, x);
        x_zero_ = dopo;
        if (ripresa) {
            x_zero_ = ripresa->x;
            ripresa_ = *ripresa;
        }
        return r;
    };
    // The function's own scale: the largest of its values, and of their
    // change over a unit of x, on the walk with the step of 0.1. The values
    // on both sides of a step are negligible when together they come to at
    // most 1e-8 and to at most a ten-millionth of that scale, so that a
    // function whose values all stay small is refined like any other.
    auto misura = [&](double y) {
        if (!raffinata && std::isfinite(y)) scala_ = std::max(scala_, std::fabs(y));
    };
    auto trascurabile = [&](double somma) { return somma <= std::min(1e-8, 1e-7 * scala_); };
    // The step fell below the floor across a change of sign between x_zero_
    // (value ys) and destro (value yd), a bracket `larghezza` wide. Near a
    // simple zero the values across a bracket shrink with it; at a pole they
    // grow, and across a jump they stay. So the bracket holds a zero when its
    // values have shrunk since the first bracket of the refinement at least
    // by the square root of the factor by which it narrowed.
    auto al_limite = [&](double ys, double yd, double larghezza) {
        const double soglia = somma_iniziale * std::sqrt(larghezza / larghezza_iniziale);
        return std::fabs(ys) + std::fabs(yd) < soglia;
    };
    // A change of sign between s and d found beside a gap: a zero when a
    // value is exactly 0 or both are negligible, otherwise refined like any
    // other from s on. True when that ends the run.
    auto forcella = [&](Punto s, Punto d, const Ripresa& dopo) {
        ripresa = dopo;
        if (d.y == 0) {
            zero(d.x, d.x);
            return true;
        }
        if (s.y == 0 || trascurabile(std::fabs(s.y) + std::fabs(d.y))) {
            zero(riportato(s.x, d.x), d.x);
            return true;
        }
        larghezza_iniziale = d.x - s.x;
        somma_iniziale = std::fabs(s.y) + std::fabs(d.y);
        destro = d.x;
        x_zero_ = s.x;
        passo = larghezza_iniziale / 10;
        raffinata = true;
        return false;
    };
    // Between `vicino`, a point that evaluates, and `fallito`, a point that
    // does not, lies the gap's edge: the interval is halved toward it,
    // looking for a value of the other sign than vicino's. On a change of
    // sign `altro` is that point, and `vicino` the nearest one of its sign.
    enum class Bordo { nessuno, cambio, fine };
    auto verso_il_bordo = [&](Punto& vicino, double fallito, Punto& altro) {
        if (vicino.y == 0) return Bordo::nessuno;
        while (std::fabs(fallito - vicino.x) >= kBordoMinimo) {
            const double medio = vicino.x + (fallito - vicino.x) / 2;
            if (medio == vicino.x || medio == fallito) break;
            if (interrotta()) {
                fine(Fine::interrotto, x_zero_);
                return Bordo::fine;
            }
            double y;
            if (!valuta(medio, y)) {
                if (finita) return Bordo::fine;
                fallito = medio;
                continue;
            }
            if (segno(y) != segno(vicino.y)) {
                altro = {medio, y};
                return Bordo::cambio;
            }
            vicino = {medio, y};
        }
        return Bordo::nessuno;
    };
    // The first point from x_zero_ on (after it when it failed) that
    // evaluates starts a stage. Across a gap no sign is compared: the stage
    // after it starts afresh with the step of 0.1. The walk over the gap
    // begins at the step it met the gap with and widens every ten points.
    double x_fallito = x_zero_;  // the last point of the walk that failed
    auto dopo_il_vuoto = [&](double& y0) {
        for (int n = 1;; ++n) {
            if (!(x_max_ > come_testo(x_zero_))) {
                fine(Fine::nessuno, x_zero_);
                return false;
            }
            if (interrotta()) {
                fine(Fine::interrotto, x_zero_);
                return false;
            }
            if (n % 10 == 0) passo = std::min(0.1, passo * 10);
            const double x = x_zero_ + passo;
            if (x == x_zero_) {
                fine(Fine::nessuno, x_zero_);
                return false;
            }
            x_fallito = x_zero_;
            x_zero_ = x;
            if (valuta(x_zero_, y0)) {
                passo = 0.1;
                raffinata = false;
                misura(y0);
                return true;
            }
            if (finita) return false;
        }
    };
    // Over a gap, then back from the first point that evaluates toward the
    // gap's edge: a change of sign between the edge and that point is
    // refined before the stage goes on from the point.
    enum class Dopo { stadio, forcella, fine };
    auto oltre_il_vuoto = [&](double& y0) {
        if (!dopo_il_vuoto(y0)) return Dopo::fine;
        Punto vicino{x_zero_, y0}, altro{};
        switch (verso_il_bordo(vicino, x_fallito, altro)) {
            case Bordo::fine:
                return Dopo::fine;
            case Bordo::cambio:
                return forcella(altro, vicino, {x_zero_, false, 0.1}) ? Dopo::fine : Dopo::forcella;
            case Bordo::nessuno:
                break;
        }
        return Dopo::stadio;
    };
    bool prima = true;
    bool vuoto = false;  // x_zero_ is a point that failed
    // A change of sign beside a gap that its refinement cannot pin down
    // (a pole or a jump at the gap's edge, another gap inside) is passed
    // over: the search goes on as if it had not been looked for.
    auto lascia = [&] {
        const Ripresa dove = *ripresa;
        ripresa.reset();
        x_zero_ = dove.x;
        passo = dove.passo;
        raffinata = false;
        vuoto = dove.vuoto;
    };
    if (ripresa_) {
        // The last zero was found beside a gap: on from where the search was.
        vuoto = ripresa_->vuoto;
        passo = ripresa_->passo;
        prima = !vuoto;
        ripresa_.reset();
    }
    for (;;) {
        // A stage: its first value is what every step is compared with.
        if (interrotta()) return fine(Fine::interrotto, x_zero_);
        double y0 = 0;
        if (vuoto || !valuta(x_zero_, y0)) {
            if (finita) return r;
            if (!vuoto && ripresa) {
                lascia();
                continue;
            }
            vuoto = false;
            const Dopo d = oltre_il_vuoto(y0);
            if (d == Dopo::fine) return r;
            if (d == Dopo::forcella) {
                prima = false;
                continue;
            }
        } else {
            misura(y0);
        }
        if (prima && continuata_ && y0 == 0) {
            // Going on from an exact zero: step past it.
            const double oltre = x_zero_ + passo;
            if (oltre == x_zero_) return fine(Fine::nessuno, x_zero_);
            x_zero_ = oltre;
            if (valuta(x_zero_, y0)) {
                misura(y0);
            } else {
                if (finita) return r;
                const Dopo d = oltre_il_vuoto(y0);
                if (d == Dopo::fine) return r;
                if (d == Dopo::forcella) {
                    prima = false;
                    continue;
                }
            }
        }
        prima = false;
        double y_prima = y0;
        double x_prima = x_zero_;
        for (;;) {
            if (interrotta()) return fine(Fine::interrotto, x_zero_);
            const double x = x_zero_ + passo;
            if (x == x_zero_) {
                // The step no longer moves x: after a refinement the bracket
                // is two neighbouring numbers and its left end is the zero;
                // the next search starts on its other side.
                if (!raffinata) return fine(Fine::nessuno, x_zero_);
                return zero(x_zero_, destro);
            }
            x_zero_ = x;
            double y;
            if (!valuta(x_zero_, y)) {
                if (finita) return r;
                if (ripresa) {
                    lascia();
                    break;
                }
                // Toward the gap's edge from the last point that evaluated:
                // a change of sign before the edge is refined; otherwise the
                // walk over the gap starts at this point.
                Punto vicino{x_prima, y_prima}, altro{};
                switch (verso_il_bordo(vicino, x_zero_, altro)) {
                    case Bordo::fine:
                        return r;
                    case Bordo::cambio:
                        if (forcella(vicino, altro, {x_zero_, true, passo})) return r;
                        break;  // a new stage at the bracket's left end
                    case Bordo::nessuno:
                        vuoto = true;
                        break;
                }
                break;
            }
            if (!raffinata) {
                misura(y);
                scala_ = std::max(scala_, std::fabs(y - y_prima) / passo);
            }
            if (segno(y) == segno(y0)) {
                if (ripresa && (x_zero_ > destro || !(x_max_ > come_testo(x_zero_)))) {
                    // Past the bracket, or the range, without meeting its
                    // change of sign.
                    lascia();
                    break;
                }
                if (x_max_ > come_testo(x_zero_)) {
                    y_prima = y;
                    x_prima = x_zero_;
                    continue;
                }
                return fine(Fine::nessuno, x_zero_);
            }
            if (y == 0) return zero(x_zero_, x_zero_);
            // A zero only where the values on both sides of the last step are
            // negligible, not merely the stage's first value.
            if ((trascurabile(std::fabs(y0 - y)) && trascurabile(std::fabs(y_prima - y))) ||
                y0 == 0)
                return zero(riportato(x_zero_ - passo, x_zero_), x_zero_);
            if (!raffinata) {
                larghezza_iniziale = passo;
                somma_iniziale = std::fabs(y_prima) + std::fabs(y);
            }
            destro = x_zero_;
            x_zero_ -= passo;
            const double larghezza = passo;
            passo /= 10;
            raffinata = true;
            if (passo < 1e-14) {
                if (al_limite(y_prima, y, larghezza))
                    return zero(riportato(x_zero_, destro), destro);
                if (!ripresa) return fine(Fine::non_convergente, x_zero_);
                lascia();
            }
            break;  // a new stage at the moved-back x
        }
    }
}

}  // namespace calc::formula
