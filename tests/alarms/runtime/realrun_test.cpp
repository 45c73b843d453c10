// The real programs on a real X display (Xvfb): the monitor, with an
// appointment the editor saved a few seconds ahead, starts the alarm window,
// whose window shows the appointment; ending the alarm window by its process
// id releases the monitor, which then starts it again for the appointment
// still due. Skipped where Xvfb or the X client library is missing.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/alarms/editor/editor_fixture.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

namespace fs = std::filesystem;

std::string artifacts() {
    const char* dir = std::getenv("QUORVANT_ARTIFACTS");
    std::string d = dir && *dir ? dir : ".";
    fs::create_directories(d);
    return d;
}

using processo_reale::Clock;
using processo_reale::environment;
using processo_reale::milliseconds_until;
using processo_reale::on_path;
using processo_reale::spawn;

// The program a process runs, as a path without links ("" once it ended).
std::string exe_of(pid_t pid) {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
    return ec ? std::string() : p.string();
}

std::string without_links(const std::string& path) {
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
        for (pid_t pid : {tempallo_, xvfb_})
            if (pid > 0) ::kill(pid, SIGKILL);
        for (pid_t pid : {tempallo_, xvfb_})
            if (pid > 0) ::waitpid(pid, nullptr, 0);
        std::error_code ec;
        if (!home_.empty()) fs::remove_all(home_, ec);
        EditorTest::TearDown();
    }
    pid_t tempallo_ = -1, rizedez_ = -1, rizedez2_ = -1, xvfb_ = -1;
    std::string home_;
    const std::string rizedez_path_ = without_links(std::string(QUORVANT_SUITE_DIR) + "/rizedez");
};

#ifdef QUORVANT_HAVE_XCB

// The X display the test watches: top-level windows as they are mapped, with
// the process that owns each.
class Display {
  public:
    explicit Display(const std::string& name) {
        conn_ = xcb_connect(name.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        const char pid_name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            conn_, xcb_intern_atom(conn_, 0, sizeof pid_name - 1, pid_name), nullptr);
        if (atom) pid_atom_ = atom->atom;
        std::free(atom);
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(conn_);
    }
    ~Display() {
        if (conn_) xcb_disconnect(conn_);
    }
    bool ok() const { return conn_ && !xcb_connection_has_error(conn_) && pid_atom_ != 0; }

    // The next window mapped before the deadline, with its owner's pid.
    std::optional<std::pair<xcb_window_t, pid_t>> next_mapped(Clock::time_point deadline) {
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
                bool map = (e->response_type & 0x7F) == XCB_MAP_NOTIFY;
                xcb_window_t w = map ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
                std::free(e);
                if (map) return std::make_pair(w, owner(w));
            }
            if (xcb_connection_has_error(conn_)) return std::nullopt;
            int wait = milliseconds_until(deadline);
            if (wait == 0) return std::nullopt;
            pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
            ::poll(&p, 1, wait);
        }
    }

    // Waits for the next event of the display or `ms`, whichever comes first;
    // the events themselves stay queued for next_mapped.
    void wait_a_little(int ms) {
        pollfd p{xcb_get_file_descriptor(conn_), POLLIN, 0};
        ::poll(&p, 1, ms);
    }

    pid_t owner(xcb_window_t w) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, w, pid_atom_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (r && xcb_get_property_value_length(r) == 4)
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(r)));
        std::free(r);
        return pid;
    }

    // The pixels of a window (or of the whole screen) as they are now.
    QImage grab(xcb_window_t w) {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
        if (!g) return {};
        int width = g->width, height = g->height;
        std::free(g);
        xcb_get_image_reply_t* r =
            xcb_get_image_reply(conn_,
                                xcb_get_image(conn_, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0,
                                              static_cast<std::uint16_t>(width),
                                              static_cast<std::uint16_t>(height), ~0u),
                                nullptr);
        if (!r) return {};
        QImage image;
        if (xcb_get_image_data_length(r) >= width * height * 4)
            image = QImage(xcb_get_image_data(r), width, height, width * 4, QImage::Format_RGB32)
                        .copy();
        std::free(r);
        return image;
    }
    xcb_window_t root() const { return root_; }

  private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t pid_atom_ = 0;
};

