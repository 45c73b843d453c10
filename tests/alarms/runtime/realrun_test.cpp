// The real programs on a real X display (Xvfb): the monitor, with an
// appointment the editor saved a few seconds ahead, starts the alarm window,
// whose window shows the appointment; ending the alarm window by its process
// id releases the monitor, which then starts it again for the appointment
// still due. A monitor started on a file of the older format rings the
// appointment that radurove's conversion gives it, at its due time. Skipped
// where Xvfb or the X client library is missing.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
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

#ifdef QUORVANT_HAVE_XCB

using schermo_x::Schermo;

// The pixels of a window (or of the whole screen) as they are now.
QImage grab(Schermo& display, xcb_window_t w) {
    xcb_connection_t* conn = display.connessione();
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(conn, xcb_get_geometry(conn, w), nullptr);
    if (!g) return {};
    int width = g->width, height = g->height;
    std::free(g);
    xcb_get_image_reply_t* r = xcb_get_image_reply(
        conn,
        xcb_get_image(conn, XCB_IMAGE_FORMAT_Z_PIXMAP, w, 0, 0, static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(height), ~0u),
        nullptr);
    if (!r) return {};
    QImage image;
    if (xcb_get_image_data_length(r) >= width * height * 4)
        image =
            QImage(xcb_get_image_data(r), width, height, width * 4, QImage::Format_RGB32).copy();
    std::free(r);
    return image;
}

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

    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    const std::string& data = data_;
    const std::string& log = log_;
    Schermo& display = *display_;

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

    const std::vector<std::string> env = program_environment(display_name_);
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, env, log);
    ASSERT_GT(tempallo_, 0);

    // The monitor's window, then the alarm window of a process it started
    // (the appointment due by then, or soon).
    const auto deadline = patience();
    bool monitor_shown = false;
    xcb_window_t alarm = 0;
    while (!alarm) {
        auto mapped = display.prossima(deadline);
        ASSERT_TRUE(mapped) << "no alarm window in time; see " << log;
        if (mapped->proprietario == tempallo_) monitor_shown = true;
        if (mapped->proprietario > 0 && mapped->proprietario != tempallo_ &&
            exe_of(mapped->proprietario) == rizedez) {
            alarm = mapped->finestra;
            rizedez_ = mapped->proprietario;
        }
    }
    EXPECT_TRUE(monitor_shown);

    // Its first paint: the message in its box, looked for again at each
    // drawing on the window the X server tells.
    display.segui(alarm);
    QImage shot = grab(display, alarm);
    while (!shows_message_box(shot) && display.attendi_evento(deadline))
        shot = grab(display, alarm);
    EXPECT_TRUE(shows_message_box(shot));
    EXPECT_TRUE(shot.save(QString::fromStdString(artifacts() + "/realrun_rizedez.png")));
    EXPECT_TRUE(grab(display, display.radice())
                    .save(QString::fromStdString(artifacts() + "/realrun_screen.png")));

    // Ending the alarm window by its process id releases the monitor: the
    // appointment is still due, so the monitor starts the alarm window again.
    ASSERT_EQ(::kill(rizedez_, SIGTERM), 0);
    const auto release = patience();
    while (rizedez2_ <= 0) {
        auto mapped = display.prossima(release);
        ASSERT_TRUE(mapped) << "the monitor was not released; see " << log;
        if (mapped->proprietario > 0 && mapped->proprietario != rizedez_ &&
            mapped->proprietario != tempallo_ && exe_of(mapped->proprietario) == rizedez)
            rizedez2_ = mapped->proprietario;
    }
    EXPECT_EQ(::kill(tempallo_, 0), 0);  // the monitor itself goes on
}

// The user meets a monitor that says its file has the older format, closes
// the message (or leaves it open), runs radurove and answers YES: the
// monitor, never started again, rings the converted appointment at its due
// time. Its window shown, or hidden as its icon (where the desktop has no
// notification area, the icon's stand-in window shows).
struct OlderFileRun {
    bool as_icon, message_left_open;
};
class RealRunOlderFile : public RealRun, public ::testing::WithParamInterface<OlderFileRun> {};

