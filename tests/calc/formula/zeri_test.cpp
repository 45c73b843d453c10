// The zero search: the examples, exact zeros, failing points and hostile
// ranges, each ending within a bound on evaluations.
#include "calc/formula/zeri.h"

#include <gtest/gtest.h>

#include <cmath>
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
    RicercaZeri r(-1, 1);
    auto z = r.cerca(formula("1/x"));
    // The step lands on the pole itself: the point fails.
    EXPECT_TRUE(z.fine == Fine::non_convergente || z.fine == Fine::errore);
    RicercaZeri s(-1.05, 1);
    z = s.cerca(funzione([](double x) { return 1 / x; }));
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

TEST(Zeri, FailingPointEndsTheSearch) {
    RicercaZeri r(-3, 3);
    auto z = r.cerca(formula("Ln(x)"));
    EXPECT_EQ(z.fine, Fine::errore);
    EXPECT_EQ(z.errore.codice, 2);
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

}  // namespace
