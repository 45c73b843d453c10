/*
 * Builds report rows as lists of print pieces placed at columns, either left-aligned or
 * right-aligned to a column end, for the page and window headers, the amortisation plan and the
 * cash-flow list. piano and elenco do the row work for both outputs. The printer and window entry
 * points only pick a column layout and the range of periods or movements, and the scroll helpers
 * turn a scroll position into that range. A period that cannot be computed stops the plan and sets
 * error 6, and the rows before it are kept.
 */
#include "calc/engine/logica/prospetti.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

#include "calc/engine/logica/formatter.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

constexpr const char* kNomeProgramma = "Quorvant";
constexpr const char* kSchemaAmmortamento = "#,##0.00;-#,##0.00;#,##0.00";
constexpr const char* kSchemaImporto = "#,##0";
// More periods than any plan can list (the scroll bar's range stays an int).
constexpr long kPeriodiMassimi = 10000000;

svc::PrintPiece a_colonna(double colonna, std::string testo, bool sottolineato = false) {
    svc::PrintPiece p;
    p.at = svc::PrintPiece::At::Column;
    p.position = colonna;
    p.text = std::move(testo);
    p.underline = sottolineato;
    return p;
}

svc::PrintPiece fino_a_colonna(double colonna, std::string testo) {
    svc::PrintPiece p = a_colonna(colonna, std::move(testo));
    p.align_right = true;
    return p;
}

RigaProspetto riga(svc::PrintLine pezzi, bool grassetto = false) {
    return RigaProspetto{std::move(pezzi), grassetto};
}

// Columns of one layout of the amortisation plan.
struct ColonneAmmortamento {
    double nr, capitale, interessi, residuo;  // heads
    double k, fine_capitale, fine_interessi, fine_residuo;
};
// The values follow the order of the struct's fields: the four heads, then the period number and
// the right ends of the three amounts.
constexpr ColonneAmmortamento kAmmortamentoStampa{30, 39, 68, 95, 31, 58, 85, 113};
constexpr ColonneAmmortamento kAmmortamentoFinestra{4, 12, 38, 65, 4, 27, 53, 85};

Prospetto piano(const DatiAmmortamento& d, long prima, long ultima, const ColonneAmmortamento& c,
                const Testi& testi) {
    Prospetto p;
    p.righe.push_back(riga({a_colonna(c.nr, "Nr."), a_colonna(c.capitale, testi(127)),
                            a_colonna(c.interessi, testi(128)), a_colonna(c.residuo, testi(129))}));
    p.righe.push_back(riga({}));
    // Each period is computed on its own from the closed formula, so a range that starts late
    // costs no more than one that starts at 1.
    for (long k = prima; k <= ultima; ++k) {
        std::optional<RigaAmmortamento> r = riga_ammortamento(d, k);
        if (!r) {
            p.errore = 6;
            break;
        }
        p.righe.push_back(
            riga({a_colonna(c.k, rt::cstr(static_cast<double>(k))),
                  fino_a_colonna(c.fine_capitale, rt::format(r->capitale, kSchemaAmmortamento)),
                  fino_a_colonna(c.fine_interessi, rt::format(r->interessi, kSchemaAmmortamento)),
                  fino_a_colonna(c.fine_residuo, rt::format(r->residuo, kSchemaAmmortamento))}));
    }
    return p;
}

// Columns of one layout of the cash-flow list.
struct ColonneMovimenti {
    double nr, testa_data, testa_importo, testa_giorni, testa_importo_giorni;  // heads
    double k, data, giorni, fine_importo, parola, tasso;
};
constexpr ColonneMovimenti kMovimentiStampa{40, 49, 67, 47, 67, 40, 48, 48, 77, 83, 40};
constexpr ColonneMovimenti kMovimentiFinestra{4, 14, 36, 18, 34, 4, 12, 22, 45, 50, 4};

// Dates mode depends on movement 1 alone: a nonzero value there makes every row read its value as
// a date.
bool in_date(const ListaFlussi& l) {
    return l.date_movimenti[1] != 0;
}

