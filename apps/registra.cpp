#include "apps/registra.h"

#include "calc/complexvec/registra_complessi.h"
#include "calc/engine/registri.h"
#include "calc/formula/registra_formula.h"
#include "calc/solvers/registra_solutori.h"
#include "calc/tape/registra_tape.h"
#include "calc/units/registra_misure.h"

namespace calc {

void registra_calcolatrice() {
    // The order is that of the replay chains' rows and of the start-up steps;
    // then every key of the table of tool keys must have got its opener.
    static const bool registrata = [] {
        registra_tape();
        registra_formula();
        registra_solutori();
        registra_complessi();
        registra_misure();
        registri::verifica_strumenti();
        return true;
    }();
    (void)registrata;
}

}  // namespace calc
