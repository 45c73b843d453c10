/*
 * Turns the measures window's numbers into display texts and back. Fixed and scientific format
 * patterns are built from a count of decimals and passed to rt::format. forma_fissa chooses
 * between them for both the from box and the result box. valore_testo drops blanks and refuses an
 * '&' prefix before rt::val reads the text. linea_tape_misure builds the tape line from four
 * cella_testo cells.
 */
#include "calc/units/formato_misure.h"

#include <cmath>

#include "calc/tape/tape_line.h"
#include "platform/runtime/numtext.h"

namespace calc::misure {

namespace {

// "#,##0." followed by d zeros, in the three sections.
std::string schema_fisso(int d) {
    // For d = 2 this gives "#,##0.00;-#,##0.00;#,##0.00". For d = 0 only the bare point is left
    // ("#,##0.").
    const std::string s = "#,##0." + std::string(static_cast<std::size_t>(d), '0');
    return s + ";-" + s + ";" + s;
}

// "0.000E+00;-0.000E+00;0.000E-00" with d decimals ("0E+00..." for none).
std::string schema_scientifico(int d) {
    const std::string m = d == 0 ? "0" : "0." + std::string(static_cast<std::size_t>(d), '0');
    return m + "E+00;-" + m + "E+00;" + m + "E-00";
}

}  // namespace

double valore_testo(std::string_view testo) {
    std::string senza_spazi;
    senza_spazi.reserve(testo.size());
    for (char ch : testo)
        if (ch != ' ') senza_spazi += ch;
    // The platform's reader knows "&H" and "&O": this rule does not.
    std::string_view v = senza_spazi;
    // Spaces are already gone everywhere, so only leading tabs, line feeds and carriage returns
    // are still skipped here.
    while (!v.empty() && (v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
        v.remove_prefix(1);
    if (!v.empty() && v.front() == '&') return 0;
    return rt::val(v);
}

bool forma_fissa(double v, int d, int decimali, bool scientifico) {
    if (scientifico) return false;
    if (v == 0) return true;
    // The test is negated so that a NaN also falls through to the scientific form.
    if (!(std::fabs(v) > std::pow(10.0, -decimali))) return false;
    // For decimali_mis 2 the value is divided by 10^9. So 5e12 gives 5000 and stays fixed, while
    // 2e13 gives 20000 and turns scientific.
    const double intero = std::floor(v / std::pow(10.0, 11 - d));
    return intero >= -9999 && intero <= 9999;
}

std::optional<std::string> testo_valore_da(double v, int d, int decimali, bool scientifico) {
    if (d < 0 || d > 9) return std::nullopt;
    if (forma_fissa(v, d, decimali, scientifico)) return rt::format(v, schema_fisso(d));
    return rt::format(v, schema_scientifico(d));
}

std::optional<std::string> testo_valore_a(double v, int d, int decimali, bool scientifico) {
    // Zero is checked before the range, so it empties the box even when decimali_mis is invalid.
    if (v == 0) return std::string();
    if (d < 0 || d > 9) return std::nullopt;
    if (forma_fissa(v, d, decimali, scientifico)) return rt::format(v, schema_fisso(d));
    return rt::format(v, "0.00E+00;-0.00E+00;0.00E-00");
}

std::string testo_immissione(std::string_view testo_da, double v, int decimali, bool scientifico) {
    const std::size_t punto = testo_da.find('.');
    const std::string coda =
        punto == std::string_view::npos ? std::string() : std::string(testo_da.substr(punto + 1));
    // The fixed form is used while the plain text of v plus the wanted decimals stays under 18
    // characters.
    if (!scientifico && static_cast<int>(rt::str(v).size()) + decimali < 18) {
        const double intero = rt::fix_part(v);
        std::string t = rt::format(intero, "#,###.");
        // A whole part of 0 prints no digit: the sign of -0.5 would be lost.
        if (v < 0 && intero == 0 && (t.empty() || t[0] != '-')) t = "-" + t;
        // The typed digits after '.' follow as typed. So typing 1234.50 keeps its trailing 0 after
        // the grouped whole part and its mark.
        return t + coda;
    }
    return rt::format(v, v > 0 ? "0.00E+0#" : "0.00E-0#");
}

std::string testo_invariante(double v) {
    return rt::str(v);
}

std::string testo_cella(double v) {
    std::string t = rt::cstr(v);
    const std::string& segno = rt::number_marks().decimal;
    const std::size_t p = t.find('.');
    if (p != std::string::npos) t.replace(p, 1, segno);
    return t;
}

std::string linea_tape_misure(std::string_view testo, double x, double y, double z) {
    // The text is cut to 24 characters before it is trimmed, so blanks inside the cut part are the
    // only ones removed.
    const std::string campo = rt::trim(rt::left(testo, 24));
    return cella_testo(campo) + cella_testo(testo_cella(x)) + cella_testo(testo_cella(y)) +
           cella_testo(testo_cella(z));
}

}  // namespace calc::misure
