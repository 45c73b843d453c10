// Named locks between processes: a program's guard seen from another
// process, freed when its holder dies, whatever the data folder allows;
// holds wait for each other and wake when the holder lets go.
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/fakes/fakes.h"
#include "platform/services/real.h"
#include "tests/platform/services/temp_folder.h"
#include "tests/support/come_utente.h"
#include "tests/support/nomi_guardie.h"
#include "tests/support/processo_reale.h"

namespace {

using Is = rt::Answer::Is;

// Runs `body` in a child process; its exit code.
template <class F>
int in_child(F body) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    const pid_t pid = nomi_guardie::tiene(dir.path(), "rizedez");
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
    const pid_t pid = nomi_guardie::tiene(dir.path(), a);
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
        const pid_t pid = nomi_guardie::tiene(folder, "Tempallo");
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

// Whether the process `pid` is blocked in a wait for its descriptors with
// no time limit (poll with none, or ppoll with none), as /proc tells its
// system call and arguments: only what it waits for wakes it, never a clock.
bool waits_without_limit(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    long number = 0;
    std::string fds, count, limit;
    if (!(in >> number >> fds >> count >> limit)) return false;  // "running"
    const unsigned long long value = std::strtoull(limit.c_str(), nullptr, 16);
#ifdef SYS_poll
    if (number == SYS_poll) return static_cast<int>(value) == -1;
#endif
    return number == SYS_ppoll && value == 0;
}

// The order of events: the child asks for the hold while this process holds
// it, and is seen waiting for it with no time limit; it has not taken it
// then; it takes it once this process lets go. The test's patience bounds
// only a child that never waits or never wakes.
TEST(FileLocks, AHoldWaitsForTheOtherHoldToEnd) {
    svc_test::TempFolder dir;
    // A child that waits for the hold once told to. Started first, so that
    // it shares nothing of this process's hold.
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
    EXPECT_TRUE(processo_reale::state_reached([&] { return waits_without_limit(pid); },
                                              processo_reale::patience()))
        << "the child never waited for the hold";
    pollfd p{waited[0], POLLIN, 0};
    EXPECT_EQ(::poll(&p, 1, 0), 0) << "the hold was taken while held";
    held.reset();
    char got = 0;
    EXPECT_EQ(::poll(&p, 1, processo_reale::milliseconds_until(processo_reale::patience())), 1)
        << "the waiter did not wake when the hold was let go";
    EXPECT_EQ(::read(waited[0], &got, 1), 1);
    EXPECT_EQ(got, 'y');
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

using nomi_guardie::Squat;
using nomi_guardie::squatter;

// The abstract name this user's programs bind for the lock `name` of the
// data folder `folder`.
std::string abstract_name(const std::string& folder, const std::string& name) {
    return nomi_guardie::nome_astratto(::getuid(), folder, name);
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
// no place of their own: the guard is then never free, and never taken for
// held by the user either (a socket with no room for one more connection
// tells nobody whose it is): no answer, with its reason; a hold is refused
// with its reason, not waited for. Nobody listening on the name: nothing
// holds the lock (as for a holder between its bind and its listen), which
// cannot be taken all the same.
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
                const rt::Answer claimed = locks->claim("rizedez");
                EXPECT_EQ(claimed.is, Is::unknown);
                EXPECT_EQ(claimed.error, how == Squat::bound ? EADDRINUSE : EACCES);
                const rt::Answer seen = locks->held_elsewhere("rizedez");
                EXPECT_EQ(seen.is, how == Squat::bound ? Is::no : Is::unknown);
                if (how != Squat::bound) {
                    EXPECT_EQ(seen.error, EACCES);
                }
                errno = 0;
                EXPECT_EQ(locks->hold("file"), nullptr);
                EXPECT_EQ(errno, how == Squat::bound ? EADDRINUSE : EACCES);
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

// What `count` processes that claim the lock `name` of the data folder
// `folder` all at once answer, one character each in the order they answer
// ('y', 'n', '?'); each keeps what it took until all have answered.
std::string claims_at_once(const std::string& folder, const std::string& name, int count) {
    int go[2], told[2];
    if (::pipe(go) != 0) return {};
    if (::pipe(told) != 0) return {};
    std::vector<pid_t> starters;
    for (int i = 0; i < count; ++i) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(go[1]);
            char c = 0;
            if (::read(go[0], &c, 1) != 0) ::_exit(1);  // all start when the pipe closes
            auto locks = svc::make_file_locks(folder);
            const rt::Answer a = locks->claim(name);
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
    while (said.size() < static_cast<std::size_t>(count) && ::read(told[0], &c, 1) == 1)
        said += c;
    ::close(told[0]);
    for (pid_t pid : starters)
        end(pid);
    return said;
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
    const pid_t first = nomi_guardie::tiene(dir.path(), "Tempallo");
    ASSERT_GT(first, 0);
    end(first);
    std::error_code ec;
    ASSERT_FALSE(std::filesystem::is_empty(run.path() + "/quorvant-locks", ec) || ec);

    const std::string said = claims_at_once(dir.path(), "Tempallo", 8);
    EXPECT_EQ(std::count(said.begin(), said.end(), 'y'), 1) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), 'n'), 7) << said;
}

