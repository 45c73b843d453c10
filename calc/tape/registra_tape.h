#pragma once
// The Tape folder's rows in the registries: the main window's Tape side, the
// Tape window and the state-file dialogs, their language and colour routines,
// the notes window's file chooser and the program lines of the main window
// and the dialogs.

namespace calc {

class TabellaReplay;

// Fills every registry row of this folder; called once, before the first
// window is created.
void registra_tape();

// The replay rows of the main window's keys and of the dialogs (Form7,
// Form37, Form39).
void registra_replay_principale(TabellaReplay& t);
void registra_replay_dialoghi(TabellaReplay& t);

}  // namespace calc
