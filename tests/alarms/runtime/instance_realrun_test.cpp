// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user, started where another start of them may run:
// - the guard's name held by another user's socket that has no room for one
//   more connection, and no runtime folder of the user's own: the alarm
//   window cannot tell whether it runs already, says so and waits for the
//   guard, going on once the socket is gone;
// - a second start says "already open" in the session's language;
// - two runs in two mount namespaces whose data folders share a path and
//   nothing else each run; a second start in one of them does not.
// What a program says is told by the title of the box it maps. Skipped
// where Xvfb or the X client library is missing.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "calc/engine/logica/settings_codec.h"
#include "platform/runtime/files.h"
#include "platform/runtime/records.h"
#include "platform/services/real.h"
#include "tests/alarms/runtime/realrun_fixture.h"
#include "tests/support/nomi_guardie.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;

constexpr const char* kConverterTitle = "Data setup";

class RealRunInstance : public RealRun {
  protected:
    void TearDown() override {
        for (pid_t pid : started_)
            if (pid > 0) ::kill(pid, SIGKILL);
        for (pid_t pid : started_)
            if (pid > 0) ::waitpid(pid, nullptr, 0);
        RealRun::TearDown();
    }
    static Clock::time_point in_ms(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }
    // A child of the test, ended with it.
    pid_t started(pid_t pid) {
        started_.push_back(pid);
        return pid;
    }
    // How the child `pid` ended, waited for until `deadline`: its exit code,
    // -1 for one still running or ended by a signal.
    int exit_code(pid_t pid, Clock::time_point deadline) {
        int status = 0;
        if (!ended_by(pid, deadline) || ::waitpid(pid, &status, 0) != pid) return -1;
        std::erase(started_, pid);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The calculator's settings file of the data folder `data` naming
    // `code` as its language: the language of the session.
    static void session_language(const std::string& data, const char* code) {
        if (!code) return;
        rt::RecordBuffer file(calc::impostazioni::kLunghezzaRecord);
        file.put_text(calc::impostazioni::kLingua, code);
        ASSERT_TRUE(rt::make_folders(data + "/windows"));
        ASSERT_TRUE(rt::write_file_atomic(data + "/windows/zi98d.dmc", file.bytes()));
    }
#ifdef QUORVANT_HAVE_XCB
    // The first top-level window of the process `pid` mapped before
    // `deadline`, once the program has handled what came before (0: none).
    xcb_window_t first_window_of(pid_t pid, Clock::time_point deadline) {
        while (auto mapped = display_->prossima(deadline)) {
            if (mapped->proprietario != pid) continue;
            return display_->attendi(mapped->finestra, deadline) ? mapped->finestra : 0;
        }
        return 0;
    }
    // The title of the window `w` (UTF-8).
    std::string title_of(xcb_window_t w) {
        return schermo_x::titolo(display_->connessione(), w);
    }
    // The title of the first window the program `pid` maps; its box closed
    // as the user closes it.
    std::string told_by(pid_t pid, bool close = true) {
        const xcb_window_t w = first_window_of(pid, patience());
        if (w == 0) return "(no window; see " + log_ + ")";
        const std::string title = title_of(w);
        if (close) display_->chiedi_chiusura(w);
        return title;
    }
#endif
    std::vector<pid_t> started_;
};

struct Session {
    const char* name;
    const char* language;  // the calculator's; nullptr: no settings file
    const char* already_open;
};

class RealRunSecondStart : public RealRunInstance, public ::testing::WithParamInterface<Session> {};

#ifdef QUORVANT_HAVE_XCB

// Another user's socket on the alarm window's guard, with no room for one
// more connection, tells nobody whose it is; the user has no runtime folder
// of its own to take the guard by: the alarm window says the guard cannot be
// told (under its own title, never "already open"), in a message it does not
// wait for, and waits for the guard rather than end to be started again; the
// socket gone, it takes its guard and goes on (nothing is due: it ends).
TEST_F(RealRunInstance, AGuardWhoseHolderCannotBeToldIsSaidAsSuch) {
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "another user's process needs the superuser";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const int user = ordinary_user();
    const pid_t other = started(nomi_guardie::squatter(
        nomi_guardie::nome_astratto(user, data_, "rizedez"), nomi_guardie::Squat::full));
    ASSERT_GT(other, 0);
    std::vector<std::string> env = program_environment(display_name_);
    for (std::string& e : env)
        if (e.rfind("XDG_RUNTIME_DIR=", 0) == 0) e = "XDG_RUNTIME_DIR=";
    // The window system's library makes a runtime folder of its own in the
    // temporary folder, and leaves it: the home's, removed with it.
    std::erase_if(env, [](const std::string& e) { return e.rfind("TMPDIR=", 0) == 0; });
    env.push_back("TMPDIR=" + home_);
    const pid_t alarm = started(spawn({rizedez_path_}, env, log_, {.user = user}));
    ASSERT_GT(alarm, 0);
    EXPECT_EQ(told_by(alarm), "rizedez");
    // An end that does not come has no answer to wait for: three seconds
    // bound it (it would end at once).
    EXPECT_FALSE(ended_by(alarm, in_ms(3000))) << "it ended, to be started again";
    ASSERT_EQ(::kill(other, SIGKILL), 0);
    exit_code(other, patience());
    EXPECT_EQ(exit_code(alarm, patience()), 0) << "see " << log_;
}

// Another start of the alarm window holds its guard: a second start says it
// is already open, in the session's language, and ends.
TEST_P(RealRunSecondStart, SaysAlreadyOpenInTheSessionsLanguage) {
    const Session& s = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    ASSERT_NO_FATAL_FAILURE(session_language(data_, s.language));
    const int user = ordinary_user();
    ASSERT_GT(started(nomi_guardie::tiene(data_, "rizedez", user, home_.c_str())), 0);
    const pid_t second =
        started(spawn({rizedez_path_}, program_environment(display_name_), log_, {.user = user}));
    ASSERT_GT(second, 0);
    EXPECT_EQ(told_by(second), s.already_open);
    EXPECT_EQ(exit_code(second, patience()), 0) << "see " << log_;
}

#else

TEST_F(RealRunInstance, AGuardWhoseHolderCannotBeToldIsSaidAsSuch) {
    GTEST_SKIP() << "built without the X client library";
}

TEST_P(RealRunSecondStart, SaysAlreadyOpenInTheSessionsLanguage) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(
    Sessions, RealRunSecondStart,
    ::testing::Values(Session{"Italian", nullptr, "Il programma richiesto \u00E8 gi\u00E0 aperto."},
                      Session{"English", "en", "The requested application is already open."},
                      Session{"German", "de",
                              "Das angeforderte Programm ist bereits ge\u00F6ffnet."},
                      Session{"Spanish", "es", "El programa solicitado ya est\u00E1 abierto."}),
    [](const ::testing::TestParamInfo<Session>& info) { return std::string(info.param.name); });

class RealRunNamespaces : public RealRunInstance, public ::testing::WithParamInterface<bool> {};

#ifdef QUORVANT_HAVE_XCB

// The converter, each run with a file of the older format to convert, asks
// its question in a window of its own. Two runs in two mount namespaces (as
// the superuser makes them, or as the user makes them with a user namespace
// of their own), whose data folders share a path and nothing else, each ask;
// so does a run here, where the path shows a third folder. A second start in
// the first namespace says it is already open.
TEST_P(RealRunNamespaces, TwoFoldersOnOnePathEachRunTheirOwn) {
    const bool as_user = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "runs the programs as another user";
    std::optional<std::string> unshare = on_path("unshare"), nsenter = on_path("nsenter"),
                               setpriv = on_path("setpriv");
    if (!unshare || !nsenter || !setpriv) GTEST_SKIP() << "unshare, nsenter or setpriv missing";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const std::string a = home_ + "/a", b = home_ + "/b";
    for (const std::string& f : {a, b, data_}) {
        fs::create_directories(f);
        ASSERT_NO_FATAL_FAILURE(write_older_file(f + "/Tempallo.dat", seconds_now() + 3600));
    }
    const int user = ordinary_user();
    const std::string radurove = std::string(QUORVANT_SUITE_DIR) + "/radurove";
    const std::string as = std::to_string(user);
    const std::vector<std::string> drop = {*setpriv, "--reuid=" + as, "--regid=" + as,
                                           "--clear-groups"};
    const std::vector<std::string> env = program_environment(display_name_);
    // The converter in a mount namespace of its own where the data folder's
    // path shows `shown`: the same process all along, as its windows say.
    const std::string script = "mount --bind \"$0\" \"$1\" && shift && exec \"$@\"";
    const auto in_own_namespace = [&](const std::string& shown) {
        std::vector<std::string> args = {
            *unshare, as_user ? "-Urm" : "-m", "/bin/sh", "-c", script, shown, data_};
        if (!as_user) args.insert(args.end(), drop.begin(), drop.end());
        args.push_back(radurove);
        return started(spawn(args, env, log_, {.user = as_user ? user : -1}));
    };
    const pid_t first = in_own_namespace(a);
    ASSERT_GT(first, 0);
    EXPECT_EQ(told_by(first, false), kConverterTitle);
    const pid_t second = in_own_namespace(b);
    ASSERT_GT(second, 0);
    EXPECT_EQ(told_by(second, false), kConverterTitle);
    const pid_t here = started(spawn({radurove}, env, log_, {.user = user}));
    ASSERT_GT(here, 0);
    EXPECT_EQ(told_by(here, false), kConverterTitle);

    // In the first one's namespace: already open.
    const std::string target = std::to_string(first);
    std::vector<std::string> enter = {*nsenter, "-t", target, "-m"};
    if (as_user)
        enter.insert(enter.end(), {"-U", "--preserve-credentials"});
    else
        enter.insert(enter.end(), drop.begin(), drop.end());
    enter.push_back(radurove);
    const pid_t again = started(spawn(enter, env, log_, {.user = as_user ? user : -1}));
    ASSERT_GT(again, 0);
    EXPECT_EQ(told_by(again), "Il programma richiesto \u00E8 gi\u00E0 aperto.");
    EXPECT_EQ(exit_code(again, patience()), 0) << "see " << log_;
}

#else

TEST_P(RealRunNamespaces, TwoFoldersOnOnePathEachRunTheirOwn) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(MountNamespaces, RealRunNamespaces, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AsTheUser" : "AsTheSuperuser");
                         });

}  // namespace