// 2, 3, 8 and 16 starters at once on a free guard, with a runtime folder of
// their own or without: one takes it and the others find it held, none
// without an answer (more at once than the holder queues connections for).
TEST(FileLocks, OfStartersAtOnceOneTakesTheGuard) {
    for (const bool runs_own : {true, false}) {
        for (const int count : {2, 3, 8, 16}) {
            SCOPED_TRACE(std::to_string(count) + (runs_own ? " with" : " without") +
                         " a runtime folder");
            svc_test::TempFolder dir, run;
            ASSERT_EQ(::chmod(run.path().c_str(), 0700), 0);
            RuntimeFolder env(runs_own ? run.path() : "");
            const std::string said = claims_at_once(dir.path(), "Tempallo", count);
            EXPECT_EQ(std::count(said.begin(), said.end(), 'y'), 1) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), 'n'), count - 1) << said;
        }
    }
}

// A holder looked at more times than its socket queues connections for
// (every look leaves one there until the holder ends) is still held: by a
// process with a runtime folder of its own or without one, whichever the
// holder had.
TEST(FileLocks, AHolderLookedAtManyTimesIsStillHeld) {
    for (const bool holder_runs_own : {true, false}) {
        for (const bool looker_runs_own : {true, false}) {
            SCOPED_TRACE(std::string("holder ") + (holder_runs_own ? "with" : "without") +
                         ", looker " + (looker_runs_own ? "with" : "without") +
                         " a runtime folder");
            svc_test::TempFolder dir, run;
            ASSERT_EQ(::chmod(run.path().c_str(), 0700), 0);
            std::optional<RuntimeFolder> env(std::in_place, holder_runs_own ? run.path() : "");
            const Ends first{nomi_guardie::tiene(dir.path(), "Tempallo")};
            ASSERT_GT(first.pid, 0);
            env.emplace(looker_runs_own ? run.path() : "");
            for (int look = 0; look < 40; ++look)
                ASSERT_EQ(
                    in_child([&] {
                        return svc::make_file_locks(dir.path())->held_elsewhere("Tempallo").yes();
                    }),
                    1)
                    << "look " << look;
            EXPECT_EQ(in_child([&] {
                          auto mine = svc::make_file_locks(dir.path());
                          return (mine->claim("Tempallo").no() ? 1 : 0) +
                                 (mine->held_elsewhere("Tempallo").yes() ? 2 : 0);
                      }),
                      3);
        }
    }
}

// What a run in namespaces of its own found of the guard `name` on the data
// folder `path`: its claim ('y', 'n' or '?'), then whether a second run of
// the same namespaces then finds it held ('2': its claim no, its look yes;
// 'x' otherwise); "e" where the namespaces could not be made.
struct InNamespaces {
    pid_t pid = -1;  // the first run, which keeps its guard until killed
    std::string said;
};

