// Every calculator test binary starts as the program does: the window
// folders fill the registries once, before the first test creates a window.
#include <gtest/gtest.h>

#include "apps/registra.h"

namespace {

class Registrazione : public ::testing::Environment {
  public:
    void SetUp() override { calc::registra_calcolatrice(); }
};

[[maybe_unused]] const ::testing::Environment* const registrazione =
    ::testing::AddGlobalTestEnvironment(new Registrazione);

}  // namespace
