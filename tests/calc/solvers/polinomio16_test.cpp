// The degree-16 solver: products of known factors give their roots, one at a
// time, with the quotients and check values of a step-by-step run; a typed
// root; a stop; the budget that ends every search.
#include "calc/solvers/polinomio16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <vector>

#include "platform/runtime/errors.h"
#include "tests/calc/solvers/verifica_radici.h"

namespace calc::equazioni {
namespace {

using C = std::complex<double>;

// Coefficients a0..a16 of scala * prod (x - r) over the roots (complex roots
// come with their conjugates in the list).
std::array<double, 17> da_radici(const std::vector<C>& radici, double scala = 1) {
    std::vector<C> c{scala};
    for (C r : radici) {
        std::vector<C> n(c.size() + 1, 0.0);
        for (std::size_t i = 0; i < c.size(); ++i) {
            n[i + 1] += c[i];
            n[i] -= r * c[i];
        }
        c = n;
    }
    std::array<double, 17> a{};
    for (std::size_t i = 0; i < c.size() && i < 17; ++i)
        a[i] = c[i].real();
    return a;
}

struct Esecuzione {
    std::vector<C> radici;  // each complex root as found (re + i im, and its conjugate)
    std::vector<std::array<double, 3>> righe;  // row, real and imaginary part as shown
    Polinomio16::Esito fine = Polinomio16::Esito::radice;
    int livello = 0;
};

Esecuzione esegui(const std::array<double, 17>& a, Polinomio16::Agganci agganci = {},
                  bool passo_a_passo = false) {
    Esecuzione e;
    if (!agganci.livello) {
        agganci.livello = [&e] { return e.livello; };
        agganci.alzato = [&e](int l) { e.livello = l; };
    }
    Polinomio16 p(agganci);
    if (!p.inizia(a, passo_a_passo)) {
        e.fine = Polinomio16::Esito::completo;
        return e;
    }
    for (int passi = 0; passi < 40; ++passi) {
        auto r = p.prossimo();
        if (r.esito == Polinomio16::Esito::radice || r.esito == Polinomio16::Esito::completo) {
            e.radici.emplace_back(r.re, r.im);
            if (r.complessa) e.radici.emplace_back(r.re, -r.im);
            e.righe.push_back({static_cast<double>(r.riga), r.re, r.im});
        }
        if (r.esito != Polinomio16::Esito::radice) {
            e.fine = r.esito;
            return e;
        }
    }
    ADD_FAILURE() << "too many roots";
    return e;
}

// Each expected root is matched by a distinct found root within `tolleranza`.
void confronta(std::vector<C> attese, std::vector<C> trovate, double tolleranza) {
    ASSERT_EQ(trovate.size(), attese.size());
    for (C t : trovate) {
        auto it = std::min_element(attese.begin(), attese.end(),
                                   [&](C x, C y) { return std::abs(x - t) < std::abs(y - t); });
        EXPECT_LT(std::abs(*it - t), tolleranza) << t;
        attese.erase(it);
    }
}

TEST(Polinomio16, ProductsOfKnownFactors) {
    const C i(0, 1);
    struct Caso {
        const char* nome;
        std::vector<C> radici;
        double tolleranza;
    };
    std::vector<C> cerchio;
    for (int k = 0; k < 16; ++k)
        cerchio.push_back(std::polar(1.0, (2 * k + 1) * M_PI / 16));
    std::vector<C> dieci;
    for (int k = 0; k < 5; ++k) {
        dieci.push_back(std::polar(1.5, (2 * k + 1) * M_PI / 10));
        dieci.push_back(std::conj(dieci.back()));
    }
    const Caso casi[] = {
        {"linear", {-2.0}, 1e-12},
        {"real", {1.0, 2.0, 3.0}, 1e-9},
        {"double", {2.0, 2.0, -1.0}, 1e-4},
        {"close", {1.0, 1.001, -3.0}, 1e-5},
        {"complex", {1.0 + 2.0 * i, 1.0 - 2.0 * i}, 1e-9},
        {"pure imaginary", {i, -i}, 1e-9},
        {"mixed", {-1.0 + i, -1.0 - i, 0.5, 3.0, 2.0 * i, -2.0 * i}, 1e-7},
        {"large", {12.0, -25.0, 40.0}, 1e-8},
        {"degree 10 circle", dieci, 1e-6},
        {"degree 16 circle", cerchio, 1e-6},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Esecuzione e = esegui(da_radici(c.radici));
        EXPECT_EQ(e.fine, Polinomio16::Esito::completo);
        confronta(c.radici, e.radici, c.tolleranza);
    }
}

TEST(Polinomio16, LargeRootsKeepTheirDigits) {
    Esecuzione e = esegui(da_radici({123456.789, -2.5}));
    ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
    confronta({123456.789, -2.5}, e.radici, 1e-6);
}

TEST(Polinomio16, RealRootsAreNeverDividedOutAsPairs) {
    // Double roots are approached from off the axis and found with an
    // imaginary part that is only noise.
    for (const std::vector<C>& radici :
         {std::vector<C>{1.0, 1.0, 5.0}, std::vector<C>{2.0, 2.0, -1.0},
          std::vector<C>{-0.5, -0.5, 3.0, 3.0}}) {
        Esecuzione e = esegui(da_radici(radici));
        ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
        confronta(radici, e.radici, 1e-3);
        for (C r : e.radici)
            EXPECT_EQ(r.imag(), 0) << r;
    }
}

TEST(Polinomio16, NothingToSolve) {
    Polinomio16 p;
    EXPECT_FALSE(p.inizia({}, false));
    std::array<double, 17> solo_a0{};
    solo_a0[0] = 5;
    EXPECT_FALSE(p.inizia(solo_a0, false));
}

TEST(Polinomio16, StepByStepQuotientsAndCheckValues) {
    // (x - 1)(x - 2)(x - 3) = -6 + 11x - 6x^2 + x^3.
    Polinomio16 p;
    ASSERT_TRUE(p.inizia(da_radici({1.0, 2.0, 3.0}), true));
    auto r = p.prossimo();
    ASSERT_EQ(r.esito, Polinomio16::Esito::radice);
    EXPECT_EQ(r.riga, 3);
    EXPECT_EQ(p.grado(), 2);
    // The quotient has the other two roots; the check value is about 0.
    C z1 = std::complex<double>(p.coefficienti()[0]);
    double a1 = p.coefficienti()[1], a2 = p.coefficienti()[2];
    EXPECT_DOUBLE_EQ(a2, 1);
    for (double x : {1.0, 2.0, 3.0}) {
        if (std::fabs(x - r.re) < 1e-6) continue;
        EXPECT_NEAR(z1.real() + a1 * x + a2 * x * x, 0, 1e-8) << x;
    }
    EXPECT_NEAR(p.controllo(), 0, 1e-9);
    r = p.prossimo();
    ASSERT_EQ(r.esito, Polinomio16::Esito::radice);
    EXPECT_EQ(r.riga, 2);
    EXPECT_NEAR(p.controllo(), 0, 1e-9);
    r = p.prossimo();
    EXPECT_EQ(r.esito, Polinomio16::Esito::completo);
    EXPECT_EQ(r.riga, 1);
}

// 1e-300 (x - 1)(x - 1e200)(x - 2e200)(x - 3e200) step by step: the product
// of the factors' constant terms passes the largest double after the third
// root, and the check value stays about 0 against the constant term.
TEST(Polinomio16, TheCheckValueOfLargeRootsStaysNearZero) {
    Polinomio16 p;
    const std::array<double, 17> a = {6e300, -6e300 - 1.1e101, 1.1e101 + 6e-100, -6e-100 - 1e-300,
                                      1e-300};
    ASSERT_TRUE(p.inizia(a, true));
    // Each step rounds its root to a double (half a unit) and the quotient's
    // constant term once (one unit): after k steps the check value is at
    // most k times that much of the constant term.
    const double u = std::numeric_limits<double>::epsilon();
    for (int passo = 0; passo < 3; ++passo) {
        SCOPED_TRACE(passo);
        ASSERT_EQ(p.prossimo().esito, Polinomio16::Esito::radice);
        EXPECT_LE(std::fabs(p.controllo()), (passo + 1) * 1.5 * u * a[0]);
    }
    EXPECT_EQ(p.prossimo().esito, Polinomio16::Esito::completo);
}

TEST(Polinomio16, TypedRoots) {
    // x^2 + 1 with the root 0 + 1i typed: divided out as a pair at once.
    Polinomio16 p;
    std::array<double, 17> a{};
    a[0] = 1;
    a[2] = 1;
    ASSERT_TRUE(p.inizia(a, true));
    auto r = p.prossimo(std::array<double, 2>{0, 1});
    EXPECT_EQ(r.esito, Polinomio16::Esito::completo);
    EXPECT_TRUE(r.complessa);
    EXPECT_EQ(r.riga, 2);
    // With one degree left a typed imaginary part is dropped: the root is
    // real and no row below 0 is addressed.
    std::array<double, 17> b{};
    b[0] = 2;
    b[1] = 1;
    ASSERT_TRUE(p.inizia(b, true));
    r = p.prossimo(std::array<double, 2>{-2, 3});
    EXPECT_EQ(r.esito, Polinomio16::Esito::completo);
    EXPECT_FALSE(r.complessa);
    EXPECT_EQ(r.riga, 1);
    EXPECT_EQ(r.im, 0);
    // A wrong real root typed in a step-by-step run shows in the check value.
    ASSERT_TRUE(p.inizia(da_radici({1.0, 2.0, 3.0}), true));
    r = p.prossimo(std::array<double, 2>{4, 0});
    EXPECT_EQ(r.esito, Polinomio16::Esito::radice);
    EXPECT_NEAR(p.controllo(), -6 - (-(4.0)) * p.coefficienti()[0] - 0, 1e-9);
    EXPECT_GT(std::fabs(p.controllo()), 1);
}

TEST(Polinomio16, StopRequestedWhileSearching) {
    int turni = 0;
    bool cerca = false;
    Polinomio16::Agganci agganci;
    agganci.turno = [&] { ++turni; };
    agganci.fermato = [&] { return cerca && turni >= 3; };
    Polinomio16 p(agganci);
    // Between the zero coefficients above the degree a stop ends the start.
    agganci.fermato = [&] { return true; };
    Polinomio16 q(agganci);
    EXPECT_FALSE(q.inizia(da_radici({1.0, 2.0}), false));
    EXPECT_TRUE(q.interrotto());

    ASSERT_TRUE(p.inizia(da_radici({1.0, 2.0, 3.0, 4.0, 5.0}), false));
    cerca = true;
    turni = 0;
    auto r = p.prossimo();
    EXPECT_EQ(r.esito, Polinomio16::Esito::interrotto);
    EXPECT_TRUE(p.interrotto());
    EXPECT_LE(turni, 4);
}

TEST(Polinomio16, LargeAndSmallScalesAreSolved) {
    // Found to the last bit, these roots leave |P| far above any absolute
    // tolerance (x^2 - 3e6 at its root is about 1e-10 by rounding alone), or
    // far below it everywhere (tiny coefficients); each is accepted by its
    // backward error, and only there.
    struct Caso {
        const char* nome;
        std::vector<C> radici;
        double scala;
    };
    const Caso casi[] = {
        {"x^2 - 3e6", {std::sqrt(3e6), -std::sqrt(3e6)}, 1},
        {"1e20 (x^2 - 3)", {std::sqrt(3.0), -std::sqrt(3.0)}, 1e20},
        {"1e-20 (x^2 - 3)", {std::sqrt(3.0), -std::sqrt(3.0)}, 1e-20},
        {"roots far apart", {1e-4, 2.0, -3e4, 5e7}, 1},
        {"large pair", {C(4e5, 3e5), C(4e5, -3e5), -7.0}, 1},
        {"double large root", {1000.0, 1000.0, 2.0}, 1},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::array<double, 17> a = da_radici(c.radici, c.scala);
        Esecuzione e = esegui(a);
        ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
        ASSERT_EQ(e.radici.size(), c.radici.size());
        for (C x : e.radici) {
            // Backward error: |P(x)| against the sum of the sizes of its terms.
            C p = 0;
            double s = 0;
            for (std::size_t k = c.radici.size() + 1; k-- > 0;) {
                p = p * x + a[k];
                s = s * std::abs(x) + std::fabs(a[k]);
            }
            EXPECT_LT(std::abs(p), 1e-12 * s) << x;
        }
        double grande = 0;
        for (C r : c.radici)
            grande = std::max(grande, std::abs(r));
        confronta(c.radici, e.radici, 1e-6 * grande);
    }
}

TEST(Polinomio16, ZeroRootsAreExact) {
    // x^3 (x - 2)(x^2 + 1): three roots exactly 0, none of them a tiny
    // stand-in left by a division, and no other root taken for 0.
    Esecuzione e = esegui(da_radici({0.0, 0.0, 0.0, 2.0, C(0, 1), C(0, -1)}));
    ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
    EXPECT_EQ(std::count(e.radici.begin(), e.radici.end(), C(0, 0)), 3);
    confronta({0.0, 0.0, 0.0, 2.0, C(0, 1), C(0, -1)}, e.radici, 1e-9);
}

TEST(Polinomio16, EverySearchEndsWithinItsBudget) {
    // 1e-300 + 1e300 x^2: its roots are +-1e-300 i, whose squares underflow
    // in the iteration's arithmetic; no point near them evaluates to less
    // than the constant term, so the search really stalls, at every level,
    // until its budget ends it. The roots are then found another way.
    std::array<double, 17> a{};
    a[0] = 1e-300;
    a[2] = 1e300;
    for (bool passo : {false, true}) {
        int turni = 0, livello = 0;
        Polinomio16::Agganci agganci;
        agganci.turno = [&] { ++turni; };
        agganci.livello = [&] { return livello; };
        agganci.alzato = [&](int l) { livello = l; };
        Polinomio16 p(agganci);
        ASSERT_TRUE(p.inizia(a, passo));
        auto r = p.prossimo();
        EXPECT_EQ(r.esito, Polinomio16::Esito::completo) << passo;
        EXPECT_TRUE(r.complessa);
        EXPECT_EQ(r.riga, 2);
        EXPECT_EQ(r.re, 0);
        EXPECT_NEAR(std::fabs(r.im), 1e-300, 1e-314);
        EXPECT_LE(livello, 4);
        if (passo) {
            EXPECT_EQ(livello, 0);
        }
        EXPECT_LT(turni, 100 * Polinomio16::kBudgetIterazioni);
    }
}

using verifica::errore_all_indietro;

TEST(Polinomio16, RootsNearOrBelowTheSmallestDouble) {
    // A root a double holds only as a subnormal is shown as that subnormal; a
    // root below the smallest double is shown as 0 in its own row, after the
    // others; 0 as often as it is a root comes first.
    struct Caso {
        std::vector<double> a;  // a0, a1, ...
        std::vector<std::array<double, 3>> righe;
    };
    const Caso casi[] = {
        // 1e-300 + 1e300 x: -1e-600.
        {{1e-300, 1e300}, {{1, 0, 0}}},
        // 1e-300 x + 1e20 x^2: 0 and -1e-320.
        {{0, 1e-300, 1e20}, {{2, 0, 0}, {1, -1e-320, 0}}},
        // 1e-170 x^2 + 1e170 x^3 + x^4: 0, 0, -1e170 and about -1e-340.
        {{0, 0, 1e-170, 1e170, 1}, {{4, 0, 0}, {3, 0, 0}, {2, -1e170, 0}, {1, 0, 0}}},
        // The smallest normal double times x, plus 1e10 x^2.
        {{0, 2.2250738585072014e-308, 1e10}, {{2, 0, 0}, {1, -2.2250738585072014e-318, 0}}},
    };
    for (const Caso& c : casi) {
        std::array<double, 17> a{};
        std::copy(c.a.begin(), c.a.end(), a.begin());
        SCOPED_TRACE(testing::PrintToString(c.a));
        Esecuzione e = esegui(a);
        EXPECT_EQ(e.fine, Polinomio16::Esito::completo);
        EXPECT_EQ(e.righe, c.righe);
        for (const auto& r : e.righe)
            EXPECT_FALSE(std::signbit(r[1]) && r[1] == 0) << "-0 in row " << r[0];
    }
    // The subnormals above are the doubles nearest to -a1 / a2.
    EXPECT_EQ(static_cast<double>(-static_cast<long double>(1e-300) / 1e20L), -1e-320);
    EXPECT_EQ(static_cast<double>(-static_cast<long double>(2.2250738585072014e-308) / 1e10L),
              -2.2250738585072014e-318);
}

TEST(Polinomio16, ClusteredRootsAreAllShown) {
    // Roots in clusters: the search alone ends as not found after three rows
    // of the first, and shows a point beside the cluster of -0.0335 for one
    // of its roots in the others (each point passing the one-root check).
    // Every root is shown, each within `tolleranza` of its own true root,
    // each a root of the polynomial as typed.
    struct Caso {
        std::vector<double> a;
        std::vector<C> vere;
        double tolleranza;
    };
    const Caso casi[] = {
        {{0.5389815576581334, 10.884112932148883, 79.88652988981411, 238.99757620386757,
          160.6559087287847, -281.40502154205205, 110.01790442000001, -17.441200000000002, 1},
         {-0.189901431, -0.189898555, -0.189700016, -0.189299998, 3.996, 4.006, 5.094, 5.104},
         1e-9},
        {{0.00036661750239612645, 0.043534135686487889, 1.9412217869080406, 38.603670107893272,
          291.81475586175435, 70.453464011173637, 5.1447354781001788, 1},
         {-0.033494, -0.033776, -0.033865, -0.033891, -4.244572, C(-0.3825687391, 8.147155704),
          C(-0.3825687391, -8.147155704)},
         1e-8},
        {{1.9563931115841884e-08, 2.7952578511670157e-06, 0.00016352673833463518,
          0.0050345383743987896, 0.08754338961198023, 0.8658245867515254, 4.7518325999254492,
          13.097208542695638, 8.2524398854838026, 5.5213785473006096, 1},
         {-0.033494, -0.033776, -0.033865, -0.033891, -4.244572, -0.07446150762,
          C(-0.1030580332, 0.09635449734), C(-0.1030580332, -0.09635449734),
          C(-0.4306014866, 1.486482696), C(-0.4306014866, -1.486482696)},
         1e-8},
    };
    for (const Caso& c : casi) {
        std::array<double, 17> a{};
        std::copy(c.a.begin(), c.a.end(), a.begin());
        SCOPED_TRACE(testing::PrintToString(c.a));
        Esecuzione e = esegui(a);
        EXPECT_EQ(e.fine, Polinomio16::Esito::completo);
        confronta(c.vere, e.radici, c.tolleranza);
        for (C x : e.radici)
            EXPECT_LT(errore_all_indietro(a, x), 1e-14L) << x;
        // One row for each real root, two for a pair, from the degree down.
        int riga = static_cast<int>(c.a.size()) - 1;
        for (const auto& r : e.righe) {
            EXPECT_EQ(r[0], riga);
            riga -= r[2] == 0 ? 1 : 2;
        }
        EXPECT_EQ(riga, 0);
    }
}

TEST(Polinomio16, WideScaleRootsAreRootsOfThePolynomialAsTyped) {
    // Each shown root is checked against the typed coefficients; a point
    // the iteration accepts on a spoilt quotient, or at a tolerance that
    // means nothing at these scales, is never shown.
    struct Caso {
        const char* nome;
        std::vector<C> radici;
        double scala;
        C attesa;                    // one root that must be among them
        std::vector<double> tipati;  // the coefficients as typed, when given
    };
    std::vector<C> quinte;  // x^5 + 2
    for (int k = 0; k < 5; ++k)
        quinte.push_back(std::polar(std::pow(2.0, 0.2), (2 * k + 1) * M_PI / 5));
    std::vector<C> con_grande = quinte;
    con_grande.push_back(-1e18);
    std::vector<C> con_piccola = quinte;
    con_piccola.push_back(3e-15);
    const Caso casi[] = {
        {"(x + 1e18)(x^5 + 2)", con_grande, 1, -1e18, {2e18, 2, 0, 0, 0, 1e18, 1}},
        {"(x - 3e-15)(x^5 + 2)", con_piccola, 1, 3e-15, {}},
        {"1e-20 (x - 1)(x^5 + 2)",
         {1.0, quinte[0], quinte[1], quinte[2], quinte[3], quinte[4]},
         1e-20,
         1.0,
         {}},
        {"1e12 (x - 7e5)(x + 2e-6)(x - 3)", {7e5, -2e-6, 3.0}, 1e12, -2e-6, {}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::array<double, 17> a = da_radici(c.radici, c.scala);
        if (!c.tipati.empty()) {
            a = {};
            std::copy(c.tipati.begin(), c.tipati.end(), a.begin());
        }
        Esecuzione e = esegui(a);
        ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
        ASSERT_EQ(e.radici.size(), c.radici.size());
        for (C x : e.radici)
            EXPECT_LT(errore_all_indietro(a, x), 1e-12L) << x;
        double vicina = 1e300;
        for (C x : e.radici)
            vicina = std::min(vicina, std::abs(x - c.attesa));
        EXPECT_LE(vicina, 1e-12 * std::abs(c.attesa));
        confronta(c.radici, e.radici, 1e-6 * std::max(1.0, std::abs(c.attesa)));
    }
}

TEST(Polinomio16, StepByStepWithRootsFoundAllAtOnce) {
    // 1e-20 (x - 1)(x - 2)(x - 3): every point meets the absolute tolerance,
    // so the search's point is no root and the roots come from the typed
    // polynomial, smallest first. Each step shows the quotient that still
    // holds the other roots, and a check value of about 0.
    const std::array<double, 17> a = da_radici({1.0, 2.0, 3.0}, 1e-20);
    Polinomio16 p;
    ASSERT_TRUE(p.inizia(a, true));
    const double attese[] = {1, 2, 3};
    for (int passo = 0; passo < 3; ++passo) {
        auto r = p.prossimo();
        SCOPED_TRACE(passo);
        ASSERT_EQ(r.esito, passo < 2 ? Polinomio16::Esito::radice : Polinomio16::Esito::completo);
        EXPECT_EQ(r.riga, 3 - passo);
        EXPECT_FALSE(r.complessa);
        EXPECT_NEAR(r.re, attese[passo], 1e-14 * attese[passo]);
        if (passo == 2) break;
        EXPECT_EQ(p.grado(), 2 - passo);
        // The quotient 1e-20 prod (x - r) over the roots still to come.
        const double* q = p.coefficienti().data();
        EXPECT_NEAR(q[2 - passo], 1e-20, 1e-34);
        for (int k = passo + 1; k < 3; ++k) {
            const double x = attese[k];
            const double v = passo == 0 ? q[0] + q[1] * x + q[2] * x * x : q[0] + q[1] * x;
            EXPECT_NEAR(v, 0, 1e-33) << x;
        }
        EXPECT_NEAR(p.controllo(), 0, 1e-33);
    }
}

TEST(Polinomio16, SmallRootsKeepTheirDigits) {
    // A root is never rounded into a point that is no root: small roots keep
    // their significant digits, and 0 is shown only for a root that is 0.
    struct Caso {
        const char* nome;
        std::vector<double> radici;
    };
    const Caso casi[] = {
        {"x - 2.4300443913619245e-11", {2.4300443913619245e-11}},
        {"(x - 2.4300443913619245e-11)(x + 3)", {2.4300443913619245e-11, -3}},
        {"(x - 3e-19)(x - 2)", {3e-19, 2}},
        {"(x + 4.5e-7)(x - 1.25e-5)(x - 5)", {-4.5e-7, 1.25e-5, 5}},
        {"x (x - 2)", {0, 2}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        std::vector<C> radici(c.radici.begin(), c.radici.end());
        const std::array<double, 17> a = da_radici(radici);
        Esecuzione e = esegui(a);
        ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
        ASSERT_EQ(e.radici.size(), radici.size());
        for (double r : c.radici) {
            double vicina = 1e300;
            for (C x : e.radici)
                vicina = std::min(vicina, std::abs(x - r));
            if (r == 0)
                EXPECT_EQ(vicina, 0);
            else
                EXPECT_LE(vicina, 1e-13 * std::fabs(r)) << r;
        }
        for (C x : e.radici) {
            EXPECT_EQ(x.imag(), 0);
            EXPECT_LT(errore_all_indietro(a, x), 1e-14L) << x;
        }
    }
}

TEST(Polinomio16, ZeroIsShownOnlyAsOftenAsItIsARoot) {
    // A root so small that it is shown as 0 passes the check on any
    // polynomial whose constant term is 0; once 0 has been shown as many
    // times as it is a root, a tiny root is shown with its digits. At once
    // and step by step alike.
    struct Caso {
        const char* nome;
        std::vector<double> tipati;  // a0, a1, ...
        std::vector<double> radici;
    };
    const Caso casi[] = {
        {"1e12 x^2 - 1e-6 x", {0, -1e-6, 1e12}, {0, 1e-18}},
        {"1e16 x^2 - 1e-10 x", {0, -1e-10, 1e16}, {0, 1e-26}},
        {"1e14 x (x - 1e-20)(x - 3)", {0, 3e-6, -3e14, 1e14}, {0, 1e-20, 3}},
        {"x^2 (1e12 x - 1e-6)", {0, 0, -1e-6, 1e12}, {0, 0, 1e-18}},
        {"x^2 (x + 2e-16)", {0, 0, 2e-16, 1}, {0, 0, -2e-16}},
        {"x (x - 3e-19)", {0, -3e-19, 1}, {0, 3e-19}},
    };
    for (const auto& c : casi) {
        for (bool passo : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (passo ? ", step by step" : ""));
            std::array<double, 17> a{};
            std::copy(c.tipati.begin(), c.tipati.end(), a.begin());
            const Esecuzione e = esegui(a, {}, passo);
            ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
            const std::vector<C>& trovate = e.radici;
            EXPECT_EQ(std::count(trovate.begin(), trovate.end(), C(0, 0)),
                      std::count(c.radici.begin(), c.radici.end(), 0.0));
            ASSERT_EQ(trovate.size(), c.radici.size());
            for (double x : c.radici)
                if (x != 0) {
                    double vicina = 1e300;
                    for (C t : trovate)
                        vicina = std::min(vicina, std::abs(t - x));
                    EXPECT_LE(vicina, 1e-13 * std::fabs(x)) << x;
                }
            for (C x : trovate)
                EXPECT_LT(errore_all_indietro(a, x), 1e-14L) << x;
        }
    }
}

// Roots a few thousandths apart or closer, whose coefficients still fix them
// far better than the digits shown: every root right to its conditioning and
// real where it is real. The expected roots are those of the coefficients as
// typed, worked out in 60-digit arithmetic.
TEST(Polinomio16, CloseRootsAreRightToTheirConditioning) {
    struct Caso {
        std::vector<double> a;
        std::vector<double> radici;  // all real
    };
    const Caso casi[] = {
        {{0.0020372014814387307, -0.0035759817899193476, 0.0015692662063998438},
         {1.139378299914516748, 1.139382164903776439}},
        {{0.0002884326351653718, 0.003196549913606511, 0.011808570437478098, 0.014540920513555978},
         {-0.2707464519353223582, -0.2706739130295255368, -0.2706719937320717399}},
    };
    for (const Caso& caso : casi) {
        std::array<double, 17> a{};
        std::copy(caso.a.begin(), caso.a.end(), a.begin());
        SCOPED_TRACE(testing::PrintToString(caso.a));
        for (bool passo_a_passo : {false, true}) {
            const Esecuzione e = esegui(a, {}, passo_a_passo);
            ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
            std::vector<C> attese(caso.radici.begin(), caso.radici.end());
            confronta(attese, e.radici, 1e-14);
            for (C r : e.radici)
                EXPECT_EQ(r.imag(), 0) << r;
        }
    }
}

// Sets the search finds right to their conditioning, but not within the
// rounding of the set check: the set is corrected together from the
// search's own points, and each root keeps the row the search showed it in
// (here not smallest first), at once and step by step. The rows are those
// the search shows; the roots are those of the coefficients as typed, worked
// out in 60-digit arithmetic, and each shown root lies within the radius the
// rounding of the solver allows it.
TEST(Polinomio16, SetsCorrectedFromTheSearchKeepItsRows) {
    struct Riga {
        int riga;
        long double re, im;  // a pair as its upper point, shown re + i im
    };
    struct Caso {
        std::vector<double> a;
        std::vector<Riga> righe;
    };
    const Caso casi[] = {
        {{0.00038741353313081957, -0.0039759753413153159, 0.0098346806585913812},
         {{2, 0.24045776169966626948L, 0}, {1, 0.16382332065982885342L, 0}}},
        {{-0.00034960888787938785, 0.0030183319314601989, -0.0052862042690128503,
          0.0026289345338773901},
         {{3, 0.92702694668395348272L, 0},
          {2, 0.92940107126940181795L, 0},
          {1, 0.15435018929864453648L, 0}}},
        {{4.2929819537122373, 77.036878365932651, 261.94429919071331, -809.49885581139358},
         {{3, 0.52436433041365913658L, 0},
          {2, -0.10038805190437412581L, 0.0059941697949865276733L}}},
    };
    for (const Caso& caso : casi) {
        std::array<double, 17> a{};
        std::copy(caso.a.begin(), caso.a.end(), a.begin());
        SCOPED_TRACE(testing::PrintToString(caso.a));
        std::vector<std::complex<long double>> vere;
        for (const Riga& r : caso.righe) {
            vere.emplace_back(r.re, r.im);
            if (r.im != 0) vere.emplace_back(r.re, -r.im);
        }
        const int n = static_cast<int>(caso.a.size()) - 1;
        const std::vector<long double> limiti =
            verifica::limiti_di_condizionamento(vere, n * 0x1p-53L);
        for (bool passo_a_passo : {false, true}) {
            SCOPED_TRACE(passo_a_passo);
            const Esecuzione e = esegui(a, {}, passo_a_passo);
            ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
            ASSERT_EQ(e.righe.size(), caso.righe.size());
            for (std::size_t i = 0, v = 0; i < caso.righe.size(); ++i) {
                const Riga& attesa = caso.righe[i];
                const std::array<double, 3>& mostrata = e.righe[i];
                EXPECT_EQ(mostrata[0], attesa.riga);
                EXPECT_EQ(mostrata[2] == 0, attesa.im == 0) << mostrata[2];
                EXPECT_EQ(mostrata[2] < 0, attesa.im < 0) << mostrata[2];
                const long double d = std::abs(std::complex<long double>(mostrata[1], mostrata[2]) -
                                               std::complex<long double>(attesa.re, attesa.im));
                EXPECT_LE(d, limiti[v]) << mostrata[1] << " " << mostrata[2];
                v += attesa.im != 0 ? 2 : 1;
            }
        }
    }
}

// x^12 (1e-260 x + 1e88) and x (1e-260 x + 1e88): the zeros in their rows,
// then the overflow of the root near -1e348, which no double holds.
TEST(Polinomio16, ARootBeyondTheLargestDoubleEndsInAnOverflowAfterTheOthers) {
    for (int zeri : {12, 1}) {
        std::array<double, 17> a{};
        a[static_cast<std::size_t>(zeri)] = 1e88;
        a[static_cast<std::size_t>(zeri) + 1] = 1e-260;
        for (bool passo_a_passo : {false, true}) {
            SCOPED_TRACE(zeri);
            Polinomio16 p;
            ASSERT_TRUE(p.inizia(a, passo_a_passo));
            std::vector<std::array<double, 3>> righe;
            Polinomio16::Passo r;
            for (int passi = 0; passi < 20; ++passi) {
                r = p.prossimo();
                if (r.esito != Polinomio16::Esito::radice) break;
                righe.push_back({static_cast<double>(r.riga), r.re, r.im});
            }
            std::vector<std::array<double, 3>> attese;
            for (int k = 0; k < zeri; ++k)
                attese.push_back({static_cast<double>(zeri + 1 - k), 0, 0});
            EXPECT_EQ(righe, attese);
            EXPECT_EQ(r.esito, Polinomio16::Esito::errore);
            EXPECT_EQ(r.numero_errore, rt::kOverflow);
        }
    }
}

// The backward error a root shown as doubles may have: half a unit of each
// of its parts moves P by up to |P'(x)| u |x| / 2 (u the unit of a double),
// against sum |a_k| |x|^k, plus the rounding of the evaluation in extended
// precision (n + 1 units of a long double).
long double limite_arrotondamento(const std::vector<double>& a, std::complex<double> x) {
    const std::complex<long double> z(x.real(), x.imag());
    std::complex<long double> d = 0;
    long double s = 0;
    const long double r = std::abs(z);
    for (std::size_t k = a.size(); k-- > 1;)
        d = d * z + static_cast<long double>(k) * a[k];
    for (std::size_t k = a.size(); k-- > 0;)
        s = s * r + std::fabs(static_cast<long double>(a[k]));
    const long double u = std::numeric_limits<double>::epsilon();
    return std::abs(d) * r * u / 2 / s +
           (a.size() + 1) * std::numeric_limits<long double>::epsilon();
}

// 0.375 + 2.875 x + ... + x^6 + 1e88 x^12 + 1e-260 x^13: twelve roots of
// modulus 4.28e-8 and one beyond the largest double, near -a12 / a13 =
// -1e348. The twelve are shown, as six pairs, before the overflow; each is a
// root of the polynomial (its backward error), and with the far one they
// rebuild it: a lost root or one shown twice would not.
TEST(Polinomio16, TwelveTinyRootsAreShownBeforeTheOverflowOfTheThirteenth) {
    std::array<double, 17> a{0.375, 2.875, 8.6875, 13.25, 11, 5, 1};
    a[12] = 1e88;
    a[13] = 1e-260;
    const std::vector<double> typed(a.begin(), a.begin() + 14);
    for (bool passo_a_passo : {false, true}) {
        SCOPED_TRACE(passo_a_passo);
        Polinomio16 p;
        ASSERT_TRUE(p.inizia(a, passo_a_passo));
        std::vector<std::complex<long double>> radici;
        Polinomio16::Passo r;
        for (int passi = 0; passi < 20; ++passi) {
            r = p.prossimo();
            if (r.esito != Polinomio16::Esito::radice) break;
            EXPECT_TRUE(r.complessa);
            EXPECT_EQ(r.riga, 13 - 2 * passi);
            for (double im : {r.im, -r.im}) {
                // A root rounded to doubles moves P by |P'(x)| times half a
                // unit of |x|: its backward error is at most that against
                // sum |a_k| |x|^k, with the rounding of the evaluation.
                EXPECT_LE(errore_all_indietro(typed, C(r.re, im)),
                          limite_arrotondamento(typed, C(r.re, im)))
                    << r.re << " " << im;
                radici.emplace_back(r.re, im);
            }
        }
        EXPECT_EQ(r.esito, Polinomio16::Esito::errore);
        EXPECT_EQ(r.numero_errore, rt::kOverflow);
        ASSERT_EQ(radici.size(), 12u);
        radici.emplace_back(-static_cast<long double>(a[12]) / a[13], 0);
        const auto [c, m] = verifica::prodotto_dei_fattori(a[13], radici);
        // Each root within half a unit of a double moves each coefficient
        // by at most that much of the products that make it; the product
        // itself rounds in extended precision.
        const long double eta = 13 * std::numeric_limits<double>::epsilon() / 2 +
                                8 * 13 * std::numeric_limits<long double>::epsilon();
        for (std::size_t k = 0; k < typed.size(); ++k)
            EXPECT_LE(std::abs(c[k] - static_cast<long double>(typed[k])), eta * m[k]) << k;
    }
}

// (x - r)^k with exact coefficients: no set found either way rebuilds them
// within rounding (a multiple root is only fixed to the k-th root of it), so
// the set that stands nearest is shown, complete, and every root within ten
// times the radius the rounding allows, (k u sum |a_j| |r|^j)^(1/k).
TEST(Polinomio16, ExactMultipleRootsAreShownWithinTheirConditioning) {
    for (double r : {1.0, -0.5, 3.0})
        for (int k = 2; k <= 16; ++k)
            for (bool passo_a_passo : {false, true}) {
                SCOPED_TRACE(testing::Message() << "(x - " << r << ")^" << k);
                const std::array<double, 17> a = da_radici(std::vector<C>(k, r));
                long double somma = 0;
                for (int j = 0; j <= k; ++j)
                    somma += std::fabs(static_cast<long double>(a[j])) * std::pow(std::fabs(r), j);
                const long double raggio = std::pow(k * 0x1p-53L * somma, 1.0L / k);
                const Esecuzione e = esegui(a, {}, passo_a_passo);
                ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
                ASSERT_EQ(e.radici.size(), static_cast<std::size_t>(k));
                for (C x : e.radici)
                    EXPECT_LT(std::abs(x - r), 10 * raggio) << x;
            }
}

TEST(Polinomio16, SimpleRootsBesideAMultipleRootAreRightToTheirLastUnits) {
    // (x + 0.5)^3 (x + 1.5)(x^2 + 2x + 2): every coefficient exact, so -1.5
    // and -1 +- i are fixed by them to a few units of their last place (their
    // conditioning: |P'| against the size of the terms is about 1 there); the
    // triple root only to about the cube root of the rounding.
    const std::array<double, 17> a{0.375, 2.875, 8.6875, 13.25, 11, 5, 1};
    for (bool passo_a_passo : {false, true}) {
        SCOPED_TRACE(passo_a_passo ? "step by step" : "at once");
        const Esecuzione e = esegui(a, {}, passo_a_passo);
        ASSERT_EQ(e.fine, Polinomio16::Esito::completo);
        const std::vector<long double> limiti = {
            8 * 0x1p-52L * 1.5L, 8 * 0x1p-52L * 1.5L, 8 * 0x1p-52L * 1.5L, 1e-4L, 1e-4L, 1e-4L};
        const std::vector<std::complex<long double>> vere = {{-1.5L, 0}, {-1, 1},    {-1, -1},
                                                             {-0.5L, 0}, {-0.5L, 0}, {-0.5L, 0}};
        const std::vector<std::size_t> abbinate = verifica::abbina(vere, e.radici);
        for (std::size_t i = 0; i < vere.size(); ++i) {
            ASSERT_LT(abbinate[i], e.radici.size());
            const C x = e.radici[abbinate[i]];
            EXPECT_LE(std::abs(vere[i] - std::complex<long double>(x.real(), x.imag())), limiti[i])
                << x << " for " << static_cast<double>(vere[i].real()) << " "
                << static_cast<double>(vere[i].imag());
        }
    }
}

TEST(Polinomio16, BothModesShowOneSetInTheSameRows) {
    // Polynomials on which the search's level rises (a cluster, a multiple
    // root), or on which the set comes from the roots found all at once: a
    // step-by-step run shows the rows a run at once shows, to the bit.
    const std::vector<std::array<double, 17>> casi = {
        {0.375, 2.875, 8.6875, 13.25, 11, 5, 1},
        da_radici({1, 1, 1, 1, 2, 3}),
        da_radici({{0.5, 1}, {0.5, -1}, {0.5, 1}, {0.5, -1}, -2, 7}),
        {0.5389815576581334, 10.884112932148883, 79.88652988981411, 238.99757620386757,
         160.6559087287847, -281.40502154205205, 110.01790442000001, -17.441200000000002, 1},
        {1, -1e8, 0, 0, 3, 1e-9, 0, 0, 0, 0, 0, 0, 7},
    };
    for (const auto& a : casi) {
        const Esecuzione insieme = esegui(a, {}, false);
        const Esecuzione passi = esegui(a, {}, true);
        EXPECT_EQ(insieme.fine, passi.fine);
        EXPECT_EQ(insieme.righe, passi.righe) << "a0 " << a[0];
    }
}

// Polynomials whose roots the iteration finds right, with those roots in
// the rows and to the bits it gives: a change of method that keeps every
// right result keeps these. Each fixture is checked here on its own: every
// root's backward error is within rounding, and the roots rebuild the
// polynomial.
struct Fissato {
    std::vector<double> a;  // a0, a1, ...
    // Row, real part, imaginary part of each root as shown, in order.
    std::vector<std::array<double, 3>> radici;
};

const Fissato kFissati[] = {
    // x^4 + 5x^3 - x^2 + 9x + 5.
    {{5, 9, -1, 5, 1},
     {{4, -0.47611685759071559, 0},
      {3, 0.46554298057082899, 1.3070645960117979},
      {1, -5.4549691035509422, 0}}},
    {{-6.0489821269495163, -4.2074071211187301, -7.1575973401054949, 5.6662894537975124,
      -1.7492230942723079, -9.3165737995026241, 2.4805996695074466, 3.212714497879432,
      -4.0300940268292766},
     {{8, 1.1140416341228685, 0.70894770311779909},
      {6, -0.2817564640381654, 0.59588119099809989},
      {4, -1.0969535713840479, -0.41347367059535578},
      {2, 0.66325891512999513, -1.0008923153747746}}},
    {{0.81201017095790817, 5.3097021442370185, -9.0930854969849051, -7.2006775920102619,
      5.8480715868756601, -9.4039727936284869, 7.6625094357251875, 0.81576383627672655,
      -1.0403963404825198, 7.8427173715982406, -2.4483130927784771, 0.76849389540812396},
     {{11, -0.12805735421704284, 0},
      {10, 0.56035685539809976, 0},
      {9, -0.79083573102723848, 0},
      {8, 0.51066739689848273, 1.0677368507826157},
      {6, -0.24781228779422648, 1.0954777927171873},
      {4, 1.0031377857904435, 0},
      {3, 1.557647627605103, -2.6691872285833371},
      {1, -1.0997481599463899, 0}}},
    {{4.1808504512810245, -0.5871838966511671, 5.2918514139416395, -0.65214628994762869,
      -4.6199790061646082, 6.633851793266075, 1.0264987763524847, -8.5983701003840061,
      -0.55049917114740055, 4.8552965425752852, -6.1608784742066849, -0.71376984614497907,
      -5.3927439168747506, 0.16495075428608352, -5.82863383109739},
     {{14, 0.8381081997381955, 0.53418360892606276},
      {12, -0.077518547860733519, 0.66424653298431269},
      {10, -0.90329019535138211, 0},
      {9, 0.51959969215101665, 0.7950193527507573},
      {7, -0.84028822414050186, 0.48214232140347707},
      {5, -0.71843170351351338, 1.0112343885846067},
      {3, 0.2855321040016357, 1.1925824157966325},
      {1, 0.9175872261195509, 0}}},
    {{6.2598994328577398, -4.2047999622270806, 4.3478320410147973, 2.2589618098321615,
      -1.4618035248114705, 5.0374593905338187, -1.4437472925189816, -1.4323518073361345,
      -2.7619110088029162, -6.9332303197126945, 8.7438065191793441, 8.3281974636230238,
      5.6391692539094684, 2.3265788574968909, -9.2800112827076155, 3.0864754345254841,
      -7.4046077438976798},
     {{16, 0.53311291615381529, 0.58553438236413102},
      {14, 0.1475396147577592, 0.85007589357821145},
      {12, -0.59603735302199323, 0.84683708238287803},
      {10, -0.88835591519642265, -0.3565506563134288},
      {8, 1.1168309409633406, 0},
      {7, 0.89420523344779745, 0.32494790208195296},
      {5, -0.28480047030031008, 0.96054938752926644},
      {3, 0.32960852143537922, 1.3277114172697251},
      {1, -0.97054430839667538, 0}}},
    {{9.6351327030917417, 7.8604242383920635, 5.186975985564251, 3.0224113074065002,
      -9.2063299609812805, 6.277527238644403},
     {{5, -0.78015431943771052, 0},
      {4, 1.3342873513074716, 0.9079580102720991},
      {2, -0.21093340831102289, 0.84310370250359301}}},
    {{-2.8707263615609317, -8.0938437662072715, -7.1347398599388328, 8.6202585706181551,
      1.5316843597193301, 6.7929042294838951, 2.4658422960192343, -3.5096499916943866,
      4.5602328053953158},
     {{8, -1.1270599999620556, 0},
      {7, -0.36795653300981468, 0.27134391223151227},
      {5, 0.96293432012429947, 0},
      {4, 1.0166062603836985, 1.1537025892911437},
      {2, -0.18177649054478226, 1.0679833249865425}}},
    {{-9.8399457805063282, 8.5270142259149182, -4.1097690659109141, -6.6609681468178028,
      -9.517967493253245, -0.95996786584356819, 6.1667748863165315, -2.6324629182054968,
      2.1841397667065046, -9.303045510485477, -2.9084553235491937},
     {{10, 0.50142135353235084, 0.5547059334012836},
      {8, -1.0573381182403196, 0},
      {7, 0.94925751800535185, 0.46891679662264424},
      {5, -0.65611143134434713, 0.78963833170526054},
      {3, -0.10057487961187632, 1.1671753544720345},
      {1, -3.5292677399030352, 0}}},
    {{-8.4296006098094889, 3.8637039630444683, -9.7457466716614451, -0.80909438421239699,
      9.2263451495579005, -3.3162955854688043, -0.55833148763040619, -7.8921749946838418,
      0.061518197562842047, 7.7137972187762927, 0.68754673846760106, -4.3704646856303491},
     {{11, 0.84673469321422346, 0.69000878054022741},
      {9, 0.11003861295873071, -0.71733505139001641},
      {7, -1.0476500420564105, 0},
      {6, 1.1831501070460912, 0.3593489792519009},
      {4, -1.1932189078428947, 0.61430309509958203},
      {2, -0.34422117362778487, 0.97232605336460809}}},
    {{-5.6500156201555347, -5.9958200941203552, 3.6088013398545158, -6.8756633412837509,
      0.20721986263122893, 9.7612935544203303, -7.1061618637688095, -9.0339997586698786},
     {{7, 0.90717299444237964, 0.46212043667287106},
      {5, -1.1553418389823518, 0.30378644745757583},
      {3, -0.6070489533888892, 0},
      {2, 0.15839234417001832, 0.81939053420045227}}},
};

TEST(Polinomio16, FixturesAreRight) {
    for (const Fissato& f : kFissati) {
        std::array<double, 17> a{};
        std::copy(f.a.begin(), f.a.end(), a.begin());
        SCOPED_TRACE(testing::PrintToString(f.a));
        // Every root with its conjugate, rebuilding a_n prod (x - x_i).
        std::vector<C> radici;
        for (const auto& r : f.radici) {
            const C x(r[1], r[2]);
            EXPECT_LT(errore_all_indietro(a, x), 1e-13L) << x;
            radici.push_back(x);
            if (r[2] != 0) radici.push_back(std::conj(x));
        }
        const auto [c, m] = verifica::prodotto_dei_fattori(f.a.back(), radici);
        ASSERT_EQ(radici.size() + 1, f.a.size());
        for (std::size_t k = 0; k < f.a.size(); ++k)
            EXPECT_LT(std::abs(c[k] - static_cast<long double>(f.a[k])), 1e-13L * m[k]) << k;
    }
}

TEST(Polinomio16, RightResultsStayInTheirRowsToTheBit) {
    for (const Fissato& f : kFissati) {
        std::array<double, 17> a{};
        std::copy(f.a.begin(), f.a.end(), a.begin());
        SCOPED_TRACE(testing::PrintToString(f.a));
        int livello = 0;
        Polinomio16::Agganci agganci;
        agganci.livello = [&] { return livello; };
        agganci.alzato = [&](int l) { livello = l; };
        Polinomio16 p(agganci);
        ASSERT_TRUE(p.inizia(a, false));
        std::vector<std::array<double, 3>> trovate;
        while (true) {
            auto r = p.prossimo();
            if (r.esito == Polinomio16::Esito::radice || r.esito == Polinomio16::Esito::completo)
                trovate.push_back({static_cast<double>(r.riga), r.re, r.im});
            if (r.esito != Polinomio16::Esito::radice) {
                EXPECT_EQ(r.esito, Polinomio16::Esito::completo);
                break;
            }
        }
        EXPECT_EQ(trovate, f.radici);
    }
}

TEST(Polinomio16, PolarConversions) {
    Polinomio16 p;
    struct Caso {
        double re, im, modulo, angolo;
    };
    const Caso casi[] = {
        {1, 1, std::sqrt(2), 45},
        {-1, 1, -std::sqrt(2), -45},
        {0, 2, 2, 90},
        {0, -2, 2, -90},
        {3, 0, 3, 0},
        {-3, 0, 3, 180},
    };
    for (const auto& c : casi) {
        p.parte_re = c.re;
        p.parte_im = c.im;
        p.a_polare();
        EXPECT_NEAR(p.conv.modulo, c.modulo, 1e-12);
        EXPECT_NEAR(p.conv.angolo, c.angolo, 1e-12);
        p.a_rettangolare();
        EXPECT_NEAR(p.parte_re, c.re, 1e-12);
        EXPECT_NEAR(p.parte_im, c.im, 1e-12);
    }
    // 0 + 0i keeps the angle of the conversion before.
    p.conv = {5, 33};
    p.parte_re = p.parte_im = 0;
    p.a_polare();
    EXPECT_EQ(p.conv.modulo, 0);
    EXPECT_EQ(p.conv.angolo, 33);
}

}  // namespace
}  // namespace calc::equazioni