TEST_P(RealRunOlderFile, AMonitorOnAnOlderFileRingsTheConvertedAppointmentAtItsDueTime) {
    const bool as_icon = GetParam().as_icon;
    const std::string suite = QUORVANT_SUITE_DIR;
    const std::string tempallo = suite + "/Tempallo", radurove = suite + "/radurove";
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    for (const std::string& p : {tempallo, radurove, rizedez_path_})
        ASSERT_EQ(::access(p.c_str(), X_OK), 0) << p;
    ASSERT_NO_FATAL_FAILURE(fresh_user_on_display(*xvfb));
    Schermo& display = *display_;
    const std::string file = data_ + "/Tempallo.dat";
    write_older_file(file, seconds_now() + 3600, true);
    if (as_icon) {
        ASSERT_TRUE(rt::write_file_atomic(data_ + "/store.txt",
                                          std::string("Tempallo\\posizione\\IconTray=True\n")));
    }
    const std::vector<std::string> env = program_environment(display_name_);
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, env, log_);
    ASSERT_GT(tempallo_, 0);

    // The monitor's message first, closed as its close box closes it or
    // left open; then the monitor's window, or the icon's stand-in.
    const auto started = patience();
    int monitor_windows = 0;
    xcb_window_t shown = 0;
    while (monitor_windows < 2) {
        auto mapped = display.prossima(started);
        ASSERT_TRUE(mapped) << "no monitor window in time; see " << log_;
        if (mapped->proprietario != tempallo_) continue;
        shown = mapped->finestra;
        if (++monitor_windows == 1 && !GetParam().message_left_open)
            display.chiedi_chiusura(mapped->finestra);
    }

    // The monitor's start handled (its window answers): it has read the
    // file, found it of the older format and stopped its watch.
    ASSERT_TRUE(display.attendi(shown, patience()))
        << "the monitor's window answered no ping; see " << log_;
    // The user runs radurove on the file, its appointment now due ten
    // seconds ahead (still the older format: the monitor stays stopped).
    const double due = seconds_now() + 10;
    write_older_file(file, due);
    radurove_ = spawn({radurove}, env, log_);
    ASSERT_GT(radurove_, 0);
    // radurove's question, answered YES; then, in whatever order they come,
    // its message (the conversion done) and the alarm window of a process
    // the monitor started. No ring can come before YES: the file kept the
    // older format until then.
    const auto deadline = patience();
    int radurove_windows = 0;
    double yes = 0, converted = 0, rang = 0;
    while (radurove_windows < 2 || rizedez_ <= 0) {
        auto mapped = display.prossima(deadline);
        ASSERT_TRUE(mapped) << (radurove_windows < 2 ? "radurove did not ask and answer"
                                                     : "the converted appointment never rang")
                            << "; see " << log_;
        if (mapped->proprietario == radurove_) {
            if (++radurove_windows == 1) {
                // YES, in the middle of the button (480, 1920 twips, 852 x 372).
                ASSERT_TRUE(display.con_input()) << "the X server has no input test extension";
                yes = seconds_now();
                ASSERT_TRUE(display.clic_in(mapped->finestra, (480 + 426) / 15, (1920 + 186) / 15));
            } else {
                converted = seconds_now();  // its message: the conversion is done
                display.chiedi_chiusura(mapped->finestra);
            }
        } else if (mapped->proprietario > 0 && mapped->proprietario != tempallo_ &&
                   exe_of(mapped->proprietario) == rizedez_path_) {
            rang = seconds_now();
            rizedez_ = mapped->proprietario;
        }
    }
    auto bytes = rt::read_file(file);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), alarms::kLunghezzaFile);
    EXPECT_TRUE(fs::exists(data_ + "/Tempallo.bkp"));
    // Not before its due time, nor before the user's YES; how long after is
    // printed for the measurement of the delays, not judged.
    EXPECT_GE(rang, due);
    EXPECT_GT(rang, yes);
    std::printf("converted %.2f s before the due time\n", due - converted);
    std::printf("delay: the alarm window mapped %.2f s after the due time\n", rang - due);
    EXPECT_EQ(::kill(tempallo_, 0), 0);
}

#else

TEST_F(RealRun, TheMonitorStartsTheAlarmWindowAndItsEndReleasesTheMonitor) {
    GTEST_SKIP() << "built without the X client library";
}

struct OlderFileRun {
    bool as_icon, message_left_open;
};
class RealRunOlderFile : public RealRun, public ::testing::WithParamInterface<OlderFileRun> {};

TEST_P(RealRunOlderFile, AMonitorOnAnOlderFileRingsTheConvertedAppointmentAtItsDueTime) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(ShownOrAsIcon, RealRunOlderFile,
                         ::testing::Values(OlderFileRun{false, false}, OlderFileRun{true, false},
                                           OlderFileRun{false, true}),
                         [](const ::testing::TestParamInfo<OlderFileRun>& info) {
                             return std::string(info.param.as_icon ? "AsIcon" : "Shown") +
                                    (info.param.message_left_open ? "MessageLeftOpen" : "");
                         });

}  // namespace
