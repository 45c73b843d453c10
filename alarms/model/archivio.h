#pragma once
// Reads and writes of Tempallo.dat and its backup in the per-user program
// folder. Every write builds the whole file in memory and replaces the old
// one by an atomic rename, holding the suite's lock, so a reader or a killed
// writer sees the old file or the new one, never a mix. The monitor's own
// header fields (language and key click) are taken from the file as it is at
// the moment of the write.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "alarms/model/appuntamento.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"

namespace alarms {

// Why the last read or write of these functions that failed did, for a
// message: "<file>: <cause>", the cause in the suite's language, from the
// one table of reasons the calculator tells its own from. Each program runs
// its files on one thread: this is that thread's last failure, as errno is.
std::string testo_guasto();
// Why the file at `path` cannot be read whole, found out now: the errno value
// of what keeps it out of reach, or of what is there instead of an ordinary
// file (EISDIR a folder, 0 anything else); EIO when the path shows nothing.
int perche_illeggibile(const std::string& path);
// Records a failure of a read (`lettura`) or a write of `path`, with the
// errno the failed call left (0: none told, found out from the path).
void segna_guasto(const std::string& path, bool lettura, int errore);
// Records that the file at `path` has a length of an older format.
void segna_vecchio(const std::string& path);
// Records that the file at `path` is no longer the one this program last
// read or wrote: another program changed it since, and it is not written
// over.
void segna_cambiato(const std::string& path);

// Name of the suite's lock for writes of the appointment file.
inline constexpr const char* kLuchettoFile = "Tempallo-dat";
// Takes that lock into `tenuto`, waiting while another program holds it.
// False when it cannot be taken: the failure is recorded for the file at
// `path` (testo_guasto tells it), and the write must not run.
bool tieni_luchetto(std::unique_ptr<svc::Locks::Held>& tenuto, const std::string& path);

std::string percorso_dati();    // <program folder>/Tempallo.dat
std::string percorso_backup();  // <program folder>/backup_di_Tempallo.dat

// The header a new Tempallo.dat starts with: no slot count yet, texts of
// spaces, and the language of lingua_iniziale.
Testata testata_nuova();

// The table of Tempallo.dat; a missing or empty file gives an empty table
// under a new header.
Lettura carica_tabella();

// What this program last found at Tempallo.dat of the table it holds: the
// file (or nothing) as a look saw it just before carica_tabella read it, or
// just after one of these functions last wrote it; nothing where neither
// ran, or where that look had no answer.
std::optional<rt::Seen> visto_dati();

// The whole table to `percorso` (Tempallo.dat or the backup). False when the
// file could not be written: the old file stays. With `visto`, it goes over
// what that look saw at `percorso` alone: another file there is left, and
// told as changed (segna_cambiato).
bool scrivi_tabella(Tabella& t, const std::string& percorso, const rt::Seen& visto = {});
// The header and slot s alone into Tempallo.dat; the other records stay.
bool scrivi_slot(Tabella& t, int s);
// Sorts the table and writes it whole to Tempallo.dat (over what `visto` saw
// alone, as scrivi_tabella).
bool ordina_salva(Tabella& t, const rt::Seen& visto = {});
// Tempallo.dat changed as it is now, under the suite's lock: its table read
// whole (a missing file as an empty table under a new header), `cambia`
// changes it, and it is written whole (the bytes past the table follow
// unchanged). Where `cambia` answers false nothing is written, and that is
// no failure. False when the file could not be read whole, has an older
// format, or could not be written (testo_guasto tells why): the file stays
// as it was. `poi`, where given, runs still under the lock once the file is
// as `cambia` wants it (written, or nothing to write).
bool cambia_tabella(const std::function<bool(Tabella&)>& cambia,
                    const std::function<void()>& poi = {});
// Sets the header's slot count in the file to 365, keeping every other byte;
// a missing file gets its header record. False when the file has an older
// format or could not be written.
bool imposta_numero_allarmi();

}  // namespace alarms
