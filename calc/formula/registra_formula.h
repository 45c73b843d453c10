#pragma once
// The formula folder's rows in the registries: the main window's formula
// panel, the language routines of the integral and graph windows and their
// program lines.

namespace calc {

class TabellaReplay;

// Fills every registry row of this folder; called once, before the first
// window is created.
void registra_formula();

// The replay rows of Form33, form34 and the panel's lines.
void registra_replay_formula(TabellaReplay& t);

}  // namespace calc
