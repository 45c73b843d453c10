#pragma once
// Start of the calculator: defaults, settings file, state-file path, the
// saved state when loading at start is on, the Tape window loaded hidden and
// the main window shown at its stored place.
#include <functional>
#include <string>

namespace calc {

// The start procedure; returns to the event loop with the main window shown.
void Main();

// Copies each shipped photo folder foto1 … foto6 (from the resources beside the
// executables) into the program folder when no folder of that name is there.
void copia_cartelle_foto(const std::string& installazione, const std::string& programma);

// Reading and writing of the state file and the formulas file. Each returns
// false, or raises a run-time error, when its file could not be read or
// written. The start procedure reads through leggi_stato and leggi_formule
// when loading at start is on; the main window's unload writes through
// scrivi_stato and scrivi_formule when saving on exit is on.
struct FileStato {
    std::function<bool(const std::string& percorso)> leggi_stato;
    std::function<bool()> leggi_formule;
    std::function<bool(const std::string& percorso)> scrivi_stato;
    std::function<bool()> scrivi_formule;
};
// The functions in use (by default the four below).
FileStato& file_stato();
// Back to the four functions below.
void ripristina_file_stato();

bool leggi_file_stato(const std::string& percorso);
bool leggi_file_formule();
bool scrivi_file_stato(const std::string& percorso);
bool scrivi_file_formule();

// The text the start shows when loading at start finds no state file.
inline constexpr const char* kStatoMancante = "File quorvant.mcd not found";

}  // namespace calc
