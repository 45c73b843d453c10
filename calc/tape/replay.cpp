/*
 * Keeps the replay table: registra and registra_seguito check each row against the registrate map
 * at once but only queue it in in_attesa, and the first esegui, elenca, catena_vuota or conosce
 * call turns the queue into per-chain maps through Dati::indice. catena_di picks a line's chain by
 * a case-blind prefix. Inside the chain, the exact-name map is tried first, then the prefix rows
 * in registration order. Window hooks sit in a vector that is searched linearly. The one table is
 * built on first use.
 */
#include "calc/tape/replay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

// Tool-window chains in the order their prefixes are tried; "form31" takes
// every other name beginning with "form".
constexpr std::array<std::string_view, 11> kPrefissi = {
    "form36", "form6", "form5",  "form29", "form28", "form30",
    "form34", "form7", "form37", "form39", "form40",
};
// The fallback chain for "form" names that match no prefix above, e.g. "form12.x"; a name like
// "form51.x" still goes to "form5", since the match is by prefix.
constexpr std::string_view kCatenaComplessi = "form31";

// Main-chain names that belong to a tool window (the integral window and the
// formula panel's level key): without their rows the window is missing.
constexpr std::array<std::string_view, 6> kNomiDiFinestra = {
    "apri_f", "coeff_a", "coeff_b", "intervallo", "integrale", "derivata",
};

// The cast to unsigned char keeps std::tolower defined for bytes above 127. Example:
// "FORM36.vettx" with prefix "form36" gives true; a text shorter than the prefix gives false.
bool inizia_senza_maiuscole(std::string_view testo, std::string_view prefisso) {
    if (testo.size() < prefisso.size()) return false;
    for (std::size_t i = 0; i < prefisso.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(testo[i])) !=
            std::tolower(static_cast<unsigned char>(prefisso[i])))
            return false;
    }
    return true;
}

// The empty key is the main chain and counts as valid here; registra_finestra refuses it on its
// own.
bool catena_valida(std::string_view catena) {
    return catena.empty() || catena == kCatenaComplessi ||
           std::find(kPrefissi.begin(), kPrefissi.end(), catena) != kPrefissi.end();
}

}  // namespace

std::int16_t LineaReplay::indice() const {
    return rt::cint(valore);
}

std::int16_t LineaReplay::argomento_intero() const {
    // Checked before converting, so a non-numeric argument raises 13 rather than reading as some
    // value.
    if (!rt::is_numeric(argomento)) rt::raise(13);
    return rt::cint(rt::val(argomento));
}

// The closing character is assumed, not checked. Example: "abc[xy]" gives aperta 3 and size 7, so
// substr(4, 2) is "xy". A "[" as the last character gives empty.
std::string LineaReplay::parentesi() const {
    std::string t = rt::trim(linea);
    auto aperta = t.find('[');
    if (aperta == std::string::npos || t.size() < aperta + 2) return {};
    return t.substr(aperta + 1, t.size() - aperta - 2);
}

// With n 0 or below nothing is read or skipped, but testo_lungo is still replaced by an empty
// text. The returned reference is the shared field, so the next call overwrites it.
const std::string& LineaReplay::pezzi(int n) {
    std::string unito;
    for (int k = 1; k <= n; ++k)
        unito += rt::trim(leggi_pezzo(k));
    if (n > 0) salta_pezzi(n);
    sh().testo_lungo = std::move(unito);
    return sh().testo_lungo;
}

struct TabellaReplay::Dati {
    struct Catena {
        // By whole name: the row's handler (nullptr for a row that only
        // lists), then its follow-ups.
        std::unordered_map<std::string, std::vector<GestoreReplay>> esatte;
        std::unordered_map<std::string, ElencoReplay> elenchi;
        std::vector<RigaReplay> iniziali;
        // Rows compared by the whole name always enter esatte, even with a nullptr handler, so
        // only a chain with no rows at all counts as empty.
        bool vuota() const { return esatte.empty() && iniziali.empty(); }
    };
    std::unordered_map<std::string, Catena> catene;
    // Rows and follow-ups registered and not yet indexed: the index is built
    // when the first line is replayed or listed, not at every start.
    struct InAttesa {
        std::string catena;
        std::vector<RigaReplay> righe;
        std::string seguito_di;  // a follow-up (righe empty): the row it follows
        GestoreReplay seguito = nullptr;
    };
    std::vector<InAttesa> in_attesa;
    std::vector<Voce> finestre;
    // Every name registered, by chain: how its row compares, and what runs
    // for it (the row's handler, then its follow-ups).
    struct Registrata {
        Confronto confronto;
        std::vector<GestoreReplay> gestori;
    };
    std::map<std::pair<std::string, std::string>, Registrata> registrate;

