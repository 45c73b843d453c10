#pragma once
// The monitor's view of the appointment file: records 1 and 3 read again
// only when the file changed, a file of an older format counting as nothing
// set, and the monitor's own header fields written under the suite's lock
// without touching the others.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "alarms/model/cambio.h"

namespace alarms {

// Identity, size and times of a file: a change of any means new content,
// or new rights to read it (the time of its last change of status).
struct FirmaFile {
    std::uint64_t dispositivo = 0, inode = 0, dimensione = 0;
    std::int64_t modifica_ns = 0, stato_ns = 0;
    bool operator==(const FirmaFile&) const = default;
};
std::optional<FirmaFile> firma_file(const std::string& path);
// Whether nothing is at the path: the file, or a folder on its way, is not
// there. A file behind a folder its user may not go into is there all the
// same: out of reach, it is unreadable, not missing.
bool manca_file(const std::string& path);
// Milliseconds since the file was last written, on the system's clock
// (negative for a time ahead of it).
std::int64_t ms_da_modifica(const FirmaFile& firma);

struct Osservato {
    Testata testata;
    Appuntamento primo_rizedez;  // slot 1
    bool vecchio = false;        // a file of an older format: nothing set
};
// Records 1 and 3 of the file's first bytes; an older format or a missing
// file reads as nothing set.
Osservato osserva(const std::optional<rt::Bytes>& inizio, std::uint64_t lunghezza);
// Reads records 1 and 3 of the file, read-only; nothing when it cannot be
// read (no rights, a folder, a pipe or anything but an ordinary file: the
// caller keeps what it had). A pipe is never waited on.
std::optional<Osservato> leggi_inizio(const std::string& path);
// Records 1 and 3 of the table as it will be once the changes `cambi`, still
// to be written into it, are (sovrapponi): the whole file read, read-only, as
// leggi_inizio reads it; with no change, leggi_inizio. An older format, or a
// missing file, reads as leggi_inizio reads it.
std::optional<Osservato> leggi_effettivo(const std::string& path, const std::vector<Cambio>& cambi);

// The monitor's header fields into record 1 of the file, under the suite's
// lock: each given field changes, every other byte stays. A missing file
// gets a header record; a file of an older format is left alone (false).
struct CampiMonitor {
    std::optional<std::string> lingua;
    std::optional<std::int16_t> suono_tasti;
    bool numero_allarmi = false;  // set the slot count to 365
};
bool scrivi_campi_monitor(const std::string& path, const CampiMonitor& campi);

// The desktop's autostart entry for the monitor (the StartUp program):
// written when `acceso`, removed otherwise. `cartella_autostart` is the
// desktop's autostart folder; `eseguibile` the monitor's path.
bool aggiorna_avvio(bool acceso, const std::string& cartella_autostart,
                    const std::string& eseguibile);
std::string voce_avvio(const std::string& eseguibile);
// One argument of a desktop entry's Exec key as the file holds it: quoted,
// escaped inside the quotes, percent signs doubled, then escaped as a
// string value.
std::string argomento_exec(const std::string& argomento);

}  // namespace alarms
