#pragma once
// Helpers of the program runner shared with the step window and the editor.
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

namespace calc {

class Tape;

// The step window's error line for errore_programma: "Errore: " and the
// error's text.
std::string testo_errore_programma(std::int16_t codice);

// The message of a run that failed on `errore`: text 11502 and, for a
// program file that could not be read, that file's path and the reason, in
// the language in use.
std::string testo_corsa_fallita(const std::exception& errore);
// The message of a program file that could not be opened, read or written
// (ErroreFileProgramma) for the program view, for recording a line or for
// editing the program: text 4025 and, as above, the file's path and the
// reason; text 4025 alone for any other error.
std::string testo_programma_non_aperto(const std::exception& errore);

// Fills and shows the step window modally for the line at pointer p; with
// `errore` it also shows the error line.
void mostra_passo(Tape& tape, std::int64_t p, bool errore);

}  // namespace calc
