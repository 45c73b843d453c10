// The StartUp helper, run as the monitor runs it after a change of "Launch on
// StartUp": it puts the desktop's autostart entry in place or takes it away as
// the store says, and leaves it as it is where the store cannot tell.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/platform/services/temp_folder.h"
#include "tests/support/processo_reale.h"

namespace {

namespace fs = std::filesystem;
using svc_test::read_text;
using svc_test::TempFolder;
using svc_test::write_text;

enum class Store { kOn, kOff, kNoChoice, kFolderInItsPlace };

struct Case {
    const char* name;
    Store store;
    const char* choice;  // the argument the monitor hands over; none: nullptr
    bool entry_before;
    bool entry_after;
    int exit_code;
};

TEST(StartUpHelper, TheEntryFollowsTheStoreAndStaysWhereTheStoreCannotTell) {
    const std::string helper = std::string(QUORVANT_SUITE_DIR) + "/StartUp";
    const Case cases[] = {
        {"on", Store::kOn, nullptr, false, true, 0},
        {"off", Store::kOff, nullptr, true, false, 0},
        {"off, no entry", Store::kOff, nullptr, false, false, 0},
        // The monitor's save of the choice did not reach the store.
        {"no choice stored", Store::kNoChoice, nullptr, true, true, 1},
        {"no choice stored, no entry", Store::kNoChoice, nullptr, false, false, 1},
        // A store that cannot be read.
        {"store unreadable", Store::kFolderInItsPlace, nullptr, true, true, 1},
        // The choice handed over rules, whatever the store can tell.
        {"on handed over, store unreadable", Store::kFolderInItsPlace, "True", false, true, 0},
        {"off handed over, store on", Store::kOn, "False", true, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder temp;
        const std::string data = temp / "data/quorvant", autostart = temp / "config/autostart";
        fs::create_directories(data);
        fs::create_directories(autostart);
        fs::create_directories(temp / "home");
        const std::string store = data + "/store.txt", entry = autostart + "/tempallo.desktop";
        switch (c.store) {
            case Store::kOn:
                write_text(store, "Tempallo\\posizione\\StartUp=True\n");
                break;
            case Store::kOff:
                write_text(store, "Tempallo\\posizione\\StartUp=False\n");
                break;
            case Store::kNoChoice:
                write_text(store, "Tempallo\\posizione\\pic=False\n");
                break;
            case Store::kFolderInItsPlace:
                fs::create_directory(store);
                break;
        }
        const std::string before = "[Desktop Entry]\nType=Application\nName=Tempallo\n";
        if (c.entry_before) write_text(entry, before);

        std::vector<std::string> args = {helper};
        if (c.choice) args.push_back(c.choice);
        const pid_t pid = processo_reale::spawn(
            args,
            processo_reale::environment({"XDG_DATA_HOME=" + (temp / "data"),
                                         "XDG_CONFIG_HOME=" + (temp / "config"),
                                         "HOME=" + (temp / "home")}),
            temp / "log");
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << read_text(temp / "log");
        EXPECT_EQ(WEXITSTATUS(status), c.exit_code) << read_text(temp / "log");
        EXPECT_EQ(fs::exists(entry), c.entry_after);
        // An entry left alone is left whole.
        if (c.entry_before && c.entry_after) {
            EXPECT_EQ(read_text(entry), before);
        }
        if (c.entry_after && !c.entry_before) {
            EXPECT_NE(read_text(entry).find("Exec="), std::string::npos);
        }
    }
}

}  // namespace
