/*
 * Holds twelve working colours for one target window and moves them to and from that window's
 * float colour variables in Shared. kVariabili gives, for each target and slot, the member of
 * Shared the slot is loaded from and copied into. kSlotOpzione turns an option into a slot for
 * every target but the tape, which uses slot_tape. scegli_bersaglio loads the slots, applica,
 * mostra and tutti_grigi edit them, and ok copies them back. scrivi_colori_finestre reads Shared
 * alone, so edits not passed through ok are not written.
 */
#include "calc/engine/logica/colori_slot.h"

#include "calc/engine/logica/settings_codec.h"
#include "calc/engine/logica/stato_condiviso.h"

namespace calc {
namespace colori {

namespace {

using Var = float Shared::*;

// For each target, the variable of each slot (nullptr: unused).
constexpr Var kVariabili[kBersagli][kSlot] = {
    {&Shared::colore_display, &Shared::colore_testo_display, &Shared::colore_calcolatrice,
     &Shared::colore_testo_calcolatrice, &Shared::colore_tasti1, &Shared::colore_tasti2,
     &Shared::colore_tasti3, &Shared::colore_tasti4, &Shared::colore_tasti5, &Shared::colore_tasti6,
     nullptr, nullptr},
    {nullptr, nullptr, &Shared::colore_cv_sfondo, &Shared::colore_cv_testo, nullptr, nullptr,
     &Shared::colore_cv_off, &Shared::colore_cv_canc, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &Shared::colore_eq_sfondo, &Shared::colore_eq_testo, nullptr, nullptr,
     &Shared::colore_eq_off, &Shared::colore_eq_canc, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &Shared::colore_sis_sfondo, &Shared::colore_sis_testo, nullptr, nullptr,
     &Shared::colore_sis_off, &Shared::colore_sis_canc, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &Shared::colore_tri_sfondo, &Shared::colore_tri_testo, nullptr, nullptr,
     &Shared::colore_tri_off, nullptr, nullptr, nullptr, nullptr, nullptr},
    {nullptr, nullptr, &Shared::colore_mis_sfondo, &Shared::colore_mis_testo, nullptr, nullptr,
     &Shared::colore_mis_off, nullptr, nullptr, nullptr, nullptr, nullptr},
    {&Shared::colore_carta_prog, &Shared::colore_testo_prog, &Shared::colore_carta_tape,
     &Shared::colore_testo_tape, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     &Shared::colore_sfondo_tape, &Shared::colore_sfondo_prog},
};

// The slot of each option 1 to 10 for the main and the tool windows.
constexpr int kSlotOpzione[kOpzioni] = {
    kDisplay,    kTestoDisplay, kCalcolatrice, kTestoCalcolatrice, kTasto1,
    kTasto1 + 1, kTasto3,       kTasto4,       kTasto1 + 4,        kTasto6,
    -1,
};

// The tape target's options 3, 4, 7, 8, 10 and 11.
std::optional<int> slot_tape(int opzione) {
    // The tape maps options in its own order: option 7 goes to slot 0, which for this target is
    // colore_carta_prog. Options 1, 2, 5, 6 and 9 give nothing and are therefore hidden.
    switch (opzione) {
        case 3:
            return kCalcolatrice;
        case 4:
            return kTestoCalcolatrice;
        case 7:
            return kDisplay;
        case 8:
            return kTestoDisplay;
        case 10:
            return kExtra1;
        case 11:
            return kExtra2;
        default:
            return std::nullopt;
    }
}

bool valido(int bersaglio, int opzione) {
    return bersaglio >= 0 && bersaglio < kBersagli && opzione >= 1 && opzione <= kOpzioni;
}

// The key slots "Tutti grigi" greys for a target.
bool grigio_per(int bersaglio, int slot) {
    // The main window greys all six key slots, 4 to 9, and the tape greys none. The other windows
    // grey only slots 6 and 7 where they map them, so kTri and kMis grey slot 6 alone.
    if (bersaglio == kPrincipale) return slot >= kTasto1 && slot <= kTasto6;
    if (bersaglio == kTape) return false;
    return (slot == kTasto3 || slot == kTasto4) && kVariabili[bersaglio][slot] != nullptr;
}

}  // namespace

bool opzione_visibile(int bersaglio, int opzione) {
    if (!valido(bersaglio, opzione)) return false;
    if (bersaglio == kPrincipale) return true;
    if (bersaglio == kTape) return slot_tape(opzione).has_value();
    // Options 1 and 2 map to slots 0 and 1, which no tool window uses, so they are hidden there.
    if (opzione == kTuttiGrigi) return true;
    const int s = kSlotOpzione[opzione - 1];
    return kVariabili[bersaglio][s] != nullptr;
}

std::optional<int> slot_di(int bersaglio, int opzione) {
    if (!opzione_visibile(bersaglio, opzione)) return std::nullopt;
    if (bersaglio == kTape) return slot_tape(opzione);
    if (opzione == kTuttiGrigi) return std::nullopt;
    return kSlotOpzione[opzione - 1];
}

float* variabile(Shared& s, int bersaglio, int slot) {
    // An out-of-range target or slot and an unused table entry both give nullptr, so callers can
    // loop over all twelve slots and skip the gaps.
    if (bersaglio < 0 || bersaglio >= kBersagli || slot < 0 || slot >= kSlot) return nullptr;
    Var v = kVariabili[bersaglio][slot];
    return v ? &(s.*v) : nullptr;
}

const float* variabile(const Shared& s, int bersaglio, int slot) {
    // Reuses the non-const lookup; the pointer is returned as const, so nothing is written through
    // it.
    return variabile(const_cast<Shared&>(s), bersaglio, slot);
}

void annulla_tutto(Modello& m, const Shared& s) {
    // Slots the target does not use keep whatever they held.
    for (int k = 0; k < kSlot; ++k)
        if (const float* v = variabile(s, m.bersaglio, k)) m.slot[k] = *v;
}

void annulla(Modello& m, const Shared& s) {
    auto k = slot_di(m.bersaglio, m.opzione);
    if (!k || *k == kExtra1 || *k == kExtra2) return;
    if (const float* v = variabile(s, m.bersaglio, *k)) m.slot[*k] = *v;
}

void ok(const Modello& m, Shared& s) {
    for (int k = 0; k < kSlot; ++k)
        if (float* v = variabile(s, m.bersaglio, k)) *v = m.slot[k];
}

void scegli_bersaglio(Modello& m, const Shared& s, int bersaglio) {
    if (bersaglio < 0 || bersaglio >= kBersagli) return;
    m.bersaglio = bersaglio;
    // Option 3 is the first option every tool window and the tape offer, since options 1 and 2 are
    // hidden there. An out-of-range target changes nothing at all.
    m.opzione = bersaglio == kPrincipale ? 1 : 3;
    annulla_tutto(m, s);
}

void tutti_grigi(Modello& m) {
    for (int k = 0; k < kSlot; ++k)
        if (grigio_per(m.bersaglio, k)) m.slot[k] = static_cast<float>(kGrigio);
}

void applica(Modello& m, std::int32_t colore) {
    // On "Tutti grigi" the colour argument is ignored. For the tape, option 11 is an ordinary slot
    // (kExtra2) and is stored below. A hidden option stores nothing.
    if (m.bersaglio != kTape && m.opzione == kTuttiGrigi) {
        tutti_grigi(m);
        return;
    }
    if (auto k = slot_di(m.bersaglio, m.opzione)) m.slot[*k] = static_cast<float>(colore);
}

int slot_mostrato(const Modello& m) {
    if (auto k = slot_di(m.bersaglio, m.opzione)) return *k;
    // "Tutti grigi": the first key slot it greys.
    return m.bersaglio == kPrincipale ? kTasto1 : kTasto3;
}

Rgb mostra(Modello& m) {
    // The stored value is passed through componenti and back through numero_rgb. A value that
    // componenti shows as grey is therefore replaced by the number of what it shows. While "Tutti
    // grigi" is chosen, applica greys the key slots instead.
    const int k = slot_mostrato(m);
    const Rgb c = componenti(m.slot[k]);
    applica(m, numero_rgb(c));
    return c;
}

void scrivi_colori_finestre(rt::RecordBuffer& file, const Shared& s) {
    // Writes 24 records, kColoriFinestre through kColoriFinestre + 23, each taken from Shared.
    for (int r = impostazioni::kColoriFinestre; r <= impostazioni::kColoriFinestre + 23; ++r)
        impostazioni::scrivi_record(file, s, r);
}

}  // namespace colori
}  // namespace calc
