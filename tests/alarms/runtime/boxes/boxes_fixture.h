#pragma once
// What the real runs share where the alarm window cannot read or write its
// data folder for a while: the suite with a counted alarm window (and one
// that closes the folder as it starts), the data folder made read-only by its
// mode or as a mount of its own, the alarm windows' windows as they map, and
// a file of appointments due.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "alarms/model/appuntamento.h"
#include "platform/runtime/files.h"
#include "tests/alarms/runtime/realrun_fixture.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace boxes {

using namespace processo_reale;
using namespace realrun;

class RealRunBoxes : public RealRun {
  protected:
    void TearDown() override {
        if (!data_.empty()) ::chmod(data_.c_str(), 0700);
        RealRun::TearDown();
    }
    std::string file() const { return data_ + "/Tempallo.dat"; }
    alarms::Tabella table() const {
        return alarms::leggi_tabella(rt::read_file(file()).value_or(rt::Bytes{})).tabella;
    }
    // The monitor copied into a folder of its own, beside a rizedez that
    // notes each of its starts in `starts_` and then runs the real one; with
    // `close_at_first`, the first start closes the data folder (mode 000)
    // before the real alarm window runs: closed just as the monitor starts
    // it.
    std::string suite_closing_at_first(bool close_at_first) {
        const std::string dir = home_ + "/suite";
        fs::create_directories(dir);
        fs::copy_file(std::string(QUORVANT_SUITE_DIR) + "/Tempallo", dir + "/Tempallo");
        starts_ = home_ + "/rizedez.starts";
        const std::string once = home_ + "/closed.once";
        std::ofstream script(dir + "/rizedez");
        script << "#!/bin/sh\necho started >> '" << starts_ << "'\n";
        if (close_at_first)
            script << "if [ ! -e '" << once << "' ]; then : > '" << once << "'; chmod 000 '"
                   << data_ << "'; fi\n";
        script << "exec '" << rizedez_path_ << "' \"$@\"\n";
        script.close();
        ::chmod((dir + "/rizedez").c_str(), 0755);
        return dir + "/Tempallo";
    }
    // The lines a file holds (0 for none, or no file).
    static int lines_of(const std::string& path) {
        std::ifstream in(path);
        int n = 0;
        for (std::string line; std::getline(in, line);)
            ++n;
        return n;
    }
#ifdef QUORVANT_HAVE_XCB
    bool begin() {
        std::optional<std::string> xvfb = on_path("Xvfb");
        if (!xvfb) return false;
        fresh_user_on_display(*xvfb);
        return !::testing::Test::HasFatalFailure();
    }
    // A window mapped by an alarm window's process: the window, its process
    // and its title.
    struct Mapped {
        xcb_window_t w = 0;
        pid_t pid = -1;
        std::string title;
        double at = 0;  // seconds since the epoch
    };
    // The next window an alarm window's process maps by `deadline` whose
    // title is `title` (any, where empty); the others are passed over and
    // counted in `others` when given.
    std::optional<Mapped> alarm_window(Clock::time_point deadline, const std::string& title = "",
                                       int* others = nullptr) {
        while (auto mapped = display_->prossima(deadline)) {
            if (mapped->proprietario <= 0 || exe_of(mapped->proprietario) != rizedez_path_)
                continue;
            Mapped m{mapped->finestra, mapped->proprietario, "", seconds_now()};
            // Its title, once it has handled what came before.
            if (!display_->attendi(m.w, patience())) continue;
            m.title = schermo_x::titolo(display_->connessione(), m.w);
            if (title.empty() || m.title == title) return m;
            if (others) ++*others;
        }
        return std::nullopt;
    }
    // The monitor ended as a crash ends it, and reaped.
    void kill_monitor() {
        ASSERT_GT(tempallo_, 0);
        ASSERT_EQ(::kill(tempallo_, SIGKILL), 0);
        ASSERT_EQ(::waitpid(tempallo_, nullptr, 0), tempallo_);
        tempallo_ = -1;
    }
#endif
};

// The file, in English: slot 1 due at `due` with the text `testo`, opening
// `programma` where one is given; slot 2, where `dopo` is given, due then
// with the text "Real run: the next one".
inline rt::Bytes due_file(double due, const std::string& testo, const std::string& programma = "",
                          std::optional<double> dopo = std::nullopt) {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "en";
    alarms::Appuntamento& a = t.allarmi[1];
    a.scadenza = a.data = ole_locale(due);
    a.attivo = -1;
    a.testo = testo;
    a.programma = programma;
    if (dopo) {
        alarms::Appuntamento& b = t.allarmi[2];
        b.scadenza = b.data = ole_locale(*dopo);
        b.attivo = -1;
        b.testo = "Real run: the next one";
    }
    return alarms::bytes_tabella(t);
}

// How the data folder is read-only: by its mode (555), or as a read-only
// mount of it.
enum class ReadOnly { kMode, kMount };

class RealRunBoxesReadOnly : public RealRunBoxes, public ::testing::WithParamInterface<ReadOnly> {
  protected:
    // For a read-only mount, a mount namespace of the test's own, where the
    // programs it starts run too: false where it cannot have one (not root).
    bool mount_namespace() {
        return GetParam() != ReadOnly::kMount ||
               (::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0);
    }
    void read_only(bool on) {
        if (GetParam() == ReadOnly::kMode) {
            ASSERT_EQ(::chmod(data_.c_str(), on ? 0555 : 0755), 0);
        } else {
            ASSERT_NO_FATAL_FAILURE(mount_read_only(on));
        }
    }
};

}  // namespace boxes
