#pragma once
// The two financial reports as rows of text at print columns: the
// amortisation plan of the time-value registers and the list of dated cash
// flows. The printer and the report window take the same rows; only the
// columns and the rows shown differ. Texts come through `testi` (text N of
// the current language).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/engine/logica/flussi.h"
#include "platform/runtime/print_line.h"

namespace calc {

// One row of a report; an empty row has no pieces.
struct RigaProspetto {
    svc::PrintLine pezzi;
    bool grassetto = false;
    bool operator==(const RigaProspetto&) const = default;
};

using Testi = std::function<std::string(int numero)>;

inline constexpr const char* kFontProspetto = "Times New Roman";
inline constexpr double kPuntiProspetto = 10;
inline constexpr double kInizioProspetto = 40;  // twips from the left and top
// Width of a print column in twips on the report window: the average
// character width of the report font (0.401 of its size).
inline constexpr double kColonnaFinestra = kPuntiProspetto * 20 * 0.401;

// Page header of the printer: six empty rows, the program's name, an empty
// row, the heading underlined, two empty rows.
std::vector<RigaProspetto> intestazione_stampante(const std::string& intestazione);
// Header row of the report window: the program's name and the heading.
RigaProspetto intestazione_finestra(const std::string& intestazione);

// Amortisation plan ------------------------------------------------------------

struct DatiAmmortamento {
    double periodi = 0;  // n
    double tasso = 0;    // i, percent per period
    double val_attuale = 0;
    double rata = 0;
    int anticipato = 0;  // 1: payments in advance
};

// Period k: the principal and the interest paid up to and including it, the
// balance still open, and the balance F itself.
struct RigaAmmortamento {
    double capitale = 0, interessi = 0, residuo = 0, saldo = 0;
};

// Empty (error 6) when the rate is 0 or PV and PMT are both 0, or when a
// value is not finite.
std::optional<RigaAmmortamento> riga_ammortamento(const DatiAmmortamento& d, long k);

// Number of periods of the plan: the whole periods of n, 0 below 1.
long periodi_piano(double periodi);

struct Prospetto {
    std::vector<RigaProspetto> righe;
    std::optional<int> errore;  // the rows stop where it was met
};

// The plan for the printer: column heads, an empty row, every period.
Prospetto ammortamento_stampa(const DatiAmmortamento& d, const Testi& testi);
// The plan in the window: column heads, an empty row, the periods from prima
// to ultima (all of them up to 20 periods).
Prospetto ammortamento_finestra(const DatiAmmortamento& d, long prima, long ultima,
                                const Testi& testi);

// Cash-flow list ---------------------------------------------------------------

// Sorts the list by date when movement 2 holds a date: movements a < b are
// exchanged (date, amount and day count) when a's date is later. True when
// it sorted.
bool ordina_movimenti(ListaFlussi& l);

// Rows a report lists: up to the first date value 0 (dates mode, movement 1
// holds a date) or the first movement whose day value and amount are both 0.
int movimenti_elencati(const ListaFlussi& l);

Prospetto movimenti_stampa(const ListaFlussi& l, double tasso_giornaliero, int formato_usa,
                           const Testi& testi);
Prospetto movimenti_finestra(const ListaFlussi& l, double tasso_giornaliero, int formato_usa,
                             long prima, long ultima, const Testi& testi);

// The report window's rows for its scroll position p: prima and ultima rounded
// half to even. The scroll maximum that reaches the last of `righe` rows.
long prima_riga_di(int posizione);
long ultima_riga_di(int posizione);
int massimo_scorrimento(long righe);

}  // namespace calc
