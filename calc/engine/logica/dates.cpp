/*
 * Reads, checks and computes dates held either as text "d/m/y" or as a date value. In a date value
 * the whole part is the first part and six decimals hold the second part and the year, e.g.
 * 15.062024. formato_usa 1 makes the first part the month. numero_giorno_di turns a date into a
 * day count and data_da_numero turns it back; tasto_dgg uses them to add days to a date or to
 * subtract two dates. Key functions take a StatoDate and return an EsitoDate; on an error they
 * return the original state with a code.
 */
#include "calc/engine/logica/dates.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc {
namespace {

// Error codes, named apart from the checks that return them. A month out of range gives
// kGiornoErrato, or kMeseErrato when rileggi reads a value back. A day out of range gives
// kNumeroNegativo. A result outside years 1 to 9999, or a year 0 read back, gives kFuoriValori.
constexpr int kErrore = 0;
constexpr int kDivisionePerZero = 1;
constexpr int kMancaBarra = 10;
constexpr int kMeseErrato = 11;
constexpr int kGiornoErrato = 12;
constexpr int kNumeroNegativo = 13;
constexpr int kFuoriValori = 14;

// Day number of 1 January 2001, a Monday.
constexpr double kLunedi2001 = 730866;

// First day (0-based day of the year) of each month in a common year.
constexpr std::array<int, 13> kInizioMese = {0,   31,  59,  90,  120, 151, 181,
                                             212, 243, 273, 304, 334, 365};

// Weekday abbreviations of the four languages, Sunday first.
struct NomiSettimana {
    std::string_view lingua;
    std::array<std::string_view, 7> nomi;
};
constexpr std::array<NomiSettimana, 4> kNomiSettimana = {{
    {"it", {"Dom", "Lun", "Mar", "Mer", "Gio", "Ven", "Sab"}},
    {"en", {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}},
    {"de", {"Son", "Mon", "Die", "Mit", "Don", "Fre", "Sam"}},
    {"es", {"Dom", "Lun", "Mar", "Mie", "Jue", "Vie", "Sab"}},
}};

// The character at 1-based position k, or 0 past the end.
char car(std::string_view t, size_t k) {
    return k >= 1 && k <= t.size() ? t[k - 1] : '\0';
}
// The text from 1-based position k.
std::string_view da(std::string_view t, size_t k) {
    return k >= 1 && k <= t.size() ? t.substr(k - 1) : std::string_view{};
}

// A number with at least `cifre` digits ("0#" is 2, "000#" is 4).
std::string zeri(double v, int cifre) {
    // Pads the digits after the sign: zeri(6, 2) is "06", zeri(-5, 2) is "-05" and zeri(2024, 1)
    // is "2024". Any fraction is dropped, and magnitudes from 1e15 go unpadded to rt::cstr.
    char buf[64];
    double a = std::fabs(v);
    if (a < 1e15) {
        std::snprintf(buf, sizeof buf, "%s%0*lld", v < 0 ? "-" : "", cifre,
                      static_cast<long long>(a));
        return buf;
    }
    return rt::cstr(v);
}

std::string testo_parte(std::string_view parte) {
    // A one-character part gets a leading zero ("6" becomes "06"). Longer parts are passed through
    // rt::val and rt::cstr rather than kept as typed.
    if (parte.size() == 1) return "0" + std::string(parte);
    return rt::cstr(rt::val(parte));
}

// The parts of a date text "d/m/y" in its own order, as read by the first two
// steps of controllo_data.
struct Lettura {
    std::optional<int> errore;
    bool barra = false;     // a "/" at character 2 or 3
    bool completa = false;  // both "/" found
    double primo = 0;
    double secondo = 0;
    double anno = 0;
    TestiData testi;
};

Lettura leggi_testo(std::string_view t, bool testo_completo) {
    Lettura l;
    size_t lunghezza_primo;
    // The first slash must be character 2 or 3. Otherwise barra stays false with no error, and the
    // caller reads the text as a number.
    if (car(t, 2) == '/') {
        lunghezza_primo = 1;
    } else if (car(t, 3) == '/') {
        lunghezza_primo = 2;
    } else {
        return l;
    }
    l.barra = true;
    l.primo = rt::val(t);
    // The second "/" follows one or two digits of the second part.
    size_t barra2 = 0;
    // For "5/06/2024" the first slash is at 2, character 4 is not a slash and character 5 is. So
    // barra2 is 5, the second part is "06" and the year is "2024".
    if (car(t, lunghezza_primo + 3) == '/') {
        barra2 = lunghezza_primo + 3;
    } else if (car(t, lunghezza_primo + 4) == '/') {
        barra2 = lunghezza_primo + 4;
    }
    // Without a second slash the reading stays partial: barra is true, completa false, and the
    // second part and year are 0. Only a complete text makes this an error.
    if (barra2 == 0) {
        if (testo_completo) l.errore = kMancaBarra;
        return l;
    }
    std::string_view secondo = t.substr(lunghezza_primo + 1, barra2 - lunghezza_primo - 2);
    std::string_view anno = da(t, barra2 + 1);
    if (anno.size() > 4) {
        // The code here depends only on the length of the first part.
        l.errore = lunghezza_primo == 1 ? kDivisionePerZero : kErrore;
        return l;
    }
    l.completa = true;
    l.secondo = rt::val(secondo);
    l.anno = rt::val(anno);
    l.testi.giorno = testo_parte(t.substr(0, lunghezza_primo));
    l.testi.mese = testo_parte(secondo);
    l.testi.anno = testo_parte(anno);
    return l;
}

}  // namespace

