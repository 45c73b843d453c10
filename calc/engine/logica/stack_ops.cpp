/*
 * Arithmetic and stack moves for the calculator keys, working on a Pila copy that pila_da takes
 * from Shared and scrivi_pila writes back. The arithmetic returns an EsitoCalcolo: cases the
 * calculator refuses are caught before computing and give a calculator code, while overflow and
 * similar failures of the checked runtime arithmetic are caught in protetto and become a run-time
 * error with its text.
 */
#include "calc/engine/logica/stack_ops.h"

#include <cmath>

#include "calc/engine/logica/stato_condiviso.h"
#include "calc/engine/logica/tasti.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

namespace op = tasti::operazione;

// Leaves codice_errore at -1 and errore_runtime at 0, so ok() is true.
EsitoCalcolo valore(double v) {
    EsitoCalcolo e;
    e.valore = v;
    return e;
}

EsitoCalcolo codice(int c) {
    EsitoCalcolo e;
    e.codice_errore = c;
    return e;
}

// Runs a computation of the checked arithmetic; its run-time error becomes
// the result.
template <class F>
EsitoCalcolo protetto(F&& calcolo) {
    // rt::checked also covers the final result; on a RuntimeError valore stays 0 and only the
    // error number and text are set.
    try {
        return valore(rt::checked(calcolo()));
    } catch (const rt::RuntimeError& err) {
        EsitoCalcolo e;
        e.errore_runtime = err.number();
        e.descrizione = err.what();
        return e;
    }
}

}  // namespace

Pila pila_da(const Shared& s) {
    return {s.stackx, s.stacky, s.stackz, s.stackt,        s.stackr,
            s.stacks, s.stacku, s.stackv, s.stack_appoggio};
}

void scrivi_pila(Shared& s, const Pila& p) {
    s.stackx = p.x;
    s.stacky = p.y;
    s.stackz = p.z;
    s.stackt = p.t;
    s.stackr = p.r;
    s.stacks = p.s;
    s.stacku = p.u;
    s.stackv = p.v;
    s.stack_appoggio = p.appoggio;
}

// v is saved before the lift overwrites it with u.
void solleva(Pila& p) {
    p.appoggio = p.v;
    solleva_senza_appoggio(p);
}

// Levels are copied from the top down, so each is read before it is overwritten; afterwards x and
// y hold the same value.
void solleva_senza_appoggio(Pila& p) {
    p.v = p.u;
    p.u = p.s;
    p.s = p.r;
    p.r = p.t;
    p.t = p.z;
    p.z = p.y;
    p.y = p.x;
}

// With x..v holding 1..8, y..v become 3, 4, 5, 6, 7, 8, 8: x is left for the caller's result.
void abbassa(Pila& p) {
    p.y = p.z;
    p.z = p.t;
    p.t = p.r;
    p.r = p.s;
    p.s = p.u;
    p.u = p.v;
}

// With x..v holding 1..8, x..v become 2, 3, 4, 5, 6, 7, 8, 1.
void ruota_giu(Pila& p) {
    p.appoggio = p.x;
    p.x = p.y;
    abbassa(p);
    p.v = p.appoggio;
}

void scambia_xy(Pila& p) {
    p.appoggio = p.x;
    p.x = p.y;
    p.y = p.appoggio;
}

bool due_operandi(int tasto) {
    // The four arithmetic keys come first in the array.
    return tasto <= op::Diviso || tasto == op::Potenza;
}

EsitoCalcolo calcola_operazione(int tasto, double x, double y) {
    switch (tasto) {
        case op::Meno:
            return protetto([&] { return rt::sub(y, x); });
        case op::Piu:
            return protetto([&] { return rt::add(y, x); });
        case op::Per:
            return protetto([&] { return rt::mul(y, x); });
        case op::Diviso:
            // A zero divisor gives calculator code 1 before rt::div can raise its own division
            // error.
            if (x == 0) return codice(1);
            return protetto([&] { return rt::div(y, x); });
        case op::PercentualeTotale:
            if (y == 0) return codice(1);
            // x as a percentage of y: x = 25, y = 200 gives 12.5.
            return protetto([&] { return rt::div(rt::mul(100, x), y); });
        case op::DeltaPercentuale:
            if (y == 0) return codice(1);
            // Change from y to x in percent: y = 100, x = 110 gives 10.
            return protetto([&] { return rt::div(rt::mul(100, rt::sub(x, y)), y); });
        case op::Percentuale:
            // x percent of y: y = 200, x = 15 gives 30.
            return protetto([&] { return rt::div(rt::mul(y, x), 100); });
        case op::Reciproco:
            if (x == 0) return codice(1);
            return protetto([&] { return rt::div(1, x); });
        case op::Potenza:
            return protetto([&] { return rt::power(y, x); });
        case op::Esponenziale:
            return protetto([&] { return rt::exp_checked(x); });
        case op::Radice:
            if (x < 0) return codice(15);
            // The square root is taken as x to the power 0.5, after negatives were refused with
            // code 15.
            return protetto([&] { return rt::power(x, 0.5); });
        case op::LogNaturale:
        case op::LogDecimale:
            // Zero is tested before the sign, so log of 0 gives code 2 and never 14.
            if (x == 0) return codice(2);
            if (x < 0) return codice(14);
            if (tasto == op::LogNaturale) return protetto([&] { return rt::log_checked(x); });
            // The decimal log is ln x / ln 10: x = 1000 gives 3 up to rounding.
            return protetto([&] { return rt::div(rt::log_checked(x), rt::log_checked(10)); });
        case op::ParteIntera:
            return valore(rt::fix_part(x));
        case op::ParteFrazionaria:
            return protetto([&] { return rt::sub(x, rt::fix_part(x)); });
        default:
            return valore(x);
    }
}

// The memory is the left operand: m = 10, x = 4 gives 14 for M+, 6 for M-, 40 for Mx and 2.5 for
// M/; any other state returns m unchanged.
EsitoCalcolo calcola_memoria(StatoTasti stato, double m, double x) {
    switch (stato) {
        case StatoTasti::MemPiu:
            return protetto([&] { return rt::add(m, x); });
        case StatoTasti::MemMeno:
            return protetto([&] { return rt::sub(m, x); });
        case StatoTasti::MemPer:
            return protetto([&] { return rt::mul(m, x); });
        case StatoTasti::MemDiviso:
            if (x == 0) return codice(1);
            return protetto([&] { return rt::div(m, x); });
        default:
            return valore(m);
    }
}

}  // namespace calc
