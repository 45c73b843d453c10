// The built calculator on an X server of the test's own, driven by the mouse
// as a user drives it, run as an ordinary user ("nobody" when the test runs
// as root), whom a closed folder stops. "x*7" is saved on level 0 with
// loading and saving on. The next run clicks FUN while its data folder is
// closed: one message says the write failed. The folder open again, the
// formula panel goes up to level 5 and keys A X A there, back to the RPN
// panel, OFF: the formulas file in the data folder holds "x*7" on level 0 and
// "A*A" on level 5, the next start reads them, and nothing was written into
// the last-resort folder.
//
// The keys' places come from a twin of the calculator in this process,
// started on a copy of the data folder and given the same clicks. Skipped
// where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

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
namespace fz = calc::tasti::funzione;

using namespace processo_reale;
using namespace calc::prova;

class CartellaChiusaSuX : public CalcolatriceSuX {
  protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(avvia_x("chiusa"));
        ::chmod(casa_.c_str(), 0755);
    }
};

// The calculator's files in the last-resort folder of `utente`
// (quorvant-<uid> in the temporary folder, which the suite's programs share)
// written since `da`.
std::vector<std::string> cambiati_nel_ripiego(int utente, fs::file_time_type da) {
    std::vector<std::string> cambiati;
    const std::string ripiego = temp_folder() + "/quorvant-" + std::to_string(utente);
    for (const char* nome :
         {"windows/zi98d.dmc", "windows/quorvant.fml", "quorvant.mcd", "tape.rg1"}) {
        std::error_code ec;
        const auto quando = fs::last_write_time(ripiego + "/" + nome, ec);
        if (!ec && quando >= da) cambiati.push_back(nome);
    }
    return cambiati;
}

TEST_F(CartellaChiusaSuX, FunWhileTheFolderIsClosedThenAFormulaKeptAtOff) {
    const std::string dati = casa_ + "/a";
    const std::string programma = dati + "/quorvant";
    const std::string formule = programma + "/windows/quorvant.fml";
    riavvia_gemella(dati);
    spunta_e_spegni("x*7");
    chiudi_gemella();

    const bool superutente = ::geteuid() == 0;
    const int utente = superutente ? 65534 : -1;
    if (superutente) {
        for (const auto& e : fs::recursive_directory_iterator(casa_))
            ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0) << e.path();
        ASSERT_EQ(::chown(casa_.c_str(), 65534, 65534), 0);
    }
    const int uid = superutente ? 65534 : static_cast<int>(::getuid());
    const auto inizio = fs::file_time_type::clock::now() - std::chrono::seconds(1);

    // The twin on a copy, then the real program: no message at start.
    const std::string copia = casa_ + "/gemella";
    fs::copy(dati, copia, fs::copy_options::recursive);
    riavvia_gemella(copia);
    calc::Form1& f = ui::app().form<calc::Form1>();
    ASSERT_NO_FATAL_FAILURE(avvia(dati, utente));
    principale_ = prossima(patience());
    ASSERT_NE(principale_, 0u) << "no main window; see " << log_;
    ASSERT_TRUE(schermo_->attendi(principale_, patience()));

    // FUN with the folder closed: one message, closed as a user closes it.
    ASSERT_EQ(::chmod(programma.c_str(), 0), 0);
    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c("apri_f")));
    const xcb_window_t messaggio = prossima(patience());
    EXPECT_NE(messaggio, 0u) << "the failed write was not told; see " << log_;
    if (messaggio != 0) {
        schermo_->chiedi_chiusura(messaggio);
        // Gone, so that the main window takes clicks again.
        ASSERT_TRUE(schermo_->attendi_smappata(messaggio, patience()))
            << "the message stayed; see " << log_;
    }
    ASSERT_TRUE(schermo_->attendi(principale_, patience()));
    ASSERT_EQ(::chmod(programma.c_str(), 0700), 0);

    // Five levels up, A X A, one up and back, which keeps the text.
    auto premi = [&](const char* nome, int indice) {
        ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c(nome, indice)));
    };
    for (int i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloSu));
    ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kRegistri, calc::tasti::registro::A));
    ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kOperatori, 1));
    ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kRegistri, calc::tasti::registro::A));
    ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloSu));
    ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::LivelloGiu));
    ASSERT_EQ(calc::sh().formule[5], "A*A");  // the twin
    ASSERT_NO_FATAL_FAILURE(premi(calc::tasti::kFunzioni, fz::Rpn));
    {
        const auto [x, y] = centro(*schermo_, principale_, f, f.c("off"));
        schermo_->clic(x, y);
    }
    // No message more.
    EXPECT_EQ(chiudi_fino_alla_fine(), 0) << log_;
    chiudi_gemella();

    EXPECT_EQ(testo(rt::read_file(formule)), livello("x*7") + ripeti(livello(), 4) +
                                                 livello("A*A") + ripeti(livello(), 5) + "\r\n");
    EXPECT_EQ(cambiati_nel_ripiego(uid, inizio), std::vector<std::string>{});

    // The next start reads them.
    riavvia_gemella(dati);
    EXPECT_EQ(calc::sh().formule[0], "x*7");
    EXPECT_EQ(calc::sh().formule[5], "A*A");
    chiudi_gemella();
}

#else

TEST(CartellaChiusaReale, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
