#pragma once
// Helpers of the program runner shared with the step window and the editor.
#include <cstdint>
#include <string>
#include <string_view>

namespace calc {

class Tape;

// The number of continuation records a raw line carries: its argument for
// "display", "form30.text_1" to "form30.text_5", "form7.file1",
// "form37.file" and "form39.file1" lines, its brackets for "val_x", "reg_0"
// and "reg_1" lines; 0 for every other line.
int pezzi_di(std::string_view grezza);

// The step window's error line for errore_programma: "Errore: " and the
// error's text.
std::string testo_errore_programma(std::int16_t codice);

// Fills and shows the step window modally for the line at pointer p; with
// `errore` it also shows the error line.
void mostra_passo(Tape& tape, std::int64_t p, bool errore);

}  // namespace calc
