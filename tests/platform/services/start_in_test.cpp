// A program started in a working folder of its own, by path only.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/real.h"
#include "tests/platform/services/temp_folder.h"
#include "tests/support/processo_reale.h"

namespace {

TEST(StartIn, TheProgramRunsInTheFolderGiven) {
    svc_test::TempFolder dir;
    svc::Registry real = svc::make_real_services(dir.path());
    auto pid = real.processes->start_in(dir.path(), "/bin/sh", {"-c", "pwd > where.txt"});
    ASSERT_TRUE(pid);
    // Its end, which no event tells here; the test's patience bounds only a
    // program that never ends.
    ASSERT_TRUE(processo_reale::state_reached([&] { return !real.processes->running(*pid); },
                                              processo_reale::patience()));
    auto out = rt::read_file(dir / "where.txt");
    ASSERT_TRUE(out);
    std::string text(out->begin(), out->end());
    char real_dir[4096];
    ASSERT_NE(::realpath(dir.path().c_str(), real_dir), nullptr);
    EXPECT_EQ(text, std::string(real_dir) + "\n");
    // Never looked up on PATH.
    EXPECT_FALSE(real.processes->start_in(dir.path(), "sh", {}));
}

TEST(StartIn, TheFakeRecordsTheFolder) {
    svc::FakeProcesses f;
    f.require_existing_file = false;
    EXPECT_TRUE(f.start_in("/tmp", "/bin/x", {"a"}));
    ASSERT_EQ(f.started.size(), 1u);
    EXPECT_EQ(f.started[0].folder, "/tmp");
}

}  // namespace
