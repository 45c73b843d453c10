/*
 * Keeps the FIN-mode movement list and solves it. The entry functions move a two-phase cursor
 * (FaseMovimento) and write into a copy of the list. esegui_run then fills the day gaps from the
 * dates and checks the values. It then either solves a missing end amount at a given daily rate,
 * or searches the trial percentage step by step until valore_ultima_data reaches balance. The
 * conversions turn that daily rate into the yearly percent that is shown. No function changes the
 * list it is given: results come back in EsitoIngresso or EsitoRun.
 */
#include "calc/engine/logica/flussi.h"

#include <algorithm>
#include <cmath>

#include "calc/engine/logica/dates.h"
#include "calc/engine/logica/formatter.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

constexpr double kSoglia = 1e-13;       // |E| below this balances the movements
constexpr double kPassoMinimo = 1e-11;  // the search ends when its step is this small
constexpr double kEsponenteAnnuo = 0.0027397260273972603;  // the double nearest 1/365
// Compared with the trial percentage c of the search, not with the daily rate.
constexpr double kTassoMassimo = 100000;                   // percent over the span

int segno(double v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

double valore_parti(double primo, double secondo, double anno) {
    return primo + secondo / 100 + anno / 1e6;
}

EsitoRun fallito(int codice, bool riga_tape = false) {
    EsitoRun e;
    e.errore = codice;
    e.riga_tape = riga_tape;
    return e;
}

// The next phase of an entry press; empty when it would start a movement
// beyond the capacity.
std::optional<FaseMovimento> avanza(FaseMovimento f, int capacita) {
    // Phase 1 means the movement has one of its two values, so the next press completes it in
    // place (3,1 -> 3,0); a press on a complete movement starts the next one in phase 1 (3,0 ->
    // 4,1).
    if (f.fase == 1) return FaseMovimento{f.movimento, 0};
    if (f.movimento + 1 > capacita) return std::nullopt;
    return FaseMovimento{f.movimento + 1, 1};
}

// The daily rate of a trial percentage c over L days; the negative search
// maps c below -100 onto rates between -100 % and 0.
double tasso_di_prova(double c, double l, bool negativa) {
    // Compounded over L days the daily rate gives back c percent: c = 10 over 365 days gives
    // 1.1^(1/365) - 1; a negative c in this branch uses the formula on |c| and flips the sign.
    if (!negativa) return segno(c) * (std::pow(1 + std::fabs(c) / 100, 1 / l) - 1);
    if (c > -100) return std::pow(1 + c / 100, 1 / l) - 1;
    return -(std::pow(1 - c / 100, 1 / l) - 1);
}

}  // namespace

int capacita(const ListaFlussi& l) {
    return std::clamp(l.max_movimenti, 1, kMovimentiMassimi);
}

int fine_lista(const ListaFlussi& l) {
    const int massimo = capacita(l);
    // Movement 1 is never tested, so the list always has at least one movement; with a date at 2
    // and 0 at 3 the result is 2.
    for (int k = 2; k <= massimo; ++k)
        if (l.date_movimenti[k] == 0) return k - 1;
    return massimo;
}

bool lista_in_date(const ListaFlussi& l, int ultimo) {
    // The index is clamped, so an out-of-range ultimo reads movement 0 or 600 instead of leaving
    // the array.
    return ha_frazione(l.date_movimenti[std::clamp(ultimo, 0, kMovimentiMassimi)]);
}

double numero_giorno_movimento(double data) {
    PartiData p = dividi_data(data);
    return numero_giorno_di(p.giorno, p.mese, p.anno);
}

EsitoIngresso inserisci_data(const ListaFlussi& l, FaseMovimento fase, double valore) {
    EsitoIngresso e;
    const int k = fase.movimento;
    // The check looks at the movement before the one now in entry: from movement 3 on, a date may
    // not follow a movement whose amount is still 0; movements 1 and 2 are not checked.
    if (k >= 3 && k <= kMovimentiMassimi && l.importi[k - 1] == 0) {
        e.errore = 9;
        return e;
    }
    std::optional<FaseMovimento> nuova = avanza(fase, capacita(l));
    if (!nuova) {
        e.errore = 3;
        return e;
    }
    e.lista = l;
    e.fase = *nuova;
    // The same value goes into the day gap too; esegui_run overwrites the gaps from the dates in
    // dates mode, so a day count typed here is the gap itself.
    e.lista.date_movimenti[nuova->movimento] = valore;
    e.lista.giorni_movimenti[nuova->movimento] = valore;
    return e;
}

