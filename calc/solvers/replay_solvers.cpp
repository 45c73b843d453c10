// Replay rows of the solver windows: Form6 ("form6"), Form5 ("form5"), Form29 ("form29") and Form30
// ("form30"). The program runner calls this once, before the first line it replays.
#include "calc/tape/replay.h"

namespace calc {

void registra_replay_solutori(TabellaReplay& t) {
    (void)t;
}

}  // namespace calc
