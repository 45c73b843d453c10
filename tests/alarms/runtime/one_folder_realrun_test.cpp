// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user ("nobody" when the test runs as root), where one data folder is
// reached more than one way, or cannot be made:
// - a second monitor that sees the running one's data folder from a mount
//   namespace of its own (a container: the same home mounted again there),
//   or through a link (XDG_DATA_HOME=~/dl, dl -> ~/.local/share), says the
//   monitor is already open, and the appointment rings in one alarm window;
// - a second start of the editor or the alarm window says "already open" in
//   the language of the suite's file, whatever the calculator speaks;
// - a home where no data folder can be made (read-only by its rights, on a
//   read-only mount, none at all): the monitor, the editor and the converter
//   say so at their start, the monitor once.
// What a program says is told by the windows it maps and their titles.
// Skipped where Xvfb or the X client library is missing.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "calc/engine/logica/settings_codec.h"
#include "platform/runtime/files.h"
#include "platform/runtime/records.h"
#include "tests/alarms/runtime/realrun_fixture.h"
#include "tests/support/nomi_guardie.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;

class RealRunOneFolder : public RealRun {
  protected:
    void TearDown() override {
        for (const std::string& m : mounted_)
            ::umount2(m.c_str(), MNT_DETACH);
        for (const std::string& f : closed_)
            ::chmod(f.c_str(), 0700);
        for (pid_t pid : started_)
            if (pid > 0) ::kill(pid, SIGKILL);
        for (pid_t pid : started_)
            if (pid > 0) ::waitpid(pid, nullptr, 0);
        RealRun::TearDown();
    }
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
    // The programs' environment: the home `home`, and the data folder in
    // $XDG_DATA_HOME `xdg` ("" the default, <home>/.local/share).
    std::vector<std::string> env_of(const std::string& home, const std::string& xdg) const {
        std::vector<std::string> env = {"QT_QPA_PLATFORM=xcb",
                                        "XDG_DATA_HOME=" + xdg,
                                        "XDG_CONFIG_HOME=" + home_ + "/config",
                                        "XDG_CACHE_HOME=" + home_ + "/cache",
                                        "XDG_RUNTIME_DIR=" + home_,
                                        "HOME=" + home};
#ifdef QUORVANT_HAVE_XCB
        env.push_back("DISPLAY=" + display_name_);
#endif
        return environment(env);
    }
    // The file at `path` with `bytes`, its user's (`user`, -1 this test's).
    static void put_file(const std::string& path, const rt::Bytes& bytes, int user) {
        ASSERT_TRUE(rt::write_file_atomic(path, bytes));
        if (user >= 0) {
            ASSERT_EQ(::chown(path.c_str(), user, user), 0);
        }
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
    std::string title_of(xcb_window_t w) {
        return schermo_x::titolo(display_->connessione(), w);
    }
    // The title of the first window the program `pid` maps, then closed as
    // the user closes it.
    std::string told_by(pid_t pid) {
        const xcb_window_t w = first_window_of(pid, patience());
        if (w == 0) return "(no window; see " + log_ + ")";
        const std::string title = title_of(w);
        display_->chiedi_chiusura(w);
        return title;
    }
    // The alarm windows (rizedez processes) the display maps until
    // `deadline`: each one's process.
    std::vector<pid_t> alarm_windows_until(Clock::time_point deadline, std::size_t most = 99) {
        std::vector<pid_t> seen;
        while (seen.size() < most) {
            const auto mapped = display_->prossima(deadline);
            if (!mapped) break;
            if (mapped->proprietario > 0 && exe_of(mapped->proprietario) == rizedez_path_)
                seen.push_back(mapped->proprietario);
        }
        return seen;
    }
#endif
    std::vector<std::string> mounted_, closed_;
    std::vector<pid_t> started_;
};

// How the second monitor reaches the first one's data folder.
enum class Way { mount_namespace, user_namespace, link };

struct SecondMonitor {
    const char* name;
    Way way;
};

class RealRunTwoMonitors : public RealRunOneFolder,
                           public ::testing::WithParamInterface<SecondMonitor> {};

#ifdef QUORVANT_HAVE_XCB

// One data folder, two monitors started on it: the first in this mount
// namespace, by one path; the second in a mount namespace of its own where
// the home is mounted again at its place (as the superuser makes it, or as
// the user does with a user namespace of their own), or here through a
// link. The second says the monitor is already open and waits for its OK;
// an appointment then due rings in one alarm window. The second ends on
// its OK.
TEST_P(RealRunTwoMonitors, TheSecondSaysAlreadyOpenAndTheAppointmentRingsOnce) {
    const SecondMonitor& k = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    if (k.way != Way::link && ::geteuid() != 0)
        GTEST_SKIP() << "runs the programs as another user, in namespaces the superuser makes";
    std::optional<std::string> unshare = on_path("unshare"), setpriv = on_path("setpriv");
    if (k.way != Way::link && (!unshare || !setpriv)) GTEST_SKIP() << "unshare or setpriv missing";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const std::string home = home_ + "/h", share = home + "/.local/share";
    fs::create_directories(share + "/quorvant");
    fs::create_directory_symlink(share, home + "/dl");
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    // The first monitor by the link where the second goes the plain way,
    // else by the plain path.
    const std::string first_xdg = k.way == Way::link ? home + "/dl" : "";
    tempallo_ = spawn({tempallo}, env_of(home, first_xdg), log_, {.user = user});
    ASSERT_GT(tempallo_, 0);
    ASSERT_NO_FATAL_FAILURE(monitor_answers(patience()));

    std::vector<std::string> args = {tempallo};
    int as = user;
    if (k.way != Way::link) {
        // The home mounted again at its place, in a mount namespace of the
        // second monitor's own; as the superuser, the user taken after the
        // mount.
        const std::string script = "mount --bind \"$0\" \"$0\" && exec \"$@\"";
        args = {*unshare, k.way == Way::user_namespace ? "-Urm" : "-m", "/bin/sh", "-c", script,
                home};
        if (k.way == Way::mount_namespace) {
            const std::string id = std::to_string(user);
            args.insert(args.end(), {*setpriv, "--reuid=" + id, "--regid=" + id, "--clear-groups"});
            as = -1;
        }
        args.push_back(tempallo);
    }
    const pid_t second = started(spawn(args, env_of(home, ""), log_, {.user = as}));
    ASSERT_GT(second, 0);
    // Its answer: the box "already open", under the monitor's title, which
    // waits for its OK.
    const xcb_window_t box = first_window_of(second, patience());
    ASSERT_NE(box, 0u) << "the second monitor showed nothing; see " << log_;
    EXPECT_EQ(title_of(box), "Tempallo");

    // Due once both have answered.
    const double due = seconds_now() + 3;
    ASSERT_NO_FATAL_FAILURE(put_file(share + "/quorvant/Tempallo.dat",
                                     current_file(due, "Real run: one folder"), user));
    const std::vector<pid_t> first = alarm_windows_until(patience(), 1);
    ASSERT_EQ(first.size(), 1u) << "the appointment never rang; see " << log_;
    rizedez_ = first[0];
    // Nothing shows a start that does not come: a second monitor would start
    // its alarm window at its first look at the file after the due time (4
    // times a second while shown). Five seconds bound it, no answer to wait
    // for.
    EXPECT_TRUE(alarm_windows_until(in_ms(5000)).empty()) << "a second alarm window";
    EXPECT_EQ(rizedez_starts(), 1);

    display_->chiedi_chiusura(box);
    EXPECT_EQ(exit_code(second, patience()), 0) << "see " << log_;
}

#else

TEST_P(RealRunTwoMonitors, TheSecondSaysAlreadyOpenAndTheAppointmentRingsOnce) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(OneFolder, RealRunTwoMonitors,
                         ::testing::Values(SecondMonitor{"MountNamespace", Way::mount_namespace},
                                           SecondMonitor{"UserAndMountNamespace",
                                                         Way::user_namespace},
                                           SecondMonitor{"Link", Way::link}),
                         [](const ::testing::TestParamInfo<SecondMonitor>& info) {
                             return std::string(info.param.name);
                         });

struct SuiteLanguage {
    const char* name;
    const char* program;
    const char* code;  // the language of the suite's file
    const char* already_open;
};

class RealRunSuiteLanguage : public RealRunOneFolder,
                             public ::testing::WithParamInterface<SuiteLanguage> {};

#ifdef QUORVANT_HAVE_XCB

// The suite's file in English (German, Spanish), the calculator's settings
// in Italian: another start of the program holds its guard; a second start
// says it is already open in the suite's language, as the title of its box.
TEST_P(RealRunSuiteLanguage, AlreadyOpenIsSaidInTheSuitesLanguage) {
    const SuiteLanguage& k = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = k.code;
    ASSERT_TRUE(rt::write_file_atomic(data_ + "/Tempallo.dat", alarms::bytes_tabella(t)));
    ASSERT_TRUE(rt::make_folders(data_ + "/windows"));
    rt::RecordBuffer settings(calc::impostazioni::kLunghezzaRecord);
    settings.put_text(calc::impostazioni::kLingua, "it");
    ASSERT_TRUE(rt::write_file_atomic(data_ + "/windows/zi98d.dmc", settings.bytes()));
    const int user = ordinary_user();
    ASSERT_GT(started(nomi_guardie::tiene(data_, k.program, user, home_.c_str())), 0);
    const pid_t second = started(spawn({std::string(QUORVANT_SUITE_DIR) + "/" + k.program},
                                       program_environment(display_name_), log_, {.user = user}));
    ASSERT_GT(second, 0);
    EXPECT_EQ(told_by(second), k.already_open);
    EXPECT_EQ(exit_code(second, patience()), 0) << "see " << log_;
}

#else

TEST_P(RealRunSuiteLanguage, AlreadyOpenIsSaidInTheSuitesLanguage) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(
    Languages, RealRunSuiteLanguage,
    ::testing::Values(SuiteLanguage{"EditorEnglish", "scheduler", "en",
                                    "The requested application is already open."},
                      SuiteLanguage{"EditorGerman", "scheduler", "de",
                                    "Das angeforderte Programm ist bereits ge\u00F6ffnet."},
                      SuiteLanguage{"AlarmWindowEnglish", "rizedez", "en",
                                    "The requested application is already open."},
                      SuiteLanguage{"AlarmWindowSpanish", "rizedez", "es",
                                    "El programa solicitado ya est\u00E1 abierto."}),
    [](const ::testing::TestParamInfo<SuiteLanguage>& info) {
        return std::string(info.param.name);
    });

// How the home allows no data folder.
enum class Home { read_only, read_only_mount, none };

struct NoFolder {
    const char* name;
    Home home;
};

class RealRunNoDataFolder : public RealRunOneFolder,
                            public ::testing::WithParamInterface<NoFolder> {};

#ifdef QUORVANT_HAVE_XCB

// No data folder can be made: the monitor maps its window and one message
// (that the folder cannot be made, and why), and no other while it runs; the
// editor's start says it under its title "ATTENZIONE!" before its window;
// the converter says it under its own and ends.
TEST_P(RealRunNoDataFolder, EachProgramSaysItAtItsStartAndTheMonitorOnce) {
    const NoFolder& k = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    if (k.home != Home::read_only && ::geteuid() != 0)
        GTEST_SKIP() << "a read-only mount, or a user without a home, needs the superuser";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const std::string home = home_ + "/h";
    fs::create_directories(home);
    const int user = ordinary_user();
    std::vector<std::string> env = env_of(home, "");
    if (k.home == Home::read_only) {
        closed_.push_back(home);
        ASSERT_EQ(::chmod(home.c_str(), 0555), 0);
    } else if (k.home == Home::read_only_mount) {
        // The test's own mounts (each case runs in a process of its own),
        // which the programs it starts share.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            GTEST_SKIP() << "no mount namespace of the test's own";
        ASSERT_EQ(::mount(home.c_str(), home.c_str(), nullptr, MS_BIND, nullptr), 0);
        mounted_.push_back(home);
        ASSERT_EQ(
            ::mount(nullptr, home.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0);
    } else {
        // No HOME: the account's own, "nobody"'s, which is not there.
        std::erase_if(env, [](const std::string& e) { return e.rfind("HOME=", 0) == 0; });
    }
    tempallo_ = spawn({std::string(QUORVANT_SUITE_DIR) + "/Tempallo"}, env, log_, {.user = user});
    ASSERT_GT(tempallo_, 0);
    const std::vector<Mappa> shown = windows_of(tempallo_, patience(), 2);
    ASSERT_EQ(shown.size(), 2u) << "the start said nothing; see " << log_;
    // One problem, one message: the monitor looks at the file on its ticks
    // (4 times a second while shown, each second at least while nothing is
    // read); a message on any of them would map within these 5 seconds. A
    // bound, no answer to wait for.
    EXPECT_TRUE(windows_of(tempallo_, in_ms(5000)).empty()) << "the message said again";
    EXPECT_FALSE(ended_by(tempallo_, Clock::now())) << "the monitor ended";

    const pid_t editor =
        started(spawn({std::string(QUORVANT_SUITE_DIR) + "/scheduler"}, env, log_, {.user = user}));
    ASSERT_GT(editor, 0);
    EXPECT_EQ(told_by(editor), "ATTENZIONE!");
    const pid_t converter =
        started(spawn({std::string(QUORVANT_SUITE_DIR) + "/radurove"}, env, log_, {.user = user}));
    ASSERT_GT(converter, 0);
    EXPECT_EQ(told_by(converter), "radurove");
    EXPECT_EQ(exit_code(converter, patience()), 0) << "see " << log_;
}

#else

TEST_P(RealRunNoDataFolder, EachProgramSaysItAtItsStartAndTheMonitorOnce) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Homes, RealRunNoDataFolder,
                         ::testing::Values(NoFolder{"ReadOnly", Home::read_only},
                                           NoFolder{"ReadOnlyMount", Home::read_only_mount},
                                           NoFolder{"None", Home::none}),
                         [](const ::testing::TestParamInfo<NoFolder>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
