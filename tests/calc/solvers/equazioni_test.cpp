// The closed-form solver: each case, the order of the roots, complex pairs,
// the failures and the mended cases; a sweep of every polynomial of degree 1
// to 4 with small integer and half-integer roots; the texts of roots and of
// the echo; the pieces of a long box text.
#include "calc/solvers/equazioni.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <span>
#include <vector>

#include "calc/solvers/insieme_radici.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "tests/calc/solvers/verifica_radici.h"

namespace calc::equazioni {
namespace {

class Equazioni : public ::testing::Test {
  protected:
    void SetUp() override { rt::set_number_marks({",", "."}); }
};

struct CasoRadici {
    Coefficienti k;
    Caso caso;
    // Expected roots x1 .. x4 (re, im); rows beyond the case are not shown.
    std::vector<std::complex<double>> x;
};

TEST_F(Equazioni, EachCaseGivesItsRootsInItsOrder) {
    const CasoRadici casi[] = {
        {{4, 2}, Caso::lineare, {-2.0}},
        {{2, -3, 1}, Caso::quadratica, {2.0, 1.0}},
        {{0, 3, 1}, Caso::quadratica, {-3.0, 0.0}},
        {{5, -2, 1}, Caso::quadratica, {{1, 2}, {1, -2}}},
        {{-8, 0, 2}, Caso::quadratica, {2.0, -2.0}},
        // x3 is Cardano's root (the largest of three real ones).
        {{-6, 11, -6, 1}, Caso::cubica, {2.0, 1.0, 3.0}},
        {{-1, 0, 0, 1}, Caso::cubica, {{-0.5, std::sqrt(3) / 2}, {-0.5, -std::sqrt(3) / 2}, 1.0}},
        // The worked example: x3 = 4, x4 = 3 from the factor with t + l.
        {{24, -50, 35, -10, 1}, Caso::quartica, {2.0, 1.0, 4.0, 3.0}},
        {{1, 0, 0, 0, 1},
         Caso::quartica,
         {{std::sqrt(0.5), std::sqrt(0.5)},
          {std::sqrt(0.5), -std::sqrt(0.5)},
          {-std::sqrt(0.5), std::sqrt(0.5)},
          {-std::sqrt(0.5), -std::sqrt(0.5)}}},
    };
    for (const auto& c : casi) {
        Soluzione s = risolvi(c.k);
        EXPECT_EQ(s.caso, c.caso);
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << c.k.a << "," << c.k.b << " root " << i + 1);
            EXPECT_EQ(s.x[i].mostrata, i < c.x.size());
            if (i >= c.x.size()) continue;
            EXPECT_NEAR(s.x[i].re, c.x[i].real(), 1e-9);
            EXPECT_NEAR(s.x[i].im, c.x[i].imag(), 1e-9);
            EXPECT_EQ(s.x[i].coppia, c.x[i].imag() != 0);
        }
    }
}

TEST_F(Equazioni, ImaginaryMagnitudeIsThatOfTheLastPair) {
    EXPECT_DOUBLE_EQ(risolvi({5, -2, 1}, 7).immaginario_eq, 2);
    // A case without a pair keeps the value it was given.
    EXPECT_DOUBLE_EQ(risolvi({2, -3, 1}, 7).immaginario_eq, 7);
}

TEST_F(Equazioni, FailuresRaiseTheirErrorNumbers) {
    struct Caso {
        Coefficienti k;
        int errore;
    };
    const Caso casi[] = {
        {{3, 0}, rt::kDivisionByZero},
        {{0, 0}, rt::kDivisionByZero},
        {{1e308, 1e-308}, rt::kOverflow},
    };
    for (const auto& c : casi) {
        try {
            risolvi(c.k);
            ADD_FAILURE() << "no error for " << c.k.a << "," << c.k.b;
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.errore);
        }
    }
}

