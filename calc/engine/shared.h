#pragma once
// The calculator's shared state: the one instance of the run, reached through
// sh(). Its members are described with the type, in
// calc/engine/logica/stato_condiviso.h.
#include <cstdint>

#include "calc/engine/logica/stato_condiviso.h"

namespace calc {

// The one shared state of the run.
Shared& sh();
// Every variable back to its value at process start (tests).
void reset_shared();

// A colour variable as the RGB number a control takes (rounded to a Long).
std::int32_t rgb(float colour);

}  // namespace calc
