// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user ("nobody" when the test runs as root), where the alarm window cannot
// read or write its data folder for a while. Nobody clicks any message:
// - the data folder closed just as the monitor starts the alarm window for a
//   due appointment, opened after the alarm window has said so: the alarm
//   comes, in one alarm window started once;
// - where no record of what waits to be written can be kept (its folder in
//   the runtime folder taken by a file), a read-only data folder (its mode,
//   or a read-only mount) and an appointment that opens a program, with
//   another due after it: the program is launched once; the alarm window
//   keeps what it could not write; the monitor started again while the
//   folder is still read-only launches nothing; the folder writable again,
//   what the alarm window could not write is written, the next appointment
//   rings, and the monitor started again launches nothing (with the record,
//   pending_realrun_test.cpp).
// The delays from the folder's opening to the alarm shown are printed for
// the record: the wait for them is bounded by the test's own bound alone.
// Skipped where Xvfb or the X client library is missing; the read-only
// mount where the test cannot have a mount namespace of its own (not root).
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
#include "tests/alarms/runtime/boxes/boxes_fixture.h"
#include "tests/alarms/runtime/realrun_fixture.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;
using namespace boxes;

#ifdef QUORVANT_HAVE_XCB

// The data folder closed as the monitor starts the alarm window: the alarm
// window says it cannot read its file, and, its message left open, shows the
// alarm once the folder opens. One alarm window, started once.
TEST_F(RealRunBoxes, TheFolderClosedAsTheAlarmWindowStartsRingsOnceItOpensWithNoClick) {
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    const double due = seconds_now() + 3;
    ASSERT_TRUE(rt::write_file_atomic(file(), due_file(due, "Real run: closed at the start")));
    const std::string tempallo = suite_closing_at_first(true);
    const int user = ordinary_user();
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));

    // The alarm window's answer to the closed folder: it says so.
    const std::optional<Mapped> told = alarm_window(patience(), "rizedez");
    ASSERT_TRUE(told) << "the alarm window said nothing; see " << log_;
    rizedez_ = told->pid;
    struct stat st {};
    ASSERT_EQ(::stat(data_.c_str(), &st), 0);
    ASSERT_EQ(st.st_mode & 0777, 0u) << "the folder was not closed as the alarm window started";

    // Opened, and the message left as it is: the alarm comes.
    ASSERT_EQ(::chmod(data_.c_str(), 0700), 0);
    const double opened = seconds_now();
    int others = 0;
    const std::optional<Mapped> alarm = alarm_window(patience(), "Alarm", &others);
    ASSERT_TRUE(alarm) << "the alarm never came while its message was open; see " << log_;
    std::printf(
        "the alarm window showed the alarm %.2f s after the folder opened "
        "(%.2f s after the due time)\n",
        alarm->at - opened, alarm->at - due);
    EXPECT_EQ(others, 0);
    // Started at the due time, and at most once more for the folder opened.
    EXPECT_LE(rizedez_starts(), 2);

    // No second alarm: what does not happen has no answer to wait for; three
    // seconds bound it (the monitor would start another within one).
    const std::optional<Mapped> second = alarm_window(in_ms(3000), "Alarm");
    EXPECT_FALSE(second) << "a second alarm window";
    EXPECT_LE(rizedez_starts(), 2);

    // CHIUDI: written, the alarm window ends.
    ASSERT_TRUE(display_->clic_in(alarm->w, kChiudi.x, kChiudi.y));
    EXPECT_TRUE(ended_by(alarm->pid, patience())) << "the alarm window did not end";
    EXPECT_EQ(table().allarmi[1].scadenza, 0);
}

#else

TEST_F(RealRunBoxes, TheFolderClosedAsTheAlarmWindowStartsRingsOnceItOpensWithNoClick) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

#ifdef QUORVANT_HAVE_XCB

