// The built calculator on an X server of the test's own, closed as a user
// closes it: with loading at start and saving at exit on, a formulas file
// that the user running the calculator cannot read is not loaded at start,
// and the exit leaves it byte for byte. The user's formula "x*7" is saved
// first through the calculator's own exit; the file then loses its read
// right (the program runs as an ordinary user, whom that stops). Every
// window the program maps is closed through the window manager's close
// request, as the close box does: the start's message, the main window,
// the exit's message. Skipped where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace {

namespace fs = std::filesystem;

using processo_reale::Clock;
using processo_reale::environment;
using processo_reale::milliseconds_until;
using processo_reale::on_path;
using processo_reale::spawn;

std::optional<rt::Bytes> byte_di(const std::string& percorso) {
    return rt::read_file(percorso);
}

class AvvioReale : public ::testing::Test {
  protected:
    void TearDown() override {
        for (pid_t pid : {calcolatrice_, xvfb_})
            if (pid > 0) ::kill(pid, SIGKILL);
        for (pid_t pid : {calcolatrice_, xvfb_})
            if (pid > 0) ::waitpid(pid, nullptr, 0);
        ui::app().reset();
        calc::file_tape().chiudi();
        calc::file_programmi().pra.chiudi();
        calc::file_programmi().prb.chiudi();
        std::error_code ec;
        if (!casa_.empty()) fs::remove_all(casa_, ec);
    }

    // The calculator of this process, on the data folder the program will
    // use: loading at start and saving at exit ticked, "x*7" on level 0,
    // then OFF.
    void prepara(const std::string& dati) {
        svc::Fakes fakes = svc::make_fakes();
        fakes.paths = std::make_shared<svc::FakePaths>(dati);
        fakes.dialogs->default_answer = 1;
        svc::install(svc::fakes_registry(fakes));
        ui::app().reset();
        calc::reset_shared();
        calc::ripristina_file_stato();
        ui::app().dispatch([] { calc::Main(); });
        calc::Form1& f = ui::app().form<calc::Form1>();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
        });
        calc::sh().formule[0] = "x*7";
        ui::app().dispatch([&] { f.off_Click(); });
        ui::app().reset();
        calc::file_tape().chiudi();
        svc::install_fakes();
    }

    pid_t calcolatrice_ = -1, xvfb_ = -1;
    std::string casa_;
};

#ifdef QUORVANT_HAVE_XCB

// The X display: top-level windows as they are mapped, with the process
// that owns each, and the close request a window manager sends.
class Schermo {
  public:
    explicit Schermo(const std::string& nome) {
        conn_ = xcb_connect(nome.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) return;
        radice_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        pid_ = atomo("_NET_WM_PID");
        protocolli_ = atomo("WM_PROTOCOLS");
        chiudi_ = atomo("WM_DELETE_WINDOW");
        const std::uint32_t maschera = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, radice_, XCB_CW_EVENT_MASK, &maschera);
        xcb_flush(conn_);
    }
    ~Schermo() {
        if (conn_) xcb_disconnect(conn_);
    }
    bool ok() const { return conn_ && !xcb_connection_has_error(conn_) && pid_ && chiudi_; }
    int fd() const { return xcb_get_file_descriptor(conn_); }

    // The windows mapped since the last call, with their owners.
    std::vector<std::pair<xcb_window_t, pid_t>> mappate() {
        std::vector<std::pair<xcb_window_t, pid_t>> v;
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_)) {
            if ((e->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                xcb_window_t w = reinterpret_cast<xcb_map_notify_event_t*>(e)->window;
                v.emplace_back(w, proprietario(w));
            }
            std::free(e);
        }
        return v;
    }

    void chiedi_chiusura(xcb_window_t w) {
        xcb_client_message_event_t m{};
        m.response_type = XCB_CLIENT_MESSAGE;
        m.format = 32;
        m.window = w;
        m.type = protocolli_;
        m.data.data32[0] = chiudi_;
        m.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
        xcb_flush(conn_);
    }

  private:
    xcb_atom_t atomo(const char* nome) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(std::strlen(nome)), nome),
            nullptr);
        xcb_atom_t a = r ? r->atom : 0;
        std::free(r);
        return a;
    }
    pid_t proprietario(xcb_window_t w) {
        xcb_get_property_reply_t* r = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, w, pid_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        pid_t pid = -1;
        if (r && xcb_get_property_value_length(r) == 4)
            pid = static_cast<pid_t>(*static_cast<std::uint32_t*>(xcb_get_property_value(r)));
        std::free(r);
        return pid;
    }

    xcb_connection_t* conn_ = nullptr;
    xcb_window_t radice_ = 0;
    xcb_atom_t pid_ = 0, protocolli_ = 0, chiudi_ = 0;
};

