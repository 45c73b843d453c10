// A run whose program files cannot be read, whatever the moment, ends as a
// failed run: one message that names the file and why, the running label
// gone, every key enabled again, the running flag cleared. The calculator then takes digits, ENT
// and + and its OFF saves the state that the next start shows. Every case starts as a user does: a
// fresh data folder, saving at exit and loading at start on, a program recorded with the keys R,
// PRO, Scrivi, 3 (and Return), Scrivi. A file made unreadable loses its read right and is named to
// the file layer's fault hook as well, which stops a reader that runs as the superuser.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tasti_programma.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/tasti_principale.h"

namespace calc {
namespace {

namespace fs = std::filesystem;
namespace tp = tasti_programma;

constexpr const char* kImprevisto = "Errore imprevisto. ";
constexpr const char* kCartella = "Al suo posto c'\u00e8 una cartella";
constexpr const char* kNegato = "Autorizzazione negata";

// What is done to a program file.
enum class Guasto { cartella, illeggibile, manca, corto, rimesso, tubo };

class CorsaFallita : public ::testing::Test {
  protected:
    void SetUp() override { avvia(); }
    void TearDown() override {
        rt::file_faults() = {};
        ui::app().reset();
        file_tape().chiudi();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        stato_tape() = StatoTape{};
    }

    // A fresh data folder and a start on it, saving at exit and loading at
    // start switched on.
    void avvia() {
        TearDown();
        fakes = prova::avvio_pulito();
        riavvia();
        ui::app().dispatch([&] {
            f().uscita_Click();
            f().apertura_Click();
        });
    }
    // The next start on the same folder.
    void riavvia() {
        ui::app().reset();
        file_tape().chiudi();
        stato_tape() = StatoTape{};
        // A step window shown modally by an error end is closed by its EXIT.
        ui::app().modal_script = [](ui::Form& form) { form.hide(); };
        reset_shared();
        ui::app().dispatch([] { Main(); });
        ASSERT_TRUE(ui::app().is_loaded<Form1>());
    }
    Form1& f() { return ui::app().form<Form1>(); }
    Tape& t() { return ui::app().form<Tape>(); }
    void clic(ui::Control& c) {
        ui::app().dispatch([&] { c.click(); });
    }
    void tasti(const char* sequenza) {
        ui::app().dispatch([&] { prova::premi(f(), sequenza); });
    }
    // R, PRO, Scrivi, 3, [Return,] Scrivi.
    void registra(bool con_errore) {
        clic(f().c("Registratore"));
        ASSERT_TRUE(ui::app().is_loaded<Tape>());
        clic(t().c("prog"));
        clic(t().c("inizia"));
        tasti("3");
        if (con_errore) clic(t().c(tp::kTasti, tp::Return));
        clic(t().c("inizia"));
        ASSERT_EQ(sh().numero_linee, con_errore ? 2 : 1);
    }
    std::string percorso(const std::string& nome) {
        return rt::native_path(percorso_programma(nome));
    }
    void guasta(const std::string& nome, Guasto g) {
        const std::string p = percorso(nome);
        std::error_code ec;
        switch (g) {
            case Guasto::cartella:
                salvati[nome] = rt::read_file(p).value_or(rt::Bytes{});
                fs::remove(p, ec);
                fs::create_directory(p);
                break;
            case Guasto::illeggibile:
                salvati[nome] = rt::read_file(p).value_or(rt::Bytes{});
                ::chmod(p.c_str(), 0);
                illeggibili.push_back(p);
                rt::file_faults().unreadable = [this](const std::string& q) {
                    for (const std::string& x : illeggibili)
                        if (q == x) return true;
                    return false;
                };
                break;
            case Guasto::manca:
                fs::remove(p, ec);
                break;
            case Guasto::tubo:
                salvati[nome] = rt::read_file(p).value_or(rt::Bytes{});
                fs::remove(p, ec);
                ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0);
                break;
            case Guasto::corto:
                // Cut inside the line count's record.
                fs::resize_file(p, 17, ec);
                break;
            case Guasto::rimesso:
                fs::remove_all(p, ec);
                ASSERT_TRUE(rt::write_file_atomic(p, salvati[nome]));
                std::erase(illeggibili, p);
                break;
        }
    }
    void esegui() { clic(t().c("esegui")); }