// An appointment that opens a program, and another due after it, on a
// read-only data folder, where no record of what waits to be written can be
// kept; nobody clicks anything.
TEST_P(RealRunBoxesReadOnly, WhatCouldNotBeWrittenIsWrittenOnceItCanAndNothingIsDoneTwice) {
    if (!mount_namespace()) GTEST_SKIP() << "no mount namespace of the test's own (not root)";
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    std::ofstream(home_ + "/quorvant-pending") << "a file where the record's folder would be\n";
    const std::string launched = home_ + "/launched";
    const std::string script = home_ + "/launch.sh";
    std::ofstream(script) << "#!/bin/sh\necho ran >> '" << launched << "'\n";
    ::chmod(script.c_str(), 0755);
    const double due = seconds_now() + 3;
    ASSERT_TRUE(
        rt::write_file_atomic(file(), due_file(due, "Real run: opens a program", script, due + 1)));
    const std::string tempallo = suite_closing_at_first(false);
    const int user = ordinary_user();
    if (GetParam() == ReadOnly::kMount) {
        ASSERT_NO_FATAL_FAILURE(bind_data());
    }
    ASSERT_NO_FATAL_FAILURE(read_only(true));
    const rt::Bytes before = rt::read_file(file()).value_or(rt::Bytes{});
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));

    // The program is launched, and the write that failed is told.
    ASSERT_TRUE(folder_answers(
        home_, [&] { return lines_of(launched) > 0; }, patience()))
        << "the program was not launched; see " << log_;
    const std::optional<Mapped> told = alarm_window(patience(), "rizedez");
    ASSERT_TRUE(told) << "the failed write was not told; see " << log_;
    rizedez_ = told->pid;
    EXPECT_EQ(rt::read_file(file()), before);

    // The monitor started again while the folder is still read-only: its
    // answer (its window), then nothing launched. A launch that does not
    // come has no answer to wait for: three seconds bound it (the monitor
    // starts the alarm window within one of its start).
    ASSERT_NO_FATAL_FAILURE(kill_monitor());
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(lines_of(launched), 1);
    EXPECT_EQ(rizedez_starts(), 1);

    // Writable again, nobody having clicked the message: the launch is
    // written, that alarm window ends, and the next appointment rings.
    ASSERT_NO_FATAL_FAILURE(read_only(false));
    const double writable = seconds_now();
    EXPECT_TRUE(ended_by(told->pid, patience()))
        << "the alarm window that launched the program did not end";
    const std::optional<Mapped> next = alarm_window(patience(), "Alarm");
    ASSERT_TRUE(next) << "the next appointment never rang; see " << log_;
    rizedez2_ = next->pid;
    std::printf("the next appointment showed %.2f s after the folder was writable\n",
                next->at - writable);
    EXPECT_EQ(rt::rtrim(table().allarmi[1].testo), "Real run: the next one");
    EXPECT_EQ(lines_of(launched), 1);
    EXPECT_EQ(rizedez_starts(), 2);

    // That one closed; the monitor started again launches nothing (the same
    // bound as above).
    ASSERT_TRUE(display_->clic_in(next->w, kChiudi.x, kChiudi.y));
    EXPECT_TRUE(ended_by(next->pid, patience())) << "the alarm window did not end";
    EXPECT_EQ(table().allarmi[1].scadenza, 0);
    ASSERT_NO_FATAL_FAILURE(kill_monitor());
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_EQ(lines_of(launched), 1);
    EXPECT_EQ(rizedez_starts(), 2);
}

#else

TEST_P(RealRunBoxesReadOnly, WhatCouldNotBeWrittenIsWrittenOnceItCanAndNothingIsDoneTwice) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Boxes, RealRunBoxesReadOnly,
                         ::testing::Values(ReadOnly::kMode, ReadOnly::kMount),
                         [](const ::testing::TestParamInfo<ReadOnly>& info) {
                             return std::string(info.param == ReadOnly::kMode ? "ByItsMode"
                                                                              : "AsAMount");
                         });

}  // namespace
