// Every test binary that links the services starts with the fakes
// installed, rooted in a fresh temporary folder (removed at exit), so a
// test that installs nothing of its own still never reaches the user's
// files, the desktop or the printer. Tests that script or inspect the
// fakes install a fresh set of their own.
#include <gtest/gtest.h>

#include "platform/services/fakes/fakes.h"

namespace {

class FakesInstalled : public ::testing::Environment {
  public:
    void SetUp() override { svc::install_fakes(); }
};

[[maybe_unused]] const ::testing::Environment* const fakes_installed =
    ::testing::AddGlobalTestEnvironment(new FakesInstalled);

}  // namespace
