// Named locks between processes: a program's guard seen from another
// process, freed when its holder dies, whatever the data folder allows;
// holds wait for each other and wake when the holder lets go.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/services/fakes/fakes.h"
#include "platform/services/real.h"
#include "tests/platform/services/temp_folder.h"
#include "tests/support/come_utente.h"

namespace {

using Is = svc::Locks::Answer::Is;

// Runs `body` in a child process; its exit code.
template <class F>
int in_child(F body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A child that claims `name` on the data folder `folder` and waits to be
// killed; returns once the claim is seen from here.
pid_t holder(const std::string& folder, const std::string& name) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        auto other = svc::make_file_locks(folder);
        const char taken = other->claim(name).yes() ? 'y' : 'n';
        if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char taken = 0;
    const bool told = ::read(ready[0], &taken, 1) == 1 && taken == 'y';
    ::close(ready[0]);
    if (!told) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return -1;
    }
    return pid;
}

void end(pid_t pid) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

TEST(FileLocks, AGuardIsSeenFromAnotherProcessAndFreedWhenItsHolderEnds) {
    svc_test::TempFolder dir;
    auto locks = svc::make_file_locks(dir.path());
    EXPECT_EQ(locks->held_elsewhere("scheduler").is, Is::no);
    ASSERT_EQ(locks->claim("scheduler").is, Is::yes);
    EXPECT_EQ(locks->claim("scheduler").is, Is::yes);  // again in the same process
    EXPECT_EQ(locks->held_elsewhere("scheduler").is, Is::no);
    int seen = in_child([&] {
        auto other = svc::make_file_locks(dir.path());
        return (other->held_elsewhere("scheduler").yes() ? 1 : 0) +
               (other->claim("scheduler").no() ? 2 : 0) +
               (other->held_elsewhere("rizedez").no() ? 4 : 0);
    });
    EXPECT_EQ(seen, 7);

    // A holder killed without any cleanup frees its guard.
    const pid_t pid = holder(dir.path(), "rizedez");
    ASSERT_GT(pid, 0);
    EXPECT_EQ(locks->held_elsewhere("rizedez").is, Is::yes);
    EXPECT_EQ(locks->claim("rizedez").is, Is::no);
    end(pid);
    EXPECT_EQ(locks->held_elsewhere("rizedez").is, Is::no);
    EXPECT_EQ(locks->claim("rizedez").is, Is::yes);
}

// The guards keep their place whatever the data folder is: one its user may
// not write, one closed to its user, one not there at all. Each leaves
// nothing in the folder, and another data folder has guards of its own.
// A lock's name is a file's name, up to 255 characters: two long names that
// begin alike are two locks, and each is held by its own name only.
TEST(FileLocks, LongNamesThatBeginAlikeAreTwoLocks) {
    svc_test::TempFolder dir;
    const std::string start(200, 'x');
    const std::string a = start + "a.vmc", b = start + "b.vmc";
    const pid_t pid = holder(dir.path(), a);
    ASSERT_GT(pid, 0);
    auto locks = svc::make_file_locks(dir.path());
    EXPECT_EQ(locks->held_elsewhere(a).is, Is::yes);
    EXPECT_EQ(locks->held_elsewhere(b).is, Is::no);
    EXPECT_EQ(locks->claim(b).is, Is::yes);
    EXPECT_NE(locks->hold(start + "c.vmc"), nullptr);
    end(pid);
}

TEST(FileLocks, AGuardHoldsWhateverTheDataFolderAllows) {
    const std::string caso = come_utente::cartella_del_caso();
    if (caso.empty()) return;  // run again as an ordinary user
    for (const char* stato : {"read-only", "closed", "missing"}) {
        SCOPED_TRACE(stato);
        const std::string folder = caso + "/" + stato;
        if (std::string(stato) != "missing") {
            ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
            ASSERT_EQ(::chmod(folder.c_str(), std::string(stato) == "closed" ? 0 : 0500), 0);
        }
        const pid_t pid = holder(folder, "Tempallo");
        ASSERT_GT(pid, 0) << "the first start did not take the guard";
        auto locks = svc::make_file_locks(folder);
        EXPECT_EQ(locks->claim("Tempallo").is, Is::no);
        EXPECT_EQ(locks->held_elsewhere("Tempallo").is, Is::yes);
        EXPECT_EQ(svc::make_file_locks(caso + "/other")->claim("Tempallo").is, Is::yes);
        end(pid);
        EXPECT_EQ(locks->claim("Tempallo").is, Is::yes);
        ::chmod(folder.c_str(), 0700);
        std::error_code ec;
        EXPECT_TRUE(std::filesystem::is_empty(caso + "/" + stato, ec) || ec) << "left on disk";
    }
}

TEST(FileLocks, AHoldWaitsForTheOtherHoldToEnd) {
    svc_test::TempFolder dir;
    // A child that waits for the hold once told to: it takes it once this
    // process lets go, and not before. Started first, so that it shares
    // nothing of this process's hold.
    int go[2], waited[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(waited), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(go[1]);
        ::close(waited[0]);
        char c = 0;
        if (::read(go[0], &c, 1) != 1) ::_exit(1);
        auto other = svc::make_file_locks(dir.path());
        auto h = other->hold("file");
        const char got = h ? 'y' : 'n';
        ::_exit(::write(waited[1], &got, 1) == 1 ? 0 : 1);
    }
    ::close(go[0]);
    ::close(waited[1]);
    auto locks = svc::make_file_locks(dir.path());
    auto held = locks->hold("file");
    ASSERT_NE(held, nullptr);
    int busy = in_child([&] {
        auto other = svc::make_file_locks(dir.path());
        return other->held_elsewhere("file").yes() ? 1 : 0;
    });
    EXPECT_EQ(busy, 1);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    pollfd p{waited[0], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 300), 0) << "the hold was taken while held";
    const auto let_go = std::chrono::steady_clock::now();
    held.reset();
    char got = 0;
    EXPECT_EQ(::poll(&p, 1, 30000), 1);
    EXPECT_EQ(::read(waited[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
    // Woken by the release, not by a look made later.
    EXPECT_LT(std::chrono::steady_clock::now() - let_go, std::chrono::seconds(10));
    ::close(waited[0]);
    ::close(go[1]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(locks->held_elsewhere("file").is, Is::no);
}

TEST(FakeLocks, RecordClaimsAndHoldsAndAnswerNothingForTheUnknown) {
    svc::FakeLocks f;
    f.others.insert("rizedez");
    f.unknown.insert("radurove");
    EXPECT_EQ(f.claim("rizedez").is, Is::no);
    EXPECT_EQ(f.claim("scheduler").is, Is::yes);
    EXPECT_EQ(f.held_elsewhere("rizedez").is, Is::yes);
    EXPECT_EQ(f.claim("radurove").is, Is::unknown);
    EXPECT_EQ(f.held_elsewhere("radurove").is, Is::unknown);
    EXPECT_EQ(f.hold("radurove"), nullptr);
    {
        auto h = f.hold("Tempallo-dat");
        EXPECT_EQ(f.holding, 1);
    }
    EXPECT_EQ(f.holding, 0);
    EXPECT_EQ(f.held, std::vector<std::string>{"Tempallo-dat"});
}

}  // namespace
