#pragma once
// The changes the alarm window made to the appointment table that
// Tempallo.dat could not take when it made them (a read-only data folder): a
// record of the program's own in the user's runtime folder, one for each data
// folder (named after what the folder is: its device and inode), which the
// user's processes find again after a kill, a crash or a new start of the
// monitor while the session lasts. The monitor and the alarm window compute
// the next due appointment from the file with these changes on it, and the
// monitor writes them into the file once it takes them, each onto the file
// as it is then (applica_cambio), then forgets them.
//
// The order of reads and writes keeps a reader from ever seeing a change
// neither in the file nor in the record: a change is handed to the record
// only after its write into the file failed, and forgotten only after the
// file took it; so a reader reads the record first, then the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "alarms/model/cambio.h"
#include "platform/runtime/records.h"

namespace alarms {

// The record, version 1, every number little-endian:
//   "QVSOSPES", the version (16 bits, 1), 16 bits of 0, the data folder's
//   device and inode (64 bits each), the number of changes (32 bits);
//   each change: what it holds (8 bits: 1 what takes the occurrence's place,
//   2 a copy; no other bit), the occurrence taken as a slot record of the
//   file (1164 bytes), then what takes its place and the copy, where it
//   holds them;
//   then the FNV-1a hash (64 bits) of every byte before it.
// Read whole or refused: a record of another version, cut short, longer than
// its changes, or whose hash does not match, is no record.
struct Sospesi {
    std::uint64_t dispositivo = 0, inode = 0;
    std::vector<Cambio> cambi;
    bool operator==(const Sospesi&) const = default;
};
// The most changes a record holds: one more is not handed over.
inline constexpr std::size_t kMassimoSospesi = 4096;
rt::Bytes codifica_sospesi(const Sospesi& s);
// The record of these bytes, its dates checked as the file's are
// (controlla_date); nothing where the bytes are no record of version 1.
std::optional<Sospesi> decodifica_sospesi(const rt::Bytes& b);

enum class StatoSospesi {
    NonUsabili,   // no runtime folder, or the data folder cannot be looked at
    Nessuno,      // nothing pending
    Letti,        // `cambi` pending
    Illeggibili,  // a record is there that cannot be read (`errore` why)
    Rifiutati,    // a record is there that is no record of this data folder
};
struct LetturaSospesi {
    StatoSospesi stato = StatoSospesi::NonUsabili;
    std::vector<Cambio> cambi;
    std::string percorso;  // the record's file, where there is a place for one
    // Why it cannot be read: an errno value, calc::kContenutoRifiutato for a
    // refused one.
    int errore = 0;
};
// The changes pending for the data folder in use (`cartella`: that folder,
// as the caller found it once; empty: asked of the paths service).
LetturaSospesi leggi_sospesi(const std::string& cartella = {});
// The record's file for the data folder in use; empty where none can be kept.
std::string percorso_sospesi(const std::string& cartella = {});
// `cambio` handed to the record, after those pending, under the suite's lock.
// False where it cannot be kept there (no runtime folder, a record that
// cannot be read or is refused, which is never written over, one that cannot
// be written): the caller keeps it itself.
bool affida_cambio(const Cambio& cambio);
// The changes pending written into Tempallo.dat as it is now, under the
// suite's lock, one after the other (a change whose occurrence is no longer
// in the file is given up), then forgotten. Not tried where the data folder
// takes no file now (no right to write, a read-only file system), which is
// told as the file's failure (testo_guasto), as a failed write is. True where
// nothing failed: written, given up, or nothing pending.
bool scrivi_sospesi();
// Tempallo.dat as the next due appointment is computed from it: the record
// read (into `sospesi`), then the file, with the changes pending on it
// (sovrapponi).
Lettura carica_effettiva(LetturaSospesi& sospesi);

}  // namespace alarms
