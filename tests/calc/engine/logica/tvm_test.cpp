#include "calc/engine/logica/tvm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/runtime/errors.h"

namespace calc {
namespace {

RegistriTvm registri(double n, double i, double pv, double pmt, double fv, int anticipato = 0) {
    RegistriTvm t;
    t.periodi = n;
    t.tasso = i;
    t.val_attuale = pv;
    t.rata = pmt;
    t.val_futuro = fv;
    t.anticipato = anticipato;
    return t;
}

RegistriTvm leasing(double n, double i, double pv, double pmt, double fv, int canoni) {
    RegistriTvm t = registri(n, i, pv, pmt, fv);
    t.modo_leasing = 1;
    t.canoni_anticipati = canoni;
    return t;
}

// The equation in long double, written independently of the code under test:
// whole periods k = floor(n), PV grows over the fraction, c payments up front
// and an annuity of floor(n - c) payments (c = 0 outside leasing).
long double equazione(const RegistriTvm& t) {
    long double r = t.tasso / 100.0L;
    long double q = 1 + r;
    long double k = std::floor(static_cast<long double>(t.periodi));
    long double f = t.periodi - k;
    long double c = t.modo_leasing ? t.canoni_anticipati : 0;
    long double kr = t.modo_leasing ? std::floor(t.periodi - c) : k;
    long double annuita = 0;
    for (long double j = 1; j <= kr; ++j)
        annuita += std::pow(q, -j);
    if (t.anticipato) annuita *= q;
    return t.val_futuro * std::pow(q, -k) + t.val_attuale * std::pow(q, f) + c * t.rata +
           t.rata * annuita;
}

// The rate that balances the equation, by bisection in long double between
// lo and hi (the equation must change sign there).
long double tasso_bisezione(RegistriTvm t, long double lo, long double hi) {
    t.tasso = static_cast<double>(lo);
    bool segno_lo = equazione(t) > 0;
    for (int passo = 0; passo < 200; ++passo) {
        long double mezzo = (lo + hi) / 2;
        t.tasso = static_cast<double>(mezzo);
        if ((equazione(t) > 0) == segno_lo) {
            lo = mezzo;
        } else {
            hi = mezzo;
        }
    }
    return (lo + hi) / 2;
}

// n of the continuous equation (the n key) in closed form:
// FV q^-n + PV + P (1 - q^-n) = 0 with P = (1 + r a) PMT / r.
double periodi_chiusa(const RegistriTvm& t) {
    long double r = t.tasso / 100.0L;
    long double p = (1 + r * t.anticipato) * t.rata / r;
    return static_cast<double>(std::log((p - t.val_futuro) / (t.val_attuale + p)) /
                               std::log(1 + r));
}

TEST(TvmKnownValues, LoanOfTheManual) {
    // PV -1000, PMT 100, FV 0, i 1 in arrears.
    EsitoTvm n = risolvi_periodi(registri(0, 1, -1000, 100, 0));
    ASSERT_TRUE(n.ok());
    EXPECT_NEAR(n.x, 10.5886444594, 5e-11);
    EXPECT_EQ(n.registri.periodi, n.x);

    EsitoTvm i = risolvi_tasso(registri(12, 0, -1000, 100, 0));
    ASSERT_TRUE(i.ok());
    EXPECT_NEAR(i.x, 2.922854077, 5e-10);
    // x is cut to 13 decimals, the register keeps the unrounded search value.
    EXPECT_EQ(i.x, std::floor((i.registri.tasso + 5e-15) * 1e13) / 1e13);

    EsitoTvm pv = risolvi_val_attuale(registri(12, 1, 0, 100, 0));
    ASSERT_TRUE(pv.ok());
    EXPECT_NEAR(pv.x, -1125.5077473, 5e-8);
}

TEST(TvmKnownValues, PaymentInAdvanceAndInArrears) {
    EsitoTvm arretrati = risolvi_rata(registri(12, 1, 1000, 0, 0, 0));
    EsitoTvm anticipati = risolvi_rata(registri(12, 1, 1000, 0, 0, 1));
    ASSERT_TRUE(arretrati.ok());
    ASSERT_TRUE(anticipati.ok());
    EXPECT_NEAR(arretrati.x, -88.8487887, 5e-8);
    EXPECT_NEAR(anticipati.x, -87.9690977, 5e-8);
    EXPECT_EQ(arretrati.registri.rata, arretrati.x);
    EXPECT_FALSE(arretrati.imposta_y);
}

struct CasoTvm {
    double n, i, pv, pmt, fv;
    int anticipato;
};

// Each case balances; every register is solved from the other four and the
// result is checked against the long-double equation or a closed form.
const std::vector<CasoTvm> kCasi = {
    {12, 1, 1000, -88.8487887, 0, 0},   {12, 1, 1000, -87.9690977, 1, 1},
    {360, 0.5, 200000, -1199.10, 0, 0}, {360, 0.5, 200000, -1193.13, 0, 1},
    {24, 2, -5000, 0, 8042.19, 0},      {60, 0.75, 0, -200, 15000, 0},
    {60, 0.75, 0, -200, 15000, 1},      {12.5, 3, -1000, 50, 800, 0},
    {10, 12, 500, -100, 1000, 0},       {36, 1.5, 20000, -600, -3000, 1},
};

class TvmSolve : public ::testing::TestWithParam<CasoTvm> {};

TEST_P(TvmSolve, PresentAndFutureValueAndPaymentBalanceTheEquation) {
    const CasoTvm& c = GetParam();
    RegistriTvm t = registri(c.n, c.i, c.pv, c.pmt, c.fv, c.anticipato);
    if (c.pmt != 0 || c.fv != 0) {
        EsitoTvm pv = risolvi_val_attuale(t);
        ASSERT_TRUE(pv.ok());
        EXPECT_NEAR(static_cast<double>(equazione(pv.registri)), 0, 1e-9 * (1 + std::fabs(pv.x)));
    }
    if (c.pv != 0 || c.pmt != 0) {
        EsitoTvm fv = risolvi_val_futuro(t);
        ASSERT_TRUE(fv.ok());
        // FV enters discounted by (1+r)^-k: compare at that scale.
        EXPECT_NEAR(static_cast<double>(equazione(fv.registri)), 0, 1e-9 * (1 + std::fabs(fv.x)));
    }
    if (c.pv != 0 || c.fv != 0) {
        EsitoTvm pmt = risolvi_rata(t);
        ASSERT_TRUE(pmt.ok());
        EXPECT_NEAR(static_cast<double>(equazione(pmt.registri)), 0,
                    1e-9 * (1 + std::fabs(c.pv) + std::fabs(c.fv)));
    }
}

TEST_P(TvmSolve, RateSearchMatchesBisection) {
    const CasoTvm& c = GetParam();
    RegistriTvm t = registri(c.n, c.i, c.pv, c.pmt, c.fv, c.anticipato);
    // Put the case exactly on the equation first: solve PV at the given rate.
    if (c.pmt == 0 && c.fv == 0) GTEST_SKIP();
    t = risolvi_val_attuale(t).registri;
    if (c.pmt == 0 && (t.val_attuale == 0 || c.fv == 0)) GTEST_SKIP();
    EsitoTvm i = risolvi_tasso(t);
    ASSERT_TRUE(i.ok()) << "errore " << *i.errore;
    double atteso = static_cast<double>(tasso_bisezione(t, c.i - 0.5, c.i + 0.5));
    EXPECT_NEAR(i.registri.tasso, atteso, 1e-9);
    EXPECT_NEAR(i.x, c.i, 1e-9);
}

TEST_P(TvmSolve, PeriodSearchMatchesClosedForm) {
    const CasoTvm& c = GetParam();
    // The n key uses n as a continuous exponent: build PV from that equation.
    RegistriTvm t = registri(0, c.i, 0, c.pmt, c.fv, c.anticipato);
    if (c.pmt == 0) GTEST_SKIP();
    long double r = c.i / 100.0L;
    long double q = std::pow(1 + r, -static_cast<long double>(c.n));
    long double p = (1 + r * c.anticipato) * c.pmt / r;
    t.val_attuale = static_cast<double>(-(c.fv * q + p * (1 - q)));
    EsitoTvm n = risolvi_periodi(t);
    ASSERT_TRUE(n.ok()) << "errore " << *n.errore;
    EXPECT_NEAR(n.x, periodi_chiusa(t), 1e-8 * c.n);
    EXPECT_NEAR(n.x, c.n, 1e-8 * c.n);
}

INSTANTIATE_TEST_SUITE_P(Casi, TvmSolve, ::testing::ValuesIn(kCasi));

TEST(TvmResidual, FractionalPeriodsInTheTwoForms) {
    // n = 12.5: the i key's residual takes 12 whole periods and grows PV over
    // the half period; the n key's residual uses 12.5 as the exponent.
    RegistriTvm t = registri(12.5, 2, -1000, 50, 800);
    long double q = 1.02L;
    long double annuita12 = (1 - std::pow(q, -12.0L)) / 0.02L;
    long double annuita125 = (1 - std::pow(q, -12.5L)) / 0.02L;
    EXPECT_NEAR(
        formula(t),
        static_cast<double>(800 * std::pow(q, -12.0L) - 1000 * std::pow(q, 0.5L) + 50 * annuita12),
        1e-9);
    EXPECT_NEAR(formula1(t),
                static_cast<double>(800 * std::pow(q, -12.5L) - 1000 + 50 * annuita125), 1e-9);
    // A rate of 0 is taken as 1e-10 (the annuity factor then loses digits).
    RegistriTvm zero = registri(10, 0, -1000, 100, 0);
    EXPECT_NEAR(formula1(zero), 0, 1e-3);
}

TEST(TvmResidual, LeasingAddsThePaymentsInAdvance) {
    RegistriTvm t = leasing(36, 1, 10000, -300, -1000, 2);
    long double q = 1.01L;
    long double atteso =
        -1000 * std::pow(q, -36.0L) + 10000 + 2 * -300 + -300 * (1 - std::pow(q, -34.0L)) / 0.01L;
    EXPECT_NEAR(formula1Leas(t), static_cast<double>(atteso), 1e-9);
    EXPECT_EQ(formulaLeas(t), formula1Leas(t));
}

TEST(TvmLeasing, PaymentPresentValueAndFutureValueAgree) {
    RegistriTvm t = leasing(36, 1, 10000, 0, -1000, 2);
    EsitoTvm pmt = risolvi_rata(t);
    ASSERT_TRUE(pmt.ok());
    // The key leaves PV in y and n, PV, FV as they were.
    EXPECT_TRUE(pmt.imposta_y);
    EXPECT_EQ(pmt.y, 10000);
    EXPECT_EQ(pmt.registri.periodi, 36);
    EXPECT_EQ(pmt.registri.val_attuale, 10000);
    EXPECT_EQ(pmt.registri.val_futuro, -1000);
    EXPECT_NEAR(static_cast<double>(equazione(pmt.registri)), 0, 1e-8);

    EsitoTvm pv = risolvi_val_attuale(pmt.registri);
    ASSERT_TRUE(pv.ok());
    EXPECT_NEAR(pv.x, 10000, 1e-8);
    EsitoTvm fv = risolvi_val_futuro(pmt.registri);
    ASSERT_TRUE(fv.ok());
    EXPECT_NEAR(fv.x, -1000, 1e-8);
    EsitoTvm n = risolvi_periodi(pmt.registri);
    ASSERT_TRUE(n.ok());
    EXPECT_NEAR(n.x, 36, 1e-9);
}

// Rates of 41, 50, 80 and 100 % per period: the search works at steps of
// 1e-14, finer than a double resolves at these rates; it must end, on the rate.
class TvmLeasingRate : public ::testing::TestWithParam<double> {};

TEST_P(TvmLeasingRate, SearchEndsOnTheRate) {
    double tasso = GetParam();
    RegistriTvm t = leasing(36, tasso, 10000, 0, -1000, 2);
    t = risolvi_rata(t).registri;
    int chiamate = 0;
    EsitoTvm i = risolvi_tasso(t, [&] { ++chiamate; });
    ASSERT_TRUE(i.ok()) << "errore " << *i.errore;
    EXPECT_NEAR(i.registri.tasso, tasso, 1e-9 * tasso);
    EXPECT_GT(chiamate, 2);
    EXPECT_LT(chiamate, 10000);
}

INSTANTIATE_TEST_SUITE_P(Tassi, TvmLeasingRate, ::testing::Values(41.0, 50.0, 80.0, 100.0, 3.0));

TEST(TvmRateSearch, FindsARateBelowZeroWithoutCrossingMinus100) {
    // (FV + PMT)/(1+r) + PV = 0 gives 1 + r = 0.09: i = -91. The search used to
    // run on below -100 % for ever.
    EsitoTvm i = risolvi_tasso(registri(1, 0, -1000, -10, 100));
    ASSERT_TRUE(i.ok()) << "errore " << *i.errore;
    EXPECT_NEAR(i.registri.tasso, -91, 1e-8);
}

TEST(TvmRateSearch, NoRateAboveMinus100IsError16) {
    // With n = 2 the equation is x^2 - 4x + 5 in x = 1/(1+r): no root.
    EsitoTvm i = risolvi_tasso(registri(2, 0, 5, -4, 5));
    ASSERT_FALSE(i.ok());
    EXPECT_EQ(*i.errore, 16);
    EXPECT_EQ(i.registri.tasso, 0);  // nothing to commit
}

TEST(TvmRateSearch, RateTooHighIsError18) {
    EsitoTvm i = risolvi_tasso(registri(1, 0, -1000, -10, 5));
    ASSERT_FALSE(i.ok());
    EXPECT_EQ(*i.errore, 18);
}

TEST(TvmPeriodSearch, PaymentsThatNeverRepayAreError18) {
    RegistriTvm t = registri(7, 1, -1000, 5, 0);
    EsitoTvm n = risolvi_periodi(t);
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(*n.errore, 18);
    EXPECT_EQ(n.registri.periodi, 7);  // the register is not the last tried value
}

TEST(TvmPeriodSearch, NegativeRateThatOverflowsEnds) {
    // At -50 % the discount factor 2^n overflows long before n = 100000; the
    // residual keeps its last value and the search ends with error 18.
    EsitoTvm n = risolvi_periodi(registri(0, -50, 100, -1, 10));
    ASSERT_FALSE(n.ok());
    EXPECT_EQ(*n.errore, 18);
}

struct CasoErrore {
    const char* nome;
    RegistriTvm t;
    EsitoTvm (*chiave)(const RegistriTvm&);
    int errore;
};

EsitoTvm n_key(const RegistriTvm& t) {
    return risolvi_periodi(t);
}
EsitoTvm i_key(const RegistriTvm& t) {
    return risolvi_tasso(t);
}

TEST(TvmErrors, RefusalsCommitNothing) {
    const std::vector<CasoErrore> casi = {
        {"n all positive", registri(0, 1, 100, 10, 5), n_key, 6},
        {"n PV 0, FV and PMT same sign", registri(0, 1, 0, -10, -5), n_key, 6},
        {"n FV 0, PV and PMT same sign", registri(0, 1, 100, 10, 0), n_key, 6},
        {"n i 0", registri(0, 0, -1000, 100, 0), n_key, 5},
        {"n PMT 0 and FV 0", registri(0, 1, -1000, 0, 0), n_key, 5},
        {"n PMT 0 and PV 0", registri(0, 1, 0, 0, 1000), n_key, 5},
        {"i all positive", registri(12, 0, 100, 10, 5), i_key, 6},
        {"i PMT 0, FV and PV same sign", registri(12, 0, 100, 0, 5), i_key, 6},
        {"i n 0", registri(0, 0, -1000, 100, 0), i_key, 5},
        {"PV n 0", registri(0, 1, 0, 100, 0), risolvi_val_attuale, 5},
        {"PV i 0", registri(12, 0, 0, 100, 0), risolvi_val_attuale, 5},
        {"PV FV and PMT 0", registri(12, 1, 0, 0, 0), risolvi_val_attuale, 5},
        {"FV PV and PMT 0", registri(12, 1, 0, 0, 0), risolvi_val_futuro, 5},
        {"PMT signs", registri(12, 1, 100, 10, 5), risolvi_rata, 6},
        {"PMT FV and PV 0", registri(12, 1, 0, -10, 0), risolvi_rata, 5},
        {"leasing PMT n 0", leasing(0, 1, 10000, -300, -1000, 2), risolvi_rata, 5},
        {"leasing PMT i 0", leasing(36, 0, 10000, -300, -1000, 2), risolvi_rata, 5},
        {"leasing PMT PV and FV 0", leasing(36, 1, 0, -300, 0, 2), risolvi_rata, 5},
    };
    for (const CasoErrore& c : casi) {
        SCOPED_TRACE(c.nome);
        EsitoTvm e = c.chiave(c.t);
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(*e.errore, c.errore);
        // The registers handed back are the ones given: PMT, PV, FV untouched;
        // the leasing PMT key neither clears PMT nor overwrites x and y first.
        EXPECT_EQ(e.registri.rata, c.t.rata);
        EXPECT_EQ(e.registri.val_attuale, c.t.val_attuale);
        EXPECT_EQ(e.registri.val_futuro, c.t.val_futuro);
        EXPECT_EQ(e.registri.periodi, c.t.periodi);
        EXPECT_EQ(e.registri.tasso, c.t.tasso);
        EXPECT_FALSE(e.imposta_y);
    }
}

TEST(TvmErrors, ArithmeticFailureOfAClosedFormRaises) {
    // A rate of -100 %: 0 to a negative power.
    EXPECT_THROW(risolvi_val_attuale(registri(12, -100, 0, 100, 0)), rt::RuntimeError);
    EXPECT_THROW(risolvi_rata(registri(12, -100, 1000, 0, 0)), rt::RuntimeError);
    // Overflow of (1+r)^-k at -90 %.
    try {
        risolvi_val_attuale(registri(2000, -90, 0, 0, 1000));
        FAIL() << "no error";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), rt::kOverflow);
    }
}

TEST(TvmErrors, ResidualOfAnImpossibleRateRaises) {
    EXPECT_THROW(formula1(registri(2.5, -150, -1000, 100, 0)), rt::RuntimeError);
    EXPECT_THROW(formula(registri(3, -100, -1000, 100, 0)), rt::RuntimeError);
}

}  // namespace
}  // namespace calc
