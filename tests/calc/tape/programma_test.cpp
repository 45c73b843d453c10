// Keystroke programs as a user meets them: recording in the program view,
// the program files byte by byte, the listing, the runner with its
// statements and errors, and the editor's deletions, replacements and
// insertions with their jump targets.
#include "calc/tape/programma.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/tape/archivio.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/form16.h"
#include "calc/tape/form22.h"
#include "calc/tape/form23.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/real.h"
#include "platform/ui/application.h"
#include "tests/calc/tape/programmi_fixture.h"

namespace calc {
namespace {

std::string rec(const std::string& t) {
    std::string r = t;
    r.resize(30, ' ');
    return r;
}

class Programmi : public test::ProgrammiFissi {
  protected:
    void pro() { t->c("prog").click(); }
    void scrivi() { t->c("inizia").click(); }
    // Stores raw lines as a recording window does, after the lines already
    // stored.
    void registra(const std::vector<std::string>& linee) {
        if (sh().vista_programma != -1) pro();
        sh().modo_scrittura = -1;
        for (const std::string& l : linee) {
            sh().linea_programma = l;
            f->inserisci();
        }
        sh().modo_scrittura = 0;
        sh().esecuzione_in_corso = 0;
    }
    std::vector<std::string> righe() {
        std::vector<std::string> v;
        for (int i = Tape::kRighe - 1; i >= 0; --i)
            if (!t->c("Label9", i).caption().empty()) v.push_back(t->c("Label9", i).caption());
        return v;
    }
};

TEST_F(Programmi, RecordingInAFreshFolderWritesBothFilesExactly) {
    pro();
    EXPECT_EQ(
        file("prog.pra"), rec("0") + [] {
            std::string s;
            for (int r = 2; r <= 19; ++r)
                s += rec("33000");
            return s;
        }());
    scrivi();
    for (const char* k : {"3"})
        f->c("Command1", k[0] - '0').click();
    f->c("entra").click();
    f->c(tasti::kCifre, 4).click();
    f->c(tasti::kOperazioni, tasti::operazione::Piu).click();

    std::string pra = rec("4");
    for (int r = 2; r <= 19; ++r)
        pra += rec("33000");
    for (int r = 20; r <= 31; ++r)
        pra += rec("");
    pra += rec("command1_click(3)") + rec("entra_click(0)") + rec("command1_click(4)") +
           rec("tasto_click(1)");
    std::string prb;
    for (int r = 1; r <= 31; ++r)
        prb += rec("");
    prb += rec("3") + rec("ENT") + rec("4") + rec("+");
    EXPECT_EQ(file("prog.pra").size(), 1050u);
    EXPECT_EQ(file("prog.pra"), pra);
    EXPECT_EQ(file("prog.prb"), prb);
    EXPECT_EQ(sh().numero_linee, 4);
    EXPECT_EQ(righe(), (std::vector<std::string>{" 0) - 3", " 1) - ENT", " 2) - 4", " 3) - +"}));
    // Nothing was computed while recording.
    EXPECT_EQ(sh().stackx, 0);

    // Run it: 3 ENT 4 + leaves 7.
    scrivi();
    esegui();
    EXPECT_EQ(sh().stackx, 7);
    EXPECT_EQ(f->c("visualizzatore").caption(), "7.00");
}

// The disk fills while a line is recorded, at either program file, with
// room for 16 more bytes: 4025 naming that file and why, both files keep
// their bytes (no piece of a
// record stays at an end) and the program view opened again finds the same
// lines.
TEST_F(Programmi, ALineRecordedOnAFullDiskLeavesTheFilesAsTheyWere) {
    registra({"tasto_click(1)", "entra_click(0)"});
    for (const char* pieno : {"/prog.pra", "/prog.prb"}) {
        SCOPED_TRACE(pieno);
        const std::string pra = file("prog.pra"), prb = file("prog.prb");
        const auto limite = static_cast<std::int64_t>(file(pieno + 1).size()) + 16;
        const std::string nome = pieno;
        rt::file_faults().size_limit = [&](const std::string& p) -> std::optional<std::int64_t> {
            if (p.ends_with(nome)) return limite;
            return std::nullopt;
        };
        fakes.dialogs->shown.clear();
        fakes.dialogs->default_answer = 1;
        registra({"tasto_click(3)"});
        rt::file_faults() = {};
        EXPECT_EQ(fakes.dialogs->shown,
                  std::vector<std::string>{"Impossibile aprire il file!\r\n" + cartella + nome +
                                           "\r\nDisco pieno"});
        EXPECT_EQ(file("prog.pra"), pra);
        EXPECT_EQ(file("prog.prb"), prb);
        EXPECT_EQ(sh().numero_linee, 2);

        t->unload();
        t = &ui::app().form<Tape>();
        pro();
        EXPECT_EQ(sh().numero_linee, 2);
        EXPECT_EQ(linee(), (std::vector<std::string>{"tasto_click(1)", "entra_click(0)"}));
    }
    // With room again the line goes in after the others.
    registra({"tasto_click(3)"});
    EXPECT_EQ(linee(),
              (std::vector<std::string>{"tasto_click(1)", "entra_click(0)", "tasto_click(3)"}));
}

// A program file removed while it is open (deleted, its folder gone), and
// then nothing at its name, or a link to another file of the user's: a line
// recorded then reaches nobody, and is told as a write that failed, with
// why, never taken as recorded; the file the link leads to keeps its bytes.
TEST_F(Programmi, ALineRecordedIntoARemovedProgramFileIsToldAsNotWritten) {
    const std::string altro = cartella + "/lettera.txt";
    const struct {
        const char* nome;
        bool collegamento;
        const char* motivo;
    } casi[] = {{"nothing", false, "File non trovato"},
                {"a link to another file", true, "Al suo posto non c'\u00e8 un file ordinario"}};
    for (const auto& c : casi) {
        SCOPED_TRACE(c.nome);
        scrivi_file("lettera.txt", "Cara Anna, ci vediamo alle 5.");
        registra({"tasto_click(1)", "entra_click(0)"});
        ASSERT_TRUE(rt::remove_file(cartella + "/prog.pra"));
        if (c.collegamento) {
            ASSERT_EQ(::symlink(altro.c_str(), (cartella + "/prog.pra").c_str()), 0);
        }
        fakes.dialogs->shown.clear();
        fakes.dialogs->default_answer = 1;
        registra({"tasto_click(3)"});
        EXPECT_EQ(fakes.dialogs->shown,
                  std::vector<std::string>{"Impossibile aprire il file!\r\n" + cartella +
                                           "/prog.pra\r\n" + c.motivo});
        EXPECT_EQ(sh().numero_linee, 2);
        EXPECT_EQ(file("lettera.txt"), "Cara Anna, ci vediamo alle 5.");
        // The next case from a new program.
        pro();
        for (const char* nome : {"/prog.pra", "/prog.prb"})
            std::filesystem::remove(cartella + nome);
    }
}

// A program file that cannot be read when the program view opens: the view
// says so, a line recorded then says so too, and both files keep their
// bytes; readable again, the program is the one it was.
TEST_F(Programmi, AProgramFileThatCannotBeReadIsNeverWrittenOver) {
    registra({"tasto_click(1)", "entra_click(0)"});
    for (const char* illeggibile : {"/prog.pra", "/prog.prb"}) {
        SCOPED_TRACE(illeggibile);
        const std::string pra = file("prog.pra"), prb = file("prog.prb");
        t->unload();
        const std::string nome = illeggibile;
        rt::file_faults().unreadable = [nome](const std::string& p) { return p.ends_with(nome); };
        fakes.dialogs->shown.clear();
        fakes.dialogs->default_answer = 1;
        t = &ui::app().form<Tape>();
        pro();
        registra({"tasto_click(3)"});
        rt::file_faults() = {};
        // One fault, one message: the view opening and the line each say it
        // once, naming the file and why, and nothing else is said.
        EXPECT_EQ(fakes.dialogs->shown,
                  (std::vector<std::string>(2, "Impossibile aprire il file!\r\n" + cartella +
                                                   illeggibile + "\r\nAutorizzazione negata")));
        EXPECT_EQ(file("prog.pra"), pra);
        EXPECT_EQ(file("prog.prb"), prb);

        t->unload();
        t = &ui::app().form<Tape>();
        pro();
        EXPECT_EQ(linee(), (std::vector<std::string>{"tasto_click(1)", "entra_click(0)"}));
    }
}

// Two calculators on one data folder record into the program at the same
// moment, 100 lines each: every line of both is in the program, and the
// count says so.
TEST_F(Programmi, TwoCalculatorsRecordingAtOnceKeepEveryLine) {
    svc::get().locks = svc::make_file_locks(cartella);
    registra({});
    int via[2];
    ASSERT_EQ(::pipe(via), 0);
    std::vector<pid_t> figli;
    for (const char* linea : {"tasto_click(1)", "tasto_click(2)"}) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(via[1]);
            char c;
            while (::read(via[0], &c, 1) < 0 && errno == EINTR) {
            }
            sh().modo_scrittura = -1;
            for (int i = 0; i < 100; ++i) {
                sh().linea_programma = linea;
                f->inserisci();
            }
            ::_exit(fakes.dialogs->shown.empty() ? 0 : 1);
        }
        ASSERT_GT(pid, 0);
        figli.push_back(pid);
    }
    // Both start together.
    ::close(via[0]);
    ::close(via[1]);
    for (pid_t pid : figli) {
        int stato = 0;
        ASSERT_EQ(::waitpid(pid, &stato, 0), pid);
        EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << stato;
    }

