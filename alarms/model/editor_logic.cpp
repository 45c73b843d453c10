/*
 * Turns what the editor's controls hold into values and into a saved slot, and takes apart the
 * paths its pickers use. valore_testo reads a typed number and feeds the box rules,
 * data_dei_controlli and componi_slot. componi_slot starts from the slot as it was and refuses a
 * save with the header's error codes. It sets the due time by one of three routes: from now, from
 * the date shown, or from the next occurrence prossima_data finds.
 */
#include "alarms/model/editor_logic.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "alarms/model/date_ole.h"
#include "alarms/model/ricorrenza.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/numtext.h"

namespace alarms {

// Copies into n only a sign, digits, one '.' and an exponent, skipping blanks before each digit,
// then gives n to strtod: " 1 0.5e2x" builds "10.5e2" and yields 1050.
double valore_testo(std::string_view text) {
    std::string n;
    std::size_t i = 0;
    auto salta = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    auto cifre = [&] {
        bool alcuna = false;
        for (salta(); i < text.size() && text[i] >= '0' && text[i] <= '9'; salta()) {
            n += text[i++];
            alcuna = true;
        }
        return alcuna;
    };
    salta();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) n += text[i++];
    bool intero = cifre();
    bool decimali = false;
    salta();
    if (i < text.size() && text[i] == '.') {
        std::size_t prima = n.size();
        n += text[i++];
        decimali = cifre();
        if (!decimali && !intero) n.resize(prima);
    }
    if (!intero && !decimali) return 0;
    salta();
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::string resto = n;
        std::size_t j = i;
        n += 'e';
        ++i;
        salta();
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) n += text[i++];
        // An "e" with no digits after it is dropped and reading stops before it, so "2e" and "2e+"
        // both read 2.
        if (!cifre()) {
            n = resto;
            i = j;
        }
    }
    return std::strtod(n.c_str(), nullptr);
}

std::string regola_ore(const std::string& text) {
    double v = valore_testo(text);
    if (v < 0) return {};
    std::string t = rt::trim(text);
    // The zero test is on the trimmed text, so " 0 " stays while "00" or "abc" empty the box.
    if (!t.empty() && t != "0" && v == 0) return {};
    return text;
}

std::string regola_minuti(const std::string& text) {
    double v = valore_testo(text);
    if (v > 59 || v < 0) return {};
    if (!text.empty() && text != "0" && v == 0) return {};
    return text;
}

std::string riga_lista(int n, const Appuntamento& a, const std::string& lingua) {
    return std::to_string(n) + ") " + (a.ricorrente != 0 ? "R " : "   ") +
           rt::trim(testo_data_ora(a.scadenza, lingua)) + " - " + rt::trim(a.testo);
}

std::optional<double> data_dei_controlli(int giorn1, const std::string& giorn1_testo, int mese1,
                                         const std::string& anno, int* errore) {
    auto rifiuta = [&](int e) -> std::optional<double> {
        if (errore) *errore = e;
        return std::nullopt;
    };
    double y = valore_testo(anno);
    if (!(y >= 1900 && y <= 9999) || y != std::floor(y)) return rifiuta(kErroreAnno);
    // Both entries are list indexes from 0, so the day index runs to 30 and the month index to 11;
    // an empty day text is refused even with a valid index.
    if (giorn1 < 0 || giorn1 > 30 || rt::trim(giorn1_testo).empty() || mese1 < 0 || mese1 > 11)
        return rifiuta(kErroreGiorno);
    // Indexes become day and month numbers: day entry 24 and month entry 11 with "2000" give 25
    // December 2000.
    return ole_da_data(static_cast<int>(y), mese1 + 1, giorn1 + 1);
}

namespace {

std::string taglia(const std::string& t, std::size_t caratteri) {
    std::size_t fine = rt::utf8_offset(t, caratteri);
    return t.substr(0, fine);
}

std::int16_t indice(int i) {
    return static_cast<std::int16_t>(i > 0 ? i : 0);
}

}  // namespace

