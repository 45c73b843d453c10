#pragma once
// The codec of the formulas file "quorvant.fml" of the Windows directory (the
// file functions are in calc/engine/formulas_file.h): one text line
// holding the formula and the eight register boxes with their lower
// registers of each of the eleven formula levels. For each level: the
// formula, "#", then for each register its box text, "#", its lower register,
// "|"; then "@". The line ends with CR LF.
//
// A text holding one of the separators "#", "|", "@", the escape character
// "\" or a line break is written with escapes ("\#", "\|", "\@", "\\", "\r",
// "\n"), so every text comes back unchanged; a file whose texts hold none of
// them has exactly the plain layout. On reading, "\" before any other
// character stands for itself.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/records.h"

namespace calc {

struct Shared;

namespace formule_file {

// The line of `s` (UTF-8, without the line end).
std::string componi(const Shared& s);
// The whole file: the line in Windows-1252 and CR LF.
rt::Bytes contenuto(const Shared& s);

// Each level's items as componi_livello gives them (levels 0 to 10).
using Livelli = std::array<std::string, 11>;
Livelli livelli(const Shared& s);
// The whole file made of the levels of `s` marked in `propri` and, for the
// others, of the levels that the file `file` holds, read by its own rules
// (a level the file does not reach is taken from `s`).
rt::Bytes contenuto_unito(const rt::Bytes& file, const Shared& s,
                          const std::array<bool, 11>& propri);

// Reads a line (UTF-8; line breaks of the file are dropped first) into
// formule, caselle and registri_inferiori. Levels and registers the text
// does not reach keep their values; formule(11) ends empty.
void leggi(std::string_view testo, Shared& s);
// The file's bytes (Windows-1252, any line ends) into the shared state.
void leggi_contenuto(const rt::Bytes& bytes, Shared& s);

// One level's items in the same syntax, with its closing "@"; formula files
// of the user's choice hold one level or a range of levels so.
std::string componi_livello(const Shared& s, int livello);
// One level's items (without the "@") into level `livello`: the text before
// the first "#" is the formula, the rest the boxes and lower registers.
void leggi_livello(std::string_view testo, Shared& s, int livello);
// The levels' items of a line: each piece ended by an "@" no escape
// precedes, without it; text after the last "@" is dropped.
std::vector<std::string_view> dividi_livelli(std::string_view testo);

}  // namespace formule_file
}  // namespace calc
