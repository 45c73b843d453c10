// Replay rows of the solver windows: Form6 ("form6"), Form5 ("form5"), Form29 ("form29") and Form30
// ("form30"). The program runner calls this once, before the first line it replays.
#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form30.h"
#include "calc/tape/replay.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Equations window ------------------------------------------------------------

Form30& f30() {
    return ui::app().form<Form30>();
}

// A caption of the equation window as it stands, or the text its language
// routine gives it when the window is not loaded.
std::string didascalia30(const char* nome, int numero) {
    if (auto* f = ui::app().loaded_form<Form30>()) return f->c(nome).caption();
    return testo(numero);
}

// "form30.text_k(n)" and n pieces: the joined text goes into box k, and no
// leaving event runs.
template <int K>
void testo_coefficiente(LineaReplay& l) {
    const std::string& t = l.pezzi(rt::cint(l.valore));
    f30().c("Text" + std::to_string(K)).set_text(t);
}

template <int K>
std::string elenco_testo(const LineaReplay&) {
    return std::string(1, static_cast<char>('a' + K - 1)) + " = (EQ)";
}

template <int K>
std::string elenco_incolla(const LineaReplay&) {
    return std::string("Paste to ") + static_cast<char>('a' + K - 1) + " (EQ)";
}

template <int K>
std::string elenco_memoria(const LineaReplay&) {
    return std::string(1, static_cast<char>('A' + K)) + " (EQ)";
}

template <int K>
std::string elenco_radice(const LineaReplay&) {
    static const char* const kCoda[] = {" x1 EQ", " x2  EQ", " x3 EQ", " x4 EQ"};
    return didascalia30(("mem" + std::to_string(K)).c_str(), 16) + kCoda[K - 1];
}

constexpr RigaReplay kRighe30[] = {
    {"form30.calcola", [](LineaReplay&) { f30().calcola_Click(); }, Confronto::nome,
     [](const LineaReplay&) { return didascalia30("calcola", 94) + " EQ"; }},
    {"form30.esci", [](LineaReplay&) { f30().esci_Click(); }, Confronto::nome,
     [](const LineaReplay&) { return didascalia30("esci", 91) + " EQ"; }},
    {"form30.canc_m", [](LineaReplay&) { f30().canc_m_Click(); }, Confronto::nome,
     [](const LineaReplay&) {
         auto* f = ui::app().loaded_form<Form30>();
         return (f ? f->c("canc_m").caption() : std::string("canc")) + " EQ";
     }},
    {"form30.text_1", testo_coefficiente<1>, Confronto::nome, elenco_testo<1>},
    {"form30.text_2", testo_coefficiente<2>, Confronto::nome, elenco_testo<2>},
    {"form30.text_3", testo_coefficiente<3>, Confronto::nome, elenco_testo<3>},
    {"form30.text_4", testo_coefficiente<4>, Confronto::nome, elenco_testo<4>},
    {"form30.text_5", testo_coefficiente<5>, Confronto::nome, elenco_testo<5>},
    {"form30.paste_a", [](LineaReplay&) { f30().incolla_a_Click(); }, Confronto::nome,
     elenco_incolla<1>},
    {"form30.paste_b", [](LineaReplay&) { f30().incolla_b_Click(); }, Confronto::nome,
     elenco_incolla<2>},
    {"form30.paste_c", [](LineaReplay&) { f30().incolla_c_Click(); }, Confronto::nome,
     elenco_incolla<3>},
    {"form30.paste_d", [](LineaReplay&) { f30().incolla_d_Click(); }, Confronto::nome,
     elenco_incolla<4>},
    {"form30.paste_e", [](LineaReplay&) { f30().incolla_e_Click(); }, Confronto::nome,
     elenco_incolla<5>},
    {"form30.mem_1", [](LineaReplay&) { f30().mem1_Click(); }, Confronto::nome, elenco_radice<1>},
    {"form30.mem_2", [](LineaReplay&) { f30().mem2_Click(); }, Confronto::nome, elenco_radice<2>},
    {"form30.mem_3", [](LineaReplay&) { f30().mem3_Click(); }, Confronto::nome, elenco_radice<3>},
    {"form30.mem_4", [](LineaReplay&) { f30().mem4_Click(); }, Confronto::nome, elenco_radice<4>},
    {"form30.mem_a", [](LineaReplay&) { f30().mem_a_Click(); }, Confronto::nome, elenco_memoria<0>},
    {"form30.mem_b", [](LineaReplay&) { f30().mem_b_Click(); }, Confronto::nome, elenco_memoria<1>},
    {"form30.mem_c", [](LineaReplay&) { f30().mem_c_Click(); }, Confronto::nome, elenco_memoria<2>},
    {"form30.mem_d", [](LineaReplay&) { f30().mem_d_Click(); }, Confronto::nome, elenco_memoria<3>},
};

}  // namespace

void registra_replay_solutori(TabellaReplay& t) {
    t.registra("form30", kRighe30);
    FinestraReplay eq;
    eq.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form30>()); };
    eq.carica = []() -> ui::Form& { return ui::app().form<Form30>(); };
    eq.apertura_nascosta = "EQ h";
    eq.chiave_vert = "EQ_vert";
    eq.chiave_orr = "EQ_orr";
    t.registra_finestra("form30", eq);
}

}  // namespace calc
