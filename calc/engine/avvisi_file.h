#pragma once
// What the program tells the user about its own files: a refused file kept
// beside itself before a new one is written, a file left as it was because
// it could not be loaded, and a data folder that could not be written. The
// texts follow the language in use.
#include <string>

namespace calc {

// "The file ... was kept as:" with the copy's path, in the language in use.
std::string testo_copia_conservata(const std::string& copia);
// "The data folder cannot be written" with the reason and where the data
// goes instead.
std::string testo_cartella_non_scrivibile(const std::string& problema, const std::string& altrove);
// "The file was not read at start and was not written over" with its path:
// a file the run could not load, which the exit leaves as it is.
std::string testo_file_lasciato(const std::string& percorso);

// Keeps the bytes of the refused file `nativo` as its ".bad" copy and says
// so in a message box. False when no copy could be made: the caller must
// then not write over the file.
bool conserva_file_rifiutato(const std::string& nativo);

}  // namespace calc
