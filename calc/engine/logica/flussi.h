#pragma once
// Dated cash flows of FIN mode: the list of up to 600 movements (an amount
// with a date or with a number of days since the previous movement), the
// two-step entry of a movement, the value at the last date E(d), the searches
// for the daily rate that balances the movements, the missing first or last
// amount at a known rate, and the conversions between the yearly rate shown
// (percent, compounded daily) and the daily rate kept.
//
// Everything here is pure: the keys copy the shared list into a ListaFlussi,
// call a function and commit the result only when it carries no error.
//
// A date of a movement is always kept day first, dd.mmyyyy; a whole number in
// its place is a day count. The US date order only changes how dates are
// typed and shown.
//
// Error codes (calculator errors, text 4000 + code):
//   0  a run-time failure: a span of 0 days, a value that is not finite, a
//      search that found no rate within its bounds
//   3  "Superati 600 valori"      an entry would start movement 601
//   6  "Errore di segno"          first and last amounts of the same sign
//   8  "Manca la data precedente" amount while the previous movement has no date
//   9  "Manca importo precedente" date while the previous movement has no amount
//   14 "Fuori dei valori consentiti" a yearly rate of -100 % or below
//   16 "Tasso = false"            a trial rate is exactly 0
//   18 "Tasso troppo alto"        the positive search passes 100000 %
#include <array>
#include <functional>
#include <optional>
#include <string>

namespace calc {

inline constexpr int kMovimentiMassimi = 600;

using TabellaMovimenti = std::array<double, kMovimentiMassimi + 1>;

struct ListaFlussi {
    TabellaMovimenti importi{};
    TabellaMovimenti date_movimenti{};
    TabellaMovimenti giorni_movimenti{};
    int max_movimenti = kMovimentiMassimi;
};

// The capacity actually used: max_movimenti kept within 1 to 600.
int capacita(const ListaFlussi& l);

// The last movement: the first k from 2 whose date value is 0, less one, or
// the capacity when there is none.
int fine_lista(const ListaFlussi& l);

// True when the list is in dates mode: the last movement's date value has a
// fraction (a calendar date, not a day count).
bool lista_in_date(const ListaFlussi& l, int ultimo);

// Day number of a date value dd.mmyyyy.
double numero_giorno_movimento(double data);

// The phase of the entry: movimento_corrente and fase_movimento.
struct FaseMovimento {
    int movimento = 0;
    int fase = 0;
};

struct EsitoIngresso {
    std::optional<int> errore;
    ListaFlussi lista;
    FaseMovimento fase;
    bool ok() const { return !errore.has_value(); }
};

// The date key: stores a date value (day first) or a day count into the
// movement the press completes or starts.
EsitoIngresso inserisci_data(const ListaFlussi& l, FaseMovimento fase, double valore);
// The amount key.
EsitoIngresso inserisci_importo(const ListaFlussi& l, FaseMovimento fase, double importo);

// The date value to keep for x typed on the date key: a date typed in US
// order (mm.ddyyyy) becomes dd.mmyyyy; a whole number stays a day count.
double data_da_immissione(double x, int formato_usa);

// The text of a movement's date value: a whole number as its number text, a
// date as "dd/mm/yyyy" ("mm/dd/yyyy" in US order).
std::string testo_data_movimento(double data, int formato_usa);

// Value at the last date for the daily rate d (E(d)): the value of the
// movements that share the first movement's sign less that of the others.
// Empty when 1 + d <= 0 or when the value is not finite.
std::optional<double> valore_ultima_data(const ListaFlussi& l, int ultimo, double d);

// Rate conversions. The daily rate of a yearly rate in percent; empty
// (error 14) for -100 % or below.
std::optional<double> tasso_giornaliero_da_annuo(double annuo);
// The yearly rate in percent of a daily rate: 100 ((1 + d)^365 - 1).
double tasso_annuo(double d);
// The yearly rate as the recall key shows it: rounded at the 14th decimal.
double tasso_annuo_richiamato(double d);
// The yearly rate as a report prints it: two decimals, cut toward zero.
double tasso_annuo_prospetto(double d);

// The "r&un" key: the rate, or the missing last or first amount when the
// rate is known.
enum class CompitoRun { Tasso, Ultimo, Primo };

struct EsitoRun {
    std::optional<int> errore;
    // A failed search that still writes the key's tape line (error 18).
    bool riga_tape = false;
    CompitoRun compito = CompitoRun::Tasso;
    int ultimo = 0;
    double x = 0;
    // On success: the list with its day gaps (and the solved amount), the
    // daily rate.
    ListaFlussi lista;
    double tasso_giornaliero = 0;
    bool ok() const { return !errore.has_value(); }
};

// Limit of the rate searches' steps; a search that reaches it found no rate.
inline constexpr long kPassiRicercaFlussi = 200000;

// `passo` runs before each evaluation of a search (the event loop's turn).
EsitoRun esegui_run(const ListaFlussi& l, double tasso_giornaliero,
                    const std::function<void()>& passo = {});

}  // namespace calc
