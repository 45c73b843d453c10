// The built calculator on an X server of the test's own (Xvfb, no window
// manager), driven by the mouse and the keyboard as a user drives them: a
// program of one line is recorded (R, PRO, Scrivi, 3, Scrivi) in a data
// folder that holds the user's nota.txt (500 bytes, a text of the Notes
// window's type) and .q.txt, and saved from the Tape window's Salva as
// "nota", then as ".q". The program has no comment, so the save would remove
// that text: it asks first, naming it. Answered No (the box closed), every
// file keeps its bytes and the dialog is back; answered Yes (Return), the
// set is written: X.prg and X.pr1 the program's files, and no X.txt, so
// that the set loads back without a comment.
//
// Each step waits for the real program's answer: a window mapped or gone,
// new pixels where the twin's controls changed, a ping answered. The places
// of the controls come from a twin of the calculator in this process,
// loaded headless on a data folder of its own and given the same clicks;
// the twin's question is the text the real one shows. Skipped where Xvfb or
// the X client library is missing.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/form8.h"
#include "calc/tape/tape.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/calcolatrice_x.h"

namespace {

#ifdef QUORVANT_HAVE_XCB

namespace fs = std::filesystem;

using namespace processo_reale;
using calc::prova::centro;

// The files of a folder whose names start with `inizio`, with their bytes.
std::map<std::string, std::string> file_di(const std::string& cartella, const std::string& inizio) {
    std::map<std::string, std::string> m;
    for (const auto& e : fs::directory_iterator(cartella)) {
        const std::string n = e.path().filename().string();
        if (!e.is_regular_file() || !n.starts_with(inizio)) continue;
        auto b = rt::read_file(e.path().string());
        m[n] = b ? std::string(b->begin(), b->end()) : "<unreadable>";
    }
    return m;
}

// The user's text beside the program files: 500 bytes of notes.
std::string appunti() {
    std::string t;
    while (t.size() < 500)
        t += "Appunti della riunione, da non perdere.\r\n";
    t.resize(498);
    return t + "\r\n";
}

class SalvaReale : public calc::prova::CalcolatriceSuX {
  protected:
    void SetUp() override { avvia_x("salva"); }
};

TEST_F(SalvaReale, AProgramSaveAsksBeforeItRemovesTheUsersTextAndNoKeepsIt) {
    const std::string dati = casa_ + "/data", gemella = casa_ + "/gemella";
    for (const std::string& d : {dati, gemella}) {
        calc::prova::avvia_gemella(d);
        calc::prova::spunta_e_spegni();
        calc::prova::chiudi_gemella();
        for (const char* n : {"nota.txt", ".q.txt"})
            ASSERT_TRUE(rt::write_file_atomic(d + "/quorvant/" + n, appunti()));
    }
    const std::string cartella = dati + "/quorvant";
    ASSERT_NO_FATAL_FAILURE(avvia(dati));
    ASSERT_NO_FATAL_FAILURE(attendi_principale());
    schermo_x::Schermo& schermo = *schermo_;
    const std::string& log = log_;

    svc::Fakes fakes = calc::prova::avvio_pulito(gemella);
    ui::app().dispatch([] { calc::Main(); });
    calc::Form1& f = ui::app().form<calc::Form1>();

    // R, PRO, Scrivi, 3, Scrivi: a program of one line, no comment.
    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c("Registratore")));
    const xcb_window_t tape = nuova_finestra(patience());
    ASSERT_NE(tape, 0u) << "no Tape window; see " << log;
    ASSERT_TRUE(schermo.attendi(tape, patience()));
    calc::Tape& t = ui::app().form<calc::Tape>();
    ASSERT_NO_FATAL_FAILURE(clicca(tape, t, t.c("prog")));
    ASSERT_NO_FATAL_FAILURE(clicca(tape, t, t.c("inizia")));
    ASSERT_NO_FATAL_FAILURE(clicca(principale_, f, f.c(calc::tasti::kCifre, 3)));
    ASSERT_NO_FATAL_FAILURE(clicca(tape, t, t.c("inizia")));
    ASSERT_TRUE(schermo.attendi(principale_, patience()));
    // The program's answer in its folder: the line recorded, its listing
    // beside it, and the count of lines, which it writes last.
    EXPECT_TRUE(file_answers(
        cartella + "/prog.pra",
        [&] {
            return calc::prova::registrato(rt::read_file(cartella + "/prog.pra"),
                                           "command1_click(3)") &&
                   rt::look_up(cartella + "/prog.prb").yes();
        },
        patience()))
        << "see " << log;
    const auto pra = rt::read_file(cartella + "/prog.pra"),
               prb = rt::read_file(cartella + "/prog.prb");
    ASSERT_TRUE(pra && prb);
    ASSERT_FALSE(fs::exists(cartella + "/prog.txt"));

    for (const std::string nome : {"nota", ".q"}) {
        SCOPED_TRACE(nome);
        const std::string base = nome + ".";
        const auto prima = file_di(cartella, base);
        ASSERT_EQ(prima, (std::map<std::string, std::string>{{base + "txt", appunti()}}));
        const std::string domanda =
            "Questo file verrà cancellato:\r\n    " + base + "txt\r\nVuoi salvare?";

        // The Tape window made the active one, as the clicks of a user who
        // looks at the tape and back at the program make it: its Salva then
        // opens the dialog over it.
        ASSERT_NO_FATAL_FAILURE(clicca(tape, t, t.c("prog")));
        ASSERT_NO_FATAL_FAILURE(clicca(tape, t, t.c("prog")));
        ASSERT_EQ(calc::sh().vista_programma, -1);
        // Salva: the dialog; the name typed in its box.
        ASSERT_NO_FATAL_FAILURE(clicca(tape, t, t.c("Salva")));
        const xcb_window_t dialogo = nuova_finestra(patience());
        ASSERT_NE(dialogo, 0u) << "no save dialog; see " << log;
        // The Tape window, made active by the click, may stand over it: the
        // dialog brought to the front, as a user does, and drawn whole.
        schermo.alza(dialogo);
        ASSERT_TRUE(schermo.attendi(dialogo, patience()));
        calc::Form8& d = *ui::app().loaded_form<calc::Form8>();
        ASSERT_NO_FATAL_FAILURE(clicca(dialogo, d, d.c("Text1")));
        {
            // The real box shows the name, and SALVA is enabled, as the
            // twin's.
            const Prima prima = fotografa(dialogo, d);
            ASSERT_TRUE(schermo.digita(nome));
            const std::uint32_t segno = schermo.segno_input();
            ui::app().dispatch([&] { d.c("Text1").user_text(nome); });
            bool attesa = false;
            ASSERT_TRUE(risponde(prima, attesa, segno))
                << "the name typed did not show; see " << log;
            ASSERT_TRUE(attesa);
            ASSERT_TRUE(schermo.attendi(dialogo, patience()));
        }

        // SALVA, answered No and then Yes: the question comes before
        // anything changes, in both programs.
        for (const int risposta : {7, 6}) {
            SCOPED_TRACE(risposta == 6 ? "Yes" : "No");
            fakes.dialogs->shown.clear();
            fakes.dialogs->answers = {risposta};
            const auto [sx, sy] = centro(schermo, dialogo, d, d.c("salva"));
            ASSERT_TRUE(schermo.clic(sx, sy));
            ui::app().dispatch([&] { d.c("salva").click(); });
            ASSERT_EQ(fakes.dialogs->shown, std::vector<std::string>{domanda})
                << "the save asked nothing before it changed " << base << "txt";
            const xcb_window_t messaggio = nuova_finestra(patience());
            ASSERT_NE(messaggio, 0u) << "no question; see " << log;
            ASSERT_TRUE(schermo.attendi(messaggio, patience()));
            // Nothing changed while the question waits.
            EXPECT_EQ(file_di(cartella, base), prima);
            if (risposta == 7) {
                // Closed without a button: No. The dialog comes back.
                schermo.chiedi_chiusura(messaggio);
                ASSERT_TRUE(schermo.attendi_smappata(messaggio, patience())) << "see " << log;
                ASSERT_EQ(nuova_finestra(patience()), dialogo)
                    << "the dialog is not back; see " << log;
                schermo.alza(dialogo);
                ASSERT_TRUE(schermo.attendi(dialogo, patience()));
                EXPECT_EQ(file_di(cartella, base), prima);
                continue;
            }
            // Return: the box's first button, Yes. The dialog goes once the
            // set is written.
            const std::array<int, 4> posto = schermo.posto(messaggio);
            ASSERT_TRUE(schermo.clic(posto[0] + 8, posto[1] + 8));
            ASSERT_TRUE(schermo.digita("\r"));
            ASSERT_TRUE(schermo.attendi_smappata(messaggio, patience())) << "see " << log;
            ASSERT_TRUE(schermo.attendi_smappata(dialogo, patience())) << "see " << log;
            ASSERT_TRUE(schermo.attendi(principale_, patience()));
            const std::map<std::string, std::string> salvati = {
                {base + "prg", std::string(pra->begin(), pra->end())},
                {base + "pr1", std::string(prb->begin(), prb->end())}};
            EXPECT_TRUE(folder_answers(
                cartella, [&] { return file_di(cartella, base) == salvati; }, patience()))
                << "see " << log;
            EXPECT_EQ(file_di(cartella, base), salvati);
        }
        EXPECT_FALSE(ui::app().is_loaded<calc::Form8>());
    }
    EXPECT_TRUE(schermo.mappate(calcolatrice_).empty()) << "a message more; see " << log;
    ASSERT_NO_FATAL_FAILURE(spegni(principale_, f));
}

#else

TEST(SalvaReale, AProgramSaveAsksBeforeItRemovesTheUsersTextAndNoKeepsIt) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
