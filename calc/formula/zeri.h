#pragma once
// The zero search of the graph window: from x(min) to the right with a step
// of 0.1; at each change of sign one step back and on with a step ten times
// smaller, until the values on both sides of the last step together come to
// at most 1e-8. A point the function cannot take ends the current stage: no
// sign is compared across it, and the search goes on from the next point
// that evaluates. A run finds one zero; the next run goes on past it.
#include <functional>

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
    double x_zero_;
    double x_max_;
    bool continuata_ = false;
};

}  // namespace calc::formula