// `flags` are those of unshare: with a user namespace (CLONE_NEWUSER) the
// run is its root, as `unshare -Ur` makes it; with a mount namespace
// (CLONE_NEWNS), `path` shows the folder `shown` there.
InNamespaces in_namespaces(int flags, const std::string& path, const std::string& shown,
                           const std::string& name) {
    InNamespaces r;
    int told[2];
    if (::pipe(told) != 0) return r;
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    r.pid = ::fork();
    if (r.pid == 0) {
        ::close(told[0]);
        auto say = [&](char c) { return ::write(told[1], &c, 1) == 1; };
        auto put = [](const std::string& file, const std::string& text) {
            std::ofstream out(file);
            out << text;
            out.close();
            return bool(out);
        };
        bool made = ::unshare(flags) == 0;
        if (made && (flags & CLONE_NEWUSER))
            made = put("/proc/self/setgroups", "deny") &&
                   put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") &&
                   put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
        if (made && (flags & CLONE_NEWNS))
            made = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount(shown.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
        if (!made) ::_exit(say('e') ? 1 : 2);
        auto locks = svc::make_file_locks(path);
        const rt::Answer a = locks->claim(name);
        say(a.yes() ? 'y' : a.no() ? 'n' : '?');
        const int second = in_child([&] {
            auto other = svc::make_file_locks(path);
            return other->claim(name).no() && other->held_elsewhere(name).yes() ? 2 : 0;
        });
        say(second == 2 ? '2' : 'x');
        ::pause();
        ::_exit(0);
    }
    ::close(told[1]);
    char c = 0;
    while (r.said.size() < 2 && ::read(told[0], &c, 1) == 1) {
        r.said += c;
        if (c == 'e') break;
    }
    ::close(told[0]);
    return r;
}

// Two runs in two mount namespaces (a container, a sandboxed desktop) whose
// data folders share a path and nothing else each take their guard, with a
// runtime folder of their own or without; two runs of one namespace still
// exclude each other, and so does a run of the same mount namespace in a
// network namespace, or a user namespace, of its own, which a runtime
// folder of the user's own ties to the others. `base` is a folder of the
// test's user; `as_user`: the namespaces are made as an ordinary user makes
// them, with a user namespace of their own.
void two_namespaces(const std::string& base, bool as_user) {
    const int user = as_user ? CLONE_NEWUSER : 0;
    for (const bool runs_own : {true, false}) {
        SCOPED_TRACE(runs_own ? "a runtime folder of the user's own" : "no runtime folder");
        const std::string top = base + (runs_own ? "/own" : "/none");
        const std::string path = top + "/data", run = top + "/run";
        for (const std::string& f : {top, path, top + "/a", top + "/b", run})
            ASSERT_EQ(::mkdir(f.c_str(), 0700), 0) << f;
        RuntimeFolder env(runs_own ? run : "");
        const InNamespaces a = in_namespaces(user | CLONE_NEWNS, path, top + "/a", "Tempallo");
        const Ends end_a{a.pid};
        ASSERT_NE(a.said, "e") << "no mount namespace could be made";
        EXPECT_EQ(a.said, "y2");
        const InNamespaces b = in_namespaces(user | CLONE_NEWNS, path, top + "/b", "Tempallo");
        const Ends end_b{b.pid};
        EXPECT_EQ(b.said, "y2");
        // Here the path shows a third folder.
        auto locks = svc::make_file_locks(path);
        EXPECT_EQ(locks->claim("Tempallo").is, Is::yes);
        if (!runs_own) continue;
        for (const int other : {CLONE_NEWNET, CLONE_NEWUSER}) {
            if (other == CLONE_NEWUSER && !as_user) continue;
            const InNamespaces c = in_namespaces(user | other, path, "", "Tempallo");
            const Ends end_c{c.pid};
            EXPECT_EQ(c.said, "n2")
                << (other == CLONE_NEWNET ? "network" : "user") << " namespace of its own";
        }
    }
}

TEST(FileLocks, TwoFoldersOnOnePathInTwoMountNamespacesAreTwoGuards) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a mount namespace without a user one needs root";
    svc_test::TempFolder dir;
    two_namespaces(dir.path(), false);
}

TEST(FileLocks, TwoFoldersOnOnePathInTwoUserMountNamespacesAreTwoGuards) {
    const std::string caso = come_utente::cartella_del_caso();
    if (caso.empty()) return;  // run again as an ordinary user
    two_namespaces(caso, true);
}

