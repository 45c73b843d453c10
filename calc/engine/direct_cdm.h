#pragma once
// direct.cdm in the program folder: one text line, the state-file path chosen
// with the menu Directory, ending in CR LF. The start of the calculator reads
// its first line; the folder dialog writes it. A path that one line of
// Windows-1252 cannot hold (letters of other scripts, a folder's name that is
// no UTF-8 or that holds a line break) is written as its own bytes after the
// UTF-8 mark EF BB BF, and read back whole.
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/records.h"

namespace calc::direct {

// The file's bytes for `percorso` (UTF-8): Windows-1252 characters, CR LF;
// or the mark, the path's bytes as they are, CR LF.
rt::Bytes codifica(std::string_view percorso);

// The path of the file's first line, as UTF-8 (after the mark: all the bytes
// but a last CR LF); nothing for an empty file.
std::optional<std::string> decodifica(const rt::Bytes& bytes);

// direct.cdm of `cartella_programma`, as a program's path.
std::string file(const std::string& cartella_programma);
// Writes `percorso` into direct.cdm of `cartella_programma` through a
// temporary file; false, the old file unchanged, when it cannot be written.
// Written, it is the user's choice: the run may write the state file again
// (stato::non_indicato).
bool scrivi(const std::string& cartella_programma, std::string_view percorso);

}  // namespace calc::direct
