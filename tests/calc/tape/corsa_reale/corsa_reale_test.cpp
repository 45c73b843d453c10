// The built calculator on an X server of the test's own (Xvfb, no window
// manager), driven by the mouse as a user drives it: a program is recorded
// with R, PRO, Scrivi, 3, Scrivi; prog.pra is then replaced by a folder and
// Run pressed. The run fails with one message; closed, the keys take 12 ENT
// 3 +, and OFF saves the state that the next start shows (15 in x).
//
// The clicks go through the X server's input extension, at the places of the
// keys: each window's place comes from the X server, each key's place in it
// from a twin of the calculator in this process, loaded headless on a data
// folder of its own and given the same clicks. Skipped where Xvfb or the X
// client library is missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/processo_reale.h"
#include "tests/support/tasti_principale.h"

#ifdef QUORVANT_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xcbext.h>
#endif

namespace {

namespace fs = std::filesystem;

using processo_reale::Clock;
using processo_reale::environment;
using processo_reale::milliseconds_until;
using processo_reale::on_path;
using processo_reale::spawn;

// A calculator of this process on the data folder `dati`: a first start with
// saving at exit and loading at start switched on, then OFF, as a user
// prepares it.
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
    ui::app().dispatch([&] { f.off_Click(); });
    ui::app().reset();
    calc::file_tape().chiudi();
    calc::file_programmi().pra.chiudi();
    calc::file_programmi().prb.chiudi();
}

// The next start of the calculator of this process on `dati`.
void avvia_gemella(const std::string& dati) {
    svc::Fakes fakes = svc::make_fakes();
    fakes.paths = std::make_shared<svc::FakePaths>(dati);
    fakes.dialogs->default_answer = 1;
    svc::install(svc::fakes_registry(fakes));
    ui::app().reset();
    ui::app().modal_script = [](ui::Form& form) { form.hide(); };
    calc::reset_shared();
    calc::ripristina_file_stato();
    ui::app().dispatch([] { calc::Main(); });
}

class CorsaReale : public ::testing::Test {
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
        calc::stato_tape() = calc::StatoTape{};
        svc::install_fakes();
        std::error_code ec;
        if (!casa_.empty()) fs::remove_all(casa_, ec);
    }

    pid_t calcolatrice_ = -1, xvfb_ = -1;
    std::string casa_;
};

#ifdef QUORVANT_HAVE_XCB

int px(int twips) {
    return static_cast<int>(std::lround(twips / double(ui::Application::kTwipsPerPixel)));
}

// The X display: the top-level windows a program maps, their places, the
// pointer of the input extension, and a ping that a program answers once it
// has handled every event sent to it before.
class Schermo {
  public:
    explicit Schermo(const std::string& nome) {
        conn_ = xcb_connect(nome.c_str(), nullptr);
        if (xcb_connection_has_error(conn_)) return;
        radice_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        pid_ = atomo("_NET_WM_PID");
        protocolli_ = atomo("WM_PROTOCOLS");
        chiudi_ = atomo("WM_DELETE_WINDOW");
        ping_ = atomo("_NET_WM_PING");
        // Mapped windows, and the pings answered to the root window.
        const std::uint32_t maschera =
            XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_change_window_attributes(conn_, radice_, XCB_CW_EVENT_MASK, &maschera);
        xcb_query_extension_reply_t* e =
            xcb_query_extension_reply(conn_, xcb_query_extension(conn_, 5, "XTEST"), nullptr);
        xtest_ = e && e->present;
        std::free(e);
        xcb_flush(conn_);
    }
    ~Schermo() {
        if (conn_) xcb_disconnect(conn_);
    }
    bool ok() const {
        return conn_ && !xcb_connection_has_error(conn_) && pid_ && chiudi_ && ping_ && xtest_;
    }
    int fd() const { return xcb_get_file_descriptor(conn_); }

    // The top-level windows of `pid` mapped since the last call, popups
    // (tooltips, menus) aside.
    std::vector<xcb_window_t> mappate(pid_t pid) {
        leggi_eventi();
        std::vector<xcb_window_t> v;
        for (xcb_window_t w : mappate_)
            if (proprietario(w) == pid && !sopra(w)) v.push_back(w);
        mappate_.clear();
        return v;
    }

