/*
 * Computes the integrals and the derivative declared in the header. Each rule turns its interval
 * into a series of points and weights and feeds them one at a time to the shared `punto`
 * accumulator. That accumulator stops at the first point the function cannot answer, or when the
 * callback cancels. `valore` then scales and checks the sum, turning an overflow into an
 * unexpected-error status.
 */
#include "calc/formula/integrali.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::formula {

const double kNodi[6] = {0.2386191861,  -0.2386191861, 0.6612093865,
                         -0.6612093865, 0.9324695142,  -0.9324695142};
const double kPesi[6] = {0.4679139346, 0.4679139346, 0.360761573,
                         0.360761573,  0.1713244924, 0.1713244924};

namespace {

Esito rifiutata() {
    Esito e;
    e.tipo = Tipo::controllo;
    e.codice = kRichiestaRifiutata;
    return e;
}

Esito annullata() {
    Esito e;
    e.tipo = Tipo::interrotto;
    return e;
}

// `rt::checked` throws on an out-of-range result. The exception becomes a `Tipo::imprevisto`
// status carrying the run-time error number, so callers always get an `Esito`.
Esito valore(double v) {
    Esito e;
    try {
        e.valore = rt::checked(v);
    } catch (const rt::RuntimeError& err) {
        e.tipo = Tipo::imprevisto;
        e.numero = err.number();
        e.descrizione = "Numero troppo grande";
    }
    return e;
}

// Progress of x through [a, b]. `b == a` counts as done rather than dividing by zero, and the
// clamp keeps rounding from leaving 0 to 1.
double frazione(double x, double a, double b) {
    if (b == a) return 1;
    return std::clamp((x - a) / (b - a), 0.0, 1.0);
}

}  // namespace

Esito integrale(Regola regola, double a, double b, bool infinito, double s, const FunzionePunto& f,
                const DopoPunto& dopo) {
    // Gauss is never refused. The other two rules need a finite limit and a step that is above 0
    // and finite; a NaN step also fails `s > 0`.
    if (regola != Regola::gauss && (infinito || !(s > 0) || !std::isfinite(s))) return rifiutata();
    double somma = 0;
    // The point's weighted value is added before the callback runs, so the partial sum the
    // callback sees already includes it.
    auto punto = [&](double x, double peso, double progresso, Esito& errore) {
        Esito e = f(x);
        if (!e.ok()) {
            errore = e;
            return false;
        }
        somma += peso * e.valore;
        if (dopo && dopo(progresso, somma)) {
            errore = annullata();
            return false;
        }
        return true;
    };
    Esito errore;
    if (regola == Regola::gauss) {
        for (int k = 0; k < 6; ++k) {
            double x, peso;
            if (infinito) {
                // Maps each node t in (-1, 1) onto (a, infinity): t near -1 goes far out and t = 1
                // lands on a. The weight carries |dx/dt| = 2/(1+t)^2, doubled here and halved by
                // the final 0.5.
                x = 2 / (1 + kNodi[k]) + a - 1;
                peso = 4 * kPesi[k] / ((1 + kNodi[k]) * (1 + kNodi[k]));
            } else {
                // Linear map of [-1, 1] onto [a, b]; the Jacobian (b - a)/2 is applied once, to
                // the sum.
                x = (kNodi[k] * (b - a) + b + a) / 2;
                peso = kPesi[k];
            }
            if (!punto(x, peso, (k + 1) / 6.0, errore)) return errore;
        }
        return valore(somma * (infinito ? 0.5 : (b - a) / 2));
    }
    // n equal intervals: every loop ends whatever the step.
    double intervalli = std::max(1.0, std::round(1 / s));
    // The number of intervals is rounded from 1/s. For example, s = 0.3 gives round(3.33) = 3,
    // which Simpson raises to 4; s = 5 gives round(0.2) = 0, which the `max` lifts to 1 (Simpson:
    // 2).
    if (regola == Regola::simpson && std::fmod(intervalli, 2) != 0) intervalli += 1;
    double h = (b - a) / intervalli;
    const long n = static_cast<long>(intervalli);
    if (regola == Regola::simpson) {
        if (!punto(a, 1, 0, errore)) return errore;
        for (long k = 1; k < n; ++k) {
            double x = a + static_cast<double>(k) * h;
            if (!punto(x, k % 2 ? 4 : 2, frazione(x, a, b), errore)) return errore;
        }
        if (!punto(b, 1, 1, errore)) return errore;
        // The factor h/3 applies to the whole sum, f(b) included: h/3 * (sum + f(b)).
        return valore(h / 3 * somma);
    }
    // Each midpoint is weighted by h, so the sum is already the integral. Progress is reported at
    // the interval's right end.
    for (long k = 0; k < n; ++k) {
        double x = a + static_cast<double>(k) * h;
        if (!punto(x + h / 2, h, frazione(x + h, a, b), errore)) return errore;
    }
    return valore(somma);
}

Esito derivata(double x, double s, const FunzionePunto& f) {
    // The step is relative to x, for example x = 2 and s = 0.0001 gives h = 0.0002. Both points
    // are evaluated before the zero-step check, so a failing point is reported ahead of the
    // division by zero.
    double h = x == 0 ? s : s * x;
    Esito f1 = f(x - h / 2);
    if (!f1.ok()) return f1;
    Esito f2 = f(x + h / 2);
    if (!f2.ok()) return f2;
    if (h == 0) {
        Esito e;
        e.tipo = Tipo::riduzione;
        e.codice = 1;
        return e;
    }
    return valore((f2.valore - f1.valore) / h);
}

}  // namespace calc::formula
