#pragma once
// Checks of computed roots that know nothing of the method that found them,
// in extended precision: the backward error of one root, and the polynomial
// a set of roots rebuilds.
#include <cmath>
#include <complex>
#include <vector>

namespace calc::equazioni::verifica {

// |P(x)| / sum |a_k| |x|^k, a_0 first (0 when every term is 0).
template <class Coefficienti>
long double errore_all_indietro(const Coefficienti& a, std::complex<double> x) {
    std::complex<long double> p = 0;
    long double s = 0;
    const std::complex<long double> z(x.real(), x.imag());
    const long double r = std::abs(z);
    for (std::size_t k = a.size(); k-- > 0;) {
        p = p * z + static_cast<long double>(a[k]);
        s = s * r + std::fabs(static_cast<long double>(a[k]));
    }
    return s == 0 ? 0 : std::abs(p) / s;
}

// e * prod (x - x_i), lowest power first, with the size of the products that
// make each coefficient: e times the elementary symmetric sum of the |x_i|
// of its order.
struct Prodotto {
    std::vector<std::complex<long double>> c;
    std::vector<long double> m;
};

inline Prodotto prodotto_dei_fattori(long double e,
                                     const std::vector<std::complex<double>>& radici) {
    Prodotto p{{e}, {std::fabs(e)}};
    for (std::complex<double> x : radici) {
        const std::complex<long double> z(x.real(), x.imag());
        std::vector<std::complex<long double>> n(p.c.size() + 1, 0.0L);
        std::vector<long double> nm(p.m.size() + 1, 0);
        for (std::size_t i = 0; i < p.c.size(); ++i) {
            n[i + 1] += p.c[i];
            n[i] -= z * p.c[i];
            nm[i + 1] += p.m[i];
            nm[i] += std::abs(z) * p.m[i];
        }
        p.c = n;
        p.m = nm;
    }
    return p;
}

}  // namespace calc::equazioni::verifica
