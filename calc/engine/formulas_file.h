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

}  // namespace calc::formule_file
