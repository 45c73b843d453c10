// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user ("nobody" when the test runs as root), where the data folder cannot be
// used as the start expected. The appointments live in the user's data
// folder alone, whatever it allows, and no folder in the temporary folder
// ever holds one:
// - the data folder on a read-only mount, made so before the monitor's start
//   or 4 s before the due time: the monitor starts the alarm window once,
//   which shows the appointment; CHIUDI closes the alert, and the choice
//   the file could not take is handed to the monitor, which says so once
//   and writes it once the folder is writable again. An appointment that
//   opens a program opens it once, and what could not be written is written
//   once the folder is writable again, the program not opened twice;
// - XDG_DATA_HOME a link (~/dl -> ~/.local/share) with ~/.local closed at the
//   start and opened after the due time: it rings once the folder opens;
// - a read-only home, another user's link at the name of the temporary
//   folder's stand-in: a language chosen in the monitor is told as not
//   saved, and nothing is written through the link.
// The mounts are made in the test's own mount namespace (root only), each
// case in a process of its own. Skipped where Xvfb or the X client library
// is missing.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "tests/alarms/runtime/realrun_fixture.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;

// The test's own mount namespace, its mounts private, so that a mount made
// here is seen by this process and the programs it starts alone. False
// where none can be had (not root).
bool own_mounts() {
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
           ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

class RealRunFolder : public RealRun {
  protected:
    void TearDown() override {
        for (const std::string& closed : closed_)
            ::chmod(closed.c_str(), 0700);
        RealRun::TearDown();
    }
    std::string file() const { return data_ + "/Tempallo.dat"; }
    alarms::Tabella table() const {
        return alarms::leggi_tabella(rt::read_file(file()).value_or(rt::Bytes{})).tabella;
    }
    // The programs' temporary folder ($TMPDIR), where a stand-in would go.
    std::string temp() const { return home_ + "/tmp"; }
    bool temp_empty() const { return fs::is_empty(temp()); }
    // The programs' environment, with $TMPDIR and what `own` adds.
    std::vector<std::string> environment_with(std::vector<std::string> own) const {
        std::vector<std::string> env = program_environment(display_name_);
        own.push_back("TMPDIR=" + temp());
        for (const std::string& o : own) {
            const std::string name = o.substr(0, o.find('=') + 1);
            std::erase_if(env, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        }
        env.insert(env.end(), own.begin(), own.end());
        return env;
    }
#ifdef QUORVANT_HAVE_XCB
    // The fresh user on an X server, its temporary folder shared as /tmp is.
    bool begin() {
        std::optional<std::string> xvfb = on_path("Xvfb");
        if (!xvfb) return false;
        fresh_user_on_display(*xvfb);
        fs::create_directories(temp());
        return true;
    }
    // The monitor started as `user`; its first window.
    xcb_window_t start_monitor_with(const std::string& program, int user,
                                    const std::vector<std::string>& own = {}) {
        ::chmod(home_.c_str(), 0700);
        ::chmod(temp().c_str(), 01777);
        tempallo_ = spawn({program}, environment_with(own), log_, {.user = user});
        EXPECT_GT(tempallo_, 0);
        const std::vector<Mappa> shown = windows_of(tempallo_, patience(), 1);
        EXPECT_EQ(shown.size(), 1u) << "no monitor window; see " << log_;
        return shown.empty() ? 0 : shown[0].w;
    }
    std::string title_of(xcb_window_t w) {
        return schermo_x::titolo(display_->connessione(), w);
    }
#endif
    std::vector<std::string> closed_;
};

// The file, in English, whose slot 1 is due at `due` with the text `testo`,
// and opens `programma` where one is given.
rt::Bytes due_file(double due, const std::string& testo, const std::string& programma = "") {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "en";
    alarms::Appuntamento& a = t.allarmi[1];
    a.scadenza = a.data = ole_locale(due);
    a.attivo = -1;
    a.testo = testo;
    a.programma = programma;
    return alarms::bytes_tabella(t);
}

struct ReadOnlyRound {
    bool before_start;  // read-only before the monitor's start, else 4 s before the due time
    bool opens_program;
};

class RealRunReadOnly : public RealRunFolder,
                        public ::testing::WithParamInterface<ReadOnlyRound> {};

#ifdef QUORVANT_HAVE_XCB

TEST_P(RealRunReadOnly, TheAppointmentOfTheReadOnlyFolderRingsOnce) {
    const ReadOnlyRound round = GetParam();
    if (!own_mounts()) GTEST_SKIP() << "no mount namespace of the test's own (not root)";
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    const std::string launched = home_ + "/launched";
    const std::string script = home_ + "/launch.sh";
    std::ofstream(script) << "#!/bin/sh\necho ran >> '" << launched << "'\n";
    ::chmod(script.c_str(), 0755);
    const std::string program = round.opens_program ? script : "";
    // Read-only before the start: the due time is chosen before it, and
    // rings whenever the monitor gets there. Else the monitor starts on an
    // appointment an hour ahead, and the due time is chosen once it has
    // answered, the file written anew with it.
    double due = seconds_now() + (round.before_start ? 10 : 3600);
    ASSERT_TRUE(rt::write_file_atomic(file(), due_file(due, "Real run: read-only", program)));
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    ASSERT_NO_FATAL_FAILURE(bind_data());
    if (round.before_start) {
        ASSERT_NO_FATAL_FAILURE(mount_read_only(true));
    }
    ASSERT_NE(start_monitor_with(tempallo, user), 0u);
    // Whether the monitor rang before the folder turned read-only: the
    // machine slow to get there before the due time. Then its write went
    // through, and only the order is judged.
    bool rang_writable = false;
    if (!round.before_start) {
        due = seconds_now() + 8;
        ASSERT_NO_FATAL_FAILURE(
            put_file(file(), due_file(due, "Real run: read-only", program), user));
        // The case's own clock: read-only from 4 s before the due time.
        sleep_until(due - 4);
        const double turned = seconds_now();
        ASSERT_NO_FATAL_FAILURE(mount_read_only(true));
        rang_writable = first_start() > 0 && first_start() < turned;
    }

    if (round.opens_program) {
        // The program opens once, no alert; what the file could not take is
        // handed to the monitor, which says so.
        const rt::Bytes once{'r', 'a', 'n', '\n'};
        EXPECT_TRUE(folder_answers(
            home_, [&] { return !rt::read_file(launched).value_or(rt::Bytes{}).empty(); },
            patience()))
            << "the program was not launched; see " << log_;
        EXPECT_GE(first_start(), due) << "the monitor rang before the due time";
        if (rang_writable) {
            // Rung on a writable folder: the program opens once, no write
            // failed to tell.
            std::printf("the alarm window started before the folder turned read-only\n");
            EXPECT_TRUE(ended_by(rizedez_, patience())) << "the alarm window did not end";
            EXPECT_EQ(rt::read_file(launched).value_or(rt::Bytes{}), once);
            EXPECT_EQ(rizedez_starts(), 1);
            return;
        }
        EXPECT_EQ(rt::read_file(launched).value_or(rt::Bytes{}), once) << "see " << log_;
        const std::optional<Mappa> message = message_of(tempallo_, 0, patience());
        ASSERT_TRUE(message) << "the failed write was not told; see " << log_;
        ASSERT_TRUE(display_->attendi(message->w, patience()));
        EXPECT_EQ(title_of(message->w), "Tempallo");
        // Writable again: what it did is written, and the program is not
        // opened a second time.
        const rt::Bytes before = rt::read_file(file()).value_or(rt::Bytes{});
        ASSERT_NO_FATAL_FAILURE(mount_read_only(false));
        EXPECT_TRUE(folder_answers(
            data_, [&] { return rt::read_file(file()).value_or(rt::Bytes{}) != before; },
            patience()))
            << "not written once the folder was writable; see " << log_;
        EXPECT_EQ(table().allarmi[1].scadenza, 0);
        // Nothing shows a launch that does not come: the monitor, at its next
        // look at the file (each second while shown), would open it again
        // within these three seconds. A bound on what must not happen, no
        // answer to wait for.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        EXPECT_EQ(rt::read_file(launched).value_or(rt::Bytes{}), once);
        EXPECT_EQ(rizedez_starts(), 1);
        EXPECT_TRUE(temp_empty()) << "something was made in " << temp();
        return;
    }

    // The alert of the appointment, and nothing the monitor had to say.
    const Seen seen = rings_near(due);
    ASSERT_GT(seen.alarm, 0);
    EXPECT_EQ(seen.monitor_windows, 0);
    ASSERT_TRUE(display_->attendi(seen.alarm_window, patience()));
    EXPECT_EQ(title_of(seen.alarm_window), "Alarm");
    EXPECT_EQ(rizedez_starts(), 1);

    // CHIUDI on the read-only folder: the alert goes, the choice handed to
    // the monitor, which says so; the file as it was.
    const rt::Bytes before = rt::read_file(file()).value_or(rt::Bytes{});
    ASSERT_TRUE(display_->clic_in(seen.alarm_window, kChiudi.x, kChiudi.y));
    EXPECT_TRUE(ended_by(rizedez_, patience())) << "the alert stayed";
    EXPECT_TRUE(message_of(tempallo_, 0, patience()))
        << "the choice not saved was not told; see " << log_;
    EXPECT_EQ(rt::read_file(file()), before);

    // Writable again: the choice is written, nobody clicking.
    ASSERT_NO_FATAL_FAILURE(mount_read_only(false));
    EXPECT_TRUE(folder_answers(
        data_, [&] { return rt::read_file(file()).value_or(rt::Bytes{}) != before; }, patience()))
        << "not written once the folder was writable; see " << log_;
    EXPECT_EQ(table().allarmi[1].scadenza, 0);
    EXPECT_EQ(rizedez_starts(), 1);
    EXPECT_TRUE(temp_empty()) << "something was made in " << temp();
    EXPECT_EQ(::kill(tempallo_, 0), 0);
}

#else

TEST_P(RealRunReadOnly, TheAppointmentOfTheReadOnlyFolderRingsOnce) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Folder, RealRunReadOnly,
                         ::testing::Values(ReadOnlyRound{true, false}, ReadOnlyRound{false, false},
                                           ReadOnlyRound{false, true}),
                         [](const ::testing::TestParamInfo<ReadOnlyRound>& info) {
                             return std::string(info.param.before_start ? "BeforeTheStart"
                                                                        : "BeforeTheDueTime") +
                                    (info.param.opens_program ? "OpensAProgram" : "");
                         });

#ifdef QUORVANT_HAVE_XCB

// XDG_DATA_HOME=~/dl, a link to ~/.local/share, and ~/.local closed at the
// start, opened 4 s after the due time: the monitor says once that its file
// cannot be read, and rings once the folder opens.
TEST_F(RealRunFolder, ThroughALinkAFolderClosedAtTheStartRingsOnceItOpens) {
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    const std::string local = home_ + "/.local";
    data_ = local + "/share/quorvant";
    fs::create_directories(data_);
    fs::create_directory_symlink(local + "/share", home_ + "/dl");
    const double due = seconds_now() + 8;
    ASSERT_TRUE(rt::write_file_atomic(file(), due_file(due, "Real run: through a link")));
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    ASSERT_EQ(::chmod(local.c_str(), 0), 0);
    closed_.push_back(local);
    ASSERT_NE(start_monitor_with(tempallo, user, {"XDG_DATA_HOME=" + home_ + "/dl"}), 0u);

    // The case's own clock: the folder opens 4 s after the due time (at
    // once where the machine was slow to get there); nothing rings before.
    const double open_at = due + 4;
    const Seen meanwhile =
        watch_until(in_ms(static_cast<int>(std::max(0.0, open_at - seconds_now()) * 1000)));
    EXPECT_EQ(meanwhile.alarm, 0) << "an alarm window while the folder was closed";
    EXPECT_EQ(rizedez_starts(), 0);
    ASSERT_EQ(::chmod(local.c_str(), 0700), 0);
    const double opened = seconds_now();
    const Seen after = meanwhile.alarm > 0 ? meanwhile : watch_until(patience());
    ASSERT_GT(after.alarm, 0) << "the appointment never rang; see " << log_;
    // Once the folder opened: how long after is printed for the measurement
    // of the delays, not judged.
    EXPECT_GE(first_start(), opened) << "the alarm window started on a file out of reach";
    std::printf("delay: the alarm window mapped %.2f s after the folder opened\n",
                after.alarm - opened);
    EXPECT_EQ(rizedez_starts(), 1);
    // The one message: the file out of reach while the folder was closed.
    EXPECT_EQ(meanwhile.monitor_windows + after.monitor_windows, 1);
    EXPECT_TRUE(temp_empty()) << "something was made in " << temp();
}

// A read-only home where no data folder can be made, and another user's link
// at the name a stand-in would take in the temporary folder: the monitor
// makes none, says at its start that the folder cannot be made, a language
// chosen is told as not saved, and the link's folder stays empty.
TEST_F(RealRunFolder, AReadOnlyHomeWritesNothingThroughAnotherUsersLink) {
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    if (::geteuid() != 0) GTEST_SKIP() << "another user's link needs root to be made";
    const std::string home = home_ + "/h", theirs = home_ + "/theirs";
    fs::create_directories(home);
    fs::create_directories(theirs);
    const std::string tempallo = std::string(QUORVANT_SUITE_DIR) + "/Tempallo";
    const int user = ordinary_user();
    ::chmod(home.c_str(), 0555);
    // Another user's (daemon, 1) folder open to all, and a link to it.
    const std::string name = temp() + "/quorvant-" + std::to_string(user);
    ASSERT_EQ(::chown(theirs.c_str(), 1, 1), 0);
    ASSERT_EQ(::chmod(theirs.c_str(), 0777), 0);
    // Its window, and its one message that the data folder cannot be made
    // (wider than the window).
    ::chmod(home_.c_str(), 0700);
    ::chmod(temp().c_str(), 01777);
    tempallo_ = spawn({tempallo}, environment_with({"HOME=" + home, "XDG_DATA_HOME="}), log_,
                      {.user = user});
    ASSERT_GT(tempallo_, 0);
    const std::vector<Mappa> shown = windows_of(tempallo_, patience(), 2);
    ASSERT_EQ(shown.size(), 2u) << "no window and message at the start; see " << log_;
    const xcb_window_t window = shown[0].width < shown[1].width ? shown[0].w : shown[1].w;
    // A stand-in made at the start goes, and the link takes its name.
    std::error_code ec;
    fs::remove_all(name, ec);
    fs::create_directory_symlink(theirs, name);
    ASSERT_EQ(::lchown(name.c_str(), 1, 1), 0);
    // Its start handled (the window answers), no other message: one would be
    // told by now.
    ASSERT_TRUE(display_->attendi(window, patience()));
    display_->sincronizza();
    EXPECT_TRUE(windows_of(tempallo_, Clock::now()).empty()) << "a second message at the start";

    ASSERT_NO_FATAL_FAILURE(click(window, kTedesco));
    const std::vector<Mappa> told = windows_of(tempallo_, patience(), 1);
    EXPECT_EQ(told.size(), 1u) << "the language not saved was not told; see " << log_;
    EXPECT_TRUE(fs::is_empty(theirs)) << "written through another user's link";
    std::vector<std::string> in_temp;
    for (const auto& e : fs::directory_iterator(temp()))
        in_temp.push_back(e.path().filename().string());
    EXPECT_EQ(in_temp, std::vector<std::string>{fs::path(name).filename().string()});
}

#else

TEST_F(RealRunFolder, ThroughALinkAFolderClosedAtTheStartRingsOnceItOpens) {
    GTEST_SKIP() << "built without the X client library";
}

TEST_F(RealRunFolder, AReadOnlyHomeWritesNothingThroughAnotherUsersLink) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
