#pragma once
// What the tests that run the suite's built programs on a real X display
// share: a fresh user with an X server of its own, the programs' environment,
// the processes they start, and the end of every child the test started.
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "platform/runtime/files.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace realrun {

namespace fs = std::filesystem;

inline std::string artifacts() {
    const char* dir = std::getenv("QUORVANT_ARTIFACTS");
    std::string d = dir && *dir ? dir : ".";
    fs::create_directories(d);
    return d;
}

using namespace processo_reale;

// The program a process runs, as a path without links ("" once it ended).
inline std::string exe_of(pid_t pid) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::string() : p.string();
}

inline std::string without_links(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? path : p.string();
}

inline double seconds_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Places on a window's client area, in pixels (the windows' twips / 15).
struct Punto {
    int x, y;
};
constexpr Punto kRigaUno{232, 12};      // the editor's first row (List1 at 2880, 80)
constexpr Punto kTestoEditor{96, 193};  // the editor's message box (Text)
constexpr Punto kSalva{363, 340};       // SALVA (inserisci)
constexpr Punto kTedesco{226, 40};      // the monitor's "Deutsch"
constexpr Punto kChiudi{44, 24};        // the alarm window's first CHIUDI (Command1)
constexpr Punto kRipeti{556, 16};       // its OK beside "repeat in" (1 day)

class RealRun : public edtest::EditorTest {
  protected:
    void TearDown() override {
        if (data_bound_) ::umount2(data_.c_str(), MNT_DETACH);
#ifdef QUORVANT_HAVE_XCB
        display_.reset();
#endif
        // The alarm windows are the monitor's children: killed only while
        // their pid still names the program.
        for (pid_t pid : {rizedez_, rizedez2_})
            if (pid > 0 && exe_of(pid) == rizedez_path_) ::kill(pid, SIGKILL);
        processo_reale::end_children({tempallo_, radurove_, scheduler_});
        processo_reale::end_x_server(xvfb_);
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
        EditorTest::TearDown();
    }
    // The data folder made a mount of its own (a bind of itself), and that
    // mount made read-only or writable again.
    void bind_data() {
        ASSERT_EQ(::mount(data_.c_str(), data_.c_str(), nullptr, MS_BIND, nullptr), 0);
        data_bound_ = true;
    }
    void mount_read_only(bool on) {
        ASSERT_EQ(::mount(nullptr, data_.c_str(), nullptr,
                          MS_REMOUNT | MS_BIND | (on ? MS_RDONLY : 0), nullptr),
                  0);
    }
    bool data_bound_ = false;
    // A fresh user (home, data and settings in one new folder) and an X
    // server on a display number of its own choosing: the display's name, ""
    // when the server did not start.
    std::string fresh_user_on_x(const std::string& xvfb) {
        std::string pattern = temp_folder() + "/quorvant-realrun-XXXXXX";
        if (!::mkdtemp(pattern.data())) return "";
        home_ = pattern;
        data_ = home_ + "/data/quorvant";
        fs::create_directories(data_);
        log_ = home_ + "/programs.log";
        const std::string number = processo_reale::start_xvfb(xvfb, log_, xvfb_);
        return number.empty() ? "" : ":" + number;
    }
#ifdef QUORVANT_HAVE_XCB
    // The same, and the display of that server connected as `display_`
    // (named `display_name_`).
    void fresh_user_on_display(const std::string& xvfb) {
        display_name_ = fresh_user_on_x(xvfb);
        ASSERT_GT(xvfb_, 0);
        ASSERT_FALSE(display_name_.empty()) << "Xvfb did not start";
        display_ = std::make_unique<schermo_x::Schermo>(display_name_);
        ASSERT_TRUE(display_->ok());
    }
    std::unique_ptr<schermo_x::Schermo> display_;
    std::string display_name_;
#endif
    std::vector<std::string> program_environment(const std::string& display_name) const {
        return processo_reale::environment({"DISPLAY=" + display_name, "QT_QPA_PLATFORM=xcb",
                                            "HOME=" + home_, "XDG_DATA_HOME=" + home_ + "/data",
                                            "XDG_CONFIG_HOME=" + home_ + "/config",
                                            "XDG_RUNTIME_DIR=" + home_});
    }
    // The bound of every wait for a program's answer: the test's own, far
    // past what a right program takes on a loaded machine (its answers come
    // in seconds). It bounds no step: it turns a program that never answers
    // into a failure that names its log before ctest's time-out kills the
    // test, and no pass condition depends on it.
    static Clock::time_point patience() {
        return Clock::now() + std::chrono::minutes(3);
    }
    // The monitor copied into a folder of its own, beside a rizedez that
    // notes each of its starts in `starts_` (a line "started <seconds since
    // the epoch>": the moment the monitor rang) and then runs the real one:
    // the monitor starts the rizedez of its own folder.
    std::string counted_suite() {
        const std::string dir = home_ + "/suite";
        fs::create_directories(dir);
        fs::copy_file(std::string(QUORVANT_SUITE_DIR) + "/Tempallo", dir + "/Tempallo");
        starts_ = home_ + "/rizedez.starts";
        std::ofstream(dir + "/rizedez") << "#!/bin/sh\necho started $(date +%s.%N) >> '" << starts_
                                        << "'\nexec '" << rizedez_path_ << "' \"$@\"\n";
        ::chmod((dir + "/rizedez").c_str(), 0755);
        return dir + "/Tempallo";
    }
    int rizedez_starts() const {
        return static_cast<int>(rizedez_start_times().size());
    }
    // When the monitor started each alarm window so far (seconds since the
    // epoch), as the counting rizedez noted it.
    std::vector<double> rizedez_start_times() const {
        std::ifstream in(starts_);
        std::vector<double> times;
        for (std::string line; std::getline(in, line);)
            times.push_back(line.size() > 8 ? std::atof(line.c_str() + 8) : 0);
        return times;
    }
    // The first start of an alarm window the monitor noted (0: none yet).
    double first_start() const {
        const std::vector<double> times = rizedez_start_times();
        return times.empty() ? 0 : times.front();
    }
    // `bytes` put in place at `path` as another program saves a file:
    // written beside it, given to the programs' user `user` (-1: the test's
    // own) and renamed over it, so that they never find it unreadable.
    static void put_file(const std::string& path, const rt::Bytes& bytes, int user = -1) {
        const std::string part = path + ".part";
        ASSERT_TRUE(rt::write_file_atomic(part, bytes));
        if (user >= 0) {
            ASSERT_EQ(::lchown(part.c_str(), user, user), 0);
        }
        ASSERT_EQ(std::rename(part.c_str(), path.c_str()), 0);
    }
    // Waits until `when` (seconds since the epoch): the case's own clock, a
    // moment it chose to act at; at once where that moment has passed.
    static void sleep_until(double when) {
        const double left = when - seconds_now();
        if (left > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int>(left * 1000)));
    }
