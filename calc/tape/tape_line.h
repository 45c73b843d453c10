#pragma once
// The tape line: 112 characters in four cells of 28. A cell holds a field of
// 25 columns, right-aligned, and the separator " | ", so the bars stand in
// columns 27, 55, 83 and 111 and column 112 is a blank. Cell 1 holds the
// operation's text, cells 2 to 4 the stack x, y and z as the formatter shows
// them. Widths count characters (the texts are UTF-8; the file holds one byte
// per character).
#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace calc {

inline constexpr std::size_t kLineaTape = 112;
inline constexpr std::size_t kCellaTape = 28;
inline constexpr std::size_t kCampoTape = 25;
// An operation's text keeps its first 24 characters, so it never fills
// column 1 of its field.
inline constexpr std::size_t kTestoTape = 24;
// A run marker keeps its first 28 characters, left-aligned, no bars.
inline constexpr std::size_t kMarcatoreTape = 28;

// The formatter of a value: the display's form, or its scientific form when
// `scientifico` is set.
using FormatoValore = std::function<std::string(double valore, bool scientifico)>;

// The operation's text as a line shows it: trimmed and cut to 24 characters.
std::string testo_operazione(std::string_view testo);

// A 28-character cell: `campo` (trimmed) right-aligned in 25 columns, then
// " | ". A field wider than 25 columns is cut to its first 25 characters;
// value cells never come here too wide (see cella_valore).
std::string cella_testo(std::string_view campo);

// The cell of a value. When the display's form is wider than its field, the
// value is written in the scientific form, so that no digit is lost and the
// bar keeps its column.
std::string cella_valore(double valore, const FormatoValore& formato);

// The whole operation line: the text (cut as testo_operazione does) and the
// values x, y and z.
std::string linea_operazione(std::string_view testo, double x, double y, double z,
                             const FormatoValore& formato);

// The blank separator line: four cells of 25 blanks and " | ".
const std::string& linea_separatore();

// A run marker line: the text left-aligned from column 1, cut to 28
// characters, the rest blank.
std::string linea_marcatore(std::string_view testo);

// The four parts a row of the Tape window shows of a line: characters 1-26
// (the text), 28-54 (x), 56-82 (y) and 84-110 (z), so the bars are not shown.
// A line shorter than 112 characters reads as padded with blanks.
std::array<std::string, 4> parti_linea(std::string_view linea);

}  // namespace calc
