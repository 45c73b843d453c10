// The zero search: the examples, exact zeros, failing points and hostile
// ranges, each ending within a bound on evaluations; zeros beside a gap, of
// functions with small values and steep ones, each checked by a change of
// sign of its own; poles and jumps that are no zeros.
#include "calc/formula/zeri.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace calc::formula;
using Fine = RicercaZeri::Fine;

FunzionePunto funzione(double (*g)(double)) {
    return [g](double x) {
        Esito e;
        e.valore = g(x);
        return e;
    };
}

FunzionePunto formula(const std::string& testo, double fattore = 1) {
    auto lv = std::make_shared<Livello>();
    auto amb = std::make_shared<Ambiente>();
    auto espansa = std::make_shared<Espansa>();
    lv->formula = testo;
    amb->driver = true;
    amb->fattore_angolo = fattore;
    Valutatore v(*lv, *amb);
    EXPECT_TRUE(v.prepara(*espansa).ok()) << testo;
    return [espansa](double x) { return espansa->valuta(x); };
}

TEST(Zeri, SquareRootOfTwoThenNoMore) {
    RicercaZeri r(0, 5);
    auto a = r.cerca(formula("x^2-2"));
    ASSERT_EQ(a.fine, Fine::zero);
    EXPECT_NEAR(a.x, std::sqrt(2.0), 1e-8);
    EXPECT_LT(a.valutazioni, 200);
    auto b = r.cerca(formula("x^2-2"));
    EXPECT_EQ(b.fine, Fine::nessuno);
    EXPECT_LT(b.valutazioni, 60);
}

TEST(Zeri, SineInRadiansOneByOne) {
    RicercaZeri r(-1, 10);
    auto f = formula("sin(x)");
    std::vector<double> zeri;
    for (int k = 0; k < 5; ++k) {
        auto z = r.cerca(f);
        if (z.fine != Fine::zero) break;
        zeri.push_back(z.x);
    }
    ASSERT_EQ(zeri.size(), 4u);
    EXPECT_EQ(zeri[0], 0);
    EXPECT_NEAR(zeri[1], M_PI, 1e-7);
    EXPECT_NEAR(zeri[2], 2 * M_PI, 1e-7);
    EXPECT_NEAR(zeri[3], 3 * M_PI, 1e-7);
}

TEST(Zeri, PoleDoesNotConverge) {
    RicercaZeri s(-1.05, 1);
    auto z = s.cerca(funzione([](double x) { return 1 / x; }));
    EXPECT_EQ(z.fine, Fine::non_convergente);
    EXPECT_LT(z.valutazioni, 300);
}

TEST(Zeri, ExactZerosAndTheContinuedSearch) {
    RicercaZeri r(0, 3);
    auto f = funzione([](double x) { return x - 1; });
    auto z = r.cerca(f);
    ASSERT_EQ(z.fine, Fine::zero);
    EXPECT_NEAR(z.x, 1, 1e-12);
    z = r.cerca(f);
    EXPECT_EQ(z.fine, Fine::nessuno);
    // A start on an exact zero: reported, then stepped past.
    RicercaZeri s(2, 3);
    auto g = funzione([](double x) { return (x - 2) * (x - 2.5); });
    z = s.cerca(g);
    ASSERT_EQ(z.fine, Fine::zero);
    EXPECT_EQ(z.x, 2);
    z = s.cerca(g);
    ASSERT_EQ(z.fine, Fine::zero);
    EXPECT_NEAR(z.x, 2.5, 1e-9);
}

// Every zero of f from x_min on, one search after the other, until one ends
// without a zero (at most `massimo` searches).
std::vector<double> tutti(RicercaZeri& r, const FunzionePunto& f, Fine& ultima, int massimo = 20) {
    std::vector<double> zeri;
    for (int k = 0; k < massimo; ++k) {
        auto z = r.cerca(f);
        ultima = z.fine;
        if (z.fine != Fine::zero) break;
        zeri.push_back(z.x);
    }
    return zeri;
}

