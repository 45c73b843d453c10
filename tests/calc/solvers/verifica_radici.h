#pragma once
// Checks of computed roots that know nothing of the method that found them,
// in extended precision: the backward error of one root, and the polynomial
// a set of roots rebuilds.
#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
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
// of its order. The roots as doubles, or in extended precision (a root
// beyond the range of a double among them).
struct Prodotto {
    std::vector<std::complex<long double>> c;
    std::vector<long double> m;
};

template <class T>
Prodotto prodotto_dei_fattori(long double e, const std::vector<std::complex<T>>& radici) {
    Prodotto p{{e}, {std::fabs(e)}};
    for (std::complex<T> x : radici) {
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

// How far each root of a polynomial built from known roots may move when
// its coefficients move by eta times the size of the products that make
// them (|delta a_k| <= eta M_k, M_k = |e| times the elementary symmetric sum
// of the |x_j| of order n - k). A moved root z satisfies
// |e| prod |z - x_j| <= eta sum M_k |z|^k; for root i, counting its k
// nearest neighbours as one cluster with it, that gives a radius
// rho_k = (eta S(x_i) / (|e| prod_(j beyond k) d_j))^(1 / (k + 1)) around
// the cluster, whose own span is d_k. The bound is the least d_k + rho_k.
inline std::vector<long double> limiti_di_condizionamento(
    const std::vector<std::complex<long double>>& vere, long double eta) {
    const std::size_t n = vere.size();
    std::vector<long double> m{1};
    for (const auto& x : vere) {
        std::vector<long double> nm(m.size() + 1, 0);
        for (std::size_t i = 0; i < m.size(); ++i) {
            nm[i + 1] += m[i];
            nm[i] += std::abs(x) * m[i];
        }
        m = nm;
    }
    std::vector<long double> limiti;
    for (std::size_t i = 0; i < n; ++i) {
        const long double r = std::abs(vere[i]);
        long double s = 0;
        for (std::size_t k = m.size(); k-- > 0;)
            s = s * r + m[k];
        std::vector<long double> d;
        for (std::size_t j = 0; j < n; ++j)
            if (j != i) d.push_back(std::abs(vere[i] - vere[j]));
        std::sort(d.begin(), d.end());
        long double migliore = std::numeric_limits<long double>::infinity();
        for (std::size_t k = 0; k < n; ++k) {
            // log of the product of the distances beyond the k nearest.
            long double lp = 0;
            bool nulla = false;
            for (std::size_t j = k; j < d.size(); ++j) {
                if (d[j] == 0) nulla = true;
                lp += std::log(d[j]);
            }
            if (nulla) continue;
            const long double rho = std::exp((std::log(eta * s) - lp) / (k + 1));
            migliore = std::min(migliore, (k ? d[k - 1] : 0) + rho);
        }
        limiti.push_back(migliore);
    }
    return limiti;
}

// Shown roots matched to the true ones, nearest pairs first: for each true
// root, the index of its shown root.
inline std::vector<std::size_t> abbina(const std::vector<std::complex<long double>>& vere,
                                       const std::vector<std::complex<double>>& mostrate) {
    struct Coppia {
        long double d;
        std::size_t v, m;
    };
    std::vector<Coppia> tutte;
    for (std::size_t v = 0; v < vere.size(); ++v)
        for (std::size_t k = 0; k < mostrate.size(); ++k)
            tutte.push_back({std::abs(vere[v] - std::complex<long double>(mostrate[k].real(),
                                                                          mostrate[k].imag())),
                             v, k});
    std::sort(tutte.begin(), tutte.end(),
              [](const Coppia& a, const Coppia& b) { return a.d < b.d; });
    std::vector<std::size_t> abbinata(vere.size(), mostrate.size());
    std::vector<bool> presa(mostrate.size(), false);
    for (const Coppia& c : tutte)
        if (abbinata[c.v] == mostrate.size() && !presa[c.m]) {
            abbinata[c.v] = c.m;
            presa[c.m] = true;
        }
    return abbinata;
}

}  // namespace calc::equazioni::verifica
