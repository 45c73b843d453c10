// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user ("nobody" when the test runs as root), on a data folder that stays
// read-only (its mode, or a read-only mount) while appointments fall due.
// What the alarm window did and could not write is handed to the monitor,
// which writes it once the folder is writable; meanwhile nothing holds back
// the next appointment, and nothing is done twice:
// - an appointment A that opens a program and a plain one B after it: A's
//   program is launched once; B rings at its time while the folder is still
//   read-only; the monitor killed and started again, and B's alarm window
//   killed meanwhile, launch nothing again (B shows again, not handled yet);
//   once writable both changes are in the file, and a monitor started again
//   launches and shows nothing;
// - CHIUDI on a read-only folder closes the alert, and the next appointment
//   rings at its time.
// The delays of the rings after their due times are printed for the record;
// the waits for them are bounded by the test's own bound alone.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "tests/alarms/runtime/boxes/boxes_fixture.h"

namespace {

using namespace boxes;

class RealRunPending : public RealRunBoxesReadOnly {
  protected:
#ifdef QUORVANT_HAVE_XCB
    // What the display mapped until `done()` holds or `deadline`: the
    // monitor's messages (its windows wider than its own main window) and
    // the alarm windows with their titles, the last of each kept.
    struct Seen {
        int messages = 0;
        std::optional<Mapped> alarm;
    };
    void watch(Seen& seen, Clock::time_point deadline, const std::function<bool()>& done) {
        while (!done()) {
            auto mapped = display_->prossima(deadline);
            if (!mapped) return;
            if (mapped->proprietario == tempallo_) {
                if (display_->posto(mapped->finestra)[2] > 450) ++seen.messages;
                continue;
            }
            if (mapped->proprietario <= 0 || exe_of(mapped->proprietario) != rizedez_path_)
                continue;
            Mapped m{mapped->finestra, mapped->proprietario, "", seconds_now()};
            if (!display_->attendi(m.w, patience())) continue;
            m.title = schermo_x::titolo(display_->connessione(), m.w);
            seen.alarm = m;
        }
    }
    // The next alarm showing an appointment ("Alarm") by `deadline`.
    std::optional<Mapped> next_alarm(Seen& seen, Clock::time_point deadline) {
        seen.alarm.reset();
        watch(seen, deadline, [&] { return seen.alarm && seen.alarm->title == "Alarm"; });
        return seen.alarm && seen.alarm->title == "Alarm" ? seen.alarm : std::nullopt;
    }
    void kill_and_reap(pid_t& pid) {
        ASSERT_GT(pid, 0);
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        ::waitpid(pid, nullptr, 0);  // the monitor's child is not this test's
        ASSERT_TRUE(ended_by(pid, patience()));
        pid = -1;
    }
    // The records of what waits to be written, in the runtime folder the
    // programs were given (the home).
    int pending_records() const {
        int n = 0;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(home_ + "/quorvant-pending", ec)) {
            (void)e;
            ++n;
        }
        return n;
    }
#endif
};

#ifdef QUORVANT_HAVE_XCB

