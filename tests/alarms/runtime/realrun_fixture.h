#pragma once
// What the tests that run the suite's built programs on a real X display
// share: a fresh user with an X server of its own, the programs' environment,
// the processes they start, and the end of every child the test started.
#include <signal.h>
#include <stdlib.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/alarms/editor/editor_fixture.h"
#include "tests/support/processo_reale.h"

namespace realrun {

namespace fs = std::filesystem;

inline std::string artifacts() {
    const char* dir = std::getenv("QUORVANT_ARTIFACTS");
    std::string d = dir && *dir ? dir : ".";
    fs::create_directories(d);
    return d;
}

// The program a process runs, as a path without links ("" once it ended).
inline std::string exe_of(pid_t pid) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::string() : p.string();
}

inline std::string without_links(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::canonical(path, ec);
    return ec ? path : p.string();
}

class RealRun : public edtest::EditorTest {
  protected:
    void TearDown() override {
        // The alarm windows are the monitor's children: killed only while
        // their pid still names the program.
        for (pid_t pid : {rizedez_, rizedez2_})
            if (pid > 0 && exe_of(pid) == rizedez_path_) ::kill(pid, SIGKILL);
        processo_reale::end_children({tempallo_, radurove_, xvfb_});
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
        EditorTest::TearDown();
    }
    // A fresh user (home, data and settings in one new folder) and an X
    // server on a display number of its own choosing: the display's name, ""
    // when the server did not start.
    std::string fresh_user_on_x(const std::string& xvfb) {
        char pattern[] = "/tmp/quorvant-realrun-XXXXXX";
        if (!::mkdtemp(pattern)) return "";
        home_ = pattern;
        data_ = home_ + "/data/quorvant";
        fs::create_directories(data_);
        log_ = home_ + "/programs.log";
        const std::string number = processo_reale::start_xvfb(xvfb, log_, xvfb_);
        return number.empty() ? "" : ":" + number;
    }
    std::vector<std::string> program_environment(const std::string& display_name) const {
        return processo_reale::environment({"DISPLAY=" + display_name, "QT_QPA_PLATFORM=xcb",
                                            "HOME=" + home_, "XDG_DATA_HOME=" + home_ + "/data",
                                            "XDG_CONFIG_HOME=" + home_ + "/config",
                                            "XDG_RUNTIME_DIR=" + home_});
    }
    pid_t tempallo_ = -1, rizedez_ = -1, rizedez2_ = -1, xvfb_ = -1, radurove_ = -1;
    std::string home_, data_, log_;
    const std::string rizedez_path_ = without_links(std::string(QUORVANT_SUITE_DIR) + "/rizedez");
};

inline double seconds_now() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace realrun