EsitoIngresso inserisci_importo(const ListaFlussi& l, FaseMovimento fase, double importo) {
    EsitoIngresso e;
    const int k = fase.movimento;
    if (k >= 3 && k <= kMovimentiMassimi && l.date_movimenti[k - 1] == 0) {
        e.errore = 8;
        return e;
    }
    std::optional<FaseMovimento> nuova = avanza(fase, capacita(l));
    if (!nuova) {
        e.errore = 3;
        return e;
    }
    e.lista = l;
    e.fase = *nuova;
    e.lista.importi[nuova->movimento] = importo;
    return e;
}

double data_da_immissione(double x, int formato_usa) {
    // Dates are kept day first whatever the order: 08.311869 typed in US order splits as 8, 31,
    // 1869 and comes back as 31.081869.
    if (formato_usa != 1 || !ha_frazione(x)) return x;
    PartiData p = dividi_data(x);  // month, day, year as typed
    return valore_parti(p.mese, p.giorno, p.anno);
}

std::string testo_data_movimento(double data, int formato_usa) {
    if (!ha_frazione(data)) return rt::cstr(data);
    return testo_parti_data(dividi_data(data), formato_usa == 1);
}

std::optional<double> valore_ultima_data(const ListaFlussi& l, int ultimo, double d) {
    // A base 1 + d of 0 or below cannot be raised to fractional or negative day counts; a NaN d
    // fails the first test too.
    if (!(1 + d > 0) || !std::isfinite(d)) return std::nullopt;
    ultimo = std::clamp(ultimo, 1, kMovimentiMassimi);
    const double base = 1 + d;
    const int s = segno(l.importi[1]);
    double a = l.importi[1], b = 0;
    // Both sums grow by (1 + d) to the power of each following gap, so every amount is carried to
    // the last date; an amount of the first movement's sign joins a, any other joins b.
    for (int k = 2; k <= ultimo - 1; ++k) {
        const double fattore = std::pow(base, l.giorni_movimenti[k]);
        a *= fattore;
        b *= fattore;
        if (segno(l.importi[k]) == s)
            a += l.importi[k];
        else
            b += l.importi[k];
    }
    const double fattore = ultimo >= 2 ? std::pow(base, l.giorni_movimenti[ultimo]) : 1;
    a = std::fabs(a * fattore);
    // The last amount joins b whatever its sign. Example: -100, then 110 one day later: at d =
    // 0.1, a = 110 and E = 110 - 110 = 0; at d = 0, E = 100 - 110 = -10.
    const double e = a - std::fabs(b * fattore + (ultimo >= 2 ? l.importi[ultimo] : 0));
    if (!std::isfinite(e)) return std::nullopt;
    return e;
}

