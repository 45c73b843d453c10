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
// that is not a root, and `livello_mostrato`, when given, gets the level the
// run shows at its end. False where the run does not start.
template <class Passo>
bool ogni_passo16(const std::array<double, 17>& c, bool passo_a_passo, Passo&& passo,
                  int* livello_mostrato = nullptr) {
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
        if (r.esito == Polinomio16::Esito::radice) continue;
        if (livello_mostrato) *livello_mostrato = livello;
        return true;
    }
}

// The same for coefficients a0, a1, ... of any degree up to 16.
template <class Passo>
bool ogni_passo16(const std::vector<double>& a, bool passo_a_passo, Passo&& passo,
                  int* livello_mostrato = nullptr) {
    std::array<double, 17> c{};
    std::copy(a.begin(), a.end(), c.begin());
    return ogni_passo16(c, passo_a_passo, passo, livello_mostrato);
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
    // The coefficients over the whole range of a double: roots from below
    // the smallest double to near the largest, and
    kOltre = 5,  // one real root beyond the largest double among them
    kAmpie = 6,  // none beyond it
};
// The kinds of the sweeps over every size a double holds (kOltre, kAmpie)
// come after the others.
constexpr int kTipi = 5;
constexpr int kTipiAmpi = 7;
inline const char* nome_tipo(int t) {
    static const char* nomi[] = {"clustered", "spread",           "random",     "mixed-magnitude",
                                 "multiple",  "one beyond range", "whole range"};
    return nomi[t];
}

// Whether a double cannot hold a root: a part beyond the largest double.
inline bool oltre_il_massimo(const CL& x) {
    return !std::isfinite(static_cast<double>(x.real())) ||
           !std::isfinite(static_cast<double>(x.imag()));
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
        if (tipo == kOltre || tipo == kAmpie) ampie(v.radici, n, tipo == kOltre);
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
        if (tipo == kEstremi || tipo == kOltre || tipo == kAmpie) {
            // The products' sizes centred on 1, so that every coefficient
            // is a normal double; over the whole range, then moved as far as
            // the room left allows.
            const auto [c1, m1] = verifica::prodotto_dei_fattori(1, v.radici);
            const L alto = *std::max_element(m1.begin(), m1.end());
            const L basso = *std::min_element(m1.begin(), m1.end());
            L centro = 1 / std::sqrt(alto * basso);
            if (tipo != kEstremi) {
                const double agio =
                    static_cast<double>(std::max(0.0L, (600 - std::log10(alto / basso)) / 2));
                centro *= std::pow(10.0L, reale(-agio, agio));
            }
            guida = static_cast<double>(guida * centro);
        }
        const auto [c, m] = verifica::prodotto_dei_fattori(guida, v.radici);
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

    // With `oltre`, a real root of 1e308.5 to 1e340 (beyond the largest
    // double), either sign; in two sets of three a root of 1e-420 to 1e-300
    // (at or below the smallest double), and, without `oltre`, in two of
    // three one of 1e200 to 1e300. Then roots (real, or pairs when there is
    // room) of sizes 10^(s u), u uniform in -1 .. 1, s up to 450 decades
    // shared among them. The sets whose coefficients a double does not hold
    // are refused by the caller.
    void ampie(std::vector<CL>& r, int n, bool oltre) {
        if (oltre) r.emplace_back((u(0, 1) ? 1 : -1) * std::pow(10.0L, reale(308.5, 340)), 0);
        auto resto = [&] { return n - static_cast<int>(r.size()); };
        if (resto() > 0 && u(0, 2) != 0) metti_lunga(r, resto(), reale(-420, -300));
        if (resto() > 0 && !oltre && u(0, 2) != 0) metti_lunga(r, resto(), reale(200, 300));
        const double s = std::pow(10.0, reale(0, std::log10(450.0 / n)));
        while (resto() > 0)
            metti_lunga(r, resto(), s * reale(-1, 1));
    }

    // A root of 10^decadi, real or (with room for two) a pair, in extended
    // precision: a double may not hold it.
    void metti_lunga(std::vector<CL>& r, int resto, double decadi) {
        const CL z =
            std::polar(std::pow(10.0L, static_cast<L>(decadi)), static_cast<L>(reale(0.05, 3.1)));
        if (resto >= 2 && u(0, 2) == 0) {
            r.push_back(z);
            r.push_back(std::conj(z));
        } else {
            r.emplace_back(u(0, 1) ? std::abs(z) : -std::abs(z), 0);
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

// Whether a double cannot hold one of the true roots: a run then ends in an
// overflow, after the others are shown.
inline bool con_radice_oltre(const Vero& v) {
    return std::any_of(v.radici.begin(), v.radici.end(),
                       [](const CL& x) { return oltre_il_massimo(x); });
}

// How a shown set stands against the true roots.
struct Giudizio {
    bool oltre = false;   // a root a double holds not shown, or beyond ten times its bound
    bool realta = false;  // a real root shown complex or the reverse, beyond its bound
    L peggiore = 0;       // the worst distance against its bound
};

// A root beyond the largest double is shown by none (it is left out of the
// matching); every other one is matched to a shown root. A double holds a
// root only to the nearest multiple of the smallest subnormal, so half of
// that adds to every bound: a root below the smallest double is shown as 0.
inline Giudizio giudica(const Vero& v, const std::vector<std::complex<double>>& mostrate) {
    Giudizio g;
    const int n = static_cast<int>(v.a.size()) - 1;
    const std::vector<L> limiti = verifica::limiti_di_condizionamento(
        v.radici, v.eta + n * std::numeric_limits<double>::epsilon() / 2);
    std::vector<CL> rappresentabili;
    std::vector<L> limiti_r;
    for (std::size_t i = 0; i < v.radici.size(); ++i)
        if (!oltre_il_massimo(v.radici[i])) {
            rappresentabili.push_back(v.radici[i]);
            limiti_r.push_back(limiti[i] + 0x1p-1075L);
        }
    const std::vector<std::size_t> abbinate = verifica::abbina(rappresentabili, mostrate);
    if (mostrate.size() > rappresentabili.size()) {
        g.oltre = true;
        g.peggiore = std::numeric_limits<L>::infinity();
    }
    for (std::size_t i = 0; i < rappresentabili.size(); ++i) {
        if (abbinate[i] >= mostrate.size()) {
            g.oltre = true;
            g.peggiore = std::numeric_limits<L>::infinity();
            continue;
        }
        const std::complex<double> x = mostrate[abbinate[i]];
        const CL vera = rappresentabili[i];
        const L d = std::abs(vera - CL(x.real(), x.imag()));
        const L rapporto = d / limiti_r[i];
        g.peggiore = std::max(g.peggiore, rapporto);
        if (rapporto > 10) g.oltre = true;
        if ((vera.imag() == 0) != (x.imag() == 0) &&
            std::max(std::fabs(vera.imag()), static_cast<L>(std::fabs(x.imag()))) >
                10 * limiti_r[i])
            g.realta = true;
    }
    return g;
}

}  // namespace calc::equazioni::veri
