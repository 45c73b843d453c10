#pragma once
// The names of the measures window's keys: its two control arrays and the
// index of each key, used by the window and its tests. A recorded program line
// keeps the bare index ("form28.command2(6)"), so an index never changes
// meaning.

namespace calc::tasti_misure {

inline constexpr const char* kCifre = "Command1";     // digits, comma, hexadecimal letters
inline constexpr const char* kFunzioni = "command2";  // editing, memories, calculate, exit

// Command1: the digits 0 to 9 are their own index.
namespace cifra {
enum : int {
    Virgola = 10,
    A = 11,  // the hexadecimal letters A to F
    B = 12,
    C = 13,
    D = 14,
    E = 15,
    F = 16,
};
inline constexpr int kUltima = F;
}  // namespace cifra

// command2.
namespace funzione {
enum : int {
    CancellaUno = 0,  // "<---"
    Incolla = 1,
    Decimali = 2,     // "dec"
    CambiaSegno = 3,  // "cas", temperatures only
    Ric = 4,
    Mem = 5,
    Calcola = 6,
    Copia = 7,
    Scambio = 8,   // "x-y"
    Cancella = 9,  // "Can"
    Esci = 10,
};
inline constexpr int kUltima = Esci;
}  // namespace funzione

}  // namespace calc::tasti_misure