    t->unload();
    t = &ui::app().form<Tape>();
    pro();
    EXPECT_EQ(sh().numero_linee, 200);
    const std::vector<std::string> v = linee();
    EXPECT_EQ(std::count(v.begin(), v.end(), "tasto_click(1)"), 100);
    EXPECT_EQ(std::count(v.begin(), v.end(), "tasto_click(2)"), 100);
    // Each line has its own listing beside it: one listing for each kind.
    std::map<std::string, std::set<std::string>> listati;
    for (int k = 0; k < static_cast<int>(v.size()); ++k)
        listati[v[k]].insert(rt::trim(file_programmi().prb.leggi(32 + k)));
    ASSERT_EQ(listati.size(), 2u);
    EXPECT_EQ(listati["tasto_click(1)"].size(), 1u);
    EXPECT_EQ(listati["tasto_click(2)"].size(), 1u);
    EXPECT_NE(listati["tasto_click(1)"], listati["tasto_click(2)"]);
}

// A run of a small program: the stack and the tape texts between the start
// and end markers.
struct CasoCorsa {
    const char* nome;
    std::vector<std::string> linee;
    double x_atteso;
    std::vector<std::string> tape;  // empty: not checked
};

class Corse : public Programmi, public ::testing::WithParamInterface<CasoCorsa> {};

TEST_P(Corse, RunsAndLogs) {
    const CasoCorsa& c = GetParam();
    registra(c.linee);
    Shared& s = sh();
    s.memorie[14] = 2;
    s.memorie[17] = 4;
    s.memorie[18] = 5;
    s.memorie[19] = 3;
    tape_acceso();
    const std::int64_t da = file_tape().conteggio() + 2;
    esegui();
    EXPECT_EQ(s.stackx, c.x_atteso) << c.nome;
    auto tape = testi_tape(da);
    ASSERT_GE(tape.size(), 2u) << c.nome;
    EXPECT_EQ(tape.front(), "INIZIO PROGRAMMA");
    EXPECT_EQ(tape.back(), "FINE PROGRAMMA");
    if (!c.tape.empty()) {
        std::vector<std::string> corpo;
        for (std::size_t i = 1; i + 1 < tape.size(); ++i)
            if (!rt::is_numeric(tape[i]) && tape[i] != "+" && tape[i] != "ENT")
                corpo.push_back(tape[i]);
        EXPECT_EQ(corpo, c.tape) << c.nome;
    }
    EXPECT_EQ(s.esecuzione_in_corso, 0);
}

// Sums x over a loop: 0 ENT, then x() + per pass.
std::vector<std::string> somma(const std::string& per) {
    return {"command1_click(0)", "entra_click(0)", "For x(" + per + ")",
            "Xfor(1)",           "tasto_click(1)", "next(0)"};
}