// One folder in two mount namespaces (a home in a container and outside
// it), the folder shown by another path there or the same one: one guard.
// So also for a run in a network namespace of its own, which a runtime
// folder of the user's own ties to the others.
void one_folder_in_two_namespaces(const std::string& base, bool as_user) {
    const int user = as_user ? CLONE_NEWUSER : 0;
    const std::string data = base + "/data", other = base + "/other", run = base + "/run";
    for (const std::string& f : {data, other, run})
        ASSERT_EQ(::mkdir(f.c_str(), 0700), 0) << f;
    RuntimeFolder env(run);
    auto locks = svc::make_file_locks(data);
    ASSERT_EQ(locks->claim("Tempallo").is, Is::yes);
    // There `other` shows the folder; `data` is the folder itself there.
    for (const std::string& path : {other, data}) {
        SCOPED_TRACE(path);
        const InNamespaces there = in_namespaces(user | CLONE_NEWNS, path, data, "Tempallo");
        const Ends end_there{there.pid};
        ASSERT_NE(there.said, "e") << "no mount namespace could be made";
        EXPECT_EQ(there.said, "n2");
        const InNamespaces net =
            in_namespaces(user | CLONE_NEWNS | CLONE_NEWNET, path, data, "Tempallo");
        const Ends end_net{net.pid};
        EXPECT_EQ(net.said, "n2") << "a network namespace of its own";
    }
    // And the other way round: held there, looked at here.
    locks.reset();
    const InNamespaces there = in_namespaces(user | CLONE_NEWNS, other, data, "Tempallo");
    const Ends end_there{there.pid};
    EXPECT_EQ(there.said, "y2");
    EXPECT_EQ(svc::make_file_locks(data)->claim("Tempallo").is, Is::no);
    EXPECT_EQ(svc::make_file_locks(data)->held_elsewhere("Tempallo").is, Is::yes);
}

TEST(FileLocks, OneFolderInTwoMountNamespacesIsOneGuard) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a mount namespace without a user one needs root";
    svc_test::TempFolder dir;
    one_folder_in_two_namespaces(dir.path(), false);
}

TEST(FileLocks, OneFolderInTwoUserMountNamespacesIsOneGuard) {
    const std::string caso = come_utente::cartella_del_caso();
    if (caso.empty()) return;  // run again as an ordinary user
    one_folder_in_two_namespaces(caso, true);
}