bool manca_seconda_barra(std::string_view testo) {
    Lettura l = leggi_testo(rt::ltrim(testo), true);
    return l.errore == kMancaBarra;
}

namespace {

// Puts first, second and year into a slot in the current order.
void metti_parti(SlotData& slot, double primo, double secondo, double anno, int formato_usa) {
    if (formato_usa == 1) {
        slot.mese = primo;
        slot.giorno = secondo;
    } else {
        slot.giorno = primo;
        slot.mese = secondo;
    }
    slot.anno = anno;
}

double valore_parti(double primo, double secondo, double anno) {
    // Packs the parts into a date value: 15, 6 and 2024 give 15.062024. The year takes the last
    // four decimals.
    return primo + secondo / 100 + anno / 1e6;
}

double floor_div(double a, double b) {
    // Floors rather than truncates, so floor_div(-1, 4) is -1, not 0.
    return std::floor(a / b);
}

// The second part and the year held in the six decimals of a date value
// (0 <= decimali < 1). Splitting the six digits as a whole keeps a year from
// 5000 on from rounding the second part up (15.065000 is June, not July).
void dividi_decimali(double decimali, double& secondo, double& anno) {
    // For example, 0.062024 gives cifre 62024, second part 6 and year 2024.
    double cifre = std::floor(0.5 + 1e6 * decimali);
    secondo = std::floor(cifre / 10000);
    anno = cifre - 10000 * secondo;
}

// Text "whole/second/year" of a value that is not a whole number, as the
// reading of x and y again builds it.
std::string testo_da_valore(double v) {
    // 15.062024 gives cifre 62024 and the text "15/6/2024". With four digits or fewer, as in
    // 15.002024, the text is "15//2024". leggi_testo finds no second slash there, so its second
    // part and year read as 0.
    long long cifre = static_cast<long long>(std::floor(0.5 + 1e6 * (v - std::floor(v))));
    std::string c = std::to_string(cifre);
    std::string secondo = c.size() > 4 ? c.substr(0, c.size() - 4) : std::string();
    std::string anno = c.size() > 4 ? c.substr(c.size() - 4) : c;
    return rt::cstr(std::trunc(v)) + "/" + secondo + "/" + anno;
}

// Reads a value again into a slot: year 0 gives error 14, a month outside 0
// to 12 error 11.
std::optional<int> rileggi(double v, int formato_usa, SlotData& slot, double& nuovo,
                           TestiData& testi) {
    Lettura l = leggi_testo(testo_da_valore(v), false);
    if (l.errore) return l.errore;
    // slot and nuovo change only on success. testi, however, is taken once both slashes are read,
    // before the year and month checks.
    SlotData s = slot;
    metti_parti(s, l.primo, l.secondo, l.anno, formato_usa);
    if (l.completa) testi = l.testi;
    if (s.anno == 0) return kFuoriValori;
    if (s.mese < 0 || s.mese > 12) return kMeseErrato;
    slot = s;
    nuovo = valore_parti(l.primo, l.secondo, l.anno);
    return std::nullopt;
}

double limite_giorni(double mese, double anno) {
    // Returns one past the last valid day. A leap February gives 30 and other Februaries 29. April
    // gives 31, so day 30 passes and day 31 fails.
    int m = static_cast<int>(mese);
    if (m == 2) return bisestile(anno) ? 30 : 29;
    return giorni_del_mese(m, 2001) + 1;
}

EsitoDate rifiuto(const StatoDate& s, int codice) {
    EsitoDate e;
    e.errore = codice;
    e.stato = s;
    return e;
}

// First and last day numbers the date value can hold (years 1 to 9999).
double primo_numero() {
    return numero_giorno_di(1, 1, 1);
}
double ultimo_numero() {
    return numero_giorno_di(31, 12, 9999);
}

}  // namespace