TEST_F(Equazioni, DoubleZeroRootsNeedNoErrorBox) {
    // x^2 = 0, x^3 = 0 and x^4 = 0, and factors x^2 of a cubic and a quartic.
    const Coefficienti casi[] = {
        {0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 0, 1}, {0, 0, 2, 1}, {0, 0, -1, 0, 1}};
    for (const auto& k : casi) {
        Soluzione s = risolvi(k);
        for (const Radice& r : s.x) {
            if (!r.mostrata) continue;
            std::complex<double> z(r.re, r.im);
            std::complex<double> p = k.a + z * (k.b + z * (k.c + z * (k.d + z * k.e)));
            EXPECT_LT(std::abs(p), 1e-9) << k.c << " " << k.d << " " << k.e;
        }
    }
    Soluzione s = risolvi({0, 0, 1});
    EXPECT_EQ(s.x[0].re, 0);
    EXPECT_EQ(s.x[1].re, 0);
    EXPECT_FALSE(std::signbit(s.x[1].re));
}

TEST_F(Equazioni, TrigonometricCardanoAtADoubleRoot) {
    // (y - f)^2 (y + 2f): Q^3 + R^2 is 0 and rounds either side of it for
    // scaled copies. Below 0, k = R / sqrt(-Q^3) rounds past -1 and the
    // clamped arccos gives the double root f; at or above 0 the root is -2f.
    for (double f : {1.0, 3.0, 7.0, 0.1, 1e-3, 1e3}) {
        double y = cardano(1, 0, -3 * f * f, 2 * f * f * f);
        EXPECT_TRUE(std::fabs(y - f) < 1e-6 * f || std::fabs(y + 2 * f) < 1e-9 * f)
            << f << " " << y;
    }
    // (y - 1)^2 (y + 2.5) and (y - 3)^2 (y + 0.5): Q^3 + R^2 rounds below 0
    // and k to exactly -1; theta is 180 degrees and the root the double one.
    EXPECT_NEAR(cardano(1, 0.5, -4, 2.5), 1, 1e-9);
    EXPECT_NEAR(cardano(1, -5.5, 6, 4.5), 3, 1e-9);
    // (y - 2)^2 (y - 5) with the double root the smaller ones.
    EXPECT_NEAR(cardano(1, -9, 24, -20), 5, 1e-9);
}

TEST_F(Equazioni, QuarticSquareRootsNegativeOnlyByRounding) {
    // (x - 1)^2 (x - 2)^2 and (x^2 + 1)^2: t^2 - p0 and o^2 - p2 + y come
    // out as tiny negatives.
    const Coefficienti casi[] = {{4, -12, 13, -6, 1}, {1, 0, 2, 0, 1}, {0.0625, -0.5, 1.5, -2, 1}};
    for (const auto& k : casi) {
        Soluzione s = risolvi(k);
        for (const Radice& r : s.x) {
            std::complex<double> z(r.re, r.im);
            std::complex<double> p = k.a + z * (k.b + z * (k.c + z * (k.d + z * k.e)));
            EXPECT_LT(std::abs(p), 1e-6);
        }
    }
}