// One folder reached by a link, by a link to a folder above it, by a path
// through ".." (after a link, as the system takes it: the link's target's
// parent): one guard, and one hold, by every path; another folder has
// its own. A folder not there yet, reached through a link that leads
// nowhere for now and by its own path, is one guard too.
TEST(FileLocks, OneFolderByAnyPathIsOneGuard) {
    namespace fs = std::filesystem;
    svc_test::TempFolder dir;
    const std::string base = dir.path();
    fs::create_directories(base + "/home/.local/share/quorvant");
    fs::create_directories(base + "/home/other");
    fs::create_directory_symlink(base + "/home/.local/share", base + "/home/dl");
    fs::create_directory_symlink(".local/share/quorvant", base + "/home/q");
    fs::create_directory_symlink("gone", base + "/home/later");
    const struct {
        const char* held;
        std::vector<std::string> same;
    } cases[] = {
        {"/home/.local/share/quorvant",
         {"/home/dl/quorvant", "/home/q", "/home/other/../.local/share/quorvant/",
          "/home/./dl/../share/quorvant"}},
        {"/home/later/quorvant", {"/home/gone/quorvant", "/home/./later//quorvant"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.held);
        const pid_t pid = nomi_guardie::tiene(base + c.held, "Tempallo");
        ASSERT_GT(pid, 0);
        const Ends ends{pid};
        for (const std::string& path : c.same) {
            SCOPED_TRACE(path);
            auto locks = svc::make_file_locks(base + path);
            EXPECT_EQ(locks->claim("Tempallo").is, Is::no);
            EXPECT_EQ(locks->held_elsewhere("Tempallo").is, Is::yes);
        }
        EXPECT_EQ(svc::make_file_locks(base + "/home/other")->claim("Tempallo").is, Is::yes);
    }
    // A hold by one path is waited for by another.
    auto by_link = svc::make_file_locks(base + "/home/dl/quorvant");
    auto held = by_link->hold("Tempallo-dat");
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(in_child([&] {
                  auto plain = svc::make_file_locks(base + "/home/.local/share/quorvant");
                  return plain->held_elsewhere("Tempallo-dat").yes() ? 1 : 0;
              }),
              1);
}

// A guard claimed where the folder could not be looked at, a folder on the
// way closed (or before the folder was made again), is held by the path it
// was claimed by, and by the nearest folder that could be looked at with
// the rest of the path: another start by another path meets it there. Once
// the folder can be looked at, a start may find it free under the folder's
// own name: the holder's claim again then says no, where it would otherwise
// take that name too and keep the guard.
TEST(FileLocks, AGuardClaimedWhereTheFolderCouldNotBeLookedAtIsClaimedAgainByTheFolder) {
    namespace fs = std::filesystem;
    const std::string caso = come_utente::cartella_del_caso();
    if (caso.empty()) return;  // run again as an ordinary user
    for (const bool another_first : {true, false}) {
        SCOPED_TRACE(another_first ? "another start first" : "the holder's claim first");
        const std::string home = caso + (another_first ? "/first" : "/second");
        const std::string plain = home + "/.local/share/quorvant", link = home + "/dl/quorvant";
        fs::create_directories(plain);
        fs::create_directory_symlink(home + "/.local/share", home + "/dl");
        ASSERT_EQ(::chmod((home + "/.local").c_str(), 0), 0);
        auto holder = svc::make_file_locks(link);
        ASSERT_EQ(holder->claim("Tempallo").is, Is::yes);
        EXPECT_EQ(in_child([&] {
                      auto other = svc::make_file_locks(plain);
                      return other->claim("Tempallo").no() ? 1 : 0;
                  }),
                  1)
            << "a start by another path, the folder still closed";
        ASSERT_EQ(::chmod((home + "/.local").c_str(), 0700), 0);
        if (another_first) {
            const pid_t pid = nomi_guardie::tiene(plain, "Tempallo");
            ASSERT_GT(pid, 0) << "the folder's own name was not free";
            const Ends ends{pid};
            EXPECT_EQ(holder->claim("Tempallo").is, Is::no);
            continue;
        }
        EXPECT_EQ(holder->claim("Tempallo").is, Is::yes);
        EXPECT_EQ(in_child([&] {
                      auto other = svc::make_file_locks(plain);
                      return other->claim("Tempallo").no() ? 1 : 0;
                  }),
                  1)
            << "a start by another path, the folder open";
    }
}

// The data folder removed and made again (another file number) while its
// guard is held: a start by the same path still finds it held; one by
// another path finds the new folder free until the holder claims again,
// which then takes it or finds it taken.
TEST(FileLocks, AFolderMadeAgainIsClaimedAgainByWhatItIsNow) {
    namespace fs = std::filesystem;
    svc_test::TempFolder dir;
    for (const bool another_first : {true, false}) {
        SCOPED_TRACE(another_first ? "another start first" : "the holder's claim first");
        const std::string top = dir.path() + (another_first ? "/first" : "/second");
        const std::string data = top + "/data", link = top + "/link";
        fs::create_directories(data);
        fs::create_directory_symlink(data, link);
        auto holder = svc::make_file_locks(data);
        ASSERT_EQ(holder->claim("Tempallo").is, Is::yes);
        // Made again while the old one is still there: another file number.
        fs::rename(data, data + ".old");
        fs::create_directory(data);
        fs::remove(data + ".old");
        EXPECT_EQ(svc::make_file_locks(data)->held_elsewhere("Tempallo").is, Is::yes)
            << "by the same path";
        if (another_first) {
            const pid_t pid = nomi_guardie::tiene(link, "Tempallo");
            ASSERT_GT(pid, 0);
            const Ends ends{pid};
            EXPECT_EQ(holder->claim("Tempallo").is, Is::no);
            continue;
        }
        EXPECT_EQ(holder->claim("Tempallo").is, Is::yes);
        EXPECT_EQ(svc::make_file_locks(link)->claim("Tempallo").is, Is::no);
    }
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
