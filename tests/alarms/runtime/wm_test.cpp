// The monitor's window under a real window manager (openbox on Xvfb): the
// window manager's frame must not move the window when its size changes. The
// test starts the X server and the window manager, then runs itself again as
// a client of that display (the Qt platform is chosen once per process).
// Skipped where Xvfb or openbox is missing.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QWidget>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alarms/runtime/tempallo.h"
#include "platform/qt/qt_view.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/support/processo_reale.h"

namespace {

using Clock = std::chrono::steady_clock;

using processo_reale::environment;
using processo_reale::on_path;
using processo_reale::spawn;

// Lets Qt and the window manager exchange their events for `ms`.
void settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        ::usleep(5000);
    }
}

// Whether the window manager keeps the window above the others.
bool above(QWidget* w) {
    std::string cmd = "xprop -id " + std::to_string(w->winId()) + " _NET_WM_STATE";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return false;
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p))
        out += buf;
    ::pclose(p);
    return out.find("_NET_WM_STATE_ABOVE") != std::string::npos;
}

bool child() {
    const char* c = std::getenv("QUORVANT_WM_CHILD");
    return c && *c;
}

class WindowManager : public edtest::EditorTest {};

TEST_F(WindowManager, TenCompactClicksLeaveTheMonitorInItsPlace) {
    if (!child()) {
        const std::optional<std::string> xvfb_path = on_path("Xvfb"), openbox = on_path("openbox");
        if (!xvfb_path || !openbox) GTEST_SKIP() << "Xvfb or openbox missing";
        pid_t xvfb = -1;
        const std::string number = processo_reale::start_xvfb(*xvfb_path, "/dev/null", xvfb);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        const std::string display = "DISPLAY=:" + number;
        pid_t wm = spawn({*openbox}, environment({display}), "/dev/null");
        // The window manager announces itself on the root window.
        const std::string check =
            "DISPLAY=:" + number + " xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q id";
        for (int i = 0; i < 100 && std::system(check.c_str()) != 0; ++i)
            ::usleep(100000);
        // The run's log and its runtime folder in a folder of its own, removed
        // after it (the log's text goes into the failure).
        std::string folder = ::testing::TempDir() + "quorvant-wm-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        const std::string log = folder + "/run.log", run = folder + "/run";
        ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
        pid_t me = spawn({"/proc/self/exe",
                          "--gtest_filter=WindowManager.TenCompactClicksLeaveTheMonitorInItsPlace"},
                         environment({display, "QT_QPA_PLATFORM=xcb", "QUORVANT_WM_CHILD=1",
                                      "XDG_RUNTIME_DIR=" + run}),
                         log);
        int status = 0;
        ::waitpid(me, &status, 0);
        for (pid_t p : {wm, xvfb}) {
            ::kill(p, SIGTERM);
            ::waitpid(p, nullptr, 0);
        }
        const auto out = rt::read_file(log);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) != 0) {
            ADD_FAILURE() << "the run on the X display failed:\n"
                          << (out ? std::string(out->begin(), out->end()) : std::string());
        }
        return;
    }

    guitest::cache_nuova("test_alarm_runtime");
    static int argc = 1;
    static char name[] = "test_alarm_runtime";
    static char* argv[] = {name, nullptr};
    auto* app = new QApplication(argc, argv);
    auto view = std::make_unique<qtv::QtView>();
    ui::app().set_view(view.get());
    alarms::mon::reset();
    fakes_.processes->require_existing_file = false;
    fakes_.tray->there = false;
    ui::app().dispatch([] { alarms::mon::Main(); });
    auto* f = ui::app().loaded_form<alarms::mon::Tempallo>();
    ASSERT_NE(f, nullptr);
    ui::app().dispatch([&] { f->move(3000, 2400, f->width(), f->height()); });
    ui::app().flush_views();
    settle(800);
    QWidget* w = view->window_for(*f);
    ASSERT_NE(w, nullptr);
    const QRect screen = w->screen()->geometry();
    const QRect start = w->frameGeometry();
    for (int click = 1; click <= 10; ++click) {
        f->c("piccolo").click();
        ui::app().flush_views();
        settle(300);
        QRect frame = w->frameGeometry();
        EXPECT_EQ(frame.topLeft(), start.topLeft()) << "click " << click;
        EXPECT_TRUE(screen.contains(frame)) << "click " << click;
        // The compact window stays above the others, the full one not.
        EXPECT_EQ(above(w), click % 2 == 1) << "click " << click;
    }
    ui::app().reset();
    ui::app().set_view(nullptr);
    view.reset();
    delete app;
}

}  // namespace
