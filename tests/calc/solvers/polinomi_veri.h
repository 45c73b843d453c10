#pragma once
// Polynomials built from known roots, for sweeps that judge the equation
// solvers against the true roots (the tests, and the tool that compares two
// builds on the same seeded polynomials). The true roots come from the
// construction, never from a solver.
#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

#include "calc/solvers/polinomio16.h"
#include "tests/calc/solvers/verifica_radici.h"

namespace calc::equazioni::veri {

// One run of the degree-16 solver on the coefficients `c`, its precision
// level held as the window holds it: `passo` sees each step, up to the first
// that is not a root. False where the run does not start.
template <class Passo>
bool ogni_passo16(const std::array<double, 17>& c, bool passo_a_passo, Passo&& passo) {
    int livello = 0;
    Polinomio16::Agganci agganci;
    agganci.turno = [] {};
    agganci.fermato = [] { return false; };
    agganci.livello = [&livello] { return livello; };
    agganci.alzato = [&livello](int l) { livello = l; };
    Polinomio16 p(agganci);
    if (!p.inizia(c, passo_a_passo)) return false;
    for (;;) {
        const Polinomio16::Passo r = p.prossimo();
        passo(r);
        if (r.esito != Polinomio16::Esito::radice) return true;
    }
}

// The same for coefficients a0, a1, ... of any degree up to 16.
template <class Passo>
bool ogni_passo16(const std::vector<double>& a, bool passo_a_passo, Passo&& passo) {
    std::array<double, 17> c{};
    std::copy(a.begin(), a.end(), c.begin());
    return ogni_passo16(c, passo_a_passo, passo);
}

using L = long double;
using CL = std::complex<long double>;

// The kinds of polynomial DaRadiciVere builds.
enum Tipo {
    kGrappoli = 0,  // clusters of 1 to 4 roots within 1e-6 to 1e-2 of their centre
    kSparse = 1,    // spread over twelve decades
    kCasuali = 2,   // random in the annulus 0.1 to 10
    kEstremi = 3,   // roots of 1e100 to 1e150 or their inverses beside ordinary ones
    kMultiple = 4,  // an exact double, triple or quadruple root beside simple ones
};
constexpr int kTipi = 5;
inline const char* nome_tipo(int t) {
    static const char* nomi[] = {"clustered", "spread", "random", "mixed-magnitude", "multiple"};
    return nomi[t];
}

// Polynomials built from known roots, degrees 2 to 16: in clusters (1 to 4
// roots, real or conjugate pairs, within 1e-6 to 1e-2 of their centre),
// spread over twelve decades, and random in the annulus 0.1 to 10. Every
// root is a double (real and imaginary part), so the true roots are exactly
// known; the typed coefficients are the product rounded to doubles. Each
// shown root is judged against its true root by a bound derived from its
// conditioning: the typed coefficients' rounding plus a rounding of n units
// for the solver, times ten.
struct Vero {
    std::vector<double> a;
    std::vector<CL> radici;
    L eta = 0;  // the coefficients' move, against the size of their products
};

class DaRadiciVere {
  public:
    explicit DaRadiciVere(unsigned seme) : g_(seme) {}

    Vero prossimo(int n, int tipo) {
        Vero v;
        if (tipo == kMultiple) multipla(v.radici, n);
        if (tipo == kEstremi) estremi(v.radici, n);
        while (static_cast<int>(v.radici.size()) < n) {
            const int resto = n - static_cast<int>(v.radici.size());
            if (tipo == kGrappoli) {
                grappolo(v.radici, resto);
            } else {
                const double modulo =
                    tipo == kSparse ? std::pow(10.0, reale(-6, 6)) : std::pow(10.0, reale(-1, 1));
                metti(v.radici, resto, std::polar(modulo, reale(0.05, 3.1)), u(0, 2) == 0);
            }
        }
        double guida = (u(0, 1) ? 1 : -1) * reale(1, 10) * std::pow(10.0, u(-3, 3));
        if (tipo == kMultiple) guida = (u(0, 1) ? 1 : -1) * std::ldexp(1.0, u(-3, 3));
        if (tipo == kEstremi) {
            // The products' sizes centred on 1, so that every coefficient
            // is a normal double.
            const auto [c1, m1] = verifica::prodotto_dei_fattori(1, doppie(v.radici));
            const L alto = *std::max_element(m1.begin(), m1.end());
            const L basso = *std::min_element(m1.begin(), m1.end());
            guida = static_cast<double>(guida / std::sqrt(alto * basso));
        }
        const auto [c, m] = verifica::prodotto_dei_fattori(guida, doppie(v.radici));
        // The rounding of the extended product itself, then of each double.
        v.eta = 8 * n * std::numeric_limits<L>::epsilon();
        for (std::size_t k = 0; k < c.size(); ++k) {
            v.a.push_back(static_cast<double>(c[k].real()));
            v.eta = std::max(v.eta, std::fabs(v.a[k] - c[k].real()) / m[k] +
                                        8 * n * std::numeric_limits<L>::epsilon());
        }
        return v;
    }

    static std::vector<std::complex<double>> doppie(const std::vector<CL>& z) {
        std::vector<std::complex<double>> r;
        for (const CL& x : z)
            r.emplace_back(static_cast<double>(x.real()), static_cast<double>(x.imag()));
        return r;
    }