double numero_giorno_di(double giorno, double mese, double anno) {
    // Counts 31 days a month; from March on it subtracts floor(0.4 m + 2.3), and for January and
    // February it counts leap days only up to the previous year. 1 January 2001 gives 730866, as
    // in kLunedi2001. 1 March 2001 gives 730925, which is 59 days later.
    double correzione, corretto;
    if (mese <= 2) {
        correzione = 0;
        corretto = anno - 1;
    } else {
        correzione = std::floor(0.4 * mese + 2.3);
        corretto = anno;
    }
    // The century terms and the constant 15 cancel from 1 March 1900 to
    // 28 February 2100, where the count without century rule was exact.
    return 365 * anno + 31 * (mese - 1) + giorno + floor_div(corretto, 4) -
           floor_div(corretto, 100) + floor_div(corretto, 400) + 15 - correzione;
}

SlotData calcola_data(SlotData slot) {
    if (slot.mese <= 2) {
        slot.correzione_mese = 0;
        slot.anno_corretto = slot.anno - 1;
    } else {
        slot.correzione_mese = std::floor(0.4 * slot.mese + 2.3);
        slot.anno_corretto = slot.anno;
    }
    slot.numero_giorno = numero_giorno_di(slot.giorno, slot.mese, slot.anno);
    return slot;
}

bool bisestile(double anno) {
    return std::fmod(anno, 4) == 0 && (std::fmod(anno, 100) != 0 || std::fmod(anno, 400) == 0);
}

int giorni_del_mese(int mese, int anno) {
    if (mese < 1 || mese > 12) return 0;
    int giorni = kInizioMese[mese] - kInizioMese[mese - 1];
    return mese == 2 && bisestile(anno) ? giorni + 1 : giorni;
}

