#include "calc/engine/registri.h"

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/errors.h"

namespace calc::registri {

namespace {

struct Registri {
    std::map<int, ApriStrumento> strumenti;
    std::map<std::string, Finestra, std::less<>> finestre;
    std::vector<RoutineLingua> lingue[kGruppiLingua];
    std::map<int, void (*)()> colori;
    std::vector<void (*)()> passi_avvio;
    CreaPannello pannello = nullptr;
    CreaLatoTape lato_tape = nullptr;
};

Registri& r() {
    static Registri registri;
    return registri;
}

}  // namespace

void registra_strumento(int tasto, ApriStrumento apri) {
    r().strumenti[tasto] = apri;
}

ApriStrumento strumento(int tasto) {
    auto it = r().strumenti.find(tasto);
    return it == r().strumenti.end() ? nullptr : it->second;
}

void registra_finestra(std::string_view nome, Finestra finestra) {
    if (finestra.carica == nullptr || finestra.caricata == nullptr) rt::raise(5);
    r().finestre[std::string(nome)] = finestra;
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

void registra_colori(int bersaglio, void (*ridipingi)()) {
    r().colori[bersaglio] = ridipingi;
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
    r().pannello = crea;
}

void registra_lato_tape(CreaLatoTape crea) {
    r().lato_tape = crea;
}

CreaPannello crea_pannello_formula() {
    return r().pannello;
}

CreaLatoTape crea_lato_tape() {
    return r().lato_tape;
}

}  // namespace calc::registri