TEST_F(Equazioni, RootsThatDwarfTheOthersOrAMiddleCoefficient) {
    // Where Ferrari's resolvent root drifts (a large middle coefficient) or
    // the cubic's deflated quadratic cancels (one root far larger than the
    // others), every shown root is still a root and none is lost.
    struct Caso {
        const char* nome;
        Coefficienti k;
        std::vector<std::complex<double>> radici;
    };
    const double s = std::sqrt(3.0);
    const Caso casi[] = {
        // x^4 - 1e6 x^2: 0, 0, 1000, -1000 (was shown as 0, 0, +-0.15i).
        {"biquadratic", {0, 0, -1e6, 0, 1}, {0.0, 0.0, 1000.0, -1000.0}},
        // x^4 - 1e8 x^2 + 1: +-1e4 and +-1e-4 to within 1e-12.
        {"biquadratic far apart", {1, 0, -1e8, 0, 1}, {1e4, -1e4, 1e-4, -1e-4}},
        // 1 + x + 1000 x^2 - 0.0001 x^3: one root near 1e7, two near -0.0005
        // +- 0.0316i (was shown as -0.23 and 0.23).
        {"cubic with one huge root",
         {1, 1, 1000, -0.0001},
         {1e7 + 1e-3, {-0.0005, 0.0316188}, {-0.0005, -0.0316188}}},
        // (x - 1e6)(x^2 + x + 1)
        {"cubic with a large real root",
         {-1e6, 1 - 1e6, 1 - 1e6, 1},
         {1e6, {-0.5, s / 2}, {-0.5, -s / 2}}},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        Soluzione sol;
        ASSERT_NO_THROW(sol = risolvi(c.k));
        std::vector<std::complex<double>> trovate;
        const double pesi[] = {std::fabs(c.k.a), std::fabs(c.k.b), std::fabs(c.k.c),
                               std::fabs(c.k.d), std::fabs(c.k.e)};
        for (const Radice& r : sol.x) {
            if (!r.mostrata) continue;
            std::complex<double> z(r.re, r.im);
            trovate.push_back(z);
            std::complex<double> p = c.k.a + z * (c.k.b + z * (c.k.c + z * (c.k.d + z * c.k.e)));
            double grandezza = 0;
            for (int i = 4; i >= 0; --i)
                grandezza = grandezza * std::abs(z) + pesi[i];
            EXPECT_LE(std::abs(p), 1e-13 * grandezza) << z;
        }
        ASSERT_EQ(trovate.size(), c.radici.size());
        // Each expected root is matched by a distinct shown one.
        for (auto atteso : c.radici) {
            auto it = std::min_element(trovate.begin(), trovate.end(), [&](auto x, auto y) {
                return std::abs(x - atteso) < std::abs(y - atteso);
            });
            EXPECT_LE(std::abs(*it - atteso), 1e-5 * std::max(1.0, std::abs(atteso)) + 1e-7)
                << atteso << " got " << *it;
            trovate.erase(it);
        }
    }
    // The biquadratic keeps the layout of its factors: x3, x4 the factor of
    // the two larger roots, each factor's larger root first.
    Soluzione b = risolvi({0, 0, -1e6, 0, 1});
    EXPECT_EQ(b.x[2].re, 1000);
    EXPECT_EQ(b.x[3].re, 0);
    EXPECT_EQ(b.x[0].re, -1000);
    EXPECT_EQ(b.x[1].re, 0);
    for (const Radice& r : b.x)
        EXPECT_FALSE(r.coppia);
}

