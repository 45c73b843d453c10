// The built calculator on an X server of the test's own (Xvfb, no window
// manager), driven by the mouse and the keyboard as a user drives them: EQ,
// "superiore", two polynomials typed into the degree-16 panel and run. The
// first has eight real roots in two clusters, the second (1e20 x^2 +
// 1e-300 x) the roots 0 and a subnormal. Each run shows every row and no
// message; the rows are read back from the records the window writes when
// it closes.
//
// The clicks go through the X server's input extension, at the places of the
// controls: each window's place comes from the X server, each control's
// place in it from a twin of the calculator in this process, loaded headless
// on a data folder of its own and given the same clicks. Skipped where Xvfb
// or the X client library is missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/solvers/form30.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/processo_reale.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

namespace fs = std::filesystem;

using namespace processo_reale;

// A start of the calculator of this process on the data folder `dati`.
void avvia_gemella(const std::string& dati) {
    calc::prova::avvio_pulito(dati);
    ui::app().dispatch([] { calc::Main(); });
}

void chiudi_gemella() {
    ui::app().reset();
    calc::file_tape().chiudi();
    calc::file_programmi().pra.chiudi();
    calc::file_programmi().prb.chiudi();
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
    chiudi_gemella();
}

class EquazioniReale : public ::testing::Test {
  protected:
    void TearDown() override {
        end_children({calcolatrice_, xvfb_});
        chiudi_gemella();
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


// The text of 25-byte record `n` of the state file, trimmed.
std::string record(const rt::Bytes& file, int n) {
    const std::size_t da = static_cast<std::size_t>(n - 1) * 25;
    if (file.size() < da + 25) return "<none>";
    return rt::trim(std::string(file.begin() + static_cast<std::ptrdiff_t>(da),
                                file.begin() + static_cast<std::ptrdiff_t>(da + 25)));
}
constexpr int kText7 = 2230, kText8 = 2247;

TEST_F(EquazioniReale, ClusteredAndSubnormalRootsAreAllShown) {
    const std::string programma = QUORVANT_PROGRAMMA;
    std::optional<std::string> xvfb = on_path("Xvfb");
    if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(programma.c_str(), X_OK), 0) << programma;

    char modello[] = "/tmp/quorvant-equazioni-XXXXXX";
    ASSERT_NE(::mkdtemp(modello), nullptr);
    casa_ = modello;
    const std::string dati = casa_ + "/data", gemella = casa_ + "/gemella";
    prepara(dati);
    prepara(gemella);
    fs::create_directories(casa_ + "/config");
    fs::create_directories(casa_ + "/run");
    ::chmod((casa_ + "/run").c_str(), 0700);
    const std::string log = casa_ + "/../" + fs::path(casa_).filename().string() + ".log";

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
    const auto scadenza = Clock::now() + std::chrono::seconds(120);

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
    // The state file of the real program: the twin's, in the real data folder.
    std::string stato = calc::percorso_stato_principale();
    ASSERT_EQ(stato.rfind(gemella, 0), 0u) << stato;
    stato = dati + stato.substr(gemella.size());
    calc::Form1& f = ui::app().form<calc::Form1>();
    auto premi = [&](xcb_window_t w, ui::Form& forma, ui::Control& c) {
        const auto [x, y] = centro(schermo, w, forma, c);
        schermo.clic(x, y);
        ui::app().dispatch([&] { c.click(); });
        ASSERT_TRUE(schermo.attendi(principale, scadenza)) << c.name() << "; see " << log;
    };

    // EQ, then "superiore".
    xcb_window_t eq = 0;
    calc::Form30* f30 = nullptr;
    auto apri = [&] {
        premi(principale, f, f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Equazioni));
        eq = nuova_finestra();
        ASSERT_NE(eq, 0u) << "no equation window; see " << log;
        ASSERT_TRUE(schermo.attendi(eq, scadenza));
        f30 = &ui::app().form<calc::Form30>();
        premi(eq, *f30, f30->c("sup"));
    };

