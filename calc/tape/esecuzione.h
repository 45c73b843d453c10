#pragma once
// Helpers of the program runner shared with the step window and the editor.
#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

class Tape;

// The step window's error line for errore_programma: "Errore: " and the
// error's text.
std::string testo_errore_programma(std::int16_t codice);

// Fills and shows the step window modally for the line at pointer p; with
// `errore` it also shows the error line.
void mostra_passo(Tape& tape, std::int64_t p, bool errore);

}  // namespace calc
