#pragma once
// Dates of the appointment file: a Double counting days from 30 December
// 1899, whose fraction is the time of day (0.5 = 12:00). Whole days, their
// parts, weekdays, the time-of-day fraction of the suite and the texts of a
// date and time as the windows show them.
#include <cstdint>
#include <string>

namespace alarms {

struct DataOra {
    int anno = 1899, mese = 12, giorno = 30;
    int ore = 0, minuti = 0, secondi = 0;
    bool operator==(const DataOra&) const = default;
};

// Serial of a day; a month or day out of range rolls into the neighbouring
// months and years (month 13 of 2026 is January 2027, day 0 the last day of
// the month before).
double ole_da_data(int anno, int mese, int giorno);
// Parts of a serial, its time rounded to the nearest second.
DataOra parti_ole(double serial);
// The whole day (midnight) of a serial.
double giorno_intero(double serial);
// Weekday from Monday: 1 Monday ... 7 Sunday.
int giorno_settimana_lun(double serial);
// Days of month `mese` (1 to 12) of `anno`.
int giorni_nel_mese(int anno, int mese);
bool anno_bisestile(int anno);

// A date the file may hold: finite, from 1 January 100 to 31 December 9999.
bool data_valida(double serial);

// Now and today from the clock service.
double adesso_ole();
double oggi_ole();

// The time of day as a fraction of a day: (minuti / 60 + ore + secondi /
// 3600) / 24, computed in double precision and rounded once to a 32-bit
// float. Every due time of the suite is a date plus this fraction.
float frazione_giorno(std::int16_t ore, std::int16_t minuti, std::int16_t secondi);

// A date and time in the general format of a language ("it", "en", "de",
// "es"), rounded to the nearest second: the date alone when the time is
// midnight, the time alone for the day 0.
//   it 25/12/2000 08:30:00   en 12/25/2000 8:30:00 AM
//   de 25.12.2000 08:30:00   es 25/12/2000 8:30:00
std::string testo_data_ora(double serial, const std::string& lingua);

}  // namespace alarms
