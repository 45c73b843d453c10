// Random and wide-scale polynomials through both equation solvers, checked by
// rules that know nothing of the methods: every shown root has a small
// backward error (|P(x)| small against the sum of |a_k| |x|^k), and the shown
// roots together rebuild the polynomial (e * prod (x - x_i) against the
// coefficients, each within rounding of the sizes of its products), so a root
// lost, doubled or replaced by a point that is not a root shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "calc/solvers/equazioni.h"
#include "calc/solvers/insieme_radici.h"
#include "calc/solvers/polinomio16.h"
#include "platform/runtime/errors.h"
#include "tests/calc/solvers/polinomi_veri.h"
#include "tests/calc/solvers/verifica_radici.h"

namespace calc::equazioni {
namespace {

using L = long double;
using CL = std::complex<long double>;

// Coefficients a0..an (lowest first), an not 0.
using Poli = std::vector<double>;

std::string testo(const Poli& a) {
    std::ostringstream s;
    s.precision(17);
    for (std::size_t k = 0; k < a.size(); ++k)
        s << (k ? " + " : "") << a[k] << " x^" << k;
    return s.str();
}

using verifica::errore_all_indietro;

// The largest difference between e * prod (x - x_i) and the coefficients,
// each against e times the elementary symmetric sum of the |x_i| of its
// order (the size of the products that make that coefficient).
L errore_dell_insieme(const Poli& a, const std::vector<std::complex<double>>& radici) {
    const auto [c, m] = verifica::prodotto_dei_fattori(a.back(), radici);
    L peggiore = 0;
    for (std::size_t k = 0; k < a.size(); ++k) {
        L d = std::abs(c[k] - CL(a[k]));
        L scala = std::max(m[k], std::fabs(static_cast<L>(a[k])));
        if (scala > 0) peggiore = std::max(peggiore, d / scala);
    }
    return peggiore;
}

// Random polynomials of one degree: a mix of wide-scale coefficients, sparse
// ones (biquadratics among them) and products of roots far apart.
class Generatore {
  public:
    // `ampiezza`: the decades either side of 1 that a coefficient may take.
    Generatore(unsigned seme, int ampiezza) : g_(seme), ampiezza_(ampiezza) {}

    Poli prossimo(int n) {
        switch (u(0, 3)) {
            case 0:
                return coefficienti(n, ampiezza_ / 2, false);
            case 1:
                return coefficienti(n, ampiezza_, true);
            default:
                return da_radici(n);
        }
    }

  private:
    int u(int a, int b) { return std::uniform_int_distribution<int>(a, b)(g_); }
    double reale(double a, double b) { return std::uniform_real_distribution<double>(a, b)(g_); }
    double segno() { return u(0, 1) ? 1 : -1; }
    double numero(int ampiezza) {
        return segno() * reale(1, 10) * std::pow(10.0, u(-ampiezza, ampiezza));
    }

    Poli coefficienti(int n, int ampiezza, bool radi) {
        Poli a(n + 1);
        for (int k = 0; k <= n; ++k)
            a[k] = numero(ampiezza);
        if (radi) {
            // Only the even powers (a biquadratic for degree 4), or random gaps.
            bool pari = u(0, 1) == 0;
            for (int k = 1; k < n; ++k)
                if ((pari && k % 2 == 1) || (!pari && u(0, 2) == 0)) a[k] = 0;
            if (u(0, 3) == 0) a[0] = 0;
        }
        return a;
    }

    Poli da_radici(int n) {
        std::vector<CL> r;
        while (static_cast<int>(r.size()) < n) {
            double modulo = std::pow(10.0, reale(-4, 4));
            if (n - static_cast<int>(r.size()) >= 2 && u(0, 2) == 0) {
                CL z = std::polar<L>(modulo, reale(0.1, 3.0));
                r.push_back(z);
                r.push_back(std::conj(z));
            } else {
                r.push_back(segno() * modulo);
            }
        }
        std::vector<CL> c{CL(numero(3))};
        for (CL z : r) {
            std::vector<CL> nc(c.size() + 1, 0);
            for (std::size_t i = 0; i < c.size(); ++i) {
                nc[i + 1] += c[i];
                nc[i] -= z * c[i];
            }
            c = nc;
        }
        Poli a(n + 1);
        for (int k = 0; k <= n; ++k)
            a[k] = static_cast<double>(c[k].real());
        return a;
    }

