// Replay rows of the formula panel's windows: the integral window Form33 (main-chain names
// "apri_f", "coeff_a", "coeff_b", "intervallo", "integrale", "derivata") and the graph window
// form34 (chain "form34"). The program runner calls this once, before the first line it replays.
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/formula/form33.h"
#include "calc/formula/form34.h"
#include "calc/formula/registra_formula.h"
#include "calc/tape/replay.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// A replayed program always starts at level 0, with the register names.
void apri_f(LineaReplay&) {
    Form1& f = ui::app().form<Form1>();
    f.apri_f_Click();
    sh().livello = 10;
    f.sali();
    if (f.c(tasti::kFunzioni, tasti::funzione::NomiStack).caption() == testo(29))
        f.command5_Click(tasti::funzione::NomiStack);
}

Form33& finestra_integrale() {
    return ui::app().form<Form33>();  // first touch loads it hidden
}

template <const char* kNome>
void casella(LineaReplay& l) {
    finestra_integrale().c(kNome).set_text(l.argomento);
}

constexpr char kCoeffA[] = "coeff_a";
constexpr char kCoeffB[] = "coeff_b";
constexpr char kIntervallo[] = "intervallo";

// The recorded option is chosen (a newly chosen Simpson or midpoint rule
// resets the step box), the step recorded before it is kept, then the
// integral is computed and the window closes.
void integrale(LineaReplay& l) {
    Form33& w = finestra_integrale();
    Form33::imposta_derivata(false);
    const std::string passo = w.c("intervallo").text();
    const std::string r = rt::trim(l.argomento);
    const char* opzione = r == "1" ? "Option1" : r == "2" ? "Option2" : "Option3";
    if (w.c(opzione).value() == 0) {
        w.c(opzione).set_value(1);
        if (r == "1")
            w.Option1_Click();
        else
            w.Option2_Click();
        if (r != "1" && !rt::trim(passo).empty()) w.c("intervallo").set_text(passo);
    }
    w.coeff_ok_Click();
    if (ui::Form* aperta = ui::app().loaded_form<Form33>()) aperta->unload();
}

void derivata(LineaReplay&) {
    Form33& w = finestra_integrale();
    Form33::imposta_derivata(true);
    if (rt::trim(w.c("intervallo").text()).empty()) w.c("intervallo").set_text("0.0001");
    w.coeff_ok_Click();
    if (ui::Form* aperta = ui::app().loaded_form<Form33>()) aperta->unload();
}

// Graph window --------------------------------------------------------------------------

Form34& f34() {
    return ui::app().form<Form34>();  // first touch loads it hidden
}

// A caption of the graph window as it stands, or the text its language
// routine gives it when the window is not loaded.
std::string didascalia34(const char* nome, int numero) {
    if (auto* f = ui::app().loaded_form<Form34>()) return f->c(nome).caption();
    return numero > 0 ? testo(numero) : std::string(nome);
}

// A value line's argument: the text from the first "(" to the last ")" of the
// record, so a value holding ")" comes back whole; "," read as ".".
std::string valore_intero(const LineaReplay& l) {
    const std::string t = rt::trim(l.linea);
    const auto aperta = t.find('(');
    const auto chiusa = t.rfind(')');
    if (aperta == std::string::npos || chiusa == std::string::npos || chiusa < aperta)
        return l.argomento;
    std::string v = t.substr(aperta + 1, chiusa - aperta - 1);
    for (char& c : v)
        if (c == ',') c = '.';
    return v;
}

// "form34.x_minimo(v)" and the other boxes: the box takes the value, then
// its lost-focus handler runs.
template <const char* kNome>
void casella34(LineaReplay& l) {
    Form34& w = f34();
    w.c(kNome).set_text(valore_intero(l));
    w.casella_LostFocus(kNome);
}

// A check-box line: the box takes the recorded value and its handler runs
// once. A value other than 0 or 1 ends the run.
template <const char* kNome, void (Form34::*kGestore)()>
void spunta34(LineaReplay& l) {
    const std::int16_t v = l.argomento_intero();
    if (v != 0 && v != 1) throw rt::RuntimeError(rt::kInvalidCall);
    Form34& w = f34();
    if (w.c(kNome).value() != v)
        w.c(kNome).set_value(v);  // raises the click, which runs the handler
    else
        (w.*kGestore)();
}

template <void (Form34::*kGestore)()>
void tasto34(LineaReplay&) {
    (f34().*kGestore)();
}

// "form34.appross(True)": the window ends in the recorded mode, whatever the
// mode at replay time.
void appross34(LineaReplay& l) {
    const std::string a = rt::trim(l.argomento);
    bool vero;
    if (a == "True" || a == "true" || a == "-1")
        vero = true;
    else if (a == "False" || a == "false" || a == "0")
        vero = false;
    else
        throw rt::RuntimeError(rt::kTypeMismatch);
    Form34& w = f34();
    sh().grafico_funzione = vero ? 0 : -1;
    w.appross_Click();
}

// "form34.scambio(Sc ON)": ends in the recorded state.
void scambio34(LineaReplay& l) {
    Form34& w = f34();
    const std::string a = rt::trim(l.argomento);
    const bool acceso = a == "Sc ON";
    if ((w.scambio_attivo == -1) != acceso) w.scambio_Click();
}