    // Queue order is registration order, and registra_seguito needs its row registered first. So
    // each follow-up lands after its row's handler in esatte. It mutates through d_ while being
    // called from const methods.
    const std::unordered_map<std::string, Catena>& indice() {
        for (InAttesa& a : in_attesa) {
            Catena& c = catene[a.catena];
            if (a.seguito != nullptr) c.esatte[a.seguito_di].push_back(a.seguito);
            for (const RigaReplay& r : a.righe) {
                if (r.confronto == Confronto::inizio) {
                    c.iniziali.push_back(r);
                } else {
                    // A nullptr handler is still stored, so the name is known; esegui skips it.
                    c.esatte[r.nome].push_back(r.gestore);
                    if (r.elenco != nullptr) c.elenchi[r.nome] = r.elenco;
                }
            }
        }
        in_attesa.clear();
        return catene;
    }
};

TabellaReplay::TabellaReplay() : d_(std::make_unique<Dati>()) {}
TabellaReplay::~TabellaReplay() = default;

void TabellaReplay::registra(std::string_view catena, std::span<const RigaReplay> righe) {
    // Error 5 stops a bad chain key or a row with no name or with neither a handler nor a listing,
    // before anything is stored.
    if (!catena_valida(catena)) rt::raise(5);
    for (const RigaReplay& r : righe)
        if (r.nome == nullptr || (r.gestore == nullptr && r.elenco == nullptr)) rt::raise(5);
    // A name registered twice in a chain would run its line twice, or run a
    // handler the line was not recorded for: a programming error that stops
    // the start, naming the row. The rows are checked before any is added.
    for (std::size_t i = 0; i < righe.size(); ++i) {
        // Catches a name already in the chain from an earlier call and one repeated earlier in
        // this same span. Example: rows {"a", "b", "a"} throw at i = 2, and no row of the span is
        // added.
        bool doppia = d_->registrate.count({std::string(catena), righe[i].nome}) > 0;
        for (std::size_t j = 0; j < i && !doppia; ++j)
            doppia = std::string_view(righe[j].nome) == righe[i].nome;
        if (doppia)
            throw std::logic_error("the replay row \"" + std::string(righe[i].nome) +
                                   "\" is registered twice");
    }
    // The row's handler goes first in gestori even when it is nullptr, so registra_seguito's
    // duplicate check also sees it.
    for (const RigaReplay& r : righe)
        d_->registrate[{std::string(catena), r.nome}] = {r.confronto, {r.gestore}};
    d_->in_attesa.push_back({std::string(catena), {righe.begin(), righe.end()}, {}, nullptr});
}

void TabellaReplay::registra_seguito(std::string_view catena, std::string_view nome,
                                     GestoreReplay seguito) {
    if (!catena_valida(catena) || seguito == nullptr) rt::raise(5);
    const std::string riga(nome);
    auto it = d_->registrate.find({std::string(catena), riga});
    // Prefix rows cannot take follow-ups, since the follow-up is filed under the exact name.
    if (it == d_->registrate.end() || it->second.confronto != Confronto::nome)
        throw std::logic_error("the replay row \"" + riga +
                               "\" that a follow-up runs after is not registered");
    std::vector<GestoreReplay>& gestori = it->second.gestori;
    if (std::find(gestori.begin(), gestori.end(), seguito) != gestori.end())
        throw std::logic_error("the follow-up of the replay row \"" + riga +
                               "\" is registered twice");
    gestori.push_back(seguito);
    d_->in_attesa.push_back({std::string(catena), {}, riga, seguito});
}

void TabellaReplay::registra_finestra(std::string_view catena, const FinestraReplay& finestra) {
    // The main chain has no window, so "" is refused here too.
    if (catena.empty() || !catena_valida(catena)) rt::raise(5);
    if (this->finestra(catena) != nullptr)
        throw std::logic_error("the replay window of chain \"" + std::string(catena) +
                               "\" is registered twice");
    d_->finestre.push_back({std::string(catena), finestra});
}

