#pragma once
// The names of the Tape's programming keys (the control array `command4`),
// used by the window and its tests. A recorded program line keeps the bare
// index where it names one ("Print(13)", "Tape (18)"), so an index never
// changes meaning.
#include <array>

namespace calc::tasti_programma {

inline constexpr const char* kTasti = "command4";

enum : int {
    Maggiore = 0,  // ">a", the comparisons of x and y
    MaggioreUguale = 1,
    Uguale = 2,
    Diverso = 3,
    Minore = 4,
    MinoreUguale = 5,
    Ripeti = 6,  // "x()"
    SottoA = 7,  // the subprogram keys A to N: see kSottoprogrammi
    SottoB = 8,
    SottoC = 9,
    For = 10,  // "For x"
    Next = 11,
    GoTo = 12,
    Print = 13,
    GoSub = 14,
    Return = 15,
    Passo = 16,  // "Step" / "Cont"
    Fine = 17,   // "End"
    Tape = 18,   // "T": the tape on or off while a program runs
    SottoD = 19,
    SottoE = 20,
    SottoF = 21,
    Casuale = 22,        // "ran"
    EseguiFile = 23,     // "exF"
    Etichetta = 24,      // "Lbl"
    ApriComplessi = 25,  // "CV" to "MI": open a tool window
    ApriVettori = 26,
    ApriTriangoli = 27,
    ApriSistemi = 28,
    ApriMatrici = 29,
    ApriMisure = 30,
    Europeo = 31,     // "DE", European dates
    Americano = 32,   // "DU"
    Nascondi = 33,    // "Hd", hide the calculator
    Mostra = 34,      // "Sh"
    SenzaSuono = 35,  // "NS"
    Suono = 36,       // "S"
    SottoG = 37,
    SottoH = 38,
    SottoI = 39,
    SottoN = 40,
    SottoM = 41,
    SottoL = 42,
    Apri = 43,       // "Open", a formula file
    Equazione = 44,  // "EQ"
    Grafico = 45,    // "GR"
};

// The subprogram keys in the order of their letters (A to I, L, M, N).
inline constexpr std::array<int, 12> kSottoprogrammi = {
    SottoA, SottoB, SottoC, SottoD, SottoE, SottoF, SottoG, SottoH, SottoI, SottoL, SottoM, SottoN};
// The six that only the program view shows.
inline constexpr std::array<int, 6> kSottoprogrammiAF = {SottoA, SottoB, SottoC,
                                                         SottoD, SottoE, SottoF};

}  // namespace calc::tasti_programma
