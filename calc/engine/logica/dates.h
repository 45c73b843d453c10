#pragma once
// Dates of the calculator: the date value kept on the stack, the day number
// that makes date arithmetic possible, the reading and checking of typed
// dates, the D/gg key of calendar mode (days between two dates, date plus
// days), the weekday, Easter and the exchange of the date order.
//
// A date value is a Double: dd.mmyyyy in European order (formato_usa 0),
// mm.ddyyyy in US order (formato_usa 1); 31.081869 is 31 August 1869. A whole
// number in place of a date is a number of days.
//
// Everything here is pure. The key handlers copy the shared variables they
// need into a StatoDate, call a function and, when the result carries no
// error, copy the new StatoDate back, show the display text and refresh the
// registers window.
//
// Error convention: a refusal is a calculator error code in `errore` (the key
// shows text 4000 + code, sets data_errata / errore_programma as it always
// did, and commits nothing):
//   0  "Errore"                     year text over 4 characters after a
//                                   two-digit first part
//   1  "Divisione per zero"         the same after a one-digit first part
//   10 "Manca /"                    a finished date text without its second "/"
//   11 "Mese errato"                month outside 0..12 when x or y is read again
//   12 "Giorno errato"              month outside 0..12 when a date is checked
//   13 "Numero negativo"            day outside its month's range
//   14 "Fuori dei valori consentiti" year 0 when x or y is read again; a
//                                   result of date plus days outside the years
//                                   1 to 9999
// Nothing here raises a run-time error except data_da_numero out of its range.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calc/engine/logica/stato_tasti.h"

