/*
 * Builds the fixed-width text lines of the tape and splits them back into parts for display. Every
 * cell goes through in_campo, which right-aligns a text in kCampoTape columns and appends the bar,
 * so operation, separator and value lines keep their bars in the same columns. parti_linea cuts a
 * padded line at those columns to get the four fields back without their bars.
 */
#include "calc/tape/tape_line.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

constexpr std::string_view kBarra = " | ";

// `testo` right-aligned in a field of 25 columns, then the bar.
std::string in_campo(const std::string& testo) {
    // Width counts UTF-8 characters, not bytes, so an accented text gets the same padding as a
    // plain one. A text of 25 or more gets no padding, which is why every caller cuts it first.
    std::size_t lunghezza = rt::utf8_length(testo);
    std::string cella(lunghezza < kCampoTape ? kCampoTape - lunghezza : 0, ' ');
    cella += testo;
    cella += kBarra;
    return cella;
}

}  // namespace

std::string testo_operazione(std::string_view testo) {
    return rt::left(rt::trim(testo), kTestoTape);
}

std::string cella_testo(std::string_view campo) {
    return in_campo(rt::left(rt::trim(campo), kCampoTape));
}

std::string cella_valore(double valore, const FormatoValore& formato) {
    std::string testo = rt::trim(formato(valore, false));
    // The display form is tried first; the value is formatted a second time, in scientific form,
    // only when the trimmed display form is wider than 25 characters.
    if (rt::utf8_length(testo) > kCampoTape) testo = rt::trim(formato(valore, true));
    // The scientific form is at most 23 characters; the cut only guards the
    // frame against a formatter that breaks that promise.
    return in_campo(rt::left(testo, kCampoTape));
}

std::string linea_operazione(std::string_view testo, double x, double y, double z,
                             const FormatoValore& formato) {
    std::string linea = in_campo(testo_operazione(testo));
    linea += cella_valore(x, formato);
    linea += cella_valore(y, formato);
    linea += cella_valore(z, formato);
    return linea;
}

const std::string& linea_separatore() {
    // Built once, on the first call, from four empty cells: 4 × 28 = 112 characters. Later calls
    // return the same string.
    static const std::string linea = [] {
        std::string l;
        for (int i = 0; i < 4; ++i)
            l += in_campo("");
        return l;
    }();
    return linea;
}

std::string linea_marcatore(std::string_view testo) {
    return rt::fixed_width(rt::left(testo, kMarcatoreTape), kLineaTape);
}

std::array<std::string, 4> parti_linea(std::string_view linea) {
    // Padding to 112 first keeps every mid call in range, so a short line yields blank parts. The
    // starts 1, 28, 56 and 84 skip the bar columns 27, 55 and 83; for example, the x part runs
    // from 28 to 54.
    std::string piena = rt::fixed_width(linea, kLineaTape);
    return {rt::mid(piena, 1, 26), rt::mid(piena, 28, 27), rt::mid(piena, 56, 27),
            rt::mid(piena, 84, 27)};
}

}  // namespace calc
