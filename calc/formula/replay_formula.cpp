// Replay rows of the formula panel's windows: the integral window Form33 (main-chain names
// "apri_f", "coeff_a", "coeff_b", "intervallo", "integrale", "derivata") and the graph window
// form34 (chain "form34"). The program runner calls this once, before the first line it replays.
#include "calc/tape/replay.h"

namespace calc {

void registra_replay_formula(TabellaReplay& t) {
    (void)t;
}

}  // namespace calc
