// The real monitor on a real X display (Xvfb) while the way to its data
// folder changes under it. The data folder, or the folder above it, is a
// link pointed elsewhere as dotfile managers and restores do it: the monitor,
// shown, minimized or as its icon, rings the appointment of the file the link
// now leads to, also one written through the link afterwards. The data
// folder, or the folder above it, is closed to its user (an ordinary one,
// "nobody" when the test runs as root) for a while: the monitor says once
// that the file cannot be read, starts nothing while it cannot, and rings
// the appointment at its due time, or as soon as the folder opens again when
// that is later. Skipped where Xvfb or the X client library is missing.
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/runtime/files.h"
#include "tests/alarms/runtime/realrun_fixture.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;

enum class Look { kShown, kMinimized, kIcon };

const char* store_of(Look look) {
    switch (look) {
        case Look::kMinimized:
            return "Tempallo\\posizione\\Windowstate=1\n";
        case Look::kIcon:
            return "Tempallo\\posizione\\IconTray=True\n";
        default:
            return "";
    }
}

const char* name_of(Look look) {
    return look == Look::kShown ? "Shown" : look == Look::kMinimized ? "Minimized" : "AsIcon";
}

using RealRunWay = RealRun;

// The link pointed elsewhere: a new link made beside it and renamed over it.
void repoint(const fs::path& link, const fs::path& target) {
    const fs::path made = link.string() + ".new";
    fs::create_directory_symlink(target, made);
    fs::rename(made, link);
}

struct LinkRound {
    bool above;  // the link is the folder above the data folder
    Look look;
    // The old place has nothing set (the monitor waits for a change of the
    // file alone), else an appointment an hour ahead.
    bool stopped;
    bool written_after = false;  // the file is written through the link once it points anew
};

class RealRunLink : public RealRunWay, public ::testing::WithParamInterface<LinkRound> {};

#ifdef QUORVANT_HAVE_XCB

TEST_P(RealRunLink, TheMonitorRingsTheFileTheLinkNowLeadsTo) {
    const LinkRound round = GetParam();
    const std::string tempallo = std::string(QUORVANT_SUITE_DIR) + "/Tempallo";
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));

    // The link and the two places it points to; the data folder in each, its
    // settings as a restore brings them, and in the old one nothing set or
    // an appointment an hour ahead.
    const fs::path link = round.above ? fs::path(data_).parent_path() : fs::path(data_);
    const fs::path old_target = home_ + "/old", new_target = home_ + "/new";
    for (const fs::path& t : {old_target, new_target}) {
        const fs::path folder = round.above ? t / "quorvant" : t;
        fs::create_directories(folder);
        std::ofstream(folder / "store.txt") << store_of(round.look);
    }
    fs::remove_all(link);
    fs::create_directory_symlink(old_target, link);
    const std::string file = data_ + "/Tempallo.dat";
    rt::Bytes old = current_file(seconds_now() + 3600, "Real run: old");
    if (round.stopped) {
        alarms::Tabella empty;
        empty.testata.numero_allarmi = 365;
        empty.testata.lingua = "en";
        old = alarms::bytes_tabella(empty);
    }
    ASSERT_TRUE(rt::write_file_atomic(file, old));
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo));

    const double due = seconds_now() + 12;
    const rt::Bytes bytes = current_file(due, "Real run: the link pointed elsewhere");
    const fs::path new_file = (round.above ? new_target / "quorvant" : new_target) / "Tempallo.dat";
    if (!round.written_after) {
        ASSERT_TRUE(rt::write_file_atomic(new_file.string(), bytes));
    }
    repoint(link, new_target);
    if (round.written_after) {
        // The monitor's answer to the link pointed anew: its watch on the
        // folder the link now leads to, for the file made in it.
        EXPECT_TRUE(state_reached(
            [&] {
                return watches(tempallo_, new_file.parent_path().string(), IN_CREATE | IN_MOVED_TO);
            },
            patience()))
            << "the monitor did not follow the link; see " << log_;
        ASSERT_TRUE(rt::write_file_atomic(file, bytes));
    }
    // The old place rings nothing in the test's time (nothing set, or an
    // hour ahead): the ring is the new file's, not before its due time, also
    // where the machine was slow to get here and the due time has passed.
    const Seen seen = rings_near(due);
    ASSERT_GT(seen.alarm, 0);
    EXPECT_EQ(::kill(tempallo_, 0), 0);
}

#else

TEST_P(RealRunLink, TheMonitorRingsTheFileTheLinkNowLeadsTo) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Ways, RealRunLink,
                         ::testing::Values(LinkRound{false, Look::kShown, true},
                                           LinkRound{false, Look::kMinimized, true},
                                           LinkRound{false, Look::kIcon, false},
                                           LinkRound{true, Look::kShown, true},
                                           LinkRound{true, Look::kMinimized, true},
                                           LinkRound{true, Look::kIcon, false},
                                           LinkRound{false, Look::kIcon, false, true},
                                           LinkRound{true, Look::kMinimized, true, true}),
                         [](const ::testing::TestParamInfo<LinkRound>& info) {
                             return std::string(info.param.above ? "FolderAbove" : "DataFolder") +
                                    name_of(info.param.look) +
                                    (info.param.stopped ? "NothingSetBefore" : "") +
                                    (info.param.written_after ? "WrittenThroughTheLink" : "");
                         });

