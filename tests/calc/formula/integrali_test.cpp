// Integrals and the derivative on functions and through the evaluator.
#include "calc/formula/integrali.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/formula/valutatore.h"

namespace {

using namespace calc::formula;

// Wraps a plain number as a successful point result and leaves every other field at its default.
Esito ok(double v) {
    Esito e;
    e.valore = v;
    return e;
}

// The formula of a level as f(x), expanded once as a driver does.
struct Formula {
    // Preparation runs once here, with the environment marked as a driver. pronta records whether
    // it succeeded, so a test can assert it before integrating.
    explicit Formula(const std::string& testo) {
        lv.formula = testo;
        amb.driver = true;
        Valutatore v(lv, amb);
        pronta = v.prepara(espansa).ok();
    }
    // The returned function captures this, so the Formula must outlive every integral that uses
    // it. Each call adds one to punti, which counts the evaluation points.
    FunzionePunto f() {
        return [this](double x) {
            ++punti;
            return espansa.valuta(x);
        };
    }
    Livello lv;
    Ambiente amb;
    Espansa espansa;
    bool pronta = false;
    int punti = 0;
};

TEST(Integrali, GaussFiniteAndInfinite) {
    Formula q("w^2");
    ASSERT_TRUE(q.pronta);
    // Here the step argument is 0. The integral of w² over [0, 1] is 1/3, and the Gauss rule
    // reaches it with six evaluation points.
    Esito e = integrale(Regola::gauss, 0, 1, false, 0, q.f());
    ASSERT_TRUE(e.ok());
    EXPECT_NEAR(e.valore, 0.33333333334, 5e-12);
    EXPECT_EQ(q.punti, 6);
    Formula r("1/(1+w)^2");
    // With the infinite flag set, the expected 1 is the integral of 1/(1+w)² from 0 to infinity,
    // so b = 0 does not bound it.
    e = integrale(Regola::gauss, 0, 0, true, 0, r.f());
    EXPECT_NEAR(e.valore, 1, 1e-6);
    // a > b: the signed integral.
    EXPECT_NEAR(integrale(Regola::gauss, 1, 0, false, 0, q.f()).valore, -0.33333333334, 5e-12);
}

TEST(Integrali, SimpsonAndMidpointCounts) {
    struct C {
        Regola regola;
        double s;
        int punti;
    } casi[] = {
        {Regola::simpson, 0.01, 101}, {Regola::simpson, 0.3, 5}, {Regola::simpson, 5, 3},
        {Regola::medio, 0.01, 100},   {Regola::medio, 0.3, 3},   {Regola::medio, 5, 1},
    };
    for (const C& c : casi) {
        int punti = 0;
        auto f = [&](double x) {
            ++punti;
            return ok(x * x);
        };
        // Simpson takes one point more than its intervals and the midpoint rule one point per
        // interval. Step 0.01 on [0, 1] gives 101 and 100 points. A step of 5, wider than the
        // range, still leaves Simpson 3 points and the midpoint rule 1.
        Esito e = integrale(c.regola, 0, 1, false, c.s, f);
        ASSERT_TRUE(e.ok());
        EXPECT_EQ(punti, c.punti) << c.s;
    }
    auto cubo = [](double x) { return ok(x * x * x); };
    // Simpson is exact on cubics, so only rounding separates it from 4, the integral of x³ on [0,
    // 2]. The midpoint error shrinks with the square of the step, hence the looser bound.
    EXPECT_NEAR(integrale(Regola::simpson, 0, 2, false, 0.01, cubo).valore, 4, 1e-12);
    EXPECT_NEAR(integrale(Regola::medio, 0, 2, false, 0.001, cubo).valore, 4, 1e-5);
}

TEST(Integrali, SimpsonAppliesTheFactorToTheWholeSum) {
    // For f = 1 the weights 1, 4, 2, ..., 4, 1 over n intervals add up to 3n
    // exactly; the result is h/3 times that sum, in that order.
    struct C {
        double a, b, s, n;
    } casi[] = {{0, 3, 0.1, 10}, {0, 3, 0.05, 20}, {0, 1, 0.01, 100}, {-2, -1, 0.2, 6}};
    for (const C& c : casi) {
        // In the last case a step of 0.2 over a range of 1 would give 5 intervals, but the
        // expected count is 6, the even number that Simpson's weights need.
        const double h = (c.b - c.a) / c.n;
        Esito e = integrale(Regola::simpson, c.a, c.b, false, c.s, [](double) { return ok(1); });
        ASSERT_TRUE(e.ok());
        EXPECT_EQ(e.valore, h / 3 * (3 * c.n)) << c.a << ".." << c.b << " s=" << c.s;
    }
}

TEST(Integrali, NegativeLimitsAndReversedOnEveryRule) {
    auto f = [](double x) { return ok(x * x); };
    for (Regola r : {Regola::gauss, Regola::simpson, Regola::medio}) {
        double avanti = integrale(r, -2, -1, false, 0.01, f).valore;
        double indietro = integrale(r, -1, -2, false, 0.01, f).valore;
        // The integral of x² from -2 to -1 is (8 − 1)/3 = 7/3. Swapping the limits must give its
        // negation, to within rounding, on each rule.
        EXPECT_NEAR(avanti, 7.0 / 3, 1e-4);
        EXPECT_NEAR(indietro, -avanti, 1e-12);
    }
}

TEST(Integrali, RefusedStepsAndInfiniteLimits) {
    int punti = 0;
    auto f = [&](double x) {
        ++punti;
        return ok(x);
    };
    // Zero, negative, NaN and infinite steps are refused by both stepped rules, and so is an
    // infinite limit with Simpson. punti staying at 0 shows that each refusal comes before any
    // point is evaluated.
    for (double s : {0.0, -0.1, std::nan(""), HUGE_VAL}) {
        EXPECT_EQ(integrale(Regola::simpson, 0, 1, false, s, f).codice, kRichiestaRifiutata);
        EXPECT_EQ(integrale(Regola::medio, 0, 1, false, s, f).codice, kRichiestaRifiutata);
    }
    EXPECT_EQ(integrale(Regola::simpson, 0, 1, true, 0.01, f).codice, kRichiestaRifiutata);
    EXPECT_EQ(punti, 0);
}

TEST(Integrali, FailingPointAndCancel) {
    Formula f("1/(w-0.5)");
    // A point of the 0.01 grid falls on w = 0.5, where the denominator is zero. The failure comes
    // back as a riduzione carrying the evaluator's codice.
    Esito e = integrale(Regola::simpson, 0, 1, false, 0.01, f.f());
    EXPECT_EQ(e.tipo, Tipo::riduzione);
    EXPECT_EQ(e.codice, 1);
    Formula g("Ln(w-1)");
    e = integrale(Regola::gauss, 0, 2, false, 0, g.f());
    EXPECT_EQ(e.tipo, Tipo::riduzione);
    EXPECT_EQ(e.codice, 2);
    Formula h("e^(w*1000)");
    e = integrale(Regola::medio, 0, 1, false, 0.01, h.f());
    EXPECT_EQ(e.tipo, Tipo::imprevisto);
    int punti = 0;
    // Receives the fraction done, which must stay within [0, 1]. Returning true on the third call
    // asks to stop, and exactly three calls show that no report follows the request.
    auto dopo = [&](double frazione, double) {
        EXPECT_GE(frazione, 0);
        EXPECT_LE(frazione, 1);
        return ++punti == 3;
    };
    Formula q("w^2");
    EXPECT_EQ(integrale(Regola::gauss, 0, 1, false, 0, q.f(), dopo).tipo, Tipo::interrotto);
    EXPECT_EQ(punti, 3);
}

TEST(Integrali, Derivative) {
    std::vector<double> punti;
    auto f = [&](double x) {
        punti.push_back(x);
        return ok(x * x * x);
    };
    // At x = 2 the two points lie 0.0002 apart, which is h times x, while at x = 0 the first point
    // is -h/2. The slope of x³ at 2 is 12. A zero step is refused with codice 1.
    Esito e = derivata(2, 0.0001, f);
    EXPECT_NEAR(e.valore, 12, 1e-6);
    ASSERT_EQ(punti.size(), 2u);
    EXPECT_NEAR(punti[1] - punti[0], 0.0002, 1e-15);
    punti.clear();
    derivata(0, 0.0001, f);
    EXPECT_DOUBLE_EQ(punti[0], -0.00005);
    EXPECT_EQ(derivata(2, 0, f).codice, 1);
}

}  // namespace