DataCivile data_da_numero(double numero) {
    // The negated test also refuses NaN.
    if (!(std::fabs(numero) < 1e9)) rt::raise(rt::kOverflow);
    double n = std::floor(numero);
    // Estimates the year, then the two loops adjust it until 1 January of anno is at most n and 1
    // January of the next year is above it. For 730925 the year is 2001 and r is 59. The month
    // loop passes 31 and 59 and stops before 90, giving 1 March.
    double anno = std::floor((n - 15) / 365.2425);
    while (numero_giorno_di(1, 1, anno + 1) <= n)
        anno += 1;
    while (numero_giorno_di(1, 1, anno) > n)
        anno -= 1;
    int r = static_cast<int>(n - numero_giorno_di(1, 1, anno));
    int salto = bisestile(anno) ? 1 : 0;
    int mese = 1;
    while (mese < 12 && r >= kInizioMese[mese] + (mese >= 2 ? salto : 0))
        mese += 1;
    int inizio = kInizioMese[mese - 1] + (mese >= 3 ? salto : 0);
    return {r - inizio + 1, mese, static_cast<int>(anno)};
}

int giorno_settimana(double numero) {
    // Counts from the Monday in kLunedi2001 plus one, so a Sunday gives 0. The result runs from 1
    // for Sunday to 7 for Saturday, the order of kNomiSettimana. fmod keeps the sign, hence the
    // shift for days before 2001.
    double w = std::fmod(numero - kLunedi2001 + 1, 7);
    if (w < 0) w += 7;
    return static_cast<int>(w) + 1;
}

bool e_intero(double v) {
    // Only the first six decimals count: 15.062024 is not whole, but 5.0000004 is.
    return std::trunc(1e6 * (v - std::trunc(v))) == 0;
}

double valore_data(const SlotData& slot, int formato_usa) {
    if (formato_usa == 1) return valore_parti(slot.mese, slot.giorno, slot.anno);
    return valore_parti(slot.giorno, slot.mese, slot.anno);
}

std::string testo_data(const SlotData& slot, int formato_usa, bool anno_quattro_cifre) {
    double primo = formato_usa == 1 ? slot.mese : slot.giorno;
    double secondo = formato_usa == 1 ? slot.giorno : slot.mese;
    return zeri(primo, 2) + "/" + zeri(secondo, 2) + "/" +
           zeri(slot.anno, anno_quattro_cifre ? 4 : 1);
}

// Takes the parts from the first source that applies. The first is typed text with a slash. Next,
// if x is whole or the keys are in Cal, the typed text is read as a number. Otherwise the
// non-whole x is used, and the text and display are rebuilt as "pp/qq/aaaa".
EsitoDate controllo_data(const StatoDate& stato, bool salta_controllo_giorno, bool testo_completo) {
    StatoDate s = stato;
    EsitoDate e;
    std::string t = rt::ltrim(s.testo_immissione);
    double primo = 0, secondo = 0, anno = 0;

    Lettura l = leggi_testo(t, testo_completo);
    if (l.errore) return rifiuto(stato, *l.errore);
    if (l.barra) {
        primo = l.primo;
        secondo = l.secondo;
        anno = l.anno;
        if (l.completa) s.testi = l.testi;
    } else if (e_intero(s.x) || s.stato == StatoTasti::Cal) {
        double v = rt::val(t);
        primo = std::floor(v);
        dividi_decimali(v - primo, secondo, anno);
    } else {
        primo = std::trunc(s.x);
        if (s.x >= 0) {
            dividi_decimali(s.x - primo, secondo, anno);
        } else {
            secondo = std::trunc(0.5 + 100 * (s.x - primo));
            anno = std::trunc(1e4 * (100 * s.x - std::trunc(100 * s.x)) + 0.5);
        }
        std::string p = zeri(primo, 2), q = zeri(secondo, 2), a = zeri(anno, 4);
        s.testo_immissione = p + "/" + q + "/" + a;
        e.display = s.testo_immissione;
        s.testi = {testo_parte(p), testo_parte(q), testo_parte(a)};
    }

    // The check works on slot 2, and x is rebuilt from the parts, so a typed "5/6/2024" leaves x
    // as 5.062024.
    metti_parti(s.slot[2], primo, secondo, anno, s.formato_usa);
    s.x = valore_parti(primo, secondo, anno);

    // A year of 0 makes x a plain number (a day count): nothing to check.
    const SlotData& d = s.slot[2];
    if (d.anno != 0) {
        // The month is checked first. A month of 0, or salta_controllo_giorno, skips the day
        // check.
        if (d.mese < 0 || d.mese > 12) return rifiuto(stato, kGiornoErrato);
        if (!salta_controllo_giorno && d.mese != 0) {
            if (d.giorno < 0 || d.giorno >= limite_giorni(d.mese, d.anno)) {
                return rifiuto(stato, kNumeroNegativo);
            }
        }
    }
    e.stato = s;
    return e;
}

