// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user, where the questions they put to the disk cannot all be answered:
// - the monitor started while a folder above its data folder (the home,
//   ~/.local or ~/.local/share) is closed, shown or hidden as its icon, rings
//   once the folder opens, with no notice of a watch needed;
// - the same with its data folder closed and no file watch left to the user;
// - a data folder it may read but not write, with no lock of any program
//   there: one alarm window, and one launch of an appointment's program;
// - a second monitor started while the folder is closed does not run.
// Skipped where Xvfb or the X client library is missing.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "platform/runtime/files.h"
#include "tests/alarms/runtime/realrun_fixture.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;

// The monitor's "Display on IconTray" box, on its client area in pixels.
constexpr int kIconaX = 104, kIconaY = 64;

class RealRunGuard : public RealRun {
  protected:
    void TearDown() override {
        // Open again, so that the home can be removed by any user.
        for (const std::string& f : closed_)
            ::chmod(f.c_str(), 0700);
        end_children({second_, hog_});
        RealRun::TearDown();
    }
    void close_folder(const std::string& f, mode_t mode = 0) {
        closed_.push_back(f);
        ASSERT_EQ(::chmod(f.c_str(), mode), 0);
    }
    void open_folder(const std::string& f) { ASSERT_EQ(::chmod(f.c_str(), 0700), 0); }
    static Clock::time_point in_ms(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }
    // The programs' environment with the home `home` and the data folder
    // where the programs find it by default: <home>/.local/share/quorvant.
    std::vector<std::string> home_environment(const std::string& home) const {
        return environment({"DISPLAY=" + display_name_, "QT_QPA_PLATFORM=xcb", "HOME=" + home,
                            "XDG_DATA_HOME=", "XDG_CONFIG_HOME=" + home_ + "/config",
                            "XDG_CACHE_HOME=" + home_ + "/cache", "XDG_RUNTIME_DIR=" + home_});
    }
    // A child of the user `user` that takes every file watch instance the
    // system leaves to that user, and keeps them until it is ended: how many
    // it took (0: none could be taken, or the child did not report).
    int take_every_watch(int user) {
        int ready[2];
        if (::pipe(ready) != 0) return 0;
        hog_ = ::fork();
        if (hog_ == 0) {
            ::close(ready[0]);
            if (::setgroups(0, nullptr) != 0 || ::setgid(user) != 0 || ::setuid(user) != 0)
                ::_exit(126);
            int taken = 0;
            while (::inotify_init1(IN_CLOEXEC) >= 0)
                ++taken;
            const bool all = errno == EMFILE;
            if (::write(ready[1], &taken, sizeof taken) != sizeof taken || !all) ::_exit(1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        int taken = 0;
        if (::read(ready[0], &taken, sizeof taken) != sizeof taken) taken = 0;
        ::close(ready[0]);
        return taken;
    }
#ifdef QUORVANT_HAVE_XCB
    // The display's windows until `deadline`: those of the process `pid`,
    // and those of the alarm windows (rizedez processes); with `first`, up to
    // the first alarm window and two seconds more, for one started again (a
    // bound on what must not happen: a second start would come at the
    // monitor's next look at the file, each second while shown).
    struct Windows {
        std::vector<xcb_window_t> of_pid, of_alarms;
        std::set<pid_t> alarms;  // the alarm windows' processes
        double first_alarm = 0;
    };
    Windows count_until(pid_t pid, Clock::time_point deadline, bool first = false) {
        Windows w;
        while (auto mapped = display_->prossima(deadline)) {
            if (mapped->proprietario == pid) w.of_pid.push_back(mapped->finestra);
            if (mapped->proprietario > 0 && mapped->proprietario != pid &&
                exe_of(mapped->proprietario) == rizedez_path_) {
                if (w.of_alarms.empty()) {
                    w.first_alarm = seconds_now();
                    if (first) deadline = std::min(deadline, in_ms(2000));
                }
                w.of_alarms.push_back(mapped->finestra);
                w.alarms.insert(mapped->proprietario);
                rizedez_ = mapped->proprietario;
            }
        }
        return w;
    }
    // The monitor's window among `shown` (its message is wider) hides for
    // its icon, as the user's click on "Display on IconTray" asks.
    void hide_as_icon(const std::vector<xcb_window_t>& shown) {
        xcb_window_t window = 0;
        for (xcb_window_t w : shown)
            if (display_->posto(w)[2] <= 340) window = w;
        ASSERT_NE(window, 0u) << "no window of the monitor";
        ASSERT_TRUE(display_->con_input()) << "the X server has no input test extension";
        ASSERT_TRUE(display_->attendi(window, patience()));
        ASSERT_TRUE(display_->clic_in(window, kIconaX, kIconaY));
        ASSERT_TRUE(display_->attendi_smappata(window, patience()))
            << "the monitor did not hide for its icon";
    }
    // The monitor (tempallo_) started while `closed` is closed, its
    // appointment due at `due`: its window and its message about the file
    // (as its icon, the window hides for the icon's stand-in); nothing rings
    // while the folder stays closed; once it opens, the alarm window maps,
    // and once.
    void rings_once_opened(const std::string& closed, double due, bool as_icon) {
        std::vector<xcb_window_t> shown;
        for (const Mappa& m : windows_of(tempallo_, patience(), 2))
            shown.push_back(m.w);
        ASSERT_EQ(shown.size(), 2u) << "see " << log_;
        if (as_icon) {
            ASSERT_NO_FATAL_FAILURE(hide_as_icon(shown));
        }
        // The due time passes with the folder closed (the case's own clock,
        // at once where the machine was slow to get there): nothing may
        // start meanwhile.
        sleep_until(due + 3);
        EXPECT_EQ(rizedez_starts(), 0);
        ASSERT_NO_FATAL_FAILURE(open_folder(closed));
        const double opened = seconds_now();
        const Windows seen = count_until(tempallo_, patience(), true);
        ASSERT_GT(seen.first_alarm, 0) << "the appointment never rang; see " << log_;
        // Once the folder opened: how long after is printed for the
        // measurement of the delays, not judged.
        EXPECT_GE(first_start(), opened) << "the alarm window started on a file out of reach";
        std::printf("delay: the alarm window mapped %.2f s after the folder opened\n",
                    seen.first_alarm - opened);
        EXPECT_EQ(rizedez_starts(), 1);
    }
#endif
    std::vector<std::string> closed_;
    pid_t second_ = -1, hog_ = -1;
};

#ifdef QUORVANT_HAVE_XCB

struct Above {
    const char* name;
    const char* folder;  // below the home, closed; "" the home itself
    bool as_icon;
};

class RealRunAbove : public RealRunGuard, public ::testing::WithParamInterface<Above> {};

// The appointment falls due while the folder is closed: it rings once the
// folder opens.
TEST_P(RealRunAbove, StartedBehindAClosedFolderItRingsOnceTheFolderOpens) {
    const Above& k = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const std::string home = home_ + "/home";
    const std::string data = home + "/.local/share/quorvant";
    fs::create_directories(data);
    const double due = seconds_now() + 8;
    ASSERT_TRUE(rt::write_file_atomic(data + "/Tempallo.dat",
                                      current_file(due, "Real run: behind a closed folder")));
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    ::chmod(home_.c_str(), 0700);
    const std::string closed = std::string(k.folder).empty() ? home : home + "/" + k.folder;
    ASSERT_NO_FATAL_FAILURE(close_folder(closed));
    tempallo_ = spawn({tempallo}, home_environment(home), log_, {.user = user});
    ASSERT_GT(tempallo_, 0);

    ASSERT_NO_FATAL_FAILURE(rings_once_opened(closed, due, k.as_icon));
}

#else

TEST_P(RealRunAbove, StartedBehindAClosedFolderItRingsOnceTheFolderOpens) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Closed, RealRunAbove,
                         ::testing::Values(Above{"Home", "", false}, Above{"HomeAsIcon", "", true},
                                           Above{"Local", ".local", false},
                                           Above{"LocalAsIcon", ".local", true},
                                           Above{"Share", ".local/share", false},
                                           Above{"ShareAsIcon", ".local/share", true}),
                         [](const ::testing::TestParamInfo<Above>& info) {
                             return std::string(info.param.name);
                         });

class RealRunNoWatch : public RealRunGuard, public ::testing::WithParamInterface<bool> {};

#ifdef QUORVANT_HAVE_XCB

// Every file watch instance of the user taken: the monitor, started while
// its data folder is closed, cannot watch the file at all, and rings all the
// same once the folder opens. The user is one of the run's own, so that no
// other test's programs lose their watches meanwhile.
TEST_P(RealRunNoWatch, WithNoWatchLeftItRingsOnceTheFolderOpens) {
    const bool as_icon = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "takes a user of its own: needs the superuser";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const double due = seconds_now() + 8;
    ASSERT_TRUE(rt::write_file_atomic(data_ + "/Tempallo.dat",
                                      current_file(due, "Real run: no watch left")));
    const std::string tempallo = counted_suite();
    const int user = ordinary_user(60000 + ::getpid() % 5000);
    ASSERT_GT(take_every_watch(user), 0) << "no watch instance could be taken";
    ASSERT_NO_FATAL_FAILURE(close_folder(data_));
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, program_environment(display_name_), log_, {.user = user});
    ASSERT_GT(tempallo_, 0);
    ASSERT_NO_FATAL_FAILURE(rings_once_opened(data_, due, as_icon));
}

