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
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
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
#include "tests/support/avvio_pulito.h"
#include "tests/support/processo_reale.h"
#include "tests/support/tasti_principale.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

namespace fs = std::filesystem;

using namespace processo_reale;

// A start of the calculator of this process on the data folder `dati`; a
// step window shown modally is closed by its EXIT.
void avvia_gemella(const std::string& dati) {
    calc::prova::avvio_pulito(dati);
    ui::app().modal_script = [](ui::Form& form) { form.hide(); };
    ui::app().dispatch([] { calc::Main(); });
}

// The first start on `dati`, with saving at exit and loading at start
// switched on, then OFF, as a user prepares it.
void prepara(const std::string& dati) {
    avvia_gemella(dati);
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

class CorsaReale : public ::testing::Test {
  protected:
    void TearDown() override {
        end_children({calcolatrice_, xvfb_});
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

using schermo_x::Schermo;

int px(int twips) {
    return static_cast<int>(std::lround(twips / double(ui::Application::kTwipsPerPixel)));
}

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
    ASSERT_TRUE(schermo.con_input()) << "no X server with the input extension";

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

    // The next start shows what OFF saved (the folder in the program's place
    // taken away first, as the user would).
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