struct ShutRound {
    bool above;  // the folder above the data folder is closed, not the data folder
    Look look;
    bool past_due;  // still closed at the due time, opened 5 s after it
};

class RealRunShut : public RealRunWay, public ::testing::WithParamInterface<ShutRound> {};

#ifdef QUORVANT_HAVE_XCB

TEST_P(RealRunShut, TheMonitorRingsOnceItsFolderOpensAgain) {
    const ShutRound round = GetParam();
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const std::string tempallo = counted_suite();
    // Started on a file whose appointment is an hour ahead; the due time is
    // chosen once the monitor has answered, and the file written anew with
    // it (the monitor told by its watch, or its look at the file).
    const std::string file = data_ + "/Tempallo.dat";
    ASSERT_TRUE(rt::write_file_atomic(file, current_file(seconds_now() + 3600, "Real run: later")));
    std::ofstream(data_ + "/store.txt") << store_of(round.look);
    const int user = ordinary_user();
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    const double due = seconds_now() + 20;
    ASSERT_NO_FATAL_FAILURE(
        put_file(file, current_file(due, "Real run: the folder opened again"), user));

    // Closed for 4 s and opened 6 s before the due time, or closed at once
    // and opened 5 s after it: the case's own clock, the moments it acts at
    // (at once where the machine was slow to get there). The folder stays
    // closed until the monitor has told it, as long as that takes (at the
    // latest at the due time, when it looks at the file).
    const std::string closed = round.above ? fs::path(data_).parent_path().string() : data_;
    const double close_at = round.past_due ? seconds_now() : due - 10;
    const double open_at = round.past_due ? due + 5 : due - 6;
    sleep_until(close_at);
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    const double closed_at = seconds_now();
    Seen meanwhile = watch_until(
        Clock::now() +
        std::chrono::milliseconds(static_cast<int>(std::max(0.0, open_at - seconds_now()) * 1000)));
    if (meanwhile.alarm == 0 && meanwhile.monitor_windows == 0) {
        const Seen told = watch_until(patience(), 1);
        meanwhile.monitor_windows = told.monitor_windows;
        meanwhile.alarm = told.alarm;
        meanwhile.alarm_window = told.alarm_window;
    }
    const int starts_closed = rizedez_starts();
    ASSERT_EQ(::chmod(closed.c_str(), 0700), 0);
    const double opened = seconds_now();
    // Nothing starts while the folder is closed: a start noted then (after
    // a closing before the due time) is a fault; where the machine was slow
    // to close, the due time's start may be noted after the closing.
    if (closed_at < due) {
        for (double t : rizedez_start_times())
            EXPECT_FALSE(t >= closed_at && t < opened)
                << "the alarm window started on a file out of reach";
    }
    if (starts_closed == 0) {
        EXPECT_EQ(meanwhile.alarm, 0) << "an alarm window while the folder was closed";
    }

    const Seen after = meanwhile.alarm > 0 ? meanwhile : watch_until(patience());
    ASSERT_GT(after.alarm, 0) << "the appointment never rang; see " << log_;
    // Not before the due time, nor while the folder was closed; how long
    // after the later of the two it rang is printed for the measurement of
    // the delays.
    EXPECT_GE(first_start(), due) << "the monitor rang before the due time";
    EXPECT_GE(after.alarm, due);
    if (opened > due)
        std::printf("delay: the alarm window mapped %.2f s after the folder opened\n",
                    after.alarm - opened);
    else
        std::printf("delay: the alarm window mapped %.2f s after the due time\n",
                    after.alarm - due);
    EXPECT_EQ(rizedez_starts(), 1);
    // The one message: the file out of reach while the folder was closed.
    EXPECT_EQ(meanwhile.monitor_windows + after.monitor_windows, 1);
    EXPECT_EQ(::kill(tempallo_, 0), 0);
}

#else

TEST_P(RealRunShut, TheMonitorRingsOnceItsFolderOpensAgain) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Ways, RealRunShut,
                         ::testing::Values(ShutRound{false, Look::kShown, false},
                                           ShutRound{false, Look::kMinimized, false},
                                           ShutRound{false, Look::kIcon, false},
                                           ShutRound{true, Look::kMinimized, false},
                                           ShutRound{false, Look::kShown, true},
                                           ShutRound{true, Look::kIcon, true}),
                         [](const ::testing::TestParamInfo<ShutRound>& info) {
                             return std::string(info.param.above ? "FolderAbove" : "DataFolder") +
                                    name_of(info.param.look) +
                                    (info.param.past_due ? "PastTheDueTime" : "");
                         });

}  // namespace
