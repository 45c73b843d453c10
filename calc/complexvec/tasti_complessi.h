#pragma once
// The names of the complex-number window's keys: its two control arrays and
// the index of each key, used by the window and its tests. A recorded program
// line keeps the bare index ("form31.command2_click(7)"), so an index never
// changes meaning.

namespace calc::tasti_complessi {

inline constexpr const char* kTasti = "command2";     // operations, memories, copy and paste
inline constexpr const char* kFunzioni = "Command1";  // the function keys of the two pages

// command2.
namespace tasto {
enum : int {
    Piu = 0,
    Meno = 1,
    Diviso = 2,
    Per = 3,
    Reciproco = 4,  // "1/x"
    Quadrato = 5,   // "x^2"
    Radice = 6,
    Potenza = 7,  // "y^x"
    Scambio = 8,  // "x-y"
    LogDecimale = 9,
    LogNaturale = 10,
    Esponenziale = 11,  // "e^x"
    Giu = 12,           // roll down
    Mem = 13,
    Ric = 14,
    MemoriaA = 15,  // A to D follow
    MemoriaB = 16,
    MemoriaC = 17,
    MemoriaD = 18,
    IncollaModulo = 19,  // copy and paste of the polar view's boxes
    CopiaModulo = 20,
    IncollaAngolo = 21,
    CopiaAngolo = 22,
    CancellaDisplay = 23,  // "can.display"
    Compatta = 24,         // "&q"
    IncollaReale = 25,     // copy and paste of the rectangular view's boxes
    CopiaReale = 26,
    AltreFunzioni = 27,  // "altre...", the second page of functions
    IncollaImmaginario = 28,
    CopiaImmaginario = 29,
    Ultimo = 30,  // "ult", last x
};
}  // namespace tasto

// Command1: 0 to 15 on the first page; 16 to 23 take the places of
// 0, 1, 4, 5, 8, 9, 12 and 13 on the second.
namespace funzione {
enum : int {
    Seno = 0,
    Coseno = 1,
    Tangente = 2,
    Cotangente = 3,
    ArcoSeno = 4,
    ArcoCoseno = 5,
    ArcoTangente = 6,
    ArcoCotangente = 7,
    SenoIperbolico = 8,
    CosenoIperbolico = 9,
    TangenteIperbolica = 10,
    CotangenteIperbolica = 11,
    ArcoSenoIperbolico = 12,
    ArcoCosenoIperbolico = 13,
    ArcoTangenteIperbolica = 14,
    ArcoCotangenteIperbolica = 15,
    Secante = 16,
    Cosecante = 17,
    ArcoSecante = 18,
    ArcoCosecante = 19,
    SecanteIperbolica = 20,
    CosecanteIperbolica = 21,
    ArcoSecanteIperbolica = 22,
    ArcoCosecanteIperbolica = 23,
};
inline constexpr int kNumero = 24;
inline constexpr int kPrimaSecondaPagina = Secante;
}  // namespace funzione

}  // namespace calc::tasti_complessi