constexpr char kXMin[] = "x_minimo";
constexpr char kXMax[] = "x_massimo";
constexpr char kYMin[] = "y_minimo";
constexpr char kYMax[] = "y_massimo";
constexpr char kValX[] = "valorex";
constexpr char kValY[] = "valorey";
constexpr char kCheck1[] = "Check1";
constexpr char kCheck2[] = "Check2";
constexpr char kCheck3[] = "Check3";
constexpr char kPrecis[] = "precis";
constexpr char kPrecis1[] = "precis1";

template <const char* kPrima>
std::string elenco_valore(const LineaReplay& l) {
    return kPrima + valore_intero(l) + " GR";
}

constexpr char kElX[] = "x = ";
constexpr char kElY[] = "y = ";
constexpr char kElXMax[] = "x Max = ";
constexpr char kElXMin[] = "x min = ";
constexpr char kElYMax[] = "y Max = ";
constexpr char kElYMin[] = "y min = ";

constexpr RigaReplay kRighe34[] = {
    {"form34.mostra", tasto34<&Form34::mostra_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("mostra", 1101) + " GR"; }},
    {"form34.chiudi", tasto34<&Form34::chiudi_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("chiudi", 1105) + " GR"; }},
    {"form34.canc_tutto", tasto34<&Form34::canc_tutto_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("canc_tutto", 1100) + " GR"; }},
    {"form34.interrompi", tasto34<&Form34::interrompi_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("interrompi", 1102) + " (GR)"; }},
    {"form34.prossima", tasto34<&Form34::prossima_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("prossima", 1103) + " (GR)"; }},
    {"form34.command1", tasto34<&Form34::Command1_Click>},
    {"form34.fun_su", tasto34<&Form34::fun_su_Click>, Confronto::nome,
     [](const LineaReplay& l) { return "Up(" + rt::trim(l.argomento) + ") GR"; }},
    {"form34.fun_giu", tasto34<&Form34::fun_giu_Click>, Confronto::nome,
     [](const LineaReplay& l) { return "Down(" + rt::trim(l.argomento) + ") GR"; }},
    {"form34.incollax", tasto34<&Form34::incollax_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("incollax", 58) + " x (GR)"; }},
    {"form34.incollay", tasto34<&Form34::incollay_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("incollay", 58) + " y (GR)"; }},
    {"form34.scambio", scambio34, Confronto::nome,
     [](const LineaReplay&) {
         auto* f = ui::app().loaded_form<Form34>();
         return (f ? f->c("scambio").caption() : std::string("Sc off")) + " (GR)";
     }},
    {"form34.appross", appross34, Confronto::nome,
     [](const LineaReplay&) {
         return std::string(sh().grafico_funzione != 0 ? "?f(x) GR" : "Graf. GR");
     }},
    {"form34.check1", spunta34<kCheck1, &Form34::Check1_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("Check1", 1106) + " (GR)"; }},
    {"form34.check2", spunta34<kCheck2, &Form34::Check2_Click>, Confronto::nome,
     [](const LineaReplay&) { return didascalia34("Check2", 1141) + " (GR)"; }},
    {"form34.check3", spunta34<kCheck3, &Form34::Check3_Click>},
    {"form34.precis", spunta34<kPrecis, &Form34::precis_Click>, Confronto::nome,
     [](const LineaReplay& l) {
         return didascalia34("precis", 1104) +
                (rt::trim(l.argomento) != "0" ? " No (GR)" : " Yes (GR)");
     }},
    {"form34.precis1", spunta34<kPrecis1, &Form34::precis1_Click>, Confronto::nome,
     [](const LineaReplay& l) {
         return std::string(rt::trim(l.argomento) != "0" ? "Yes Prec. (GR)" : "No Prec. (GR)");
     }},
    {"form34.x_minimo", casella34<kXMin>, Confronto::nome, elenco_valore<kElXMin>},
    {"form34.x_massimo", casella34<kXMax>, Confronto::nome, elenco_valore<kElXMax>},
    {"form34.y_minimo", casella34<kYMin>, Confronto::nome, elenco_valore<kElYMin>},
    {"form34.y_massimo", casella34<kYMax>, Confronto::nome, elenco_valore<kElYMax>},
    {"form34.valorex", casella34<kValX>, Confronto::nome, elenco_valore<kElX>},
    {"form34.valorey", casella34<kValY>, Confronto::nome, elenco_valore<kElY>},
};

constexpr RigaReplay kRighe[] = {
    {"apri_f", apri_f},
    {"coeff_a", casella<kCoeffA>},
    {"coeff_b", casella<kCoeffB>},
    {"intervallo", casella<kIntervallo>},
    {"integrale", integrale},
    {"derivata", derivata},
};

}  // namespace

void registra_replay_formula(TabellaReplay& t) {
    t.registra("", kRighe);
    t.registra("form34", kRighe34);
    FinestraReplay gr;
    gr.caricata = [] { return static_cast<ui::Form*>(ui::app().loaded_form<Form34>()); };
    gr.carica = []() -> ui::Form& { return f34(); };
    gr.apertura_nascosta = "GR h";
    gr.chiave_vert = "GR_vert";
    gr.chiave_orr = "GR_orr";
    t.registra_finestra("form34", gr);
}

}  // namespace calc