    // The window's client area on the screen: left, top, width, height.
    std::array<int, 4> posto(xcb_window_t w) {
        std::array<int, 4> r{};
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(conn_, xcb_get_geometry(conn_, w), nullptr);
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            conn_, xcb_translate_coordinates(conn_, w, radice_, 0, 0), nullptr);
        if (g && t) r = {t->dst_x, t->dst_y, g->width, g->height};
        std::free(g);
        std::free(t);
        return r;
    }

    // A click of the left button at (x, y) of the screen.
    void clic(int x, int y) {
        finto(6, 0, x, y);  // motion, absolute
        finto(4, 1, 0, 0);  // button 1 down
        finto(5, 1, 0, 0);  // and up
        xcb_flush(conn_);
    }

    // Two pings of `w` in turn, each answered: the program has handled what
    // came before. False when no answer came by `scadenza`.
    bool attendi(xcb_window_t w, Clock::time_point scadenza) {
        for (int volta = 0; volta < 2; ++volta) {
            const std::uint32_t segno = ++pings_;
            xcb_client_message_event_t m{};
            m.response_type = XCB_CLIENT_MESSAGE;
            m.format = 32;
            m.window = w;
            m.type = protocolli_;
            m.data.data32[0] = ping_;
            m.data.data32[1] = segno;
            m.data.data32[2] = w;
            xcb_send_event(conn_, 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&m));
            xcb_flush(conn_);
            if (!risposta(segno, scadenza)) return false;
        }
        return true;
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
    // The events waiting: mapped windows kept, ping answers counted.
    void leggi_eventi() {
        while (xcb_generic_event_t* e = xcb_poll_for_event(conn_))
            tieni(e);
    }
    void tieni(xcb_generic_event_t* e) {
        const std::uint8_t tipo = e->response_type & 0x7F;
        if (tipo == XCB_MAP_NOTIFY) {
            mappate_.push_back(reinterpret_cast<xcb_map_notify_event_t*>(e)->window);
        } else if (tipo == XCB_CLIENT_MESSAGE) {
            auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
            if (m->type == protocolli_ && m->data.data32[0] == ping_)
                risposte_.push_back(m->data.data32[1]);
        }
        std::free(e);
    }
    bool risposta(std::uint32_t segno, Clock::time_point scadenza) {
        for (;;) {
            leggi_eventi();
            for (std::uint32_t r : risposte_)
                if (r == segno) return true;
            pollfd p{fd(), POLLIN, 0};
            const int attesa = milliseconds_until(scadenza);
            if (attesa <= 0) return false;
            ::poll(&p, 1, attesa);
        }
    }
    // The input extension's fake input: a motion, a button down or up.
    void finto(std::uint8_t tipo, std::uint8_t dettaglio, int x, int y) {
        struct Richiesta {
            std::uint8_t major, minor;
            std::uint16_t lunghezza;
            std::uint8_t tipo, dettaglio, vuoto0[2];
            std::uint32_t tempo;
            xcb_window_t radice;
            std::uint8_t vuoto1[8];
            std::int16_t x, y;
            std::uint8_t vuoto2[7];
            std::uint8_t dispositivo;
        };
        static_assert(sizeof(Richiesta) == 36);
        static xcb_extension_t xtest = {"XTEST", 0};
        static const xcb_protocol_request_t kRichiesta = {2, &xtest, 2, 1};  // FakeInput
        Richiesta r{};
        r.tipo = tipo;
        r.dettaglio = dettaglio;
        r.radice = radice_;
        r.x = static_cast<std::int16_t>(x);
        r.y = static_cast<std::int16_t>(y);
        iovec parti[4]{};
        parti[2].iov_base = &r;
        parti[2].iov_len = sizeof r;
        xcb_send_request(conn_, 0, parti + 2, &kRichiesta);
    }
    bool sopra(xcb_window_t w) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(conn_, xcb_get_window_attributes(conn_, w), nullptr);
        const bool si = a && a->override_redirect;
        std::free(a);
        return si;
    }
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
    xcb_atom_t pid_ = 0, protocolli_ = 0, chiudi_ = 0, ping_ = 0;
    bool xtest_ = false;
    std::uint32_t pings_ = 0;
    std::vector<xcb_window_t> mappate_;
    std::vector<std::uint32_t> risposte_;
};

// The centre of control `c` of the twin's form `f`, on the screen where the
// real program shows that form as X window `w`: the client area lies below
// the menu bar, at the bottom of the window.
std::pair<int, int> centro(Schermo& schermo, xcb_window_t w, const ui::Form& f,
                           const ui::Control& c) {
    const std::array<int, 4> finestra = schermo.posto(w);
    int cx = px(c.left() + c.width() / 2), cy = px(c.top() + c.height() / 2);
    for (const ui::Control* k = c.container(); k != nullptr; k = k->container()) {
        cx += px(k->left());
        cy += px(k->top());
    }
    return {finestra[0] + cx, finestra[1] + finestra[3] - px(f.client_height()) + cy};
}