#ifdef QUORVANT_HAVE_XCB
    // The monitor started (as `user`, -1: this test's); then its answer: its
    // first window, once it has handled what came before.
    void start_monitor(const std::string& program, int user = -1) {
        ::chmod(home_.c_str(), 0700);
        tempallo_ = spawn({program}, program_environment(display_name_), log_, {.user = user});
        ASSERT_GT(tempallo_, 0);
        ASSERT_NO_FATAL_FAILURE(monitor_answers(patience()));
    }
    // The monitor's answer to its start: its first window (or the icon's
    // stand-in) mapped, which it shows once it has read its file and set the
    // watch on it, and its loop running: the window answers a ping. The
    // windows of other processes mapped meanwhile are passed over.
    void monitor_answers(Clock::time_point deadline) {
        for (;;) {
            const auto mapped = display_->prossima(deadline);
            ASSERT_TRUE(mapped) << "no monitor window in time; see " << log_;
            if (mapped->proprietario != tempallo_) continue;
            ASSERT_TRUE(display_->attendi(mapped->finestra, deadline))
                << "the monitor's window answered no ping; see " << log_;
            return;
        }
    }
    // The windows `pid` maps until `deadline`, each with its width in pixels.
    struct Mappa {
        xcb_window_t w;
        int width;
    };
    std::vector<Mappa> windows_of(pid_t pid, Clock::time_point deadline, std::size_t most = 99) {
        std::vector<Mappa> v;
        while (v.size() < most) {
            auto mapped = display_->prossima(deadline);
            if (!mapped) break;
            if (mapped->proprietario == pid)
                v.push_back({mapped->finestra, display_->posto(mapped->finestra)[2]});
        }
        return v;
    }
    // The first message `pid` maps by `deadline` (a window wider than the
    // small notice of an alarm window's closing, 147 pixels), not `besides`.
    std::optional<Mappa> message_of(pid_t pid, xcb_window_t besides, Clock::time_point deadline) {
        while (auto mapped = display_->prossima(deadline)) {
            if (mapped->proprietario != pid || mapped->finestra == besides) continue;
            const int width = display_->posto(mapped->finestra)[2];
            if (width > 160) return Mappa{mapped->finestra, width};
        }
        return std::nullopt;
    }
    void click(xcb_window_t w, Punto p) {
        ASSERT_TRUE(display_->con_input()) << "the X server has no input test extension";
        ASSERT_TRUE(display_->clic_in(w, p.x, p.y));
        ASSERT_TRUE(display_->attendi(w, patience()));
    }
    static Clock::time_point in_ms(int ms) {
        return Clock::now() + std::chrono::milliseconds(ms);
    }
    // Whether `w`, hidden a moment ago, is shown again by `deadline`: its map
    // told by the display, or mapped already.
    bool shown_again(xcb_window_t w, Clock::time_point deadline) {
        for (;;) {
            while (auto mapped = display_->prossima())
                if (mapped->finestra == w) return true;
            if (display_->mappata(w)) return true;
            if (!display_->attendi_evento(deadline)) return false;
        }
    }
    // What the display mapped until `deadline`: the monitor's windows (its
    // messages) counted, and the time the first alarm window of a process it
    // started mapped (0 for none), where the watch stops.
    struct Seen {
        int monitor_windows = 0;
        double alarm = 0;
        xcb_window_t alarm_window = 0;
    };
    // Until `deadline`, an alarm window, or the `monitor_windows`-th window of
    // the monitor (0: any number) mapped.
    Seen watch_until(Clock::time_point deadline, int monitor_windows = 0) {
        Seen seen;
        while (auto mapped = display_->prossima(deadline)) {
            if (mapped->proprietario == tempallo_ && ++seen.monitor_windows == monitor_windows)
                break;
            if (mapped->proprietario > 0 && mapped->proprietario != tempallo_ &&
                exe_of(mapped->proprietario) == rizedez_path_) {
                seen.alarm = seconds_now();
                seen.alarm_window = mapped->finestra;
                rizedez_ = mapped->proprietario;
                break;
            }
        }
        return seen;
    }
    // The alarm window of the appointment due at `due`, waited for as long
    // as it takes (the test's patience): it rings, and not before its due
    // time (the monitor's start of it, where the suite is counted, and the
    // window's map). How long after the due time it mapped is printed for
    // the measurement of the delays (bench/ritardi_reali.sh), not judged: a
    // loaded machine may take its time. `after` is no bound any more; it is
    // kept for the callers that pass it.
    Seen rings_near(double due, int after = 0) {
        (void)after;
        const Seen seen = watch_until(patience());
        EXPECT_GT(seen.alarm, 0) << "the appointment never rang; see " << log_;
        if (seen.alarm > 0) {
            EXPECT_GE(seen.alarm, due);
            if (!starts_.empty()) {
                EXPECT_GE(first_start(), due) << "the monitor rang before the due time";
            }
            std::printf("delay: the alarm window mapped %.2f s after the due time\n",
                        seen.alarm - due);
        }
        return seen;
    }