EsitoSalva componi_slot(const Appuntamento& prima, const ModuloEditor& m, double adesso) {
    EsitoSalva e;
    Appuntamento a = prima;
    double h = valore_testo(m.ore);
    // Rounding is half to even ("2.5" gives 2) and comes before the range test, so only a value
    // outside int16 refuses the save; negative hours pass.
    double h_arrotondato = rt::round_even(h);
    if (!(h_arrotondato <= 32767 && h_arrotondato >= -32768)) {
        e.errore = kErroreOre;
        return e;
    }
    a.ore = static_cast<std::int16_t>(h_arrotondato);
    // Minutes and seconds are never refused: a value outside 0 to 32767 becomes 0, and 75 minutes
    // stays 75, which the day fraction carries into the next hour.
    auto sessanta = [](const std::string& t) {
        double v = rt::round_even(valore_testo(t));
        return static_cast<std::int16_t>(v >= 0 && v <= 32767 ? v : 0);
    };
    a.minuti = sessanta(m.minuti);
    a.secondi = sessanta(m.secondi);
    a.tra = m.tra ? -1 : 0;
    a.ricorrente = m.ricorre ? 1 : 0;
    a.testo = taglia(m.testo, kTesto);
    a.suono = m.suono;
    a.suono_attivo = m.suono_attivo;
    a.foto = m.foto;
    a.foto_attiva = m.foto_attiva;
    a.programma = m.programma;
    a.argomento = m.argomento;
    a.intervallo = m.intervallo;
    a.ripeti = m.ripeti;

    const double oggi = std::floor(adesso);
    const bool tipo_lista = a.tipo_ricorrenza >= 1 && a.tipo_ricorrenza <= 3;
    // The date the controls show: needed by an absolute date, by every kind
    // that is not a list's, and as the start of an every-day recurrence.
    int errore_data = 0;
    std::optional<double> mostrata =
        data_dei_controlli(m.giorn1, m.giorn1_testo, m.mese1, m.anno, &errore_data);
    // A relative time needs no date; a list kind with hidden date controls falls back to today
    // when they hold none.
    bool serve_data = !m.tra && (m.data_visibile || !tipo_lista);
    if (serve_data && !mostrata) {
        e.errore = errore_data;
        return e;
    }
    switch (a.tipo_ricorrenza) {
        case 1:
            a.indice_giorno = indice(m.giorno);
            break;
        case 2:
            a.indice_giorno = indice(m.giorno1);
            break;
        case 3:
            a.indice_giorno = indice(m.giorno2);
            break;
        default: {
            double g = rt::round_even(valore_testo(m.giorn1_testo));
            a.indice_giorno = static_cast<std::int16_t>(g >= 0 && g <= 31 ? g : 0);
            a.data = m.tra ? adesso : (mostrata ? *mostrata : oggi);
            break;
        }
    }
    a.indice_mese = indice(m.mese);
    // For 08:30:00 this is 8.5 / 24, about 0.354167, so every due time carries the float's
    // rounding.
    const double frazione = frazione_giorno(a.ore, a.minuti, a.secondi);
    // At 45000.25 (06:00), a one-hour entry falls due at about 45000.2917 (07:00). This works
    // because the time is added to now, not to midnight.
    if (m.tra) {
        a.data = adesso + frazione;
        a.scadenza = a.data;
    } else if (m.data_visibile) {
        a.data = *mostrata + frazione;
        a.scadenza = a.data;
    } else {
        Ricorrenza r{a.tipo_ricorrenza, a.indice_giorno, a.indice_mese};
        a.data = prossima_data(r, oggi, mostrata ? *mostrata : oggi);
        a.scadenza = a.data + frazione;
    }
    e.slot = a;
    return e;
}

// " /home/u/a.wav " gives folder "/home/u" and name "a.wav"; a bare "a.wav" has no '/' and gives
// nothing.
std::optional<PercorsoDiviso> dividi_percorso(const std::string& path) {
    std::string p = rt::trim(path);
    if (p.empty() || p[0] == '\0') return std::nullopt;
    std::size_t slash = p.rfind('/');
    if (slash == std::string::npos) return std::nullopt;
    PercorsoDiviso d;
    d.percorso = p;
    d.cartella = slash == 0 ? "/" : p.substr(0, slash);
    d.nome = rt::trim(p.substr(slash + 1));
    return d;
}

std::string unisci_percorso(const std::string& cartella, const std::string& nome) {
    if (!cartella.empty() && cartella.back() == '/') return cartella + nome;
    return cartella + "/" + nome;
}

bool e_programma(const std::string& path) {
    std::string p = rt::trim(path);
    // The extension test uses the last four characters of the trimmed text in lower case, so
    // "RUN.EXE" counts without the file existing.
    std::string fine = rt::lcase(rt::right(p, 4));
    if (fine == ".exe" || fine == ".com" || fine == ".bat" || fine == ".pif") return true;
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

}  // namespace alarms
