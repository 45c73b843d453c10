/*
 * Replays changes the alarm window made onto the table as it is read now, finding each taken
 * occurrence by whole-record equality among slots 1 to n. A found occurrence is replaced or
 * removed in place, and a copy goes into the first free slot. sovrapponi applies the changes in
 * order, then assesta sets the header and sorts.
 */
#include "alarms/model/cambio.h"

namespace alarms {

void rimuovi_slot(Tabella& t, int s) {
    const int n = t.numero();
    if (s < 1 || s > n) return;
    for (int k = s; k <= n - 1; ++k)
        t.allarmi[k] = t.allarmi[k + 1];
    svuota_tempo_e_testo(t.allarmi[n]);
}

int primo_libero(const Tabella& t) {
    for (int k = 1; k <= t.numero(); ++k)
        if (t.allarmi[k].attivo == 0) return k;
    return 0;
}

bool applica_cambio(Tabella& t, const Cambio& cambio) {
    int k = 1;
    while (k <= t.numero() && !(t.allarmi[k] == cambio.preso))
        ++k;
    if (k > t.numero()) return false;
    if (cambio.al_suo_posto) {
        t.allarmi[k] = *cambio.al_suo_posto;
    } else {
        rimuovi_slot(t, k);
    }
    if (cambio.copia) {
        if (const int libero = primo_libero(t); libero != 0) t.allarmi[libero] = *cambio.copia;
    }
    return true;
}

void assesta(Tabella& t) {
    t.testata.numero_allarmi = kNumeroAllarmi;
    for (int k = 1; k <= t.numero(); ++k) {
        const Appuntamento& a = t.allarmi[k];
        // A slot counts as in use when its due date, minutes or seconds are nonzero; hours alone
        // do not set the mark.
        if (a.scadenza != 0 || a.minuti != 0 || a.secondi != 0) t.testata.rizedez_impostato = -1;
    }
    ordina(t);
}

bool sovrapponi(Tabella& t, const std::vector<Cambio>& cambi) {
    // Set before the changes so that numero() spans all 365 slots while they are found and
    // applied.
    t.testata.numero_allarmi = kNumeroAllarmi;
    bool uno = false;
    for (const Cambio& c : cambi)
        uno = applica_cambio(t, c) || uno;
    assesta(t);
    return uno;
}

}  // namespace alarms