TEST(Zeri, APointThatFailsEndsOnlyItsStage) {
    // Gaps before, between and inside a bracket: the zeros beyond are found.
    struct Caso {
        const char* formula;
        double x_min, x_max;
        std::vector<double> zeri;
    } casi[] = {
        {"Ln(x)", -3, 3, {1}},
        {"/\xC2\xAFx-1", -2, 3, {1}},
        {"Ln(x^2-1)", -3, 3, {-std::sqrt(2.0), std::sqrt(2.0)}},
        {"1/(x-0.5)", 0, 1, {}},  // the pole is met exactly: a gap, not a zero
        {"(x-0.5)/Ln(x)", 0.05, 3, {0.5}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.formula);
        RicercaZeri r(c.x_min, c.x_max);
        Fine ultima;
        auto zeri = tutti(r, formula(c.formula), ultima);
        EXPECT_EQ(ultima, Fine::nessuno);
        ASSERT_EQ(zeri.size(), c.zeri.size());
        for (std::size_t k = 0; k < zeri.size(); ++k)
            EXPECT_NEAR(zeri[k], c.zeri[k], 1e-7);
    }
    // A check error still ends the run at once.
    RicercaZeri r(0, 1);
    auto z = r.cerca([](double) {
        Esito e;
        e.tipo = Tipo::controllo;
        e.codice = 4030;
        return e;
    });
    EXPECT_EQ(z.fine, Fine::errore);
    EXPECT_EQ(z.valutazioni, 1);
}

TEST(Zeri, EveryReportedZeroLiesOnAChangeOfSign) {
    // x^3 - x over [-2, 2]: -1, 0 and 1, each within a final step, then none.
    RicercaZeri r(-2, 2);
    Fine ultima;
    auto zeri = tutti(r, formula("x^3-x"), ultima);
    EXPECT_EQ(ultima, Fine::nessuno);
    ASSERT_EQ(zeri.size(), 3u);
    EXPECT_NEAR(zeri[0], -1, 1e-8);
    EXPECT_EQ(zeri[1], 0);
    EXPECT_NEAR(zeri[2], 1, 1e-8);
}

TEST(Zeri, NextSearchStartsPastAZeroPinnedToTheLastBit) {
    // So steep that the step stops moving x before the values get small:
    // the zero is the bracket's left end, and the next search goes past it.
    // No representable x is an exact zero: x - c is a multiple of x's last bit.
    const double radice = 1e6 + 0.55 - 1e-12;
    auto f = funzione([](double x) { return 1e9 * (x - (1e6 + 0.55)) + 1e-3; });
    RicercaZeri r(1e6, 1e6 + 1);
    auto z = r.cerca(f);
    ASSERT_EQ(z.fine, Fine::zero);
    EXPECT_NEAR(z.x, radice, 2.5e-10);
    z = r.cerca(f);
    EXPECT_EQ(z.fine, Fine::nessuno);
    EXPECT_LT(z.valutazioni, 20);
}

