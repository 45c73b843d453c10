#pragma once
// Formula files of the user's choice (*.fml) and their flags files.
//
// A one-level file is one line: the level as the number-to-text conversion
// writes it (" 4"), ">", the level's items as in the formulas file, CR LF.
// A range file, named "name(n).fml", holds the items of n consecutive levels
// on one line, CR LF. Texts are Windows-1252 in the file.
//
// The flags file has the formula file's path with its last character
// replaced by "1" and records of 2 bytes, one 16-bit flag each. One level L:
// record L+1 the formula's flag, 12+7L+k the boxes', 99+7L+k the lower
// registers' (k = 0..7). A range from f to l: records i+1 the formula flags
// of levels f to 10, and for the n-th saved level the boxes' flags at
// 12+7f+8n+k and the lower registers' at 99+7f+8n+k, later ones written over
// earlier ones where they meet. The range file does not record f, so a range
// loads its flags as 0.
#include <optional>
#include <string>
#include <string_view>

#include "calc/tape/archivio.h"
#include "platform/runtime/records.h"

namespace calc {

struct Shared;

namespace file_formule {

inline constexpr int kUltimoLivello = 10;

// True when the path ends in ")" just before ".fml" (case ignored).
bool e_intervallo(std::string_view percorso);
// The flags file of a formula file: its last character replaced by "1".
std::string percorso_flag(std::string_view percorso);
// The name of a range file from `percorso` (ending in ".fml"): "(" + count +
// ")" inserted before ".fml", unless a ")" stands there already.
std::string nome_intervallo(std::string_view percorso, int primo, int ultimo);

// The bytes of a one-level file and of a range file; levels 0 to 10.
rt::Bytes contenuto_livello(const Shared& s, int livello);
rt::Bytes contenuto_intervallo(const Shared& s, int primo, int ultimo);
// Writes the flags of a save into `flag` (the existing flags file, or empty).
void scrivi_flag_livello(rt::RecordBuffer& flag, const Shared& s, int livello);
void scrivi_flag_intervallo(rt::RecordBuffer& flag, const Shared& s, int primo, int ultimo);

// Loads a one-level file into level `destinazione`, its flags from `flag`
// (missing records, or a missing file, read as 0). False, nothing changed,
// when the file holds no ">", a source level outside 0 to 10, or no items.
bool leggi_livello(const rt::Bytes& file, const std::optional<rt::Bytes>& flag, Shared& s,
                   int destinazione);
// Loads a range file from level `destinazione` on, 11 wrapping to 0; the
// loaded levels' flags become 0. False, nothing changed, without items.
bool leggi_intervallo(const rt::Bytes& file, Shared& s, int destinazione);

// The files on disk (paths as the program keeps them). What a save to
// `percorso` does to the files there now: the formula file and its flags
// file written over where they are (the flags file keeps the other levels'
// flags); nothing when a place cannot be looked at, `mancato` (when given)
// naming it and why.
std::optional<FileToccati> toccati(const std::string& percorso, FileNonRiuscito* mancato = nullptr);
// Writes the pair as one set, each file to a temporary one and renamed;
// false when a file could not be read or written, or when it would write
// over a file there that `consentiti` (what the user said yes to, and what
// its look saw) does not name (EEXIST); `mancato` (when given) then names
// the file and why.
bool salva(const std::string& percorso, int primo, int ultimo, const FileToccati& consentiti = {},
           FileNonRiuscito* mancato = nullptr);
// False, the formulas unchanged, when the file is missing, unreadable or
// refused, or when its flags file is there but cannot be read (one whose
// place cannot be looked at included); `mancato` (when given) then names the
// file that could not be read and why, or no file for refused contents. A
// missing flags file is not created.
bool carica(const std::string& percorso, int destinazione, FileNonRiuscito* mancato = nullptr);

}  // namespace file_formule
}  // namespace calc