    svc::Fakes fakes;
    std::map<std::string, rt::Bytes> salvati;
    std::vector<std::string> illeggibili;
};

// A step of a case: a file broken or put back, now or once the run has
// run its first line; a run; the subprogram key A; Stop.
struct Passo {
    enum Tipo { guasto, guasto_in_corsa, corsa, tasto_a, stop_in_corsa } tipo;
    const char* file = "";
    Guasto come = Guasto::cartella;
};

// A failed run's message: the file it names and the reason it gives.
struct Messaggio {
    const char* file;
    const char* motivo;
};

struct Caso {
    const char* nome;
    bool con_errore;  // the program's second line is Return: an error end
    std::vector<Passo> passi;
    std::vector<Messaggio> messaggi;
};

TEST_F(CorsaFallita, EveryFailureEndsTheRunAndLeavesTheCalculatorWorking) {
    using P = Passo;
    const P corsa{P::corsa};
    // prog.pra a folder, a run that fails on it, prog.pra put back; then `p`
    // and a run.
    const auto dopo_una_fallita = [&](P p) {
        return std::vector<P>{
            {P::guasto, "prog.pra"}, corsa, {P::guasto, "prog.pra", Guasto::rimesso}, p, corsa};
    };
    const Caso casi[] = {
        {"prog.pra a folder", false, {{P::guasto, "prog.pra"}, corsa}, {{"prog.pra", kCartella}}},
        {"prog.pra unreadable",
         false,
         {{P::guasto, "prog.pra", Guasto::illeggibile}, corsa},
         {{"prog.pra", kNegato}}},
        // A missing program file is an empty program.
        {"prog.pra missing", false, {{P::guasto, "prog.pra", Guasto::manca}, corsa}, {}},
        {"prog.pra cut short", false, {{P::guasto, "prog.pra", Guasto::corto}, corsa}, {}},
        {"prog.pra a folder, put back, run again",
         false,
         {{P::guasto, "prog.pra"}, corsa, {P::guasto, "prog.pra", Guasto::rimesso}, corsa},
         {{"prog.pra", kCartella}}},
        {"prog.pra a folder, then the key A",
         false,
         {{P::guasto, "prog.pra"}, corsa, {P::tasto_a}},
         {{"prog.pra", kCartella}, {"prog.pra", kCartella}}},
        {"prog.pra unreadable, then the key A",
         false,
         {{P::guasto, "prog.pra", Guasto::illeggibile}, corsa, {P::tasto_a}},
         {{"prog.pra", kNegato}, {"prog.pra", kNegato}}},
        // The program files closed by a failed run: the error end's step
        // window reads prog.prb, opened again then.
        {"prog.prb a folder at an error end",
         true,
         dopo_una_fallita({P::guasto, "prog.prb"}),
         {{"prog.pra", kCartella}, {"prog.prb", kCartella}}},
        {"prog.prb unreadable at an error end",
         true,
         dopo_una_fallita({P::guasto, "prog.prb", Guasto::illeggibile}),
         {{"prog.pra", kCartella}, {"prog.prb", kNegato}}},
        {"prog.prb missing at an error end",
         true,
         dopo_una_fallita({P::guasto, "prog.prb", Guasto::manca}),
         {{"prog.pra", kCartella}}},
        {"prog.prb a folder mid-run",
         true,
         dopo_una_fallita({P::guasto_in_corsa, "prog.prb"}),
         {{"prog.pra", kCartella}, {"prog.prb", kCartella}}},
        {"prog.prb cut short mid-run",
         true,
         dopo_una_fallita({P::guasto_in_corsa, "prog.prb", Guasto::corto}),
         {{"prog.pra", kCartella}}},
        // The run reads the lines it took at its start.
        {"prog.pra cut short mid-run",
         true,
         {{P::guasto_in_corsa, "prog.pra", Guasto::corto}, corsa},
         {}},
        {"prog.pra a folder mid-run", true, {{P::guasto_in_corsa, "prog.pra"}, corsa}, {}},
        {"prog.prb a folder, the files open", true, {{P::guasto, "prog.prb"}, corsa}, {}},
        {"Stop mid-run", false, {{P::stop_in_corsa}, corsa}, {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        avvia();
        registra(c.con_errore);
        if (HasFatalFailure()) return;
        fakes.dialogs->shown.clear();
        for (const Passo& p : c.passi) {
            switch (p.tipo) {
                case Passo::guasto:
                    guasta(p.file, p.come);
                    break;
                case Passo::guasto_in_corsa:
                    ui::app().post([this, p] { guasta(p.file, p.come); });
                    break;
                case Passo::corsa:
                    esegui();
                    break;
                case Passo::tasto_a:
                    clic(t().c(tp::kTasti, tp::SottoA));
                    break;
                case Passo::stop_in_corsa:
                    ui::app().post([this] { t().c("stopT").click(); });
                    break;
            }
        }
        // The unforeseen-error message (string 11502), then which file could not be
        // read and why.
        std::vector<std::string> attesi;
        for (const Messaggio& m : c.messaggi)
            attesi.push_back(std::string(kImprevisto) +
                             "\r\nImpossibile leggere il file del programma:\r\n" +
                             percorso(m.file) + "\r\n" + m.motivo);
        EXPECT_EQ(fakes.dialogs->shown, attesi);

        Shared& s = sh();
        EXPECT_EQ(s.esecuzione_in_corso, 0);
        EXPECT_FALSE(t().c("Label4").visible());
        for (const char* nome : {"Cancella", "Stampa", "esegui", "Salva", "Carica", "prog",
                                 "inizia", "Command3", "Command5"})
            EXPECT_TRUE(t().c(nome).enabled()) << nome;
        EXPECT_TRUE(t().c("esegui").visible());
        EXPECT_TRUE(t().c(tp::kTasti, tp::SottoA).enabled());
        EXPECT_TRUE(f().c("Registratore").enabled());
        EXPECT_TRUE(f().c("Frame1").visible());
        EXPECT_TRUE(f().visible());

        // The calculator counts, and its OFF saves.
        tasti("Can 12 ENT 3 +");
        EXPECT_EQ(s.stackx, 15);
        EXPECT_EQ(s.stacky, 0);
        fakes.dialogs->shown.clear();
        clic(f().c("off"));
        EXPECT_TRUE(fakes.dialogs->shown.empty()) << fakes.dialogs->shown.front();
        EXPECT_FALSE(ui::app().is_loaded<Form1>());
        rt::file_faults() = {};
        riavvia();
        EXPECT_EQ(sh().stackx, 15);
    }
}

// The program view, or a line recorded while writing, on a program file that
// cannot be opened: text 4025 names the file and why, in the user's
// language; once the file is back the view shows the program again.
TEST_F(CorsaFallita, TheProgramViewNamesTheProgramFileItCannotOpen) {
    struct Caso {
        const char* nome;
        const char* file;
        Guasto come;
        bool scrivendo;  // broken while a program is being written, then a digit
        const char* motivo;
    } casi[] = {
        {"prog.pra a folder", "prog.pra", Guasto::cartella, false, kCartella},
        {"prog.pra unreadable", "prog.pra", Guasto::illeggibile, false, kNegato},
        {"prog.pra a pipe", "prog.pra", Guasto::tubo, false,
         "Al suo posto non c'\u00e8 un file ordinario"},
        {"prog.prb a folder", "prog.prb", Guasto::cartella, false, kCartella},
        {"prog.pra unreadable while writing", "prog.pra", Guasto::illeggibile, true, kNegato},
        {"prog.pra a folder while writing", "prog.pra", Guasto::cartella, true, kCartella},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        avvia();
        registra(false);
        if (HasFatalFailure()) return;
        if (c.scrivendo) {
            clic(t().c("inizia"));
            ASSERT_NE(sh().modo_scrittura, 0);
            guasta(c.file, c.come);
            fakes.dialogs->shown.clear();
            tasti("4");
            clic(t().c("inizia"));
        } else {
            clic(t().c("prog"));  // back to the tape
            ASSERT_EQ(sh().vista_programma, 0);
            guasta(c.file, c.come);
            fakes.dialogs->shown.clear();
            clic(t().c("prog"));
        }
        EXPECT_EQ(fakes.dialogs->shown,
                  std::vector<std::string>{"Impossibile aprire il file!\r\n" + percorso(c.file) +
                                           "\r\n" + c.motivo});
        if (c.scrivendo) continue;

        // The file back: the program is there, and nothing is said.
        guasta(c.file, Guasto::rimesso);
        rt::file_faults() = {};
        clic(t().c("prog"));
        clic(t().c("prog"));
        fakes.dialogs->shown.clear();
        EXPECT_EQ(sh().vista_programma, -1);
        EXPECT_EQ(sh().numero_linee, 1);
        EXPECT_TRUE(fakes.dialogs->shown.empty()) << fakes.dialogs->shown.front();
    }
}

// The same in each language: the reason too is the user's.
TEST_F(CorsaFallita, TheProgramFileAndTheReasonInEachLanguage) {
    const struct {
        const char* menu;
        const char* testo;
        const char* motivo;
    } lingue[] = {
        {"ita", "Impossibile aprire il file!", "Al suo posto c'\u00e8 una cartella"},
        {"eng", "It's impossible to open the file!", "A folder stands in its place"},
        {"deu", "Es ist unm\u00f6glich der File zu \u00f6ffnen!",
         "An seiner Stelle steht ein Ordner"},
        {"spa", "Imposible abrir el archivo!", "En su lugar hay una carpeta"},
    };
    registra(false);
    clic(t().c("prog"));
    guasta("prog.pra", Guasto::cartella);
    for (const auto& l : lingue) {
        SCOPED_TRACE(l.menu);
        clic(f().c(l.menu));
        fakes.dialogs->shown.clear();
        clic(t().c("prog"));
        EXPECT_EQ(fakes.dialogs->shown,
                  std::vector<std::string>{std::string(l.testo) + "\r\n" + percorso("prog.pra") +
                                           "\r\n" + l.motivo});
        if (sh().vista_programma != 0) clic(t().c("prog"));
    }
}

}  // namespace
}  // namespace calc
