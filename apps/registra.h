#pragma once
// The calculator's registration: every window folder above the main window
// fills the registries of calc/engine (calc/engine/registri.h) and the
// program runner's replay table from one function of its own. The program
// and the test binaries call this once, before the first window is created.

namespace calc {

// Runs each folder's registration once, in order: the Tape, the formula
// windows, the solvers, the complex and vector windows, the measures. Later
// calls do nothing.
void registra_calcolatrice();

}  // namespace calc
