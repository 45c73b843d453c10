#pragma once
// The codec of the settings file "zi98d.dmc" of the Windows directory: one
// value at the start of each 34-byte record. It works on record buffers and a
// shared state given as an argument; the file functions are in
// calc/engine/settings_file.h.
#include <cstddef>
#include <cstdint>

#include "platform/runtime/records.h"

namespace calc {

struct Shared;

namespace impostazioni {

inline constexpr std::size_t kLunghezzaRecord = 34;
// Records of the file.
enum Record : int {
    kFormatoUsa = 12,
    kSalvaInUscita = 13,
    kLingua = 14,
    kRiservato = 15,
    kModoSuono = 16,
    kPannelloFun = 17,
    kLivello = 18,
    kColoreDisplay = 19,
    kColoreCalcolatrice = 20,
    kColoreTestoDisplay = 21,
    kColoreTestoCalcolatrice = 22,
    kRiservatoLogico = 23,
    kGradiDms = 24,
    kNumeroFoto = 25,
    kAllineaSinistra = 26,
    kSecondiDiapositive = 27,
    kColoreTasti1 = 821,  // to 826
    kCartellaFoto = 827,
    kCaricaInApertura = 828,
    kTapeMenu = 2536,
    kColoriFinestre = 2537,  // to 2560
};

// Ranges accepted on reading; other values take their first-run value.
inline constexpr int kLivelloMax = 10;
inline constexpr int kNumeroFotoMax = 10000;
inline constexpr int kSecondiMax = 65;  // the slide timer holds at most 65535 ms

// First-run values into the variables (impostazioni_iniziali, step 1).
void valori_iniziali(Shared& s);
// The records the first run writes (12 to 27, 821 to 827) from the variables.
void scrivi_iniziali(rt::RecordBuffer& file, const Shared& s);
// The whole first-run file.
rt::Bytes file_iniziale(const Shared& s);

// Reading at start: every record of the map into its variable. A record that
// is missing, cut short or holds a value out of its range gives the variable
// its first-run value; nothing reads past a record. The number of records
// the file holds that were refused (missing ones are not counted).
int leggi(const rt::RecordBuffer& file, Shared& s);

// Writing at exit: records 15, 17 to 27, 821 to 828 and 2536. Record 24
// takes `tick_grna` (-1 or 0); the other records keep what the file held.
void scrivi_uscita(rt::RecordBuffer& file, const Shared& s, std::int16_t tick_grna);

// One record from its variable (the menus' immediate writes: 12, 13, 14,
// 16, 17, 828; also the colour records 2537 to 2560).
void scrivi_record(rt::RecordBuffer& file, const Shared& s, int record);

}  // namespace impostazioni

}  // namespace calc
