#include "calc/formula/zeri.h"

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
    auto valuta = [&](double x, double& y) {
        ++r.valutazioni;
        Esito e = f(x);
        if (!e.ok()) {
            r.fine = Fine::errore;
            r.errore = e;
            r.x = x;
            return false;
        }
        y = e.valore;
        return true;
    };
    bool prima = true;
    for (;;) {
        // A stage: its first value is what every step is compared with.
        if (stop && stop()) {
            r.fine = Fine::interrotto;
            r.x = x_zero_;
            return r;
        }
        double y0;
        if (!valuta(x_zero_, y0)) return r;
        if (prima && continuata_ && y0 == 0) {
            // Going on from an exact zero: step past it.
            double oltre = x_zero_ + passo;
            if (oltre == x_zero_) {
                r.fine = Fine::nessuno;
                r.x = x_zero_;
                return r;
            }
            x_zero_ = oltre;
            if (!valuta(x_zero_, y0)) return r;
        }
        prima = false;
        for (;;) {
            if (stop && stop()) {
                r.fine = Fine::interrotto;
                r.x = x_zero_;
                return r;
            }
            double x = x_zero_ + passo;
            if (x == x_zero_) {
                // The step no longer moves x: after a refinement the bracket's
                // left end is the zero, else there is none.
                continuata_ = true;
                r.fine = raffinata ? Fine::zero : Fine::nessuno;
                r.x = x_zero_;
                return r;
            }
            x_zero_ = x;
            double y;
            if (!valuta(x_zero_, y)) return r;
            if (segno(y) == segno(y0)) {
                if (x_max_ > come_testo(x_zero_)) continue;
                r.fine = Fine::nessuno;
                r.x = x_zero_;
                return r;
            }
            if (y == 0) {
                continuata_ = true;
                r.fine = Fine::zero;
                r.x = x_zero_;
                return r;
            }
            if (std::fabs(y0 - y) <= 1e-8 || y0 == 0) {
                continuata_ = true;
                r.fine = Fine::zero;
                r.x = std::fabs(x_zero_ - passo) < 1e-8 ? 0 : x_zero_ - passo;
                return r;
            }
            x_zero_ -= passo;
            passo /= 10;
            raffinata = true;
            if (passo < 1e-14) {
                r.fine = Fine::non_convergente;
                r.x = x_zero_;
                return r;
            }
            break;  // a new stage at the moved-back x
        }
    }
}

}  // namespace calc::formula
