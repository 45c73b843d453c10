// The alarm runtime's rules: date addition, next occurrences, time-left
// texts, the repeat counter, the table after a firing, the program choice
// and the alarm window's layout.
#include "alarms/runtime/regole.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "alarms/model/date_ole.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace {

using alarms::ole_da_data;

// Turns an OLE day count into "YYYY-MM-DD hh:mm:ss" through parti_ole, so the tests compare
// readable dates rather than doubles, and a failure prints the date that came out.
std::string ymd(double d) {
    alarms::DataOra p = alarms::parti_ole(d);
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d", p.anno, p.mese, p.giorno, p.ore,
                  p.minuti, p.secondi);
    return b;
}

// Adding months or years to a late day clamps it to the month's last day: 31 January plus one
// month gives 28 February in 2026 but 29 February in 2028. Fractional amounts are rounded half to
// even (0.4 minutes to nothing, 2.5 hours to 2, 3.5 to 4). Units outside the known constants, such
// as 7 or -1, leave the date as it was.
TEST(DateAddition, UnitsRoundingAndClampedDays) {
    // 31 January 2026 at 06:00, since a quarter of a day is six hours.
    const double jan31 = ole_da_data(2026, 1, 31) + 0.25;
    struct {
        double date;
        int unit;
        double amount;
        const char* expected;
    } cases[] = {
        {jan31, alarms::kMesi, 1, "2026-02-28 06:00:00"},
        {ole_da_data(2028, 1, 31), alarms::kMesi, 1, "2028-02-29 00:00:00"},
        {ole_da_data(2028, 2, 29), alarms::kAnni, 1, "2029-02-28 00:00:00"},
        {jan31, alarms::kGiorni, 2, "2026-02-02 06:00:00"},
        {jan31, alarms::kOre, 1, "2026-01-31 07:00:00"},
        {jan31, alarms::kMinuti, 10, "2026-01-31 06:10:00"},
        {jan31, alarms::kMinuti, 0.4, "2026-01-31 06:00:00"},
        {jan31, alarms::kOre, 2.5, "2026-01-31 08:00:00"},  // half to even
        {jan31, alarms::kOre, 3.5, "2026-01-31 10:00:00"},
        {jan31, alarms::kMesi, -1, "2025-12-31 06:00:00"},
        {jan31, 7, 5, "2026-01-31 06:00:00"},
        {jan31, -1, 5, "2026-01-31 06:00:00"},
    };
    // The unit and amount are streamed so that a failing row can be told apart from the others.
    for (const auto& c : cases)
        EXPECT_EQ(ymd(alarms::aggiungi_data(c.date, c.unit, c.amount)), c.expected)
            << c.unit << " " << c.amount;
    // A billion years leaves the date unchanged, exactly equal rather than only as text.
    EXPECT_EQ(alarms::aggiungi_data(jan31, alarms::kAnni, 1e9), jan31);
}