INSTANTIATE_TEST_SUITE_P(
    Programmi, Corse,
    ::testing::Values(
        CasoCorsa{"up", somma("1 To 3"), 6, {}}, CasoCorsa{"down", somma("3 To 1"), 6, {}},
        CasoCorsa{"once", somma("5 To 5"), 5, {}},
        CasoCorsa{"from memories", somma("To "), 2 + 3 + 4, {}},
        CasoCorsa{"after the loop x() is b - 1",
                  {"For x(1 To 3)", "next()", "Xfor(1)"},
                  2,
                  {"For x = 1 To 3", "Next", "Next", "Next", "x(1)"}},
        CasoCorsa{"exit for jumps past next",
                  {"For x(1 To 3)", "exF()", "command1_click(9)", "next()", "command1_click(8)"},
                  8,
                  {"For x = 1 To 3", "Exit For"}},
        CasoCorsa{
            "go to a line", {"Go To(2)", "command1_click(9)", "command1_click(7)"}, 7, {"Go To 2"}},
        CasoCorsa{"go to a label in any case",
                  {"Go To(LABEL 2)", "command1_click(9)", "Label 2", "command1_click(6)"},
                  6,
                  {"Go To LABEL 2"}},
        CasoCorsa{"a label with a comma is found",
                  {"Go To(label 1,5)", "command1_click(9)", "label 1,5", "command1_click(6)"},
                  6,
                  {"Go To label 1.5"}},
        CasoCorsa{"go to mem(19)",
                  {"Go To(A)", "command1_click(9)", "command1_click(8)", "command1_click(4)"},
                  4,
                  {"Go To mem(19)"}},
        CasoCorsa{"fractional target rounds half to even",
                  {"Go To(2.5)", "command1_click(9)", "command1_click(2)", "command1_click(3)"},
                  23,
                  {"Go To 2.5"}},
        CasoCorsa{"go sub and return",
                  {"Go Sub(3)", "command1_click(1)", "fine(17)", "command1_click(2)",
                   "entra_click(0)", "Return(15)"},
                  1,
                  {"Go Sub 3", "Return", "End"}},
        CasoCorsa{"subprogram call returns after the call",
                  {"Run SubProg. B", "command1_click(5)", "fine(17)", "B (3)", "command1_click(4)",
                   "entra_click(0)", "fine(17)"},
                  5,
                  {"Run SubProg. B", "End", "End"}},
        CasoCorsa{"compare with y, false skips one line",
                  {"command1_click(3)", "entra_click(0)", "command1_click(2)", "entra_click(0)",
                   "tasto_click(14)", "if stacx > stacy(y)", "command1_click(9)"},
                  2,
                  {"x-y", "If stackx > stacky"}},
        CasoCorsa{
            "compare with a number, true",
            {"command1_click(6)", "entra_click(0)", "if stacx >= stacy(6)", "command1_click(1)"},
            1,
            {"If stackx >= 6"}},
        CasoCorsa{
            "compare with mem(18)",
            {"command1_click(5)", "entra_click(0)", "if stacx = stacy(Q)", "command1_click(1)"},
            1,
            {"If stackx = mem(18)"}},
        CasoCorsa{"a false comparison skips the continuation records too",
                  {"if stacx <> stacy(0)", "display(2)", "A (x+1)", "+2", "command1_click(3)"},
                  3,
                  {"If stackx <> 0"}},
        CasoCorsa{"tape off and on",
                  {"No Tape (18)", "command1_click(1)", "Tape (18)", "command1_click(2)"},
                  12,
                  {"No Tape"}}));

// Each program error stops the run after its line and shows its text and the
// line in the step window.
TEST_F(Programmi, ProgramErrorsStopTheRunInTheStepWindow) {
    struct Caso {
        std::vector<std::string> linee;
        const char* errore;
        const char* riga;
    } casi[] = {
        {{"command1_click(1)", "exF()"}, "Errore: Next non esistente", " 1) - Exit For"},
        {{"Go To(Label 9)"}, "Errore: Label non esistente", " 0) - Go To Label 9"},
        {{"Return(15)"}, "Errore: Sub non esistente", " 0) - Return"},
        {{"Run SubProg. C"}, "Errore: Sub non esistente", " 0) - Run SubProg. C"},
        {{"entra_click(0)", "command1_click(0)", "tasto_click(7)", "command1_click(5)"},
         "Errore: Divisione per zero",
         " 2) - 1/x"},
    };
    for (const Caso& c : casi) {
        t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
        registra(c.linee);
        std::string errore, riga;
        bool visibile = false;
        ui::app().modal_script = [&](ui::Form& form) {
            ASSERT_EQ(form.name(), "Form22");
            errore = form.c("Label10").caption();
            visibile = form.c("Label10").visible();
            riga = form.c("Label4").caption();
            form.c("Command1").click();
        };
        esegui();
        ui::app().modal_script = nullptr;
        EXPECT_TRUE(visibile) << c.errore;
        EXPECT_TRUE(errore.starts_with(c.errore)) << errore;
        EXPECT_EQ(rt::rtrim(riga), c.riga);
        EXPECT_EQ(sh().errore_programma, 0);
        EXPECT_EQ(sh().esecuzione_in_corso, 0);
        EXPECT_TRUE(t->c("esegui").enabled());
    }
}

// A label name the user typed, "Label R&D": its "&" shows as typed, and
// marks no access key, in the program view and in the step window.
TEST_F(Programmi, ATypedLabelNameShowsItsAmpersandAsTyped) {
    pro();
    scrivi();
    ui::app().modal_script = [](ui::Form& form) {
        form.c("Text1").set_text("Label R&D");
        form.c("Command1").click();
    };
    t->c("command4", tasti_programma::Etichetta).click();
    ui::app().modal_script = nullptr;
    scrivi();
    ASSERT_EQ(rt::trim(file_programmi().pra.leggi(32)), "Label R&D");

    struct Visto {
        const char* dove;
        std::string didascalia;
        std::size_t digitata_da;
    };
    std::vector<Visto> visti;
    for (int i = 0; i < Tape::kRighe; ++i) {
        const ui::Control& riga = t->c("Label9", i);
        if (!rt::trim(riga.caption()).empty())
            visti.push_back({"the program view", riga.caption(), riga.typed_from()});
    }
    t->c(tasti_programma::kTasti, tasti_programma::Passo).click();
    ui::app().modal_script = [&](ui::Form& form) {
        const ui::Control& riga = form.c("Label4");
        visti.push_back({"the step window", riga.caption(), riga.typed_from()});
        form.c("Command1").click();
    };
    esegui();
    ui::app().modal_script = nullptr;

    ASSERT_EQ(visti.size(), 2u);
    for (const Visto& v : visti) {
        SCOPED_TRACE(v.dove);
        EXPECT_EQ(rt::rtrim(v.didascalia), " 0) - Label R&D");
        EXPECT_LE(v.digitata_da, v.didascalia.find('&'));
    }
}

TEST_F(Programmi, StepModeShowsEachLineWithItsNeighboursAndMemory) {
    registra({"command1_click(2)", "if stacx > stacy(A)", "Go To(B)", "Xfor(1)"});
    sh().memorie[18] = 7;
    sh().memorie[19] = 3;
    t->c(tasti_programma::kTasti, tasti_programma::Passo).click();
    EXPECT_EQ(t->c(tasti_programma::kTasti, tasti_programma::Passo).caption(), "Cont");
    std::vector<std::vector<std::string>> visti;
    ui::app().modal_script = [&](ui::Form& form) {
        visti.push_back({rt::rtrim(form.c("Label3").caption()),
                         rt::rtrim(form.c("Label4").caption()),
                         rt::rtrim(form.c("Label5").caption()), form.c("Label6").caption(),
                         form.c("Label7").caption()});
        form.c(visti.size() == 2 ? "Command2" : "Command1").click();
    };
    esegui();
    ui::app().modal_script = nullptr;
    ASSERT_EQ(visti.size(), 2u);  // EXIT at the second line runs the rest
    EXPECT_EQ(visti[0],
              (std::vector<std::string>{"", " 0) - 2", " 1) - if stacx >  Mem(18)", "", ""}));
    EXPECT_EQ(visti[1], (std::vector<std::string>{" 0) - 2", " 1) - if stacx >  Mem(18)",
                                                  " 2) - Go To B", "Mem =", "7"}));
    EXPECT_EQ(t->c(tasti_programma::kTasti, tasti_programma::Passo).caption(), "Step");
    EXPECT_EQ(sh().passo_passo, 0);
}

