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
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

class CaricaInCorsa : public ::testing::Test {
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
    }
    void TearDown() override {
        ui::app().reset();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        file_tape().chiudi();
    }
    std::string file(const std::string& nome) {
        auto b = rt::read_file(cartella + "/" + nome);
        return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
    }
    void scrivi_file(const std::string& nome, const std::string& dati) {
        ASSERT_TRUE(rt::write_file_atomic(cartella + "/" + nome, dati));
    }
    // Stores raw lines as a recording window does (a new program each time).
    void registra(const std::vector<std::string>& linee) {
        if (sh().vista_programma != -1) t->c("prog").click();
        t->Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
        sh().modo_scrittura = -1;
        for (const std::string& l : linee) {
            sh().linea_programma = l;
            f->inserisci();
        }
        sh().modo_scrittura = 0;
        sh().esecuzione_in_corso = 0;
    }
    void tape_acceso() {
        if (t->tape_escluso == -1) t->c("command4", 18).click();
    }
    void esegui() { t->c("esegui").click(); }
    std::vector<std::string> testi_tape(std::int64_t da = 3) {
        std::vector<std::string> v;
        for (std::int64_t r = da; r <= file_tape().conteggio() + 1; ++r)
            v.push_back(rt::trim(file_tape().leggi(r)->substr(0, 26)));
        return v;
    }

    svc::Fakes fakes;
    std::string cartella;
    Form1* f = nullptr;
    Tape* t = nullptr;
};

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
    for (const char* nome : {"st.95d", "ST2.95D"}) {
        registra({"form39.file1(1)", nome, "form39.carica(95d)", "command1_click(7)"});
        tape_acceso();
        const std::int64_t da = file_tape().conteggio() + 2;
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

TEST_F(CaricaInCorsa, AFormulaFileGoesIntoTheNamedLevel) {
    Shared& s = sh();
    s.formule[2] = "a+b*2";
    s.caselle[2][1] = "3";
    s.registri_inferiori[2][1] = "b";
    s.formula_controllata[2] = -1;
    ASSERT_TRUE(file_formule::salva(cartella + "/somma.fml", 2, 2));
    struct Caso {
        const char* argomento;
        int livello;
    } casi[] = {{"3", 3}, {"12", 10}, {"0", 0}};
    for (const Caso& c : casi) {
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
        EXPECT_EQ(sh().numero_linee, 4) << c.argomento;
        EXPECT_EQ(file("prog.pra"), file("altro.prg")) << c.argomento;
        EXPECT_EQ(sh().esecuzione_in_corso, 0);
        EXPECT_TRUE(t->c("esegui").enabled());
    }
}

// A program that loads and runs itself again and again is restarted each
// time, never nested: a thousand loads end normally.
TEST_F(CaricaInCorsa, AProgramLoadingItselfEndsNormally) {
    registra({"command1_click(1)", "tasto_click(1)", "if stacx >= stacy(1000)", "fine(17)",
              "form39.file1(1)", "stesso.prg", "form39.carica(run)"});
    ASSERT_TRUE(salva_programma(file_lavoro(cartella), cartella + "/stesso.prg"));
    sh().stackx = 0;
    sh().nuovo_numero = 0;
    esegui();
    EXPECT_EQ(sh().stackx, 1000);
    EXPECT_EQ(sh().esecuzione_in_corso, 0);
    EXPECT_EQ(t->stop_programma, 0);
    EXPECT_TRUE(fakes.dialogs->shown.empty());
}

// Files that cannot be loaded: an unexpected-error end, and the state, the
// formulas, the program files and the tape (off) stay byte for byte.
TEST_F(CaricaInCorsa, AFileThatCannotBeLoadedEndsTheRunAndChangesNothing) {
    Shared& s = sh();
    s.formule[2] = "x";
    ASSERT_TRUE(file_formule::salva(cartella + "/buona.fml", 2, 2));
    const std::string buona = file("buona.fml");
    ASSERT_TRUE(stato::salva_95d(cartella + "/buono.95d"));
    const std::string buono = file("buono.95d");
    registra({"command1_click(1)"});
    ASSERT_TRUE(salva_programma(file_lavoro(cartella), cartella + "/buono.prg"));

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
        if (c.dati != "<none>") {
            scrivi_file(c.nome, c.dati);
            if (std::string(c.nome).ends_with(".prg"))
                scrivi_file(rt::left(c.nome, std::string(c.nome).size() - 3) + "pr1", c.dati);
        }
        registra({"form39.file1(1)", c.nome, std::string("form39.carica(") + c.argomento + ")",
                  "command1_click(5)"});
        scrivi_file("prog.txt", "commento\r\n");
        s.formule[5] = "y";
        s.stackx = 9;
        s.memorie[3] = 3;

        rt::RecordBuffer prima(25);
        stato::scrivi(prima, s, stato::riservati());
        const auto formule = s.formule;
        const auto caselle = s.caselle;
        const std::string pra = file("prog.pra"), prb = file("prog.prb"), tape = file("tape.rg1");
        fakes.dialogs->answers.push_back(1);
        esegui();
        ASSERT_FALSE(fakes.dialogs->shown.empty()) << c.nome;
        EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. ") << c.nome;
        fakes.dialogs->shown.clear();

        rt::RecordBuffer dopo(25);
        stato::scrivi(dopo, s, stato::riservati());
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

}  // namespace
}  // namespace calc
