#pragma once
// The measures folder's rows in the registries: the key that opens the
// measures window, the measures and constants windows by name, the language
// and colour routines of its windows, the user-table file chooser and their
// program lines.

namespace calc {

class TabellaReplay;

// Fills every registry row of this folder; called once, before the first
// window is created.
void registra_misure();

// The replay rows of Form28 and Form40.
void registra_replay_misure(TabellaReplay& t);

}  // namespace calc