    std::mt19937 g_;
    int ampiezza_;
};

struct Esito;
void riassunto(const Esito& e);

struct Esito {
    int casi = 0, falliti = 0;
    L peggiore_radice = 0, peggiore_insieme = 0;
    // Complete sets that fail the solvers' own set check: shown only when
    // no method found a set that passes it.
    int fuori_controllo = 0;
};

void riassunto(const Esito& e) {
    std::printf("%s: %d complete sets, %d failing the set check\n",
                testing::UnitTest::GetInstance()->current_test_info()->name(), e.casi,
                e.fuori_controllo);
}

// Backward error bounds: far above rounding, far below any wrong answer.
constexpr L kRadice = 1e-11L;
constexpr L kInsieme = 1e-7L;

void verifica(const Poli& a, const std::vector<std::complex<double>>& radici, Esito& e) {
    ++e.casi;
    bool buono = static_cast<int>(radici.size()) == static_cast<int>(a.size()) - 1;
    L peggiore = 0;
    for (auto x : radici)
        peggiore = std::max(peggiore, errore_all_indietro(a, x));
    L insieme = errore_dell_insieme(a, radici);
    if (buono && !regge_come_insieme(a, radici)) ++e.fuori_controllo;
    e.peggiore_radice = std::max(e.peggiore_radice, peggiore);
    e.peggiore_insieme = std::max(e.peggiore_insieme, insieme);
    buono = buono && peggiore < kRadice && insieme < kInsieme;
    if (!buono) {
        if (++e.falliti <= 5)
            ADD_FAILURE() << testo(a) << "\n  roots " << testing::PrintToString(radici)
                          << "\n  worst root " << static_cast<double>(peggiore) << ", set "
                          << static_cast<double>(insieme);
    }
}

TEST(RadiciSweep, ClosedFormDegree2To4) {
    Generatore g(271828, 12);
    Esito e;
    for (int i = 0; i < 6000; ++i) {
        const int n = 2 + i % 3;
        Poli a = g.prossimo(n);
        Coefficienti k{a[0], a[1], a[2], n >= 3 ? a[3] : 0, n >= 4 ? a[4] : 0};
        std::vector<std::complex<double>> radici;
        try {
            Soluzione s = risolvi(k);
            for (const Radice& r : s.x)
                if (r.mostrata) radici.emplace_back(r.re, r.im);
        } catch (const rt::RuntimeError& err) {
            // x = 0 double roots aside, every input here has its roots.
        }
        verifica(a, radici, e);
    }
    riassunto(e);
    EXPECT_EQ(e.falliti, 0) << "of " << e.casi << "; worst root "
                            << static_cast<double>(e.peggiore_radice) << ", worst set "
                            << static_cast<double>(e.peggiore_insieme);
}

// One run of the degree-16 solver, at once or step by step: the roots it
// shows (pairs as two) and whether it ended with all of them or refused.
struct Corsa {
    std::vector<std::complex<double>> radici;
    bool completa = false;
};

Corsa corsa_iterativa(const Poli& a, bool passo_a_passo = false) {
    Corsa corsa;
    veri::ogni_passo16(a, passo_a_passo, [&](const Polinomio16::Passo& r) {
        if (r.esito == Polinomio16::Esito::radice || r.esito == Polinomio16::Esito::completo) {
            corsa.radici.emplace_back(r.re, r.im);
            if (r.complessa) corsa.radici.emplace_back(r.re, -r.im);
        }
        corsa.completa = r.esito == Polinomio16::Esito::completo;
    });
    return corsa;
}

// Every root shown, as shown (no allowance for any rounding of the display),
// has a small backward error on the polynomial as typed; a run that ends
// with all its roots rebuilds the polynomial from them. A run may refuse
// (no root found); `rifiuti` counts those.
void verifica_iterativa(const Poli& a, const Corsa& corsa, Esito& e, int& rifiuti) {
    if (corsa.completa) {
        verifica(a, corsa.radici, e);
        return;
    }
    ++rifiuti;
    L peggiore = 0;
    for (auto x : corsa.radici)
        peggiore = std::max(peggiore, errore_all_indietro(a, x));
    e.peggiore_radice = std::max(e.peggiore_radice, peggiore);
    if (peggiore >= kRadice && ++e.falliti <= 5)
        ADD_FAILURE() << testo(a) << "\n  refused after roots "
                      << testing::PrintToString(corsa.radici) << "\n  worst root "
                      << static_cast<double>(peggiore);
}

TEST(RadiciSweep, IterativeDegree5To16) {
    Generatore g(314159, 6);
    Esito e;
    int rifiuti = 0;
    for (int i = 0; i < 1200; ++i) {
        const Poli a = g.prossimo(5 + i % 12);
        verifica_iterativa(a, corsa_iterativa(a), e, rifiuti);
    }
    EXPECT_EQ(e.falliti, 0) << "of " << e.casi << "; worst root "
                            << static_cast<double>(e.peggiore_radice) << ", worst set "
                            << static_cast<double>(e.peggiore_insieme);
    riassunto(e);
    EXPECT_EQ(rifiuti, 0);
}

// Coefficients over +-12 decades: dense ones (every coefficient a random
// size), and the sweep's mix of sparse ones and products of roots far apart.
TEST(RadiciSweep, IterativeDegree5To16WideScale) {
    Generatore g(161803, 12);
    std::mt19937 gen(577215);
    auto numero = [&] {
        const double m = std::uniform_real_distribution<double>(1, 10)(gen);
        const int d = std::uniform_int_distribution<int>(-12, 12)(gen);
        return (std::uniform_int_distribution<int>(0, 1)(gen) ? 1 : -1) * m * std::pow(10.0, d);
    };
    Esito e;
    int rifiuti = 0;
    for (int i = 0; i < 1200; ++i) {
        const int n = 5 + i % 12;
        Poli a;
        if (i % 2 == 0) {
            for (int k = 0; k <= n; ++k)
                a.push_back(numero());
        } else {
            a = g.prossimo(n);
        }
        verifica_iterativa(a, corsa_iterativa(a), e, rifiuti);
    }
    std::printf(
        "wide-scale sweep: %d runs, %d with all roots, %d refused, %d failing the set "
        "check; worst root %g\n",
        e.casi + rifiuti, e.casi, rifiuti, e.fuori_controllo,
        static_cast<double>(e.peggiore_radice));
    EXPECT_EQ(e.falliti, 0) << "of " << e.casi << " complete runs; worst root "
                            << static_cast<double>(e.peggiore_radice) << ", worst set "
                            << static_cast<double>(e.peggiore_insieme);
    EXPECT_EQ(rifiuti, 0);
}

TEST(RadiciSweep, StepByStepDegree5To16WideScale) {
    // The same mix, run step by step. Every shown root passes the same
    // checks.
    Generatore g(141421, 12);
    Esito e;
    int rifiuti = 0;
    for (int i = 0; i < 600; ++i) {
        const Poli a = g.prossimo(5 + i % 12);
        verifica_iterativa(a, corsa_iterativa(a, true), e, rifiuti);
    }
    EXPECT_EQ(e.falliti, 0) << "of " << e.casi << " complete runs; worst root "
                            << static_cast<double>(e.peggiore_radice) << ", worst set "
                            << static_cast<double>(e.peggiore_insieme);
    riassunto(e);
    EXPECT_EQ(rifiuti, 0);
}

TEST(RadiciSweep, ZeroRootsDegree4To16) {
    // The sweep's mix times x, x^2 or x^3, every fifth one scaled up by 6 to
    // 16 decades, at once and step by step: a tiny root beside the zeros is
    // shown with its digits, and 0 only as often as it is a root (the set
    // check sees a 0 too many).
    Generatore g(271182, 12);
    std::mt19937 gen(99);
    Esito e;
    int rifiuti = 0;
    for (int i = 0; i < 3000; ++i) {
        Poli a(static_cast<std::size_t>(1 + i % 3), 0.0);
        const Poli b = g.prossimo(3 + i % 12);
        a.insert(a.end(), b.begin(), b.end());
        if (i % 5 == 0) {
            const double s = std::pow(10.0, std::uniform_int_distribution<int>(6, 16)(gen));
            for (double& x : a)
                x *= s;
        }
        a.resize(std::min<std::size_t>(a.size(), 17));
        while (a.back() == 0)
            a.pop_back();
        verifica_iterativa(a, corsa_iterativa(a, i % 2 == 1), e, rifiuti);
    }
    EXPECT_EQ(e.falliti, 0) << "of " << e.casi << " complete runs; worst root "
                            << static_cast<double>(e.peggiore_radice) << ", worst set "
                            << static_cast<double>(e.peggiore_insieme);
    riassunto(e);
    EXPECT_EQ(rifiuti, 0);
}

// Polynomials of degree 4 to 16 built from roots in clusters: each cluster
// has 1 to 4 roots (real, or conjugate pairs) within 1 % of its centre, at
// sizes from 0.03 to 30. The roots shown are each a root of the typed
// polynomial and rebuild it, and rebuild as well the polynomial of the true
// roots that the typed one rounds.
TEST(RadiciSweep, ClusteredRootsDegree4To16) {
    std::mt19937 g(4747);
    auto reale = [&](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(g);
    };
    auto intero = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
    Esito e;
    int rifiuti = 0;
    L peggiore_vere = 0;
    for (int i = 0; i < 1250; ++i) {
        const int n = 4 + i % 13;
        std::vector<CL> vere;
        while (static_cast<int>(vere.size()) < n) {
            const int resto = n - static_cast<int>(vere.size());
            const double modulo = std::pow(10.0, reale(-1.5, 1.5));
            const bool coppie = resto >= 2 && intero(0, 2) == 0;
            const int quante = intero(1, std::min(4, coppie ? resto / 2 : resto));
            const CL centro = coppie ? std::polar<L>(modulo, reale(0.2, 2.9))
                                     : CL(intero(0, 1) ? modulo : -modulo);
            for (int k = 0; k < quante; ++k) {
                const CL z = centro + CL(reale(-0.005, 0.005) * modulo,
                                         coppie ? reale(-0.005, 0.005) * modulo : 0);
                vere.push_back(z);
                if (coppie) vere.push_back(std::conj(z));
            }
        }
        const double guida = (intero(0, 1) ? 1 : -1) * reale(1, 10) * std::pow(10.0, intero(-3, 3));
        std::vector<CL> c{CL(guida)};
        for (CL z : vere) {
            std::vector<CL> nc(c.size() + 1, 0);
            for (std::size_t k = 0; k < c.size(); ++k) {
                nc[k + 1] += c[k];
                nc[k] -= z * c[k];
            }
            c = nc;
        }
        Poli a;
        std::vector<L> esatti;
        for (const CL& x : c) {
            a.push_back(static_cast<double>(x.real()));
            esatti.push_back(x.real());
        }
        const Corsa corsa = corsa_iterativa(a);
        verifica_iterativa(a, corsa, e, rifiuti);
        if (!corsa.completa) continue;
        const auto [p, m] = verifica::prodotto_dei_fattori(guida, corsa.radici);
        L peggiore = 0;
        for (std::size_t k = 0; k < esatti.size(); ++k)
            peggiore = std::max(
                peggiore, std::abs(p[k] - CL(esatti[k])) / std::max(m[k], std::fabs(esatti[k])));
        peggiore_vere = std::max(peggiore_vere, peggiore);
        if (peggiore >= kInsieme && ++e.falliti <= 5)
            ADD_FAILURE() << testo(a) << "\n  true roots " << testing::PrintToString(vere)
                          << "\n  shown " << testing::PrintToString(corsa.radici);
    }
    EXPECT_EQ(e.falliti, 0) << "of " << e.casi << "; worst root "
                            << static_cast<double>(e.peggiore_radice) << ", worst set "
                            << static_cast<double>(e.peggiore_insieme)
                            << ", against the true roots " << static_cast<double>(peggiore_vere);
    riassunto(e);
    EXPECT_EQ(rifiuti, 0);
}

using veri::DaRadiciVere;
using veri::Giudizio;
using veri::giudica;
using veri::Vero;

struct Conti {
    int casi = 0, oltre = 0, realta = 0, rifiuti = 0, fuori_controllo = 0;
    L peggiore = 0;
};

std::string esadecimale(double x) {
    char b[40];
    std::snprintf(b, sizeof b, "%a", x);
    return b;
}

// The sweep: QV_SWEEP_CASI cases (3,000 in the suite), with QV_SWEEP_PASSO
// step by step, and with QV_SWEEP_DUMP the rows each case shows, for
// comparing two builds.
TEST(RadiciSweep, AgainstTrueRootsDegree2To16) {
    const char* quanti = std::getenv("QV_SWEEP_CASI");
    const int casi = quanti ? std::atoi(quanti) : 3000;
    const char* dump = std::getenv("QV_SWEEP_DUMP");
    const bool passo_a_passo = std::getenv("QV_SWEEP_PASSO") != nullptr;
    std::ofstream uscita;
    if (dump) uscita.open(dump);
    DaRadiciVere g(20261216);
    Conti conti[3];
    Conti forma_chiusa;
    for (int i = 0; i < casi; ++i) {
        const int n = 2 + i % 15, tipo = (i / 15) % 3;
        const Vero v = g.prossimo(n, tipo);
        const Corsa corsa = corsa_iterativa(v.a, passo_a_passo);
        Conti& c = conti[tipo];
        ++c.casi;
        bool giusta = false, passa = false;
        L peggiore = std::numeric_limits<L>::infinity();
        if (!corsa.completa) {
            ++c.rifiuti;
        } else {
            const Giudizio giudizio = giudica(v, corsa.radici);
            passa = regge_come_insieme(v.a, corsa.radici);
            c.oltre += giudizio.oltre;
            c.realta += giudizio.realta;
            c.fuori_controllo += !passa;
            c.peggiore = std::max(c.peggiore, giudizio.peggiore);
            giusta = !giudizio.oltre && !giudizio.realta;
            peggiore = giudizio.peggiore;
            if (!giusta && c.oltre + c.realta <= 3)
                ADD_FAILURE() << testo(v.a) << "\n  true roots " << testing::PrintToString(v.radici)
                              << "\n  shown " << testing::PrintToString(corsa.radici)
                              << "\n  worst against its bound "
                              << static_cast<double>(giudizio.peggiore);
        }
        if (uscita.is_open()) {
            uscita << i << ' ' << corsa.completa << ' ' << giusta << ' ' << passa << ' '
                   << static_cast<double>(peggiore);
            for (auto x : corsa.radici)
                uscita << ' ' << esadecimale(x.real()) << ',' << esadecimale(x.imag());
            uscita << '\n';
        }
        if (n > 4) continue;
        // The closed-form solver on the same polynomials of degree 2 to 4.
        Coefficienti k{v.a[0], v.a[1], v.a[2], n >= 3 ? v.a[3] : 0, n >= 4 ? v.a[4] : 0};
        std::vector<std::complex<double>> radici;
        ++forma_chiusa.casi;
        try {
            for (const Radice& r : risolvi(k).x)
                if (r.mostrata) radici.emplace_back(r.re, r.im);
        } catch (const rt::RuntimeError&) {
            ++forma_chiusa.rifiuti;
            continue;
        }
        const Giudizio giudizio = giudica(v, radici);
        forma_chiusa.oltre += giudizio.oltre;
        forma_chiusa.realta += giudizio.realta;
        forma_chiusa.fuori_controllo += !regge_come_insieme(v.a, radici);
        forma_chiusa.peggiore = std::max(forma_chiusa.peggiore, giudizio.peggiore);
    }
    const char* nomi[] = {"clustered", "spread", "random"};
    for (int t = 0; t < 3; ++t)
        std::printf(
            "%-10s %5d sets: %d beyond 10x their bound, %d realness errors, %d refused, "
            "%d failing the set check; worst %.3g\n",
            nomi[t], conti[t].casi, conti[t].oltre, conti[t].realta, conti[t].rifiuti,
            conti[t].fuori_controllo, static_cast<double>(conti[t].peggiore));
    std::printf(
        "closed form %5d sets: %d beyond 10x their bound, %d realness errors, %d refused, "
        "%d failing the set check; worst %.3g\n",
        forma_chiusa.casi, forma_chiusa.oltre, forma_chiusa.realta, forma_chiusa.rifiuti,
        forma_chiusa.fuori_controllo, static_cast<double>(forma_chiusa.peggiore));
    for (const Conti& c : conti) {
        EXPECT_EQ(c.oltre, 0);
        EXPECT_EQ(c.realta, 0);
        EXPECT_EQ(c.rifiuti, 0);
    }
    EXPECT_EQ(forma_chiusa.oltre, 0);
    EXPECT_EQ(forma_chiusa.realta, 0);
}

}  // namespace
}  // namespace calc::equazioni

