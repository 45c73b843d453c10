#pragma once
// The zero search of the graph window: from x(min) to the right with a step
// of 0.1; at each change of sign one step back and on with a step ten times
// smaller, until the values on both sides of the last step are negligible:
// together at most 1e-8, and small against the function's own scale. When
// the step reaches its floor of 1e-14 first, the bracket is a zero if its
// values shrank with it (a steep zero), and otherwise a pole or a jump.
// A point the function cannot take ends the current stage: no sign is
// compared across it. The search looks toward the gap's edge from the points
// on both sides of it for a change of sign, and goes on from the next point
// that evaluates. A run finds one zero; the next run goes on past it.
#include <functional>
#include <optional>

#include "calc/formula/integrali.h"
#include "calc/formula/valutatore.h"

namespace calc::formula {

class RicercaZeri {
  public:
    enum class Fine {
        zero,             // a zero at `x`
        nessuno,          // no change of sign up to x(max); `x` is the last x reached
        non_convergente,  // a pole or a jump: the step fell below 1e-14
        errore,           // the formula cannot be evaluated at all (a check, Stop): `errore`
        interrotto,       // stop() answered true
    };
    struct Risultato {
        Fine fine = Fine::nessuno;
        double x = 0;
        Esito errore;
        long valutazioni = 0;
    };

    // A fresh search over [x_min, x_max].
    RicercaZeri(double x_min, double x_max) : x_zero_(x_min), x_max_(x_max) {}

    // Runs until the next zero or the end. stop() is asked before each step.
    Risultato cerca(const FunzionePunto& f, const std::function<bool()>& stop = {});

    // The x reached (past the last zero found).
    double x() const { return x_zero_; }

  private:
    // One run of cerca: its steps and the state they share.
    class Corsa;

    double x_zero_;
    double x_max_;
    bool continuata_ = false;
    // The function's scale met so far (see Corsa::misura).
    double scala_ = 0;
    // Where the search goes on after a zero found beside a gap: at x, a
    // point that evaluates, or over the gap from x, a point that failed,
    // with the step it met the gap with.
    struct Ripresa {
        double x;
        bool vuoto;
        double passo;
    };
    std::optional<Ripresa> ripresa_;
};

}  // namespace calc::formula
