/*
 * Lays out a 38-cell month grid starting at the Monday on or before the 1st, using the day numbers
 * and dates of dates.h, and marks which cells belong to the shown month. scelta_giorno turns a
 * picked day into display text and a value for x in the chosen date order.
 */
#include "calc/engine/logica/calendar_grid.h"

#include <cstdio>

#include "platform/runtime/errors.h"

namespace calc {

GrigliaMese calendario(int mese, int anno, const DataCivile& oggi) {
    if (mese < 1 || mese > 12 || anno < 1 || anno > 9999) rt::raise(rt::kInvalidCall);
    GrigliaMese g;
    g.primo = {1, mese, anno};
    double primo = numero_giorno_di(1, mese, anno);
    int w = giorno_settimana(primo);
    // This remaps Sunday from 1 to 8, so w - 2 is the number of days from the Monday to the 1st.
    if (w == 1) w = 8;  // Sunday closes the week
    g.giorno_settimana = w;

    // Cell 0 is the Monday on or before the 1st; the flag flips each time the
    // day of the month starts again from 01.
    bool dentro = w == 2;
    int precedente = 0;
    bool mostra_oggi = oggi.mese == mese && oggi.anno == anno;
    for (int i = 0; i < kCelleCalendario; ++i) {
        // With w 2 cell 0 is the 1st itself; with w 8 (a Sunday 1st) cell 0 is six days earlier.
        DataCivile d = data_da_numero(primo - w + 2 + i);
        // The day number drops at each month boundary (for example 30 to 1), so leading cells are
        // outside, then the month's cells are inside, then trailing cells are outside again.
        if (i >= 1 && d.giorno < precedente) dentro = !dentro;
        precedente = d.giorno;
        char testo[8];
        std::snprintf(testo, sizeof testo, "%02d", d.giorno);
        CellaCalendario& c = g.celle[i];
        c.testo = testo;
        c.data = d;
        c.nel_mese = dentro;
        c.colore = dentro ? kColoreMese : kColoreFuoriMese;
        // Today's colour goes only on an in-month cell, so a matching day number in a neighbouring
        // month keeps the grey.
        if (dentro && mostra_oggi && d.giorno == oggi.giorno) c.colore = kColoreOggi;
    }
    return g;
}

SceltaGiorno scelta_giorno(int giorno, int mese, int anno, int formato_usa) {
    SceltaGiorno s;
    s.slot0.giorno = giorno;
    s.slot0.mese = mese;
    s.slot0.anno = anno;
    s.testo = testo_data(s.slot0, formato_usa);
    s.valore = valore_data(s.slot0, formato_usa);
    return s;
}

}  // namespace calc
