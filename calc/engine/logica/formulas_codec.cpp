#include "calc/engine/logica/formulas_codec.h"

#include "calc/engine/logica/stato_condiviso.h"
#include "platform/runtime/codepage.h"

namespace calc {
namespace formule_file {

namespace {

constexpr int kLivelli = 11;
constexpr int kRegistri = 8;
constexpr char kEscape = '\\';

// The escaped form of each character that needs one.
const char* escape_di(char c) {
    switch (c) {
        case '#':
            return "\\#";
        case '|':
            return "\\|";
        case '@':
            return "\\@";
        case '\\':
            return "\\\\";
        case '\r':
            return "\\r";
        case '\n':
            return "\\n";
        default:
            return nullptr;
    }
}

void aggiungi(std::string& riga, std::string_view testo) {
    for (char c : testo) {
        if (const char* e = escape_di(c))
            riga += e;
        else
            riga += c;
    }
}

// The character an escape stands for, or 0 when "\" stands for itself.
char da_escape(char c) {
    switch (c) {
        case '#':
        case '|':
        case '@':
        case '\\':
            return c;
        case 'r':
            return '\r';
        case 'n':
            return '\n';
        default:
            return 0;
    }
}

std::string togli_escape(std::string_view grezzo) {
    std::string testo;
    testo.reserve(grezzo.size());
    for (std::size_t i = 0; i < grezzo.size(); ++i) {
        if (grezzo[i] == kEscape && i + 1 < grezzo.size()) {
            if (char c = da_escape(grezzo[i + 1])) {
                testo += c;
                ++i;
                continue;
            }
        }
        testo += grezzo[i];
    }
    return testo;
}

// Position of the first separator of `separatori` at or after `da` that no
// escape precedes; npos when there is none.
std::size_t trova(std::string_view grezzo, std::size_t da, std::string_view separatori) {
    for (std::size_t i = da; i < grezzo.size(); ++i) {
        if (grezzo[i] == kEscape && i + 1 < grezzo.size() && da_escape(grezzo[i + 1])) {
            ++i;
            continue;
        }
        if (separatori.find(grezzo[i]) != std::string_view::npos) return i;
    }
    return std::string_view::npos;
}

// The boxes of one level from the text after its formula: "#" ends a box
// text, "|" ends its lower register and moves to the next register (after
// the eighth, back to the first). Text after the last separator is ignored.
void leggi_registri(std::string_view coda, Shared& s, int livello) {
    std::size_t p = 0;
    int k = 0;
    for (std::size_t i = trova(coda, 0, "#|"); i != std::string_view::npos;
         i = trova(coda, p, "#|")) {
        std::string pezzo = togli_escape(coda.substr(p, i - p));
        if (coda[i] == '#') {
            s.caselle[livello][k] = std::move(pezzo);
        } else {
            s.registri_inferiori[livello][k] = std::move(pezzo);
            if (++k == kRegistri) k = 0;
        }
        p = i + 1;
    }
}

}  // namespace

std::string componi(const Shared& s) {
    std::string riga;
    for (int j = 0; j < kLivelli; ++j)
        riga += componi_livello(s, j);
    return riga;
}

std::string componi_livello(const Shared& s, int livello) {
    std::string riga;
    aggiungi(riga, s.formule[livello]);
    riga += '#';
    for (int k = 0; k < kRegistri; ++k) {
        aggiungi(riga, s.caselle[livello][k]);
        riga += '#';
        aggiungi(riga, s.registri_inferiori[livello][k]);
        riga += '|';
    }
    riga += '@';
    return riga;
}

void leggi_livello(std::string_view testo, Shared& s, int livello) {
    std::size_t cancelletto = trova(testo, 0, "#");
    if (cancelletto == std::string_view::npos) {
        s.formule[livello] = togli_escape(testo);
        return;
    }
    s.formule[livello] = togli_escape(testo.substr(0, cancelletto));
    leggi_registri(testo.substr(cancelletto + 1), s, livello);
}

std::vector<std::string_view> dividi_livelli(std::string_view testo) {
    std::vector<std::string_view> pezzi;
    std::size_t inizio = 0;
    for (std::size_t i = trova(testo, 0, "@"); i != std::string_view::npos;
         i = trova(testo, inizio, "@")) {
        pezzi.push_back(testo.substr(inizio, i - inizio));
        inizio = i + 1;
    }
    return pezzi;
}

namespace {

rt::Bytes in_file(const std::string& riga_utf8) {
    std::string riga = rt::utf8_to_cp1252(riga_utf8) + "\r\n";
    return rt::Bytes(riga.begin(), riga.end());
}

}  // namespace

rt::Bytes contenuto(const Shared& s) {
    return in_file(componi(s));
}

Livelli livelli(const Shared& s) {
    Livelli l;
    for (int j = 0; j < kLivelli; ++j)
        l[j] = componi_livello(s, j);
    return l;
}

rt::Bytes contenuto_unito(const rt::Bytes& file, const Shared& s,
                          const std::array<bool, 11>& propri) {
    Shared dal_file = s;
    leggi_contenuto(file, dal_file);
    std::string riga;
    for (int j = 0; j < kLivelli; ++j)
        riga += componi_livello(propri[j] ? s : dal_file, j);
    return in_file(riga);
}

void leggi(std::string_view testo, Shared& s) {
    s.formule[11].clear();
    // A level whose segment has no "#" takes its boxes from the text after
    // the previous level's formula.
    std::string_view coda;
    int livello = 0;
    std::size_t inizio = 0;
    for (std::size_t i = trova(testo, 0, "@"); i != std::string_view::npos;
         i = trova(testo, inizio, "@")) {
        std::string_view segmento = testo.substr(inizio, i - inizio);
        std::size_t cancelletto = trova(segmento, 0, "#");
        if (cancelletto == std::string_view::npos) {
            s.formule[livello] = togli_escape(segmento);
        } else {
            s.formule[livello] = togli_escape(segmento.substr(0, cancelletto));
            coda = segmento.substr(cancelletto + 1);
        }
        leggi_registri(coda, s, livello);
        inizio = i + 1;
        if (inizio >= testo.size()) break;
        if (++livello == kLivelli) livello = 0;
    }
    s.formule[11].clear();
}

void leggi_contenuto(const rt::Bytes& bytes, Shared& s) {
    // The lines of the file are joined without a separator.
    std::string testo;
    testo.reserve(bytes.size());
    for (std::uint8_t b : bytes)
        if (b != '\r' && b != '\n') testo += static_cast<char>(b);
    leggi(rt::cp1252_to_utf8(testo), s);
}

}  // namespace formule_file
}  // namespace calc
