// A viewer, an opener or a player started for the user is reaped as soon as
// it ends: no defunct child of the calculator stays behind, even when nothing
// else is started afterwards.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/posix.h"
#include "temp_folder.h"
#include "tests/support/processo_reale.h"

namespace {

using svc_test::read_text;
using svc_test::TempFolder;
using svc_test::write_text;

// Whether `done` holds, asked again every few milliseconds: the state of a
// process the test started, or of a file it writes. The test's patience
// bounds only a program that never gets there.
template <typename Done>
bool wait_for(Done done) {
    return processo_reale::state_reached(done, processo_reale::patience());
}

// The process no longer exists, not even as a defunct entry.
bool gone(pid_t pid) {
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

TEST(SpawnReap, AHelpViewerThatEndedLeavesNoDefunctChild) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "help");
    write_text(temp / "help/Quorvant.hlp", "");
    // The viewer writes its process number and ends at once.
    const std::string viewer = temp / "viewer";
    const std::string pid_file = temp / "pid";
    write_text(viewer, "#!/bin/sh\necho $$ > \"" + pid_file + ".tmp\"\nmv \"" + pid_file +
                           ".tmp\" \"" + pid_file + "\"\n");
    ::chmod(viewer.c_str(), 0755);
    svc::RealHelp help(temp.path(), std::make_shared<svc::RealShell>(viewer));
    help.open("Quorvant.hlp");
    ASSERT_TRUE(wait_for([&] { return !read_text(pid_file).empty(); }));
    const pid_t pid = static_cast<pid_t>(std::stol(read_text(pid_file)));
    EXPECT_TRUE(wait_for([&] { return gone(pid); })) << "viewer " << pid << " left defunct";
}

TEST(SpawnReap, DetachedProgramsAreReapedEachOnItsOwn) {
    int pids[3];
    for (int& pid : pids) {
        pid = svc::spawn_detached("/bin/true", {});
        ASSERT_GT(pid, 0);
    }
    for (int pid : pids)
        EXPECT_TRUE(wait_for([&] { return gone(pid); })) << pid << " left defunct";
}

// A program started for the user that ends at once, as a second start of the
// alarm monitor does, is reaped on its end: nothing else need be started or
// asked about it, and its end is still known afterwards.
TEST(SpawnReap, AStartedProgramThatEndsIsReapedAndItsEndKept) {
    TempFolder temp;
    const std::string program = temp / "already running";
    write_text(program, "#!/bin/sh\nexit 0\n");
    ::chmod(program.c_str(), 0755);
    svc::RealProcesses processes;
    const std::function<std::optional<int>()> starts[] = {
        [&] { return processes.start(program, {}); },
        [&] { return processes.start_in(temp.path(), program, {}); },
    };
    for (const auto& start : starts) {
        std::optional<int> pid = start();
        ASSERT_TRUE(pid.has_value());
        EXPECT_TRUE(wait_for([&] { return gone(*pid); })) << *pid << " left defunct";
        EXPECT_FALSE(processes.running(*pid));
    }
}

}  // namespace
