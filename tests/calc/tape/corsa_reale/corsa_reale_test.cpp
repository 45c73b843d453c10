// The built calculator on an X server of the test's own (Xvfb, no window
// manager), driven by the mouse as a user drives it: a program is recorded
// with R, PRO, Scrivi, 3, Scrivi; prog.pra is then replaced by a folder and
// Run pressed. The run fails with one message; closed, the keys take 12 ENT
// 3 +, and OFF saves the state that the next start shows (15 in x). Each
// step waits for the real program's answer: a window mapped or gone, a
// window at the size the twin's took, new pixels where the twin's controls
// changed.
//
// The clicks go through the X server's input extension, at the places of the
// keys: each window's place comes from the X server, each key's place in it
// from a twin of the calculator in this process, loaded headless on a data
// folder of its own and given the same clicks. Skipped where Xvfb or the X
// client library is missing.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_x.h"
#include "tests/support/tasti_principale.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using calc::prova::centro;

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
    calc::prova::spunta_e_spegni();
    calc::prova::chiudi_gemella();
}

class CorsaReale : public calc::prova::CalcolatriceSuX {
  protected:
    // The screen of the headless twin: the same places wherever size counts.
    void SetUp() override { avvia_x("corsa"); }
};

TEST_F(CorsaReale, ARunThatCannotOpenItsProgramEndsAndTheKeysWork) {
    const std::string dati = casa_ + "/data", gemella = casa_ + "/gemella";
    prepara(dati);
    prepara(gemella);
    ASSERT_NO_FATAL_FAILURE(avvia(dati));
    ASSERT_NO_FATAL_FAILURE(attendi_principale());
    const xcb_window_t principale = principale_;
    schermo_x::Schermo& schermo = *schermo_;
    const std::string& log = log_;

    avvia_gemella(gemella);
    calc::Form1& f = ui::app().form<calc::Form1>();
    // A key of the twin's main window, by its label or its digit, clicked in
    // both programs; the real one has handled it once it answers.
    auto tasto = [&](const char* etichetta) {
        const calc::prova::Tasto& k = calc::prova::tasti_principale().at(etichetta);
        clicca(principale, f, f.c(k.nome, k.indice));
    };
    auto cifra = [&](int n) { clicca(principale, f, f.c(calc::tasti::kCifre, n)); };

    // R: the Tape opens.
    clicca(principale, f, f.c("Registratore"));
    const xcb_window_t tape = nuova_finestra(patience());
    ASSERT_NE(tape, 0u) << "no Tape window; see " << log;
    calc::Tape& t = ui::app().form<calc::Tape>();
    ASSERT_TRUE(schermo.attendi(tape, patience()));
    // PRO, Scrivi, 3, Scrivi.
    clicca(tape, t, t.c("prog"));
    clicca(tape, t, t.c("inizia"));
    cifra(3);
    clicca(tape, t, t.c("inizia"));
    // The program's answer in its folder: the line recorded, and the count
    // of lines, which it writes last.
    const std::string pra = dati + "/quorvant/prog.pra";
    ASSERT_TRUE(file_answers(
        pra, [&] { return calc::prova::registrato(rt::read_file(pra), "command1_click(3)"); },
        patience()))
        << "the program was not recorded; see " << log;

    // prog.pra a folder, then Run: one message, the run's answer, closed as
    // a user closes it. The run ends once the message is gone: the main
    // window, made small for the run, has its full size again.
    fs::remove(pra);
    fs::create_directory(pra);
    fs::remove(gemella + "/quorvant/prog.pra");
    fs::create_directory(gemella + "/quorvant/prog.pra");
    const std::array<int, 4> intera = schermo.posto(principale);
    const auto [ex, ey] = centro(schermo, tape, t, t.c("esegui"));
    ASSERT_TRUE(schermo.clic(ex, ey));
    ui::app().dispatch([&] { t.c("esegui").click(); });
    const xcb_window_t messaggio = nuova_finestra(patience());
    ASSERT_NE(messaggio, 0u) << "no message; see " << log;
    schermo.chiedi_chiusura(messaggio);
    ASSERT_TRUE(schermo.attendi_smappata(messaggio, patience())) << "see " << log;
    ASSERT_TRUE(schermo.attendi_dimensioni(principale, {intera[2], intera[3]}, patience()))
        << "the run did not end; see " << log;
    EXPECT_TRUE(schermo.mappate(calcolatrice_).empty()) << "a second message";

    // The keys count, and OFF ends the program.
    tasto("Can");
    cifra(1);
    cifra(2);
    tasto("ENT");
    cifra(3);
    tasto("+");
    EXPECT_EQ(calc::sh().stackx, 15);  // the twin
    ASSERT_NO_FATAL_FAILURE(spegni(principale, f));

    // The next start shows what OFF saved (the folder in the program's place
    // taken away first, as the user would).
    fs::remove(pra);
    avvia_gemella(dati);
    EXPECT_EQ(calc::sh().stackx, 15);
}

#else

TEST(CorsaReale, ARunThatCannotOpenItsProgramEndsAndTheKeysWork) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
