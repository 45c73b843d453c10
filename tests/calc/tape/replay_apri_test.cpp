// Programs that load through the open dialog and the state-file load dialog:
// the lines the dialogs record are replayed on the hidden dialogs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "calc/tape/form37.h"
#include "calc/tape/form7.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

// SetUp also clicks "prog". Unlike the shared fixture, registra here neither clears the program
// nor resets esecuzione_in_corso, so each call adds lines to the current program.
class ReplayApri : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        stato_tape() = StatoTape{};
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        s.decimali = 2;
        s.max_movimenti = 600;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        cartella = fakes.paths->program_folder();
        f = &ui::app().form<Form1>();
        t = &ui::app().form<Tape>();
        t->c("prog").click();
    }
    void TearDown() override {
        ui::app().reset();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        file_tape().chiudi();
    }
    void registra(const std::vector<std::string>& linee) {
        sh().modo_scrittura = -1;
        for (const std::string& l : linee) {
            sh().linea_programma = l;
            f->inserisci();
        }
        sh().modo_scrittura = 0;
    }
    // listato reads the listing text from prb, trimmed on the right only. grezza reads the raw
    // stored line from pra, trimmed on both sides. Both read record 32 + k.
    std::string listato(std::int64_t k) { return rt::rtrim(file_programmi().prb.leggi(32 + k)); }
    std::string grezza(std::int64_t k) { return rt::trim(file_programmi().pra.leggi(32 + k)); }
    void esegui() { t->c("esegui").click(); }

    svc::Fakes fakes;
    std::string cartella;
    Form1* f = nullptr;
    Tape* t = nullptr;
};

TEST_F(ReplayApri, AProgramRecordedThroughTheDialogLoadsTheSavedState) {
    Shared& s = sh();
    s.stackx = 81;
    s.decimali = 4;
    ASSERT_TRUE(stato::salva_95d(cartella + "/conti.95d"));
    // The values are put back after saving, so the run can only show 81 and 4 if it really reloads
    // conti.95d.
    s.stackx = 0;
    s.decimali = 2;

    // Recording: the dialog records the path and CARICA, and loads nothing.
    sh().modo_scrittura = -1;
    Form37& d = ui::app().form<Form37>();
    ui::Control& lista = d.c("File");
    ASSERT_EQ(lista.list_count(), 1);
    lista.user_select(0);
    d.c("carica").click();
    sh().modo_scrittura = 0;
    EXPECT_EQ(s.stackx, 0);
    // The full path is the folder plus "/conti.95d" (10 characters), stored in 28-character
    // pieces, rounded up. A 40-character folder gives (40 + 10 + 27) / 28 = 2 pieces. The program
    // then holds the header, the pieces and the CARICA line.
    const std::size_t pezzi = (cartella.size() + 10 + 27) / 28;
    ASSERT_EQ(s.numero_linee, 2 + pezzi);
    EXPECT_EQ(grezza(0), "form37.file(" + std::to_string(pezzi) + ")");
    EXPECT_EQ(listato(0), "file:");
    const std::int64_t n = s.numero_linee;
    EXPECT_EQ(grezza(n - 1), "form37.carica()");
    EXPECT_EQ(listato(n - 1), "CARICA");
    // Adds the key press after CARICA, so the run goes on past the load.
    registra({"command1_click(5)"});

    // The run loads the state, applies it, then goes on.
    s.nuovo_numero = 1;
    esegui();
    EXPECT_EQ(s.errore_programma, 0);
    EXPECT_EQ(s.decimali, 4);
    // After the load, X holds 81; entering 5 leaves 81 in Y and 5 in X.
    EXPECT_EQ(s.stacky, 81);
    EXPECT_EQ(s.stackx, 5);
}

TEST_F(ReplayApri, TheOpenDialogLoadsATextIntoTheNotes) {
    ASSERT_TRUE(rt::write_file_atomic(cartella + "/nota.txt", std::string("uno, \"due\"\r\ntre")));
    // The header, one file-name line and a CARICA line at level 3.
    registra({"form7.file1(1)", "nota.txt", "form7.carica(3)"});
    EXPECT_EQ(listato(2), "CARICA on level 3");
    esegui();
    EXPECT_EQ(sh().errore_programma, 0);
    // The loaded text ends with an added "\r\n".
    EXPECT_EQ(ui::app().form<Form3>().c("Note").text(), "uno, \"due\"\r\ntre\r\n");
    // After the replay, Form7 is either not loaded or hidden.
    EXPECT_FALSE(ui::app().is_loaded<Form7>() && ui::app().loaded_form<Form7>()->visible());
}

// A load that fails ends the run as an unexpected error; nothing changes.
TEST_F(ReplayApri, AFailedLoadEndsTheRunAndChangesNothing) {
    // Neither a missing file nor this 1000-byte file loads as a state file.
    ASSERT_TRUE(rt::write_file_atomic(cartella + "/rotto.95d", std::string(1000, 'x')));
    struct Caso {
        std::vector<std::string> linee;
    } casi[] = {
        {{"form37.file(1)", "rotto.95d", "form37.carica()", "command1_click(7)"}},
        {{"form37.file(1)", "manca.95d", "form37.carica()", "command1_click(7)"}},
        {{"form7.file1(1)", "manca.txt", "form7.carica(0)", "command1_click(7)"}},
    };
    for (const Caso& c : casi) {
        // Each case clears the program first, because this registra adds to the program already
        // stored.
        t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
        registra(c.linee);
        sh().stackx = 3;
        sh().decimali = 2;
        // Queues the answer for the error dialog that the failed load shows.
        fakes.dialogs->answers.push_back(1);
        esegui();
        EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. ") << c.linee[1];
        EXPECT_EQ(sh().stackx, 3);
        EXPECT_EQ(sh().decimali, 2);
        // The run stops before command1_click(7), so X keeps 3.
        EXPECT_EQ(sh().esecuzione_in_corso, 0);
    }
    // A "form37.carica()" without a state file's path loads nothing and goes on.
    t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
    sh().testo_lungo = "";
    registra({"form37.carica()", "command1_click(7)"});
    sh().nuovo_numero = 1;
    esegui();
    EXPECT_EQ(sh().errore_programma, 0);
    EXPECT_EQ(sh().stackx, 7);
}

}  // namespace
}  // namespace calc