// t, g and m go to prossima_ricorrenza as the kind, the day index and the month of the recurrence.
// data is the appointment's date and today is the day of the search; most results fall at
// midnight.
TEST(NextOccurrence, EveryRowOfTheDispatch) {
    struct Case {
        const char* name;
        std::int16_t t, g, m;
        // A today later than data still gives the first occurrence after today: from 2 March with
        // today on Sunday 8 March, the Monday case gives 9 March.
        double data, today;
        const char* expected;
    } cases[] = {
        {"kind 0", 0, 5, 0, ole_da_data(2026, 3, 5) + 1.0 / 3, ole_da_data(2026, 3, 5),
         "2026-03-06 00:00:00"},
        {"monday from monday", 1, 1, 0, ole_da_data(2026, 3, 2), ole_da_data(2026, 3, 2),
         "2026-03-09 00:00:00"},
        {"monday late on sunday", 1, 1, 0, ole_da_data(2026, 3, 2), ole_da_data(2026, 3, 8),
         "2026-03-09 00:00:00"},
        {"friday of march", 1, 5, 3, ole_da_data(2026, 3, 27), ole_da_data(2026, 3, 27),
         "2027-03-05 00:00:00"},
        {"month 13 counts as any", 1, 5, 13, ole_da_data(2026, 3, 27), ole_da_data(2026, 3, 27),
         "2026-04-03 00:00:00"},
        {"day 31 monthly", 2, 31, 0, ole_da_data(2026, 1, 31), ole_da_data(2026, 1, 31),
         "2026-02-28 00:00:00"},
        {"stays clamped", 2, 31, 0, ole_da_data(2026, 2, 28), ole_da_data(2026, 2, 28),
         "2026-03-28 00:00:00"},
        {"29 february yearly", 2, 29, 2, ole_da_data(2028, 2, 29), ole_da_data(2028, 2, 29),
         "2029-02-28 00:00:00"},
        {"second tuesday", 3, 6, 0, ole_da_data(2026, 3, 10), ole_da_data(2026, 3, 10),
         "2026-04-14 00:00:00"},
        {"second tuesday late", 3, 6, 0, ole_da_data(2026, 3, 10), ole_da_data(2026, 3, 31),
         "2026-04-14 00:00:00"},
        {"first monday of march", 3, 1, 3, ole_da_data(2026, 3, 2), ole_da_data(2026, 3, 2),
         "2027-03-01 00:00:00"},
        {"first monday of march late", 3, 1, 3, ole_da_data(2026, 3, 2), ole_da_data(2026, 4, 2),
         "2027-03-01 00:00:00"},
        {"december on 29th", 1, 0, 12, ole_da_data(2026, 12, 29), ole_da_data(2026, 12, 29),
         "2026-12-30 00:00:00"},
        {"december on 30th", 2, 0, 12, ole_da_data(2026, 12, 30), ole_da_data(2026, 12, 30),
         "2026-12-31 00:00:00"},
        {"december on 31st", 3, 0, 12, ole_da_data(2026, 12, 31), ole_da_data(2026, 12, 31),
         "2027-12-01 00:00:00"},
        {"kind 3 g 29", 3, 29, 0, ole_da_data(2026, 3, 2), ole_da_data(2026, 3, 2),
         "2026-04-01 00:00:00"},
        {"kind 3 g 29 with a month", 3, 29, 4, ole_da_data(2026, 4, 2), ole_da_data(2026, 4, 2),
         "2027-04-02 00:00:00"},
        {"no day no month", 2, 0, 0, ole_da_data(2026, 3, 2) + 0.5, ole_da_data(2026, 3, 2),
         "2026-03-03 12:00:00"},
        {"kind 9 every day", 9, 0, 0, ole_da_data(2026, 3, 2) + 0.5, ole_da_data(2026, 3, 2),
         "2026-03-03 00:00:00"},
    };
    // Each row's name is streamed so a mismatch names its row of the dispatch.
    for (const Case& c : cases)
        EXPECT_EQ(ymd(alarms::prossima_ricorrenza({c.t, c.g, c.m}, c.data, c.today)), c.expected)
            << c.name;
}

// Sweeps 160 days from 1 January 2027 in steps of five, crossing each kind from -1 to 4 with odd
// and out-of-range day indexes and months (-1 to 32, -1 to 14). Every result must be a valid date
// no more than 800 days after today, so no combination may leave the search without an end.
TEST(NextOccurrence, EverySearchEnds) {
    for (int day = 0; day < 800; day += 5) {
        double today = ole_da_data(2027, 1, 1) + day;
        for (std::int16_t t = -1; t <= 4; ++t)
            for (std::int16_t g = -1; g <= 32; g += 3)
                for (std::int16_t m = -1; m <= 14; m += 3) {
                    double r = alarms::prossima_ricorrenza({t, g, m}, today, today);
                    ASSERT_TRUE(alarms::data_valida(r));
                    // An occurrence at most 800 days after today stands in the test for a search
                    // that ended.
                    ASSERT_LE(r, today + 800);
                }
    }
}

