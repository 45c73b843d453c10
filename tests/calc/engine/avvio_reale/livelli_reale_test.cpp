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
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_prova.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using namespace calc::prova;

class LivelliSuX : public CalcolatriceSuX {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(avvia_x("livelli"));
        ::chmod(casa_.c_str(), 0755);
    }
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
        riavvia_gemella(dati);
        spunta_e_spegni("x*7");
        chiudi_gemella();
        ASSERT_TRUE(rt::remove_file(dati + "/quorvant/quorvant.mcd"));

        // The start's message, the main window, the exit's message.
        ASSERT_NO_FATAL_FAILURE(avvia(dati, -1));
        EXPECT_EQ(chiudi_fino_alla_fine(), 3) << log_;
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
        riavvia_gemella(copia);
        calc::Form1& f = ui::app().form<calc::Form1>();
        ASSERT_NO_FATAL_FAILURE(avvia(dati, utente));
        const xcb_window_t principale = principale_ = prossima(patience());
        ASSERT_NE(principale, 0u) << "no main window; see " << log_;
        ASSERT_TRUE(schermo_->attendi(principale, patience()));
        // fun; five levels up; A X A; one up and back, which keeps the text.
        ASSERT_NO_FATAL_FAILURE(a_per_a_su(principale, 5));
        ASSERT_EQ(calc::sh().livello, 5);
        ASSERT_EQ(calc::sh().formule[5], "A*A");  // the twin
        // Back to the RPN panel, where OFF is.
        ASSERT_NO_FATAL_FAILURE(
            clicca(principale, f, f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Rpn)));
        {
            const auto [x, y] = centro(*schermo_, principale, f, f.c("off"));
            schermo_->clic(x, y);
        }
        // Unreadable: the exit's message "Impossibile aprire il file!".
        EXPECT_EQ(chiudi_fino_alla_fine(), c.illeggibile ? 1 : 0) << log_;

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

TEST(LivelliReale, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
