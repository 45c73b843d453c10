// The dated cash-flow list as pure logic: entry of movements, the end of the
// list, the rate searches against an independent root finder, the solved
// first and last amounts, and the rate conversions.
#include "calc/engine/logica/flussi.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "calc/engine/logica/dates.h"

namespace calc {
namespace {

struct Movimento {
    double data;  // dd.mmyyyy, or a day count
    double importo;
};

// Builds a list by entering each movement's date and then its amount. The list and phase returned
// by each step feed the next step. A refused key fails the test through EXPECT_TRUE but does not
// stop the loop.
ListaFlussi lista_di(const std::vector<Movimento>& movimenti) {
    ListaFlussi l;
    FaseMovimento f;
    for (const Movimento& m : movimenti) {
        // The date goes first, so the phase it returns (phase 1, as the first test shows) tells
        // inserisci_importo that the amount completes the same movement.
        EsitoIngresso a = inserisci_data(l, f, m.data);
        EXPECT_TRUE(a.ok());
        EsitoIngresso b = inserisci_importo(a.lista, a.fase, m.importo);
        EXPECT_TRUE(b.ok());
        // The next movement starts from the list and phase returned by the amount step, not from l
        // and f as they were before.
        l = b.lista;
        f = b.fase;
    }
    return l;
}

// Net value at day 0 of the flows at daily rate d, from their day offsets.
double npv(const std::vector<std::pair<double, double>>& flussi, double d) {
    // Each amount is discounted by (1 + d) to the power minus its day; flows (0, -1000) and (365,
    // 1100) at d = 0 give 100.
    double v = 0;
    for (auto [giorno, importo] : flussi)
        v += importo * std::pow(1 + d, -giorno);
    return v;
}

// Bisection on the net value, over daily rates from -99.9 % a day to 100 %.
double tasso_per_bisezione(const std::vector<std::pair<double, double>>& flussi) {
    // flo keeps the net value at lo, so each halving needs only one new evaluation, at mid.
    double lo = -0.999, hi = 1;
    double flo = npv(flussi, lo);
    for (int i = 0; i < 400; ++i) {
        double mid = (lo + hi) / 2;
        double fm = npv(flussi, mid);
        // When mid has the same sign as lo, the root lies above mid and lo moves up; otherwise it
        // lies in [lo, mid]. 400 halvings of a 1.999-wide bracket shrink it far below double
        // resolution.
        if ((fm < 0) == (flo < 0)) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return (lo + hi) / 2;
}

// Entering the date first or the amount first must end in the same phase and the same tables.
// After the date alone the entry is at phase 1 of movement 1. The completing key returns it to
// phase 0 while still on movement 1.
TEST(Flussi, EitherOrderOfTheTwoKeysFillsTheSameMovement) {
    ListaFlussi vuota;
    EsitoIngresso d1 = inserisci_data(vuota, {}, 1.012001);
    EsitoIngresso a1 = inserisci_importo(d1.lista, d1.fase, -1000);
    EsitoIngresso a2 = inserisci_importo(vuota, {}, -1000);
    EsitoIngresso d2 = inserisci_data(a2.lista, a2.fase, 1.012001);
    ASSERT_TRUE(a1.ok() && d2.ok());
    EXPECT_EQ(d1.fase.movimento, 1);
    EXPECT_EQ(d1.fase.fase, 1);
    EXPECT_EQ(a1.fase.movimento, 1);
    EXPECT_EQ(a1.fase.fase, 0);
    EXPECT_EQ(d2.fase.movimento, a1.fase.movimento);
    EXPECT_EQ(d2.fase.fase, a1.fase.fase);
    EXPECT_EQ(d2.lista.importi, a1.lista.importi);
    EXPECT_EQ(d2.lista.date_movimenti, a1.lista.date_movimenti);
    // For movement 1, giorni_movimenti keeps the entered date value itself.
    EXPECT_EQ(d2.lista.giorni_movimenti[1], 1.012001);
}

TEST(Flussi, EntryErrors) {
    // Movement 3 is the current one; movement 2 lacks its amount or its date.
    ListaFlussi l = lista_di({{1.012001, -1000}});
    // Writing the table directly leaves movement 2 with a date but no amount.
    l.date_movimenti[2] = 5.012001;
    FaseMovimento terzo{3, 1};
    // With movement 2 half filled, a date for movement 3 is refused with 9 while an amount is
    // accepted. The mirror case below gives 8 for the amount.
    EXPECT_EQ(inserisci_data(l, terzo, 9.012001).errore, 9);
    EXPECT_TRUE(inserisci_importo(l, terzo, 5).ok());
    ListaFlussi m = lista_di({{1.012001, -1000}});
    m.importi[2] = 50;
    EXPECT_EQ(inserisci_importo(m, terzo, 5).errore, 8);
    EXPECT_TRUE(inserisci_data(m, terzo, 9.012001).ok());

    // The 601st movement is refused; the half-entered 600th still completes.
    ListaFlussi piena;
    for (int k = 1; k <= 600; ++k) {
        piena.date_movimenti[k] = k;
        piena.importi[k] = k;
    }
    FaseMovimento ultimo{600, 0};
    // From phase 0 of movement 600, either key would open movement 601, and both give 3.
    EXPECT_EQ(inserisci_data(piena, ultimo, 3).errore, 3);
    EXPECT_EQ(inserisci_importo(piena, ultimo, 3).errore, 3);
    // At phase 1, movement 600 is still open, so the amount fills row 600 and the phase drops back
    // to 0 without advancing.
    EsitoIngresso completa = inserisci_importo(piena, {600, 1}, 7);
    ASSERT_TRUE(completa.ok());
    EXPECT_EQ(completa.fase.movimento, 600);
    EXPECT_EQ(completa.fase.fase, 0);
    EXPECT_EQ(completa.lista.importi[600], 7);

    // Same signs: error 6, also for a list of one movement and for zeros.
    EXPECT_EQ(esegui_run(lista_di({{0, -5}, {10, -6}}), 0).errore, 6);
    EXPECT_EQ(esegui_run(lista_di({{0, -5}}), 0).errore, 6);
    // An empty list also counts as one where all signs are the same.
    EXPECT_EQ(esegui_run(ListaFlussi{}, 0).errore, 6);
}

TEST(Flussi, TheListEndsAtTheFirstMovementFromTwoWithoutDate) {
    ListaFlussi l;
    // With no dates at all the list still ends at 1, so movement 1 needs no date.
    EXPECT_EQ(fine_lista(l), 1);
    l.date_movimenti[1] = 0;  // day 0 of a days-mode list
    l.date_movimenti[2] = 30;
    l.date_movimenti[3] = 31;
    // Movement 4 is the first from 2 without a date, so the last movement of the list is 3.
    EXPECT_EQ(fine_lista(l), 3);
    l.date_movimenti[5] = 10;  // after the gap: not part of the list
    EXPECT_EQ(fine_lista(l), 3);
    for (int k = 1; k <= 600; ++k)
        l.date_movimenti[k] = k;
    EXPECT_EQ(fine_lista(l), 600);
    // max_movimenti caps the scan at 20, although rows up to 600 have dates.
    l.max_movimenti = 20;
    EXPECT_EQ(fine_lista(l), 20);
    l.max_movimenti = 9999;  // a corrupt capacity stays within the tables
    EXPECT_EQ(fine_lista(l), 600);
}

TEST(Flussi, DatesAndDaysGiveTheSameRate) {
    struct Caso {
        double secondo;
        double annuo;
        double tolleranza;  // the searches stop at a step of 1e-11 percent
    };
    // 1100 after one year is +10 %, 900 is -10 %; the negative case is given twice the tolerance.
    for (Caso c : {Caso{1100, 10, 1e-11}, Caso{900, -10, 2e-11}}) {
        SCOPED_TRACE(c.secondo);
        EsitoRun date = esegui_run(lista_di({{1.012001, -1000}, {1.012002, c.secondo}}), 0);
        EsitoRun giorni = esegui_run(lista_di({{0, -1000}, {365, c.secondo}}), 0);
        ASSERT_TRUE(date.ok());
        ASSERT_TRUE(giorni.ok());
        EXPECT_EQ(date.compito, CompitoRun::Tasso);
        EXPECT_NEAR(date.x, c.annuo, c.tolleranza);
        // 1.012001 to 1.012002 spans 365 days, so the dated list must give exactly the same rate
        // as days 0 and 365.
        EXPECT_EQ(giorni.x, date.x);
        // The daily rate compounds to the annual one over 365 days: for 10 %, 1.1^(1/365) - 1 ≈
        // 0.000261.
        EXPECT_NEAR(date.tasso_giornaliero, std::pow(1 + c.annuo / 100, 1.0 / 365) - 1, 1e-13);
        // Row 2 holds the offset from movement 1 in days.
        EXPECT_EQ(date.lista.giorni_movimenti[2], 365);
    }
}

TEST(Flussi, RatesMatchAnIndependentRootFinder) {
    // The fixed seed keeps the 30 cases the same on every run.
    std::mt19937 gen(12);
    std::uniform_int_distribution<int> gap(1, 120), n(2, 12);
    std::uniform_real_distribution<double> importo(10, 500), investimento(500, 5000);
    for (int prova = 0; prova < 30; ++prova) {
        SCOPED_TRACE(prova);
        const int quanti = n(gen);
        std::vector<Movimento> movimenti;
        std::vector<std::pair<double, double>> flussi;
        double giorno = 0;
        for (int k = 0; k < quanti; ++k) {
            // In days mode each entered value is the gap since the previous movement. So movimenti
            // gets g, while flussi gets the running total giorno.
            double g = k == 0 ? 0 : gap(gen);
            giorno += g;
            double v = k == 0 ? -investimento(gen) : importo(gen);
            if (prova % 3 == 0 && k > 0 && k < quanti - 1) v = -v / 4;  // mixed flows
            // The first flow is negative and the last is forced positive. The net value is then
            // negative near d = 1, where the first flow dominates, and positive near -0.999, where
            // the latest flow dominates, so the bisection has a sign change.
            if (k == quanti - 1) v = std::fabs(v);
            movimenti.push_back({g, v});
            flussi.push_back({giorno, v});
        }
        EsitoRun r = esegui_run(lista_di(movimenti), 0);
        // errore is optional; -1 is printed when it holds nothing.
        ASSERT_TRUE(r.ok()) << r.errore.value_or(-1);
        double atteso = tasso_per_bisezione(flussi);
        // The tolerance is relative for rates above 1 in size and absolute below.
        EXPECT_NEAR(r.tasso_giornaliero, atteso, 1e-9 * std::max(1.0, std::fabs(atteso)));
        // This checks directly that the rate found is a root of the net value.
        EXPECT_NEAR(npv(flussi, r.tasso_giornaliero), 0, 1e-6);
    }
}

TEST(Flussi, DatedListsMatchTheRootFinderToo) {
    // Dates across month ends and a leap day.
    std::vector<Movimento> m = {
        {15.012020, -5000}, {29.022020, 800}, {31.072020, 1200}, {1.032021, 3500}};
    std::vector<std::pair<double, double>> flussi;
    double primo = numero_giorno_movimento(m[0].data);
    for (const Movimento& x : m)
        flussi.push_back({numero_giorno_movimento(x.data) - primo, x.importo});
    EsitoRun r = esegui_run(lista_di(m), 0);
    ASSERT_TRUE(r.ok());
    EXPECT_NEAR(r.tasso_giornaliero, tasso_per_bisezione(flussi), 1e-12);
    // 15 January to 29 February 2020 is 16 + 29 = 45 days.
    EXPECT_EQ(r.lista.giorni_movimenti[2], 45);
}

TEST(Flussi, FirstAndLastAmountsAtAKnownRate) {
    const double d = *tasso_giornaliero_da_annuo(10);
    // With a nonzero rate given and a zero last amount, the run solves for the last amount: 1000
    // grown for one year at 10 % is 1100.
    EsitoRun ultimo = esegui_run(lista_di({{1.012001, -1000}, {1.012002, 0}}), d);
    ASSERT_TRUE(ultimo.ok());
    EXPECT_EQ(ultimo.compito, CompitoRun::Ultimo);
    EXPECT_NEAR(ultimo.x, 1100, 1e-9);
    // The solved amount is written back into its row, and ultimo reports that row.
    EXPECT_EQ(ultimo.lista.importi[2], ultimo.x);
    EXPECT_EQ(ultimo.ultimo, 2);

    EsitoRun primo = esegui_run(lista_di({{0, 0}, {365, 1100}}), d);
    ASSERT_TRUE(primo.ok());
    EXPECT_EQ(primo.compito, CompitoRun::Primo);
    EXPECT_NEAR(primo.x, -1000, 1e-9);

    // Several flows: the solved amount makes the net value vanish.
    std::vector<std::pair<double, double>> flussi = {{0, -2000}, {30, 300}, {90, 700}, {200, 0}};
    std::vector<Movimento> m = {{0, -2000}, {30, 300}, {60, 700}, {110, 0}};
    EsitoRun r = esegui_run(lista_di(m), d);
    ASSERT_TRUE(r.ok());
    flussi.back().second = r.x;
    EXPECT_NEAR(npv(flussi, d), 0, 1e-9);
    // Zeroing the first amount and supplying the solved last one turns the same list into a
    // first-amount problem, which must give back -2000.
    m.front().importo = 0;
    m.back().importo = r.x;
    EsitoRun p = esegui_run(lista_di(m), d);
    ASSERT_TRUE(p.ok());
    EXPECT_NEAR(p.x, -2000, 1e-9);
}

TEST(Flussi, ListsWithoutARateEndWithAnError) {
    struct Caso {
        const char* nome;
        std::vector<Movimento> movimenti;
        int errore;
        bool riga_tape;
    };
    const Caso casi[] = {
        {"rate beyond 100000 %", {{0, -1}, {1, 1e9}}, 18, true},
        {"no rate above -100 %", {{0, -1000}, {10, 1e-300}}, 0, false},
        {"span of 0 days", {{1.012001, -1000}, {1.012001, 1100}}, 0, false},
        {"values beyond the Double range", {{0, -1e308}, {1, 1e308}, {1, 1e308}}, 0, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        long passi = 0;
        // The callback counts search steps; no case may take more than kPassiRicercaFlussi,
        // whether or not it ends on the tape.
        EsitoRun r = esegui_run(lista_di(c.movimenti), 0, [&] { ++passi; });
        EXPECT_EQ(r.errore, c.errore);
        EXPECT_EQ(r.riga_tape, c.riga_tape);
        EXPECT_LE(passi, kPassiRicercaFlussi);
    }
}

TEST(Flussi, ValueAtTheLastDateIsNeverEvaluatedAtOrBelowMinusOne) {
    ListaFlussi l = lista_di({{0, -1000}, {365, 1100}});
    // A rate of -1 or lower, or NaN, yields no value, so (1 + d) is never zero, negative or
    // undefined there.
    EXPECT_FALSE(valore_ultima_data(l, 2, -1).has_value());
    EXPECT_FALSE(valore_ultima_data(l, 2, -2).has_value());
    EXPECT_FALSE(valore_ultima_data(l, 2, NAN).has_value());
    // At rate 0 these flows give -100, the opposite sign of their plain sum.
    EXPECT_NEAR(*valore_ultima_data(l, 2, 0), -100, 1e-12);
}

TEST(Flussi, RateConversions) {
    // An annual rate of -100 % or lower has no daily rate.
    EXPECT_FALSE(tasso_giornaliero_da_annuo(-100).has_value());
    EXPECT_FALSE(tasso_giornaliero_da_annuo(-250).has_value());
    EXPECT_EQ(*tasso_giornaliero_da_annuo(0), 0);
    EXPECT_NEAR(tasso_annuo(*tasso_giornaliero_da_annuo(10)), 10, 1e-11);
    // tasso_annuo and tasso_annuo_richiamato both recover the annual rate from the daily one.
    EXPECT_NEAR(tasso_annuo_richiamato(*tasso_giornaliero_da_annuo(10)), 10, 1e-11);
    EXPECT_NEAR(tasso_annuo_richiamato(*tasso_giornaliero_da_annuo(-10)), -10, 1e-11);
    struct Caso {
        double annuo, stampato;
    };
    // The printed rate is cut toward zero at two decimals: 10.999 gives 10.99, -5.555 gives -5.55
    // and 0.004 gives 0.
    for (Caso c : {Caso{10, 10}, Caso{10.999, 10.99}, Caso{-10, -10}, Caso{-5.555, -5.55},
                   Caso{0, 0}, Caso{0.004, 0}}) {
        SCOPED_TRACE(c.annuo);
        EXPECT_DOUBLE_EQ(tasso_annuo_prospetto(*tasso_giornaliero_da_annuo(c.annuo)), c.stampato);
    }
}

TEST(Flussi, UsDatesAreKeptDayFirst) {
    // With flag 1, a month-first entry 12.312001 is stored day first as 31.122001. Flag 0 keeps
    // the entry as it is, and whole day counts pass unchanged.
    EXPECT_DOUBLE_EQ(data_da_immissione(12.312001, 1), 31.122001);
    EXPECT_DOUBLE_EQ(data_da_immissione(31.122001, 0), 31.122001);
    EXPECT_EQ(data_da_immissione(365, 1), 365);  // a day count stays whole
    // The stored date is always day first; only the text follows the flag.
    EXPECT_EQ(testo_data_movimento(31.122001, 0), "31/12/2001");
    EXPECT_EQ(testo_data_movimento(31.122001, 1), "12/31/2001");
    EXPECT_EQ(testo_data_movimento(365, 1), "365");
}

}  // namespace
}  // namespace calc
