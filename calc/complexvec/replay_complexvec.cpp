// Replay rows of the complex-number window Form31 ("form31") and the vector window Form36
// ("form36", plus a second main-chain "command5_click" row for what follows key 57). The program
// runner calls this once, before the first line it replays.
#include "calc/tape/replay.h"

namespace calc {

void registra_replay_complessi(TabellaReplay& t) {
    (void)t;
}

}  // namespace calc
