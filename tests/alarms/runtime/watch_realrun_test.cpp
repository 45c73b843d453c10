// The real monitor on a real X display (Xvfb) while its data folder goes
// away and comes back: renamed away for a few seconds and back with the file
// untouched, or removed and made again with the file written anew. The
// monitor, shown (it looks at the file each second, so it sees the file
// gone) or hidden as its icon, also one stopped at its start with nothing
// due, rings slot 1 at its due time without being started again. Skipped
// where Xvfb or the X client library is missing.
#include <sys/inotify.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/files.h"
#include "tests/alarms/runtime/realrun_fixture.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

namespace fs = std::filesystem;
using namespace processo_reale;
using namespace realrun;

enum class Way { kRenamedBack, kRemovedAndMadeAgain };

struct Round {
    Way way;
    bool as_icon;
    bool stopped = false;  // started with no file: nothing due
};

class RealRunFolder : public RealRun, public ::testing::WithParamInterface<Round> {
  protected:
    // The bytes of a file the editor saves with slot 1 due `seconds` ahead of
    // the real clock, and that due time (seconds since the epoch).
    double saved_due_in(int seconds, rt::Bytes& bytes) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        ::localtime_r(&now, &local);
        fakes_.clock->seconds = static_cast<double>(now + local.tm_gmtoff);
        alarms::Form17* ed = start();
        if (!ed) return 0;
        ed->c("secondi").user_text(std::to_string(seconds));
        ed->c("Text").user_text("Real run: the folder came back");
        ed->c("inserisci").click();
        ed->c("esci").click();
        ui::app().reset();
        auto read = rt::read_file(data_path());
        if (!read) return 0;
        bytes = *read;
        return static_cast<double>(now + seconds);
    }
};

#ifdef QUORVANT_HAVE_XCB

using schermo_x::Schermo;

TEST_P(RealRunFolder, TheMonitorRingsAfterItsDataFolderWentAndCameBack) {
    const Round round = GetParam();
    const std::string tempallo = std::string(QUORVANT_SUITE_DIR) + "/Tempallo";
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    for (const std::string& p : {tempallo, rizedez_path_})
        ASSERT_EQ(::access(p.c_str(), X_OK), 0) << p;
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    Schermo& display = *display_;

    // Slot 1 due some seconds after the folder is back, with room for a slow
    // start of the monitor on a busy machine.
    rt::Bytes bytes;
    const double due = saved_due_in(15, bytes);
    ASSERT_GT(due, 0);
    const std::string file = data_ + "/Tempallo.dat";
    if (!round.stopped) {
        ASSERT_TRUE(rt::write_file_atomic(file, bytes));
    }
    if (round.as_icon) {
        ASSERT_TRUE(rt::write_file_atomic(data_ + "/store.txt",
                                          std::string("Tempallo\\posizione\\IconTray=True\n")));
    }
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, program_environment(display_name_), log_);
    ASSERT_GT(tempallo_, 0);

    // The monitor's window, or the icon's stand-in where the desktop has no
    // notification area, shown once it has read the file (or found none)
    // and set its watch; its loop running.
    ASSERT_NO_FATAL_FAILURE(monitor_answers(patience()));

    // The folder away until the monitor has seen it go: its watch then
    // stands on the folder above, for what is made or renamed into it.
    const std::string away = data_ + ".away", above = fs::path(data_).parent_path().string();
    const auto saw_it_go = [&] {
        return state_reached([&] { return watches(tempallo_, above, IN_CREATE | IN_MOVED_TO); },
                             patience());
    };
    if (round.way == Way::kRenamedBack) {
        fs::rename(data_, away);
        ASSERT_TRUE(saw_it_go()) << "the monitor did not see its folder go; see " << log_;
        fs::rename(away, data_);
    } else {
        // As a restore does it: the folder removed, then made again and the
        // file written into it.
        fs::remove_all(data_);
        ASSERT_TRUE(saw_it_go()) << "the monitor did not see its folder go; see " << log_;
        fs::create_directories(data_);
        ASSERT_TRUE(rt::write_file_atomic(file, bytes));
    }
    const double back = seconds_now();

    // The alarm window of a process the monitor started, not before the due
    // time, also where the machine was slow and the folder came back after
    // it (then it rings as soon as the monitor finds the file back).
    const auto deadline = patience();
    double rang = 0;
    while (rizedez_ <= 0) {
        auto mapped = display.prossima(deadline);
        ASSERT_TRUE(mapped) << "the appointment never rang; see " << log_;
        if (mapped->proprietario > 0 && mapped->proprietario != tempallo_ &&
            exe_of(mapped->proprietario) == rizedez_path_) {
            rang = seconds_now();
            rizedez_ = mapped->proprietario;
        }
    }
    EXPECT_GE(rang, due);
    std::printf("the folder back %.2f s before the due time\n", due - back);
    std::printf("delay: the alarm window mapped %.2f s after the due time\n", rang - due);
    EXPECT_EQ(::kill(tempallo_, 0), 0);
}

#else

TEST_P(RealRunFolder, TheMonitorRingsAfterItsDataFolderWentAndCameBack) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Ways, RealRunFolder,
                         ::testing::Values(Round{Way::kRenamedBack, false},
                                           Round{Way::kRenamedBack, true},
                                           Round{Way::kRemovedAndMadeAgain, false},
                                           Round{Way::kRemovedAndMadeAgain, true},
                                           Round{Way::kRemovedAndMadeAgain, true, true}),
                         [](const ::testing::TestParamInfo<Round>& info) {
                             return std::string(info.param.way == Way::kRenamedBack ? "Renamed"
                                                                                    : "Remade") +
                                    (info.param.as_icon ? "AsIcon" : "Shown") +
                                    (info.param.stopped ? "Stopped" : "");
                         });

}  // namespace