EsitoDate cambia_formato(const StatoDate& stato) {
    StatoDate s = stato;
    if (!e_intero(s.y)) {
        // Each non-whole operand is read back as text in the current order, so a change of
        // formato_usa swaps its parts. y's parts also go into slot 0. When x is whole, slot 0
        // therefore keeps y's date for tasto_dgg.
        if (auto err = rileggi(s.y, s.formato_usa, s.slot[1], s.y, s.testi)) {
            return rifiuto(stato, *err);
        }
        s.slot[0].giorno = s.slot[1].giorno;
        s.slot[0].mese = s.slot[1].mese;
        s.slot[0].anno = s.slot[1].anno;
    }
    s.testo_immissione = rt::cstr(s.x);
    if (!e_intero(s.x)) {
        if (auto err = rileggi(s.x, s.formato_usa, s.slot[0], s.x, s.testi)) {
            return rifiuto(stato, *err);
        }
    }
    EsitoDate e;
    e.stato = s;
    return e;
}

EsitoDate tasto_dgg(const StatoDate& stato) {
    EsitoDate letto = cambia_formato(stato);
    if (!letto.ok()) return rifiuto(stato, *letto.errore);
    EsitoDate controllato = controllo_data(letto.stato, false, true);
    if (!controllato.ok()) return rifiuto(stato, *controllato.errore);

    StatoDate s = controllato.stato;
    EsitoDate e;
    e.ult_x = s.x;
    // With one whole operand, that operand is the day count and slot 0 holds the date. 28/02/2024
    // plus 2 gives 01/03/2024, because 2024 is a leap year.
    if (e_intero(s.x) || e_intero(s.y)) {
        // Date plus days: the whole number is the count, the other the date.
        s.giorni = e_intero(s.x) ? s.x : s.y;
        s.slot[0] = calcola_data(s.slot[0]);
        double n = std::round(s.giorni + s.slot[0].numero_giorno);
        if (!(n >= primo_numero() && n <= ultimo_numero())) return rifiuto(stato, kFuoriValori);
        DataCivile r = data_da_numero(n);
        s.slot[0].giorno = r.giorno;
        s.slot[0].mese = r.mese;
        s.slot[0].anno = r.anno;
        s.x = valore_data(s.slot[0], s.formato_usa);
        e.display = testo_data(s.slot[0], s.formato_usa, false);
        s.slot[2] = s.slot[0];
    } else {
        // Days from the date in y to the date in x.
        s.slot[0] = calcola_data(s.slot[0]);
        s.slot[1] = calcola_data(s.slot[1]);
        // x becomes a plain day count: 01/03/2024 minus 28/02/2024 gives 2.
        s.x = s.slot[0].numero_giorno - s.slot[1].numero_giorno;
        s.slot[0] = s.slot[1];
    }
    s.testo_immissione.clear();
    e.stato = s;
    return e;
}

