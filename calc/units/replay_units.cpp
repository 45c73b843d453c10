// Replay rows of the measures window Form28 ("form28") and the constants window Form40 ("form40").
// The program runner calls this once, before the first line it replays.
#include "calc/tape/replay.h"

namespace calc {

void registra_replay_misure(TabellaReplay& t) {
    (void)t;
}

}  // namespace calc