// In the program view, after the programming keys T (tape on) or Step, the
// keys of the main window log every line, the typed number's line too, and
// the rows keep showing the program.
TEST_F(Programmi, KeysAfterAProgrammingKeyKeepEveryTapeLine) {
    const std::vector<std::vector<int>> tasti = {{18}, {18, 16}, {18, 16, 16}};
    for (const auto& k : tasti) {
        SCOPED_TRACE(k.size());
        SetUp();
        registra({"command1_click(1)", "entra_click(0)"});
        const auto programma = righe();
        for (int i : k)
            t->c("command4", i).click();
        ASSERT_EQ(sh().tape_acceso, -1);
        const std::int64_t da = file_tape().conteggio() + 2;
        for (int cifra : {1, 2})
            f->c("Command1", cifra).click();
        f->c("entra").click();
        f->c(tasti::kCifre, 3).click();
        f->c(tasti::kOperazioni, tasti::operazione::Piu).click();
        EXPECT_EQ(testi_tape(da), (std::vector<std::string>{"12.00", "ENT", "3.", "+"}));
        EXPECT_EQ(sh().stackx, 15);
        EXPECT_EQ(righe(), programma);
        TearDown();
    }
}

// A run does not depend on an earlier one: a Next without its For at level
// 0 finds the loop stack as every run starts it.
TEST_F(Programmi, EachRunStartsWithTheLoopCountersCleared) {
    const std::vector<std::vector<std::string>> programmi = {
        {"next()", "Xfor(0)", "entra_click(0)"},
        {"For x(1 To 2)", "exF()", "next()", "next()", "Xfor(0)", "entra_click(0)"},
    };
    for (const auto& linee : programmi) {
        SCOPED_TRACE(linee.front() + " ...");
        ProgrammiFissi::registra(linee);  // a new program
        tape_acceso();
        std::vector<std::vector<std::string>> tape;
        std::vector<double> x;
        for (int corsa = 0; corsa < 3; ++corsa) {
            const std::int64_t da = file_tape().conteggio() + 2;
            esegui();
            tape.push_back(testi_tape(da));
            x.push_back(sh().stackx);
        }
        EXPECT_EQ(tape[1], tape[0]);
        EXPECT_EQ(tape[2], tape[0]);
        EXPECT_EQ(x[1], x[0]);
        EXPECT_EQ(x[2], x[0]);
    }
}

TEST_F(Programmi, PrintWritesTheDisplayToTheNotes) {
    registra({"command1_click(4)", "command1_click(2)", "Print(13)"});
    sh().decimali = 0;
    esegui();
    Form3& note = ui::app().form<Form3>();
    EXPECT_EQ(note.c("Note").text(), "\r\n      42" + std::string(26, ' '));
    EXPECT_TRUE(note.visible());
    EXPECT_EQ(sh().finestra_note, 1);
}

TEST_F(Programmi, StopEndsTheRunAfterTheCurrentLine) {
    registra({"Label 1", "command1_click(1)", "Go To(label 1)"});
    int giri = 0;
    // The key Stop, pressed while the run lets the loop take its turn.
    ui::app().post([&] { t->c("stopT").click(); });
    ui::app().post([&] { ++giri; });
    esegui();
    EXPECT_EQ(t->stop_programma, -1);
    EXPECT_EQ(sh().esecuzione_in_corso, 0);
    EXPECT_EQ(giri, 1);
}

TEST_F(Programmi, SubprogramKeysRunFromTheirHeaderOrComplain) {
    registra({"command1_click(1)", "fine(17)", "A (2)", "command1_click(7)"});
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(2)), "2");
    t->c(tasti_programma::kTasti, tasti_programma::SottoA).click();  // A
    EXPECT_EQ(sh().stackx, 7);
    fakes.dialogs->answers.push_back(1);
    t->c(tasti_programma::kTasti, tasti_programma::SottoN).click();  // N
    EXPECT_EQ(fakes.dialogs->shown.back(), "N: Sub non esistente");
}

// The listing texts, line kind by line kind, in Italian and English.
TEST_F(Programmi, ListingTextsByLineKind) {
    struct Caso {
        const char* grezza;
        const char* it;
        const char* en;
    } casi[] = {
        {"Print(13)", "Print", "Print"},
        {"exF(0)", "Exit For", "Exit For"},
        {"next(0 To 5)", "Next", "Next"},
        {"Return(15)", "Return", "Return"},
        {"Tape (18)", "Tape On", "Tape On"},
        {"No Tape (18)", "Tape Off", "Tape Off"},
        {"eur()", "European Date Format", "European Date Format"},
        {"hide quorvant()", "Hide Quorvant", "Hide Quorvant"},
        {"no sound()", "Sound OFF", "Sound OFF"},
        {"VE h()", "VE h", "VE h"},
        {"A (12)", "PRG. A", "PRG. A"},
        {"Xfor( 2 )", "x(2)", "x(2)"},
        {"Go To(Label 3)", "Go To Label 3", "Go To Label 3"},
        {"Go Sub(17)", "Go Sub 17", "Go Sub 17"},
        {"For x(0 To 10)", "For X = 0 To 10", "For X = 0 To 10"},
        {"For x(To 5)", "For X = mem(14) To 5", "For X = mem(14) To 5"},
        {"For x(1 To )", "For X = 1 To mem(17)", "For X = 1 To mem(17)"},
        {"if stacx > stacy(5)", "if stacx >  5", "if stacx >  5"},
        {"if stacx >= stacy(y)", "if stacx >= stacy", "if stacx >= stacy"},
        {"if stacx < stacy(A)", "if stacx <  Mem(18)", "if stacx <  Sto(18)"},
        {"fine(17)", "Fine", "End"},
        {"command6_click()", "Open Costanti", "Open Constants"},
        {"tasto_click(8)", "y^x", "y^x"},
        {"command1_click(13)", "A", "A"},
        {"entra_click(0)", "ENT", "ENT"},
        {"command5_click(50)[3]", "reg.", "reg."},
        {"val_x(3)[2]", "C = ", "C = "},
        {"reg_1(0)[1]", "W1 = ", "W1 = "},
        {"label 3", "Label 3", "Label 3"},
        {"x+1)*", "x+1)*", "x+1)*"},
        {"form34.command1(0)", "form34.command1(0)", "form34.command1(0)"},
        {"integrale(1)", "Integrale (Gaussiana)", "Integrale (Gaussiana)"},
        {"ugual_click()", "=", "="},
    };
    for (const char* lingua : {"it", "en"}) {
        sh().lingua = lingua;
        f->ling1();
        for (const Caso& c : casi) {
            sh().linea_programma = c.grezza;
            t->traduci();
            EXPECT_EQ(rt::rtrim(sh().linea_programma.str()),
                      rt::rtrim(std::string(lingua) == "it" ? c.it : c.en))
                << c.grezza << " " << lingua;
        }
    }
}