// The movement k ends the listing.
bool fine_elenco(const ListaFlussi& l, int k, bool date) {
    return date ? l.date_movimenti[k] == 0 : l.date_movimenti[k] == 0 && l.importi[k] == 0;
}

Prospetto elenco(const ListaFlussi& l, double tasso_giornaliero, int formato_usa, long prima,
                 long ultima, const ColonneMovimenti& c, const Testi& testi) {
    Prospetto p;
    const bool date = in_date(l);
    if (date)
        p.righe.push_back(riga({a_colonna(c.nr, "Nr."), a_colonna(c.testa_data, testi(130)),
                                a_colonna(c.testa_importo, testi(131))}));
    else
        p.righe.push_back(riga({a_colonna(c.nr, "Nr."), a_colonna(c.testa_giorni, testi(135)),
                                a_colonna(c.testa_importo_giorni, testi(136))}));
    p.righe.push_back(riga({}));
    // Movements are numbered from 1, so a window range starting at 0 or below is lifted to 1, and
    // the end never passes kMovimentiMassimi.
    const long da = std::max(1L, prima);
    const long a = std::min<long>(ultima, kMovimentiMassimi);
    for (long k = da; k <= a; ++k) {
        const int i = static_cast<int>(k);
        if (fine_elenco(l, i, date)) break;
        svc::PrintLine r{a_colonna(c.k, rt::cstr(static_cast<double>(k)))};
        if (date)
            r.push_back(a_colonna(c.data, testo_data_movimento(l.date_movimenti[i], formato_usa)));
        else
            r.push_back(a_colonna(c.giorni, rt::format(l.date_movimenti[i], kSchemaImporto)));
        const double importo = l.importi[i];
        r.push_back(fino_a_colonna(c.fine_importo, rt::format(importo, kSchemaImporto)));
        // An amount of 0 gets no word; negative amounts take text 132 and positive amounts take
        // text 133.
        if (importo != 0) r.push_back(a_colonna(c.parola, testi(importo < 0 ? 132 : 133)));
        p.righe.push_back(riga(std::move(r)));
    }
    p.righe.push_back(riga({}));
    // The annual rate row appears only for a nonzero, finite rate, while the empty row before it
    // is always added.
    const double annuo = tasso_annuo_prospetto(tasso_giornaliero);
    if (annuo != 0 && std::isfinite(annuo))
        p.righe.push_back(riga({a_colonna(c.tasso, testi(134) + rt::cstr(annuo) + " %")}));
    return p;
}

}  // namespace

std::vector<RigaProspetto> intestazione_stampante(const std::string& intestazione) {
    // The six default-constructed rows are the empty rows above the program's name.
    std::vector<RigaProspetto> righe(6);
    righe.push_back(riga({a_colonna(15, kNomeProgramma)}, true));
    righe.push_back(riga({}));
    righe.push_back(riga({a_colonna(36, intestazione, true)}, true));
    righe.push_back(riga({}));
    righe.push_back(riga({}));
    return righe;
}

RigaProspetto intestazione_finestra(const std::string& intestazione) {
    return riga({a_colonna(5, kNomeProgramma), a_colonna(16, intestazione, true)}, true);
}

std::optional<RigaAmmortamento> riga_ammortamento(const DatiAmmortamento& d, long k) {
    if (d.tasso == 0 || (d.val_attuale == 0 && d.rata == 0)) return std::nullopt;
    const double r = d.tasso / 100;
    const double kk = static_cast<double>(k);
    // F is the future value after k periods of PV and PMT at rate r, with payments scaled by (1 +
    // r) when they are made in advance. With PV 1000, PMT -576.19, i 10 and k 1, F is -523.81, so
    // the principal |1000 - 523.81| is 476.19, the interest |1000 - 523.81 - 576.19| is 100 and
    // the balance is 523.81.
    const double f =
        -(d.val_attuale + (1 + r * d.anticipato) * d.rata * (1 - std::pow(1 + r, -kk)) / r) *
        std::pow(1 + r, kk);
    RigaAmmortamento riga;
    riga.saldo = f;
    riga.capitale = std::fabs(d.val_attuale + f);
    riga.interessi = std::fabs(d.val_attuale + f + d.rata * kk);
    riga.residuo = std::fabs(f);
    if (!std::isfinite(riga.capitale) || !std::isfinite(riga.interessi) ||
        !std::isfinite(riga.residuo))
        return std::nullopt;
    return riga;
}

