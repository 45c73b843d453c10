#pragma once
// The upgrade tool's logic: which older file is in the data folder, and the
// conversions of its bytes into a current appointment file of 367 records.
//   source A   the old settings file apr98z.dmc: 120-byte records, one value
//              at each record's start, 61 appointments of 13 records each
//   source B   an appointment file of 154-byte records (the first twelve
//              fields of today's slots)
//   1158       an appointment file of 1158-byte records (no repeat fields)
// Each conversion checks its source whole before it gives any bytes.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/records.h"

namespace alarms {

inline constexpr std::uint64_t kLunghezza1158 = 424986;  // 367 x 1158
inline constexpr std::uint64_t kLunghezza1164 = 427188;  // 367 x 1164

enum class Domanda { Nessuna, Tempallo, Apr98z, Errore };
enum class Conversione { Nessuna, SorgenteA, SorgenteB, Allunga };

struct Rilevamento {
    Domanda domanda = Domanda::Nessuna;
    Conversione si = Conversione::Nessuna;  // what YES runs
};

// The detection from what the folder holds: whether Tempallo.dat exists and
// its length (nothing: it could not be measured), whether apr98z.dmc exists.
Rilevamento rileva(bool dati_esiste, std::optional<std::uint64_t> lunghezza, bool apr_esiste);

// Why a source is refused (texts in Italian and English).
struct Esito {
    std::optional<rt::Bytes> file;  // the new Tempallo.dat
    std::string errore;             // empty when `file` is set
};

// `cartella` is the data folder: the default sound and picture of the
// carried slots are in it.
Esito da_sorgente_a(const rt::Bytes& apr, const std::string& cartella);
Esito da_sorgente_b(const rt::Bytes& vecchio, const std::string& cartella);
Esito allunga(const rt::Bytes& vecchio);

}  // namespace alarms