// A ten-line program with jumps and a header, edited through the editor
// window: deletions, insertions with each choice, a replacement.
class Editor : public Programmi {
  protected:
    void SetUp() override {
        Programmi::SetUp();
        registra({"Go To(7)", "Go To(3)", "B (2)", "command1_click(1)", "command1_click(2)",
                  "Go To(6)", "Go To(4)", "command1_click(3)", "B (8)", "Go Sub(9)"});
    }
    std::vector<std::string> grezze() {
        std::vector<std::string> v;
        for (std::int64_t k = 0; k < static_cast<std::int64_t>(sh().numero_linee); ++k)
            v.push_back(rt::trim(file_programmi().pra.leggi(32 + k)));
        return v;
    }
    // Opens the editor with a choice and line numbers; Form21 and Form17
    // answer with `si` and `scelta` (0 to 3 from "Nessuna").
    void modifica(const char* opzione, const std::string& riga, const std::string& prima = "",
                  bool si = true, int scelta = 3) {
        scrivi();
        ui::app().modal_script = [=](ui::Form& form) {
            if (form.name() == "Form16") {
                form.c(opzione).click();
                if (!prima.empty()) form.c("Text3").set_text(prima);
                form.c("Text2").set_text(riga);
                form.c("Command1").click();
            } else if (form.name() == "Form21") {
                form.c(si ? "si" : "no").click();
            } else if (form.name() == "Form17") {
                form.c("Option1", scelta).click();
                form.c("Command1").click();
            }
        };
        t->c("correggi").click();
    }
    void registra_in_modifica(const std::vector<std::string>& linee) {
        for (const std::string& l : linee) {
            sh().linea_programma = l;
            f->inserisci();
        }
    }
    void fine_inserimento() { t->c("correggi").click(); }
};

TEST_F(Editor, DeletingARangeMovesTargetsAndTheTable) {
    modifica("Option1", "4", "3");
    EXPECT_EQ(grezze(),
              (std::vector<std::string>{"Go To(5)", "Go To(3)", "B (2)", "Go To(4)", "Go To(3)",
                                        "command1_click(3)", "B (8)", "Go Sub(7)"}));
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(3)), "6");  // the later B header wins
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(1)), "8");
    EXPECT_EQ(sh().modo_scrittura, 0);
    EXPECT_EQ(rt::rtrim(file_programmi().prb.leggi(32)), "Go To 5");
}

TEST_F(Editor, DeletingTheOnlyHeaderEmptiesItsLetterAndNoKeepsEverything) {
    modifica("Option1", "9", "0", /*si=*/false);
    EXPECT_EQ(grezze().size(), 10u);
    EXPECT_EQ(sh().modo_scrittura, 0);
    modifica("Option1", "8", "2");
    EXPECT_EQ(grezze(), (std::vector<std::string>{"Go To(2)", "Go To(2)", "Go Sub(2)"}));
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(3)), "33000");
}

TEST_F(Editor, InsertingKeepsTargetsRightForEachChoice) {
    struct Caso {
        int scelta;  // Form17 option index: 0 none, 1 all but first, 2 all but inserted, 3 all
        std::vector<std::string> atteso;
    } casi[] = {
        // "Tutte": every target from the first inserted line on moves.
        {3,
         {"Go To(9)", "Go To(3)", "B (2)", "command1_click(1)", "Go To(8)", "Go To(6)",
          "command1_click(2)", "Go To(8)", "Go To(6)", "command1_click(3)", "B (8)", "Go Sub(11)"}},
        // All but the references to the first inserted line (4).
        {1,
         {"Go To(9)", "Go To(3)", "B (2)", "command1_click(1)", "Go To(8)", "Go To(4)",
          "command1_click(2)", "Go To(8)", "Go To(4)", "command1_click(3)", "B (8)", "Go Sub(11)"}},
        // All but the inserted lines' own targets.
        {2,
         {"Go To(9)", "Go To(3)", "B (2)", "command1_click(1)", "Go To(6)", "Go To(4)",
          "command1_click(2)", "Go To(8)", "Go To(6)", "command1_click(3)", "B (8)", "Go Sub(11)"}},
        // "Nessuna".
        {0,
         {"Go To(7)", "Go To(3)", "B (2)", "command1_click(1)", "Go To(6)", "Go To(4)",
          "command1_click(2)", "Go To(6)", "Go To(4)", "command1_click(3)", "B (8)", "Go Sub(9)"}},
    };
    for (const Caso& c : casi) {
        SetUp();
        modifica("Option3", "4", "", true, c.scelta);
        EXPECT_EQ(sh().modo_inserimento, -1);
        registra_in_modifica({"Go To(6)", "Go To(4)"});
        EXPECT_EQ(sh().numero_linee, 13);  // the marker stands
        EXPECT_EQ(rt::trim(t->c("Label9", 0).caption()).size() > 0, true);
        fine_inserimento();
        EXPECT_EQ(grezze(), c.atteso) << c.scelta;
        EXPECT_EQ(rt::trim(file_programmi().pra.leggi(3)), "10") << c.scelta;
        EXPECT_EQ(sh().modo_inserimento, 0);
        EXPECT_EQ(sh().modo_scrittura, 0);
        TearDown();
    }
}

TEST_F(Editor, InsertionShowsOldNumbersAndTheMarker) {
    modifica("Option3", "5");
    registra_in_modifica({"command1_click(7)", "command1_click(8)", "command1_click(9)"});
    EXPECT_EQ(sh().numero_linee, 14);
    t->c("VScroll1").set_value(13);
    sh().salta_scorrimento = 0;
    t->prog_in();
    std::vector<std::string> v;
    for (int i = Tape::kRighe - 1; i >= 0; --i)
        v.push_back(rt::rtrim(t->c("Label9", i).caption()));
    EXPECT_EQ(v, (std::vector<std::string>{" 0) - Go To 7", " 1) - Go To 3", " 2) - PRG. B",
                                           " 3) - 1", " 4) - 2", " 5) - 7", " 6) - 8", " 7) - 9",
                                           ">8)", " 5) - Go To 6", " 6) - Go To 4", " 7) - 3",
                                           " 8) - PRG. B", " 9) - Go Sub 9"}));
    fine_inserimento();  // Form17 answers "Nessuna" (3 in the script's terms)
    EXPECT_EQ(sh().numero_linee, 13);
}

