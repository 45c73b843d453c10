#pragma once
// Texts of the measures window: how its from box and result box show numbers,
// how a typed, pasted or stored text becomes a number, the invariant text the
// copy key puts on the clipboard, and the window's own tape line.
#include <optional>
#include <string>
#include <string_view>

namespace calc::misure {

// The value of a text: its leading number, blanks ignored wherever they
// stand, "." the only decimal point, an exponent allowed; reading stops at
// the first character that cannot continue the number; no leading number
// reads 0 ("&H10" too: there is no hexadecimal prefix). A number beyond the
// Double range raises error 6.
double valore_testo(std::string_view testo);

// True when the fixed form shows `valore` with `decimali_mis` decimals: the
// scientific switch off, and the value 0, or above 10^-decimali in magnitude
// with its whole part of valore / 10^(11 - decimali_mis) within +-9999.
bool forma_fissa(double valore, int decimali_mis, int decimali, bool scientifico);

// The from box (formatta_mis) for valore_da. Nothing when decimali_mis is not
// 0 to 9 (the box keeps its text).
std::optional<std::string> testo_valore_da(double valore, int decimali_mis, int decimali,
                                           bool scientifico);
// The result box (formatta2_mis) for valore_a: empty for 0; nothing when
// decimali_mis is not 0 to 9; the scientific form always has two decimals.
std::optional<std::string> testo_valore_a(double valore, int decimali_mis, int decimali,
                                          bool scientifico);
// The from box while a value is typed (formatta1_mis): the whole part grouped
// with the decimal mark, then the typed decimals as typed; the scientific
// form for long values or in scientific mode. A value between -1 and 0 keeps
// its minus sign ("-.5").
std::string testo_immissione(std::string_view testo_da, double valore, int decimali,
                             bool scientifico);

// The copy key's text of a value: a leading blank or "-", "." as the point,
// up to 15 significant digits, no zero before the point of a magnitude below
// 1 (0.5 -> " .5").
std::string testo_invariante(double valore);

// A value as a tape cell holds it: up to 15 significant digits, exponent form
// outside 1E-04 .. 1E+15, the regional decimal mark, no grouping.
std::string testo_cella(double valore);

// The window's 112-character tape line: the text cut to 24 characters and
// trimmed, then x, y and z, each right-aligned in 25 columns followed by
// " | ".
std::string linea_tape_misure(std::string_view testo, double x, double y, double z);

}  // namespace calc::misure