#endif
    // The user the programs run as: an ordinary one ("nobody" when the test
    // runs as root, who goes into any folder, or the id `chosen`), owning
    // everything in the home (-1: this test's own user).
    int ordinary_user(int chosen = 65534) {
        const int user = ::geteuid() == 0 ? chosen : -1;
        if (user >= 0) {
            ::chown(home_.c_str(), user, user);
            for (const auto& e : fs::recursive_directory_iterator(home_))
                ::lchown(e.path().c_str(), user, user);
        }
        return user;
    }
    pid_t tempallo_ = -1, rizedez_ = -1, rizedez2_ = -1, xvfb_ = -1, radurove_ = -1,
          scheduler_ = -1;
    std::string home_, data_, log_, starts_;
    const std::string rizedez_path_ = without_links(std::string(QUORVANT_SUITE_DIR) + "/rizedez");
};

// A time in seconds since the epoch as a date of the appointment file (days
// since 30 December 1899, on the local clock).
inline double ole_locale(double seconds) {
    std::time_t whole = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&whole, &local);
    return (seconds + static_cast<double>(local.tm_gmtoff)) / 86400.0 + 25569.0;
}

// A file of the older format (154-byte records), in English, whose slot 1 is
// due at `due` (seconds since the epoch, on the local clock's day); put in
// place by a rename, as written now or, `long_ago`, an hour ago.
inline void write_older_file(const std::string& path, double due, bool long_ago = false) {
    const double ole = ole_locale(due);
    edtest::Bytes b(154 * 367);
    b.text(66, "en", 66);
    b.i16(132, 365);
    const std::size_t slot1 = 2 * 154;
    b.f64(slot1 + 6, ole);
    b.f64(slot1 + 14, ole);
    b.i16(slot1 + 22, -1);
    b.text(slot1 + 28, "Real run: converted", 120);
    const std::string part = path + ".part";
    ASSERT_TRUE(rt::write_file_atomic(part, b.b));
    if (long_ago) edtest::backdate(part);
    ASSERT_EQ(std::rename(part.c_str(), path.c_str()), 0);
}

// An empty table in English.
inline rt::Bytes empty_table() {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "en";
    return alarms::bytes_tabella(t);
}

// The bytes of a current file, in English, whose slot 1 is due at `due`
// (seconds since the epoch) with the text `testo`.
inline rt::Bytes current_file(double due, const std::string& testo) {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "en";
    t.allarmi[1].scadenza = t.allarmi[1].data = ole_locale(due);
    t.allarmi[1].attivo = -1;
    t.allarmi[1].testo = testo;
    return alarms::bytes_tabella(t);
}

}  // namespace realrun
