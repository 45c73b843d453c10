// Replay rows of the formula panel's windows: the integral window Form33 (main-chain names
// "apri_f", "coeff_a", "coeff_b", "intervallo", "integrale", "derivata") and the graph window
// form34 (chain "form34"). The program runner calls this once, before the first line it replays.
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/formula/form33.h"
#include "calc/tape/replay.h"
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
    if (f.c("command5", 49).caption() == testo(29)) f.command5_Click(49);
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
}

}  // namespace calc