TEST_P(RealRunPending, TheNextAppointmentRingsOnTimeAndNothingIsDoneTwice) {
    if (!mount_namespace()) GTEST_SKIP() << "no mount namespace of the test's own (not root)";
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    const std::string launched = home_ + "/launched";
    const std::string script = home_ + "/launch.sh";
    std::ofstream(script) << "#!/bin/sh\necho ran >> '" << launched << "'\n";
    ::chmod(script.c_str(), 0755);
    const double due_a = seconds_now() + 3, due_b = due_a + 6;
    ASSERT_TRUE(
        rt::write_file_atomic(file(), due_file(due_a, "Real run: opens a program", script, due_b)));
    const std::string tempallo = suite_closing_at_first(false);
    const int user = ordinary_user();
    if (GetParam() == ReadOnly::kMount) {
        ASSERT_NO_FATAL_FAILURE(bind_data());
    }
    ASSERT_NO_FATAL_FAILURE(read_only(true));
    const rt::Bytes before = rt::read_file(file()).value_or(rt::Bytes{});
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));

    // A's program launched; what could not be written is said by the
    // monitor; B rings at its time, the folder still read-only.
    ASSERT_TRUE(folder_answers(
        home_, [&] { return lines_of(launched) > 0; }, patience()))
        << "the program was not launched; see " << log_;
    Seen seen;
    const std::optional<Mapped> b = next_alarm(seen, patience());
    ASSERT_TRUE(b) << "B never rang while the folder was read-only; see " << log_;
    rizedez_ = b->pid;
    std::printf("B showed %.2f s after its due time, the folder read-only\n", b->at - due_b);
    EXPECT_GE(b->at, due_b - 0.5) << "B rang before its time";
    EXPECT_EQ(rt::rtrim(table().allarmi[2].testo), "Real run: the next one");
    watch(seen, patience(), [&] { return seen.messages > 0; });
    EXPECT_EQ(seen.messages, 1) << "the monitor did not say what waits to be written";
    EXPECT_EQ(rt::read_file(file()), before);
    EXPECT_EQ(pending_records(), 1);

    // The monitor killed, then B's alarm window: started again, the monitor
    // shows B again, and launches nothing.
    ASSERT_NO_FATAL_FAILURE(kill_monitor());
    ASSERT_NO_FATAL_FAILURE(kill_and_reap(rizedez_));
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    const std::optional<Mapped> again = next_alarm(seen, patience());
    ASSERT_TRUE(again) << "B, not handled, did not show again; see " << log_;
    rizedez2_ = again->pid;
    EXPECT_EQ(lines_of(launched), 1);
    EXPECT_EQ(rizedez_starts(), 3);

    // B closed, the folder still read-only: the alert goes at once.
    ASSERT_TRUE(display_->clic_in(again->w, kChiudi.x, kChiudi.y));
    EXPECT_TRUE(ended_by(again->pid, patience())) << "B's alert stayed open";
    EXPECT_EQ(rt::read_file(file()), before);

    // Writable: both written, nobody having clicked anything.
    ASSERT_NO_FATAL_FAILURE(read_only(false));
    EXPECT_TRUE(folder_answers(
        data_,
        [&] {
            const alarms::Tabella t = table();
            return t.allarmi[1].attivo == 0 && t.allarmi[2].attivo == 0;
        },
        patience()))
        << "not written once the folder was writable; see " << log_;
    EXPECT_TRUE(folder_answers(
        home_ + "/quorvant-pending", [&] { return pending_records() == 0; }, patience()));

    // The monitor started again launches and shows nothing. What does not
    // happen has no answer to wait for: three seconds bound it (the monitor
    // starts an alarm window within one second of its start).
    ASSERT_NO_FATAL_FAILURE(kill_monitor());
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(lines_of(launched), 1);
    EXPECT_EQ(rizedez_starts(), 3);
}

TEST_P(RealRunPending, ChiudiOnAReadOnlyFolderClosesTheAlertAndTheNextOneRings) {
    if (!mount_namespace()) GTEST_SKIP() << "no mount namespace of the test's own (not root)";
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    const double due_a = seconds_now() + 3, due_b = due_a + 8;
    ASSERT_TRUE(rt::write_file_atomic(file(), due_file(due_a, "Real run: closed", "", due_b)));
    const std::string tempallo = suite_closing_at_first(false);
    const int user = ordinary_user();
    if (GetParam() == ReadOnly::kMount) {
        ASSERT_NO_FATAL_FAILURE(bind_data());
    }
    ASSERT_NO_FATAL_FAILURE(read_only(true));
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));

    Seen seen;
    const std::optional<Mapped> a = next_alarm(seen, patience());
    ASSERT_TRUE(a) << "A never rang; see " << log_;
    rizedez_ = a->pid;
    ASSERT_TRUE(display_->clic_in(a->w, kChiudi.x, kChiudi.y));
    EXPECT_TRUE(ended_by(a->pid, patience())) << "the alert stayed open";
    const std::optional<Mapped> b = next_alarm(seen, patience());
    ASSERT_TRUE(b) << "the next appointment never rang; see " << log_;
    rizedez2_ = b->pid;
    std::printf("the next appointment showed %.2f s after its due time, the folder read-only\n",
                b->at - due_b);
    EXPECT_GE(b->at, due_b - 0.5) << "it rang before its time";
    ASSERT_TRUE(display_->clic_in(b->w, kChiudi.x, kChiudi.y));
    EXPECT_TRUE(ended_by(b->pid, patience())) << "the alert stayed open";
    EXPECT_EQ(rizedez_starts(), 2);

    ASSERT_NO_FATAL_FAILURE(read_only(false));
    EXPECT_TRUE(folder_answers(
        data_, [&] { return table().allarmi[1].attivo == 0; }, patience()))
        << "not written once the folder was writable; see " << log_;
    EXPECT_EQ(table().allarmi[2].attivo, 0);
    EXPECT_EQ(rizedez_starts(), 2);
}

#else

TEST_P(RealRunPending, TheNextAppointmentRingsOnTimeAndNothingIsDoneTwice) {
    GTEST_SKIP() << "built without the X client library";
}

TEST_P(RealRunPending, ChiudiOnAReadOnlyFolderClosesTheAlertAndTheNextOneRings) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Pending, RealRunPending,
                         ::testing::Values(ReadOnly::kMode, ReadOnly::kMount),
                         [](const ::testing::TestParamInfo<ReadOnly>& info) {
                             return std::string(info.param == ReadOnly::kMode ? "ByItsMode"
                                                                              : "AsAMount");
                         });

}  // namespace
