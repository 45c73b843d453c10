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

}  // namespace

RicercaZeri::Risultato RicercaZeri::cerca(const FunzionePunto& f,
                                          const std::function<bool()>& stop) {
    Risultato r;
    double passo = 0.1;
    bool raffinata = false;
    // The point on the other side of the change of sign being refined.
    double destro = x_zero_;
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
    // The first point from x_zero_ on (after it when it failed) that
    // evaluates starts a stage. Across a gap no sign is compared: the stage
    // after it starts afresh with the step of 0.1. The walk over the gap
    // begins at the step it met the gap with and widens every ten points.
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
            x_zero_ = x;
            if (valuta(x_zero_, y0)) {
                passo = 0.1;
                raffinata = false;
                return true;
            }
            if (finita) return false;
        }
    };
    bool prima = true;
    bool vuoto = false;  // x_zero_ is a point that failed
    for (;;) {
        // A stage: its first value is what every step is compared with.
        if (interrotta()) return fine(Fine::interrotto, x_zero_);
        double y0 = 0;
        if (vuoto || !valuta(x_zero_, y0)) {
            if (finita || !dopo_il_vuoto(y0)) return r;
            vuoto = false;
        }
        if (prima && continuata_ && y0 == 0) {
            // Going on from an exact zero: step past it.
            const double oltre = x_zero_ + passo;
            if (oltre == x_zero_) return fine(Fine::nessuno, x_zero_);
            x_zero_ = oltre;
            if (!valuta(x_zero_, y0) && (finita || !dopo_il_vuoto(y0))) return r;
        }
        prima = false;
        double y_prima = y0;
        for (;;) {
            if (interrotta()) return fine(Fine::interrotto, x_zero_);
            const double x = x_zero_ + passo;
            if (x == x_zero_) {
                // The step no longer moves x: after a refinement the bracket
                // is two neighbouring numbers and its left end is the zero;
                // the next search starts on its other side.
                if (!raffinata) return fine(Fine::nessuno, x_zero_);
                continuata_ = true;
                fine(Fine::zero, x_zero_);
                x_zero_ = destro;
                return r;
            }
            x_zero_ = x;
            double y;
            if (!valuta(x_zero_, y)) {
                if (finita) return r;
                vuoto = true;
                break;
            }
            if (segno(y) == segno(y0)) {
                if (x_max_ > come_testo(x_zero_)) {
                    y_prima = y;
                    continue;
                }
                return fine(Fine::nessuno, x_zero_);
            }
            if (y == 0) {
                continuata_ = true;
                return fine(Fine::zero, x_zero_);
            }
            // A zero only where the values on both sides of the last step are
            // negligible, not merely the stage's first value.
            if ((std::fabs(y0 - y) <= 1e-8 && std::fabs(y_prima - y) <= 1e-8) || y0 == 0) {
                continuata_ = true;
                return fine(Fine::zero, std::fabs(x_zero_ - passo) < 1e-8 ? 0 : x_zero_ - passo);
            }
            destro = x_zero_;
            x_zero_ -= passo;
            passo /= 10;
            raffinata = true;
            if (passo < 1e-14) return fine(Fine::non_convergente, x_zero_);
            break;  // a new stage at the moved-back x
        }
    }
}

}  // namespace calc::formula
