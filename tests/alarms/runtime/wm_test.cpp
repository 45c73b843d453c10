// The monitor's window under a real window manager (openbox on Xvfb): the
// window manager's frame must not move the window when its size changes. The
// test starts the X server and the window manager, then runs itself again as
// a client of that display (the Qt platform is chosen once per process).
// Skipped where Xvfb or openbox is missing.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

using processo_reale::environment;
using processo_reale::on_path;
using processo_reale::spawn;

#ifdef QUORVANT_HAVE_XCB

// The window manager's answers about a window, read on a connection of this
// side's own: the state it keeps for the window, woken by its changes.
class Answers {
  public:
    explicit Answers(QWidget* w) : conn_(xcb_connect(nullptr, nullptr)), w_(w) {
        state_ = atom("_NET_WM_STATE");
        above_ = atom("_NET_WM_STATE_ABOVE");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(conn_, window(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
    }
    ~Answers() { xcb_disconnect(conn_); }
    // Whether the window manager keeps the window above the others.
    bool above() {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, window(), state_, XCB_ATOM_ATOM, 0, 64), nullptr);
        bool yes = false;
        if (r) {
            const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                yes = yes || atoms[i] == above_;
        }
        std::free(r);
        return yes;
    }
    // Whether `done()` holds by `deadline`: Qt's events handled and asked
    // again at each change of the window's properties, and every 10 ms for
    // what reaches Qt alone (a new place or size). The deadline bounds a
    // window manager that never answers; it is no pass condition.
    template <typename Done>
    bool until(Done done, Clock::time_point deadline) {
        for (;;) {
            QApplication::processEvents(QEventLoop::AllEvents);
            if (done()) return true;
            const int left = processo_reale::milliseconds_until(deadline);
            if (left <= 0) return false;
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            ::poll(&p, 1, std::min(left, 10));
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
                std::free(e);
        }
    }

  private:
    xcb_window_t window() const { return static_cast<xcb_window_t>(w_->winId()); }
    xcb_atom_t atom(const char* name) { return schermo_x::atomo(conn_, name); }
    xcb_connection_t* conn_;
    QWidget* w_;
    xcb_atom_t state_ = 0, above_ = 0;
};

#endif

bool child() {
    const char* c = std::getenv("QUORVANT_WM_CHILD");
    return c && *c;
}

class WindowManager : public edtest::EditorTest {};

TEST_F(WindowManager, TenCompactClicksLeaveTheMonitorInItsPlace) {
    if (!child()) {
        const std::optional<std::string> xvfb_path = on_path("Xvfb"), openbox = on_path("openbox");
        if (!xvfb_path || !openbox) GTEST_SKIP() << "Xvfb or openbox missing";
#ifndef QUORVANT_HAVE_XCB
        GTEST_SKIP() << "built without the X client library";
#endif
        // The run's log, its runtime folder and the window manager's start
        // signal in a folder of its own, removed after it (the log's text
        // goes into the failure).
        std::string folder = processo_reale::temp_folder() + "/quorvant-wm-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        const std::string log = folder + "/run.log", run = folder + "/run",
                          ready = folder + "/ready";
        ASSERT_EQ(::mkdir(run.c_str(), 0700), 0);
        pid_t xvfb = -1;
        const std::string number = processo_reale::start_xvfb(*xvfb_path, "/dev/null", xvfb);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        const std::string display = "DISPLAY=:" + number;
        // openbox runs its start-up command once it manages the screen: the
        // command writes a line into a named pipe this side waits on (its
        // reading end kept open here, so that an early end is no EOF).
        ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
        const int reading = ::open(ready.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writing = ::open(ready.c_str(), O_WRONLY | O_CLOEXEC);
        pid_t wm = spawn({*openbox, "--startup", "sh -c 'echo > " + ready + "'"},
                         environment({display}), "/dev/null");
        pollfd answer{reading, POLLIN, 0};
        const bool managed = ::poll(&answer, 1, 60000) == 1;
        ::close(writing);
        ::close(reading);
        const pid_t me =
            !managed
                ? -1
                : spawn({"/proc/self/exe",
                         "--gtest_filter=WindowManager.TenCompactClicksLeaveTheMonitorInItsPlace"},
                        environment({display, "QT_QPA_PLATFORM=xcb", "QUORVANT_WM_CHILD=1",
                                     "XDG_RUNTIME_DIR=" + run}),
                        log);
        int status = 0;
        if (me > 0) ::waitpid(me, &status, 0);
        ::kill(wm, SIGTERM);
        ::waitpid(wm, nullptr, 0);
        processo_reale::end_x_server(xvfb);
        const auto out = rt::read_file(log);
        std::filesystem::remove_all(folder);
        ASSERT_TRUE(managed) << "the window manager did not start";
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
#ifdef QUORVANT_HAVE_XCB
    QWidget* w = view->window_for(*f);
    ASSERT_NE(w, nullptr);
    Answers wm(w);
    // The window manager's answer to the window shown: its frame around it.
    ASSERT_TRUE(wm.until([&] { return w->isVisible() && w->frameGeometry() != w->geometry(); },
                         Clock::now() + std::chrono::seconds(30)))
        << "the window manager framed no window";
    const QRect screen = w->screen()->geometry();
    const QRect start = w->frameGeometry();
    for (int click = 1; click <= 10; ++click) {
        const QSize before = w->size();
        f->c("piccolo").click();
        ui::app().flush_views();
        // The compact window stays above the others, the full one not; each
        // click changes the size: both the window manager's answer to this
        // click alone. Its frame is placed after the new size may be told:
        // the answer is whole once the frame is back at its place too.
        const bool compact = click % 2 == 1;
        EXPECT_TRUE(wm.until(
            [&] {
                return wm.above() == compact && w->size() != before &&
                       w->frameGeometry().topLeft() == start.topLeft();
            },
            Clock::now() + std::chrono::seconds(30)))
            << "click " << click << ": above " << wm.above() << ", size "
            << (w->size() != before ? "changed" : "the same");
        QRect frame = w->frameGeometry();
        EXPECT_EQ(frame.topLeft(), start.topLeft()) << "click " << click;
        EXPECT_TRUE(screen.contains(frame)) << "click " << click;
    }
#endif
    ui::app().reset();
    ui::app().set_view(nullptr);
    view.reset();
    delete app;
}

}  // namespace
