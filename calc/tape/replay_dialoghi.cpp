// Replay rows of the file dialogs Form7, Form37 and Form39.
#include "calc/tape/replay.h"

namespace calc {

void registra_replay_dialoghi(TabellaReplay& t) {
    (void)t;
}

}  // namespace calc
