#include "calc/formula/numero15.h"

#include <cmath>
#include <cstdint>

#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::formula {

namespace {

// Exact powers of ten as doubles: 10^0 to 10^22.
constexpr double kPotenze[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double lento(double v) {
    return rt::val(rt::str(v));
}

// The 15 significant digits of |v| as a whole number N < 10^15 + 1 with
// |v| ~ N * 10^(e - 14), rounded as the number text rounds (to nearest,
// exact ties to even). Works when 10^|14 - e| is an exact double. Returns
// false when the decimal exponent e falls outside that window.
bool cifre15(double m, int& e, double& n) {
    for (int tentativo = 0; tentativo < 3; ++tentativo) {
        int k = 14 - e;
        if (k < -22 || k > 22) return false;
        double p = kPotenze[k < 0 ? -k : k];
        double alto, basso;
        if (k >= 0) {
            // m * 10^k exactly as alto + basso.
            alto = m * p;
            basso = std::fma(m, p, -alto);
        } else {
            // m / 10^-k: the quotient and its exact remainder, scaled.
            alto = m / p;
            double resto = std::fma(-alto, p, m);  // exact: m - alto * p
            basso = resto / p;                     // only its sign and size matter
        }
        if (alto >= 1e15) {
            ++e;
            continue;
        }
        if (alto < 1e14) {
            --e;
            continue;
        }
        double intero = std::floor(alto);
        double mezzo = (alto - intero) - 0.5;  // exact
        double arrotondato;
        if (k < 0) {
            // basso was rounded by the division: decide on the exact remainder.
            double resto = std::fma(-alto, p, m);
            if (mezzo > 0 || (mezzo == 0 && resto > 0))
                arrotondato = intero + 1;
            else if (mezzo < 0 || (mezzo == 0 && resto < 0))
                arrotondato = intero;
            else
                arrotondato = std::fmod(intero, 2) == 0 ? intero : intero + 1;
        } else if (mezzo > -basso) {
            arrotondato = intero + 1;
        } else if (mezzo < -basso) {
            arrotondato = intero;
        } else {
            arrotondato = std::fmod(intero, 2) == 0 ? intero : intero + 1;
        }
        n = arrotondato;
        return true;
    }
    return false;
}

}  // namespace

double arrotonda15(double v) {
    if (v == 0 || !std::isfinite(v)) return lento(v);
    double m = std::fabs(v);
    int e = static_cast<int>(std::floor(std::log10(m)));
    double n;
    if (!cifre15(m, e, n)) return lento(v);
    int k = 14 - e;
    if (k < -22 || k > 22) return lento(v);
    // One correctly rounded operation on exact operands: the nearest double
    // to the decimal value, as reading the text gives.
    double r = k >= 0 ? n / kPotenze[k] : n * kPotenze[-k];
    return v < 0 ? -r : r;
}

std::string testo_numero(double v) {
    return rt::ltrim(rt::str(v));
}

}  // namespace calc::formula