// Ending an insertion that inserted nothing leaves both program files as
// they were, byte for byte, wherever the marker stood, also when the files
// hold records past the line count (the lower Cancella leaves them).
TEST_F(Editor, EndingAnInsertionWithoutLinesChangesNothing) {
    for (bool coda : {false, true}) {
        for (const char* riga : {"0", "4", "8"}) {
            SCOPED_TRACE(std::string(coda ? "records past the count, " : "") + "line " + riga);
            SetUp();
            if (coda) {
                scrivi();
                t->c("rimuovi").click();
                scrivi();
            }
            const std::string pra = file("prog.pra"), prb = file("prog.prb");
            const auto prima = grezze();
            modifica("Option3", riga);
            EXPECT_EQ(sh().modo_inserimento, -1);
            fine_inserimento();
            EXPECT_EQ(grezze(), prima);
            EXPECT_EQ(file("prog.pra"), pra);
            EXPECT_EQ(file("prog.prb"), prb);
            TearDown();
        }
    }
}

// After lines were inserted, nothing is left past the new last line.
TEST_F(Editor, AnInsertionLeavesNoRecordPastTheLastLine) {
    modifica("Option3", "4");
    registra_in_modifica({"command1_click(5)", "command1_click(6)"});
    fine_inserimento();
    ASSERT_EQ(sh().numero_linee, 12);
    EXPECT_EQ(file("prog.pra").size(), (31u + 12u) * 30u);
    EXPECT_EQ(file("prog.prb").size(), (31u + 12u) * 30u);
    EXPECT_EQ(grezze()[4], "command1_click(5)");
    EXPECT_EQ(grezze()[11], "Go Sub(11)");
}

// Closing the Tape window while an insertion is open ends the insertion
// first: no marker is left in the program, and the inserted lines stay.
TEST_F(Editor, ClosingTheWindowEndsAnOpenInsertion) {
    struct Caso {
        std::vector<std::string> inserite;
        std::vector<std::string> attese;  // lines 3 to 6 afterwards
    } casi[] = {
        {{}, {"command1_click(1)", "command1_click(2)", "Go To(6)", "Go To(4)"}},
        // Form17 answers "Tutte": the target 6 follows its line.
        {{"command1_click(9)"},
         {"command1_click(1)", "command1_click(9)", "command1_click(2)", "Go To(7)"}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.inserite.size());
        SetUp();
        const std::string pra = file("prog.pra"), prb = file("prog.prb");
        modifica("Option3", "4");
        registra_in_modifica(c.inserite);
        t->unload();
        EXPECT_EQ(sh().modo_inserimento, 0);
        EXPECT_EQ(sh().posizione_inserimento, -1);
        EXPECT_EQ(sh().modo_scrittura, 0);
        const auto n = static_cast<std::int64_t>(10 + c.inserite.size());
        EXPECT_EQ(sh().numero_linee, n);
        EXPECT_EQ(rt::trim(file_programmi().pra.leggi(1)), std::to_string(n));
        std::vector<std::string> righe;
        for (std::int64_t k = 0; k < n; ++k) {
            EXPECT_NE(rt::trim(file_programmi().pra.leggi(32 + k)), ">") << k;
            EXPECT_NE(rt::trim(file_programmi().prb.leggi(32 + k)), ">") << k;
        }
        for (std::int64_t k = 3; k <= 6; ++k)
            righe.push_back(rt::trim(file_programmi().pra.leggi(32 + k)));
        EXPECT_EQ(righe, c.attese);
        if (c.inserite.empty()) {
            EXPECT_EQ(file("prog.pra"), pra);
            EXPECT_EQ(file("prog.prb"), prb);
        }
        TearDown();
    }
}

TEST_F(Editor, ReplacingAHeaderUpdatesTheTableAsRemovingDoes) {
    modifica("Option2", "8");
    EXPECT_EQ(sh().modo_sostituzione, -1);
    registra_in_modifica({"command1_click(4)"});
    EXPECT_EQ(grezze()[8], "command1_click(4)");
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(3)), "2");  // the other B takes over
    EXPECT_EQ(sh().modo_scrittura, 0);
    EXPECT_EQ(sh().numero_linee, 10);
}

TEST_F(Editor, RemovingTheLastLineKeepsTheTableRight) {
    scrivi();
    t->c("rimuovi").click();  // Go Sub(9)
    t->c("rimuovi").click();  // B (8): the B at line 2 takes over
    EXPECT_EQ(sh().numero_linee, 8);
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(3)), "2");
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(1)), "8");
}

// The program view opened while one program file cannot be read: every
// edit then writes neither file (the other one changed alone would no longer
// match it), and readable again, the program is the one it was.
TEST_F(Editor, AnEditWithAProgramFileUnreadableWritesNeitherFile) {
    struct Modifica {
        const char* nome;
        std::function<void()> fai;
    } modifiche[] = {
        {"deleting lines 3 to 4", [this] { modifica("Option1", "4", "3"); }},
        {"inserting at line 4",
         [this] {
             modifica("Option3", "4");
             registra_in_modifica({"Go To(6)"});
             fine_inserimento();
         }},
        {"replacing line 8",
         [this] {
             modifica("Option2", "8");
             registra_in_modifica({"command1_click(4)"});
         }},
        {"removing the last line",
         [this] {
             scrivi();
             t->c("rimuovi").click();
         }},
    };
    const std::vector<std::string> programma = grezze();
    ASSERT_EQ(programma.size(), 10u);
    for (const Modifica& m : modifiche)
        for (const char* illeggibile : {"/prog.pra", "/prog.prb"}) {
            SCOPED_TRACE(std::string(m.nome) + ", " + illeggibile);
            const std::string pra = file("prog.pra"), prb = file("prog.prb");
            t->unload();
            const std::string nome = illeggibile;
            rt::file_faults().unreadable = [nome](const std::string& p) {
                return p.ends_with(nome);
            };
            fakes.dialogs->default_answer = 1;
            t = &ui::app().form<Tape>();
            pro();
            m.fai();
            ui::app().modal_script = nullptr;
            rt::file_faults() = {};
            EXPECT_EQ(file("prog.pra"), pra);
            EXPECT_EQ(file("prog.prb"), prb);

            t->unload();
            t = &ui::app().form<Tape>();
            pro();
            sh().modo_scrittura = 0;
            EXPECT_EQ(grezze(), programma);
        }
}

