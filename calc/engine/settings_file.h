#pragma once
// The settings file "zi98d.dmc" of the Windows directory on disk, read into
// and written from the shared state of the run. The file is read whole; a
// write goes through a temporary file, so a failure keeps the old file. The
// records and their codec are in calc/engine/logica/settings_codec.h.
#include <cstdint>
#include <functional>
#include <string>

#include "calc/engine/logica/settings_codec.h"

namespace calc {
namespace impostazioni {

// The file on disk.
std::string percorso();  // dir_windows & "\zi98d.dmc", as the program's path text
// Nothing at all at the path, so the first start may create the file: a file
// there that cannot be read, or a path whose folder cannot be looked into,
// is not missing.
bool manca();
// Creates the file with the first-run values (impostazioni_iniziali).
bool crea();
// Reads the file into the shared state; a missing or unreadable file (or
// one in a folder closed to its user) reads as empty (every variable its
// first-run value). A file with refused values is kept as its ".bad" copy
// first, and the user is told; one whose copy cannot be kept is not written
// over in this run (the writes below then fail). A file that cannot be read
// is read as soon as it can be (rileggi), and at the latest by the next
// write below, which fails, writing nothing, while it still cannot be read.
void carica();
// The start could not read the file, and it has not been read since: the
// run goes on with first-run values meanwhile.
bool non_letto();
// Why the last read of that file failed: an errno value.
int motivo_non_letto();
// Reads the file the start could not read. Its records go into the shared
// state, but for those the run set itself meanwhile (the menus' immediate
// writes, which then go into the file) and for the formula panel and level
// the main window shows. True when it has been read now; false, nothing
// changed and errno set, while it still cannot be read, and false when
// there is nothing to read again.
bool rileggi();
// What the run does once a write below has read that file late: queued as
// an event, for the main window to put the settings read in force.
std::function<void()>& alla_rilettura();
// Exit records into the file; false when it could not be written.
bool salva_uscita(std::int16_t tick_grna);
// One record into the file at once; false when it could not be written.
bool salva_record(int record);
// The panel record (17) at once, as each switch of panel writes it. A write
// that fails is told, naming the file and why; while the writes keep failing
// (panels switched again and again while the folder is closed) it is told
// once, until a write of the record succeeds again.
void salva_pannello();
// The tool windows' colour records 2537 to 2560 at once.
bool salva_colori_finestre();

// The exit gathers its records: from raccogli_uscita() on (a second call
// changes nothing), the writes above go into one copy of the file, read at
// the first of them, and scrivi_raccolti() replaces the file with it once,
// so that a program killed during the exit leaves the old file or the new
// one. scrivi_raccolti() is false when that write failed, the copy kept for
// another try; true, the gathering over, when it was written or nothing was
// gathered. chiudi_raccolta() ends the gathering, dropping a copy not
// written.
void raccogli_uscita();
bool scrivi_raccolti();
void chiudi_raccolta();

}  // namespace impostazioni

// impostazioni_iniziali: first-run values into the shared state and the file.
bool impostazioni_iniziali();

}  // namespace calc
