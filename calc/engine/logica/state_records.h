#pragma once
// Record map of the state file: which window owns which records. The file
// holds one value at the start of each 25-byte record, numbered from 1. The
// main window writes its records last at exit; each tool window writes its
// own ranges when it is unloaded and reads them when it is loaded. No two
// owners share a record, so no window overwrites another's values.
#include <array>
#include <cstddef>

namespace calc::stato {

inline constexpr std::size_t kLunghezzaRecord = 25;

// Main window: single records and the first record of each array.
enum Record : int {
    kMemorieBasse = 24,  // memorie(0 To 10): 24 + n
    kDecimali = 35,
    kImporti = 78,            // importi(0 To 600): 78 + n
    kDateMovimenti = 679,     // date_movimenti(0 To 600): 679 + n
    kGiorniMovimenti = 1280,  // giorni_movimenti(0 To 600): 1280 + n
    kDidascalie = 1889,       // didascalie(0 To 8): 1889 + n
    kFormatoUsa = 1901,
    kPrimoPiano = 1915,
    kLivello = 1916,
    kFormulaControllata = 1918,    // formula_controllata(0 To 10): 1918 + level
    kCaselleControllate = 1929,    // caselle_controllate(j, k): 1929 + 8j + k
    kColori = 2103,                // colore_display ... colore_testo_calcolatrice: 2103-2106
    kTitolo = 2535,                // first 8 characters of titolo, tagged text; never read
    kMemorieAlte = 2536,           // memorie(11 To 21): 2525 + n
    kInferioriControllati = 2742,  // inferiori_controllati(j, k): 2742 + 8j + k
};

// The triangles window's second range lies this many records after the place
// the memories 12 to 21 took from it; the matrix window's two flags lie at
// kFlagsMatrici instead of inside the systems window's range.
inline constexpr int kSpostamentoTriangoli = 293;
inline constexpr int kFlagsMatrici = 2522;

struct Intervallo {
    int primo, ultimo;
    const char* proprietario;
};

// Every range of the file, in record order. Records not listed are unused.
inline constexpr std::array<Intervallo, 13> kIntervalli{{
    {1, 2016, "Form1"},      // values, cash flows, labels, formula check flags
    {2103, 2106, "Form1"},   // the four main colours
    {2107, 2163, "Form31"},  // complex numbers
    {2164, 2321, "Form30"},  // equations
    {2322, 2350, "Form29"},  // triangles
    {2351, 2393, "Form6"},   // systems
    {2394, 2439, "Form5"},   // matrices
    {2440, 2521, "Form36"},  // vectors
    {2522, 2523, "Form5"},   // matrices: the two flags
    {2534, 2534, "Form30"},  // equations
    {2535, 2546, "Form1"},   // title tag, memorie(11 To 21)
    {2742, 2829, "Form1"},   // inferiori_controllati
    {2830, 3034, "Form29"},  // triangles: second range
}};

// Ranges in record order and never overlapping.
constexpr bool intervalli_disgiunti() {
    for (std::size_t i = 0; i < kIntervalli.size(); ++i) {
        if (kIntervalli[i].primo > kIntervalli[i].ultimo) return false;
        if (i > 0 && kIntervalli[i].primo <= kIntervalli[i - 1].ultimo) return false;
    }
    return true;
}
static_assert(intervalli_disgiunti());

}  // namespace calc::stato
