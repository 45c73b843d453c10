#include "calc/solvers/insieme_radici.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calc::equazioni {

namespace {

using L = long double;
using CL = std::complex<long double>;

// How many times its rounding a rebuilt coefficient may be off: a root
// found to the last bit by another way than rounding the exact one is a
// unit or two away from it, not half a unit.
constexpr L kVolte = 4;
// The unit roundoff of a double, and of the extended doubles the
// rebuilding is computed in.
constexpr L kDouble = 0x1p-53L;
constexpr L kEsteso = std::numeric_limits<L>::epsilon() / 2;
// A complex product rounds by at most sqrt(5) units.
constexpr L kProdotto = 2.2360679774997897L;

// |re| + |im|: at most sqrt(2) times the modulus, never below it, and far
// cheaper than it in extended precision.
L grandezza(const CL& z) {
    return std::fabs(z.real()) + std::fabs(z.imag());
}

// gamma_j = j u / (1 - j u): the relative rounding of j operations.
L gamma(int j, L u) {
    return j * u / (1 - j * u);
}

// Computed for y = x / 2^s, s chosen so that the |y_i| have a geometric mean
// near 1: no product overflows or underflows on the way. Alongside the
// coefficients c_k of prod (z - y_i) (in extended precision), three sums:
// m_k, the elementary symmetric sum of the |y_i| (the size of the products
// that make c_k); e_k, the running bound of the rounding that rebuilding c_k
// in doubles would have (each step c_k <- c_(k-1) - y c_k rounds the product
// by sqrt(5) units of its size and the difference by one unit of the
// result, and carries the bounds of the terms before it); and d_k, the
// first-order change of c_k when each root moves by the rounding of its
// shown value (half a unit of its last place, and half the smallest
// subnormal's spacing for a root a double holds only as a subnormal or as
// 0). A set passes when each c_k stands within kVolte (d_k + e_k) of the
// typed coefficient, plus the rounding of the extended products.
template <class T>
L scarto(std::span<const double> a, const std::vector<std::complex<T>>& radici) {
    const int n = static_cast<int>(a.size()) - 1;
    if (n < 0 || static_cast<int>(radici.size()) != n) return std::numeric_limits<L>::infinity();
    if (n == 0) return 0;
    // The scale is a power of two, so any choice of it leaves every product
    // exact: a root's binary exponent is near enough to its size.
    long somma_esponenti = 0;
    int non_nulle = 0;
    for (std::complex<T> x : radici) {
        if (!std::isfinite(x.real()) || !std::isfinite(x.imag()))
            return std::numeric_limits<L>::infinity();
        if (x != std::complex<T>()) {
            somma_esponenti += std::ilogb(std::max(std::fabs(x.real()), std::fabs(x.imag())));
            ++non_nulle;
        }
    }
    const int s = non_nulle ? static_cast<int>(std::lround(static_cast<double>(somma_esponenti) /
                                                           non_nulle))
                            : 0;
    const L spaziatura = std::ldexp(1.0L, -1075 - s);
    std::vector<CL> c{CL(1)};
    std::vector<L> m{1}, d{0}, e{0};
    for (std::complex<T> x : radici) {
        const CL y(std::ldexp(L(x.real()), -s), std::ldexp(L(x.imag()), -s));
        // y is scaled: its squared modulus neither overflows nor underflows.
        const L r = std::sqrt(std::norm(y));
        const L spostamento = kDouble * r + spaziatura;
        c.push_back(0);
        m.push_back(0);
        d.push_back(0);
        e.push_back(0);
        for (std::size_t i = c.size() - 1; i > 0; --i) {
            const L prodotto = r * grandezza(c[i]);
            c[i] = c[i - 1] - y * c[i];
            e[i] = e[i - 1] + r * e[i] + kDouble * (kProdotto * prodotto + grandezza(c[i]));
            d[i] = d[i - 1] + r * d[i] + spostamento * m[i];
            m[i] = m[i - 1] + r * m[i];
        }
        e[0] = r * e[0] + kDouble * kProdotto * r * grandezza(c[0]);
        c[0] = -y * c[0];
        d[0] = r * d[0] + spostamento * m[0];
        m[0] = r * m[0];
    }
    // The first-order change leaves out terms smaller by the relative move
    // of a root times n: a margin of twice that covers them.
    const L margine = 1 + 2 * n * kDouble;
    const L calcolo = gamma(4 * n + 2, kEsteso);
    const L guida = a[static_cast<std::size_t>(n)];
    L peggiore = 0;
    for (int k = 0; k <= n; ++k) {
        const L atteso = std::ldexp(L(a[static_cast<std::size_t>(k)]) / guida, s * (k - n));
        const std::size_t i = static_cast<std::size_t>(k);
        const L scarto = std::abs(c[i] - atteso);
        const L limite =
            kVolte * (d[i] * margine + e[i]) + calcolo * std::max(m[i], std::fabs(atteso));
        if (!std::isfinite(scarto) || !std::isfinite(limite))
            return std::numeric_limits<L>::infinity();
        if (scarto == 0) continue;
        if (limite == 0) return std::numeric_limits<L>::infinity();
        peggiore = std::max(peggiore, scarto / limite);
    }
    return peggiore;
}

}  // namespace

long double scarto_insieme(std::span<const double> a,
                           const std::vector<std::complex<double>>& radici) {
    return scarto(a, radici);
}

long double scarto_insieme(std::span<const double> a,
                           const std::vector<std::complex<long double>>& radici) {
    return scarto(a, radici);
}

std::vector<Gruppo> in_coppie(const std::vector<CL>& z) {
    std::vector<Gruppo> gruppi;
    std::vector<bool> usata(z.size(), false);
    for (std::size_t i = 0; i < z.size(); ++i) {
        if (usata[i]) continue;
        usata[i] = true;
        const CL specchio = std::conj(z[i]);
        std::size_t vicina = z.size();
        for (std::size_t j = 0; j < z.size(); ++j)
            if (!usata[j] && (vicina == z.size() ||
                              std::norm(z[j] - specchio) < std::norm(z[vicina] - specchio)))
                vicina = j;
        // Squared distances compare as the distances do, without hypot.
        if (vicina == z.size() || std::norm(z[i] - specchio) <= std::norm(z[vicina] - specchio)) {
            gruppi.push_back({CL(z[i].real(), 0), false, i, i});
            continue;
        }
        usata[vicina] = true;
        const CL media = (z[i] + std::conj(z[vicina])) / L(2);
        // An imaginary part below half a unit of the real part's last place
        // in a double is rounding alone: two real roots.
        const bool reali = std::fabs(media.imag()) <= kDouble * std::fabs(media.real());
        gruppi.push_back({CL(media.real(), reali ? 0 : std::fabs(media.imag())), true, i, vicina});
    }
    return gruppi;
}

}  // namespace calc::equazioni