    // Whether every typed coefficient is a normal double and none was lost:
    // else the typed polynomial no longer has the built roots.
    static bool rappresentabile(const Vero& v) {
        for (double x : v.a)
            if (!std::isnormal(x)) return false;
        return true;
    }

  private:
    int u(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
    double reale(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g_); }

    // A real root (the real part of z) or, with `coppia` and room for two,
    // the pair z, conj z.
    static void metti(std::vector<CL>& r, int resto, std::complex<double> z, bool coppia) {
        if (coppia && resto >= 2 && z.imag() != 0) {
            r.emplace_back(z.real(), z.imag());
            r.emplace_back(z.real(), -z.imag());
        } else {
            r.emplace_back(z.real() * (z.imag() < 0 ? -1 : 1) + 0.0, 0);
        }
    }

    // One exact multiple root (a real root of multiplicity 2 to 4, or a pair
    // of multiplicity 2) beside simple roots, every part a small multiple of
    // 1/4 and the leading coefficient a power of two: the coefficients are
    // exact or nearly so, and the simple roots fixed to a few units of their
    // last place.
    void multipla(std::vector<CL>& r, int n) {
        const bool coppia = n >= 4 && u(0, 2) == 0;
        const int volte = coppia ? 2 : u(2, std::min(4, n));
        const CL x(u(-12, 12) / 4.0L, coppia ? u(1, 8) / 4.0L : 0);
        for (int k = 0; k < volte; ++k) {
            r.push_back(x);
            if (coppia) r.push_back(std::conj(x));
        }
        while (static_cast<int>(r.size()) < n) {
            const int resto = n - static_cast<int>(r.size());
            CL y(u(-12, 12) / 4.0L, resto >= 2 && u(0, 2) == 0 ? u(1, 8) / 4.0L : 0);
            if (y == x || y == std::conj(x) ||
                std::count(r.begin(), r.end(), y) != 0)
                continue;
            r.push_back(y);
            if (y.imag() != 0) r.push_back(std::conj(y));
        }
    }

    // One to two roots of 1e100 to 1e150 or of their inverses (real, or a
    // pair when there is room), the rest random in the annulus 0.1 to 10.
    void estremi(std::vector<CL>& r, int n) {
        const int quante = u(1, std::max(1, std::min(2, n - 1)));
        for (int k = 0; k < quante && static_cast<int>(r.size()) < n; ++k) {
            const double modulo = std::pow(10.0, (u(0, 1) ? 1 : -1) * reale(100, 150));
            metti(r, n - static_cast<int>(r.size()), std::polar(modulo, reale(0.05, 3.1)),
                  u(0, 3) == 0);
        }
    }

    void grappolo(std::vector<CL>& r, int resto) {
        const double modulo = std::pow(10.0, reale(-1.5, 1.5));
        const bool coppie = resto >= 2 && u(0, 2) == 0;
        const int quante = u(1, std::min(4, coppie ? resto / 2 : resto));
        const double ampiezza = std::pow(10.0, reale(-6, -2)) * modulo;
        const std::complex<double> centro = coppie
                                                ? std::polar(modulo, reale(0.2, 2.9))
                                                : std::complex<double>(u(0, 1) ? modulo : -modulo);
        for (int k = 0; k < quante; ++k) {
            const std::complex<double> z =
                centro +
                std::complex<double>(reale(-1, 1) * ampiezza, coppie ? reale(-1, 1) * ampiezza : 0);
            if (coppie)
                metti(r, 2, z, true);
            else
                r.emplace_back(z.real(), 0);
        }
    }

    std::mt19937 g_;
};

// How a shown set stands against the true roots.
struct Giudizio {
    bool oltre = false;   // a root beyond ten times its bound
    bool realta = false;  // a real root shown complex or the reverse, beyond its bound
    L peggiore = 0;       // the worst distance against its bound
};

Giudizio giudica(const Vero& v, const std::vector<std::complex<double>>& mostrate) {
    Giudizio g;
    const int n = static_cast<int>(v.a.size()) - 1;
    const std::vector<L> limiti = verifica::limiti_di_condizionamento(
        v.radici, v.eta + n * std::numeric_limits<double>::epsilon() / 2);
    const std::vector<std::size_t> abbinate = verifica::abbina(v.radici, mostrate);
    for (std::size_t i = 0; i < v.radici.size(); ++i) {
        if (abbinate[i] >= mostrate.size()) {
            g.oltre = true;
            g.peggiore = std::numeric_limits<L>::infinity();
            continue;
        }
        const std::complex<double> x = mostrate[abbinate[i]];
        const CL vera = v.radici[i];
        const L d = std::abs(vera - CL(x.real(), x.imag()));
        const L rapporto =
            limiti[i] > 0 ? d / limiti[i] : (d == 0 ? 0 : std::numeric_limits<L>::infinity());
        g.peggiore = std::max(g.peggiore, rapporto);
        if (rapporto > 10) g.oltre = true;
        if ((vera.imag() == 0) != (x.imag() == 0) &&
            std::max(std::fabs(vera.imag()), static_cast<L>(std::fabs(x.imag()))) > 10 * limiti[i])
            g.realta = true;
    }
    return g;
}

}  // namespace calc::equazioni::veri
