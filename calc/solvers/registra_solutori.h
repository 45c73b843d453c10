#pragma once
// The solvers folder's rows in the registries: the keys that open the
// equation, systems, matrix and triangle windows, their language and colour
// routines and their program lines.

namespace calc {

class TabellaReplay;

// Fills every registry row of this folder; called once, before the first
// window is created.
void registra_solutori();

// The replay rows of Form5, Form6, Form29 and Form30.
void registra_replay_solutori(TabellaReplay& t);

}  // namespace calc
