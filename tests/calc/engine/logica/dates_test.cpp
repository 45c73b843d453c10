/*
 * Checks the calculator's date logic: day numbers and their inverse, the date key tasto_dgg, typed
 * date text, Easter, weekday labels, swapping of day and month, and the month calendar grid. Dates
 * travel as packed numbers D.MMYYYY, or M.DDYYYY when formato_usa is 1, e.g. 31.081869 for
 * 31/08/1869. StatoDate carries x, y, the entry text and split dates in its slot array. Day
 * numbers are compared with std::chrono's civil calendar. Most refusals come back as a code in
 * errore, while out-of-range numbers and months throw rt::RuntimeError.
 */
#include "calc/engine/logica/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/engine/logica/calendar_grid.h"
#include "platform/runtime/errors.h"

namespace calc {
namespace {

namespace chr = std::chrono;

// Builds a std::chrono day from day, month and year, in the same order as the calculator's
// functions.
chr::sys_days giorno_civile(int d, int m, int y) {
    return chr::year_month_day{chr::year{y}, chr::month{static_cast<unsigned>(m)},
                               chr::day{static_cast<unsigned>(d)}};
}

// A split date with only day, month and year filled.
SlotData slot(double d, double m, double y) {
    SlotData s;
    s.giorno = d;
    s.mese = m;
    s.anno = y;
    return s;
}

TEST(DayNumber, KnownValueAndMonthCorrection) {
    // 1/1/2001 is day number 730866. January and February take correction 0 and count in the
    // previous year, so anno_corretto is 2000.
    SlotData s = calcola_data(slot(1, 1, 2001));
    EXPECT_EQ(s.numero_giorno, 730866);
    EXPECT_EQ(s.correzione_mese, 0);
    EXPECT_EQ(s.anno_corretto, 2000);
    // A day number far beyond any year the calculator holds throws.
    EXPECT_THROW(data_da_numero(1e300), rt::RuntimeError);
    // March to December: 3, 3, 4, 4, 5, 5, 5, 6, 6, 7.
    const double correzioni[] = {3, 3, 4, 4, 5, 5, 5, 6, 6, 7};
    for (int m = 3; m <= 12; ++m) {
        SlotData t = calcola_data(slot(1, m, 2001));
        EXPECT_EQ(t.correzione_mese, correzioni[m - 3]) << m;
        EXPECT_EQ(t.anno_corretto, 2001);
    }
}

TEST(DayNumber, DifferencesAreExactDayCountsInEveryYear) {
    // Against the standard library's civil calendar, one date a week (and every
    // day of the century ends) over the years the calculator holds.
    chr::sys_days origine = giorno_civile(1, 1, 1);
    // Differences from the number of 1/1/1 must match chrono's day counts, so the offset of the
    // numbering does not matter.
    double origine_numero = numero_giorno_di(1, 1, 1);
    for (chr::sys_days d = origine; d <= giorno_civile(31, 12, 9999); d += chr::days{7}) {
        chr::year_month_day ymd{d};
        int g = static_cast<int>(unsigned(ymd.day()));
        int m = static_cast<int>(unsigned(ymd.month()));
        int y = static_cast<int>(ymd.year());
        double n = numero_giorno_di(g, m, y);
        ASSERT_EQ(n - origine_numero, (d - origine).count()) << g << "/" << m << "/" << y;
        DataCivile indietro = data_da_numero(n);
        ASSERT_EQ(indietro, (DataCivile{g, m, y})) << g << "/" << m << "/" << y;
        // giorno_settimana counts 1 for Sunday up to 7 for Saturday, chrono's c_encoding plus one.
        ASSERT_EQ(giorno_settimana(n), static_cast<int>(chr::weekday{d}.c_encoding()) + 1);
    }
    // February and March of century years: 1600, 2000 and 2400 have 29 February, the others do
    // not.
    for (int y : {1600, 1700, 1800, 1900, 2000, 2100, 2400}) {
        for (chr::sys_days d = giorno_civile(1, 2, y); d <= giorno_civile(31, 3, y);
             d += chr::days{1}) {
            chr::year_month_day ymd{d};
            DataCivile atteso{static_cast<int>(unsigned(ymd.day())),
                              static_cast<int>(unsigned(ymd.month())), y};
            double n = numero_giorno_di(atteso.giorno, atteso.mese, y);
            ASSERT_EQ(n - origine_numero, (d - origine).count());
            ASSERT_EQ(data_da_numero(n), atteso);
        }
    }
}

TEST(DayNumber, SameNumbersAsTheCountWithoutCenturyRuleFrom1900To2100) {
    // The count without century rule: 365Y + 31(M-1) + D + [Yc/4] - correction.
    auto vecchio = [](int d, int m, int y) {
        // The same month correction as above, zero for January and February.
        double c = m <= 2 ? 0 : std::floor(0.4 * m + 2.3);
        double yc = m <= 2 ? y - 1 : y;
        return 365.0 * y + 31.0 * (m - 1) + d + std::floor(yc / 4) - c;
    };
    // The range runs from 1 March 1900 to 28 February 2100. The only century leap day inside it,
    // in 2000, exists in both counts, so the rule without centuries gives the same numbers.
    for (chr::sys_days d = giorno_civile(1, 3, 1900); d <= giorno_civile(28, 2, 2100);
         d += chr::days{1}) {
        chr::year_month_day ymd{d};
        int g = static_cast<int>(unsigned(ymd.day()));
        int m = static_cast<int>(unsigned(ymd.month()));
        int y = static_cast<int>(ymd.year());
        ASSERT_EQ(numero_giorno_di(g, m, y), vecchio(g, m, y)) << g << "/" << m << "/" << y;
    }
}

// Puts both operands in CAL mode, where the date key works.
StatoDate stato_cal(double x, double y, int formato_usa = 0) {
    StatoDate s;
    s.x = x;
    s.y = y;
    s.stato = StatoTasti::Cal;
    s.formato_usa = formato_usa;
    return s;
}

struct CasoSomma {
    double data;  // y, in the order of the case
    double giorni;
    int formato_usa;
    std::string atteso;
};

// In y = 15.065000, the year's decimals must read month 06 for year 5000.
TEST(DateKey, DatePlusDays) {
    const std::vector<CasoSomma> casi = {
        {1.082001, 30, 0, "31/08/2001"},
        {1.012000, 31, 0, "01/02/2000"},
        {28.022000, 1, 0, "29/02/2000"},
        {28.022001, 1, 0, "01/03/2001"},
        {1.032000, -1, 0, "29/02/2000"},
        {28.022100, 1, 0, "01/03/2100"},
        {1.031900, -1, 0, "28/02/1900"},
        {28.021900, 1, 0, "01/03/1900"},
        {31.121999, 1, 0, "01/01/2000"},
        {1.011600, 366, 0, "01/01/1601"},
        {15.101582, 1, 0, "16/10/1582"},
        {31.129998, 1, 0, "01/01/9999"},
        {8.012001, 30, 1, "08/31/2001"},
        {2.282100, 1, 1, "03/01/2100"},
        {1.012001, 40000, 0, "09/07/2110"},
        // From the year 5000 on the year's decimals split whole: June, not July.
        {15.065000, 1, 0, "16/06/5000"},
        {12.319999, -1, 1, "12/30/9999"},
    };
    for (const CasoSomma& c : casi) {
        SCOPED_TRACE(c.atteso);
        // The date in y and the count in x, then the other way round.
        for (bool giorni_in_x : {true, false}) {
            // The key must accept the date in either register and the day count in the other.
            StatoDate s = giorni_in_x ? stato_cal(c.giorni, c.data, c.formato_usa)
                                      : stato_cal(c.data, c.giorni, c.formato_usa);
            EsitoDate e = tasto_dgg(s);
            ASSERT_TRUE(e.ok()) << *e.errore;
            ASSERT_TRUE(e.display.has_value());
            EXPECT_EQ(*e.display, c.atteso);
            // The day count used is kept in giorni.
            EXPECT_EQ(e.stato.giorni, c.giorni);
            // The entry text is cleared after the key.
            EXPECT_EQ(e.stato.testo_immissione, "");
            // x holds the result in the current order; slot 2 the same date.
            EXPECT_EQ(testo_data(e.stato.slot[2], c.formato_usa), c.atteso);
            // x is the packed value of slot 0 in the current date order.
            EXPECT_NEAR(e.stato.x, valore_data(e.stato.slot[0], c.formato_usa), 1e-12);
            // y is left as it was (the stack is not lifted).
            EXPECT_NEAR(e.stato.y, s.y, 1e-12);
        }
    }
}

TEST(DateKey, ResultYearsOutsideOneTo9999AreRefused) {
    // 31/12/9999 plus one day would fall in year 10000, and so does going 1e12 days back from 2000
    // fall below year 1; both give code 14.
    EsitoDate e = tasto_dgg(stato_cal(1, 31.129999));
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(*e.errore, 14);
    e = tasto_dgg(stato_cal(-1e12, 1.012000));
    ASSERT_FALSE(e.ok());
    EXPECT_EQ(*e.errore, 14);
}

struct CasoConta {
    double y, x;
    int formato_usa;
    double giorni;
};

// With dates in both registers the key counts days from y to x. E.g. 1/1/1600 to 1/1/2000 is
// 146097 days, the length of 400 Gregorian years.
TEST(DateKey, DaysBetweenDates) {
    const std::vector<CasoConta> casi = {
        {1.031900, 28.022100, 0, 73048}, {1.012000, 31.122000, 0, 365},
        {31.122000, 1.012000, 0, -365},  {1.011600, 1.012000, 0, 146097},
        {28.022100, 1.032100, 0, 1},     {28.021900, 1.031900, 0, 1},
        {1.012001, 1.012002, 0, 365},    {12.312000, 1.012001, 1, 1},
        {2.282000, 3.012000, 1, 2},
    };
    for (const CasoConta& c : casi) {
        SCOPED_TRACE(c.giorni);
        EsitoDate e = tasto_dgg(stato_cal(c.x, c.y, c.formato_usa));
        ASSERT_TRUE(e.ok()) << *e.errore;
        // x receives the signed count.
        EXPECT_EQ(e.stato.x, c.giorni);
        EXPECT_FALSE(e.display.has_value());  // shown through "#,##0" by the key
        // Last x keeps the date that was in x.
        EXPECT_NEAR(e.ult_x, c.x, 1e-12);
        // Slot 0 takes the date of y.
        EXPECT_EQ(e.stato.slot[0].anno, e.stato.slot[1].anno);
        EXPECT_EQ(e.stato.slot[0].giorno, e.stato.slot[1].giorno);
    }
}

TEST(DateKey, WrongDatesStopTheKey) {
    struct Caso {
        double x, y;
        int errore;
    };
    const std::vector<Caso> casi = {
        {31.042001, 1.012001, 13},  // 31 April, checked in x
        {29.021900, 1.012001, 13},  // 1900 is not a leap year
        {1.012001, 15.132001, 11},  // month 13 in y when read again
        {1.012001, 5.25, 14},       // y is no date: year 0
    };
    for (const Caso& c : casi) {
        // Code 13 is an impossible day, 11 a bad month in y, and 14 a y that is not a date.
        EsitoDate e = tasto_dgg(stato_cal(c.x, c.y));
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(*e.errore, c.errore) << c.x << " " << c.y;
    }
    // 29/02/2000 is accepted: from 1/1/2000 it is 31 + 28 = 59 days.
    EsitoDate bisestile = tasto_dgg(stato_cal(29.022000, 1.012000));
    ASSERT_TRUE(bisestile.ok());
    EXPECT_EQ(bisestile.stato.x, 59);
}

struct CasoTesto {
    std::string testo;
    int formato_usa;
    bool salta_giorno;
    bool completo;
    std::optional<int> errore;
    double x;  // expected x when accepted
};

// controllo_data(state, salta_giorno, completo). Skipping the day check still leaves the month
// check (code 12). A leading space is tolerated.
TEST(TypedDate, ReadingAndChecking) {
    const std::vector<CasoTesto> casi = {
        {"31/08/1869", 0, false, true, std::nullopt, 31.081869},
        {"1/8/1869", 0, false, true, std::nullopt, 1.081869},
        {"1/08/1869", 0, false, true, std::nullopt, 1.081869},
        {"31/8/1869", 0, false, true, std::nullopt, 31.081869},
        {"08/31/1869", 1, false, true, std::nullopt, 8.311869},
        {"29/02/2000", 0, false, true, std::nullopt, 29.022},
        {"29/02/1900", 0, false, true, 13, 0},
        {"31/04/2001", 0, false, true, 13, 0},
        {"31/04/2001", 0, true, true, std::nullopt, 31.042001},  // day check skipped
        {"04/31/2001", 1, false, true, 13, 0},
        {"15/13/2001", 0, false, true, 12, 0},
        {"15/13/2001", 0, true, true, 12, 0},
        {"1/5/20011", 0, false, true, 1, 0},
        {"12/05/20011", 0, false, true, 0, 0},
        // A finished text without its second "/" is no day count.
        {"12/05", 0, false, true, 10, 0},
        {"1/5", 0, false, true, 10, 0},
        {"12/123/2001", 0, false, true, 10, 0},
        // While the digits are typed the partial text is read as it stands.
        {"12/05", 0, true, false, std::nullopt, 12},
        {"  31/08/1869", 0, false, true, std::nullopt, 31.081869},
    };
    for (const CasoTesto& c : casi) {
        SCOPED_TRACE(c.testo);
        StatoDate s;
        s.testo_immissione = c.testo;
        s.formato_usa = c.formato_usa;
        // An earlier x, which an accepted text must replace.
        s.x = 7;
        EsitoDate e = controllo_data(s, c.salta_giorno, c.completo);
        // Compares the optional codes, so an unexpected acceptance or refusal also fails.
        ASSERT_EQ(e.errore, c.errore);
        if (!c.errore) {
            EXPECT_NEAR(e.stato.x, c.x, 1e-12);
        }
    }
}

TEST(TypedDate, SlotAndTextsFollowTheDateOrder) {
    StatoDate s;
    s.testo_immissione = "8/31/1869";
    s.formato_usa = 1;
    EsitoDate e = controllo_data(s, false, true);
    ASSERT_TRUE(e.ok());
    // The slot holds the real day and month even in US order.
    EXPECT_EQ(e.stato.slot[2].giorno, 31);
    EXPECT_EQ(e.stato.slot[2].mese, 8);
    EXPECT_EQ(e.stato.slot[2].anno, 1869);
    // One digit gets a leading 0; two digits are the number.
    EXPECT_EQ(e.stato.testi.giorno, "08");
    EXPECT_EQ(e.stato.testi.mese, "31");
    EXPECT_EQ(e.stato.testi.anno, "1869");
    // Checking typed text does not set a display.
    EXPECT_FALSE(e.display.has_value());
}

TEST(TypedDate, PlainNumbersAndValuesOfX) {
    // A whole x with a plain text: a day count, year 0, no check.
    StatoDate s;
    s.testo_immissione = "45";
    s.x = 45;
    EsitoDate e = controllo_data(s, false, true);
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(e.stato.x, 45);
    // Year 0 in slot 2 marks a plain day count.
    EXPECT_EQ(e.stato.slot[2].anno, 0);

    // Outside CAL mode a date value in x rebuilds the text and the display.
    StatoDate f;
    f.testo_immissione = "";
    f.x = 5.082001;
    f.stato = StatoTasti::Fin;
    e = controllo_data(f, false, true);
    ASSERT_TRUE(e.ok());
    // Outside CAL mode, x = 5.082001 is written back as the padded text "05/08/2001". testi.giorno
    // is "5" without padding.
    EXPECT_EQ(e.stato.testo_immissione, "05/08/2001");
    EXPECT_EQ(*e.display, "05/08/2001");
    EXPECT_EQ(e.stato.testi.giorno, "5");
    EXPECT_EQ(e.stato.slot[2].giorno, 5);
    EXPECT_NEAR(e.stato.x, 5.082001, 1e-12);
}

TEST(Easter, KnownYears) {
    struct Caso {
        int anno, giorno, mese;
    };
    // Includes 1583 and 9999 as the ends of the accepted years, and both earliest and latest dates
    // (22 March, 25 April).
    const std::vector<Caso> casi = {{2001, 15, 4}, {1954, 18, 4}, {1981, 19, 4}, {2049, 18, 4},
                                    {2000, 23, 4}, {2008, 23, 3}, {2011, 24, 4}, {2038, 25, 4},
                                    {1818, 22, 3}, {2285, 22, 3}, {1583, 10, 4}, {9999, 28, 3}};
    for (const Caso& c : casi) {
        EXPECT_EQ(data_pasqua(c.anno), (DataCivile{c.giorno, c.mese, c.anno})) << c.anno;
    }
}

TEST(Easter, Key) {
    StatoDate s;
    s.x = 2001;
    // pasqua(state, empty-display flag, current year). The display is unpadded "15/4/2001", while
    // x is packed 15.042001.
    EsitoPasqua e = pasqua(s, false, 2024);
    ASSERT_FALSE(e.rifiutato);
    EXPECT_EQ(e.display, "15/4/2001");
    EXPECT_EQ(e.stato.testo_immissione, "15/4/2001");
    EXPECT_NEAR(e.stato.x, 15.042001, 1e-12);
    // nome_gio returns 1 for Sunday.
    EXPECT_EQ(nome_gio(e.stato.slot[2]), 1);  // a Sunday

    s.formato_usa = 1;
    e = pasqua(s, false, 2024);
    EXPECT_EQ(e.display, "4/15/2001");
    EXPECT_NEAR(e.stato.x, 4.152001, 1e-12);

    // 0 or an empty display: this year's Easter.
    s.formato_usa = 0;
    s.x = 0;
    // x = 0 falls back to the current year passed in, 2024.
    EXPECT_EQ(pasqua(s, false, 2024).display, "31/3/2024");
    s.x = 1954;
    // The empty-display flag overrides x = 1954 and also uses 2024.
    EXPECT_EQ(pasqua(s, true, 2024).display, "31/3/2024");

    // Refused: a year before 1583, fractions, negatives, years beyond 9999 and huge values.
    for (double refuso : {1500.0, 2001.5, -2001.0, 10000.0, 1e300}) {
        s.x = refuso;
        EXPECT_TRUE(pasqua(s, false, 2024).rifiutato) << refuso;
    }
}

TEST(Weekday, LabelOfSlot2) {
    EXPECT_EQ(nome_gio(slot(1, 1, 2001)), 2);   // Monday: text 79 "Lun"
    EXPECT_EQ(nome_gio(slot(29, 2, 2000)), 3);  // Tuesday
    EXPECT_EQ(nome_gio(slot(1, 3, 2100)), 2);   // Monday
    EXPECT_EQ(nome_gio(slot(31, 8, 1869)), 3);  // Tuesday
    // An impossible day, year 0 or month 13 gives no weekday.
    EXPECT_EQ(nome_gio(slot(0, 1, 2001)), std::nullopt);
    EXPECT_EQ(nome_gio(slot(1, 1, 0)), std::nullopt);
    EXPECT_EQ(nome_gio(slot(32, 1, 2001)), std::nullopt);
    EXPECT_EQ(nome_gio(slot(1, 13, 2001)), std::nullopt);
}

TEST(Weekday, LabelFollowsTheLanguage) {
    // A label in any of the languages maps to the target language; unknown or empty labels pass
    // through unchanged.
    EXPECT_EQ(nome_giorno("Mer", "en"), "Wed");
    EXPECT_EQ(nome_giorno("Mer", "de"), "Mit");
    EXPECT_EQ(nome_giorno("Wed", "es"), "Mie");
    EXPECT_EQ(nome_giorno("Mon", "it"), "Lun");
    EXPECT_EQ(nome_giorno("Don", "en"), "Thu");
    EXPECT_EQ(nome_giorno("Son", "it"), "Dom");
    EXPECT_EQ(nome_giorno("Sab", "de"), "Sam");
    EXPECT_EQ(nome_giorno("xyz", "en"), "xyz");
    EXPECT_EQ(nome_giorno("", "en"), "");
}

TEST(DateOrder, FinModeTextsSwapTheirParts) {
    // The first two parts are swapped whole. Text that is not three numeric parts of one or two,
    // two and four characters is returned unchanged.
    EXPECT_EQ(scambia_parti("31/08/1869"), "08/31/1869");
    EXPECT_EQ(scambia_parti("08/31/1869"), "31/08/1869");
    // A part of one digit (Easter's date shows "15/4/2001") is swapped whole,
    // never cut.
    EXPECT_EQ(scambia_parti("15/4/2001"), "4/15/2001");
    EXPECT_EQ(scambia_parti("4/18/1954"), "18/4/1954");
    EXPECT_EQ(scambia_parti("1/8/1869"), "8/1/1869");
    for (const char* altro : {"", "365", "73,048", "1/2", "a/b/1999", "123/4/1999", "1,5"})
        EXPECT_EQ(scambia_parti(altro), altro);
    // valore_scambiato gives the packed number of the swapped text, e.g. "31/08/1869" gives
    // 8.311869.
    EXPECT_NEAR(valore_scambiato("31/08/1869"), 8.311869, 1e-12);
    EXPECT_NEAR(valore_scambiato("08/31/1869"), 31.081869, 1e-12);
    EXPECT_NEAR(valore_scambiato("15/4/2001"), 4.152001, 1e-12);
    EXPECT_NEAR(valore_scambiato("4/18/1954"), 18.041954, 1e-12);
}

TEST(CalendarGrid, FirstWeekdayLengthAndLeapFebruary) {
    struct Caso {
        int mese, anno;
        int primo_cella;  // cell of the 1st
        int giorni;       // cells of the month
    };
    const std::vector<Caso> casi = {
        {1, 2001, 0, 31},  // the 1st is a Monday
        {4, 2001, 6, 30},  // the 1st is a Sunday
        {2, 2010, 0, 28},  // common February starting on Monday: four rows
        {2, 2000, 1, 29},  // leap February
        {2, 1900, 3, 28},  // 1900 is not a leap year
        {2, 2100, 0, 28}, {12, 2024, 6, 31}, {3, 9999, 0, 31},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::to_string(c.mese) + "/" + std::to_string(c.anno));
        // Cells start on Monday. A default DataCivile as today marks no cell.
        GrigliaMese g = calendario(c.mese, c.anno, DataCivile{});
        EXPECT_EQ(g.celle[c.primo_cella].testo, "01");
        // The weekday is reported as the cell of the 1st plus 2, e.g. 2 for a Monday in cell 0.
        EXPECT_EQ(g.giorno_settimana, c.primo_cella + 2);
        for (int i = 0; i < kCelleCalendario; ++i) {
            bool dentro = i >= c.primo_cella && i < c.primo_cella + c.giorni;
            EXPECT_EQ(g.celle[i].nel_mese, dentro) << i;
            EXPECT_EQ(g.celle[i].colore, dentro ? kColoreMese : kColoreFuoriMese) << i;
            if (dentro) {
                char atteso[16];
                // Day numbers are shown with two digits, so the 1st is "01".
                std::snprintf(atteso, sizeof atteso, "%02d", i - c.primo_cella + 1);
                EXPECT_EQ(g.celle[i].testo, atteso) << i;
            }
        }
    }
}

TEST(CalendarGrid, CellsOfTheNeighbourMonthsAndToday) {
    // April 2001 starts on a Sunday: cells 0-5 are 26 to 31 March.
    GrigliaMese g = calendario(4, 2001, DataCivile{15, 4, 2001});
    EXPECT_EQ(g.celle[0].testo, "26");
    EXPECT_EQ(g.celle[5].testo, "31");
    // Cell 36 is 6 + 30, the day after 30 April.
    EXPECT_EQ(g.celle[36].testo, "01");  // 1 May
    EXPECT_EQ(g.celle[37].testo, "02");
    // Today, 15 April, lies in cell 6 + 14 and gets the today colour.
    EXPECT_EQ(g.celle[6 + 14].colore, kColoreOggi);
    EXPECT_EQ(g.celle[6 + 13].colore, kColoreMese);
    // Today's day in another month does not light up.
    GrigliaMese altro = calendario(4, 2001, DataCivile{15, 5, 2001});
    EXPECT_EQ(altro.celle[6 + 14].colore, kColoreMese);
    // Month 13 and year 10000 throw instead of building a grid.
    EXPECT_THROW(calendario(13, 2001, {}), rt::RuntimeError);
    EXPECT_THROW(calendario(1, 10000, {}), rt::RuntimeError);
}

TEST(CalendarGrid, PickedDay) {
    // scelta_giorno(day, month, year, formato_usa). The text and packed value follow the date
    // order, while slot0 keeps the real day and month.
    SceltaGiorno e = scelta_giorno(5, 8, 2001, 0);
    EXPECT_EQ(e.testo, "05/08/2001");
    EXPECT_NEAR(e.valore, 5.082001, 1e-12);
    SceltaGiorno u = scelta_giorno(5, 8, 2001, 1);
    EXPECT_EQ(u.testo, "08/05/2001");
    EXPECT_NEAR(u.valore, 8.052001, 1e-12);
    EXPECT_EQ(u.slot0.giorno, 5);
    EXPECT_EQ(u.slot0.mese, 8);
}

TEST(LiveEntry, DateTextChecksAndDisplay) {
    struct Caso {
        std::string testo, cifra;
        int formato_usa;
        std::optional<int> errore;
        std::string display;  // when accepted
    };
    const std::vector<Caso> casi = {
        {"12", "/", 0, std::nullopt, "12/"}, {"12/05", "/", 0, std::nullopt, "12/05/"},
        {"12/13", "/", 0, 12, ""},           {"32/05", "/", 0, 13, ""},
        {"00/05", "/", 0, 13, ""},           {"05/32", "/", 1, 13, ""},
        {"13/05", "/", 1, 12, ""},           {"12/05/200", "1", 0, std::nullopt, "12/05/2001"},
        {"12/1234", "5", 0, 11, ""},  // the second "/" is missing after the month
        {"1/1234", "5", 0, 11, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.testo + c.cifra);
        IngressoImmissione in;
        in.testo_immissione = c.testo;
        in.cifra = c.cifra;
        in.formato_usa = c.formato_usa;
        // ritorno_cal is 1 once the text already holds a "/", i.e. while a date is being typed.
        in.ritorno_cal = c.testo.find('/') != std::string::npos ? 1 : 0;
        EsitoImmissione e = immissione_date(in);
        ASSERT_EQ(e.errore, c.errore);
        if (!c.errore) {
            EXPECT_EQ(e.display, c.display);
            EXPECT_EQ(e.testo_immissione, c.testo + c.cifra);
            EXPECT_EQ(e.ritorno_cal, 1);
        }
    }
    IngressoImmissione esp;
    esp.modo_esp = 1;
    esp.cifra = "/";
    // In exponent entry a "/" is refused with code 0.
    EXPECT_EQ(immissione_date(esp).errore, 0);
}

TEST(LiveEntry, PlainNumbers) {
    IngressoImmissione in;
    in.testo_immissione = "1234";
    in.cifra = "5";
    EsitoImmissione e = immissione_date(in);
    ASSERT_TRUE(e.ok());
    // Plain numbers display with thousands separators and a trailing point: "12345" shows as
    // "12,345.".
    EXPECT_EQ(e.display, "12,345.");
    in.testo_immissione = "1234";
    in.cifra = ",";
    e = immissione_date(in);
    // A typed "," becomes the decimal point "." in the entry text.
    EXPECT_EQ(e.testo_immissione, "1234.");
    EXPECT_EQ(e.display, "1,234.");
    in.testo_immissione = "1234.";
    in.cifra = "5";
    EXPECT_EQ(immissione_date(in).display, "1,234.5");
    // Past 20 characters the value shows in E form and keeps it.
    in.testo_immissione = std::string(20, '9');
    in.cifra = "9";
    in.x = 9.99e20;
    e = immissione_date(in);
    // The long entry switches to E form, and the flag is kept for the following display.
    EXPECT_EQ(e.display_esponenziale, 1);
    EXPECT_EQ(e.display, "9.99E+20");
}

}  // namespace
}  // namespace calc