TEST_F(CorsaReale, ARunThatCannotOpenItsProgramEndsAndTheKeysWork) {
    const std::string programma = QUORVANT_PROGRAMMA;
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(programma.c_str(), X_OK), 0) << programma;

    char modello[] = "/tmp/quorvant-corsa-XXXXXX";
    ASSERT_NE(::mkdtemp(modello), nullptr);
    casa_ = modello;
    const std::string dati = casa_ + "/data", gemella = casa_ + "/gemella";
    prepara(dati);
    prepara(gemella);
    fs::create_directories(casa_ + "/config");
    fs::create_directories(casa_ + "/run");
    ::chmod((casa_ + "/run").c_str(), 0700);
    const std::string log = casa_ + "/../" + fs::path(casa_).filename().string() + ".log";

    // The screen of the headless twin: the same places wherever size counts.
    const std::string numero = processo_reale::start_xvfb(*xvfb, log, xvfb_, "1920x1080x24");
    ASSERT_GT(xvfb_, 0);
    ASSERT_FALSE(numero.empty()) << "Xvfb did not start";
    Schermo schermo(":" + numero);
    ASSERT_TRUE(schermo.ok()) << "no X server with the input extension";

    calcolatrice_ =
        spawn({programma},
              environment({"DISPLAY=:" + numero, "QT_QPA_PLATFORM=xcb", "HOME=" + casa_,
                           "XDG_DATA_HOME=" + dati, "XDG_CONFIG_HOME=" + casa_ + "/config",
                           "XDG_RUNTIME_DIR=" + casa_ + "/run"}),
              log);
    ASSERT_GT(calcolatrice_, 0);
    const auto scadenza = Clock::now() + std::chrono::seconds(90);

    // The next window the program maps.
    auto nuova_finestra = [&]() -> xcb_window_t {
        for (;;) {
            std::vector<xcb_window_t> v = schermo.mappate(calcolatrice_);
            if (!v.empty()) return v.front();
            pollfd p{schermo.fd(), POLLIN, 0};
            const int attesa = milliseconds_until(scadenza);
            if (attesa <= 0) return 0;
            ::poll(&p, 1, attesa);
        }
    };
    const xcb_window_t principale = nuova_finestra();
    ASSERT_NE(principale, 0u) << "no main window; see " << log;
    ASSERT_TRUE(schermo.attendi(principale, scadenza));

    avvia_gemella(gemella);
    calc::Form1& f = ui::app().form<calc::Form1>();
    // A key of the twin clicked in both programs; the real one has handled it
    // once it answers.
    auto premi = [&](xcb_window_t w, ui::Form& forma, ui::Control& c) {
        const auto [x, y] = centro(schermo, w, forma, c);
        schermo.clic(x, y);
        ui::app().dispatch([&] { c.click(); });
        ASSERT_TRUE(schermo.attendi(principale, scadenza)) << c.name() << "; see " << log;
    };
    auto tasto = [&](const char* etichetta) {
        const calc::prova::Tasto& k = calc::prova::tasti_principale().at(etichetta);
        premi(principale, f, f.c(k.nome, k.indice));
    };
    auto cifra = [&](int n) { premi(principale, f, f.c(calc::tasti::kCifre, n)); };

    // R: the Tape opens.
    premi(principale, f, f.c("Registratore"));
    const xcb_window_t tape = nuova_finestra();
    ASSERT_NE(tape, 0u) << "no Tape window; see " << log;
    calc::Tape& t = ui::app().form<calc::Tape>();
    ASSERT_TRUE(schermo.attendi(tape, scadenza));
    // PRO, Scrivi, 3, Scrivi.
    premi(tape, t, t.c("prog"));
    premi(tape, t, t.c("inizia"));
    cifra(3);
    premi(tape, t, t.c("inizia"));
    const std::string pra = dati + "/quorvant/prog.pra";
    const auto registrato = rt::read_file(pra);
    ASSERT_TRUE(registrato);
    ASSERT_EQ(rt::trim(std::string(registrato->begin(), registrato->end()).substr(31 * 30, 30)),
              "command1_click(3)")
        << "the program was not recorded; see " << log;

    // prog.pra a folder, then Run: one message, closed as a user closes it.
    fs::remove(pra);
    fs::create_directory(pra);
    fs::remove(gemella + "/quorvant/prog.pra");
    fs::create_directory(gemella + "/quorvant/prog.pra");
    premi(tape, t, t.c("esegui"));
    const xcb_window_t messaggio = nuova_finestra();
    ASSERT_NE(messaggio, 0u) << "no message; see " << log;
    schermo.chiedi_chiusura(messaggio);
    ASSERT_TRUE(schermo.attendi(principale, scadenza));
    EXPECT_TRUE(schermo.mappate(calcolatrice_).empty()) << "a second message";

    // The keys count, and OFF ends the program.
    tasto("Can");
    cifra(1);
    cifra(2);
    tasto("ENT");
    cifra(3);
    tasto("+");
    EXPECT_EQ(calc::sh().stackx, 15);  // the twin
    const int fine = static_cast<int>(::syscall(SYS_pidfd_open, calcolatrice_, 0));
    ASSERT_GE(fine, 0);
    {
        const ui::Control& off = f.c("off");
        const auto [x, y] = centro(schermo, principale, f, off);
        schermo.clic(x, y);
    }
    pollfd p{fine, POLLIN, 0};
    ::poll(&p, 1, milliseconds_until(scadenza));
    ::close(fine);
    ASSERT_TRUE(p.revents & POLLIN) << "OFF did not end the calculator; see " << log;
    int stato = 0;
    ASSERT_EQ(::waitpid(calcolatrice_, &stato, 0), calcolatrice_);
    calcolatrice_ = -1;
    EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato << "; see " << log;

    // The next start shows what OFF saved.
    fs::remove(pra);
    avvia_gemella(dati);
    EXPECT_EQ(calc::sh().stackx, 15);
    std::error_code ec;
    fs::remove(log, ec);
}

#else

TEST_F(CorsaReale, ARunThatCannotOpenItsProgramEndsAndTheKeysWork) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
