#pragma once
// The names of the systems window's keys (the control array `command1`),
// used by the window and its tests. A recorded program line keeps the bare
// index ("form6.command1_click(3)"), so an index never changes meaning.

namespace calc::tasti_sistemi {

inline constexpr const char* kTasti = "command1";

enum : int {
    RigaA = 0,  // "A", "B", "C": a row from that memory
    RigaB = 1,
    RigaC = 2,
    Calcola = 3,
    Cancella = 4,  // "Canc"
    StoXyz = 5,    // "Sto x-y-z", the solution into the main window's stack
    Esci = 6,
};
inline constexpr int kUltimo = Esci;

}  // namespace calc::tasti_sistemi
