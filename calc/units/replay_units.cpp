// Replay rows of the measures window Form28 ("form28") and the constants window Form40 ("form40").
// The program runner calls this once, before the first line it replays.
#include "calc/tape/replay.h"
#include "calc/units/form28.h"
#include "calc/units/form28_programma.h"
#include "calc/units/form40.h"
#include "calc/units/registra_misure.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

void esegui_28(LineaReplay& l) {
    esegui_linea_form28(l.nome, l.argomento);
}
std::string elenca_28(const LineaReplay& l) {
    return testo_listato_form28(l.nome, l.argomento);
}
void esegui_40(LineaReplay& l) {
    esegui_linea_form40(l.nome, l.argomento);
}
std::string elenca_40(const LineaReplay& l) {
    return testo_listato_form40(l.nome, l.argomento);
}

// Every line of the measures window; the unit lists' names are compared by
// their first 11 characters.
constexpr RigaReplay kMisure[] = {
    {"form28.command1", esegui_28, Confronto::nome, elenca_28},
    {"form28.command2", esegui_28, Confronto::nome, elenca_28},
    {"form28.mis1", esegui_28, Confronto::inizio, elenca_28},
    {"form28.mis2", esegui_28, Confronto::inizio, elenca_28},
    {"form28.option3", esegui_28, Confronto::nome, elenca_28},
    {"form28.regx", esegui_28, Confronto::nome, elenca_28},
    {"form28.regy", esegui_28, Confronto::nome, elenca_28},
    {"form28.regz", esegui_28, Confronto::nome, elenca_28},
    {"form28.regt", esegui_28, Confronto::nome, elenca_28},
    {"form28.regr", esegui_28, Confronto::nome, elenca_28},
    {"form28.regs", esegui_28, Confronto::nome, elenca_28},
    {"form28.regu", esegui_28, Confronto::nome, elenca_28},
    {"form28.regv", esegui_28, Confronto::nome, elenca_28},
};

// The constants window: the click line only lists.
constexpr RigaReplay kCostanti[] = {
    {"form40.esci", esegui_40, Confronto::nome, elenca_40},
    {"form40.list1", esegui_40, Confronto::nome, elenca_40},
    {"form40.list1_click", nullptr, Confronto::nome, elenca_40},
};

ui::Form* misure_caricata() {
    return ui::app().loaded_form<Form28>();
}
ui::Form& misure_carica() {
    return carica_misure();
}
ui::Form* costanti_caricata() {
    return ui::app().loaded_form<Form40>();
}
ui::Form& costanti_carica() {
    return ui::app().form<Form40>();
}

}  // namespace

void registra_replay_misure(TabellaReplay& t) {
    t.registra("form28", kMisure);
    t.registra("form40", kCostanti);
    FinestraReplay misure;
    misure.caricata = misure_caricata;
    misure.carica = misure_carica;
    misure.apertura_nascosta = "MI h";
    misure.chiave_vert = "MI_vert";
    misure.chiave_orr = "MI_orr";
    t.registra_finestra("form28", misure);
    FinestraReplay costanti;
    costanti.caricata = costanti_caricata;
    costanti.carica = costanti_carica;
    t.registra_finestra("form40", costanti);
}

}  // namespace calc
