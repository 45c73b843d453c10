// The monitor's window under a real window manager (openbox on Xvfb): the
// window manager's frame must not move the window when its size changes, also
// for a compact click that reaches the window manager before it has framed
// the window just shown (the window manager held still meanwhile): the title
// bar stays on the screen. The test starts the X server and the window
// manager, then runs itself again as a client of that display (the Qt
// platform is chosen once per process). It waits on the window manager's
// answers, never a fixed time: its start-up command run once it manages the
// screen, the frame it puts round the window (ReparentNotify,
// _NET_FRAME_EXTENTS), the frame's new size and the state "above" after each
// click (ConfigureNotify, PropertyNotify), and its answer to a request sent
// after everything the program asked. Skipped where Xvfb or openbox is
// missing.
#include <QtGui/qguiapplication_platform.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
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

// The bound of every wait for the window manager's answer: the test's own,
// far past what a right window manager takes on a loaded machine; it turns
// one that never answers into a failure before ctest's time-out.
Clock::time_point patience() {
    return Clock::now() + std::chrono::minutes(3);
}

#ifdef QUORVANT_HAVE_XCB

// The window manager's answers about the program's window, read on a
// connection of the test's own: the frame round it, the frame's place and
// size, the extents it tells, the state "above"; each wait woken by the X
// events that tell a change, with the program's own events handled between.
class Gestore {
  public:
    Gestore(QWidget* w, const std::string& display)
        : schermo_(display), conn_(schermo_.connessione()), w_(w) {
        stato_ = schermo_x::atomo(conn_, "_NET_WM_STATE");
        sopra_ = schermo_x::atomo(conn_, "_NET_WM_STATE_ABOVE");
        estensioni_ = schermo_x::atomo(conn_, "_NET_FRAME_EXTENTS");
        richiesta_ = schermo_x::atomo(conn_, "_NET_REQUEST_FRAME_EXTENTS");
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, finestra(), XCB_CW_EVENT_MASK, &mask);
        // A window of the test's own, never mapped, for the window manager
        // to answer about.
        sonda_ = xcb_generate_id(conn_);
        const std::uint32_t proprieta = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(conn_, XCB_COPY_FROM_PARENT, sonda_, schermo_.radice(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &proprieta);
        xcb_flush(conn_);
    }
    bool ok() const { return schermo_.ok() && estensioni_ && richiesta_; }

    // The program has sent every request it made and handled every event
    // the X server had for it (a round trip on its own connection, then its
    // events), and its model's changes are in its windows.
    void programma_al_passo() {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        for (int volta = 0; volta < 2; ++volta) {
            ui::app().flush_views();
            if (x11) {
                xcb_connection_t* suo = x11->connection();
                std::free(xcb_get_input_focus_reply(suo, xcb_get_input_focus(suo), nullptr));
            }
            QApplication::processEvents(QEventLoop::AllEvents);
        }
    }
    // Whether `fatto()` holds by `scadenza`: asked again at each X event the
    // test's connection is told, the program's events handled before.
    template <typename Fatto>
    bool finche(Fatto fatto, Clock::time_point scadenza) {
        for (;;) {
            programma_al_passo();
            if (fatto()) return true;
            if (!schermo_.attendi_evento(scadenza)) return false;
        }
    }
    // The window manager has handled every request the program made before
    // this call: a request of the test's own, sent after them, answered
    // (openbox sets the extents of a window that asks, also one it does not
    // manage). Then the program has handled what the window manager did.
    bool risponde(Clock::time_point scadenza) {
        programma_al_passo();
        xcb_delete_property(conn_, sonda_, estensioni_);
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = sonda_;
        m.type = richiesta_;
        xcb_send_event(conn_, 0, schermo_.radice(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&m));
        xcb_flush(conn_);
        const bool si = finche([&] { return estensioni(sonda_).has_value(); }, scadenza);
        programma_al_passo();
        return si;
    }

