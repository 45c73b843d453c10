#include "apps/registra.h"

#include "calc/complexvec/registra_complessi.h"
#include "calc/formula/registra_formula.h"
#include "calc/solvers/registra_solutori.h"
#include "calc/tape/registra_tape.h"
#include "calc/units/registra_misure.h"

namespace calc {

void registra_calcolatrice() {
    // The order is that of the replay chains' rows and of the start-up steps.
    static const bool registrata = [] {
        registra_tape();
        registra_formula();
        registra_solutori();
        registra_complessi();
        registra_misure();
        return true;
    }();
    (void)registrata;
}

}  // namespace calc