namespace calc::equazioni {
namespace {

int casi_del_sweep(int normale) {
    const char* quanti = std::getenv("QV_SWEEP_CASI");
    return quanti ? std::atoi(quanti) : normale;
}

// The closed form's roots as shown (pairs as two), or none when it fails.
Corsa corsa_forma_chiusa(const Poli& a) {
    const int n = static_cast<int>(a.size()) - 1;
    Coefficienti k{a[0], a[1], n >= 2 ? a[2] : 0, n >= 3 ? a[3] : 0, n >= 4 ? a[4] : 0};
    Corsa c;
    try {
        const Soluzione s = risolvi(k);
        for (const Radice& r : s.x)
            if (r.mostrata) c.radici.emplace_back(r.re, r.im);
        c.completa = s.errore == 0;
    } catch (const rt::RuntimeError&) {
    }
    return c;
}

Vero vero(DaRadiciVere& g, int n, int tipo) {
    Vero v;
    do {
        v = g.prossimo(n, tipo);
    } while (!DaRadiciVere::rappresentabile(v));
    return v;
}

// Sets judged against their true roots: beyond ten times a root's bound,
// a real root shown complex or the reverse, or refused although every root
// fits in a double.
struct Conteggio {
    int casi = 0, oltre = 0, realta = 0, rifiuti = 0;
    void conta(const Vero& v, const Corsa& corsa, const char* solutore) {
        ++casi;
        if (!corsa.completa) {
            if (++rifiuti <= 3)
                ADD_FAILURE() << solutore << " refused " << testo(v.a) << "\n  true roots "
                              << testing::PrintToString(v.radici);
            return;
        }
        const Giudizio g = giudica(v, corsa.radici);
        oltre += g.oltre;
        realta += g.realta;
        if ((g.oltre || g.realta) && oltre + realta <= 3)
            ADD_FAILURE() << solutore << ": " << testo(v.a) << "\n  true roots "
                          << testing::PrintToString(v.radici) << "\n  shown "
                          << testing::PrintToString(corsa.radici) << "\n  worst against its bound "
                          << static_cast<double>(g.peggiore);
    }
};

// Degree 2 to 4 with roots of 1e100 to 1e150 or their inverses beside
// ordinary ones, through the closed form (the QV_SWEEP_CASI cases; 300 in
// the suite): every root to its conditioning, none refused.
TEST(RadiciSweep, ClosedFormWithRootsOfMixedMagnitudes) {
    DaRadiciVere g(20261217);
    Conteggio c;
    const int casi = casi_del_sweep(300);
    for (int i = 0; i < casi; ++i) {
        const Vero v = vero(g, 2 + i % 3, veri::kEstremi);
        c.conta(v, corsa_forma_chiusa(v.a), "closed form");
    }
    std::printf("closed form, mixed magnitudes: %d sets, %d beyond 10x their bound, %d realness "
                "errors, %d refused\n",
                c.casi, c.oltre, c.realta, c.rifiuti);
    EXPECT_EQ(c.oltre, 0);
    EXPECT_EQ(c.realta, 0);
    EXPECT_EQ(c.rifiuti, 0);
}

// An exact double, triple or quadruple root beside simple ones (every part a
// small multiple of 1/4, so the simple roots are fixed to a few units of
// their last place), degree 2 to 16, through the degree-16 solver at once
// and step by step, and through the closed form up to degree 4.
TEST(RadiciSweep, ExactMultipleRootsThroughBothSolvers) {
    DaRadiciVere g(20261218);
    Conteggio insieme, passi, formula;
    const int casi = casi_del_sweep(300);
    for (int i = 0; i < casi; ++i) {
        const int n = 2 + i % 15;
        const Vero v = vero(g, n, veri::kMultiple);
        insieme.conta(v, corsa_iterativa(v.a), "at once");
        passi.conta(v, corsa_iterativa(v.a, true), "step by step");
        if (n <= 4) formula.conta(v, corsa_forma_chiusa(v.a), "closed form");
    }
    for (auto [nome, c] : {std::pair{"at once", &insieme}, std::pair{"step by step", &passi},
                           std::pair{"closed form", &formula}}) {
        std::printf("multiple roots, %s: %d sets, %d beyond 10x their bound, %d realness errors, "
                    "%d refused\n",
                    nome, c->casi, c->oltre, c->realta, c->rifiuti);
        EXPECT_EQ(c->oltre, 0) << nome;
        EXPECT_EQ(c->realta, 0) << nome;
        EXPECT_EQ(c->rifiuti, 0) << nome;
    }
}

// The rows a run shows, how it ends, and the precision level it shows then.
std::vector<std::string> righe_della_corsa(const Poli& a, bool passo_a_passo) {
    std::vector<std::string> righe;
    int livello = -1;
    veri::ogni_passo16(
        a, passo_a_passo,
        [&](const Polinomio16::Passo& r) {
            std::ostringstream s;
            s << "row " << r.riga << ' ' << esadecimale(r.re) << ' ' << esadecimale(r.im) << ' '
              << r.complessa << " end " << static_cast<int>(r.esito) << ' ' << r.numero_errore;
            righe.push_back(s.str());
        },
        &livello);
    righe.push_back("level " + std::to_string(livello));
    return righe;
}

// Every kind of polynomial built from known roots, run at once and step by
// step: the same rows to the bit, the same end, and the same level shown (a
// run at once reads its level from what it shows, and the modes search
// alike).
TEST(RadiciSweep, BothModesShowTheSameRows) {
    std::vector<DaRadiciVere> generatori;
    for (int t = 0; t < veri::kTipi; ++t)
        generatori.emplace_back(20261219u + static_cast<unsigned>(t));
    int diverse = 0;
    const int casi = casi_del_sweep(450);
    for (int i = 0; i < casi; ++i) {
        const int tipo = i % veri::kTipi, giro = i / veri::kTipi;
        const int n = tipo == veri::kEstremi ? 2 + giro % 3 : 2 + giro % 15;
        const Vero v = vero(generatori[static_cast<std::size_t>(tipo)], n, tipo);
        const auto insieme = righe_della_corsa(v.a, false);
        const auto passi = righe_della_corsa(v.a, true);
        if (insieme != passi && ++diverse <= 3)
            ADD_FAILURE() << testo(v.a) << "\n  at once " << testing::PrintToString(insieme)
                          << "\n  step by step " << testing::PrintToString(passi);
    }
    EXPECT_EQ(diverse, 0) << "of " << casi;
}

}  // namespace
}  // namespace calc::equazioni

