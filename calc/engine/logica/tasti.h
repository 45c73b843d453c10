#pragma once
// The names of the main window's keys: the control arrays of its keypads and
// the index of each key within its array. The windows build, bind and update
// the keys through these names, and the tests press them by the same names;
// plain constants, kept beside the pure logic so that the stack operations
// name the keys they compute.
// A recorded program line keeps the bare index ("tasto_click(19)"), so an
// index never changes meaning.

namespace calc::tasti {

// The control arrays.
inline constexpr const char* kCifre = "Command1";            // digits and letters
inline constexpr const char* kOperazioni = "tasto";          // arithmetic and stack
inline constexpr const char* kFunzioni = "command5";         // modes, tools, memory keys
inline constexpr const char* kTrigonometriche = "command2";  // the TRI layout's functions
// The formula panel's arrays.
inline constexpr const char* kCifrePannello = "command3";     // digits, comma, "00", "000"
inline constexpr const char* kOperatori = "operatore";        // / X + -
inline constexpr const char* kFunzioniPannello = "funzione";  // the functions a formula names
inline constexpr const char* kRegistri = "registro";          // the register keys

// Command1: the digits 0 to 9 are their own index.
namespace cifra {
enum : int {
    Virgola = 10,
    DoppioZero = 11,  // "00"
    TriploZero = 12,  // "000"
    A = 13,
    B = 14,
    C = 15,
    D = 16,
};
}  // namespace cifra

// tasto.
namespace operazione {
enum : int {
    Meno = 0,
    Piu = 1,
    Per = 2,
    Diviso = 3,
    PercentualeTotale = 4,  // "%T"
    DeltaPercentuale = 5,   // "D%"
    Percentuale = 6,        // "%"
    Reciproco = 7,          // "1/x"; FIN mode: forward
    Potenza = 8,            // "y^x"
    Esponenziale = 9,       // "e^x"
    Radice = 10,            // FIN mode: backward
    LogNaturale = 11,       // "Ln"
    LogDecimale = 12,       // "Log"; FIN mode: "C/T"
    Cancella = 13,          // "Can"
    Scambio = 14,           // "x-y"
    Giu = 15,               // "GIU", roll down
    Ultimo = 16,            // "ULT", last x
    ParteIntera = 17,       // "int"
    ParteFrazionaria = 18,  // "fra"
    DuePunti = 19,          // ":", FIN mode only
};
}  // namespace operazione

// command5.
namespace funzione {
enum : int {
    Tri = 0,  // the three modes
    Fin = 1,
    Cal = 2,
    Misure = 3,  // tool windows
    Conversioni = 4,
    Equazioni = 5,
    Sistemi = 6,
    Memorie = 7,   // "mem", the memories window
    Registri = 8,  // "reg", the registers window
    Note = 9,
    CentesimaliGradi = 10,     // "c.gra"
    CentesimaliRadianti = 11,  // "c.rad"
    RichiamaRegistri = 12,     // "RcRg", formula panel
    RichiamaMemorie = 13,      // "MemR"
    RichiamaGiu = 14,          // "RcDw"
    StackGiu = 15,             // "StDw"
    Mem = 16,
    Ric = 17,
    Copia = 18,
    Incolla = 19,
    Esponente = 20,    // "esp"
    Sci = 21,          // "SCI" / "NOR"
    CambiaSegno = 22,  // "CaS"
    Triangoli = 23,
    Prospetto = 24,  // "S", FIN mode: the cash-flow report
    Canoni = 25,     // "c/a", advance payments in leasing mode
    Stop = 26,       // stops an evaluation of the formula panel
    DisplayGrande = 27,
    CancellaUno = 28,      // "<---"
    Leasing = 29,          // "LEA"
    GradiDms = 30,         // "'\"/d"
    DmsGradi = 31,         // "d/'\""
    ParentesiAperta = 32,  // the formula panel from here on
    ParentesiChiusa = 33,
    Decimali = 34,
    Canc = 35,
    CancellaTutto = 36,  // "C/T"
    PannelloRegistri = 37,
    PannelloMemorie = 38,
    LivelloSu = 39,  // formula levels
    LivelloGiu = 40,
    Angolo = 41,  // "rad" / degrees
    PiGreco = 42,
    Integrale = 43,
    Derivata = 44,
    Grafico = 45,
    SistemiPannello = 46,  // "sis"
    Costanti = 47,         // "K"
    MatriciPannello = 48,  // "mat"
    NomiStack = 49,        // "registri" / "costanti"
    W = 50,
    Rpn = 51,  // back to the RPN panel
    Salva = 52,
    Apri = 53,
    Spegni = 54,  // "OFF"
    Compatta = 55,
    W1 = 56,
    Vettori = 57,
    Matrici = 58,
};
}  // namespace funzione

// command2: the functions of the TRI layout. The index also picks the
// function in the trigonometry logic's table of keys.
namespace trigonometrica {
enum : int {
    ArcoCoseno = 0,  // "aCos"
    ArcoCotangente = 1,
    ArcoCosecante = 2,
    ArcoSecante = 3,
    ArcoSeno = 4,
    Cosecante = 5,
    Cotangente = 6,
    ArcoCosecanteIperbolica = 7,  // "haCs"
    ArcoCosenoIperbolico = 8,
    ArcoCotangenteIperbolica = 9,
    ArcoSecanteIperbolica = 10,
    ArcoSenoIperbolico = 11,
    ArcoTangenteIperbolica = 12,
    CosenoIperbolico = 13,  // "hCos"
    CosecanteIperbolica = 14,
    CotangenteIperbolica = 15,
    SecanteIperbolica = 16,
    SenoIperbolico = 17,
    TangenteIperbolica = 18,
    Secante = 19,
};
}  // namespace trigonometrica

// command3: the digits 0 to 9 are their own index.
namespace cifra_pannello {
enum : int {
    Virgola = 10,
    DoppioZero = 11,  // "00"; after a register key: memory 0
    TriploZero = 12,  // "000"
};
}  // namespace cifra_pannello

// operatore.
namespace operatore {
enum : int {
    Diviso = 0,
    Per = 1,
    Piu = 2,
    Meno = 3,
};
}  // namespace operatore

// funzione.
namespace funzione_pannello {
enum : int {
    Seno = 0,
    Coseno = 1,
    Tangente = 2,
    Cotangente = 3,
    Secante = 4,
    Cosecante = 5,
    ArcoSeno = 6,
    ArcoCoseno = 7,
    ArcoTangente = 8,
    ArcoCotangente = 9,
    ArcoSecante = 10,
    ArcoCosecante = 11,
    SenoIperbolico = 12,
    CosenoIperbolico = 13,
    TangenteIperbolica = 14,
    CotangenteIperbolica = 15,
    SecanteIperbolica = 16,
    CosecanteIperbolica = 17,
    ArcoSenoIperbolico = 18,
    ArcoCosenoIperbolico = 19,
    ArcoTangenteIperbolica = 20,
    ArcoCotangenteIperbolica = 21,
    ArcoSecanteIperbolica = 22,
    ArcoCosecanteIperbolica = 23,
    Potenza = 24,  // "^"
    Esponenziale = 25,
    Radice = 26,
    LogNaturale = 27,
    LogDecimale = 28,
    ParteFrazionaria = 29,  // "FRA"
    Percentuale = 30,
    ParteIntera = 31,  // "INT"
    Assoluto = 32,     // "ABS"
};
}  // namespace funzione_pannello

// registro: the register w, then A to H without E.
namespace registro {
enum : int {
    W = 0,
    A = 1,
    B = 2,
    C = 3,
    D = 4,
    F = 5,
    G = 6,
    H = 7,
};
}  // namespace registro

}  // namespace calc::tasti
