#pragma once
// The display formatter: how a value and a number being typed become the
// text of the main display, the registers and memories windows and the tape
// cells. Pure functions over the inputs they need; the main window keeps the
// shared variables (da_formattare, formattato, display_esponenziale) and
// calls these.
//
// Group and decimal marks are the user's locale marks held by
// platform/runtime (rt::number_marks); values are rounded from their
// 15-significant-digit decimal form, half away from zero.
#include <string>
#include <string_view>

namespace calc {

// True when a value is shown in the fixed form with `decimali` decimals (0 to
// 15): x = 0, or 10^-d <= |x| and -999 * 10^k <= x < 1000 * 10^k, where
// k = 17 - d up to 7 decimals and k = 8 from 8 decimals on.
bool forma_fissa(double x, int decimali);

// Pattern of the fixed form: "#,##0." and d zeros, in the three sections
// positive;negative;zero.
std::string schema_fisso(int decimali);
// Pattern of the scientific form: "0." and d zeros and "E+00", with a zero
// section whose exponent prints no sign ("0.00E+00;-0.00E+00;0.00E-00").
std::string schema_scientifico(int decimali);

// The formatter: the text of x with `decimali` decimals, in the fixed form
// when it fits and `scientifico` is off, else in the scientific form.
// Decimals outside 0..15 are taken as the nearest bound.
std::string formatta_valore(double x, int decimali, bool scientifico);

// The display of a number being typed.
struct DisplayImmissione {
    std::string testo;          // the display caption
    bool esponenziale = false;  // the caption is in the E form
};

// `testo_immissione` is the typed text (decimal mark stored as "."), x its
// value, `didascalia` the caption now in the display, `esponenziale` whether
// the display already shows the typed number in the E form. The E form is
// used with SCI on, once the caption is longer than 23 characters, and from
// then on until the formatter runs again; otherwise the integer part of x,
// grouped and ending with the decimal mark, is followed by the typed digits
// after the first ".". A typed value between -1 and 0 keeps its sign.
DisplayImmissione formatta_immissione(std::string_view testo_immissione, double x, bool scientifico,
                                      std::string_view didascalia, bool esponenziale);

// The value of a typed text, read from the left as a decimal literal: an
// optional "-", digits and one "."; reading stops at the first other
// character (a second ".", a letter). Raises error 6 beyond the Double range.
double valore_immissione(std::string_view testo);

// True when x has a fraction within its first six decimals: a date
// dd.mmyyyy rather than a whole number or a day count.
bool ha_frazione(double x);

// A date value dd.mmyyyy split into day, month and year: the day is the
// integer part, the month the integer part of 100 times the fraction, the
// year Int(0.5 + 10^6 * (x - day - month / 100)), rounded so that the
// binary fraction of the value cannot lose a year (15.071999 gives
// 15/07/1999).
struct PartiData {
    double giorno = 0, mese = 0, anno = 0;
};
PartiData dividi_data(double x);
// "dd/mm/yyyy" of the parts (day and month with two digits, the year with
// four); with `usa` the month comes first.
std::string testo_parti_data(const PartiData& d, bool usa = false);

// A key caption as the tape writes it: without its accelerator marks "&"
// ("&&" stands for a literal "&").
std::string senza_accelerazione(std::string_view didascalia);

}  // namespace calc
