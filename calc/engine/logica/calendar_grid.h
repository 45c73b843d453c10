#pragma once
// The month grid of the calendar window: 38 day cells from the Monday on or
// before the 1st, each with its day of the month as two digits and its
// colour, and the date a picked cell puts into x.
#include <array>
#include <string>

#include "calc/engine/logica/dates.h"

namespace calc {

// Colours of the cells as RGB numbers (red + 256 green + 65536 blue).
inline constexpr long kColoreFuoriMese = 200 + 256 * 200 + 65536 * 200;
inline constexpr long kColoreMese = 250 + 256 * 250 + 65536 * 250;
inline constexpr long kColoreOggi = 250 + 256 * 250 + 65536 * 100;

inline constexpr int kCelleCalendario = 38;

struct CellaCalendario {
    std::string testo;      // day of the month, two digits ("01")
    DataCivile data;        // the cell's own date, of the shown month or a neighbour
    bool nel_mese = false;  // the cell belongs to the shown month
    long colore = kColoreFuoriMese;
};

struct GrigliaMese {
    std::array<CellaCalendario, kCelleCalendario> celle;
    DataCivile primo;          // the 1st of the shown month
    int giorno_settimana = 0;  // of the 1st: Monday = 2 ... Saturday = 7, Sunday = 8
};

// Fills the grid of month `mese` (1 to 12) of `anno` (calendario). When `oggi`
// falls in that month, its cell gets the colour of today. A month outside 1
// to 12 or a year outside 1 to 9999 raises rt::RuntimeError 5 (invalid call).
GrigliaMese calendario(int mese, int anno, const DataCivile& oggi);

// A double-clicked cell: the cell's day with the shown month and year.
struct SceltaGiorno {
    std::string testo;  // "dd/mm/yyyy", "mm/dd/yyyy" in US order
    SlotData slot0;     // day, month, year of the pick
    double valore = 0;  // the date value for x in the current order
};
SceltaGiorno scelta_giorno(int giorno, int mese, int anno, int formato_usa);

}  // namespace calc
