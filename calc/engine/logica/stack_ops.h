#pragma once
// The words of the eight-level stack and the arithmetic of the operation and
// memory keys, as pure functions. A key copies the shared stack into a Pila,
// computes, and writes the stack back only when the computation succeeded, so
// a refused or failed key leaves the stack and the memories as they were. No
// function here ever returns a non-finite number.
#include <string>

#include "calc/engine/logica/stato_tasti.h"

namespace calc {

struct Shared;

// The stack x, y, z, t, r, s, u, v with its scratch level.
struct Pila {
    double x = 0, y = 0, z = 0, t = 0, r = 0, s = 0, u = 0, v = 0;
    double appoggio = 0;
    bool operator==(const Pila&) const = default;
};

Pila pila_da(const Shared& s);
void scrivi_pila(Shared& s, const Pila& p);

// Lift: every level moves up one place, x keeps its value, the old v goes to
// the scratch level and leaves the stack.
void solleva(Pila& p);
// The same lift with the old v simply lost (the scratch level untouched).
void solleva_senza_appoggio(Pila& p);
// Drop after a two-operand key put its result in x: y := z ... u := v; v
// keeps its value, so the top level is duplicated.
void abbassa(Pila& p);
// Roll down: x := y ... u := v, v := the old x (also kept in the scratch).
void ruota_giu(Pila& p);
// Exchange of x and y through the scratch level.
void scambia_xy(Pila& p);

// Result of a computation: a value, or a calculator error code (text
// 4000 + code), or a run-time error (overflow 6, division by zero 11, an
// undefined result 5) with its description.
struct EsitoCalcolo {
    double valore = 0;
    int codice_errore = -1;   // -1: none
    int errore_runtime = 0;   // 0: none
    std::string descrizione;  // of the run-time error
    bool ok() const { return codice_errore < 0 && errore_runtime == 0; }
};

// Operation keys (indexes of tasti::operazione) that compute a new x from x
// (and y): "-", "+", "X", "/", "%T", "D%", "%", "1/x", "y^x", "e^x", root,
// "Ln", "Log", "int", "fra". Other indexes give x unchanged.
//   "/" and "1/x" with x = 0, %T and D% with y = 0: code 1;
//   root of x < 0: code 15; Ln and Log of 0: code 2, of x < 0: code 14.
EsitoCalcolo calcola_operazione(int tasto, double x, double y);
// Keys that consume y and drop the stack: "-", "+", "X", "/", "y^x".
bool due_operandi(int tasto);

// Memory arithmetic of the states M+, M-, Mx, M/: the new content of
// a memory holding m, with x. M/ with x = 0: code 1.
EsitoCalcolo calcola_memoria(StatoTasti stato, double m, double x);

}  // namespace calc