namespace calc {

// One date slot of the shared arrays giorno, mese, anno, correzione_mese,
// anno_corretto, numero_giorno (always day, month, year, whatever the order).
// giorno is the shared Integer, held here as a Double: a plain number (a day
// count, year 0) read into a slot can leave the 16-bit range, and the caller
// stores it with rt::cint (error 6 then, as the Integer always gave).
struct SlotData {
    double giorno = 0;
    double mese = 0;
    double anno = 0;
    double correzione_mese = 0;
    double anno_corretto = 0;
    double numero_giorno = 0;
};

// A calendar date in parts.
struct DataCivile {
    int giorno = 0;
    int mese = 0;
    int anno = 0;
    bool operator==(const DataCivile&) const = default;
};

// Day number of a slot (calcola_data): fills correzione_mese, anno_corretto
// and numero_giorno. 1 January 2001 is 730866. The count follows the full
// leap-year rule, so differences are exact day counts for every year; from
// 1 March 1900 to 28 February 2100 the numbers are those of the old count
// without century rule.
SlotData calcola_data(SlotData slot);
double numero_giorno_di(double giorno, double mese, double anno);

// The date of a day number (the reverse of calcola_data for whole numbers).
// A number of 10^9 or more in absolute value raises rt::RuntimeError 6.
DataCivile data_da_numero(double numero);

// Weekday of a day number, Sunday = 1 to Saturday = 7.
int giorno_settimana(double numero);

// True when the first six decimals of v are 0: a plain number, not a date.
bool e_intero(double v);

// Leap year with the full rule (divisible by 4 and, for whole centuries, by 400).
bool bisestile(double anno);
// Days of a month (1 to 12) of a year.
int giorni_del_mese(int mese, int anno);

// Value of a slot's date in the given order: first + second/100 + year/10^6.
double valore_data(const SlotData& slot, int formato_usa);
// "dd/mm/yyyy" ("mm/dd/yyyy" in US order): two-digit day and month, the year
// with four digits or, when anno_quattro_cifre is false, without leading zeros.
std::string testo_data(const SlotData& slot, int formato_usa, bool anno_quattro_cifre = true);

// testo_giorno, testo_mese, testo_anno: the first, second and year parts of
// the last date text read. A part typed with one digit gets a leading "0", a
// part typed with more is the number without leading zeros.
struct TestiData {
    std::string giorno;
    std::string mese;
    std::string anno;
};

// The shared variables the date keys read and write.
struct StatoDate {
    std::array<SlotData, 4> slot{};
    double x = 0;
    double y = 0;
    std::string testo_immissione;            // the typed text
    StatoTasti stato = StatoTasti::Normale;  // key state of the panel
    int formato_usa = 0;
    double giorni = 0;  // day count of date plus days
    TestiData testi;
};

struct EsitoDate {
    std::optional<int> errore;  // calculator error code; empty on success
    StatoDate stato;            // the variables to commit on success
    // New text of the display when the operation sets one; empty when the
    // display shows x through the number formatter.
    std::optional<std::string> display;
    double ult_x = 0;  // last x to set (tasto_dgg only)
    bool ok() const { return !errore.has_value(); }
};

// Reads the typed text (testo_immissione) or x into slot 2 and sets x to the
// date value (controllo_data). salta_controllo_giorno is data_errata on entry:
// when set, the day is not checked against its month. testo_completo tells
// that the entry is finished (ENT, D/gg, the FIN entry): a text with a first
// "/" but no second "/" is then refused with error 10; while digits are still
// being typed the partial text is read without it.
EsitoDate controllo_data(const StatoDate& stato, bool salta_controllo_giorno, bool testo_completo);

// Reads y and x again from their values into slots 1 and 0 (cambia_formato),
// before the computation of calendar mode.
EsitoDate cambia_formato(const StatoDate& stato);

// The D/gg key of calendar mode: reads x and y again, checks x, then adds
// days (x or y a whole number: the other is the date) or counts the days
// from the date in y to the date in x. Adding days gives the date in x and
// its display text, slot 0 and slot 2 the result (the weekday label follows
// slot 2); counting gives the days in x (shown with "#,##0" by the caller,
// display empty) and slot 0 := slot 1. The stack is not lifted.
EsitoDate tasto_dgg(const StatoDate& stato);

// A date text with its first "/" but not its second ("1/2001", "12/3"):
// a finished entry like this is refused with error 10 "Manca /".
bool manca_seconda_barra(std::string_view testo);

// Live display of a number or date being typed in CAL and FIN modes
// (immissione_date), after the digit, point or ":" key `cifra`.
struct IngressoImmissione {
    std::string testo_immissione;  // the text typed so far
    std::string cifra;             // the character just typed ("/" for the ":" key)
    int modo_esp = 0;              // exponent entry on
    int ritorno_cal = 0;           // 1 = this entry is a date text
    int formato_usa = 0;
    double x = 0;
    int display_esponenziale = 0;
};
struct EsitoImmissione {
    std::optional<int> errore;  // 0 during exponent entry, 12 month, 13 day, 11 no second "/"
    std::string testo_immissione;
    int ritorno_cal = 0;
    std::string display;
    int display_esponenziale = 0;
    bool ok() const { return !errore.has_value(); }
};
EsitoImmissione immissione_date(const IngressoImmissione& in);

// Easter Sunday of a Gregorian year: (day, month).
DataCivile data_pasqua(int anno);

// The Easter key: x is the year (0, or an empty display, means anno_corrente).
// A year that is not a whole number, below 1583 (other than 0) or above 9999
// is refused: rifiutato, and the key shows its unexpected-error box. On
// success slot 2 holds the date, x its value, testo_immissione and the display
// "d/m/yyyy" ("m/d/yyyy" in US order).
struct EsitoPasqua {
    bool rifiutato = false;
    StatoDate stato;
    std::string display;
};
EsitoPasqua pasqua(const StatoDate& stato, bool display_vuoto, int anno_corrente);

// Weekday label (nome_gio): the weekday (Sunday = 1 ... Saturday = 7; the label
// shows text 77 + w) of slot 2, or empty when its day, month or year is 0, the
// day above 31 or the month above 12 (the label then stays as it is).
std::optional<int> nome_gio(const SlotData& slot2);

// The weekday abbreviation of a label in any of the four languages, in the
// language now chosen ("it", "en", "de", "es"); another text stays (nome_giorno).
std::string nome_giorno(std::string_view etichetta, std::string_view lingua);

// Exchange of the first two parts of a date text "d/m/yyyy" (each of one or
// two digits) on a change of the date order. Any other text stays.
std::string scambia_parti(std::string_view testo);
// The value of a date text with its first two parts exchanged: the digits of
// the second part, of the first (each as two) and of the year, divided by
// 10^6.
double valore_scambiato(std::string_view testo);

}  // namespace calc