EsitoImmissione immissione_date(const IngressoImmissione& in) {
    EsitoImmissione e;
    e.testo_immissione = in.testo_immissione;
    e.ritorno_cal = in.ritorno_cal;
    e.display_esponenziale = in.display_esponenziale;
    // Exponent entry (modo_esp 1) refuses every key with kErrore.
    if (in.modo_esp == 1) {
        e.errore = kErrore;
        return e;
    }
    if (in.cifra == "/") {
        e.ritorno_cal = 1;
        // "dd/mm" typed: check both parts before the second "/".
        const std::string& t = in.testo_immissione;
        // Only a five-character "dd/mm" is checked. The month must be 1 to 12 and the day 1 to 31,
        // in the order set by formato_usa.
        if (t.size() == 5) {
            double primo = rt::val(t);
            double secondo = rt::val(std::string_view(t).substr(3, 2));
            double mese = in.formato_usa == 1 ? primo : secondo;
            double giorno = in.formato_usa == 1 ? secondo : primo;
            if (mese < 1 || mese > 12) {
                e.errore = kGiornoErrato;
                return e;
            }
            if (giorno < 1 || giorno > 31) {
                e.errore = kNumeroNegativo;
                return e;
            }
        }
    }
    std::string mostrato = in.testo_immissione + in.cifra;
    // The display keeps a typed comma, while the entry text stores it as a point.
    e.testo_immissione += in.cifra == "," ? std::string(".") : in.cifra;
    const std::string& t = e.testo_immissione;

    // During date entry, or below three characters, the text is shown as typed. Over six
    // characters, a first slash without a second where the second part ends, as in "12/3456",
    // gives kMeseErrato. The entry is capped at ten characters, the length of "dd/mm/yyyy".
    if (e.ritorno_cal == 1 || t.size() < 3) {
        bool senza_barra = (car(t, 2) == '/' && car(t, 4) != '/' && car(t, 5) != '/') ||
                           (car(t, 3) == '/' && car(t, 5) != '/' && car(t, 6) != '/');
        if (t.size() > 6 && senza_barra) {
            e.errore = kMeseErrato;
            return e;
        }
        if (e.testo_immissione.size() > 10) e.testo_immissione.resize(10);
        e.display = mostrato;
        return e;
    }
    // Beyond 20 characters, or once in exponent form, x is shown in exponent format and the flag
    // is returned set.
    if (t.size() > 20 || in.display_esponenziale != 0) {
        e.display = rt::format(in.x, in.x > 0 ? "0.00E+0#" : "0.00E-0#");
        e.display_esponenziale = 1;
        return e;
    }
    size_t punto = t.find('.');
    std::string decimali = punto == std::string::npos ? std::string() : t.substr(punto + 1);
    // The whole part is grouped and the decimals are appended as typed, so typed trailing zeros
    // stay visible.
    e.display = rt::format(std::trunc(rt::val(t)), "#,##0.") + decimali;
    // A negative number above -1 keeps its sign while typed.
    if (!t.empty() && t[0] == '-' && e.display[0] != '-') e.display = "-" + e.display;
    return e;
}

DataCivile data_pasqua(int anno) {
    // Computes Gregorian Easter in integer steps. For 2024, h is 4, l is 5 and m is 0, so 123
    // gives month 3 and day 31.
    int a = anno % 19;
    int b = anno / 100;
    int c = anno % 100;
    int d = b / 4;
    int e = b % 4;
    int f = (b + 8) / 25;
    int g = (b - f + 1) / 3;
    int h = (19 * a + b - d - g + 15) % 30;
    int i = c / 4;
    int k = c % 4;
    int l = (32 + 2 * e + 2 * i - h - k) % 7;
    int m = (a + 11 * h + 22 * l) / 451;
    int mese = (h + l - 7 * m + 114) / 31;
    int giorno = (h + l - 7 * m + 114) % 31 + 1;
    return {giorno, mese, anno};
}