    xcb_window_t finestra() const { return static_cast<xcb_window_t>(w_->winId()); }
    // The frame round the window: its outermost ancestor below the root (the
    // window itself where nothing frames it).
    xcb_window_t cornice() const {
        xcb_window_t w = finestra();
        for (;;) {
            xcb_query_tree_reply_t* t =
                xcb_query_tree_reply(conn_, xcb_query_tree(conn_, w), nullptr);
            if (!t) return w;
            const xcb_window_t padre = t->parent;
            std::free(t);
            if (padre == schermo_.radice() || padre == XCB_NONE) return w;
            w = padre;
        }
    }
    // The frame's place and size on the screen, as the X server has them.
    QRect rettangolo() const {
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, cornice()), nullptr);
        if (!g) return {};
        const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
        return r;
    }
    // The extents of the frame the window manager tells for `w` (left,
    // right, top, bottom), none before it tells them.
    std::optional<std::array<int, 4>> estensioni(xcb_window_t w) const {
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, w, estensioni_, XCB_ATOM_CARDINAL, 0, 4), nullptr);
        std::optional<std::array<int, 4>> e;
        if (p && p->value_len == 4) {
            const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(p));
            e = std::array<int, 4>{int(v[0]), int(v[1]), int(v[2]), int(v[3])};
        }
        std::free(p);
        return e;
    }
    // Whether the window manager keeps the window above the others.
    bool sopra() const {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, finestra(), stato_, XCB_ATOM_ATOM, 0, 64), nullptr);
        bool si = false;
        if (r) {
            const auto* atomi = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                si = si || atomi[i] == sopra_;
        }
        std::free(r);
        return si;
    }
    // Framed: inside a frame, its extents told, and the program knows them.
    bool incorniciata() const {
        return cornice() != finestra() && estensioni(finestra()) &&
               !w_->windowHandle()->frameMargins().isNull();
    }
    // The frame's size fits the window's present size with its extents.
    bool cornice_della_misura() const {
        const auto e = estensioni(finestra());
        const QRect r = rettangolo();
        return e && r.width() == w_->width() + (*e)[0] + (*e)[1] &&
               r.height() == w_->height() + (*e)[2] + (*e)[3];
    }

  private:
    schermo_x::Schermo schermo_;
    xcb_connection_t* conn_;
    QWidget* w_;
    xcb_window_t sonda_ = 0;
    xcb_atom_t stato_ = 0, sopra_ = 0, estensioni_ = 0, richiesta_ = 0;
};

std::string testo(const QRect& r) {
    return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" +
           std::to_string(r.x()) + "+" + std::to_string(r.y());
}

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
        const std::string display = "DISPLAY=:" + number;
        // openbox runs its start-up command once it manages the screen: the
        // command writes a line into a named pipe this side waits on (its
        // writing end kept open here too, so that no writer is no EOF; the
        // window manager's end closes it).
        ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
        const int reading = ::open(ready.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        const int writing = ::open(ready.c_str(), O_WRONLY | O_CLOEXEC);
        const pid_t wm = number.empty()
                             ? -1
                             : spawn({*openbox, "--startup", "sh -c 'echo > " + ready + "'"},
                                     environment({display}), "/dev/null");
        bool managed = false;
        if (wm > 0) {
            // Its answer, or its end (no answer will come then): the bound is
            // the test's own patience.
            const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, wm, 0));
            pollfd answer[2] = {{reading, POLLIN, 0}, {pidfd, POLLIN, 0}};
            managed = ::poll(answer, pidfd >= 0 ? 2 : 1,
                             processo_reale::milliseconds_until(patience())) > 0 &&
                      (answer[0].revents & POLLIN);
            if (pidfd >= 0) ::close(pidfd);
        }
        ::close(writing);
        ::close(reading);
        const pid_t me =
            !managed
                ? -1
                : spawn({"/proc/self/exe",
                         "--gtest_filter=WindowManager.TenCompactClicksLeaveTheMonitorInItsPlace"},
                        environment({display, "QT_QPA_PLATFORM=xcb", "QUORVANT_WM_CHILD=1",
                                     "QUORVANT_WM_PID=" + std::to_string(wm),
                                     "XDG_RUNTIME_DIR=" + run}),
                        log);
        int status = 0;
        if (me > 0) ::waitpid(me, &status, 0);
        if (wm > 0) {
            ::kill(wm, SIGTERM);
            ::waitpid(wm, nullptr, 0);
        }
        processo_reale::end_x_server(xvfb);
        const auto out = rt::read_file(log);
        std::filesystem::remove_all(folder);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        ASSERT_TRUE(managed) << "the window manager did not start";
        const std::string text = out ? std::string(out->begin(), out->end()) : std::string();
        ASSERT_TRUE(WIFEXITED(status)) << text;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the run on the X display failed:\n" << text;
        EXPECT_NE(text.find("[  PASSED  ] 1 test"), std::string::npos) << text;
        return;
    }

