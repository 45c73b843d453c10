// The built calculator on an X server of the test's own, closed as a user
// closes it: every window the program maps is closed through the window
// manager's close request, as the close box does (the start's message, the
// main window, the exit's message), until the program ends.
// - With loading at start and saving at exit on, a formulas file that the
//   user running the calculator cannot read is not loaded at start, and the
//   exit leaves it byte for byte. The user's formula "x*7" is saved first
//   through the calculator's own exit; the file then loses its read right
//   (the program runs as an ordinary user, whom that stops).
// - The state file gone: the start unticks loading and the exit keeps the
//   formulas file; the run after it, which loads nothing and changes
//   nothing, keeps it too.
// - HOME and XDG_DATA_HOME in a folder whose name holds a backslash, quotes,
//   "%", "$" or letters of other scripts: a first start, OFF, and a second
//   start show the main window alone, and every file goes into that folder.
// Skipped where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using namespace calc::prova;

std::optional<rt::Bytes> byte_di(const std::string& percorso) {
    return rt::read_file(percorso);
}

// The X server and the calculator run on it until it ends.
class AvvioSuX : public CalcolatriceSuX {
  protected:
    void SetUp() override { avvia_x("avvio", "1024x768x24", false); }

    // The calculator of this process, on the data folder the program will
    // use: loading at start and saving at exit ticked, "x*7" on level 0,
    // then OFF.
    void prepara(const std::string& dati) {
        avvia_gemella(dati);
        spunta_e_spegni("x*7");
        chiudi_gemella();
        svc::install_fakes();
    }

    // The calculator started with `casa` as HOME and `dati` as XDG_DATA_HOME,
    // as `utente` (-1: this test's user); each window it maps is asked to
    // close, until it ends. The windows it mapped. The wait for each window,
    // and for the end, has the test's patience from the start or from the
    // close asked last.
    void corsa(const std::string& casa, const std::string& dati, int utente, int& chiuse) {
        chiuse = 0;
        ASSERT_NO_FATAL_FAILURE(avvia(dati, utente, casa, casa + "/.config"));
        auto scadenza = patience();
        bool finito = false;
        while (!finito) {
            while (const std::optional<schermo_x::Mappata> m = schermo_->prossima())
                if (m->proprietario == calcolatrice_) {
                    schermo_->chiedi_chiusura(m->finestra);
                    ++chiuse;
                    scadenza = patience();
                }
            pollfd p[2] = {{schermo_->fd(), POLLIN, 0}, {fine_, POLLIN, 0}};
            const int attesa = milliseconds_until(scadenza);
            ASSERT_GT(attesa, 0) << "the calculator did not end; see " << log_;
            ::poll(p, 2, attesa);
            finito = (p[1].revents & POLLIN) != 0;
        }
        const int stato = raccogli();
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato << "; see " << log_;
    }
};

TEST_F(AvvioSuX, AnUnreadableFormulasFileIsLeftByteForByteAtExit) {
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
    fs::create_directories(casa_ + "/.config");
    if (superutente) {
        for (const auto& e : fs::recursive_directory_iterator(casa_))
            ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
        ASSERT_EQ(::chown(casa_.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(formule.c_str(), 0200), 0);

    int chiuse = 0;
    ASSERT_NO_FATAL_FAILURE(corsa(casa_, dati, utente, chiuse));
    // The start's message, the main window and the exit's message.
    EXPECT_EQ(chiuse, 3) << log_;

    // The formulas file keeps every byte.
    EXPECT_EQ(byte_di(formule), prima);
}

// Two runs after the state file went: the first says that the state file is
// missing and that the formulas file is kept; the second shows the main
// window alone. Neither writes the formulas file.
TEST_F(AvvioSuX, TheFormulasFileLeftByOneRunIsLeftByTheNext) {
    const std::string dati = casa_ + "/data";
    prepara(dati);
    const std::string formule = dati + "/quorvant/windows/quorvant.fml";
    const auto prima = byte_di(formule);
    ASSERT_TRUE(prima);
    ASSERT_EQ(prima->size(), 203u);
    ASSERT_TRUE(rt::remove_file(dati + "/quorvant/quorvant.mcd"));

    int chiuse = 0;
    ASSERT_NO_FATAL_FAILURE(corsa(casa_, dati, -1, chiuse));
    EXPECT_EQ(chiuse, 3) << log_;
    EXPECT_EQ(byte_di(formule), prima);

    ASSERT_NO_FATAL_FAILURE(corsa(casa_, dati, -1, chiuse));
    EXPECT_EQ(chiuse, 1) << log_;
    EXPECT_EQ(byte_di(formule), prima);
    // The state file of this run is there: the exit did save.
    EXPECT_TRUE(rt::look_up(dati + "/quorvant/quorvant.mcd").yes());
}

// Each folder name as the user's home, with the data folder inside it.
TEST_F(AvvioSuX, AHomeOfAnyNameHoldsEveryFile) {
    const char* const nomi[] = {
        "a\\b",
        "it's \"quoted\" 100% $HOME",
        "\xD0\xAE\xD1\x80\xD0\xB8\xD0\xB9 \xE6\x95\xB0\xE6\x8D\xAE",
    };
    int caso = 0;
    for (const char* nome : nomi) {
        SCOPED_TRACE(nome);
        const std::string sopra = casa_ + "/" + std::to_string(++caso);
        const std::string casa = sopra + "/" + nome;
        const std::string dati = casa + "/.local/share";
        ASSERT_TRUE(fs::create_directories(dati));

        // The first start, then the second: the main window alone each time
        // ("Errore form1" would be a window more).
        int chiuse = 0;
        for (int volta = 1; volta <= 2; ++volta) {
            ASSERT_NO_FATAL_FAILURE(corsa(casa, dati, -1, chiuse));
            EXPECT_EQ(chiuse, 1) << "run " << volta << "; see " << log_;
        }
        const std::string programma = dati + "/quorvant";
        for (const char* file : {"tape.rg1", "store.txt", "windows/zi98d.dmc", "windows/tasto.wav"})
            EXPECT_TRUE(rt::look_up(programma + "/" + file).yes()) << file;
        // Nothing outside the home.
        std::error_code ec;
        for (fs::recursive_directory_iterator it(sopra, ec), fine; !ec && it != fine;
             it.increment(ec))
            if (it->is_regular_file()) {
                EXPECT_EQ(it->path().string().rfind(casa + "/", 0), 0u) << it->path();
            }
    }
}

#else

TEST(AvvioReale, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
