// The degree-16 solver: products of known factors give their roots, one at a
// time, with the quotients and check values of a step-by-step run; a typed
// root; a stop; the budget that ends every search.
#include "calc/solvers/polinomio16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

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
    Polinomio16::Esito fine = Polinomio16::Esito::radice;
    int livello = 0;
};

Esecuzione esegui(const std::array<double, 17>& a, Polinomio16::Agganci agganci = {}) {
    Esecuzione e;
    if (!agganci.livello) {
        agganci.livello = [&e] { return e.livello; };
        agganci.alzato = [&e](int l) { e.livello = l; };
    }
    Polinomio16 p(agganci);
    if (!p.inizia(a, false)) {
        e.fine = Polinomio16::Esito::completo;
        return e;
    }
    for (int passi = 0; passi < 40; ++passi) {
        auto r = p.prossimo();
        if (r.esito == Polinomio16::Esito::radice || r.esito == Polinomio16::Esito::completo) {
            e.radici.emplace_back(r.re, r.im);
            if (r.complessa) e.radici.emplace_back(r.re, -r.im);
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
    // 1e-300 + 1e300 x^2: its roots are +-1e-300 i, whose squares underflow;
    // no point near them evaluates to less than the constant term, so the
    // search really stalls, at every level.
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
        EXPECT_EQ(r.esito, Polinomio16::Esito::non_trovata) << passo;
        EXPECT_LE(livello, 4);
        if (passo) EXPECT_EQ(livello, 0);
        EXPECT_LT(turni, 100 * Polinomio16::kBudgetIterazioni);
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
