// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user ("nobody" when the test runs as root): the editor the monitor starts
// ends and says why (it cannot read its file: the data folder closed), and
// its message stays open, nobody answering it. The folder opens: the
// appointment due rings meanwhile, the editor's message still open.
// Skipped where Xvfb or the X client library is missing.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/runtime/files.h"
#include "tests/alarms/runtime/boxes/boxes_fixture.h"

namespace {

using namespace boxes;

// The monitor's "inserisci allarmi" (its window's pixels: twips / 15).
constexpr Punto kInserisci{64, 92};

class RealRunParting : public RealRunBoxes {
  protected:
    void TearDown() override {
        processo_reale::end_children({editor_});
        RealRunBoxes::TearDown();
    }
    pid_t editor_ = -1;
};

#ifdef QUORVANT_HAVE_XCB

TEST_F(RealRunParting, TheEditorsPartingMessageHoldsBackNoAlarm) {
    if (!begin()) GTEST_SKIP() << "Xvfb is not installed";
    const std::string scheduler = std::string(QUORVANT_SUITE_DIR) + "/scheduler";
    ASSERT_EQ(::access(scheduler.c_str(), X_OK), 0) << scheduler;
    const double due = seconds_now() + 8;
    ASSERT_TRUE(rt::write_file_atomic(file(), due_file(due, "Real run: the editor parting")));
    const std::string tempallo = suite_closing_at_first(false);
    // The editor of the monitor's folder: the real one, in the same process.
    const std::string editor = home_ + "/suite/scheduler";
    std::ofstream(editor) << "#!/bin/sh\nexec '" << scheduler << "' \"$@\"\n";
    ::chmod(editor.c_str(), 0755);
    const int user = ordinary_user();
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, program_environment(display_name_), log_, {.user = user});
    ASSERT_GT(tempallo_, 0);
    // The monitor's window, once it answers.
    xcb_window_t monitor = 0;
    while (monitor == 0) {
        const auto mapped = display_->prossima(patience());
        ASSERT_TRUE(mapped) << "no monitor window; see " << log_;
        if (mapped->proprietario == tempallo_) monitor = mapped->finestra;
    }
    ASSERT_TRUE(display_->attendi(monitor, patience()));

    // The folder closed, the editor started from the monitor: it says it
    // cannot read its file, and nobody answers.
    ASSERT_EQ(::chmod(data_.c_str(), 0), 0);
    ASSERT_NO_FATAL_FAILURE(click(monitor, kInserisci));
    std::optional<xcb_window_t> said;
    while (!said) {
        const auto mapped = display_->prossima(patience());
        ASSERT_TRUE(mapped) << "the editor said nothing; see " << log_;
        if (mapped->proprietario > 0 && exe_of(mapped->proprietario) == without_links(scheduler)) {
            editor_ = mapped->proprietario;
            said = mapped->finestra;
        }
    }
    ASSERT_TRUE(display_->attendi(*said, patience()));

    // Opened, the message left open: the alarm comes.
    ASSERT_EQ(::chmod(data_.c_str(), 0700), 0);
    const std::optional<Mapped> alarm = alarm_window(patience(), "Alarm");
    ASSERT_TRUE(alarm) << "no alarm while the editor's message was open; see " << log_;
    rizedez_ = alarm->pid;
    std::printf("the alarm showed %.2f s after its due time\n", alarm->at - due);
    EXPECT_GE(alarm->at, due - 0.5);
    EXPECT_TRUE(display_->mappata(*said)) << "the editor's message was answered";
    EXPECT_EQ(::kill(editor_, 0), 0) << "the editor ended";
    ASSERT_TRUE(display_->clic_in(alarm->w, kChiudi.x, kChiudi.y));
    EXPECT_TRUE(ended_by(alarm->pid, patience())) << "the alarm window did not end";
    EXPECT_EQ(table().allarmi[1].scadenza, 0);
}

#else

TEST_F(RealRunParting, TheEditorsPartingMessageHoldsBackNoAlarm) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
