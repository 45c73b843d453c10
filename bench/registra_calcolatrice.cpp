// The benchmarks start as the program does: the window folders fill the
// registries once, before the first benchmark creates a window.
#include "apps/registra.h"

namespace {

[[maybe_unused]] const bool registrata = (calc::registra_calcolatrice(), true);

}  // namespace
