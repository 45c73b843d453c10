#pragma once
// Recurrence of an appointment and its first occurrence, searched from today.
// Kind t (tipo_ricorrenza), day index g (indice_giorno) and month m
// (indice_mese):
//   0        every day
//   1 g      weekday g (1 Monday ... 7 Sunday), of month m or of any month (m 0)
//   2 g      day g of the month, of month m or of every month
//   3 g      the k-th weekday w, g = (w - 1) * 4 + k, of month m or of every month
//   1-3, g 0 every day of month m
#include <cstdint>

namespace alarms {

struct Ricorrenza {
    std::int16_t tipo = 0;
    std::int16_t giorno = 0;  // indice_giorno
    std::int16_t mese = 0;    // indice_mese
};

// The day (a whole serial) of the first occurrence.
//   oggi       today, a whole day
//   mostrata   the whole day the date controls show (today when they hold no
//              valid date), used by kind 0, by kinds 1 to 3 with neither day
//              nor month (every day, as kind 0) and by an unknown kind
// Every search ends; a month outside 1 to 12 counts as no month.
double prossima_data(const Ricorrenza& r, double oggi, double mostrata);

// The k-th (1 to 4) weekday w (1 Monday ... 7 Sunday) of a month.
double kesimo_giorno_settimana(int anno, int mese, int w, int k);

}  // namespace alarms
