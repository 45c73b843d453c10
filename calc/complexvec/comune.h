#pragma once
// What the complex-number and vector windows share: the main window's
// formatter and tape hook, and the tape cells of the two windows.
#include <string>
#include <string_view>

namespace calc::strumenti {

// A value as the calculator's formatter shows it.
std::string formatta(double v);
// Appends a tape line through the main window (only while the tape is on).
void scrivi_tape(const std::string& linea);

// Number of characters of a UTF-8 text.
std::size_t caratteri(std::string_view t);
// The trimmed text right-aligned in n columns; a longer text keeps its
// first n characters, so a cell never grows.
std::string a_destra(std::string_view testo, std::size_t n);
// Padded with blanks (or cut) to n characters.
std::string larghezza(std::string_view testo, std::size_t n);

// The vector window's value cell: the text ending in column 22, a blank,
// the row label, "| ", blanks to 28 characters.
std::string cella_ve(std::string_view testo, std::string_view etichetta);
// The first cell of an after block: blanks, or the operation text ending in
// column 23 and " VE| ".
std::string cella_operazione_ve(std::string_view testo_tape);

}  // namespace calc::strumenti