TEST_F(Equazioni, CoefficientsOfVeryDifferentSizes) {
    // The closed forms overflow or cancel here; every root a double holds is
    // shown to its last digits, in the layout of the case. True roots worked
    // out by hand: 1e-10 x^2 + 1e200 x - 1 has -1e210 (less 1e-200) and
    // 1e-200 (less 1e-610); d x^3 + x^2 - 3x + 2 has 1, 2 (moved by d) and
    // -1/d - 3 (to first order in d).
    struct Caso {
        const char* nome;
        Coefficienti k;
        std::vector<double> radici;  // x1 .. x4 as the case lays them out
    };
    const Caso casi[] = {
        {"quadratic 1E200", {-1, 1e200, 1e-10}, {-1e210, 1e-200}},
        {"quadratic 1E150", {-1, 1e150, 1e-10}, {-1e160, 1e-150}},
        {"cubic d = 1E-154", {2, -3, 1, 1e-154}, {-1 / 1e-154, 1, 2}},
        {"cubic d = 1E-155", {2, -3, 1, 1e-155}, {-1 / 1e-155, 1, 2}},
        {"cubic d = 1E-160", {2, -3, 1, 1e-160}, {-1 / 1e-160, 1, 2}},
        {"cubic d = 1E-300", {2, -3, 1, 1e-300}, {-1 / 1e-300, 1, 2}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Soluzione sol;
        ASSERT_NO_THROW(sol = risolvi(c.k));
        EXPECT_EQ(sol.errore, 0);
        for (std::size_t i = 0; i < 4; ++i) {
            ASSERT_EQ(sol.x[i].mostrata, i < c.radici.size()) << "x" << i + 1;
            if (i >= c.radici.size()) continue;
            EXPECT_FALSE(sol.x[i].coppia) << "x" << i + 1;
            EXPECT_NEAR(sol.x[i].re, c.radici[i], 4e-16 * std::fabs(c.radici[i])) << "x" << i + 1;
        }
    }
}

TEST_F(Equazioni, ARootBeyondTheLargestDoubleLeavesTheOthersShown) {
    // 1e-300 x^2 + 1e10 x - 1: -1e310 and 1e-10. x2 is shown, x1 (the root
    // of larger magnitude) is not, and the solution carries the overflow.
    Soluzione sol;
    ASSERT_NO_THROW(sol = risolvi({-1, 1e10, 1e-300}));
    EXPECT_EQ(sol.errore, rt::kOverflow);
    EXPECT_FALSE(sol.x[0].mostrata);
    ASSERT_TRUE(sol.x[1].mostrata);
    EXPECT_NEAR(sol.x[1].re, 1e-10, 1e-25);
    // (x - 1)(x - 2)(1e-300 x + 1e10): 1 and 2 shown, -1e310 not.
    const Soluzione cubica = risolvi({2e10, -3e10 + 2e-300, 1e10 - 3e-300, 1e-300});
    EXPECT_EQ(cubica.errore, rt::kOverflow);
    std::vector<double> mostrate;
    for (const Radice& r : cubica.x)
        if (r.mostrata) mostrate.push_back(r.re);
    std::sort(mostrate.begin(), mostrate.end());
    ASSERT_EQ(mostrate.size(), 2u);
    EXPECT_NEAR(mostrate[0], 1, 1e-15);
    EXPECT_NEAR(mostrate[1], 2, 2e-15);
}

TEST_F(Equazioni, SetsOfVeryUnequalSizesShowTheirTrueRootsInTheirRows) {
    // Sets on which every closed form fails and the degree-16 solver's search
    // walks for its whole budget (most of a second each; the time of a solve
    // is measured in bench/bench_forma_chiusa.cpp). The true roots were
    // worked out in 1500-digit arithmetic from the doubles typed; each shown
    // root lies within a unit of the last place of the true root's modulus,
    // in the row the case gives it, and the set passes the check.
    struct Caso {
        const char* nome;
        Coefficienti k;
        std::vector<std::complex<double>> radici;  // x1 .. x4; NaN: not shown
        int errore = 0;
    };
    const double nessuna = std::nan("");
    const Caso casi[] = {
        {"quartic from the report",
         {1.02396E194, -1.82841E196, -5.25589E71, -3.69535E-53, -3.9649E-195},
         {{-7.111491469008349225e+123, 2.10763701919622426849e+124},
          {-7.111491469008349225e+123, -2.10763701919622426849e+124},
          -9.32015939872380010302e+141,
          0.00560027564933466762958}},
        {"quadratic",
         {6.78455E61, -1.5818E284, -7.94E-12},
         {-1.99219143576826190249e+295, 4.2891326337084332685e-223}},
        {"cubic",
         {3.53411E39, -8.70088E293, 9.71552E53, 7.09343E-35},
         {-1.10752476428931229819e+164, 4.0617845551254585823e-255, 1.10752476428931229819e+164}},
        {"quartic with a pair",
         {5.17985E55, -2.33367E273, -3.94698E107, 3.56913E45, -7.09933E158},
         {{7.43436758809235375385e+37, 1.28767023847192478225e+38},
          {7.43436758809235375385e+37, -1.28767023847192478225e+38},
          -1.48687351761847075077e+38,
          2.21961545548428004001e-218}},
        // 0, a pair whose real part -4.9e-335 is below the smallest double,
        // and 9.4e319, beyond the largest: not shown, the overflow told.
        {"quartic with a root beyond the largest double",
         {0, -9.63909E23, -9.04032E-142, -9.18631E192, 9.81887E-128},
         {{0, 3.23927238884432750015e-85}, {0, -3.23927238884432750015e-85}, nessuna, 0.0},
         rt::kOverflow},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        Soluzione sol;
        ASSERT_NO_THROW(sol = risolvi(c.k));
        EXPECT_EQ(sol.errore, c.errore);
        std::vector<std::complex<double>> mostrate;
        for (std::size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(testing::Message() << "x" << i + 1);
            const Radice& r = sol.x[i];
            const bool attesa = i < c.radici.size() && !std::isnan(c.radici[i].real());
            ASSERT_EQ(r.mostrata, attesa);
            if (!attesa) continue;
            const std::complex<double> vera = c.radici[i], x(r.re, r.im);
            mostrate.push_back(x);
            EXPECT_EQ(r.coppia, vera.imag() != 0);
            const double m = std::abs(vera);
            EXPECT_LE(std::abs(x - vera), std::nextafter(m, 2 * m + 1) - m) << x << " for " << vera;
        }
        if (c.errore == 0) {
            const std::vector<double> a{c.k.a, c.k.b, c.k.c, c.k.d, c.k.e};
            const std::size_t n = mostrate.size();
            EXPECT_TRUE(regge_come_insieme(std::span<const double>(a.data(), n + 1), mostrate));
        }
    }
}

// Coefficients of prod (x - r_i), lowest first, scaled by `scala`.
std::vector<double> da_radici(const std::vector<double>& radici, double scala) {
    std::vector<double> c{scala};
    for (double r : radici) {
        std::vector<double> n(c.size() + 1, 0);
        for (std::size_t i = 0; i < c.size(); ++i) {
            n[i + 1] += c[i];
            n[i] -= r * c[i];
        }
        c = n;
    }
    return c;
}

TEST_F(Equazioni, SweepOfSmallIntegerAndHalfIntegerRoots) {
    const std::vector<double> valori = {-3, -2, -1.5, -1, -0.5, 0, 0.5, 1, 2, 3};
    int casi = 0;
    std::vector<double> radici;
    // Every multiset of 1 to 4 roots from the values.
    std::function<void(std::size_t, int)> scegli = [&](std::size_t da, int resta) {
        if (!radici.empty()) {
            for (double scala : {1.0, -2.0}) {
                std::vector<double> c = da_radici(radici, scala);
                c.resize(5, 0);
                Coefficienti k{c[0], c[1], c[2], c[3], c[4]};
                if (k.b == 0 && k.c == 0 && k.d == 0 && k.e == 0) continue;
                ++casi;
                Soluzione s;
                ASSERT_NO_THROW(s = risolvi(k)) << testing::PrintToString(radici);
                std::vector<double> trovate;
                for (const Radice& r : s.x) {
                    if (!r.mostrata) continue;
                    // Each shown root satisfies its equation and, shown with
                    // two decimals, is one of the roots.
                    std::complex<double> z(r.re, r.im);
                    std::complex<double> p = k.a + z * (k.b + z * (k.c + z * (k.d + z * k.e)));
                    double grandezza = std::abs(k.a) + std::abs(k.b) + std::abs(k.c) +
                                       std::abs(k.d) + std::abs(k.e);
                    EXPECT_LT(std::abs(p), 1e-6 * grandezza) << testing::PrintToString(radici);
                    EXPECT_LT(std::abs(r.im), 1e-3) << testing::PrintToString(radici);
                    trovate.push_back(rt::val(testo_radice({r.re, 0, true, false}, 2, false)));
                }
                std::vector<double> attese = radici;
                std::sort(attese.begin(), attese.end());
                std::sort(trovate.begin(), trovate.end());
                ASSERT_EQ(trovate.size(), attese.size()) << testing::PrintToString(radici);
                for (std::size_t i = 0; i < attese.size(); ++i)
                    EXPECT_NEAR(trovate[i], attese[i], 0.011) << testing::PrintToString(radici);
            }
        }
        if (resta == 0) return;
        for (std::size_t i = da; i < valori.size(); ++i) {
            radici.push_back(valori[i]);
            scegli(i, resta - 1);
            radici.pop_back();
        }
    };
    scegli(0, 4);
    EXPECT_GT(casi, 1000);
}

// A quadratic and a cubic whose real roots lie a few millionths apart: each
// root real and within what the rounding of the coefficients allows it to
// move (its conditioning). Expected roots worked out in 60-digit arithmetic
// from the coefficients as typed.
TEST_F(Equazioni, CloseRealRootsAreRightAndReal) {
    struct Caso {
        Coefficienti k;
        std::vector<double> radici;
    };
    const Caso casi[] = {
        {{0.0020372014814387307, -0.0035759817899193476, 0.0015692662063998438, 0, 0},
         {1.139382164903776439, 1.139378299914516748}},
        {{0.0002884326351653718, 0.003196549913606511, 0.011808570437478098, 0.014540920513555978,
          0},
         {-0.2706719937320717399, -0.2706739130295255368, -0.2707464519353223582}},
    };
    for (const Caso& caso : casi) {
        const Soluzione s = risolvi(caso.k);
        std::vector<double> trovate;
        for (const Radice& r : s.x)
            if (r.mostrata) {
                EXPECT_FALSE(r.coppia);
                EXPECT_EQ(r.im, 0);
                trovate.push_back(r.re);
            }
        ASSERT_EQ(trovate.size(), caso.radici.size());
        std::sort(trovate.begin(), trovate.end());
        std::vector<double> attese = caso.radici;
        std::sort(attese.begin(), attese.end());
        const std::vector<std::complex<long double>> vere(attese.begin(), attese.end());
        const std::vector<long double> limiti = verifica::limiti_di_condizionamento(
            vere, static_cast<long double>(attese.size()) * 0x1p-53L);
        for (std::size_t i = 0; i < attese.size(); ++i)
            EXPECT_NEAR(trovate[i], attese[i], static_cast<double>(limiti[i]));
    }
}

TEST_F(Equazioni, RootTexts) {
    struct Caso {
        Radice r;
        int decimali;
        bool sci;
        const char* testo;
    };
    const Caso casi[] = {
        {{1, 2, true, true}, 2, false, "1.00 + 2.00i"},
        {{1, -2, true, true}, 2, false, "1.00 - 2.00i"},
        {{-2, 0, true, false}, 2, false, "-2.00"},
        {{-0.0, 0, true, false}, 2, false, "0.00"},
        {{1234.5, 0, true, false}, 2, false, "1,234.50"},
        {{0.5, 0.25, true, true}, 3, false, "0.500 + 0.250i"},
        {{12345, 0, true, false}, 2, true, "1.23E+04"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(testo_radice(c.r, c.decimali, c.sci), c.testo);
    // 3x + x^2: the second root computes as q / r1 = 0 / -3 and shows
    // without a minus sign.
    Soluzione s = risolvi({0, 3, 1});
    EXPECT_EQ(testo_radice(s.x[0], 2, false), "-3.00");
    EXPECT_EQ(testo_radice(s.x[1], 2, false), "0.00");
}

TEST_F(Equazioni, EchoNumbers) {
    struct Caso {
        double v;
        bool sci;
        int decimali;
        const char* testo;
    };
    const Caso casi[] = {
        {0, false, 2, "0.00"},          {3, false, 2, "3.00"},
        {9999.5, false, 2, "9,999.50"}, {10000, false, 2, "1.00E+04"},
        {0.005, false, 2, "5.00E-03"},  {0.011, false, 2, "0.01"},
        {0.005, false, 3, "0.01"},      {0.0001, false, 15, "0.00"},
        {3, true, 2, "3.00E+00"},       {0, true, 2, "0.00E00"},
    };
    for (const auto& c : casi)
        EXPECT_EQ(formatta_eq(c.v, c.sci, c.decimali), c.testo) << c.v;
}

TEST_F(Equazioni, LongTextsTravelInPiecesOf20) {
    EXPECT_EQ(linee_testo("form30.text_1(", ""), std::vector<std::string>{"form30.text_1(0)"});
    EXPECT_EQ(linee_testo("form30.text_2(", "12.5"),
              (std::vector<std::string>{"form30.text_2(1)", "12.5"}));
    std::string t41 = "12345678901234567890abcdefghijklmnopqrstX";
    EXPECT_EQ(linee_testo("form30.text_3(", t41),
              (std::vector<std::string>{"form30.text_3(3)", "12345678901234567890",
                                        "abcdefghijklmnopqrst", "X"}));
    // Pieces count characters, not bytes.
    auto l = linee_testo("form30.text_4(", std::string(19, 'x') + "\u00E8\u00E8");
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], std::string(19, 'x') + "\u00E8");
    EXPECT_EQ(l[2], "\u00E8");
}

TEST_F(Equazioni, NumbersCopiedFromResultBoxes) {
    const std::pair<const char*, const char*> casi[] = {
        {"1.234,56", "1234.56"}, {"1,234.56", "1234.56"},  {" -3.00 ", "-3.00"}, {"42", "42"},
        {"1,5", "1.5"},          {"1.23E+04", "1.23E+04"}, {"1,234.", "1234."},  {"", ""},
    };
    for (const auto& [testo, atteso] : casi)
        EXPECT_EQ(numero_da_copiare(testo), atteso) << testo;
}

}  // namespace
}  // namespace calc::equazioni