    // A polynomial typed box by box (each box left for the next, which reads
    // it, what it held deleted first) and run. The panel's exit key, disabled while the run lasts, then
    // closes the panel (the window shrinks), and the window's own exit
    // closes the window, which writes its records: the rows among them.
    auto risolvi = [&](const std::vector<std::string>& a) {
        ASSERT_NO_FATAL_FAILURE(apri());
        for (std::size_t k = 0; k < a.size(); ++k) {
            ASSERT_NO_FATAL_FAILURE(premi(eq, *f30, f30->c("Text6", static_cast<int>(k))));
            // Whatever the box holds is deleted first, on either side of the
            // cursor.
            ASSERT_TRUE(schermo.digita(std::string(30, '\x7f') + std::string(30, '\b') + a[k]));
            ASSERT_TRUE(schermo.attendi(eq, scadenza));
        }
        ASSERT_NO_FATAL_FAILURE(premi(eq, *f30, f30->c("Text6", static_cast<int>(a.size()))));
        const int alta = schermo.posto(eq)[3];
        const auto [x, y] = centro(schermo, eq, *f30, f30->c("run"));
        schermo.clic(x, y);
        const auto [ex, ey] = centro(schermo, eq, *f30, f30->c("esci1"));
        while (schermo.posto(eq)[3] == alta) {
            ASSERT_GT(milliseconds_until(scadenza), 0) << "the run did not end; see " << log;
            ASSERT_TRUE(schermo.attendi(eq, scadenza));
            ASSERT_TRUE(schermo.mappate(calcolatrice_).empty()) << "a message; see " << log;
            schermo.clic(ex, ey);
        }
        ui::app().dispatch([&] { f30->c("esci1").click(); });
        ASSERT_TRUE(schermo.attendi(eq, scadenza));
        EXPECT_TRUE(schermo.mappate(calcolatrice_).empty()) << "a message; see " << log;
        const auto [cx, cy] = centro(schermo, eq, *f30, f30->c("esci"));
        schermo.clic(cx, cy);
        ui::app().dispatch([&] { f30->c("esci").click(); });
        while (schermo.mappata(eq)) {
            ASSERT_GT(milliseconds_until(scadenza), 0) << "the window stayed; see " << log;
            ASSERT_TRUE(schermo.attendi(principale, scadenza));
        }
    };

    ASSERT_NO_FATAL_FAILURE(risolvi({"0.5389815576581334", "10.884112932148883",
                                     "79.88652988981411", "238.99757620386757",
                                     "160.6559087287847", "-281.40502154205205",
                                     "110.01790442000001", "-17.441200000000002", "1"}));
    auto file = rt::read_file(stato);
    ASSERT_TRUE(file) << stato;
    std::vector<std::string> righe;
    for (int k = 1; k <= 8; ++k) {
        righe.push_back(record(*file, kText7 + k));
        EXPECT_EQ(record(*file, kText8 + k), "") << k;
    }
    std::sort(righe.begin(), righe.end());
    EXPECT_EQ(righe, (std::vector<std::string>{"-0.19", "-0.19", "-0.19", "-0.19", "4.00", "4.01",
                                               "5.09", "5.10"}));

    // The second polynomial over the first: its own boxes, and 0 above them.
    ASSERT_NO_FATAL_FAILURE(risolvi({"0", "1E-300", "1E20", "0", "0", "0", "0", "0", "0"}));
    file = rt::read_file(stato);
    ASSERT_TRUE(file) << stato;
    EXPECT_EQ(record(*file, kText7 + 2), "0.00");
    EXPECT_EQ(record(*file, kText7 + 1), "-1.00E-320");
    EXPECT_EQ(record(*file, kText8 + 2), "");
    EXPECT_EQ(record(*file, kText8 + 1), "");

    // OFF ends the program.
    const int fine = static_cast<int>(::syscall(SYS_pidfd_open, calcolatrice_, 0));
    ASSERT_GE(fine, 0);
    {
        const auto [x, y] = centro(schermo, principale, f, f.c("off"));
        schermo.clic(x, y);
    }
    pollfd p{fine, POLLIN, 0};
    ::poll(&p, 1, milliseconds_until(scadenza));
    ::close(fine);
    ASSERT_TRUE(p.revents & POLLIN) << "OFF did not end the calculator; see " << log;
    int esito = 0;
    ASSERT_EQ(::waitpid(calcolatrice_, &esito, 0), calcolatrice_);
    calcolatrice_ = -1;
    EXPECT_TRUE(WIFEXITED(esito) && WEXITSTATUS(esito) == 0) << esito << "; see " << log;
    std::error_code ec;
    fs::remove(log, ec);
}

#else

TEST_F(EquazioniReale, ClusteredAndSubnormalRootsAreAllShown) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
