#include "calc/formula/numero15.h"

#include <cmath>
#include <cstdint>
#include <cstring>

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

// |v| rounded to 15 significant digits as the number text rounds (to
// nearest, exact ties to even), read back: N * 10^-k with N a whole number
// of 15 digits and 10^|k| an exact double, so that one correctly rounded
// division or product gives the double the text reads as. False when the
// magnitude needs a power of ten beyond the exact ones.
bool veloce(double m, double& r) {
    std::uint64_t bits;
    std::memcpy(&bits, &m, sizeof bits);
    int b = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    int k = 14 - ((b * 1233) >> 12);
    for (int tentativo = 0; tentativo < 3; ++tentativo) {
        if (k < -22 || k > 22) return false;
        double p = kPotenze[k < 0 ? -k : k];
        double alto = k >= 0 ? m * p : m / p;
        if (alto > 1e15) {
            --k;
            continue;
        }
        if (alto < 1e14) {
            ++k;
            continue;
        }
        double intero = static_cast<double>(static_cast<std::int64_t>(alto));  // alto > 0
        double mezzo = (alto - intero) - 0.5;  // exact: alto has a few fraction bits
        // The rounding error of alto is below its last bit, so only an
        // apparent tie needs the exact remainder.
        double n;
        if (mezzo > 0) {
            n = intero + 1;
        } else if (mezzo < 0) {
            n = intero;
        } else {
            double resto = k >= 0 ? std::fma(m, p, -alto) : std::fma(-alto, p, m);
            if (resto > 0)
                n = intero + 1;
            else if (resto < 0)
                n = intero;
            else
                n = (static_cast<std::int64_t>(intero) & 1) ? intero + 1 : intero;
        }
        r = k >= 0 ? n / p : n * p;
        return true;
    }
    return false;
}

}  // namespace

double arrotonda15(double v) {
    double m = std::fabs(v);
    double r;
    if (!(m >= 1e-7 && m < 1e22) || !veloce(m, r)) return lento(v);
    return v < 0 ? -r : r;
}

std::string testo_numero(double v) {
    return rt::ltrim(rt::str(v));
}

}  // namespace calc::formula