TEST_F(AvvioReale, AnUnreadableFormulasFileIsLeftByteForByteAtExit) {
    const std::string programma = QUORVANT_PROGRAMMA;
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(programma.c_str(), X_OK), 0) << programma;

    char modello[] = "/tmp/quorvant-avvio-XXXXXX";
    ASSERT_NE(::mkdtemp(modello), nullptr);
    casa_ = modello;
    const std::string dati = casa_ + "/data";
    prepara(dati);
    const std::string formule = dati + "/quorvant/windows/quorvant.fml";
    const auto prima = byte_di(formule);
    ASSERT_TRUE(prima);
    ASSERT_EQ(std::string(prima->begin(), prima->end()).substr(0, 4), "x*7#");

    // An ordinary user whom a missing read right stops: "nobody" when this
    // test runs as the superuser, else the user running it.
    const bool superutente = ::geteuid() == 0;
    const int utente = superutente ? 65534 : -1;
    fs::create_directories(casa_ + "/config");
    fs::create_directories(casa_ + "/run");
    if (superutente) {
        for (const auto& e : fs::recursive_directory_iterator(casa_))
            ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
        ASSERT_EQ(::chown(casa_.c_str(), 65534, 65534), 0);
    }
    ::chmod(casa_.c_str(), 0700);
    ::chmod((casa_ + "/run").c_str(), 0700);
    ASSERT_EQ(::chmod(formule.c_str(), 0200), 0);
    const std::string log = casa_ + "/../" + fs::path(casa_).filename().string() + ".log";

    // An X server on a display number of its own choosing.
    const std::string numero = processo_reale::start_xvfb(*xvfb, log, xvfb_);
    ASSERT_GT(xvfb_, 0);
    ASSERT_FALSE(numero.empty()) << "Xvfb did not start";
    Schermo schermo(":" + numero);
    ASSERT_TRUE(schermo.ok());

    calcolatrice_ =
        spawn({programma},
              environment({"DISPLAY=:" + numero, "QT_QPA_PLATFORM=xcb", "HOME=" + casa_,
                           "XDG_DATA_HOME=" + dati, "XDG_CONFIG_HOME=" + casa_ + "/config",
                           "XDG_RUNTIME_DIR=" + casa_ + "/run"}),
              log, {.user = utente});
    ASSERT_GT(calcolatrice_, 0);
    const int fine = static_cast<int>(::syscall(SYS_pidfd_open, calcolatrice_, 0));
    ASSERT_GE(fine, 0);

    // Each window the program maps is asked to close, until the program ends.
    const auto scadenza = Clock::now() + std::chrono::seconds(60);
    int chiuse = 0;
    bool finito = false;
    while (!finito) {
        for (const auto& [finestra, proprietario] : schermo.mappate())
            if (proprietario == calcolatrice_) {
                schermo.chiedi_chiusura(finestra);
                ++chiuse;
            }
        pollfd p[2] = {{schermo.fd(), POLLIN, 0}, {fine, POLLIN, 0}};
        const int attesa = milliseconds_until(scadenza);
        ASSERT_GT(attesa, 0) << "the calculator did not end; see " << log;
        ::poll(p, 2, attesa);
        finito = (p[1].revents & POLLIN) != 0;
    }
    ::close(fine);
    int stato = 0;
    ASSERT_EQ(::waitpid(calcolatrice_, &stato, 0), calcolatrice_);
    calcolatrice_ = -1;
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato << "; see " << log;
    // The start's message, the main window and the exit's message.
    EXPECT_EQ(chiuse, 3) << log;

    // The formulas file keeps every byte.
    EXPECT_EQ(byte_di(formule), prima);
    std::error_code ec;
    fs::remove(log, ec);
}

#else

TEST_F(AvvioReale, AnUnreadableFormulasFileIsLeftByteForByteAtExit) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