// The negated test also sends NaN to 0; 12.7 gives 12, and very large counts stop at
// kPeriodiMassimi.
long periodi_piano(double periodi) {
    if (!(periodi >= 1)) return 0;
    return static_cast<long>(std::min<double>(std::floor(periodi), kPeriodiMassimi));
}

Prospetto ammortamento_stampa(const DatiAmmortamento& d, const Testi& testi) {
    return piano(d, 1, periodi_piano(d.periodi), kAmmortamentoStampa, testi);
}

Prospetto ammortamento_finestra(const DatiAmmortamento& d, long prima, long ultima,
                                const Testi& testi) {
    const long n = periodi_piano(d.periodi);
    // Short plans ignore the scroll range and always show every period.
    if (n <= 20) return piano(d, 1, n, kAmmortamentoFinestra, testi);
    return piano(d, std::max(1L, prima), std::min(ultima, n), kAmmortamentoFinestra, testi);
}

bool ordina_movimenti(ListaFlussi& l) {
    if (!ha_frazione(l.date_movimenti[2])) return false;
    // Each pass a brings the earliest remaining date to position a. The three tables are exchanged
    // together so that a movement's date, amount and day count stay aligned, and element 0 ends up
    // holding a copy of the last exchanged values.
    const int ultimo = fine_lista(l);
    auto chiave = [&](int k) {
        PartiData p = dividi_data(l.date_movimenti[k]);
        // Dates are compared by year, then by month, then by day.
        return std::tuple(p.anno, p.mese, p.giorno);
    };
    for (int a = 1; a <= ultimo; ++a) {
        for (int b = a + 1; b <= ultimo; ++b) {
            if (chiave(a) > chiave(b)) {
                // Exchanged through element 0, as the list has always done.
                for (TabellaMovimenti* t : {&l.date_movimenti, &l.importi, &l.giorni_movimenti}) {
                    (*t)[0] = (*t)[a];
                    (*t)[a] = (*t)[b];
                    (*t)[b] = (*t)[0];
                }
            }
        }
    }
    return true;
}

int movimenti_elencati(const ListaFlussi& l) {
    const bool date = in_date(l);
    for (int k = 1; k <= kMovimentiMassimi; ++k)
        if (fine_elenco(l, k, date)) return k - 1;
    return kMovimentiMassimi;
}

Prospetto movimenti_stampa(const ListaFlussi& l, double tasso_giornaliero, int formato_usa,
                           const Testi& testi) {
    return elenco(l, tasso_giornaliero, formato_usa, 1, kMovimentiMassimi, kMovimentiStampa, testi);
}

Prospetto movimenti_finestra(const ListaFlussi& l, double tasso_giornaliero, int formato_usa,
                             long prima, long ultima, const Testi& testi) {
    return elenco(l, tasso_giornaliero, formato_usa, prima, ultima, kMovimentiFinestra, testi);
}

// Scroll units are hundredths of a row: position 150 gives 2.5, which rounds to 2.
long prima_riga_di(int posizione) {
    return static_cast<long>(rt::round_even(1 + posizione / 100.0));
}

long ultima_riga_di(int posizione) {
    return static_cast<long>(rt::round_even(21 + posizione / 100.0));
}

// The window shows 21 rows (1 to 21 at position 0). For example, 50 rows give a maximum of 2901,
// whose prima and ultima are 30 and 50; 21 rows or fewer give 1.
int massimo_scorrimento(long righe) {
    const long m = (std::min<long>(righe, kPeriodiMassimi) - 21) * 100 + 1;
    return static_cast<int>(std::max(1L, m));
}

}  // namespace calc
