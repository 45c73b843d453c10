// The built calculator on an X server of the test's own, its tape on (the
// menu's setting saved by a first run), driven by the mouse as a user drives
// it. 1 ENT goes on the tape; then tape.rg1 is removed while the calculator
// holds it open, or removed and a link to another file of the user's put at
// its name. The next line, 2 ENT, is told as not written, with the tape's
// path; the file the link leads to keeps every byte, and nothing comes back
// at the tape's name. A tape cleared afterwards takes the lines again.
//
// The keys' places come from a twin of the calculator in this process,
// started on a copy of the data folder and given the same clicks. Skipped
// where Xvfb or the X client library is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using namespace calc::prova;

class TapeRimossoSuX : public CalcolatriceSuX {
  protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(avvia_x("tape")); }

    // Key `nome` (`indice` of its array) of the twin's main window clicked in
    // both programs, the twin telling the one message the real one is to
    // show for it: that message waited for (told by the twin, so bounded by
    // the test's patience alone) and closed as a user closes it, then the
    // real one's main window's answer.
    void premi_con_messaggio(calc::Form1& f, const char* nome, int indice) {
        const std::size_t prima = fakes_.dialogs->shown.size();
        const auto [x, y] = centro(*schermo_, principale_, f, f.c(nome, indice));
        ASSERT_TRUE(schermo_->clic(x, y)) << nome;
        ui::app().dispatch([&] { f.c(nome, indice).click(); });
        EXPECT_EQ(fakes_.dialogs->shown.size(), prima + 1) << nome << ": the twin told no message";
        if (fakes_.dialogs->shown.size() == prima) {
            ASSERT_TRUE(schermo_->attendi(principale_, patience())) << nome << "; see " << log_;
            return;
        }
        const xcb_window_t messaggio = prossima(patience());
        ASSERT_NE(messaggio, 0u) << nome << ": the message was not shown; see " << log_;
        schermo_->chiedi_chiusura(messaggio);
        ASSERT_TRUE(schermo_->attendi_smappata(messaggio, patience())) << log_;
        ASSERT_TRUE(schermo_->attendi(principale_, patience())) << nome << "; see " << log_;
    }
    // A data folder of the user's with the tape switched on, and its copy
    // for the twin, which is started on it.
    void prepara(const std::string& dati, const std::string& copia) {
        fakes_ = avvio_pulito(dati);
        ui::app().dispatch([] { calc::Main(); });
        calc::Form1& f = ui::app().form<calc::Form1>();
        ui::app().dispatch([&] { f.reg_s_Click(); });
        ui::app().dispatch([&] { f.off_Click(); });
        chiudi_gemella();
        fs::copy(dati, copia, fs::copy_options::recursive);
        fakes_ = avvio_pulito(copia);
        ui::app().dispatch([] { calc::Main(); });
    }

    void rimosso(bool collegamento);

    svc::Fakes fakes_;
};

// The case of the header: the tape removed, then a link at its name when
// `collegamento`.
void TapeRimossoSuX::rimosso(bool collegamento) {
    const std::string dati = casa_ + "/dati", copia = casa_ + "/gemella";
    ASSERT_NO_FATAL_FAILURE(prepara(dati, copia));
    calc::Form1& f = ui::app().form<calc::Form1>();
    ASSERT_EQ(calc::sh().tape_acceso, -1);
    const std::string tape = dati + "/quorvant/tape.rg1",
                      tape_gemella = copia + "/quorvant/tape.rg1";
    // Another file of the user's, which a link at the tape's name leads to
    // (the twin's a file of its own).
    const std::string altro = casa_ + "/lettera.txt", altro_gemella = copia + "/lettera.txt";
    const std::string lettera = "Cara Anna,\r\nci vediamo alle 5.\r\n";
    const rt::Bytes byte_lettera(lettera.begin(), lettera.end());
    for (const std::string& l : {altro, altro_gemella})
        ASSERT_TRUE(rt::write_file_atomic(l, lettera));

    ASSERT_NO_FATAL_FAILURE(avvia(dati));
    ASSERT_NO_FATAL_FAILURE(attendi_principale());

    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c(calc::tasti::kCifre, 1)));
    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c("entra")));
    ASSERT_EQ(fakes_.dialogs->shown, std::vector<std::string>{});
    // The real tape takes the twin's two lines: its answer, waited for in
    // the data folder.
    ASSERT_EQ(calc::file_tape().righe(), 2);
    const auto due_righe = [&] {
        const auto scritto = rt::read_file(tape);
        return scritto && scritto->size() == 4 * calc::TapeFile::kRecord &&
               std::string(scritto->begin(), scritto->begin() + 2) == "3 ";
    };
    ASSERT_TRUE(folder_answers(dati + "/quorvant", due_righe, patience()))
        << "the real tape did not take 1 ENT; see " << log_;

    for (const auto& [t, l] : {std::pair{tape, altro}, std::pair{tape_gemella, altro_gemella}}) {
        ASSERT_TRUE(rt::remove_file(t));
        if (collegamento) fs::create_symlink(l, t);
    }
    // 2 ENT: the line that cannot go on the tape is told, with the tape's
    // path and why.
    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c(calc::tasti::kCifre, 2)));
    ASSERT_NO_FATAL_FAILURE(premi_con_messaggio(f, "entra", -1));
    EXPECT_EQ(
        fakes_.dialogs->shown.empty() ? std::string("(nothing told)")
                                      : fakes_.dialogs->shown.back(),
        "Impossibile aprire il file!\r\n" + tape_gemella + "\r\n" +
            (collegamento ? "Al suo posto non c'\u00e8 un file ordinario" : "File non trovato"));

    {
        const auto [x, y] = centro(*schermo_, principale_, f, f.c("off"));
        schermo_->clic(x, y);
    }
    EXPECT_EQ(chiudi_fino_alla_fine(), 0) << log_;
    // Nothing went through the link, nor came back at the tape's name.
    EXPECT_EQ(rt::read_file(altro), byte_lettera);
    EXPECT_EQ(rt::read_file(altro_gemella), byte_lettera);
    if (collegamento) {
        EXPECT_TRUE(fs::is_symlink(tape));
    } else {
        EXPECT_TRUE(rt::look_up(tape).no());
    }
}

TEST_F(TapeRimossoSuX, ALineIntoATapeRemovedWhileHeldIsTold) {
    rimosso(false);
}

TEST_F(TapeRimossoSuX, ALinkPutAtTheNameOfATapeRemovedWhileHeldTakesNoLine) {
    rimosso(true);
}

#else

TEST(TapeRimossoReale, OnAnXServer) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
