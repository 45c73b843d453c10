// The real monitor on a real X display (Xvfb), its appointment file spoiled
// as other programs spoil it: replaced by a folder before the due time, the
// monitor says so in one message and starts the alarm window at most once,
// then rings as soon as the file is back; rewritten in place in two parts
// with a pause, it shows no message and rings the new appointment. Skipped
// where Xvfb or the X client library is missing.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/alarms/runtime/realrun_fixture.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;

class RealRunFile : public RealRun {};

#ifdef QUORVANT_HAVE_XCB

using schermo_x::Schermo;

TEST_F(RealRunFile, AFolderInPlaceOfTheFileStartsNoAlarmWindowAndTheFileBackRings) {
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    Schermo& display = *display_;
    const std::string tempallo = counted_suite();
    const std::string file = data_ + "/Tempallo.dat", kept = data_ + "/kept.dat";
    // Started on an appointment an hour ahead; the due time chosen once the
    // monitor has answered, and the file written anew with it.
    ASSERT_TRUE(rt::write_file_atomic(file, current_file(seconds_now() + 3600, "Real run: later")));
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, program_environment(display_name_), log_);
    ASSERT_GT(tempallo_, 0);

    // Until `deadline`, or the alarm window (`stop_at_alarm`), or a window of
    // the monitor (`stop_at_message`).
    auto watch_until = [&](Clock::time_point deadline, bool stop_at_alarm,
                           bool stop_at_message = false) {
        Seen seen;
        while (auto mapped = display.prossima(deadline)) {
            if (mapped->proprietario == tempallo_) {
                ++seen.monitor_windows;
                if (stop_at_message) break;
            }
            if (mapped->proprietario > 0 && mapped->proprietario != tempallo_ &&
                exe_of(mapped->proprietario) == rizedez_path_ && seen.alarm == 0) {
                seen.alarm = seconds_now();
                rizedez_ = mapped->proprietario;
                if (stop_at_alarm) break;
            }
        }
        return seen;
    };
    // The monitor's window, shown once it has read the file; the file
    // written anew, its appointment due in 6 s, and the monitor's answer:
    // its watch on the new file. Then the file goes, a folder in its place.
    ASSERT_NO_FATAL_FAILURE(monitor_answers(patience()));
    const double due = seconds_now() + 6;
    ASSERT_NO_FATAL_FAILURE(put_file(file, current_file(due, "Real run: folder")));
    EXPECT_TRUE(state_reached([&] { return watches(tempallo_, file); }, patience()))
        << "the monitor did not follow the file written anew; see " << log_;
    const double gone = seconds_now();
    ASSERT_EQ(std::rename(file.c_str(), kept.c_str()), 0);
    ASSERT_TRUE(fs::create_directory(file));
    // Where the machine was slow to get here, the monitor may have rung
    // before the file went (or decided to, its start noted a moment later):
    // then only the order is judged.
    const bool rang_before = (first_start() > 0 && first_start() < gone) || gone >= due;

    // The due time passes with the file a folder, and ten seconds more: the
    // case's own clock, in which a monitor that started the alarm window
    // again and again would start it several times (a bound on what must
    // not happen).
    Seen meanwhile = watch_until(
        Clock::now() + std::chrono::milliseconds(
                           static_cast<int>((std::max(due, gone) + 10 - seconds_now()) * 1000)),
        false);
    // A loaded monitor may not have told it yet: the folder stays until it
    // has, as long as that takes.
    if (!rang_before && meanwhile.monitor_windows == 0 && meanwhile.alarm == 0)
        meanwhile = watch_until(patience(), true, true);
    const int starts = rizedez_starts();
    std::printf("rizedez started %d times while its file was a folder\n", starts);
    EXPECT_LE(starts, 1);
    if (!rang_before) {
        EXPECT_EQ(meanwhile.monitor_windows, 1) << "one message";
        EXPECT_EQ(meanwhile.alarm, 0);
    }

    // The file is put back: the appointment, overdue, rings.
    ASSERT_TRUE(fs::remove(file));
    ASSERT_EQ(std::rename(kept.c_str(), file.c_str()), 0);
    const double back = seconds_now();
    const Seen after =
        rang_before && meanwhile.alarm > 0 ? meanwhile : watch_until(patience(), true);
    ASSERT_GT(after.alarm, 0) << "the appointment never rang; see " << log_;
    EXPECT_GE(after.alarm, due);
    if (!rang_before) {
        // Once the file was back: how long after is printed for the
        // measurement of the delays, not judged.
        EXPECT_GE(rizedez_start_times().back(), back);
        std::printf("delay: the alarm window mapped %.2f s after the file was back\n",
                    after.alarm - back);
    }
    EXPECT_EQ(::kill(tempallo_, 0), 0);
}

TEST_F(RealRunFile, AFileWrittenInTwoPartsShowsNoMessageAndItsAppointmentRings) {
    const std::string tempallo = std::string(QUORVANT_SUITE_DIR) + "/Tempallo";
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    Schermo& display = *display_;
    const std::string file = data_ + "/Tempallo.dat";
    ASSERT_TRUE(rt::write_file_atomic(file, current_file(seconds_now() + 3600, "Real run: later")));
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, program_environment(display_name_), log_);
    ASSERT_GT(tempallo_, 0);
    ASSERT_NO_FATAL_FAILURE(monitor_answers(patience()));

    // Another program rewrites the file in place: 64 KiB, a pause of 3 s,
    // the rest (the pause is the writer's, what the test shows; no wait for
    // the monitor).
    const double due = seconds_now() + 10;
    const rt::Bytes next = current_file(due, "Real run: two parts");
    int fd = ::open(file.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, next.data(), 65536), 65536);
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto rest = static_cast<ssize_t>(next.size() - 65536);
    ASSERT_EQ(::write(fd, next.data() + 65536, static_cast<std::size_t>(rest)), rest);
    ::close(fd);

    int messages = 0;
    double rang = 0;
    const auto deadline = patience();
    while (auto mapped = display.prossima(deadline)) {
        if (mapped->proprietario == tempallo_) ++messages;
        if (mapped->proprietario > 0 && mapped->proprietario != tempallo_ &&
            exe_of(mapped->proprietario) == rizedez_path_) {
            rang = seconds_now();
            rizedez_ = mapped->proprietario;
            break;
        }
    }
    EXPECT_EQ(messages, 0);
    ASSERT_GT(rang, 0) << "the new appointment never rang; see " << log_;
    EXPECT_GE(rang, due);
    std::printf("delay: the alarm window mapped %.2f s after the due time\n", rang - due);
}

#else

TEST_F(RealRunFile, AFolderInPlaceOfTheFileStartsNoAlarmWindowAndTheFileBackRings) {
    GTEST_SKIP() << "built without the X client library";
}

TEST_F(RealRunFile, AFileWrittenInTwoPartsShowsNoMessageAndItsAppointmentRings) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