// With a day or more left, the text is the rounded count of days and the given word in lower case
// (1.5 gives "2 days", 2.6 gives "3"). Below a day it is an hh:mm:ss duration, and an overdue time
// shows how long ago it fell due.
TEST(TimeLeft, DaysOrADurationInEveryLanguage) {
    double now = ole_da_data(2026, 3, 2) + 0.5;
    // OLE dates count in days, so one second is 1/86400.
    const double second = 1.0 / 86400;
    struct Case {
        double left;
        const char* days_word;
        const char* shown;
    } cases[] = {
        {1.5, "Days", "2 days"},
        {2.6, "giorni", "3 giorni"},
        {2.6, "tages", "3 tages"},
        {2.6, "dias", "3 dias"},
        // Below one day a duration, never a clock time (43 s is not 12:00:43 AM).
        {43 * second, "days", "00:00:43"},
        {(23 * 3600 + 59 * 60) * second, "days", "23:59:00"},
        {(13 * 3600 + 5 * 60 + 7) * second, "tages", "13:05:07"},
        {0, "dias", "00:00:00"},
        // Overdue by 10 s.
        {-10 * second, "giorni", "00:00:10"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(alarms::testo_mancanti(now + c.left, now, c.days_word), c.shown) << c.shown;
}

// The monitor, minimized, wakes when the time left in its caption changes:
// the wait worked by hand for each case, and checked against the texts
// themselves (the same up to just before, another at the wake).
TEST(TimeLeftText, NextChangeComesWhenTheTextChanges) {
    // Noon on 2 March 2026.
    const double now = ole_da_data(2026, 3, 2) + 0.5;
    const double second = 1.0 / 86400;
    struct Case {
        double left;         // days
        // Worked example: with 2.6 days left the text reads "3 days" until 2.5 days are left, 0.1
        // day later, which is 8640 s or 8,640,000 ms.
        std::int64_t in_ms;  // worked by hand, within 1 ms
    } cases[] = {
        {2.6, 8640000},              // "3 days" until 2.5 days are left
        {1.5 + 30 * second, 30000},  // "2 days" until 1.5
        {1.2, 17280000},             // "1 days" until the duration comes
        {1.0, 0},                    // at once "23:59:59 ..."
        {100.4 * second, 900},       // "00:01:40" until 99.5 s are left
        {100.7 * second, 200},       // "00:01:41" until 100.5 s are left
        {0.3 * second, 800},         // "00:00:00" until 0.5 s overdue
        {-3.2 * second, 300},        // overdue "00:00:03" until 3.5 s
    };
    for (const Case& c : cases) {
        // The wake is accepted only 1 to 2 ms past the hand-worked change, so that it lands just
        // after the text has changed.
        const std::int64_t ms = alarms::ms_al_cambio_mancanti(now + c.left, now);
        EXPECT_GE(ms, c.in_ms + 1) << c.left;
        EXPECT_LE(ms, c.in_ms + 2) << c.left;
        // The text as it will read `at` milliseconds from now; a day holds 86,400,000 ms.
        auto text_at = [&](std::int64_t at) {
            return alarms::testo_mancanti(now + c.left, now + at / 86400000.0, "days");
        };
        EXPECT_NE(text_at(ms), text_at(0)) << c.left;
        // Below 3 ms there is no earlier instant to compare, so only the change itself is checked.
        if (ms > 3) {
            EXPECT_EQ(text_at(ms - 3), text_at(0)) << c.left;
        }
    }
}

// The same on random times left, from most of a day overdue to a year
// ahead: the text stays up to just before the wake and changes at it.
TEST(TimeLeftText, NextChangeOnRandomTimesLeft) {
    // A fixed seed makes every run draw the same times left.
    std::mt19937 random(86400);
    const double now = ole_da_data(2026, 3, 2) + 0.5;
    for (int round = 0; round < 3000; ++round) {
        // Odd rounds draw from most of a day overdue to two days ahead, where durations and the
        // day-count edge lie; even rounds draw from 2 to 365 days.
        const double left = round % 2 ? std::uniform_real_distribution<double>(-0.9, 2.0)(random)
                                      : std::uniform_real_distribution<double>(2.0, 365.0)(random);
        const std::int64_t ms = alarms::ms_al_cambio_mancanti(now + left, now);
        auto text_at = [&](std::int64_t at) {
            return alarms::testo_mancanti(now + left, now + at / 86400000.0, "days");
        };
        SCOPED_TRACE(left);
        // A wait of zero would make the monitor wake again at once.
        ASSERT_GE(ms, 1);
        EXPECT_NE(text_at(ms), text_at(0)) << ms;
        if (ms > 2) {
            EXPECT_EQ(text_at(ms - 2), text_at(0)) << ms;
        }
    }
}

// Each call of passo_ripeti with the same counter c counts as one minute. It must answer true
// every intervallo minutes, with intervallo held to the range 1 to 60: 0 plays every minute, and
// 100 acts as 60, so it never plays in 12 minutes.
TEST(RepeatCounter, PlaysEveryIntervalMinutes) {
    for (int intervallo : {1, 2, 3, 0, 100}) {
        std::int64_t c = 60000;
        std::vector<int> plays;
        for (int minute = 1; minute <= 12; ++minute)
            if (alarms::passo_ripeti(c, intervallo)) plays.push_back(minute);
        int every = std::clamp(intervallo, 1, 60);
        std::vector<int> expected;
        for (int m = every; m <= 12; m += every)
            expected.push_back(m);
        EXPECT_EQ(plays, expected) << intervallo;
    }
}

// Builds a table of 365 slots, filling slots from 1 with active appointments whose text "sN" and
// sound "/sN.wav" carry their slot number, so the tests can trace which slot moved where.
alarms::Tabella table_of(std::initializer_list<double> due) {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    int s = 1;
    for (double d : due) {
        alarms::Appuntamento& a = t.allarmi[s];
        a.scadenza = a.data = d;
        a.attivo = -1;
        a.testo = "s" + std::to_string(s);
        a.suono = "/s" + std::to_string(s) + ".wav";
        ++s;
    }
    return t;
}

// classifica sorts slot 1. Active and past due, it is Singolo, or Ricorrente once recurring; a
// scadenza of 1.0 gives SoloAvanza; a future due time, or an inactive slot even when past due,
// gives Nessuna. ricorrente stays -1 through the later checks.
TEST(Firing, ClassifiesSlotOne) {
    double now = ole_da_data(2026, 3, 2) + 0.5;
    alarms::Appuntamento a;
    a.attivo = -1;
    a.scadenza = now - 0.001;
    EXPECT_EQ(alarms::classifica(a, now), alarms::Classe::Singolo);
    a.ricorrente = -1;
    EXPECT_EQ(alarms::classifica(a, now), alarms::Classe::Ricorrente);
    a.scadenza = 1.0;
    EXPECT_EQ(alarms::classifica(a, now), alarms::Classe::SoloAvanza);
    a.scadenza = now + 0.001;
    EXPECT_EQ(alarms::classifica(a, now), alarms::Classe::Nessuna);
    a.scadenza = now - 1;
    a.attivo = 0;
    EXPECT_EQ(alarms::classifica(a, now), alarms::Classe::Nessuna);
}

TEST(Firing, RemoveSnoozeAndAdvanceRewriteTheSlots) {
    double due = ole_da_data(2026, 3, 2) + 0.5;
    alarms::Tabella t = table_of({due, due + 1, due + 2});
    // Removing slot 1 moves each later slot up by one and clears the slot that was the last one
    // used; slot 365 gets tra = -1.
    alarms::rimuovi_primo(t);
    EXPECT_EQ(t.allarmi[1].testo, "s2");
    EXPECT_EQ(t.allarmi[2].testo, "s3");
    EXPECT_EQ(t.allarmi[3].scadenza, 0);
    EXPECT_EQ(t.allarmi[365].tra, -1);

    alarms::Tabella p = table_of({due});
    // One hour added to 12:00 gives 13:00, and data is rewritten along with scadenza.
    alarms::proroga_primo(p, alarms::kOre, 1, due);
    EXPECT_EQ(ymd(p.allarmi[1].scadenza), "2026-03-02 13:00:00");
    EXPECT_EQ(p.allarmi[1].data, p.allarmi[1].scadenza);

    // A recurring slot snoozed by 10 minutes: a whole copy of slot 1 in the
    // free slot, one-shot, never a deleted appointment's sound.
    alarms::Tabella r = table_of({due, due + 5});
    alarms::Appuntamento& a = r.allarmi[1];
    a.ricorrente = 1;
    a.tipo_ricorrenza = 1;
    a.indice_giorno = 1;
    a.ore = 12;
    r.allarmi[3].suono = "/deleted.wav";
    // Answered 30 s after 12:00, a 10-minute snooze still counts from the due time, giving 12:10.
    // The copy goes to slot 3, the first inactive one; its stale sound "/deleted.wav" must be
    // overwritten.
    ASSERT_TRUE(alarms::copia_proroga(r, alarms::kMinuti, 10, due + 30.0 / 86400));
    const alarms::Appuntamento& c = r.allarmi[3];
    EXPECT_EQ(ymd(c.scadenza), "2026-03-02 12:10:00");
    EXPECT_EQ(c.data, c.scadenza);
    EXPECT_EQ(c.suono, "/s1.wav");
    EXPECT_EQ(c.testo, "s1");
    EXPECT_EQ(c.attivo, -1);
    EXPECT_EQ(c.ricorrente, 0);
    EXPECT_EQ(c.tipo_ricorrenza, 0);
    EXPECT_EQ(c.indice_giorno, 0);
    // Moves the recurring slot 1 from Monday 2 March to Monday 9 March, keeping its 12:00.
    alarms::avanza_ricorrente(r, ole_da_data(2026, 3, 2));
    EXPECT_EQ(ymd(r.allarmi[1].scadenza), "2026-03-09 12:00:00");

    alarms::Tabella full = table_of({});
    for (int s = 1; s <= 365; ++s)
        full.allarmi[s].attivo = -1;
    // With all 365 slots active there is nowhere to copy, so copia_proroga reports failure.
    EXPECT_FALSE(alarms::copia_proroga(full, alarms::kMinuti, 10, due));
}

// A snooze never falls due in the past: answered late, it counts from the
// answer; one that adds nothing writes no copy of a recurring appointment.
TEST(Firing, ASnoozeIsNeverDueInThePast) {
    // The snooze counts from the due time while that is still ahead of the answer, and from the
    // answer otherwise. One minute answered 90 minutes late falls at 13:30 + 1 = 13:31; one day
    // answered two days late falls on 5 March.
    const double due = ole_da_data(2026, 3, 2) + 0.5;  // 12:00
    const double minute = 1.0 / 1440;
    struct Case {
        int unit;
        double amount;
        double answered;      // minutes after the due time
        const char* snoozed;  // nullptr: no snooze
    } cases[] = {
        {alarms::kMinuti, 1, 0.5, "2026-03-02 12:01:00"},
        {alarms::kMinuti, 10, 3, "2026-03-02 12:10:00"},
        {alarms::kMinuti, 1, 90, "2026-03-02 13:31:00"},  // 90 minutes late
        {alarms::kOre, 1, 61, "2026-03-02 14:01:00"},
        {alarms::kGiorni, 1, 2 * 1440, "2026-03-05 12:00:00"},
        {alarms::kMinuti, 0.4, 0.5, nullptr},
        {-1, 5, 0.5, nullptr},  // no unit chosen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.snoozed ? c.snoozed : "none");
        const double now = due + c.answered * minute;
        auto when = alarms::scadenza_prorogata(due, c.unit, c.amount, now);
        // scadenza_prorogata yields no value where an amount rounds to nothing or no unit is
        // chosen.
        ASSERT_EQ(when.has_value(), c.snoozed != nullptr);

        alarms::Tabella r = table_of({due});
        r.allarmi[1].ricorrente = 1;
        // A recurring slot 1 gets its copy in slot 2, the first free one, only when there is a
        // snooze.
        EXPECT_EQ(alarms::copia_proroga(r, c.unit, c.amount, now), c.snoozed != nullptr);
        if (!c.snoozed) {
            EXPECT_EQ(r.allarmi[2].attivo, 0);  // no copy
            continue;
        }
        EXPECT_EQ(ymd(*when), c.snoozed);
        EXPECT_GT(*when, now);
        EXPECT_EQ(ymd(r.allarmi[2].scadenza), c.snoozed);

        alarms::Tabella o = table_of({due});
        // proroga_primo on a one-shot slot must land on the same time as scadenza_prorogata.
        alarms::proroga_primo(o, c.unit, c.amount, now);
        EXPECT_EQ(ymd(o.allarmi[1].scadenza), c.snoozed);
    }
}

// The editor's fixture provides the fake paths, so the test can make a real file for scegli_lancio
// to find.
class Launch : public edtest::EditorTest {};

TEST_F(Launch, AddressShutdownOrProgramByPath) {
    const std::string off = "/w/Rundll32.exe";
    std::string doc = fakes_.paths->program_folder() + "/list.txt";
    rt::write_file_atomic(doc, std::string("x"));
    // The scheme is matched whatever its case, and trailing spaces are trimmed from the address
    // kept.
    auto l = alarms::scegli_lancio("HTTPS://example.org  ", "", off);
    EXPECT_EQ(l.tipo, alarms::Lancio::Indirizzo);
    EXPECT_EQ(l.eseguibile, "HTTPS://example.org");
    // Only the exact off path with that argument means shutdown; the case below, differing in
    // letter case, does not.
    EXPECT_EQ(alarms::scegli_lancio(off, "user.exe,exitwindows", off).tipo,
              alarms::Lancio::Spegnimento);
    // An argument that names no file: nothing starts (not the program alone).
    EXPECT_EQ(alarms::scegli_lancio("/w/rundll32.exe", "user.exe,exitwindows", off).tipo,
              alarms::Lancio::Nessuno);
    EXPECT_EQ(alarms::scegli_lancio("/opt/tools/edit", "/no/such/list.txt", off).tipo,
              alarms::Lancio::Nessuno);
    // A blank argument still starts the program, with no arguments.
    EXPECT_EQ(alarms::scegli_lancio("/opt/tools/edit", "  ", off).tipo, alarms::Lancio::Programma);
    // Spaces around the path and the argument are trimmed, and the working folder is the program's
    // parent folder.
    auto p = alarms::scegli_lancio("  /opt/tools/edit  ", " " + doc + " ", off);
    EXPECT_EQ(p.tipo, alarms::Lancio::Programma);
    EXPECT_EQ(p.eseguibile, "/opt/tools/edit");
    EXPECT_EQ(p.cartella, "/opt/tools");
    EXPECT_EQ(p.argomenti, std::vector<std::string>{doc});
    EXPECT_EQ(alarms::scegli_lancio("www.example.org", "", off).tipo, alarms::Lancio::Nessuno);
    // A program directly under the root gets "/" as its folder.
    EXPECT_EQ(alarms::scegli_lancio("/edit", std::string("\0x", 2), off).cartella, "/");
}

// text1 is always half the form's width and starts at a quarter of it. text2 is hidden at 6000 and
// shown at 9000. Going from 6000 to 9000 moves text3, combo1 and ok right by 2651 each, and
// command2 by 3000.
TEST(AlarmLayout, NormalLayoutArithmetic) {
    auto a = alarms::disposizione_normale(6000);
    EXPECT_FALSE(a.text2_visibile);
    EXPECT_EQ(a.text3_left, 1819);
    EXPECT_EQ(a.combo1_left, 2434);
    EXPECT_EQ(a.ok_left, 3676);
    EXPECT_EQ(a.command2_left, 4788);
    EXPECT_EQ(a.text1_width, 3000);
    EXPECT_EQ(a.text1_left, 1500);
    auto b = alarms::disposizione_normale(9000);
    EXPECT_TRUE(b.text2_visibile);
    EXPECT_EQ(b.text2_left, 2178);
    EXPECT_EQ(b.text3_left, 4470);
    EXPECT_EQ(b.combo1_left, 5085);
    EXPECT_EQ(b.ok_left, 6327);
    EXPECT_EQ(b.command2_left, 7788);
    EXPECT_EQ(b.text1_width, 4500);
    EXPECT_EQ(b.text1_left, 2250);
}

}  // namespace