namespace calc::equazioni {
namespace {

// How a run ended beside the roots it showed: with all of them, in an
// overflow, or otherwise (no root found, another failure).
enum class Fine { completa, overflow, altro };

struct CorsaConFine {
    std::vector<std::complex<double>> radici;
    Fine fine = Fine::altro;
    std::vector<std::string> righe;  // as righe_della_corsa gives them
};

CorsaConFine corsa16_con_fine(const Poli& a, bool passo_a_passo) {
    CorsaConFine c;
    int livello = -1;
    veri::ogni_passo16(
        a, passo_a_passo,
        [&](const Polinomio16::Passo& r) {
            std::ostringstream s;
            s << "row " << r.riga << ' ' << esadecimale(r.re) << ' ' << esadecimale(r.im) << ' '
              << r.complessa << " end " << static_cast<int>(r.esito) << ' ' << r.numero_errore;
            c.righe.push_back(s.str());
            if (r.esito == Polinomio16::Esito::radice || r.esito == Polinomio16::Esito::completo) {
                c.radici.emplace_back(r.re, r.im);
                if (r.complessa) c.radici.emplace_back(r.re, -r.im);
            }
            if (r.esito == Polinomio16::Esito::completo) c.fine = Fine::completa;
            if (r.esito == Polinomio16::Esito::errore && r.numero_errore == rt::kOverflow)
                c.fine = Fine::overflow;
        },
        &livello);
    c.righe.push_back("level " + std::to_string(livello));
    return c;
}

CorsaConFine forma_chiusa_con_fine(const Poli& a) {
    const int n = static_cast<int>(a.size()) - 1;
    Coefficienti k{a[0], a[1], n >= 2 ? a[2] : 0, n >= 3 ? a[3] : 0, n >= 4 ? a[4] : 0};
    CorsaConFine c;
    try {
        const Soluzione s = risolvi(k);
        for (const Radice& r : s.x)
            if (r.mostrata) c.radici.emplace_back(r.re, r.im);
        c.fine = s.errore == 0               ? Fine::completa
                 : s.errore == rt::kOverflow ? Fine::overflow
                                             : Fine::altro;
    } catch (const rt::RuntimeError& e) {
        c.fine = e.number() == rt::kOverflow ? Fine::overflow : Fine::altro;
    }
    return c;
}

// Quadratics of wildly scaled coefficients with a root at either end of the
// range, through both solvers: each root a double holds within two units of
// its last place of the true root (the stable formula in extended
// precision, whose range holds them all), a root below the smallest double
// as 0, and an overflow only where a root lies beyond the largest double.
TEST(RadiciSweep, QuadraticsWithARootAtEitherEndOfTheRange) {
    const Poli casi[] = {
        {1e-300, 1e10, 1e-300},
        {1.4657679682853153E-137, -8.6486961334753514E182, -7.628947796342916E-128},
        {1.4585248577940334E-297, -4.035587864915775E117, 8.17298118701752E-145},
    };
    for (const Poli& a : casi) {
        SCOPED_TRACE(testo(a));
        const L c = a[2], b = a[1], k = a[0];
        const L q = -(b + std::copysign(std::sqrt(b * b - 4 * k * c), b)) / 2;
        std::vector<double> attese;
        bool oltre = false;
        for (const L x : {q / c, k / q}) {
            const double d = static_cast<double>(x);
            if (std::isinf(d))
                oltre = true;
            else
                attese.push_back(d);
        }
        std::sort(attese.begin(), attese.end());
        const std::pair<const char*, CorsaConFine> corse[] = {
            {"at once", corsa16_con_fine(a, false)},
            {"step by step", corsa16_con_fine(a, true)},
            {"closed form", forma_chiusa_con_fine(a)},
        };
        for (const auto& [nome, corsa] : corse) {
            SCOPED_TRACE(nome);
            EXPECT_EQ(corsa.fine, oltre ? Fine::overflow : Fine::completa);
            std::vector<double> mostrate;
            for (std::complex<double> x : corsa.radici) {
                EXPECT_EQ(x.imag(), 0);
                mostrate.push_back(x.real());
            }
            std::sort(mostrate.begin(), mostrate.end());
            ASSERT_EQ(mostrate.size(), attese.size());
            for (std::size_t i = 0; i < attese.size(); ++i) {
                const double e = std::fabs(attese[i]);
                EXPECT_LE(std::fabs(mostrate[i] - attese[i]), 2 * (std::nextafter(e, HUGE_VAL) - e))
                    << mostrate[i] << " for " << attese[i];
            }
        }
    }
}

// Sets over the whole range of a double, judged against their true roots:
// a root a double holds lost or beyond ten times its bound, a real root
// shown complex or the reverse, an overflow told where no root is beyond
// the largest double, and any other end than the right one (all roots, or
// an overflow after the others where one is beyond).
struct ContoAmpio {
    int casi = 0, perse = 0, realta = 0, overflow_a_torto = 0, fine_sbagliata = 0;
    void conta(const Vero& v, const CorsaConFine& c, const char* solutore) {
        ++casi;
        const bool oltre = veri::con_radice_oltre(v);
        const Giudizio g = giudica(v, c.radici);
        const bool a_torto = c.fine == Fine::overflow && !oltre;
        const bool sbagliata = c.fine != (oltre ? Fine::overflow : Fine::completa);
        perse += g.oltre;
        realta += g.realta;
        overflow_a_torto += a_torto;
        fine_sbagliata += sbagliata;
        if ((g.oltre || g.realta || sbagliata) && perse + realta + fine_sbagliata <= 3)
            ADD_FAILURE() << solutore << ": " << testo(v.a) << "\n  true roots "
                          << testing::PrintToString(v.radici) << "\n  shown "
                          << testing::PrintToString(c.radici) << ", end "
                          << static_cast<int>(c.fine) << "\n  worst against its bound "
                          << static_cast<double>(g.peggiore);
    }
    void stampa(const char* nome) const {
        std::printf(
            "%s: %d sets, %d losing a root a double holds, %d realness errors, %d "
            "overflows where no root is beyond range, %d other wrong ends\n",
            nome, casi, perse, realta, overflow_a_torto, fine_sbagliata - overflow_a_torto);
    }
    void attesi_nulli(const char* nome) const {
        EXPECT_EQ(perse, 0) << nome;
        EXPECT_EQ(realta, 0) << nome;
        EXPECT_EQ(fine_sbagliata, 0) << nome;
    }
};

// Roots from below the smallest double to beyond the largest, the
// coefficients over the whole range, half the sets with one root beyond the
// largest double: QV_SWEEP_CASI sets (240 in the suite) of degree 2 to 16
// through the degree-16 solver at once and step by step (the same rows to
// the bit) and, up to degree 4, through the closed form; and half as many
// again of degree 2 to 4 through the closed form alone.
TEST(RadiciSweep, SetsOverTheWholeRangeOfADouble) {
    DaRadiciVere g(20270101);
    ContoAmpio conti[2][3];  // [one beyond, none beyond][at once, step by step, closed form]
    int diverse = 0;
    const int casi = casi_del_sweep(240);
    for (int i = 0; i < casi / 2; ++i) {
        const int tipo = i % 2 ? veri::kAmpie : veri::kOltre;
        const Vero v = vero(g, 2 + (i / 2) % 3, tipo);
        conti[i % 2][2].conta(v, forma_chiusa_con_fine(v.a), "closed form");
    }
    for (int i = 0; i < casi; ++i) {
        const int tipo = i % 2 ? veri::kAmpie : veri::kOltre;
        const int n = 2 + (i / 2) % 15;
        const Vero v = vero(g, n, tipo);
        ContoAmpio* c = conti[i % 2];
        const CorsaConFine insieme = corsa16_con_fine(v.a, false);
        const CorsaConFine passi = corsa16_con_fine(v.a, true);
        c[0].conta(v, insieme, "at once");
        c[1].conta(v, passi, "step by step");
        if (insieme.righe != passi.righe && ++diverse <= 3)
            ADD_FAILURE() << "the modes differ: " << testo(v.a);
        if (n <= 4) c[2].conta(v, forma_chiusa_con_fine(v.a), "closed form");
    }
    const char* tipi[] = {"one root beyond range", "none beyond range"};
    const char* solutori[] = {"at once", "step by step", "closed form"};
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < 3; ++s) {
            const std::string nome = std::string(tipi[t]) + ", " + solutori[s];
            conti[t][s].stampa(nome.c_str());
            conti[t][s].attesi_nulli(nome.c_str());
        }
    EXPECT_EQ(diverse, 0);
}

}  // namespace
}  // namespace calc::equazioni