TEST(Zeri, RandomCubicsWithGapsFindEveryRootInOrder) {
    // Three simple roots apart from each other and from a gap where the
    // function cannot be evaluated: every root is reported, in order, within
    // reach of its true value, then the search ends.
    std::mt19937 g(4242);
    auto tra = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
    for (int n = 0; n < 1500; ++n) {
        double radici[3];
        radici[0] = tra(-4.5, -2);
        radici[1] = radici[0] + tra(0.3, 2.5);
        radici[2] = radici[1] + tra(0.3, 2.5);
        const double scala = std::pow(10.0, tra(0, 3));
        // The gap, in one of the three intervals around the middle root.
        const int dove = n % 3;
        double v0, v1;
        if (dove == 0) {
            v0 = radici[0] + 0.1;
            v1 = radici[1] - 0.1;
        } else {
            v0 = radici[1] + 0.1;
            v1 = radici[2] - 0.1;
        }
        v0 += tra(0, 0.05);
        v1 = std::max(v0, v1 - tra(0, 0.05));
        const bool con_vuoto = dove != 2;
        FunzionePunto f = [&](double x) {
            Esito e;
            if (con_vuoto && x > v0 && x < v1) {
                e.tipo = Tipo::riduzione;
                e.codice = 2;
                return e;
            }
            e.valore = scala * (x - radici[0]) * (x - radici[1]) * (x - radici[2]);
            return e;
        };
        const double x_min = tra(-5, radici[0] - 0.05);
        RicercaZeri r(x_min, 5);
        Fine ultima;
        auto zeri = tutti(r, f, ultima, 6);
        ASSERT_EQ(ultima, Fine::nessuno) << n;
        std::vector<double> attese;
        for (double x : radici)
            if (x < 5) attese.push_back(x);
        ASSERT_EQ(zeri.size(), attese.size()) << n;
        for (std::size_t k = 0; k < zeri.size(); ++k) {
            // The reported point lies within the last step of the root:
            // where the values are negligible.
            EXPECT_NEAR(zeri[k], attese[k], 1e-6) << n << " root " << k;
        }
    }
}

TEST(Zeri, HostileRangesEnd) {
    // So far out that a step of 0.1 no longer moves x.
    RicercaZeri r(1e17, 2e17);
    auto z = r.cerca(funzione([](double x) { return std::sin(x); }));
    EXPECT_EQ(z.fine, Fine::nessuno);
    EXPECT_LT(z.valutazioni, 5);
    // A zero at large x.
    RicercaZeri s(1e6, 1e6 + 1);
    z = s.cerca(funzione([](double x) { return x - 1e6 - 0.55; }));
    ASSERT_EQ(z.fine, Fine::zero);
    EXPECT_NEAR(z.x, 1e6 + 0.55, 1e-6);
    EXPECT_LT(z.valutazioni, 200);
    // A stop ends it.
    RicercaZeri t(0, 1e9);
    int n = 0;
    z = t.cerca(funzione([](double) { return 1.0; }), [&] { return ++n > 1000; });
    EXPECT_EQ(z.fine, Fine::interrotto);
}