std::string_view TabellaReplay::catena_di(std::string_view nome) {
    if (!inizia_senza_maiuscole(nome, "form")) return {};
    for (std::string_view p : kPrefissi)
        if (inizia_senza_maiuscole(nome, p)) return p;
    return kCatenaComplessi;
}

// Unknown lines of a chain with rows return ignota, but a main-chain name listed in
// kNomiDiFinestra returns finestra_mancante whether the main chain is empty or filled but lacks
// its row.
EsitoReplay TabellaReplay::esegui(LineaReplay& linea) const {
    std::string_view catena = catena_di(linea.nome);
    const auto& catene = d_->indice();
    auto it = catene.find(std::string(catena));
    if (it == catene.end() || it->second.vuota()) {
        if (!catena.empty()) return EsitoReplay::finestra_mancante;
        if (std::find(kNomiDiFinestra.begin(), kNomiDiFinestra.end(), linea.nome) !=
            kNomiDiFinestra.end())
            return EsitoReplay::finestra_mancante;
        return EsitoReplay::ignota;
    }
    const Dati::Catena& c = it->second;
    // An exact match runs every handler and follow-up; the prefix rows are then not tried.
    if (auto e = c.esatte.find(linea.nome); e != c.esatte.end()) {
        // Copied: the loop stays valid whatever a handler does to the table.
        const std::vector<GestoreReplay> gestori = e->second;
        for (GestoreReplay g : gestori)
            if (g != nullptr) g(linea);
        return EsitoReplay::eseguita;
    }
    // Only the first matching prefix row runs, in registration order, and it has no follow-ups.
    for (const RigaReplay& r : c.iniziali) {
        if (std::string_view(linea.nome).starts_with(r.nome)) {
            if (r.gestore != nullptr) r.gestore(linea);
            return EsitoReplay::eseguita;
        }
    }
    if (catena.empty() && std::find(kNomiDiFinestra.begin(), kNomiDiFinestra.end(), linea.nome) !=
                              kNomiDiFinestra.end())
        return EsitoReplay::finestra_mancante;
    return EsitoReplay::ignota;
}

// Unlike esegui, an empty or missing chain just gives nullopt here, never a missing-window result.
std::optional<std::string> TabellaReplay::elenca(const LineaReplay& linea) const {
    const auto& catene = d_->indice();
    auto it = catene.find(std::string(catena_di(linea.nome)));
    if (it == catene.end()) return std::nullopt;
    // An exact row without a listing falls through to the prefix rows' listings.
    if (auto e = it->second.elenchi.find(linea.nome); e != it->second.elenchi.end())
        return e->second(linea);
    for (const RigaReplay& r : it->second.iniziali)
        if (r.elenco != nullptr && std::string_view(linea.nome).starts_with(r.nome))
            return r.elenco(linea);
    return std::nullopt;
}

bool TabellaReplay::catena_vuota(std::string_view catena) const {
    const auto& catene = d_->indice();
    auto it = catene.find(std::string(catena));
    return it == catene.end() || it->second.vuota();
}

bool TabellaReplay::conosce(std::string_view nome) const {
    const auto& catene = d_->indice();
    auto it = catene.find(std::string(catena_di(nome)));
    if (it == catene.end()) return false;
    // Rows with a nullptr handler and follow-up entries both count as known.
    if (it->second.esatte.count(std::string(nome))) return true;
    for (const RigaReplay& r : it->second.iniziali)
        if (nome.starts_with(r.nome)) return true;
    return false;
}

const std::vector<TabellaReplay::Voce>& TabellaReplay::finestre() const {
    return d_->finestre;
}

const FinestraReplay* TabellaReplay::finestra(std::string_view catena) const {
    for (const Voce& v : d_->finestre)
        if (v.catena == catena) return &v.finestra;
    return nullptr;
}

// Allocated on first call and never destroyed, so it stays reachable as long as the program runs.
TabellaReplay& tabella_replay() {
    static TabellaReplay* tabella = new TabellaReplay;
    return *tabella;
}

}  // namespace calc
