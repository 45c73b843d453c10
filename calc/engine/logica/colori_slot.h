#pragma once
// The working colours of the colours window: twelve slots loaded from the
// colour variables of one target window, the option that chooses a slot,
// and the keys that reload the slots (ANNULLA, ANNULLA TUTTO) or copy them
// into the variables (OK). Pure logic on the shared state; the window binds
// it to its boxes and previews.
#include <array>
#include <optional>

#include "calc/engine/logica/colori_logica.h"
#include "platform/runtime/records.h"

namespace calc {

struct Shared;

namespace colori {

// The target windows, in the order of the target options 0 to 6.
enum Bersaglio : int { kPrincipale = 0, kCv, kEq, kSis, kTri, kMis, kTape };
inline constexpr int kBersagli = 7;

// The slots, named by their role for the main window.
enum Slot : int {
    kDisplay = 0,
    kTestoDisplay,
    kCalcolatrice,
    kTestoCalcolatrice,
    kTasto1,  // to kTasto6 = 9
    kTasto3 = kTasto1 + 2,
    kTasto4 = kTasto1 + 3,
    kTasto6 = kTasto1 + 5,
    kExtra1,
    kExtra2,
};
inline constexpr int kSlot = 12;

// The slot options are 1 to 11.
inline constexpr int kOpzioni = 11;
inline constexpr int kTuttiGrigi = 11;

// The slot an option shows and sets for a target; nothing for "Tutti grigi"
// outside the tape target (it greys several slots) and for a hidden option.
std::optional<int> slot_di(int bersaglio, int opzione);
// Whether the option is offered for the target.
bool opzione_visibile(int bersaglio, int opzione);
// The colour variable a slot of a target is copied into by OK; nullptr when
// the target does not use the slot.
float* variabile(Shared& s, int bersaglio, int slot);
const float* variabile(const Shared& s, int bersaglio, int slot);

struct Modello {
    int bersaglio = kPrincipale;
    int opzione = 1;
    std::array<float, kSlot> slot{};
};

// ANNULLA TUTTO: every slot the target uses from its colour variable.
void annulla_tutto(Modello& m, const Shared& s);
// ANNULLA: only the chosen slot; nothing for "Tutti grigi" and for the tape
// target's two background slots.
void annulla(Modello& m, const Shared& s);
// OK: the target's slots into its colour variables.
void ok(const Modello& m, Shared& s);
// Choosing a target: its first offered slot option (3 outside the main
// window) and ANNULLA TUTTO.
void scegli_bersaglio(Modello& m, const Shared& s, int bersaglio);
// "Tutti grigi" outside the tape target: the key slots the target uses take
// the plain grey.
void tutti_grigi(Modello& m);
// A colour applied to the chosen slot. While "Tutti grigi" is chosen outside
// the tape target the key slots keep the plain grey.
void applica(Modello& m, std::int32_t colore);
// The slot whose colour the boxes show for the chosen option.
int slot_mostrato(const Modello& m);
// Showing the chosen slot: its components; the slot keeps the colour it
// shows (a stored system colour becomes the plain grey).
Rgb mostra(Modello& m);

// The records 2537 to 2560 the window writes when it closes.
void scrivi_colori_finestre(rt::RecordBuffer& file, const Shared& s);

}  // namespace colori
}  // namespace calc
