/*
 * Keeps every registry in one object that the folders fill through the registra_ functions and
 * that the main window and engine read through the lookups and esegui_ functions. Keyed rows go
 * through registra_una_volta and refuse a second registration, while language routines and
 * start-up steps are only appended. verifica_strumenti must run after every folder has registered.
 */
#include "calc/engine/registri.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace calc::registri {

namespace {

// Reached only through r(). The maps use std::less<>, so lookups by std::string_view need no
// std::string copy.
struct Registri {
    std::map<std::string, ApriStrumento, std::less<>> strumenti;  // by key name
    std::map<std::string, Finestra, std::less<>> finestre;
    // One list per GruppoLingua, indexed by the enum's integer value, so kGruppiLingua must equal
    // the number of enumerators.
    std::vector<RoutineLingua> lingue[kGruppiLingua];
    std::map<int, void (*)()> colori;
    std::vector<void (*)()> passi_avvio;
    CreaPannello pannello = nullptr;
    CreaLatoTape lato_tape = nullptr;
};

// A function-local static is built at the first call, so it is ready for whichever registration or
// lookup comes first.
Registri& r() {
    static Registri registri;
    return registri;
}

// A second registration of one key is a programming error (two folders, or
// one folder twice, claiming the same key): it stops the start at once,
// naming the key, instead of letting the later row silently replace the
// first.
[[noreturn]] void registrata_due_volte(const std::string& chiave) {
    throw std::logic_error(chiave + " is registered twice");
}

template <class Mappa, class Chiave, class Valore>
void registra_una_volta(Mappa& mappa, const Chiave& chiave, const Valore& valore,
                        const std::string& nome) {
    // When the key already exists, emplace leaves the first value in place and reports it through
    // .second being false, and only then does this throw.
    if (!mappa.emplace(chiave, valore).second) registrata_due_volte(nome);
}

}  // namespace

void registra_strumento(std::string_view tasto, ApriStrumento apri) {
    registra_una_volta(r().strumenti, std::string(tasto), apri,
                       "the opener of tool key " + std::string(tasto));
}

void verifica_strumenti(std::span<const strumenti::Strumento> tabella) {
    auto difetto = [](std::string_view tasto, const std::string& quale) {
        throw std::logic_error("the tool key " + std::string(tasto) + quale);
    };
    for (std::size_t i = 0; i < tabella.size(); ++i) {
        const strumenti::Strumento& s = tabella[i];
        // Each row is compared only with the rows before it, so a clash is found once, at its
        // later row. A match on either tasto or nome counts, and the error names the later row's
        // nome.
        for (std::size_t j = 0; j < i; ++j)
            if (tabella[j].tasto == s.tasto || std::string_view(tabella[j].nome) == s.nome)
                difetto(s.nome, " has two rows in the table of tool keys");
        if (!r().strumenti.contains(std::string_view(s.nome))) difetto(s.nome, " has no opener");
        if (!r().finestre.contains(std::string_view(s.finestra)))
            difetto(s.nome, " opens the window \"" + std::string(s.finestra) +
                                "\", which no folder registered");
    }
    // This is the reverse check: an opener registered under a name that no row carries could never
    // be reached through strumento.
    for (const auto& voce : r().strumenti) {
        const std::string& tasto = voce.first;
        auto riga = std::find_if(tabella.begin(), tabella.end(),
                                 [&](const strumenti::Strumento& s) { return tasto == s.nome; });
        if (riga == tabella.end())
            difetto(tasto, " has an opener but no row in the table of tool keys");
    }
}

// Two lookups: the int key finds its row through strumenti::per_tasto, then the row's name finds
// its opener. A miss at either step gives nullptr.
ApriStrumento strumento(int tasto) {
    const strumenti::Strumento* riga = strumenti::per_tasto(tasto);
    if (riga == nullptr) return nullptr;
    auto it = r().strumenti.find(std::string_view(riga->nome));
    return it == r().strumenti.end() ? nullptr : it->second;
}

void registra_finestra(std::string_view nome, Finestra finestra) {
    // Both pointers are required, since carica and caricata call them without checking for null.
    if (finestra.carica == nullptr || finestra.caricata == nullptr) rt::raise(5);
    registra_una_volta(r().finestre, std::string(nome), finestra,
                       "the window \"" + std::string(nome) + "\"");
}

ui::Form& carica(std::string_view nome) {
    auto it = r().finestre.find(nome);
    if (it == r().finestre.end()) rt::raise(5);
    return it->second.carica();
}

ui::Form* caricata(std::string_view nome) {
    auto it = r().finestre.find(nome);
    return it == r().finestre.end() ? nullptr : it->second.caricata();
}

void registra_lingua(GruppoLingua gruppo, RoutineLingua routine) {
    r().lingue[static_cast<int>(gruppo)].push_back(routine);
}

void esegui_lingua(GruppoLingua gruppo) {
    // Copied: a routine never changes the registry, but the loop stays valid
    // if one did.
    const std::vector<RoutineLingua> routine = r().lingue[static_cast<int>(gruppo)];
    for (RoutineLingua l : routine)
        l();
}

// A null ridipingi still claims the target, so a later registration of that target throws, and
// esegui_colori skips it.
void registra_colori(int bersaglio, void (*ridipingi)()) {
    registra_una_volta(r().colori, bersaglio, ridipingi,
                       "the colour routine of target " + std::to_string(bersaglio));
}

void esegui_colori(int bersaglio) {
    auto it = r().colori.find(bersaglio);
    if (it != r().colori.end() && it->second != nullptr) it->second();
}

void registra_passo_avvio(void (*passo)()) {
    r().passi_avvio.push_back(passo);
}

void esegui_passi_avvio() {
    for (auto* passo : r().passi_avvio)
        passo();
}

void registra_pannello_formula(CreaPannello crea) {
    if (r().pannello != nullptr) registrata_due_volte("the formula panel");
    r().pannello = crea;
}

void registra_lato_tape(CreaLatoTape crea) {
    if (r().lato_tape != nullptr) registrata_due_volte("the Tape side");
    r().lato_tape = crea;
}

CreaPannello crea_pannello_formula() {
    return r().pannello;
}

CreaLatoTape crea_lato_tape() {
    return r().lato_tape;
}

}  // namespace calc::registri