// A reported zero checked by a rule of its own: the function is 0 there, or
// its sign changes between the points `d` to the left and `d` to the right
// (the right one taken first when the left cannot be evaluated).
::testing::AssertionResult cambia_segno(const FunzionePunto& f, double x, double d) {
    Esito e = f(x);
    if (e.ok() && e.valore == 0) return ::testing::AssertionSuccess();
    Esito a = f(x - d), b = f(x + d);
    if (!a.ok()) a = e;
    if (a.ok() && b.ok() && ((a.valore < 0) != (b.valore < 0)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no change of sign within " << d << " of " << x;
}

struct CasoZeri {
    const char* formula;
    double x_min, x_max;
    std::vector<double> zeri;
    double vicino;  // how near to each true zero the reported one lies
};

void controlla(const CasoZeri& c) {
    SCOPED_TRACE(c.formula);
    const FunzionePunto f = formula(c.formula);
    RicercaZeri r(c.x_min, c.x_max);
    Fine ultima;
    auto zeri = tutti(r, f, ultima);
    EXPECT_EQ(ultima, Fine::nessuno);
    ASSERT_EQ(zeri.size(), c.zeri.size());
    for (std::size_t k = 0; k < zeri.size(); ++k) {
        EXPECT_NEAR(zeri[k], c.zeri[k], c.vicino) << k;
        EXPECT_TRUE(cambia_segno(f, zeri[k], c.vicino)) << k;
    }
}

TEST(Zeri, AZeroBetweenAGapAndTheNextStepIsFound) {
    // The step of 0.1 goes from a point that fails to one that evaluates (or
    // back): the zero lies in between, next to the gap's edge.
    const CasoZeri casi[] = {
        {"Ln(x)+3", -1, 1, {std::exp(-3.0)}, 1e-8},
        {"/\xC2\xAF(x)-0.2", -1, 1, {0.04}, 1e-8},
        {"/\xC2\xAF(x-2)-1E-3", 1.05, 3, {2 + 1e-6}, 1e-8},
        // The same before the gap: the last point that evaluates and the
        // edge have opposite signs.
        {"Ln(-x)+3", -1.05, 1, {-std::exp(-3.0)}, 1e-8},
        {"/\xC2\xAF(2-x)-1E-3", 1.05, 3, {2 - 1e-6}, 1e-8},
        // A pole at the gap's edge is no zero: the search goes on past it.
        {"Ln(x)/(x-0.03)", -1, 5, {1}, 1e-8},
        // Both sides of one gap.
        // A zero within 1e-8 of the origin but beside it is not shown as 0.
        {"Ln(x)+20", 0, 1, {std::exp(-20.0)}, 1e-12},
        {"Ln(x^2-1)+3",
         -3,
         3,
         {-std::sqrt(1 + std::exp(-3.0)), std::sqrt(1 + std::exp(-3.0))},
         1e-8},
    };
    for (const CasoZeri& c : casi)
        controlla(c);
}

TEST(Zeri, SmallValuedFunctionsAreRefinedLikeAnyOther) {
    // Values far below 1e-8 everywhere: a change of sign is refined until
    // the values are small against the function's own size.
    const CasoZeri casi[] = {
        {"1E-9*(x^3-x)", -2, 2, {-1, 0, 1}, 1e-7},
        {"1E-20*(x^3-x)", -2, 2, {-1, 0, 1}, 1e-7},
        {"1E-12*(x-0.4321)", 0, 1, {0.4321}, 1e-7},
        {"1E-15*sin(x)", 1, 7, {M_PI, 2 * M_PI}, 1e-7},
    };
    for (const CasoZeri& c : casi)
        controlla(c);
}

TEST(Zeri, SteepZerosAreFoundAtTheStepFloor) {
    // The values across the last bracket are still above 1e-8 when the step
    // reaches its floor, but they shrank with the bracket: a zero.
    const CasoZeri casi[] = {
        {"x^12-353409", 0, 5, {2.899722691461908}, 1e-12},
        {"1E12*(x-1.234567)", 0, 2, {1.234567}, 1e-12},
        {"1E20*(x^3-2)", 0, 2, {std::cbrt(2.0)}, 1e-12},
    };
    for (const CasoZeri& c : casi)
        controlla(c);
}

TEST(Zeri, PolesAndJumpsAreNoZeros) {
    // A change of sign whose values do not shrink with the bracket, large or
    // small ones: no zero is reported.
    struct Caso {
        const char* formula;
        double x_min, x_max;
    } casi[] = {
        {"1/x", -1.05, 1},
        {"1/x", -1, 1},
        {"tan(x)", 1, 2},
        {"1/(x-1.234567)", 1, 2},
        {"1E-9/(x-1.234567)", 1, 2},
        {"1E-9*(x-1.234567)/abs(x-1.234567)", 1, 2},
        {"(x-1.234567)/abs(x-1.234567)", 1, 2},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.formula);
        RicercaZeri r(c.x_min, c.x_max);
        Fine ultima;
        auto zeri = tutti(r, formula(c.formula), ultima);
        EXPECT_TRUE(zeri.empty()) << zeri.front();
        EXPECT_NE(ultima, Fine::errore);
    }
}

}  // namespace