// The alarm window's message box has a light cyan background.
bool shows_message_box(const QImage& image) {
    const QRgb cyan = qRgb(192, 255, 255);
    int found = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (cyan & 0xFFFFFF) && ++found > 200) return true;
    }
    return false;
}

TEST_F(RealRun, TheMonitorStartsTheAlarmWindowAndItsEndReleasesTheMonitor) {
    const std::string suite = QUORVANT_SUITE_DIR;
    const std::string tempallo = suite + "/Tempallo", rizedez = rizedez_path_;
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(tempallo.c_str(), X_OK), 0) << tempallo;
    ASSERT_EQ(::access(rizedez.c_str(), X_OK), 0) << rizedez;

    // A fresh user: home, data and settings in one new folder.
    char pattern[] = "/tmp/quorvant-realrun-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home_ = pattern;
    const std::string data = home_ + "/data/quorvant";
    fs::create_directories(data);
    const std::string log = home_ + "/programs.log";

    // An X server on a display number of its own choosing.
    const std::string number = processo_reale::start_xvfb(*xvfb, log, xvfb_);
    ASSERT_GT(xvfb_, 0);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string display_name = ":" + number;
    Display display(display_name);
    ASSERT_TRUE(display.ok());

    // The editor saves an appointment four seconds ahead of the real clock.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    fakes_.clock->seconds = static_cast<double>(now + local.tm_gmtoff);
    alarms::Form17* ed = start();
    ASSERT_NE(ed, nullptr);
    ed->c("secondi").user_text("4");
    ed->c("Text").user_text("Real run: tea is ready");
    ed->c("inserisci").click();
    ed->c("esci").click();
    ui::app().reset();
    fs::copy_file(data_path(), data + "/Tempallo.dat");

    const std::vector<std::string> env =
        environment({"DISPLAY=" + display_name, "QT_QPA_PLATFORM=xcb", "HOME=" + home_,
                     "XDG_DATA_HOME=" + home_ + "/data", "XDG_CONFIG_HOME=" + home_ + "/config",
                     "XDG_RUNTIME_DIR=" + home_});
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, env, log);
    ASSERT_GT(tempallo_, 0);

    // The monitor's window, then the alarm window of a process it started.
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    bool monitor_shown = false;
    xcb_window_t alarm = 0;
    while (!alarm) {
        auto mapped = display.next_mapped(deadline);
        ASSERT_TRUE(mapped) << "no alarm window in time; see " << log;
        if (mapped->second == tempallo_) monitor_shown = true;
        if (mapped->second > 0 && mapped->second != tempallo_ &&
            exe_of(mapped->second) == rizedez) {
            alarm = mapped->first;
            rizedez_ = mapped->second;
        }
    }
    EXPECT_TRUE(monitor_shown);

    // Its first paint: the message in its box.
    QImage shot = display.grab(alarm);
    while (!shows_message_box(shot) && milliseconds_until(deadline) > 0) {
        display.wait_a_little(std::min(50, milliseconds_until(deadline)));
        shot = display.grab(alarm);
    }
    EXPECT_TRUE(shows_message_box(shot));
    EXPECT_TRUE(shot.save(QString::fromStdString(artifacts() + "/realrun_rizedez.png")));
    EXPECT_TRUE(display.grab(display.root())
                    .save(QString::fromStdString(artifacts() + "/realrun_screen.png")));

    // Ending the alarm window by its process id releases the monitor: the
    // appointment is still due, so the monitor starts the alarm window again.
    ASSERT_EQ(::kill(rizedez_, SIGTERM), 0);
    const auto release = Clock::now() + std::chrono::seconds(10);
    while (rizedez2_ <= 0) {
        auto mapped = display.next_mapped(release);
        ASSERT_TRUE(mapped) << "the monitor was not released; see " << log;
        if (mapped->second > 0 && mapped->second != rizedez_ && mapped->second != tempallo_ &&
            exe_of(mapped->second) == rizedez)
            rizedez2_ = mapped->second;
    }
    EXPECT_EQ(::kill(tempallo_, 0), 0);  // the monitor itself goes on
}

#else

TEST_F(RealRun, TheMonitorStartsTheAlarmWindowAndItsEndReleasesTheMonitor) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