EsitoPasqua pasqua(const StatoDate& stato, bool display_vuoto, int anno_corrente) {
    EsitoPasqua e;
    e.stato = stato;
    double x = stato.x;
    // Years the date value cannot hold (over four digits) are refused as
    // those before the Gregorian calendar are.
    if (x != std::floor(x) || (x < 1583 && x != 0) || x > 9999) {
        e.rifiutato = true;
        return e;
    }
    int anno = display_vuoto || x == 0 ? anno_corrente : static_cast<int>(x);
    if (anno < 1583 || anno > 9999) {
        e.rifiutato = true;
        return e;
    }
    DataCivile p = data_pasqua(anno);
    StatoDate& s = e.stato;
    s.slot[2].giorno = p.giorno;
    s.slot[2].mese = p.mese;
    s.slot[2].anno = p.anno;
    s.x = valore_data(s.slot[2], s.formato_usa);
    std::string g = std::to_string(p.giorno), m = std::to_string(p.mese);
    // The parts are not padded: "31/3/2024" day-first, or "3/31/2024" in US order. The display
    // also becomes the entry text.
    e.display = (s.formato_usa == 1 ? m + "/" + g : g + "/" + m) + "/" + std::to_string(anno);
    s.testo_immissione = e.display;
    return e;
}

std::optional<int> nome_gio(const SlotData& slot2) {
    if (slot2.giorno == 0 || slot2.mese == 0 || slot2.anno == 0) return std::nullopt;
    // The day is only bounded by 31; it is not checked against the length of the month.
    if (slot2.giorno >= 32 || slot2.mese > 12) return std::nullopt;
    return giorno_settimana(numero_giorno_di(slot2.giorno, slot2.mese, slot2.anno));
}

std::string nome_giorno(std::string_view etichetta, std::string_view lingua) {
    // Finds the label in any language and returns the same weekday in lingua. Labels shared by two
    // languages ("Mon", "Dom", "Mar", "Sab") sit at the same index, so the first match is right.
    // An unknown label or language returns the label unchanged.
    for (const auto& da_lingua : kNomiSettimana) {
        for (size_t w = 0; w < 7; ++w) {
            if (da_lingua.nomi[w] != etichetta) continue;
            for (const auto& a_lingua : kNomiSettimana) {
                if (a_lingua.lingua == lingua) return std::string(a_lingua.nomi[w]);
            }
            return std::string(etichetta);
        }
    }
    return std::string(etichetta);
}

namespace {

// The parts of a date text "d/m/yyyy": one or two digits, one or two digits,
// then digits; nothing for any other text.
std::optional<std::array<std::string_view, 3>> parti_data(std::string_view testo) {
    // "5/6/2024" gives "5", "6" and "2024". A third slash lands in the year part and fails its
    // digit test.
    const std::size_t a = testo.find('/');
    const std::size_t b = a == std::string_view::npos ? a : testo.find('/', a + 1);
    if (b == std::string_view::npos) return std::nullopt;
    const std::array<std::string_view, 3> p{testo.substr(0, a), testo.substr(a + 1, b - a - 1),
                                            testo.substr(b + 1)};
    const auto cifre = [](std::string_view t, std::size_t massimo) {
        if (t.empty() || t.size() > massimo) return false;
        for (char ch : t)
            if (ch < '0' || ch > '9') return false;
        return true;
    };
    if (!cifre(p[0], 2) || !cifre(p[1], 2) || !cifre(p[2], 8)) return std::nullopt;
    return p;
}

std::string due_cifre(std::string_view t) {
    return t.size() == 1 ? "0" + std::string(t) : std::string(t);
}

}  // namespace

std::string scambia_parti(std::string_view testo) {
    const auto p = parti_data(testo);
    // Text that is not a date comes back unchanged; "5/06/2024" becomes "06/5/2024".
    if (!p) return std::string(testo);
    return std::string((*p)[1]) + "/" + std::string((*p)[0]) + "/" + std::string((*p)[2]);
}

double valore_scambiato(std::string_view testo) {
    const auto p = parti_data(testo);
    if (!p) return rt::val(testo) / 1e6;
    // "5/6/2024" gives "06" + "05" + "2024", read as 6052024 and so 6.052024, the value in the
    // other order.
    return rt::val(due_cifre((*p)[1]) + due_cifre((*p)[0]) + std::string((*p)[2])) / 1e6;
}

}  // namespace calc
