#pragma once
// One rule for every equation solver on a set of roots it is about to show:
// whether the set rebuilds the polynomial within rounding, and how roots
// found all at once become real roots and conjugate pairs.
//
// The set check takes "within rounding" as the rounding of the rebuilding
// itself: a_n * prod (x - x_i) over the shown roots is compared with the
// typed coefficients, and each coefficient may differ by what moving every
// root by a few units in its last place (a subnormal's spacing at least)
// changes in the products that make it, plus the rounding of the products
// and sums of the rebuilding. Exact roots shown to the nearest double pass;
// a set that shows a wrong digit in a well-fixed root, a pair where the
// roots are real, a root lost or counted twice, fails.
#include <complex>
#include <cstddef>
#include <span>
#include <vector>

namespace calc::equazioni {

// The worst ratio, over the coefficients, of the rebuilt coefficient's
// difference from a_k to the rounding it may have: at most 1 passes.
// `a` holds a_0 .. a_n (a_n not 0), `radici` the n roots (a pair as two
// points). Infinity when the count of roots is not n or a value is not
// finite; 0 for degree 0 with no roots.
long double scarto_insieme(std::span<const double> a,
                           const std::vector<std::complex<double>>& radici);
// The same for roots held in extended precision, where some lie beyond the
// range of a double.
long double scarto_insieme(std::span<const double> a,
                           const std::vector<std::complex<long double>>& radici);

inline bool regge_come_insieme(std::span<const double> a,
                               const std::vector<std::complex<double>>& radici) {
    return scarto_insieme(a, radici) <= 1;
}

// Roots found all at once as real roots and conjugate pairs: a root is real
// when its mirror image lies nearer to it than to any other root; otherwise
// it is paired with the root nearest its mirror image, and the pair is the
// mean of the one and the other's conjugate (`x` its upper point). A pair
// whose imaginary part is below half a unit of its real part's last place
// in a double is two real roots (`coppia` set, `x` real). `da` and `con`
// are the places in `z` of the roots it was made of (the same for one).
struct Gruppo {
    std::complex<long double> x;
    bool coppia = false;
    std::size_t da = 0, con = 0;
};
std::vector<Gruppo> in_coppie(const std::vector<std::complex<long double>>& z);

}  // namespace calc::equazioni
