// The four least-squares models: coefficients, r squared, formula texts,
// ranking with ties, the cycle of models and the fits that fail whole.
#include "calc/formula/regressione.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace calc::formula {
namespace {

// On points of y = 1 + 2x the linear model (number 1) comes out of adatta in slot 0 with r squared
// exactly 1. It stays first after ordina, and the three other models rank below it with r squared
// under 1.
TEST(Regressione, LinePointsPutTheLinearModelFirst) {
    auto m = adatta({{1, 3}, {2, 5}, {3, 7}});
    ASSERT_TRUE(m);
    EXPECT_EQ((*m)[0].numero, 1);
    EXPECT_EQ((*m)[0].formula, "1+2*x");
    EXPECT_DOUBLE_EQ((*m)[0].r2, 1);
    auto o = ordina(*m);
    EXPECT_EQ(o[0].numero, 1);
    EXPECT_EQ(o[0].formula, "1+2*x");
    EXPECT_EQ(testo_precisione(o[0].r2), "1");
    for (int k = 1; k < 4; ++k)
        EXPECT_LT(o[static_cast<std::size_t>(k)].r2, 1);
}

// Five samples of y = 3e^(0.5x) and of y = 2x^-0.5. Each fit recovers a and b within 1e-12 and
// ranks first: model 2 for the exponential, model 4 for the power.
TEST(Regressione, ExponentialAndPowerPointsPutTheirModelFirst) {
    std::vector<Punto> esp, pot;
    for (double x : {0.5, 1.0, 2.0, 3.5, 5.0}) {
        esp.push_back({x, 3 * std::exp(0.5 * x)});
        pot.push_back({x, 2 * std::pow(x, -0.5)});
    }
    auto e = ordina(*adatta(esp));
    EXPECT_EQ(e[0].numero, 2);
    EXPECT_NEAR(e[0].a, 3, 1e-12);
    EXPECT_NEAR(e[0].b, 0.5, 1e-12);
    // The stored text is what testo_modello builds from the fitted coefficients, and it drops the
    // leading zero of 0.5.
    EXPECT_EQ(e[0].formula, testo_modello(2, e[0].a, e[0].b));
    EXPECT_EQ(testo_modello(2, 3, 0.5), "3*e^(.5*x)");
    auto p = ordina(*adatta(pot));
    EXPECT_EQ(p[0].numero, 4);
    EXPECT_NEAR(p[0].a, 2, 1e-12);
    EXPECT_NEAR(p[0].b, -0.5, 1e-12);
}

TEST(Regressione, TwoPointsFitEveryModelExactly) {
    // Two points can be passed through exactly by every two-coefficient model, so each r squared
    // is 1.
    auto m = adatta({{1, 2}, {4, 9}});
    ASSERT_TRUE(m);
    for (const Modello& k : *m)
        EXPECT_NEAR(k.r2, 1, 1e-12) << k.numero;
}

TEST(Regressione, FitsThatFailWhole) {
    const std::vector<std::vector<Punto>> casi = {
        {},                         // no point
        {{2, 3}},                   // one point: no spread
        {{1, 3}, {2, 0}, {3, 7}},   // y = 0: no logarithm
        {{0, 3}, {2, 5}},           // x = 0
        {{-1, 3}, {2, 5}, {3, 7}},  // x < 0
        {{1, -3}, {2, 5}},          // y < 0
        {{2, 3}, {2, 5}, {2, 7}},   // all x equal
        {{1, 4}, {2, 4}, {3, 4}},   // all y equal
        {{1e-300, 1}, {1e300, 2}},  // sums that overflow
    };
    // Each listed set must make adatta return a value that tests false; the index in the message
    // names the case that did not.
    for (std::size_t i = 0; i < casi.size(); ++i)
        EXPECT_FALSE(adatta(casi[i])) << "case " << i;
}

TEST(Regressione, RankingKeepsTiesInModelOrderAndTheCycleReturns) {
    std::array<Modello, 4> m{};
    const double r2[] = {0.5, 0.9, 0.9, 0.1};
    for (int k = 0; k < 4; ++k)
        m[static_cast<std::size_t>(k)] = {k + 1, r2[k], 0, 0, std::to_string(k + 1)};
    // Models 2 and 3 tie at 0.9 and keep their model order, followed by 1 at 0.5 and 4 at 0.1.
    auto o = ordina(m);
    EXPECT_EQ(o[0].numero, 2);
    EXPECT_EQ(o[1].numero, 3);
    EXPECT_EQ(o[2].numero, 1);
    EXPECT_EQ(o[3].numero, 4);
    auto giro = o;
    std::vector<int> visti;
    for (int k = 0; k < 4; ++k) {
        ruota(giro);
        visti.push_back(giro[0].numero);
    }
    // Starting from the ranked order 2, 3, 1, 4, four calls to ruota bring 3, 1, 4 and then 2 to
    // the front, so a full cycle returns to the first model.
    EXPECT_EQ(visti, (std::vector<int>{3, 1, 4, 2}));
}

TEST(Regressione, ModelTexts) {
    struct Caso {
        int numero;
        double a, b;
        const char* testo;
    } casi[] = {
        {1, 1.5, 2, "1.5+2*x"},    {1, 1.5, -2, "1.5-2*x"},
        {1, -0.25, 0, "-.25+0*x"}, {1, 1e20, 1.5e-10, "1E+20+1.5E-10*x"},
        {2, 3, 0.5, "3*e^(.5*x)"}, {2, 0.5, -1, ".5*e^(-1*x)"},
        {3, 1, 2, "1+2*Lnx"},      {3, 1, -2, "1+-2*Lnx"},
        {4, 2, -0.5, "2*x^-.5"},   {4, 1.0 / 3, 2, ".333333333333333*x^2"},
    };
    // Leading zeros are dropped, very large and very small values take an "E" exponent with its
    // sign, model 3 writes a negative b after its "+", and one third shows fifteen digits.
    for (const Caso& c : casi)
        EXPECT_EQ(testo_modello(c.numero, c.a, c.b), c.testo);
    // The value is cut, not rounded: rounding 0.987654321 would give .9877.
    EXPECT_EQ(testo_precisione(0.987654321), ".9876");
    EXPECT_EQ(testo_precisione(1), "1");
    // Six characters with the blank of a positive value: the exponent is cut.
    EXPECT_EQ(testo_precisione(1.5e-7), "1.5E-");
}

}  // namespace
}  // namespace calc::formula
