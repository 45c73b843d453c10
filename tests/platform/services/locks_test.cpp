// Named locks between processes: a program's guard seen from another
// process, freed when its holder dies, whatever the data folder allows;
// holds wait for each other and wake when the holder lets go.
#include <grp.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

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

// The runtime folder of this test's processes set to `path` (unset when
// empty) while it lives.
class RuntimeFolder {
  public:
    explicit RuntimeFolder(const std::string& path) {
        if (const char* old = ::getenv("XDG_RUNTIME_DIR")) old_ = old, had_ = true;
        if (path.empty())
            ::unsetenv("XDG_RUNTIME_DIR");
        else
            ::setenv("XDG_RUNTIME_DIR", path.c_str(), 1);
    }
    ~RuntimeFolder() {
        if (had_)
            ::setenv("XDG_RUNTIME_DIR", old_.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    RuntimeFolder(const RuntimeFolder&) = delete;
    RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  private:
    std::string old_;
    bool had_ = false;
};

// The abstract socket name the programs of this user bind for the lock
// `name` of the data folder `folder`, as any local user can work it out:
// "quorvant-lock/<uid>/<hash of the folder, hex>/<name>", the hash an FNV-1a
// from the programs' starting value.
std::string abstract_name(const std::string& folder, const std::string& name) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : folder) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char head[64];
    std::snprintf(head, sizeof head, "quorvant-lock/%u/%016llx/", static_cast<unsigned>(::getuid()),
                  static_cast<unsigned long long>(h));
    return std::string(1, '\0') + head + name;
}

// How another user's socket holds a name: listening, listening with no room
// for one more connection, bound and not listening.
enum class Squat { listens, full, bound };

// A child that turns into another user (uid and gid 60123), binds `address`
// in the abstract socket space as `how` says and keeps it until killed;
// returns once the name is bound.
pid_t squatter(const std::string& address, Squat how) {
    int ready[2];
    if (::pipe(ready) != 0) return -1;
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(ready[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(60123) != 0 || ::setuid(60123) != 0)
            ::_exit(1);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        std::memcpy(a.sun_path, address.data(), address.size());
        const auto n = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + address.size());
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&a), n) != 0) ::_exit(1);
        if (how != Squat::bound && ::listen(fd, 0) != 0) ::_exit(1);
        std::vector<int> filling;
        while (how == Squat::full) {
            const int c = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
            if (c < 0) ::_exit(1);
            if (::connect(c, reinterpret_cast<const sockaddr*>(&a), n) != 0) break;
            filling.push_back(c);
        }
        if (::write(ready[1], "y", 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char c = 0;
    const bool told = ::read(ready[0], &c, 1) == 1;
    ::close(ready[0]);
    if (!told) {
        end(pid);
        return -1;
    }
    return pid;
}

// Ends the child `pid` when it goes.
struct Ends {
    pid_t pid;
    ~Ends() {
        if (pid > 0) end(pid);
    }
};

// Another user binds a guard's abstract name first. With a runtime folder
// that is the user's own and closed to others, the user's programs still
// take their guards and holds, one at a time, and the name's holder counts
// as none of theirs. A runtime folder open to others, or none, gives them
// no place of their own: the guard is then never free.
TEST(FileLocks, ANameBoundByAnotherUserHoldsNoGuardOfTheUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a process of another user needs root";
    for (const char* runtime : {"own", "open to others", "none"}) {
        for (Squat how : {Squat::listens, Squat::full, Squat::bound}) {
            SCOPED_TRACE(std::string(runtime) + ", squat " + std::to_string(int(how)));
            svc_test::TempFolder dir, run;
            ASSERT_EQ(::chmod(run.path().c_str(), std::string(runtime) == "own" ? 0700 : 0755), 0);
            RuntimeFolder env(std::string(runtime) == "none" ? "" : run.path());
            const Ends other{squatter(abstract_name(dir.path(), "rizedez"), how)};
            ASSERT_GT(other.pid, 0);
            const Ends other_file{squatter(abstract_name(dir.path(), "file"), how)};
            ASSERT_GT(other_file.pid, 0);
            auto locks = svc::make_file_locks(dir.path());
            if (std::string(runtime) != "own") {
                EXPECT_NE(locks->claim("rizedez").is, Is::yes);
                continue;
            }
            EXPECT_EQ(locks->held_elsewhere("rizedez").is, Is::no);
            EXPECT_EQ(locks->claim("rizedez").is, Is::yes);
            auto held = locks->hold("file");
            EXPECT_NE(held, nullptr);
            int seen = in_child([&] {
                auto mine = svc::make_file_locks(dir.path());
                return (mine->held_elsewhere("rizedez").yes() ? 1 : 0) +
                       (mine->claim("rizedez").no() ? 2 : 0) +
                       (mine->held_elsewhere("file").yes() ? 4 : 0);
            });
            EXPECT_EQ(seen, 7);
            held.reset();
            EXPECT_EQ(in_child([&] {
                          auto mine = svc::make_file_locks(dir.path());
                          return mine->hold("file") != nullptr ? 1 : 0;
                      }),
                      1);
        }
    }
}

// With another user on the abstract name, a holder killed without any
// cleanup leaves its socket file behind: of several starters that find it
// at once, one takes the guard, and the others see it held.
TEST(FileLocks, OfStartersFindingALeftSocketFileOneTakesTheGuard) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting a process of another user needs root";
    svc_test::TempFolder dir, run;
    ASSERT_EQ(::chmod(run.path().c_str(), 0700), 0);
    RuntimeFolder env(run.path());
    const Ends other{squatter(abstract_name(dir.path(), "Tempallo"), Squat::listens)};
    ASSERT_GT(other.pid, 0);
    const pid_t first = holder(dir.path(), "Tempallo");
    ASSERT_GT(first, 0);
    end(first);
    std::error_code ec;
    ASSERT_FALSE(std::filesystem::is_empty(run.path() + "/quorvant-locks", ec) || ec);

    constexpr int kStarters = 8;
    int go[2], told[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(told), 0);
    std::vector<pid_t> starters;
    for (int i = 0; i < kStarters; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char c = 0;
            if (::read(go[0], &c, 1) != 0) ::_exit(1);  // all start when the pipe closes
            auto locks = svc::make_file_locks(dir.path());
            const svc::Locks::Answer a = locks->claim("Tempallo");
            const char said = a.yes() ? 'y' : a.no() ? 'n' : '?';
            if (::write(told[1], &said, 1) != 1) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        starters.push_back(pid);
    }
    ::close(go[0]);
    ::close(told[1]);
    ::close(go[1]);
    std::string said;
    char c = 0;
    while (said.size() < kStarters && ::read(told[0], &c, 1) == 1)
        said += c;
    ::close(told[0]);
    EXPECT_EQ(said.size(), std::size_t{kStarters});
    EXPECT_EQ(std::count(said.begin(), said.end(), 'y'), 1) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), 'n'), kStarters - 1) << said;
    for (pid_t pid : starters)
        end(pid);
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