// The disk full under a program file an edit writes: the one message names
// that file and why.
TEST_F(Editor, AnEditOnAFullDiskNamesTheProgramFile) {
    struct Modifica {
        const char* nome;
        std::function<void()> fai;
        std::vector<const char*> scritti;  // the files the edit writes
    } modifiche[] = {
        {"deleting lines 3 to 4",
         [this] { modifica("Option1", "4", "3"); },
         {"/prog.pra", "/prog.prb"}},
        {"replacing line 8",
         [this] {
             modifica("Option2", "8");
             registra_in_modifica({"command1_click(4)"});
         },
         {"/prog.pra", "/prog.prb"}},
        {"removing the last line",
         [this] {
             scrivi();
             t->c("rimuovi").click();
         },
         {"/prog.pra"}},
    };
    for (const Modifica& m : modifiche)
        for (const char* pieno : m.scritti) {
            SCOPED_TRACE(std::string(m.nome) + ", " + pieno);
            SetUp();
            const std::string nome = pieno;
            rt::file_faults().size_limit = [nome](const std::string& p) {
                return p.ends_with(nome) ? std::optional<std::int64_t>(0) : std::nullopt;
            };
            fakes.dialogs->shown.clear();
            fakes.dialogs->default_answer = 1;
            m.fai();
            ui::app().modal_script = nullptr;
            rt::file_faults() = {};
            EXPECT_EQ(fakes.dialogs->shown,
                      std::vector<std::string>{"Impossibile aprire il file!\r\n" + cartella + nome +
                                               "\r\nDisco pieno"});
        }
}

TEST_F(Programmi, ContinuationRecordsAreNeverHeaders) {
    registra({"display(2)", "A (x+1)", "+B (2)", "command1_click(1)"});
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(2)), "33000");
    registra({"A (4)"});
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(2)), "4");
    // Removing the real header does not hand the letter to the piece.
    scrivi();
    t->c("rimuovi").click();
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(2)), "33000");
}

TEST_F(Programmi, ALineThatWouldBeCutIsNeverStored) {
    registra({"command1_click(1)"});
    fakes.dialogs->answers.push_back(1);
    registra({"form36.vettx(1.23456789012345E-200)"});
    EXPECT_EQ(fakes.dialogs->shown.back(), "Numero troppo grande.");
    EXPECT_EQ(sh().numero_linee, 1);
}

TEST_F(Programmi, ABadCountIsReportedAndTheLinesThereCount) {
    std::string pra = rec("99");
    for (int r = 2; r <= 19; ++r)
        pra += rec(r == 2 ? "7777" : "33000");
    for (int r = 20; r <= 31; ++r)
        pra += rec("");
    pra += rec("command1_click(5)") + rec("A (1)");
    ASSERT_TRUE(rt::write_file_atomic(cartella + "/prog.pra", pra));
    fakes.dialogs->answers.push_back(1);
    pro();
    EXPECT_EQ(fakes.dialogs->shown.back(), "Impossibile aprire il file!\r\n" + cartella +
                                               "/prog.pra"
                                               "\r\nIl suo contenuto non \u00e8 utilizzabile");
    EXPECT_EQ(sh().numero_linee, 2);
    // The table's 7777 names no line: no subprogram A.
    EXPECT_EQ(intestazione(file_programmi().pra, 2, 2), kNessunSottoprogramma);
    esegui();
    EXPECT_EQ(sh().stackx, 5);
}

TEST_F(Programmi, ProgrammingKeysRecordTheirLines) {
    pro();
    scrivi();
    ui::app().modal_script = [](ui::Form& form) {
        ui::Control& r = form.c("Text1");
        const std::string prompt = form.c("Label1").caption();
        if (prompt == "For x=") {
            form.c("Text4").set_text("");
            r.set_text("5");
        } else if (prompt == "Label ") {
            // "Lab(1)" is refused: the box empties and the prompt stays.
            r.set_text("Lab(1)");
            form.c("Command1").click();
            EXPECT_TRUE(form.visible());
            r.set_text("label .5");
        } else if (prompt.starts_with("Go")) {
            r.set_text("-2");
            EXPECT_EQ(r.text(), "");
            r.set_text("12");
        } else {
            r.set_text(".5");
        }
        form.c("Command1").click();
    };
    for (int k : {0, 10, 11, 12, 24, 13, 16, 16, 7, 17, 22}) {
        t->c("command4", k).click();
        sh().argomento_linea = "";
    }
    ui::app().modal_script = nullptr;
    std::vector<std::string> v;
    for (std::int64_t k = 0; k < static_cast<std::int64_t>(sh().numero_linee); ++k)
        v.push_back(rt::trim(file_programmi().pra.leggi(32 + k)));
    EXPECT_EQ(v, (std::vector<std::string>{"if stacx > stacy(0.5)", "For x(To 5)", "next()",
                                           "Go To(12)", "label 0.5", "Print(13)", "Step(16)",
                                           "Cont(16)", "A (8)", "fine(17)", "ran()"}));
    EXPECT_EQ(t->c(tasti_programma::kTasti, tasti_programma::Passo).caption(), "Step");
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(2)), "8");
}

TEST_F(Programmi, TheProgramViewScrollsByLineAndPageAndGoesBackToTheTape) {
    std::vector<std::string> linee;
    for (int i = 0; i < 30; ++i)
        linee.push_back("command1_click(" + std::to_string(i % 10) + ")");
    registra(linee);
    ui::Control& barra = t->c("VScroll1");
    EXPECT_EQ(barra.max, 29);
    EXPECT_EQ(barra.value(), 29);
    EXPECT_EQ(righe().front(), " 16) - 6");
    EXPECT_EQ(righe().back(), " 29) - 9");
    barra.user_scroll(28);  // one line up
    EXPECT_EQ(righe().back(), " 28) - 8");
    barra.user_scroll(28 - barra.large_change);  // one page up
    EXPECT_EQ(righe().back(), " 15) - 5");
    barra.user_scroll(5);  // near the top: empty rows above line 0 are hidden
    EXPECT_EQ(righe().front(), " 0) - 0");
    EXPECT_FALSE(t->c("Label9", 13).visible());

    // Back to the tape and again to the program: each view keeps its place.
    pro();
    EXPECT_EQ(sh().vista_programma, 0);
    EXPECT_FALSE(file_programmi().pra.aperto());
    pro();
    EXPECT_EQ(barra.value(), 5);
    EXPECT_EQ(righe().front(), " 0) - 0");
}

TEST_F(Programmi, PrintingTheProgramListsItsLines) {
    registra({"command1_click(3)", "entra_click(0)", "Go To(0)"});
    ui::app().modal_script = [](ui::Form& w) { w.c("Command1").click(); };
    t->c("Stampa").click();
    ui::app().modal_script = nullptr;
    ASSERT_EQ(fakes.printer->documents.size(), 1u);
    std::vector<std::string> stampate;
    for (const auto& riga : fakes.printer->documents[0].pages.back()) {
        std::string testo;
        for (const auto& pezzo : riga.pieces)
            testo += pezzo.text;
        if (!rt::trim(testo).empty()) stampate.push_back(rt::rtrim(testo));
    }
    ASSERT_GE(stampate.size(), 5u);
    EXPECT_EQ(rt::trim(stampate[1]), "Programma");
    EXPECT_EQ(stampate[2], std::string(20, ' ') + " 0) - 3");
    EXPECT_EQ(stampate[4], std::string(20, ' ') + " 2) - Go To 0");
}

