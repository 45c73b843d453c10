// The data folder under any name a folder can have on Linux: a backslash,
// quotes, "%", "$", spaces, letters of other scripts. A first start, OFF
// with saving on exit and loading at start ticked, and a second start: every
// file lands under that folder, nowhere else, and the second start reads
// each of them back with nothing said. A state file chosen in that folder
// (direct.cdm) is written there at the exit and read at the next start.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <set>
#include <string>

#include "calc/engine/direct_cdm.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

namespace fs = std::filesystem;

// Folder names, each the last part of the data folder ($XDG_DATA_HOME).
const char* const kNomi[] = {
    "a\\b",
    "a\\",
    "\\b",
    "\\\\server\\share",
    "C:\\dati",
    "it's \"quoted\"",
    "100% $HOME ${USER} `id`",
    " spaces  around ",
    "\xD0\xAE\xD1\x80\xD0\xB8\xD0\xB9 \xE6\x95\xB0\xE6\x8D\xAE \xCE\xB5\xCE\xBB",
    "a&b #1 | @x; [y]*?",
    "caff\xE8 in Latin-1",
    "two\nlines\tand a tab",
};

class CartellaDati : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string modello = (fs::temp_directory_path() / "quorvant-cartella-XXXXXX").string();
        ASSERT_NE(::mkdtemp(modello.data()), nullptr);
        base_ = modello;
    }
    void TearDown() override {
        chiudi();
        svc::install_fakes();
        std::error_code ec;
        fs::remove_all(base_, ec);
    }
    void chiudi() {
        ui::app().reset();
        file_tape().chiudi();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
    }
    // The fakes on the data folder `dati`, as a program started with
    // XDG_DATA_HOME=dati finds it.
    void su_cartella(const std::string& dati) {
        fakes_ = svc::make_fakes();
        fakes_.paths = std::make_shared<svc::FakePaths>(dati);
        fakes_.dialogs->default_answer = 1;
        svc::install(svc::fakes_registry(fakes_));
    }
    Form1& avvia() {
        chiudi();
        reset_shared();
        ripristina_file_stato();
        ui::app().dispatch([] { Main(); });
        return ui::app().form<Form1>();
    }
    void esci(Form1& f) {
        ui::app().dispatch([&] { f.off_Click(); });
    }
    // Every ordinary file under `cartella`, relative to it.
    static std::set<std::string> file_in(const std::string& cartella) {
        std::set<std::string> v;
        std::error_code ec;
        for (fs::recursive_directory_iterator it(cartella, ec), fine; !ec && it != fine;
             it.increment(ec))
            if (it->is_regular_file()) v.insert(fs::relative(it->path(), cartella).string());
        return v;
    }
    // A program of one line, stored as a recording window stores it.
    void registra(Form1& f, const std::string& linea) {
        Tape& t = ui::app().form<Tape>();
        ui::app().dispatch([&] {
            if (sh().vista_programma != -1) t.c("prog").click();
            t.Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
            sh().modo_scrittura = -1;
            sh().linea_programma = linea;
            f.inserisci();
            sh().modo_scrittura = 0;
            t.c("prog").click();
        });
    }
    // The program's stored lines, as the program view reads them.
    std::vector<std::string> linee_del_programma() {
        Tape& t = ui::app().form<Tape>();
        ui::app().dispatch([&] { t.c("prog").click(); });
        std::vector<std::string> v;
        for (int l = 0; l < static_cast<int>(sh().numero_linee); ++l)
            v.push_back(rt::trim(file_programmi().pra.leggi(32 + l)));
        ui::app().dispatch([&] { t.c("prog").click(); });
        return v;
    }
    std::vector<std::string>& detti() { return fakes_.dialogs->shown; }

    std::string base_;
    svc::Fakes fakes_;
};

TEST_F(CartellaDati, EveryFileLandsInTheDataFolderAndReadsBack) {
    int caso = 0;
    for (const char* nome : kNomi) {
        SCOPED_TRACE(nome);
        // A folder of its own for each name, to hold whatever the run writes.
        const std::string sopra = base_ + "/" + std::to_string(++caso);
        auto file_scritti = [&] { return file_in(sopra); };
        const std::string dati = sopra + "/" + nome;
        ASSERT_TRUE(fs::create_directories(dati));
        su_cartella(dati);

        Form1& f = avvia();
        EXPECT_TRUE(detti().empty()) << detti().front();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
            f.reg_s_Click();
            f.Command1_Click(7);
            f.entra_Click();
        });
        sh().formule[0] = "x*7";
        registra(f, "command1_click(4)");
        const float righe = sh().linee_tape;
        EXPECT_GT(righe, 1.0f);
        esci(f);
        EXPECT_TRUE(detti().empty()) << detti().front();

        // Under the folder, and nowhere else.
        const std::string programma = std::string(nome) + "/quorvant/";
        for (const char* file : {"quorvant.mcd", "tape.rg1", "prog.pra", "prog.prb",
                                 "windows/zi98d.dmc", "windows/quorvant.fml", "windows/tasto.wav"})
            EXPECT_TRUE(file_scritti().count(programma + file)) << file;
        for (const std::string& file : file_scritti())
            EXPECT_EQ(file.rfind(programma, 0), 0u) << file;

        Form1& g = avvia();
        EXPECT_TRUE(detti().empty()) << detti().front();
        EXPECT_TRUE(g.c("apertura").checked());
        EXPECT_TRUE(g.c("reg_s").checked());
        EXPECT_EQ(sh().stackx, 7);
        EXPECT_EQ(sh().formule[0], "x*7");
        EXPECT_EQ(sh().linee_tape, righe);
        EXPECT_EQ(linee_del_programma(), std::vector<std::string>{"command1_click(4)"});
        EXPECT_EQ(g.c("dirsal").caption(), "Directo&y: " + dati + "/quorvant/quorvant.mcd");

        // A state file chosen in the folder itself, as the folder dialog
        // does: written there at the exit, read from there at the next start.
        const std::string scelto = dati + "/stato scelto.mcd";
        ASSERT_TRUE(direct::scrivi(fakes_.paths->program_folder(), scelto));
        g.c("dirsal").set_caption("Directory: " + scelto);
        ui::app().dispatch([&] { g.Command1_Click(3); });
        esci(g);
        EXPECT_TRUE(detti().empty()) << detti().front();
        EXPECT_TRUE(file_scritti().count(std::string(nome) + "/stato scelto.mcd"));

        Form1& h = avvia();
        EXPECT_TRUE(detti().empty()) << detti().front();
        EXPECT_EQ(h.c("dirsal").caption(), "Directo&y: " + scelto);
        EXPECT_EQ(sh().stackx, 3);
        esci(h);
        for (const std::string& file : file_scritti())
            EXPECT_EQ(file.rfind(std::string(nome) + "/", 0), 0u) << file;
    }
}

}  // namespace
}  // namespace calc
