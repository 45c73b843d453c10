#pragma once
// The formulas file "quorvant.fml" of the Windows directory on disk, read
// into and written from the shared state of the run; a write goes through a
// temporary file, so a failure keeps the old file. The line's layout and its
// codec are in calc/engine/logica/formulas_codec.h.
#include <string>

#include "calc/engine/logica/formulas_codec.h"

namespace calc::formule_file {

// dir_windows & "\quorvant.fml", as the program's path text.
std::string percorso();
// False when the file is missing or could not be read.
bool carica();
// False when the file could not be written (the old one is kept).
bool salva();

// Loading at start stopped before the formulas file was read, or could not
// read it: a file found at its path then holds formulas this run does not
// have, and the exit leaves it as it is, until the user saves formulas into
// that file on purpose (salvato_dall_utente). Nothing is noted when no file
// is there.
void non_caricato();
// True while the exit leaves the file as it is.
bool lasciato();
// The user saved formulas into `nativo` on purpose: when that is the
// formulas file, the exit may write it again.
void salvato_dall_utente(const std::string& nativo);
// A new run: nothing noted.
void nuovo_avvio();

// The start has ended: each level's items as they are now are noted, as
// the run read them from the file or as they were when it did not read it.
// A level that stays so (no formula or box entered, changed or loaded into
// it since) is none of this run's, and the exit keeps what the file holds
// there: another calculator on the same data folder, or another program,
// may have changed it meanwhile.
void fine_avvio();

// The exit's write, under the file's lock: the file is read again and only
// the levels the run changed since its start replace its own (every level
// when no start was noted). When there are none, a file found there is left
// as it is, not written at all (a run with no file there writes one, as the
// next start that loads needs it). Two runs that change the same level: the
// last to exit wins. A file that is there but cannot be read is not written
// over: false then, as for a failed write; a second call reads it again.
bool salva_uscita();

}  // namespace calc::formule_file