std::optional<double> tasso_giornaliero_da_annuo(double annuo) {
    if (!(annuo > -100) || !std::isfinite(annuo)) return std::nullopt;
    // 10 % gives 1.1^(1/365) - 1, about 0.000261 a day.
    double d = std::pow(annuo / 100 + 1, kEsponenteAnnuo) - 1;
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

double tasso_annuo(double d) {
    return 100 * (std::pow(1 + d, 365) - 1);
}

double tasso_annuo_richiamato(double d) {
    return std::floor(1e14 * (0.5e-13 + tasso_annuo(d))) / 1e14;
}

double tasso_annuo_prospetto(double d) {
    const double v = std::pow(1 + d, 365) - 1;
    // v is a fraction, so 1e4 * |v| counts hundredths of a percent: v = 0.123456 gives 1234 and
    // 12.34; the 1e-6 lets a product a hair below a whole count reach it.
    return segno(v) * std::floor(1e4 * std::fabs(v) + 1e-6) / 100;
}

EsitoRun esegui_run(const ListaFlussi& lista, double d, const std::function<void()>& passo) {
    ListaFlussi l = lista;
    const int ultimo = fine_lista(l);
    // Both ends at 0 also count as the same sign and are refused.
    if (segno(l.importi[ultimo]) == segno(l.importi[1])) return fallito(6);

    // Day gaps of a list of dates; a list of day counts keeps those typed.
    if (lista_in_date(l, ultimo)) {
        // Gap k becomes the day-number difference of dates k and k - 1; gap 1 stays as typed and
        // nothing below reads it.
        for (int k = 1; k <= ultimo - 1; ++k)
            l.giorni_movimenti[k + 1] = numero_giorno_movimento(l.date_movimenti[k + 1]) -
                                        numero_giorno_movimento(l.date_movimenti[k]);
    }
    for (int k = 1; k <= ultimo; ++k)
        if (!std::isfinite(l.giorni_movimenti[k]) || !std::isfinite(l.importi[k]))
            return fallito(0);

    EsitoRun e;
    e.ultimo = ultimo;

    // Missing last or first amount at the known rate.
    if (d != 0 && (l.importi[ultimo] == 0 || l.importi[1] == 0)) {
        if (!(1 + d > 0) || !std::isfinite(d)) return fallito(0);
        double v;
        if (l.importi[ultimo] == 0) {
            e.compito = CompitoRun::Ultimo;
            v = -l.importi[1];
            for (int k = 2; k <= ultimo; ++k)
                v = v * std::pow(1 + d, l.giorni_movimenti[k]) - l.importi[k];
            l.importi[ultimo] = v;
        } else {
            e.compito = CompitoRun::Primo;
            v = -l.importi[ultimo];
            for (int k = ultimo; k >= 2; --k)
                v = v * std::pow(1 + d, -l.giorni_movimenti[k]) - l.importi[k - 1];
            l.importi[1] = v;
        }
        if (!std::isfinite(v)) return fallito(0);
        e.x = v;
        e.lista = l;
        e.tasso_giornaliero = d;
        return e;
    }

    // Rate search. The span of the trial rates: the days from the first to
    // the last movement, at most a year.
    double span = 0;
    for (int k = 2; k <= ultimo; ++k)
        if (l.giorni_movimenti[k] >= 0) span += l.giorni_movimenti[k];
    // Gaps of negative days are left out of the span.
    span = std::min(span, 365.0);
    std::optional<double> valore = valore_ultima_data(l, ultimo, 0);
    // E(0) tells the way to search: below 0 the rate must rise, above 0 it must fall; exactly 0
    // gives rate 0 without a search.
    if (!valore || span == 0) return fallito(0);

    double tasso = 0;
    if (*valore != 0) {
        const bool negativa = *valore > 0;
        // c is the trial percentage over the span and b^h its current step; in the positive search
        // the step goes 10, then 1, 0.1, 0.01 as each overshoot steps back and shrinks it.
        double c = 0, b = 10, h = 1;
        bool trovato = false;
        for (long passi = 0; passi < kPassiRicercaFlussi; ++passi) {
            const double ev = *valore;
            if (!negativa) {
                if (ev < -kSoglia) {
                    if (std::fabs(b) < 1) h = 1;
                    c += std::pow(b, h);
                    // A c of 0 would give a trial rate of 0, refused with error 16, so the search
                    // steps just off it.
                    if (c == 0) c = 0.1;
                    if (c > kTassoMassimo) return fallito(18, true);
                } else {
                    c -= std::pow(b, h);
                    if (c == 0) c = 1e-10;
                    b /= 10;
                    if (b <= kPassoMinimo || std::fabs(ev) < kSoglia) {
                        trovato = true;
                        break;
                    }
                    h -= 1;
                }
            } else {
                // The negative search mirrors this, but its step's exponent grows on each fall
                // (first 100, then 1000), so c can go far below -100.
                if (ev > kSoglia) {
                    if (c == 0) c = 1e-10;
                    h = std::fabs(b) < 1 ? 1 : h + 1;
                    c -= std::pow(b, h);
                } else {
                    c += std::pow(b, h);
                    if (c == 0) c = 1e-10;
                    b /= 10;
                    if (b <= kPassoMinimo || std::fabs(ev) < kSoglia) {
                        trovato = true;
                        break;
                    }
                    h = std::fabs(b) < 1 ? 1 : h - 1;
                }
                // Keeps c off -100, where tasso_di_prova changes formula.
                if (c == -100) c = -99.99999999;
            }
            if (!std::isfinite(c)) return fallito(0);
            double prova = tasso_di_prova(c, span, negativa);
            if (prova == 0) return fallito(16);
            if (prova == -1) prova = 0.9999999999;
            // passo runs once per trial, before that trial's evaluation.
            if (passo) passo();
            valore = valore_ultima_data(l, ultimo, prova);
            if (!valore) return fallito(0);
            tasso = prova;
        }
        // Running through kPassiRicercaFlussi steps without a stop is a failure.
        if (!trovato) return fallito(0);
    }
    // e.x is the yearly percent of the daily rate found; the daily rate itself goes to
    // tasso_giornaliero.
    const double annuo = tasso_annuo(tasso);
    if (!std::isfinite(annuo)) return fallito(0);
    e.compito = CompitoRun::Tasso;
    e.x = annuo;
    e.tasso_giornaliero = tasso;
    e.lista = l;
    return e;
}

}  // namespace calc
