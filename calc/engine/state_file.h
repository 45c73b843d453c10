#pragma once
// The state file (default quorvant.mcd in the program folder) and the saved
// states *.95d on disk, read into and written from the shared state of the
// run. Each file is read whole; a write goes through a temporary file, so a
// failure keeps the old file. The records and their codec are in
// calc/engine/logica/state_codec.h.
#include <string>

#include "calc/engine/logica/state_codec.h"
#include "platform/runtime/files.h"

namespace calc::stato {

// The reserved values of this run.
Riservati& riservati();

// The file on disk, its path as the program keeps it ("\" separators allowed).
// carica: false when the file is missing, unreadable or refused. A refused
// file is kept as its ".bad" copy first, and the user is told; when no copy
// can be made, and when the file is there but cannot be read, salva leaves
// that file alone for the rest of the run.
bool carica(const std::string& percorso);
// salva: false, writing nothing, when an existing file cannot be read.
// Otherwise an existing file is read first and keeps the records of the other
// windows; false when the file could not be written. Another run may share
// the file: once this run has loaded or saved it, salva writes into the file
// as it is now only the main records the run changed since, and writes
// nothing when it changed none (true); a file that holds no whole state then
// gets every main record, as does a file the run never read or wrote.
bool salva(const std::string& percorso);
// A new start: no state file read or written yet, none left by the start.
void nuovo_avvio();
// Whether salva leaves the file alone for the rest of the run, as above.
bool lasciato(const std::string& percorso);
// The state file the run took without being told to: direct.cdm, which names
// the user's, is there but could not be read at start. salva leaves it alone
// for the whole run, also once it has been read. An empty path notes none (a
// new start).
void non_indicato(const std::string& percorso);

// The start did not load the state file at `percorso` although the user's
// settings, which it could not read then, ask to load it at start
// (principale_lasciato): the session did not read it, so nothing writes it,
// the exit's main records and the tool windows' closings alike (the tool
// windows still read their own records from it). Nothing is noted when no
// file is there; an empty path notes none (a new start).
void non_caricato_all_avvio(const std::string& percorso);
bool principale_lasciato(const std::string& percorso);

// A state file the session did not read, which nothing writes for the rest
// of the run: one salva leaves (lasciato), or one whose main records the
// start did not load (principale_lasciato). Whoever would have written it
// says so with avvisa_file_lasciato.
bool non_letto(const std::string& percorso);

// The *.95d file on disk. carica_95d: false, the state unchanged, when the
// file is missing, unreadable or refused. salva_95d writes a temporary file
// and renames it, going over only what `visto` saw there when the user was
// asked (rt::Seen): false, the old file unchanged, when it cannot be
// written (EEXIST: a file that came there since).
bool carica_95d(const std::string& percorso);
bool salva_95d(const std::string& percorso, const rt::Seen& visto = {});

}  // namespace calc::stato
