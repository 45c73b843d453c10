/*
 * Turns values and typed text into display text, and reads typed text and date values back.
 * formatta_valore picks the fixed or scientific pattern through forma_fissa and hands it with x to
 * rt::format. formatta_immissione builds the live caption of a number being typed from its integer
 * part and the typed decimals. dividi_data and testo_parti_data pass date values to the date
 * module's text builder. Nothing here keeps state.
 */
#include "calc/engine/logica/formatter.h"

#include <algorithm>
#include <cmath>

#include "calc/engine/logica/dates.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

int limita_decimali(int decimali) {
    return std::clamp(decimali, 0, 15);
}

// "0." and d zeros ("0" alone for no decimals in the scientific form).
std::string cifre_decimali(int decimali) {
    return std::string(decimali, '0');
}

// Characters of a UTF-8 text (locale marks may take more than one byte).
std::size_t caratteri(std::string_view testo) {
    // A byte counts unless it is a UTF-8 continuation byte (10xxxxxx): "€" takes three bytes and
    // counts as one.
    return static_cast<std::size_t>(
        std::count_if(testo.begin(), testo.end(), [](char ch) { return (ch & 0xC0) != 0x80; }));
}

}  // namespace

bool forma_fissa(double x, int decimali) {
    int d = limita_decimali(decimali);
    if (x == 0) return true;
    // With 2 decimals k is 15: 999e15 stays fixed, 1000e15 turns scientific, and 0.001 turns
    // scientific as it is below 10^-2.
    int k = d <= 7 ? 17 - d : 8;
    double q = std::floor(x / std::pow(10.0, k));
    return q >= -999 && q <= 999 && std::fabs(x) >= std::pow(10.0, -d);
}

std::string schema_fisso(int decimali) {
    std::string s = "#,##0." + cifre_decimali(limita_decimali(decimali));
    // With 2 decimals the result is "#,##0.00;-#,##0.00;#,##0.00"; with 0 decimals each section
    // ends in its decimal mark.
    return s + ";-" + s + ";" + s;
}

std::string schema_scientifico(int decimali) {
    int d = limita_decimali(decimali);
    // With 0 decimals the mantissa is a bare digit: "0E+00;-0E+00;0E-00".
    std::string mantissa = d == 0 ? "0" : "0." + cifre_decimali(d);
    return mantissa + "E+00;-" + mantissa + "E+00;" + mantissa + "E-00";
}

std::string formatta_valore(double x, int decimali, bool scientifico) {
    if (!scientifico && forma_fissa(x, decimali)) return rt::format(x, schema_fisso(decimali));
    return rt::format(x, schema_scientifico(decimali));
}

DisplayImmissione formatta_immissione(std::string_view testo_immissione, double x, bool scientifico,
                                      std::string_view didascalia, bool esponenziale) {
    // For an x of 0 or below the pattern with "E-" is chosen.
    const char* schema_e = x > 0 ? "0.00E+0#" : "0.00E-0#";
    if (scientifico) return {rt::format(x, schema_e), esponenziale};
    // Once the flag is set, every later digit keeps the E form; with SCI on the flag is passed
    // back unchanged.
    if (caratteri(didascalia) > 23 || esponenziale) return {rt::format(x, schema_e), true};

    std::string coda;
    if (auto punto = testo_immissione.find('.'); punto != std::string_view::npos)
        coda = std::string(testo_immissione.substr(punto + 1));
    double intero = rt::fix_part(x);
    std::string testo = rt::format(intero, "#,##0.");
    // The integer part of a value between -1 and 0 is zero, which prints
    // without its sign.
    if (x < 0 && intero == 0) testo = "-" + testo;
    return {testo + coda, false};
}

double valore_immissione(std::string_view testo) {
    std::size_t fine = 0;
    if (fine < testo.size() && testo[fine] == '-') ++fine;
    bool punto = false;
    while (fine < testo.size()) {
        char ch = testo[fine];
        if (ch == '.' && !punto) {
            punto = true;
        } else if (ch < '0' || ch > '9') {
            break;
        }
        ++fine;
    }
    // "-12.3.4" reads as -12.3 and "12a" as 12.
    return rt::val(testo.substr(0, fine));
}

bool ha_frazione(double x) {
    // Beyond 10^15 a Double has no decimals left to hold a date.
    if (!(std::fabs(x) < 1e15)) return false;
    // 31.081869 gives 31.081869 against 31, a date; 5.0000001 gives 5 against 5, a whole number,
    // as decimals past the sixth are dropped.
    return rt::int_part(1e6 * x) / 1e6 != rt::int_part(x);
}

PartiData dividi_data(double x) {
    PartiData d;
    d.giorno = rt::int_part(x);
    d.mese = rt::int_part((x - d.giorno) * 100);
    // 31.081869: day 31, month Int(8.1869) = 8, year Int(0.5 + 1869.0...) = 1869.
    d.anno = rt::int_part(0.5 + 1e6 * (x - d.giorno - d.mese / 100));
    return d;
}

std::string testo_parti_data(const PartiData& d, bool usa) {
    // One builder of date texts for every window: the date module's.
    SlotData slot;
    slot.giorno = d.giorno;
    slot.mese = d.mese;
    slot.anno = d.anno;
    // The year is written with four digits, testo_data's default.
    return testo_data(slot, usa ? 1 : 0);
}

std::string senza_accelerazione(std::string_view didascalia) {
    std::string testo;
    for (std::size_t i = 0; i < didascalia.size(); ++i) {
        // "A&&B" gives "A&B", "&Salva" gives "Salva", and a lone trailing "&" is dropped.
        if (didascalia[i] == '&') {
            if (i + 1 < didascalia.size() && didascalia[i + 1] == '&') testo += '&', ++i;
            continue;
        }
        testo += didascalia[i];
    }
    return testo;
}

}  // namespace calc
