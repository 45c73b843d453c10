// Replay rows of the formula panel's windows: the integral window Form33 (main-chain names
// "apri_f", "coeff_a", "coeff_b", "intervallo", "integrale", "derivata") and the graph window
// form34 (chain "form34"). The program runner calls this once, before the first line it replays.
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/replay.h"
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

constexpr RigaReplay kRighe[] = {
    {"apri_f", apri_f},
};

}  // namespace

void registra_replay_formula(TabellaReplay& t) {
    t.registra("", kRighe);
}

}  // namespace calc
