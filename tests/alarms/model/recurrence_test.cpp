// First occurrences of every row of the dispatch, today injected.
#include <gtest/gtest.h>

#include <cmath>

#include "alarms/model/date_ole.h"
#include "alarms/model/ricorrenza.h"

namespace {

using alarms::ole_da_data;

// Ymd is a plain calendar date; it is compared as the single number yyyymmdd.
struct Ymd {
    int y, m, d;
};

// tipo, giorno and mese form the rule passed to prossima_data. today is the injected current day,
// shown is the date the form displays, and expected is the first occurrence.
struct Case {
    const char* name;
    std::int16_t tipo, giorno, mese;
    Ymd today;
    Ymd shown;
    Ymd expected;
};

// The case names give each index's meaning: for kind 1, weekday 1 is Monday and 7 Sunday; kind 2
// takes a day that is past the month's end as its last day. "29 february over 2100" lands in 2104
// because 2100 is no leap year in the Gregorian calendar.
TEST(FirstOccurrence, EveryRowOfTheDispatch) {
    const Case cases[] = {
        // Kind 0: the day after the date shown.
        {"every day", 0, 5, 0, {2026, 3, 1}, {2026, 3, 5}, {2026, 3, 6}},
        // Kind 1, any month: the next such weekday, never today.
        {"monday on a monday", 1, 1, 0, {2026, 3, 2}, {2026, 3, 2}, {2026, 3, 9}},
        {"sunday from monday", 1, 7, 0, {2026, 3, 2}, {2026, 3, 2}, {2026, 3, 8}},
        // Kind 1 with a month: today counts.
        {"friday of march on that friday", 1, 5, 3, {2026, 3, 6}, {2026, 3, 6}, {2026, 3, 6}},
        {"friday of march after the last", 1, 5, 3, {2026, 3, 28}, {2026, 3, 28}, {2027, 3, 5}},
        {"friday of march from january", 1, 5, 3, {2026, 1, 10}, {2026, 1, 10}, {2026, 3, 6}},
        // Kind 2.
        {"day 31 any month", 2, 31, 0, {2026, 4, 1}, {2026, 4, 1}, {2026, 5, 31}},
        {"day 15 of march past", 2, 15, 3, {2026, 3, 20}, {2026, 3, 20}, {2027, 3, 15}},
        {"day 15 of march ahead", 2, 15, 3, {2026, 3, 2}, {2026, 3, 2}, {2026, 3, 15}},
        {"29 february", 2, 29, 2, {2026, 3, 1}, {2026, 3, 1}, {2028, 2, 29}},
        {"29 february over 2100", 2, 29, 2, {2096, 3, 1}, {2096, 3, 1}, {2104, 2, 29}},
        {"31 april is its last day", 2, 31, 4, {2026, 3, 1}, {2026, 3, 1}, {2026, 4, 30}},
        {"30 february is its last day", 2, 30, 2, {2027, 3, 1}, {2027, 3, 1}, {2028, 2, 29}},
        // Kind 3 with a month.
        {"second sunday of december", 3, 26, 12, {2024, 1, 1}, {2024, 1, 1}, {2024, 12, 8}},
        {"first wednesday of january", 3, 9, 1, {2024, 1, 3}, {2024, 1, 3}, {2025, 1, 1}},
        // Kind 3, any month.
        {"second monday past", 3, 2, 0, {2026, 3, 10}, {2026, 3, 10}, {2026, 4, 13}},
        {"second monday ahead", 3, 2, 0, {2026, 3, 2}, {2026, 3, 2}, {2026, 3, 9}},
        {"on the day takes the next month", 3, 2, 0, {2026, 3, 9}, {2026, 3, 9}, {2026, 4, 13}},
        // Kinds 1 to 3 with a month alone.
        {"december alone on 29th", 2, 0, 12, {2026, 12, 29}, {2026, 12, 29}, {2026, 12, 30}},
        {"december alone on 31st", 1, 0, 12, {2026, 12, 31}, {2026, 12, 31}, {2027, 12, 1}},
        {"march alone from april", 3, 0, 3, {2026, 4, 2}, {2026, 4, 2}, {2027, 3, 1}},
        // Kinds 1 to 3 with neither: every day, as kind 0, never in 1899.
        {"kind 3 left in a slot", 3, 0, 0, {2026, 3, 2}, {2026, 3, 4}, {2026, 3, 5}},
        {"kind 1 left in a slot", 1, 0, 0, {2026, 3, 2}, {2026, 3, 2}, {2026, 3, 3}},
        // Indexes no list offers count as none; a month outside 1-12 as any.
        {"weekday 9", 1, 9, 0, {2026, 3, 2}, {2026, 3, 2}, {2026, 3, 3}},
        {"month 13", 2, 15, 13, {2026, 3, 20}, {2026, 3, 20}, {2026, 4, 15}},
        // An unknown kind keeps the date shown.
        {"kind 7", 7, 1, 1, {2026, 3, 2}, {2026, 3, 9}, {2026, 3, 9}},
    };
    for (const Case& c : cases) {
        // Both days are whole day numbers at midnight.
        double today = ole_da_data(c.today.y, c.today.m, c.today.d);
        double shown = ole_da_data(c.shown.y, c.shown.m, c.shown.d);
        // The braces fill the rule in the order tipo, giorno, mese.
        double got = alarms::prossima_data({c.tipo, c.giorno, c.mese}, today, shown);
        alarms::DataOra d = alarms::parti_ole(got);
        // Both dates fold into yyyymmdd so a mismatch prints as one readable number; for example 9
        // March 2026 is 20260309.
        EXPECT_EQ((Ymd{d.anno, d.mese, d.giorno}.y * 10000 + d.mese * 100 + d.giorno),
                  c.expected.y * 10000 + c.expected.m * 100 + c.expected.d)
            << c.name;
        // The result must be a whole day with no time of day in it.
        EXPECT_EQ(got, std::floor(got)) << c.name;
    }
}

// Every third day over four years, 488 days in all, is tried with each of kinds 1 to 3, giorno 0
// to 31 and mese 0 to 12. That is 1248 rules a day, and it includes indexes no list offers.
TEST(FirstOccurrence, EverySearchEndsForEveryChoiceOnEveryDayOfFourYears) {
    double start = ole_da_data(2027, 1, 1);
    for (int day = 0; day < 4 * 366; day += 3) {
        double today = start + day;
        for (std::int16_t t = 1; t <= 3; ++t)
            for (std::int16_t g = 0; g <= 31; ++g)
                for (std::int16_t m = 0; m <= 12; ++m) {
                    double got = alarms::prossima_data({t, g, m}, today, today);
                    // Today itself is allowed, as when a month is given and the day matches.
                    ASSERT_GE(got, today) << t << " " << g << " " << m;
                    // 9 × 366 days covers the longest wait, such as 29 February across 2100, which
                    // takes about eight years.
                    ASSERT_LE(got, today + 9 * 366) << t << " " << g << " " << m;
                }
    }
}

}  // namespace