TEST(Zeri, RandomWideScalePolynomialsEveryZeroHoldsARoot) {
    // s (x - r1)...(x - rn) with roots over four decades either side of 0
    // and s from 1e-12 to 1e12. The product's sign is exact (each x - r is
    // rounded alone), so its changes of sign are the roots. Every reported
    // zero is the left end of a bracket of at most one step of 0.1 that
    // holds a root; it lies within a hair of that root, or else the function
    // is negligible there: at most 1e-8, and small against the largest value
    // the function takes on the range (measured here on a grid of its own).
    // The zeros come in increasing order, every root clear of the others by
    // more than a step and outside a gap is found (one just beside the gap
    // too), and the run ends with no zero left.
    std::mt19937 g(20261215);
    auto tra = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(g); };
    const double x_min = -25, x_max = 25;
    for (int n = 0; n < 400; ++n) {
        std::vector<double> radici(static_cast<std::size_t>(2 + n % 5));
        for (double& r : radici)
            r = (tra(0, 1) < 0.5 ? -1 : 1) * std::pow(10.0, tra(-3, 1.3));
        const double s = (n % 2 ? -1 : 1) * std::pow(10.0, tra(-12, 12));
        auto p = [&](double x) {
            double v = s;
            for (double r : radici)
                v *= x - r;
            return v;
        };
        // In a third of the cases a gap where the function cannot be
        // evaluated.
        const bool con_vuoto = n % 3 == 2;
        const double v0 = tra(-20, 18), v1 = v0 + tra(0.05, 3);
        auto nel_vuoto = [&](double x) { return con_vuoto && x > v0 && x < v1; };
        // There a root just past the gap's right edge, or just before its
        // left one, within the step that crosses the edge.
        if (con_vuoto)
            radici[0] =
                n % 2 ? v1 + std::pow(10.0, tra(-6, -1.5)) : v0 - std::pow(10.0, tra(-6, -1.5));
        std::sort(radici.begin(), radici.end());
        FunzionePunto f = [&](double x) {
            Esito e;
            if (nel_vuoto(x)) {
                e.tipo = Tipo::riduzione;
                e.codice = 2;
                return e;
            }
            e.valore = p(x);
            return e;
        };
        double massimo = 0;
        for (int k = 0; k <= 5000; ++k) {
            const double x = x_min + k * (x_max - x_min) / 5000;
            if (!nel_vuoto(x)) massimo = std::max(massimo, std::fabs(p(x)));
        }
        RicercaZeri ricerca(x_min, x_max);
        Fine ultima;
        const auto zeri = tutti(ricerca, f, ultima, 12);
        SCOPED_TRACE(testing::PrintToString(radici) + " s=" + testing::PrintToString(s) +
                     (con_vuoto
                          ? " gap " + testing::PrintToString(v0) + ".." + testing::PrintToString(v1)
                          : ""));
        EXPECT_EQ(ultima, Fine::nessuno) << n;
        // The root in the bracket a zero x stands for.
        auto tenuta = [&](double x) {
            for (double r : radici)
                if (r >= x - 1e-8 * std::max(1.0, std::fabs(x)) && r <= x + 0.1 + 1e-12) return r;
            return std::numeric_limits<double>::quiet_NaN();
        };
        for (std::size_t k = 0; k < zeri.size(); ++k) {
            const double x = zeri[k];
            if (k > 0) {
                EXPECT_GT(x, zeri[k - 1]) << n;
            }
            const double r = tenuta(x);
            ASSERT_FALSE(std::isnan(r)) << n << " no root in the bracket of " << x;
            if (std::fabs(x - r) > 1e-9 * std::max(1.0, std::fabs(r))) {
                EXPECT_LE(std::fabs(p(x)), std::min(1e-8, 1e-6 * massimo))
                    << n << " zero " << x << " root " << r;
            }
        }
        for (std::size_t i = 0; i < radici.size(); ++i) {
            const double r = radici[i];
            const bool libera = (i == 0 || r - radici[i - 1] > 0.25) &&
                                (i + 1 == radici.size() || radici[i + 1] - r > 0.25);
            if (!libera || (con_vuoto && r > v0 - 1e-9 && r < v1 + 1e-9)) continue;
            bool trovata = false;
            for (double x : zeri)
                trovata = trovata || tenuta(x) == r;
            EXPECT_TRUE(trovata) << n << " root " << r;
        }
    }
}
