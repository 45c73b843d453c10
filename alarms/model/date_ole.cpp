/*
 * Converts between date serials and civil dates, and formats them for a language. A serial counts
 * days from 1899-12-30, and its fraction is the time of day. Two helpers do proleptic Gregorian
 * arithmetic in days from 1970-01-01, and kEpocaOle shifts between that base and the serial's. The
 * present time comes from the services clock.
 */
#include "alarms/model/date_ole.h"

#include <cmath>
#include <cstdio>

#include "platform/services/services.h"

namespace alarms {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date.
long long giorni_da_civile(long long y, long long m, long long d) {
    // Moving January and February into the year before makes each year start in March, so the leap
    // day falls last. Traced for 1970-01-01: y 1969, era 4, yoe 369, doy 306, doe 135080, and
    // 4*146097+135080-719468 gives 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civile_da_giorni(long long z, int& anno, int& mese, int& giorno) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    giorno = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    mese = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    anno = static_cast<int>(yoe + era * 400 + (mese <= 2));
}

// 1899-12-30 in days from 1970-01-01.
constexpr long long kEpocaOle = -25569;

}  // namespace

bool anno_bisestile(int anno) {
    return (anno % 4 == 0 && anno % 100 != 0) || anno % 400 == 0;
}

int giorni_nel_mese(int anno, int mese) {
    static constexpr int kGiorni[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (mese < 1 || mese > 12) return 0;
    return mese == 2 && anno_bisestile(anno) ? 29 : kGiorni[mese - 1];
}

double ole_da_data(int anno, int mese, int giorno) {
    long long m0 = static_cast<long long>(mese) - 1;
    // Months outside 1 to 12 carry into the year, and the day is added as an offset. Month 13 of
    // 2024 is January 2025, month 0 is December of the year before, and day 0 is the previous
    // month's last day.
    long long y = anno + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
    long long m = ((m0 % 12) + 12) % 12 + 1;
    return static_cast<double>(giorni_da_civile(y, m, 1) - kEpocaOle + giorno - 1);
}

DataOra parti_ole(double serial) {
    DataOra r;
    if (!std::isfinite(serial)) return r;
    // The time of day counts from the day's start also before 1899 (negative
    // serials), rounded to the second.
    double giorno = std::floor(serial);
    // Rounding can reach a whole day: 0.9999999 gives 86400 seconds and becomes the next day at
    // 00:00:00. A serial of -0.25 is day -1 at 18:00.
    long long secondi = std::llround((serial - giorno) * 86400.0);
    if (secondi >= 86400) {
        secondi -= 86400;
        giorno += 1;
    }
    civile_da_giorni(static_cast<long long>(giorno) + kEpocaOle, r.anno, r.mese, r.giorno);
    r.ore = static_cast<int>(secondi / 3600);
    r.minuti = static_cast<int>(secondi / 60 % 60);
    r.secondi = static_cast<int>(secondi % 60);
    return r;
}

double giorno_intero(double serial) {
    return std::floor(serial);
}

int giorno_settimana_lun(double serial) {
    // 1 January 1900 (serial 2) was a Monday.
    long long d = static_cast<long long>(std::floor(serial)) - 2;
    // The remainder is kept non-negative for earlier days: serial 1 gives d -1 and so 7, a Sunday.
    return static_cast<int>(((d % 7) + 7) % 7) + 1;
}

bool data_valida(double serial) {
    return std::isfinite(serial) && serial >= -657434.0 && serial < 2958466.0;
}

double adesso_ole() {
    // 25569 is the serial of 1970-01-01, the negation of kEpocaOle, so local seconds since then
    // map straight onto a serial.
    return svc::get().clock->local_seconds() / 86400.0 + 25569.0;
}

double oggi_ole() {
    return std::floor(adesso_ole());
}

float frazione_giorno(std::int16_t ore, std::int16_t minuti, std::int16_t secondi) {
    // Narrowed to float: 12:30:00 gives 12.5/24, about 0.520833.
    double f = (minuti / 60.0 + ore + secondi / 3600.0) / 24.0;
    return static_cast<float>(f);
}

std::string testo_data_ora(double serial, const std::string& lingua) {
    DataOra d = parti_ole(serial);
    // A serial within day 0 (0 up to just under 1) prints as a time alone. Elsewhere a midnight
    // time is left out, and serial 0 still prints 00:00:00.
    bool con_data = std::floor(serial) != 0 || !std::isfinite(serial);
    bool con_ora = d.ore != 0 || d.minuti != 0 || d.secondi != 0 || !con_data;
    char data[32] = "";
    char ora[32] = "";
    if (lingua == "en") {
        std::snprintf(data, sizeof data, "%d/%d/%d", d.mese, d.giorno, d.anno);
        // Hour 0 shows as 12 AM and hour 13 as 1 PM.
        int h12 = d.ore % 12 == 0 ? 12 : d.ore % 12;
        std::snprintf(ora, sizeof ora, "%d:%02d:%02d %s", h12, d.minuti, d.secondi,
                      d.ore < 12 ? "AM" : "PM");
    } else if (lingua == "de") {
        std::snprintf(data, sizeof data, "%02d.%02d.%04d", d.giorno, d.mese, d.anno);
        std::snprintf(ora, sizeof ora, "%02d:%02d:%02d", d.ore, d.minuti, d.secondi);
    } else if (lingua == "es") {
        std::snprintf(data, sizeof data, "%02d/%02d/%04d", d.giorno, d.mese, d.anno);
        std::snprintf(ora, sizeof ora, "%d:%02d:%02d", d.ore, d.minuti, d.secondi);
    } else {
        std::snprintf(data, sizeof data, "%02d/%02d/%04d", d.giorno, d.mese, d.anno);
        std::snprintf(ora, sizeof ora, "%02d:%02d:%02d", d.ore, d.minuti, d.secondi);
    }
    if (!con_data) return ora;
    if (!con_ora) return data;
    return std::string(data) + " " + ora;
}

}  // namespace alarms
