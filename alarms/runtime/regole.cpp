/*
 * Window-free rules of the alarm runtime, on serial dates whose whole part counts days and whose
 * fraction is the time of day. aggiungi_data is the base: the snooze (scadenza_prorogata, and
 * through it proroga_primo and copia_proroga) and the yearly and monthly recurrences all add
 * through it, and it falls back to the date it was given. The table functions change only slot 1,
 * or copy it into a free slot. testo_mancanti and ms_al_cambio_mancanti go in pairs, so a caller
 * can redraw just when the text changes. passo_ripeti keeps its state in the caller's counter, not
 * here.
 */
#include "alarms/runtime/regole.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "alarms/model/date_ole.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"

namespace alarms {

double aggiungi_data(double data, int unita, double quantita) {
    if (!std::isfinite(quantita)) return data;
    double q = rt::round_even(quantita);
    // Amounts beyond ten million units leave the date alone, which keeps the month count below and
    // the result within range.
    if (std::fabs(q) > 1e7) return data;
    double r = data;
    switch (unita) {
        case kAnni:
        case kMesi: {
            DataOra p = parti_ole(data);
            long long mesi = static_cast<long long>(q) * (unita == kAnni ? 12 : 1);
            long long m0 = p.mese - 1 + mesi;
            // Floor division for negative months, where C++ division truncates: January minus 2
            // months gives m0 = -2, year (-13)/12 = -1 back, month ((-2 % 12) + 12) % 12 + 1 = 11,
            // November.
            long long anno = p.anno + (m0 >= 0 ? m0 / 12 : (m0 - 11) / 12);
            int mese = static_cast<int>(((m0 % 12) + 12) % 12 + 1);
            if (anno < 100 || anno > 9999) return data;
            // A day the target month lacks becomes its last: 31 January plus one month gives 28 or
            // 29 February.
            int giorno = std::min(p.giorno, giorni_nel_mese(static_cast<int>(anno), mese));
            double frazione = data - std::floor(data);
            r = ole_da_data(static_cast<int>(anno), mese, giorno) + frazione;
            break;
        }
        case kGiorni:
            r = data + q;
            break;
        case kOre:
            r = data + q / 24.0;
            break;
        case kMinuti:
            r = data + q / 1440.0;
            break;
        default:
            return data;
    }
    return data_valida(r) ? r : data;
}

namespace {

int mese_di(double d) {
    return parti_ole(d).mese;
}

// Looks at most eight days ahead, so the loop always ends; a g that no day matches gives oggi + 9.
double calc_prossima_giorno(int g, double oggi) {
    int i = 1;
    for (; i <= 8; ++i)
        if (giorno_settimana_lun(oggi + i) == g) break;
    return oggi + i;
}

// The first day after today in month m with weekday g.
double calc_prossima(int g, int m, double oggi) {
    // Finds the first day in month m after today, then the first day from there with weekday g.
    // When that weekday falls past the month's end, the search starts again from there, at most
    // three times, and then returns the last day reached.
    double d = oggi;
    for (int giro = 0; giro < 3; ++giro) {
        int i = 1;
        for (; i <= 366; ++i)
            if (mese_di(d + i) == m) break;
        d = std::floor(d + i);
        int j = 0;
        for (; j <= 8; ++j)
            if (giorno_settimana_lun(d + j) == g) break;
        d += j;
        if (mese_di(d) == m) return std::floor(d);
    }
    return std::floor(d);
}

// w and k come from a day index of 1-28, e.g. g = 10 gives w = 3, k = 2. This month's candidate is
// taken when it is after today, else the following month's.
double calc_prossima_giorno3(int w, int k, double oggi) {
    if (w < 1 || w > 7) return oggi + 30;
    DataOra p = parti_ole(oggi);
    double c = kesimo_giorno_settimana(p.anno, p.mese, w, k);
    if (c > oggi) return c;
    DataOra q = parti_ole(ole_da_data(p.anno, p.mese + 1, 1));
    return kesimo_giorno_settimana(q.anno, q.mese, w, k);
}

// Tomorrow, while it is still in data's month; else the first day of data's month one year on: x
// minus its day plus 1.
double calc_prossima_mese(double data, double oggi) {
    if (mese_di(oggi + 1) == mese_di(data)) return oggi + 1;
    double x = aggiungi_data(data, kAnni, 1);
    DataOra p = parti_ole(x);
    return x - p.giorno + 1;
}

}  // namespace

double prossima_ricorrenza(const Ricorrenza& r, double data, double oggi) {
    const int t = r.tipo;
    const int g = r.giorno;
    // A month outside 1-12 becomes 0, read below as any month.
    const int m = r.mese >= 1 && r.mese <= 12 ? r.mese : 0;
    if (t < 1 || t > 3) return std::floor(data) + 1;
    if (g > 0) {
        switch (t) {
            case 1:
                // Kind 1 is a weekday, in month m or every week; an index above 7 names no
                // weekday.
                if (g > 7) return oggi + 9;
                return m > 0 ? calc_prossima(g, m, oggi) : calc_prossima_giorno(g, oggi);
            case 2:
                // Kind 2 repeats data yearly when a month is set, else monthly.
                return aggiungi_data(data, m > 0 ? kAnni : kMesi, 1);
            default: {
                if (g > 28) {
                    if (m > 0) return aggiungi_data(data, kAnni, 1);
                    return oggi + 30;
                }
                int w = (g - 1) / 4 + 1;
                int k = (g - 1) % 4 + 1;
                if (m > 0) {
                    int anno = parti_ole(oggi).anno;
                    double c = kesimo_giorno_settimana(anno, m, w, k);
                    return c > oggi ? c : kesimo_giorno_settimana(anno + 1, m, w, k);
                }
                return calc_prossima_giorno3(w, k, oggi);
            }
        }
    }
    // With no day index: every day of month m, or every day.
    if (m > 0) return calc_prossima_mese(data, oggi);
    return data + 1;
}

std::string testo_ora(double serial, const std::string& lingua) {
    DataOra d = parti_ole(serial);
    char b[32];
    if (lingua == "en") {
        // 12-hour clock: hour 0 reads 12 AM, hour 13 reads 1 PM.
        int h12 = d.ore % 12 == 0 ? 12 : d.ore % 12;
        std::snprintf(b, sizeof b, "%d:%02d:%02d %s", h12, d.minuti, d.secondi,
                      d.ore < 12 ? "AM" : "PM");
    } else if (lingua == "es") {
        std::snprintf(b, sizeof b, "%d:%02d:%02d", d.ore, d.minuti, d.secondi);
    } else {
        std::snprintf(b, sizeof b, "%02d:%02d:%02d", d.ore, d.minuti, d.secondi);
    }
    return b;
}

std::string testo_durata(double giorni) {
    if (!std::isfinite(giorni) || giorni < 0) return {};
    long long secondi = std::llround(giorni * 86400.0);
    char b[32];
    // The hours are not taken modulo 24, so a span of a day or more shows 24 or more hours.
    std::snprintf(b, sizeof b, "%02lld:%02lld:%02lld", secondi / 3600, secondi / 60 % 60,
                  secondi % 60);
    return b;
}

std::string testo_mancanti(double scadenza, double adesso, const std::string& giorni) {
    double d = scadenza - adesso;
    if (!std::isfinite(d)) return {};
    if (d < 1) {
        double f = std::fabs(d);
        // Overdue, d is negative and only its fraction is shown: d = -1.25 gives f = 1.25, so
        // "06:00:00".
        return testo_durata(f - std::floor(f));
    }
    // Rounded half up: 2.5 days reads "3".
    return std::to_string(static_cast<long long>(std::floor(d + 0.5))) + " " + rt::lcase(giorni);
}

std::int64_t ms_al_cambio_mancanti(double scadenza, double adesso) {
    const double d = scadenza - adesso;
    if (!std::isfinite(d)) return 1;
    double resto;  // in days
    if (d >= 1) {
        // n days shown while d is in [n - 0.5, n + 0.5), below 1 a duration.
        const double n = std::floor(d + 0.5);
        // Example: d = 2.7 shows 3 until d = 2.5, so 0.2 days remain. d = 1.2 shows 1 until d
        // drops below 1, where the duration takes over: max(0.5, 1) = 1.
        resto = d - std::max(n - 0.5, 1.0);
    } else {
        // A duration rounded to the second: it changes when the seconds pass
        // a half. Ahead they fall, overdue they grow, within the day.
        const double f = std::fabs(d);
        const double s = (f - std::floor(f)) * 86400.0;
        const double mostrato = std::round(s);
        // Ahead, s falls and the text changes when it drops under mostrato - 0.5. Overdue, s grows
        // and it changes at mostrato + 0.5.
        resto = (d >= 0 ? s - (mostrato - 0.5) : mostrato + 0.5 - s) / 86400.0;
    }
    // Just past the change, never before it.
    return std::max<std::int64_t>(1, static_cast<std::int64_t>(std::ceil(resto * 86400000.0)) + 1);
}

bool passo_ripeti(std::int64_t& contatore, std::int32_t intervallo) {
    const std::int64_t minuti = std::clamp<std::int32_t>(intervallo, 1, 60);
    // Interval 5, counter at 60000: the calls see 60000, 120000 and so on. 300000 is not below 5 ×
    // 60000, so that call returns true and puts the counter back at 60000, keeping each round
    // equally long.
    if (contatore < minuti * 60000) {
        contatore += 60000;
        return false;
    }
    contatore = 60000;
    return true;
}

Classe classifica(const Appuntamento& p, double adesso) {
    // Written as a negation, so a NaN due time counts as not due.
    if (p.attivo == 0 || !(adesso >= p.scadenza)) return Classe::Nessuna;
    if (p.ricorrente == 0) return Classe::Singolo;
    return p.scadenza == 1.0 ? Classe::SoloAvanza : Classe::Ricorrente;
}

void rimuovi_primo(Tabella& t) {
    rimuovi_slot(t, 1);
}

std::optional<double> scadenza_prorogata(double scadenza, int unita, double quantita,
                                         double adesso) {
    double quando = aggiungi_data(scadenza, unita, quantita);
    if (quando == scadenza) return std::nullopt;
    if (quando <= adesso) {
        double da_ora = aggiungi_data(adesso, unita, quantita);
        // When even adding from now gives nothing later (aggiungi_data fell back to adesso), the
        // late time stays.
        if (da_ora > adesso) quando = da_ora;
    }
    return quando;
}

void proroga_primo(Tabella& t, int unita, double quantita, double adesso) {
    Appuntamento& a = t.allarmi[1];
    if (auto quando = scadenza_prorogata(a.scadenza, unita, quantita, adesso)) a.scadenza = *quando;
    // data follows scadenza even when the snooze added nothing.
    a.data = a.scadenza;
}

bool copia_proroga(Tabella& t, int unita, double quantita, double adesso) {
    int k = primo_libero(t);
    // primo_libero gives 0 when no slot is free.
    if (k == 0) return false;
    Appuntamento c = t.allarmi[1];
    auto quando = scadenza_prorogata(c.scadenza, unita, quantita, adesso);
    if (!quando) return false;
    c.data = *quando;
    c.scadenza = *quando;
    c.attivo = -1;
    // The copy's recurrence fields are cleared, so it fires once while slot 1 keeps its
    // recurrence.
    c.ricorrente = 0;
    c.tra = 0;
    c.tipo_ricorrenza = 0;
    c.indice_giorno = 0;
    c.indice_mese = 0;
    t.allarmi[k] = c;
    return true;
}

void avanza_ricorrente(Tabella& t, double oggi) {
    Appuntamento& a = t.allarmi[1];
    a.data = prossima_ricorrenza({a.tipo_ricorrenza, a.indice_giorno, a.indice_mese}, a.data, oggi);
    // The new day at the appointment's own time of day, from its hours, minutes and seconds.
    a.scadenza = std::floor(a.data) + frazione_giorno(a.ore, a.minuti, a.secondi);
    a.data = a.scadenza;
}

Lancio scegli_lancio(const std::string& programma, const std::string& argomento,
                     const std::string& programma_spegnimento) {
    Lancio l;
    std::string p = rt::trim(programma);
    std::string inizio = rt::lcase(rt::left(p, 6));
    // Compared on the first five or six characters, lower-cased, so "HTTPS:" counts as an address
    // too.
    if (rt::left(inizio, 5) == "http:" || inizio == "https:") {
        l.tipo = Lancio::Indirizzo;
        l.eseguibile = rt::rtrim(programma);
        return l;
    }
    if (p.empty() || p[0] != '/') return l;
    if (p == programma_spegnimento) {
        l.tipo = Lancio::Spegnimento;
        return l;
    }
    l.tipo = Lancio::Programma;
    l.eseguibile = p;
    std::size_t slash = p.rfind('/');
    // A program at the root gets "/" as its folder, not an empty path.
    l.cartella = slash == 0 ? "/" : p.substr(0, slash);
    std::string a = rt::trim(argomento);
    // An argument goes along when it names a file; one that names none, or
    // one that cannot be looked at, makes the opening fail, rather than start
    // the program without it.
    if (!a.empty() && a[0] != '\0') {
        // An empty Lancio, of kind Nessuno: nothing opens.
        if (!rt::look_up(a).yes()) return Lancio{};
        l.argomenti.push_back(a);
    }
    return l;
}

Disposizione disposizione_normale(int w, int text2_width, int text3_width, int combo1_width,
                                  int command2_width) {
    Disposizione d{};
    // Example: w = 9000 gives text1 4500 wide at 2250. text2 at 2178, text3 at 4470, combo1 at
    // 5085, OK at 6327 and command2 at 7788.
    d.text1_width = static_cast<int>(w * 0.5);
    d.text1_left = (w - d.text1_width) / 2;
    d.text2_visibile = w > 7392;
    if (d.text2_visibile) {
        d.text2_left = w / 2 - text2_width - 30;
        d.text3_left = d.text2_left + text2_width;
    } else {
        // Where text2 is hidden, text3 and combo1 are centred together on the window.
        d.text2_left = 3840;
        d.text3_left = w / 2 - (combo1_width / 2 + text3_width) + 40;
    }
    d.combo1_left = d.text3_left + text3_width;
    d.ok_left = d.combo1_left + combo1_width + 30;
    d.command2_left = w - command2_width - 120;
    return d;
}

}  // namespace alarms