#else

TEST_P(RealRunNoWatch, WithNoWatchLeftItRingsOnceTheFolderOpens) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(NoWatchLeft, RealRunNoWatch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AsIcon" : "Shown");
                         });

class RealRunReadOnly : public RealRunGuard, public ::testing::WithParamInterface<bool> {};

#ifdef QUORVANT_HAVE_XCB

// The data folder may be read but not written, and holds no lock of any
// program: the appointment due rings in one alarm window; one that opens a
// program launches it once, also while what the alarm window could not write
// waits with the monitor to be written (said by the monitor), and after it
// has been.
TEST_P(RealRunReadOnly, OneAlarmWindowAndOneLaunch) {
    const bool opens_program = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const double due = seconds_now() + 4;
    const std::string launches = home_ + "/launches";
    alarms::Tabella t = alarms::leggi_tabella(current_file(due, "Real run: read-only")).tabella;
    if (opens_program) {
        const std::string program = home_ + "/launched.sh";
        std::ofstream(program) << "#!/bin/sh\necho launched >> '" << launches << "'\n";
        ::chmod(program.c_str(), 0755);
        t.allarmi[1].programma = program;
    }
    ASSERT_TRUE(rt::write_file_atomic(data_ + "/Tempallo.dat", alarms::bytes_tabella(t)));
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    ASSERT_NO_FATAL_FAILURE(close_folder(data_, 0500));
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    const auto count_launches = [&] {
        std::ifstream in(launches);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            ++n;
        return n;
    };
    if (!opens_program) {
        // One alarm window: its alert.
        const Windows seen = count_until(tempallo_, patience(), true);
        ASSERT_GT(seen.first_alarm, 0) << "the appointment never rang; see " << log_;
        EXPECT_GE(first_start(), due) << "the monitor rang before the due time";
        EXPECT_EQ(seen.alarms.size(), 1u);
        EXPECT_EQ(rizedez_starts(), 1);
    } else {
        // The program opened in its place, once; what the file could not
        // take is handed to the monitor, which says so (a window wider than
        // its own).
        EXPECT_TRUE(folder_answers(
            home_, [&] { return count_launches() > 0; }, patience()))
            << "the program was not launched; see " << log_;
        EXPECT_GE(first_start(), due) << "the monitor rang before the due time";
        bool told = false;
        while (!told) {
            const auto mapped = display_->prossima(patience());
            if (!mapped) break;
            if (mapped->proprietario != tempallo_) continue;
            if (!display_->attendi(mapped->finestra, patience())) continue;
            told = display_->posto(mapped->finestra)[2] > 340;
        }
        EXPECT_TRUE(told) << "the monitor did not say what waits to be written; see " << log_;
        EXPECT_EQ(count_launches(), 1);
        EXPECT_EQ(rizedez_starts(), 1);
        // Nothing shows a start that does not come: the monitor would start
        // another at its next look at the file (each second while shown);
        // five seconds bound what must not happen, no answer to wait for.
        EXPECT_TRUE(count_until(tempallo_, in_ms(5000)).alarms.empty());
        EXPECT_EQ(rizedez_starts(), 1);
        EXPECT_EQ(count_launches(), 1);
        // The folder writable: written, nothing launched again.
        const rt::Bytes before = rt::read_file(data_ + "/Tempallo.dat").value_or(rt::Bytes{});
        ASSERT_NO_FATAL_FAILURE(open_folder(data_));
        EXPECT_TRUE(folder_answers(
            data_,
            [&] { return rt::read_file(data_ + "/Tempallo.dat").value_or(rt::Bytes{}) != before; },
            patience()))
            << "not written once the folder was writable; see " << log_;
        EXPECT_EQ(count_launches(), 1);
    }
    // Nothing was left in the folder for a lock.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data_, ec))
        EXPECT_EQ(e.path().filename().string().rfind(".", 0), std::string::npos) << e.path();
}

