// The built calculator on an X server of the test's own, driven by the mouse
// as a user drives it. "x*7" is saved on level 0 with loading and saving on;
// the state file goes, so the next start says so and unticks loading, and
// its exit keeps the formulas file. The run after it opens the formula
// panel, goes up to level 5 and keys A X A there, goes back to the RPN panel,
// then OFF:
// - the formulas file then holds "x*7" on level 0 and "A*A" on level 5;
// - when the formulas file cannot be read by then (its read right taken
//   away, the program run as an ordinary user), the exit says it cannot open
//   the file and leaves it byte for byte.
//
// Each window the program maps apart from the main window of the last run (a
// message) is closed as a user closes it. The keys' places come from a twin
// of the calculator in this process, started on a copy of the data folder
// and given the same clicks. Skipped where Xvfb or the X client library is
// missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cmath>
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

// A level of the formulas file with formula `f` and empty boxes, written out
// by hand.
std::string livello(const std::string& f = "") {
    return f + "##|#|#|#|#|#|#|#|@";
}

std::string ripeti(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

std::string testo(const std::optional<rt::Bytes>& b) {
    return b ? std::string(b->begin(), b->end()) : "(none)";
}

class LivelliReale : public ::testing::Test {
  protected:
    void TearDown() override {
        end_children({calcolatrice_, xvfb_});
        chiudi_gemella();
        svc::install_fakes();
        std::error_code ec;
        if (!casa_.empty()) fs::remove_all(casa_, ec);
    }
    void chiudi_gemella() {
        ui::app().reset();
        calc::file_tape().chiudi();
        calc::file_programmi().pra.chiudi();
        calc::file_programmi().prb.chiudi();
        calc::stato_tape() = calc::StatoTape{};
    }
    // The calculator of this process started on `dati`.
    void avvia_gemella(const std::string& dati) {
        chiudi_gemella();
        calc::prova::avvio_pulito(dati);
        ui::app().dispatch([] { calc::Main(); });
    }

    pid_t calcolatrice_ = -1, xvfb_ = -1;
    std::string casa_;
};

#ifdef QUORVANT_HAVE_XCB

using schermo_x::Schermo;

int px(int twips) {
    return static_cast<int>(std::lround(twips / double(ui::Application::kTwipsPerPixel)));
}

class LivelliSuX : public LivelliReale {
  protected:
    void SetUp() override {
        std::optional<std::string> xvfb = on_path("Xvfb");
        if (!xvfb) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_EQ(::access(programma_.c_str(), X_OK), 0) << programma_;
        char modello[] = "/tmp/quorvant-livelli-XXXXXX";
        ASSERT_NE(::mkdtemp(modello), nullptr);
        casa_ = modello;
        ::chmod(casa_.c_str(), 0755);
        log_ = casa_ + "/../" + fs::path(casa_).filename().string() + ".log";
        fs::create_directories(casa_ + "/config");
        fs::create_directories(casa_ + "/run");
        ::chmod((casa_ + "/run").c_str(), 0700);
        numero_ = start_xvfb(*xvfb, log_, xvfb_, "1920x1080x24");
        ASSERT_GT(xvfb_, 0);
        ASSERT_FALSE(numero_.empty()) << "Xvfb did not start";
        schermo_ = std::make_unique<Schermo>(":" + numero_);
        ASSERT_TRUE(schermo_->con_input()) << "no X server with the input extension";
    }
    void TearDown() override {
        schermo_.reset();
        LivelliReale::TearDown();
        std::error_code ec;
        if (!::testing::Test::HasFailure()) fs::remove(log_, ec);
    }

    void avvia(const std::string& dati, int utente) {
        calcolatrice_ =
            spawn({programma_},
                  environment({"DISPLAY=:" + numero_, "QT_QPA_PLATFORM=xcb", "HOME=" + casa_,
                               "XDG_DATA_HOME=" + dati, "XDG_CONFIG_HOME=" + casa_ + "/config",
                               "XDG_RUNTIME_DIR=" + casa_ + "/run"}),
                  log_, {.user = utente});
        ASSERT_GT(calcolatrice_, 0);
        fine_ = static_cast<int>(::syscall(SYS_pidfd_open, calcolatrice_, 0));
        ASSERT_GE(fine_, 0);
    }
    // The next window the program maps (a message too), 0 when it ends or
    // time runs out.
    xcb_window_t prossima(Clock::time_point scadenza) {
        for (;;) {
            while (const std::optional<schermo_x::Mappata> m = schermo_->prossima())
                if (m->proprietario == calcolatrice_) return m->finestra;
            pollfd p[2] = {{schermo_->fd(), POLLIN, 0}, {fine_, POLLIN, 0}};
            const int attesa = milliseconds_until(scadenza);
            if (attesa <= 0 || ::poll(p, 2, attesa) <= 0 || (p[1].revents & POLLIN)) return 0;
        }
    }
    // Every window mapped from now on is closed until the program ends; the
    // number closed.
    int chiudi_fino_alla_fine(Clock::time_point scadenza) {
        int chiuse = 0;
        while (const xcb_window_t w = prossima(scadenza)) {
            schermo_->chiedi_chiusura(w);
            ++chiuse;
        }
        pollfd p{fine_, POLLIN, 0};
        const bool finito = ::poll(&p, 1, 0) == 1;
        EXPECT_TRUE(finito) << "the calculator did not end; see " << log_;
        if (!finito) ::kill(calcolatrice_, SIGKILL);
        int stato = 0;
        EXPECT_EQ(::waitpid(calcolatrice_, &stato, 0), calcolatrice_);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato << "; see " << log_;
        calcolatrice_ = -1;
        ::close(fine_);
        return chiuse;
    }
    // The centre of control `c` of the twin's form `f` on the screen, where
    // the real program shows that form as window `w`.
    std::pair<int, int> centro(xcb_window_t w, const ui::Form& f, const ui::Control& c) {
        const std::array<int, 4> finestra = schermo_->posto(w);
        int cx = px(c.left() + c.width() / 2), cy = px(c.top() + c.height() / 2);
        for (const ui::Control* k = c.container(); k != nullptr; k = k->container()) {
            cx += px(k->left());
            cy += px(k->top());
        }
        return {finestra[0] + cx, finestra[1] + finestra[3] - px(f.client_height()) + cy};
    }

    const std::string programma_ = QUORVANT_PROGRAMMA;
    std::string numero_, log_;
    std::unique_ptr<Schermo> schermo_;
    int fine_ = -1;
};

TEST_F(LivelliSuX, TheRunAfterALostStateFileWritesOnlyTheLevelItChanged) {
    struct Caso {
        const char* nome;
        bool illeggibile;
    } casi[] = {{"the formulas file readable", false}, {"the formulas file unreadable", true}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        const std::string dati = casa_ + "/" + (c.illeggibile ? "b" : "a");
        const std::string formule = dati + "/quorvant/windows/quorvant.fml";
        // x*7 on level 0, loading and saving on, OFF; the state file goes.
        avvia_gemella(dati);
        {
            calc::Form1& f = ui::app().form<calc::Form1>();
            ui::app().dispatch([&] {
                f.uscita_Click();
                f.apertura_Click();
            });
            calc::sh().formule[0] = "x*7";
            ui::app().dispatch([&] { f.off_Click(); });
        }
        chiudi_gemella();
        ASSERT_TRUE(rt::remove_file(dati + "/quorvant/quorvant.mcd"));

        // The start's message, the main window, the exit's message.
        auto scadenza = Clock::now() + std::chrono::seconds(60);
        ASSERT_NO_FATAL_FAILURE(avvia(dati, -1));
        EXPECT_EQ(chiudi_fino_alla_fine(scadenza), 3) << log_;
        const auto prima = rt::read_file(formule);
        ASSERT_EQ(testo(prima), livello("x*7") + ripeti(livello(), 10) + "\r\n");

        // An ordinary user whom a missing read right stops: "nobody" when
        // this test runs as the superuser.
        int utente = -1;
        if (c.illeggibile) {
            if (::geteuid() == 0) {
                utente = 65534;
                for (const auto& e : fs::recursive_directory_iterator(casa_))
                    ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
                ASSERT_EQ(::chown(casa_.c_str(), 65534, 65534), 0);
            }
            ASSERT_EQ(::chmod(formule.c_str(), 0200), 0);
        }

        // The twin on a copy, then the real program: no message at start.
        const std::string copia = casa_ + "/gemella-" + (c.illeggibile ? "b" : "a");
        fs::copy(dati, copia, fs::copy_options::recursive);
        ::chmod((copia + "/quorvant/windows/quorvant.fml").c_str(), 0600);
        avvia_gemella(copia);
        calc::Form1& f = ui::app().form<calc::Form1>();
        scadenza = Clock::now() + std::chrono::seconds(60);
        ASSERT_NO_FATAL_FAILURE(avvia(dati, utente));
        const xcb_window_t principale = prossima(scadenza);
        ASSERT_NE(principale, 0u) << "no main window; see " << log_;
        ASSERT_TRUE(schermo_->attendi(principale, scadenza));
        auto premi = [&](const char* nome, int indice) {
            ui::Control& k = f.c(nome, indice);
            const auto [x, y] = centro(principale, f, k);
            schermo_->clic(x, y);
            ui::app().dispatch([&] { k.click(); });
            ASSERT_TRUE(schermo_->attendi(principale, scadenza)) << nome << "; see " << log_;
        };
        namespace fz = calc::tasti::funzione;
        // fun; five levels up; A X A; one up and back, which keeps the text.
        ASSERT_NO_FATAL_FAILURE(premi("apri_f", -1));
        for (int i = 0; i < 5; ++i)
            ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloSu));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kRegistri, calc::tasti::registro::A));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kOperatori, 1));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kRegistri, calc::tasti::registro::A));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloSu));
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloGiu));
        ASSERT_EQ(calc::sh().livello, 5);
        ASSERT_EQ(calc::sh().formule[5], "A*A");  // the twin
        // Back to the RPN panel, where OFF is.
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::Rpn));
        {
            const auto [x, y] = centro(principale, f, f.c("off"));
            schermo_->clic(x, y);
        }
        // Unreadable: the exit's message "Impossibile aprire il file!".
        EXPECT_EQ(chiudi_fino_alla_fine(scadenza), c.illeggibile ? 1 : 0) << log_;

        if (c.illeggibile) {
            ASSERT_EQ(::chmod(formule.c_str(), 0600), 0);
            EXPECT_EQ(testo(rt::read_file(formule)), testo(prima));
        } else {
            EXPECT_EQ(testo(rt::read_file(formule)), livello("x*7") + ripeti(livello(), 4) +
                                                         livello("A*A") + ripeti(livello(), 5) +
                                                         "\r\n");
        }
        chiudi_gemella();
    }
}

#else

TEST_F(LivelliReale, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