// A bad file number during a line reopens the program files and tries the
// line once more; a second failure is an unexpected error that ends the run.
int chiusure = 0;
void chiudi_e_leggi(LineaReplay& l) {
    if (chiusure-- > 0) file_programmi().pra.chiudi();
    l.pezzi(0);
    file_programmi().pra.leggi(1);
}
constexpr RigaReplay kRighe52[] = {{"prova_file_chiuso", chiudi_e_leggi}};

TEST_F(Programmi, ABadFileNumberIsRetriedOnce) {
    static const bool registrate = [] {
        tabella_replay().registra("", kRighe52);
        return true;
    }();
    (void)registrate;
    registra({"prova_file_chiuso", "command1_click(4)"});
    chiusure = 1;
    esegui();
    EXPECT_EQ(sh().stackx, 4);

    registra({"command1_click(5)"});
    chiusure = 2;
    fakes.dialogs->answers.push_back(1);
    esegui();
    EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. ");
    EXPECT_EQ(sh().esecuzione_in_corso, 0);
    EXPECT_NE(sh().stackx, 45);
}

// A jump target that no line number can be ends the run with the
// unexpected-error message; it is never cast (the sanitizer build checks).
TEST_F(Programmi, AJumpBeyondEveryLineEndsTheRun) {
    for (const char* bersaglio : {"1E+300", "-1E+300", "9E+18"}) {
        SCOPED_TRACE(bersaglio);
        ProgrammiFissi::registra({"Go To(" + std::string(bersaglio) + ")", "command1_click(5)"});
        fakes.dialogs->answers.push_back(1);
        esegui();
        EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. ");
        EXPECT_EQ(sh().esecuzione_in_corso, 0);
        EXPECT_NE(sh().stackx, 5);
    }
}

TEST_F(Programmi, RunInWritingModeRecordsASubprogramCall) {
    pro();
    scrivi();
    ui::app().modal_script = [](ui::Form& form) {
        EXPECT_EQ(form.c("Label1").caption(), "RUN SubProg.: ");
        EXPECT_EQ(form.c("Text1").text(), "A");
        form.c("Text1").set_text("C");
        form.c("Command1").click();
    };
    t->c("esegui").click();
    ui::app().modal_script = nullptr;
    EXPECT_EQ(rt::trim(file_programmi().pra.leggi(32)), "Run SubProg. C");
    EXPECT_EQ(sh().numero_linee, 1);
}

TEST_F(Programmi, HiddenOpenLoadsTheWindowAtItsStoredPlace) {
    const FinestraReplay* eq = tabella_replay().finestra("form30");
    // The equations window is registered by its folder at start: a missing
    // row is a fault, not a reason to skip.
    ASSERT_NE(eq, nullptr) << "no replay row for the equations window";
    ASSERT_NE(eq->carica, nullptr) << "the equations window has no loader";
    fakes.store->save("Quorvant", "posizione", "EQ_vert", "1200");
    fakes.store->save("Quorvant", "posizione", "EQ_orr", "300");
    registra({"EQ h()"});
    esegui();
    ui::Form* f = eq->caricata();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->visible());
    EXPECT_EQ(f->top(), 1200);
    EXPECT_EQ(f->left(), 300);
}

// A running program loads a saved program and runs it, runs one of its
// subprograms, or only loads it; a failed load is an unexpected error.
TEST_F(Programmi, ARunLoadsAnotherProgram) {
    registra({"command1_click(4)", "fine(17)", "B (2)", "command1_click(6)"});
    ASSERT_TRUE(salva_programma(file_lavoro(cartella), cartella + "/altro.prg"));
    struct Caso {
        const char* argomento;
        double x;
    } casi[] = {{"run", 4}, {"B", 6}, {"stop", 0}, {"J", 0}};
    for (const Caso& c : casi) {
        t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
        registra({"form39.file1(1)", "altro.prg", std::string("form39.carica(") + c.argomento + ")",
                  "command1_click(9)"});
        EXPECT_EQ(rt::rtrim(file_programmi().prb.leggi(34)),
                  std::string("CARICA") + (c.argomento == std::string("run")    ? " and run"
                                           : c.argomento == std::string("stop") ? " and stop"
                                           : c.argomento == std::string("B")    ? " and run Sub B"
                                                                             : " and run Sub J"));
        sh().stackx = 0;
        sh().nuovo_numero = 1;
        esegui();
        EXPECT_EQ(sh().stackx, c.x) << c.argomento;
        // The loaded program is the program now.
        EXPECT_EQ(sh().numero_linee, 4) << c.argomento;
        EXPECT_EQ(rt::trim(file_programmi().pra.leggi(32)), "command1_click(4)");
        EXPECT_EQ(sh().esecuzione_in_corso, 0);
    }

    // A subprogram the loaded program lacks; then a file that is not there.
    t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
    registra({"form39.file1(1)", "altro.prg", "form39.carica(C)"});
    std::string errore;
    ui::app().modal_script = [&](ui::Form& form) {
        errore = form.c("Label10").caption();
        form.c("Command1").click();
    };
    esegui();
    ui::app().modal_script = nullptr;
    EXPECT_EQ(errore, "Errore: Sub non esistente");

    t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
    registra({"form39.file1(1)", "manca.prg", "form39.carica(run)"});
    fakes.dialogs->answers.push_back(1);
    esegui();
    EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. ");
    EXPECT_EQ(sh().numero_linee, 3);  // the current program stays
}

TEST_F(Programmi, TheCommentIsShownSavedAndReloaded) {
    pro();
    t->c("istruzioni").click();
    Form23& f = ui::app().form<Form23>();
    EXPECT_TRUE(f.visible());
    f.c("Text1").set_text("Somma di tre numeri\r\nperò veloce");
    t->c("istruzioni").click();
    EXPECT_FALSE(f.visible());
    EXPECT_EQ(file("prog.txt"), "Somma di tre numeri\r\nper\xF2 veloce\r\n");
    // Back to the tape and again to the program: the box is filled again.
    pro();
    f.c("Text1").set_text("");
    pro();
    EXPECT_EQ(f.c("Text1").text(), "Somma di tre numeri\r\nperò veloce\r\n");
    // Clearing the program clears its comment.
    scrivi();
    t->c("Cancella").click();
    EXPECT_EQ(file("prog.txt"), "<missing>");
    EXPECT_EQ(f.c("Text1").text(), "");
}

}  // namespace
}  // namespace calc