#else

TEST_P(RealRunReadOnly, OneAlarmWindowAndOneLaunch) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(ReadOnly, RealRunReadOnly, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "OpensAProgram" : "Alert");
                         });

#ifdef QUORVANT_HAVE_XCB

// Two monitors started while the data folder is closed: the second says the
// monitor is open already and ends; the appointment rings once.
TEST_F(RealRunGuard, TwoMonitorsStartedClosedLeaveOneRunning) {
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const double due = seconds_now() + 14;
    ASSERT_TRUE(rt::write_file_atomic(data_ + "/Tempallo.dat",
                                      current_file(due, "Real run: two monitors")));
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    ASSERT_NO_FATAL_FAILURE(close_folder(data_));
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, program_environment(display_name_), log_, {.user = user});
    ASSERT_GT(tempallo_, 0);
    // Its window and its message about the file.
    EXPECT_EQ(windows_of(tempallo_, patience(), 2).size(), 2u) << "see " << log_;

    second_ = spawn({tempallo}, program_environment(display_name_), log_, {.user = user});
    ASSERT_GT(second_, 0);
    const auto told = display_->prossima(patience());
    ASSERT_TRUE(told) << "the second monitor said nothing; see " << log_;
    EXPECT_EQ(told->proprietario, second_);
    display_->chiedi_chiusura(told->finestra);
    EXPECT_TRUE(ended_by(second_, patience())) << "the second monitor did not end";
    // Ended, it mapped nothing more: every window mapped before its end is
    // told by now; one of a process gone names no owner.
    display_->sincronizza();
    int more = 0;
    while (auto mapped = display_->prossima())
        if (mapped->proprietario != tempallo_) ++more;
    EXPECT_EQ(more, 0) << "the second monitor ran";

    ASSERT_NO_FATAL_FAILURE(open_folder(data_));
    const Windows seen = count_until(tempallo_, patience(), true);
    ASSERT_GT(seen.first_alarm, 0) << "the appointment never rang; see " << log_;
    EXPECT_GE(first_start(), due) << "the monitor rang before the due time";
    // Nothing shows a start that does not come: a second one, from a second
    // monitor's look at the file (each second while shown), would come
    // within the two seconds above and the two here. A bound on what must
    // not happen, not a wait.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(rizedez_starts(), 1);
}

#else

TEST_F(RealRunGuard, TwoMonitorsStartedClosedLeaveOneRunning) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
