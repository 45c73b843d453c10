// Replay rows of the main window: the keys of the RPN panel, the time-value
// keys and the formula panel's keys and boxes.
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/registra_tape.h"
#include "calc/tape/replay.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Every replay row acts on the main window's Form1, which it reaches through the application
// object.
Form1& f1() {
    return ui::app().form<Form1>();
}

// Keys 50 and 56 carry the current register in brackets, key 49 the
// stack-name flag ("True" or "False").
void tasto_funzione(LineaReplay& l) {
    std::int16_t indice = l.indice();
    // For keys 50 and 56 a non-numeric bracket text raises error 13 before the key runs; otherwise
    // the value, rounded by cint, becomes the current register that command5_Click then sees.
    if (indice == 50 || indice == 56) {
        std::string p = l.parentesi();
        if (!rt::is_numeric(p)) rt::raise(13);
        sh().registro_corrente = rt::cint(rt::val(p));
    } else if (indice == 49) {
        std::string p = rt::trim(l.parentesi());
        // The trimmed text "True" or any non-zero number gives -1, and anything else gives 0: "1"
        // gives -1, while "0", "False" or an empty bracket give 0.
        sh().nomi_stack = (p == "True" || (rt::is_numeric(p) && rt::val(p) != 0)) ? -1 : 0;
    }
    // The key itself runs for every index, after the state it depends on has been set.
    f1().command5_Click(indice);
}

// The register box i ("val_x(i)[n]") takes the n continuation pieces.
void casella_registro(LineaReplay& l) {
    int i = l.indice();
    std::string p = l.parentesi();
    // A missing or non-numeric bracket reads as 0 pieces. For example, in "val_x(3)[2]" i is 3 and
    // n is 2, so two continuation pieces are joined.
    int n = rt::is_numeric(p) ? rt::cint(rt::val(p)) : 0;
    const std::string& testo = l.pezzi(n);
    f1().c("val_x", i).set_text(testo);
    // Calling LostFocus after set_text makes the box take the replayed text as if the user had
    // left it.
    f1().val_x_LostFocus(i);
}

void registro_ingrandito(LineaReplay& l) {
    std::string p = l.parentesi();
    int n = rt::is_numeric(p) ? rt::cint(rt::val(p)) : 0;
    const std::string& testo = l.pezzi(n);
    f1().c("mem_inv").set_text(testo);
}

void formula(LineaReplay& l) {
    // Here the piece count comes from the row's value with no numeric check, unlike the register
    // rows.
    const std::string& testo = l.pezzi(rt::cint(l.valore));
    f1().c("display").set_text(testo);
    f1().display_LostFocus();
}

// Each row pairs a recorded name with its action. Rows marked Confronto::inizio compare only the
// start of the name, so indexed names such as "val_x(3)" or "reg_..." still reach their handlers.
constexpr RigaReplay kRighe[] = {
    {"command1_click", [](LineaReplay& l) { f1().Command1_Click(l.indice()); }},
    {"command2_click", [](LineaReplay& l) { f1().Command2_Click(l.indice()); }},
    {"command3_click", [](LineaReplay& l) { f1().Command3_Click(l.indice()); }},
    {"command5_click", tasto_funzione},
    {"funzione_click", [](LineaReplay& l) { f1().funzione_Click(l.indice()); }},
    {"registro_click", [](LineaReplay& l) { f1().registro_Click(l.indice()); }},
    {"operatore_click", [](LineaReplay& l) { f1().operatore_Click(l.indice()); }},
    {"entra_click", [](LineaReplay&) { f1().entra_Click(); }},
    {"tasto_click", [](LineaReplay& l) { f1().tasto_Click(l.indice()); }},
    {"interesse_click", [](LineaReplay&) { f1().interesse_Click(); }},
    {"numero_periodi_click", [](LineaReplay&) { f1().numero_periodi_Click(); }},
    {"movimenti_periodici_click", [](LineaReplay&) { f1().movimenti_periodici_Click(); }},
    {"valore_attuale_click", [](LineaReplay&) { f1().valore_attuale_Click(); }},
    {"anticipati_click", [](LineaReplay&) { f1().anticipati_Click(); }},
    {"valore_futuro_click", [](LineaReplay&) { f1().valore_futuro_Click(); }},
    {"decimali_click", [](LineaReplay&) { f1().decimali_Click(); }},
    {"ugual_click", [](LineaReplay&) { f1().ugual_Click(); }},
    {"command6_click", [](LineaReplay&) { f1().Command6_Click(); }},
    {"pasqua", [](LineaReplay&) { f1().Pasqua_Click(); }},
    {"display", formula},
    {"val_x", casella_registro, Confronto::inizio},
    {"reg_", registro_ingrandito, Confronto::inizio},
};

}  // namespace

void registra_replay_principale(TabellaReplay& t) {
    // All the rows of this table are registered under an empty prefix.
    t.registra("", kRighe);
}

}  // namespace calc
