#pragma once
// Time value of money: the equation that ties the five registers n, i, PV,
// PMT and FV together, its four residual routines and the solving of each
// register from the other four, in the normal and the leasing variant.
//
// Everything here is pure: a function takes a copy of the registers and
// returns what the key should commit. The key handler copies the shared
// registers into a RegistriTvm, calls the solver and, only when the result
// carries no error, writes the registers and x (and y) back. A refused key
// therefore leaves x, y and every register as they were.
//
// Error convention (the same for every solver of this file):
//  - A refusal of the data (missing value, wrong signs, no rate found) is a
//    calculator error code in EsitoTvm::errore; the key shows text
//    4000 + code through the error display and commits nothing.
//      5  "Manca un dato"      a register the computation needs is 0
//      6  "Errore di segno"    the amounts cannot balance
//      16 "Tasso = false"      the rate search found no rate above -100 %
//      18 "Tasso troppo alto"  n passed 100000 or i passed 1000000
//  - A failure of the arithmetic of a closed form (overflow, division by
//    zero, a negative base to a fractional power) raises rt::RuntimeError
//    with its run-time error number (6, 11, 5); the key reports it as an
//    unexpected error. No non-finite number is ever returned.
//  - The two searches never raise: a residual that cannot be evaluated
//    keeps the previous residual, as the residual routines always did.
#include <functional>
#include <optional>

namespace calc {

// The time-value registers and the flags that the equation reads.
struct RegistriTvm {
    double periodi = 0;         // n, number of periods (may be fractional)
    double tasso = 0;           // i, rate per period in percent
    double val_attuale = 0;     // PV
    double rata = 0;            // PMT
    double val_futuro = 0;      // FV
    double residuo = 0;         // left side of the equation at the last evaluation
    int anticipato = 0;         // 1 = payments in advance, 0 = in arrears
    int modo_leasing = 0;       // 1 = leasing mode
    int canoni_anticipati = 0;  // leasing payments made in advance at the start
};

// What a solving key commits when errore is empty: the registers (the solved
// one changed, residuo updated by the searches), x, and for the leasing PMT
// also y (which then holds PV).
struct EsitoTvm {
    std::optional<int> errore;  // calculator error code; empty on success
    RegistriTvm registri;
    double x = 0;
    bool imposta_y = false;
    double y = 0;

    bool ok() const { return !errore.has_value(); }
};

// Called before each evaluation of a residual during a search, so that the
// window can let its event loop run. May be empty.
using EventiTvm = std::function<void()>;

// Residual routines: the value of the equation's left side for the registers.
// r = tasso/100 (1e-10 when tasso is 0), a = anticipato, c = canoni_anticipati.
//   formula:      FV(1+r)^-[n] + PV(1+r)^(n-[n]) + (1+ra)PMT(1-(1+r)^-[n])/r
//   formula1:     FV(1+r)^-n + PV + (1+ra)PMT(1-(1+r)^-n)/r
//   formula1Leas: FV(1+r)^-n + PV + c PMT + (1+ra)PMT(1-(1+r)^-(n-c))/r
//   formulaLeas:  the same value as formula1Leas
// [n] is the largest whole number not above n. Raise rt::RuntimeError when the
// value cannot be computed (overflow, 0 to a negative power, a negative base
// to a fractional power).
double formula(const RegistriTvm& t);
double formula1(const RegistriTvm& t);
double formula1Leas(const RegistriTvm& t);
double formulaLeas(const RegistriTvm& t);

// n key in state 0 with nothing typed: searches n (step search with steps of
// 10, 1, 0.1 ... down to 1e-14). On success x = n cut to 13 decimals and
// periodi = x. Errors 6, 5 (checked before anything), 18 when n passes
// 100000.
EsitoTvm risolvi_periodi(const RegistriTvm& t, const EventiTvm& eventi = {});

// i key in state 0 with nothing typed: searches i. On success x = i cut to 13
// decimals and tasso keeps the unrounded value. The search never evaluates
// the equation at a rate of -100 % or below, stops when a step no longer
// changes the rate, and is bounded in steps. Errors 6, 5 (checked before
// anything), 18 when i passes 1000000 upwards, 16 when no rate above -100 %
// balances the equation (or the step bound is reached).
EsitoTvm risolvi_tasso(const RegistriTvm& t, const EventiTvm& eventi = {});

// PV, FV and PMT keys in state 0 with nothing typed: closed forms. x = the
// result. The leasing PMT also sets y := PV. Errors 5 (and 6 for the normal
// PMT) are checked before anything changes.
EsitoTvm risolvi_val_attuale(const RegistriTvm& t);
EsitoTvm risolvi_val_futuro(const RegistriTvm& t);
EsitoTvm risolvi_rata(const RegistriTvm& t);

// Limits of the searches.
inline constexpr double kPeriodiMassimi = 100000;
inline constexpr double kTassoMassimo = 1000000;
inline constexpr long kPassiMassimi = 1000000;  // evaluations per search

}  // namespace calc