#ifdef QUORVANT_HAVE_XCB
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
    // The window manager held still (its process stopped) while the monitor
    // starts at its first place (nothing stored: near the screen's top left
    // corner) and the user clicks its compact button at once: both requests
    // reach the window manager before it frames the window.
    const pid_t held = static_cast<pid_t>(std::atoi(std::getenv("QUORVANT_WM_PID")));
    ASSERT_EQ(::kill(held, SIGSTOP), 0);
    ui::app().dispatch([] { alarms::mon::Main(); });
    auto* f = ui::app().loaded_form<alarms::mon::Tempallo>();
    ASSERT_NE(f, nullptr);
    ui::app().flush_views();
    QWidget* w = view->window_for(*f);
    ASSERT_NE(w, nullptr);
    Gestore wm(w, std::getenv("DISPLAY"));
    ASSERT_TRUE(wm.ok());
    f->c("piccolo").click();
    wm.programma_al_passo();
    ASSERT_EQ(::kill(held, SIGCONT), 0);
    // The window manager's answer to the window shown: its frame round it,
    // its extents told; then everything the program asked meanwhile done.
    ASSERT_TRUE(wm.finche([&] { return w->isVisible() && wm.incorniciata(); }, patience()))
        << "the window manager framed no window";
    ASSERT_TRUE(wm.finche([&] { return wm.cornice_della_misura() && wm.sopra(); }, patience()))
        << "the compact window: above " << wm.sopra() << ", frame " << testo(wm.rettangolo());
    ASSERT_TRUE(wm.risponde(patience())) << "the window manager did not answer";
    const QRect screen = w->screen()->geometry();
    const QRect start = wm.rettangolo();
    std::printf("framed at %s; the form at %d, %d twips\n", testo(start).c_str(), f->left(),
                f->top());
    // The title bar on the screen, the frame at the form's place (in twips,
    // 15 to a pixel), and the place the program knows the window's.
    EXPECT_TRUE(screen.contains(start)) << testo(start);
    EXPECT_EQ(start.topLeft(), QPoint(f->left() / 15, f->top() / 15)) << testo(start);
    EXPECT_EQ(w->frameGeometry(), start);
    for (int click = 2; click <= 10; ++click) {
        const QSize before = w->size();
        f->c("piccolo").click();
        // The window manager's answer to this click: the frame of the new
        // size, the compact window kept above the others, the full one not;
        // then its answer to all the program asked after. The frame stays
        // where it is.
        const bool compact = click % 2 == 1;
        EXPECT_TRUE(wm.finche(
            [&] {
                return w->size() != before && wm.cornice_della_misura() && wm.sopra() == compact;
            },
            patience()))
            << "click " << click << ": above " << wm.sopra() << ", frame "
            << testo(wm.rettangolo());
        ASSERT_TRUE(wm.risponde(patience())) << "the window manager did not answer";
        const QRect frame = wm.rettangolo();
        EXPECT_EQ(frame.topLeft(), start.topLeft())
            << "click " << click << ": the frame at " << testo(frame) << ", the form at "
            << f->left() << ", " << f->top() << " twips";
        EXPECT_EQ(w->frameGeometry(), frame) << "click " << click;
        EXPECT_TRUE(screen.contains(frame)) << "click " << click << ": " << testo(frame);
        EXPECT_EQ(frame.topLeft(), QPoint(f->left() / 15, f->top() / 15)) << "click " << click;
    }
    ui::app().reset();
    ui::app().set_view(nullptr);
    view.reset();
    delete app;
#endif
}

}  // namespace
