// Named locks between processes: a program's guard seen from another
// process, freed when its holder dies; holds wait for each other.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/services/fakes/fakes.h"
#include "platform/services/real.h"
#include "tests/platform/services/temp_folder.h"

namespace {

// Runs `body` in a child process; its exit code.
template <class F>
int in_child(F body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FileLocks, AGuardIsSeenFromAnotherProcessAndFreedWhenItsHolderEnds) {
    svc_test::TempFolder dir;
    auto locks = svc::make_file_locks(dir.path());
    EXPECT_FALSE(locks->held_elsewhere("scheduler"));
    ASSERT_TRUE(locks->claim("scheduler"));
    EXPECT_TRUE(locks->claim("scheduler"));  // again in the same process
    EXPECT_FALSE(locks->held_elsewhere("scheduler"));
    int seen = in_child([&] {
        auto other = svc::make_file_locks(dir.path());
        return (other->held_elsewhere("scheduler") ? 1 : 0) + (other->claim("scheduler") ? 0 : 2) +
               (other->held_elsewhere("rizedez") ? 0 : 4);
    });
    EXPECT_EQ(seen, 7);

    // A holder killed without any cleanup frees its guard.
    pid_t pid = ::fork();
    if (pid == 0) {
        auto other = svc::make_file_locks(dir.path());
        other->claim("rizedez");
        ::pause();
        ::_exit(0);
    }
    while (!locks->held_elsewhere("rizedez"))
        ::usleep(1000);
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(locks->held_elsewhere("rizedez"));
    EXPECT_TRUE(locks->claim("rizedez"));
}

TEST(FileLocks, AHoldWaitsForTheOtherHoldToEnd) {
    svc_test::TempFolder dir;
    auto locks = svc::make_file_locks(dir.path());
    auto held = locks->hold("file");
    ASSERT_NE(held, nullptr);
    int busy = in_child([&] {
        auto other = svc::make_file_locks(dir.path());
        return other->held_elsewhere("file") ? 1 : 0;
    });
    EXPECT_EQ(busy, 1);
    held.reset();
    int free = in_child([&] {
        auto other = svc::make_file_locks(dir.path());
        auto h = other->hold("file");
        return h ? 0 : 1;
    });
    EXPECT_EQ(free, 0);
}

TEST(FakeLocks, RecordClaimsAndHolds) {
    svc::FakeLocks f;
    f.others.insert("rizedez");
    EXPECT_FALSE(f.claim("rizedez"));
    EXPECT_TRUE(f.claim("scheduler"));
    EXPECT_TRUE(f.held_elsewhere("rizedez"));
    {
        auto h = f.hold("Tempallo-dat");
        EXPECT_EQ(f.holding, 1);
    }
    EXPECT_EQ(f.holding, 0);
    EXPECT_EQ(f.held, std::vector<std::string>{"Tempallo-dat"});
}

}  // namespace
