#pragma once
// Layout data of the Tape window: its controls as designed, the four widths
// of the tape view and the places of the keys in the small layout.
#include <cstdint>

namespace calc {

// One width of the tape view.
struct LarghezzaTape {
    int finestra;  // window width
    int sfondo;    // width of the list background Label5
    int barra;     // left of VScroll1
    int pagine;    // left of the page boxes Label7 and of "Pag."
    int riduci;    // left of the "-" key Command7
    int colonne;   // value columns shown: 0 to 3 (x, y, z)
};
inline constexpr LarghezzaTape kLarghezze[4] = {
    {3675, 2175, 2280, 2600, 3360, 0},
    {5660, 4260, 4360, 4680, 5340, 1},
    {7800, 6375, 6450, 6780, 7480, 2},
    {9820, 8550, 8550, 8860, 9520, 3},
};

// Rows: row 0 at the bottom (top edge 3450), row 13 at 720, 210 apart.
inline constexpr int kCimaRiga0 = 3450;
inline constexpr int kPassoRighe = 210;
inline constexpr int kAltezzaRiga = 230;

// Programming keys: the twelve letter keys A to N in the order of their
// subprogram records (A 2 ... N 13).
inline constexpr int kTastiLettera[12] = {7, 8, 9, 19, 20, 21, 37, 38, 39, 42, 41, 40};

// A key's place (left, top) in one layout.
struct Posto {
    const char* nome;
    int indice;
    int left, top;
};

}  // namespace calc
