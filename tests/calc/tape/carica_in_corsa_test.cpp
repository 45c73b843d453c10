// A running program loads a saved state, a formula file or another program
// through its "form39" lines; a file that cannot be loaded ends the run as an
// unexpected error and leaves the state, the program files and the tape as
// they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "calc/tape/archivio.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/form39.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/calc/tape/programmi_fixture.h"

namespace calc {
namespace {

using CaricaInCorsa = test::ProgrammiFissi;

// The state is saved with memorie[3] = 42 and decimali = 4, then changed, so the run can only see
// 42 and 4 again by loading the file.
TEST_F(CaricaInCorsa, ASavedStateIsLoadedAndTheRunGoesOn) {
    Shared& s = sh();
    s.memorie[3] = 42;
    s.decimali = 4;
    s.nuovo_numero = 1;
    ASSERT_TRUE(stato::salva_95d(cartella + "/st.95d"));
    s.memorie[3] = 0;
    s.decimali = 2;
    s.nuovo_numero = 0;
    s.stackx = 0;

    // The extension decides, whatever its case.
    ASSERT_TRUE(rt::write_file_atomic(cartella + "/ST2.95D", file("st.95d")));
    // The same saved bytes under a lower-case and an upper-case extension; both must load as a
    // saved state.
    for (const char* nome : {"st.95d", "ST2.95D"}) {
        registra({"form39.file1(1)", nome, "form39.carica(95d)", "command1_click(7)"});
        tape_acceso();
        // da is taken before the run, so testi_tape(da) compares only the lines this run adds to
        // the tape.
        const std::int64_t da = file_tape().conteggio() + 2;
        // Reset before each pass so that the second file's load is seen on its own, not left over
        // from the first.
        s.memorie[3] = 0;
        s.decimali = 2;
        esegui();
        EXPECT_EQ(s.memorie[3], 42) << nome;
        EXPECT_EQ(s.decimali, 4) << nome;
        EXPECT_EQ(s.stackx, 7) << nome;  // the line after the load ran
        EXPECT_EQ(testi_tape(da), (std::vector<std::string>{"INIZIO PROGRAMMA", "CARICA", nome,
                                                            "CARICA", "FINE PROGRAMMA"}))
            << nome;
    }
}

// Formulas, a cell and a lower register on level 2 are saved together; each case loads them onto
// the level its argument names.
TEST_F(CaricaInCorsa, AFormulaFileGoesIntoTheNamedLevel) {
    Shared& s = sh();
    s.formule[2] = "a+b*2";
    s.caselle[2][1] = "3";
    s.registri_inferiori[2][1] = "b";
    s.formula_controllata[2] = -1;
    // In the table below, argument "12" must land on level 10, the highest level the loop clears,
    // while the tape still shows the argument 12 as written.
    ASSERT_TRUE(file_formule::salva(cartella + "/somma.fml", 2, 2));
    struct Caso {
        const char* argomento;
        int livello;
    } casi[] = {{"3", 3}, {"12", 10}, {"0", 0}};
    for (const Caso& c : casi) {
        // Every level from 0 to 10 is emptied first, so the values found on c.livello can only
        // come from this load.
        for (int l = 0; l <= 10; ++l) {
            s.formule[l].clear();
            s.caselle[l].fill("");
            s.formula_controllata[l] = 0;
        }
        registra({"form39.file1(1)", "somma.fml", std::string("form39.carica(") + c.argomento + ")",
                  "command1_click(7)"});
        tape_acceso();
        const std::int64_t da = file_tape().conteggio() + 2;
        s.stackx = 0;
        s.nuovo_numero = 1;
        esegui();
        EXPECT_EQ(s.formule[c.livello], "a+b*2") << c.argomento;
        EXPECT_EQ(s.caselle[c.livello][1], "3") << c.argomento;
        EXPECT_EQ(s.registri_inferiori[c.livello][1], "b") << c.argomento;
        EXPECT_EQ(s.formula_controllata[c.livello], -1) << c.argomento;
        EXPECT_EQ(s.stackx, 7) << c.argomento;
        EXPECT_EQ(testi_tape(da),
                  (std::vector<std::string>{"INIZIO PROGRAMMA", "CARICA", "somma.fml",
                                            std::string("CARICA on level ") + c.argomento,
                                            "FINE PROGRAMMA"}))
            << c.argomento;
    }
    // The main window's boxes show the level of its level box again.
    const int mostrato = static_cast<int>(rt::val(f->c("livel").text()));
    EXPECT_EQ(f->c("display").text(), s.formule[mostrato]);
    EXPECT_EQ(f->c("val_x", 1).text(), s.caselle[mostrato][1]);
}

// A loaded program runs from its start, from a subprogram, or not at all;
// the tape shows where each run starts and ends.
TEST_F(CaricaInCorsa, ALoadedProgramRunsAsANewRun) {
    // A four-line program is recorded and saved as altro.prg. Each case then loads it from a run:
    // "run" starts it from the top, "B" starts it at subprogram B, and "stop" and "K" load it
    // without running it.
    registra({"command1_click(4)", "fine(17)", "B (2)", "command1_click(6)"});
    ASSERT_TRUE(salva_programma(file_lavoro(cartella), cartella + "/altro.prg"));
    struct Caso {
        const char* argomento;
        std::vector<std::string> tape;
    } casi[] = {
        {"run",
         {"INIZIO PROGRAMMA", "CARICA", "altro.prg", "run", "INIZIO PROGRAMMA", "End",
          "FINE PROGRAMMA"}},
        {"B",
         {"INIZIO PROGRAMMA", "CARICA", "altro.prg", "run subroutine B", "INIZIO PROGRAMMA",
          "FINE PROGRAMMA"}},
        {"stop", {"INIZIO PROGRAMMA", "CARICA", "altro.prg"}},
        {"K", {"INIZIO PROGRAMMA", "CARICA", "altro.prg"}},
    };
    for (const Caso& c : casi) {
        registra({"form39.file1(1)", "altro.prg", std::string("form39.carica(") + c.argomento + ")",
                  "command1_click(9)"});
        tape_acceso();
        const std::int64_t da = file_tape().conteggio() + 2;
        esegui();
        EXPECT_EQ(testi_tape(da), c.tape) << c.argomento;
        // Whatever the argument, the loaded program replaces the working one: four lines, and
        // prog.pra equal to altro.prg byte for byte. Afterwards no run is in progress and the run
        // key is enabled again.
        EXPECT_EQ(sh().numero_linee, 4) << c.argomento;
        EXPECT_EQ(file("prog.pra"), file("altro.prg")) << c.argomento;
        EXPECT_EQ(sh().esecuzione_in_corso, 0);
        EXPECT_TRUE(t->c("esegui").enabled());
    }
}

// A program that loads and runs itself again and again is restarted each
// time, never nested: a hundred loads end normally.
TEST_F(CaricaInCorsa, AProgramLoadingItselfEndsNormally) {
    // Each pass enters a value, tests stackx against 100 and, below that, loads and runs this same
    // file again; the run ends only at fine(17).
    registra({"command1_click(1)", "tasto_click(1)", "if stacx >= stacy(100)", "fine(17)",
              "form39.file1(1)", "stesso.prg", "form39.carica(run)"});
    ASSERT_TRUE(salva_programma(file_lavoro(cartella), cartella + "/stesso.prg"));
    sh().stackx = 0;
    sh().nuovo_numero = 0;
    esegui();
    EXPECT_EQ(sh().stackx, 100);
    EXPECT_EQ(sh().esecuzione_in_corso, 0);
    // No stop request and no dialog shows the chain of reloads ended as a normal end, not as an
    // error.
    EXPECT_EQ(t->stop_programma, 0);
    EXPECT_TRUE(fakes.dialogs->shown.empty());
}

// Files that cannot be loaded: an unexpected-error end, and the state, the
// formulas, the program files and the tape (off) stay byte for byte.
TEST_F(CaricaInCorsa, AFileThatCannotBeLoadedEndsTheRunAndChangesNothing) {
    // Good files of each kind are made first: buona.fml and buono.95d supply bytes for the
    // truncated cases, and buono.prg is cut for corto.prg.
    Shared& s = sh();
    s.formule[2] = "x";
    ASSERT_TRUE(file_formule::salva(cartella + "/buona.fml", 2, 2));
    const std::string buona = file("buona.fml");
    ASSERT_TRUE(stato::salva_95d(cartella + "/buono.95d"));
    const std::string buono = file("buono.95d");
    registra({"command1_click(1)"});
    ASSERT_TRUE(salva_programma(file_lavoro(cartella), cartella + "/buono.prg"));

    // Each case names a file, the argument that loads it, and its bytes. They are missing, empty,
    // cut short, filled with noise, or, for buona.fml, a good file given the argument -1.
    struct Caso {
        const char* nome;
        const char* argomento;
        std::string dati;  // "<none>": no such file
    } casi[] = {
        {"manca.95d", "95d", "<none>"},
        {"vuoto.95d", "95d", ""},
        {"corto.95d", "95d", buono.substr(0, buono.size() - 1)},
        {"rumore.95d", "95d", std::string(47525, '\x7F')},
        {"manca.fml", "3", "<none>"},
        {"vuoto.fml", "3", ""},
        {"rumore.fml", "3", "nothing here\r\n"},
        {"livello.fml", "3", " 11>x#@\r\n"},
        {"buona.fml", "-1", buona},
        {"manca.prg", "run", "<none>"},
        {"corto.prg", "run", file("buono.prg").substr(0, 31 * 30)},
        {"rumore.prg", "stop", std::string(33 * 30, 'z')},
    };
    for (const Caso& c : casi) {
        // For a .prg case the .pr1 companion gets the same bytes, so both files of the set are
        // present.
        if (c.dati != "<none>") {
            scrivi_file(c.nome, c.dati);
            if (std::string(c.nome).ends_with(".prg"))
                scrivi_file(rt::left(c.nome, std::string(c.nome).size() - 3) + "pr1", c.dati);
        }
        registra({"form39.file1(1)", c.nome, std::string("form39.carica(") + c.argomento + ")",
                  "command1_click(5)"});
        // The comment, a formula, stackx and a memory are set before the snapshot, so any partial
        // load shows up as a difference.
        scrivi_file("prog.txt", "commento\r\n");
        s.formule[5] = "y";
        s.stackx = 9;
        s.memorie[3] = 3;

        // The whole state is serialized before the run and again after it, so the two byte strings
        // must match exactly.
        rt::RecordBuffer prima(25);
        stato::scrivi(prima, s, stato::riservati());
        const auto formule = s.formule;
        const auto caselle = s.caselle;
        const std::string pra = file("prog.pra"), prb = file("prog.prb"), tape = file("tape.rg1");
        // One answer is queued for the error dialog the failed load brings up; its text must be
        // "Errore imprevisto. ".
        fakes.dialogs->answers.push_back(1);
        esegui();
        ASSERT_FALSE(fakes.dialogs->shown.empty()) << c.nome;
        EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. ") << c.nome;
        fakes.dialogs->shown.clear();

        rt::RecordBuffer dopo(25);
        stato::scrivi(dopo, s, stato::riservati());
        // State, formulas, cells, both program files, the comment and the tape file must all be
        // unchanged, and the run must be over with the run key enabled.
        EXPECT_EQ(dopo.bytes(), prima.bytes()) << c.nome;
        EXPECT_EQ(s.formule, formule) << c.nome;
        EXPECT_EQ(s.caselle, caselle) << c.nome;
        EXPECT_EQ(file("prog.pra"), pra) << c.nome;
        EXPECT_EQ(file("prog.prb"), prb) << c.nome;
        EXPECT_EQ(file("prog.txt"), "commento\r\n") << c.nome;
        EXPECT_EQ(file("tape.rg1"), tape) << c.nome;
        EXPECT_EQ(s.esecuzione_in_corso, 0) << c.nome;
        EXPECT_TRUE(t->c("esegui").enabled()) << c.nome;
    }
}

// The load window records the load; it loads nothing itself.
class Finestra39 : public test::ProgrammiFissi {
  public:
    // Writing mode on a new program, then the key "Open".
    Form39& apri() {
        // An empty program is recorded, writing mode starts with "inizia", and the Open key brings
        // up the load window, which is returned.
        registra({});
        t->c("inizia").click();
        t->c(tasti_programma::kTasti, tasti_programma::Apri).click();
        Form39* w = ui::app().loaded_form<Form39>();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // Selects the File1 entry whose text matches as a user would, and fails the test when that
    // name is not listed.
    static void scegli(Form39& w, const std::string& nome) {
        ui::Control& l = w.c("File1");
        for (int i = 0; i < l.list_count(); ++i) {
            if (l.list(i) == nome) {
                l.user_select(i);
                return;
            }
        }
        ADD_FAILURE() << nome << " not listed";
    }
    static std::vector<std::string> elenco(Form39& w) {
        std::vector<std::string> v;
        for (int i = 0; i < w.c("File1").list_count(); ++i)
            v.push_back(w.c("File1").list(i));
        return v;
    }
};

// stato.95d and altro.prg are present too, so the list holding only somma.fml shows that the
// window lists formula files unless another kind is chosen.
TEST_F(Finestra39, AFormulaLoadIsRecordedAndReplayed) {
    Shared& s = sh();
    s.formule[2] = "a+b*2";
    ASSERT_TRUE(file_formule::salva(cartella + "/somma.fml", 2, 2));
    scrivi_file("stato.95d", "");
    scrivi_file("altro.prg", "");

    Form39& w = apri();
    EXPECT_TRUE(w.visible());
    // The window opens centred on the screen.
    EXPECT_EQ(w.left(), (ui::app().screen_width() - w.width()) / 2);
    EXPECT_EQ(w.top(), (ui::app().screen_height() - w.height()) / 2);
    EXPECT_EQ(w.caption(), "Load");
    EXPECT_EQ(w.c("Command1").caption(), "CARICA");
    EXPECT_EQ(w.c("Label1").caption(), "In registro");
    EXPECT_EQ(elenco(w), std::vector<std::string>{"somma.fml"});
    w.c("Numero").user_text("3");
    scegli(w, "somma.fml");
    w.c("Command1").click();
    EXPECT_FALSE(ui::app().is_loaded<Form39>());
    t->c("inizia").click();
    // Clicking CARICA records four lines and closes the window; "inizia" then ends writing so the
    // recorded lines can be read back.
    EXPECT_EQ(linee(), (std::vector<std::string>{"form39.appdir()", "form39.file1(1)", "somma.fml",
                                                 "form39.carica(3)"}));
    EXPECT_EQ(rt::trim(file_programmi().prb.leggi(35)), "CARICA on level 3");

    // Only level 3 is checked after the replay; level 2 staying empty shows that the level typed
    // in Numero decides where the formulas go.
    s.formule[2].clear();
    s.formule[3].clear();
    esegui();
    EXPECT_EQ(s.formule[3], "a+b*2");
    EXPECT_EQ(s.formule[2], "");
}

// Each option set chooses a kind of file and a next step, and with it the argument that ends the
// recorded carica line.
TEST_F(Finestra39, TheKindOfFileAndTheNextStepChooseTheArgument) {
    for (const char* nome : {"a.prg", "b.95d", "c.fml"})
        scrivi_file(nome, "");
    struct Caso {
        std::vector<const char*> opzioni;
        const char* sottoprogramma;
        const char* file;
        std::vector<std::string> elenco;
        const char* argomento;
    } casi[] = {
        {{"Option3", "Option6"}, "", "a.prg", {"a.prg"}, "stop"},
        {{"Option3"}, "", "a.prg", {"a.prg"}, "run"},
        {{"Option3", "Option8"}, " b ", "a.prg", {"a.prg"}, "b"},
        {{"Option5"}, "", "b.95d", {"b.95d"}, "95d"},
        {{"Option4"}, "", "c.fml", {"c.fml"}, "0"},
    };
    // In the table, Option3 alone gives "run", with Option6 "stop", and with Option8 the
    // subprogram typed in SubP, trimmed from " b " to "b". Option5 gives "95d", and Option4 gives
    // "0" when nothing is typed in Numero.
    for (const Caso& c : casi) {
        Form39& w = apri();
        for (const char* o : c.opzioni)
            w.c(o).click();
        if (*c.sottoprogramma) {
            EXPECT_TRUE(w.c("SubP").visible());
            w.c("SubP").user_text(c.sottoprogramma);
        }
        // Frame3 is shown only while Option3 is set, and Numero only while Option4 is set.
        EXPECT_EQ(w.c("Frame3").visible(), w.c("Option3").value() != 0);
        EXPECT_EQ(w.c("Numero").visible(), w.c("Option4").value() != 0);
        EXPECT_EQ(elenco(w), c.elenco) << c.argomento;
        scegli(w, c.file);
        w.c("Command1").click();
        t->c("inizia").click();
        EXPECT_EQ(linee().back(), std::string("form39.carica(") + c.argomento + ")");
    }
}

// A 56-character name is recorded as file1(2) followed by two pieces of 28, since the recorded
// name is cut into pieces of 28 characters.
TEST_F(Finestra39, AnyFolderKeepsTheWholePathInPiecesOf28) {
    const std::string nome = std::string(52, 'n') + ".fml";  // 56 characters
    scrivi_file(nome, "");
    Form39& w = apri();
    // The program folder: the name alone.
    scegli(w, nome);
    EXPECT_EQ(sh().testo_lungo, nome);
    EXPECT_EQ(linee(), (std::vector<std::string>{"form39.appdir()", "form39.file1(2)",
                                                 nome.substr(0, 28), nome.substr(28)}));

    // Option2 widens the window and moves its contents to the any-folder layout, enables folder
    // and drive choice, and makes testo_lungo hold the full path.
    w.c("Option2").click();
    EXPECT_EQ(w.width(), Form39::kLarghezzaQualsiasi);
    EXPECT_EQ(w.c("contenitore").left(), Form39::kSinistraQualsiasi);
    EXPECT_TRUE(w.c("Dir1").enabled());
    EXPECT_TRUE(w.c("Drive1").enabled());
    scegli(w, nome);
    EXPECT_EQ(sh().testo_lungo, cartella + "/" + nome);

    // A drive that cannot be read: a message, and the lists stay.
    ui::Control& drive = w.c("Drive1");
    // An entry for a folder that does not exist stands for a drive that cannot be read.
    drive.add_item(cartella + "/sparito");
    const int scelto = drive.list_index();
    fakes.dialogs->answers.push_back(1);
    // The queued answer closes the message; afterwards Dir1 still shows the program folder and the
    // drive list goes back to its earlier choice.
    drive.user_select(drive.list_count() - 1);
    EXPECT_EQ(fakes.dialogs->shown.back(), "Inserire dischetto nel floppy");
    EXPECT_EQ(w.c("Dir1").path, cartella);
    EXPECT_EQ(drive.list_index(), scelto);

    // Option1 returns to the program-folder layout and disables folder choice.
    w.c("Option1").click();
    EXPECT_EQ(w.width(), Form39::kLarghezzaQuorvant);
    EXPECT_EQ(w.c("contenitore").left(), Form39::kSinistraQuorvant);
    EXPECT_FALSE(w.c("Dir1").enabled());
}

TEST_F(Finestra39, OutsideWritingModeCaricaOnlyClicks) {
    scrivi_file("c.fml", "");
    Form39& w = apri();
    t->c("inizia").click();  // writing ends; the window stays
    const std::vector<std::string> prima = linee();
    sh().modo_suono = 1;
    fakes.sound->played.clear();
    scegli(w, "c.fml");
    // With writing mode over, CARICA only plays its click sound: nothing is recorded and the
    // window stays loaded.
    w.c("Command1").click();
    EXPECT_EQ(fakes.sound->played.size(), 1u);
    EXPECT_EQ(linee(), prima);
    EXPECT_TRUE(ui::app().is_loaded<Form39>());
}

}  // namespace
}  // namespace calc
