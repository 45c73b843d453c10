#pragma once
// The complex and vector folder's rows in the registries: the keys that open
// its two windows, their language and colour routines and their program
// lines.

namespace calc {

class TabellaReplay;

// Fills every registry row of this folder; called once, before the first
// window is created.
void registra_complessi();

// The replay rows of Form31 and Form36.
void registra_replay_complessi(TabellaReplay& t);

}  // namespace calc
