#pragma once
// The names of the matrices window's keys (the control array `Command1`),
// used by the window and its tests. A recorded program line keeps the bare
// index ("form5.command1_click(13)"), so an index never changes meaning.

namespace calc::tasti_matrici {

inline constexpr const char* kTasti = "Command1";

enum : int {
    Prodotto = 0,  // "/\", the matrix product of Y and X
    Per = 1,       // "x", Y times the number in X's first cell
    Diviso = 2,    // "/", Y divided by it
    Piu = 3,
    Meno = 4,
    Ultimo = 5,    // "ult", last X
    Scambio = 6,   // "x-y"
    Giu = 7,       // "giu", Y into X
    MemoriaA = 8,  // "A", "B", "C": store a row, or recall it after "Rcl"
    MemoriaB = 9,
    MemoriaC = 10,
    StoX = 11,  // "Sto x", the determinant into the main window's x
    Determinante = 12,
    Inversa = 13,
    Cancella = 14,  // "Canc", clears X
    Esci = 15,
    Entra = 16,
    Richiama = 17,  // "Rcl"
};

inline constexpr int kUltimo = Richiama;

}  // namespace calc::tasti_matrici
