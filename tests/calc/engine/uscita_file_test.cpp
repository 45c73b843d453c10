// What the exit writes, from a fresh data folder as a user starts:
// - the formulas file keeps every level the run neither loaded nor changed
//   as the file holds it, and takes the levels the run changed;
// - a formulas file that cannot be read at exit is left as it is, and the
//   user is told;
// - one exit replaces the settings file once, with every record the exit's
//   windows wrote.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/formulas_codec.h"
#include "calc/engine/logica/settings_codec.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/calcolatrice_prova.h"

namespace calc {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNonApribile = "Impossibile aprire il file!";

using prova::livello;
using prova::ripeti;
using prova::testo;

class Uscita : public prova::AvvioCalcolatrice {
  public:
    // The formula `f` typed on level `n` of the formula panel.
    void scrivi_formula(Form1& f, int n, const std::string& formula) {
        ui::app().dispatch([&] {
            if (sh().pannello_fun == 0) f.apri_f_Click();
            while (sh().livello != n)
                f.sali();
            f.c("display").set_text(formula);
            f.display_LostFocus();
        });
    }
    // The first runs of the user: loading and saving ticked, "x*7" on level
    // 0, OFF; then the state file goes and the next start says so, unticks
    // loading, and its OFF keeps the formulas file.
    void x7_poi_stato_perso() {
        Form1& f = avvia();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
        });
        scrivi_formula(f, 0, "x*7");
        esci(f);
        ASSERT_EQ(testo(rt::read_file(formule())), livello("x*7") + ripeti(livello(), 10) + "\r\n");
        ASSERT_TRUE(rt::remove_file(fakes.paths->program_folder() + "/quorvant.mcd"));
        Form1& g = avvia();
        ASSERT_EQ(detti().at(0), kStatoMancante);
        ASSERT_FALSE(g.c("apertura").checked());
        esci(g);
        detti().clear();
    }
    std::string formule() { return fakes.paths->windows_folder() + "/quorvant.fml"; }
    std::string impostazioni() { return fakes.paths->windows_folder() + "/zi98d.dmc"; }
    std::vector<std::string>& detti() { return fakes.dialogs->shown; }
};

// The exit's line made of the run's own levels and the file's others: a
// kept level comes back to the byte (escapes too), a level the file does not
// reach is the run's, and a file that is not there gives every level of the
// run.
TEST(UscitaFormule, OwnLevelsFromTheRunTheOthersFromTheFile) {
    Shared s;
    for (int j = 0; j < 11; ++j)
        s.formule[j] = "S" + std::to_string(j);
    std::array<bool, 11> propri{};
    propri[1] = propri[5] = true;
    const std::string escape = "p\\#q\\|r" + std::string("##|#|#|#|#|#|#|#|@");
    struct Caso {
        const char* nome;
        std::string file;
        std::string atteso;
    } casi[] = {
        {"two levels in the file", livello("a") + livello("b") + "\r\n",
         livello("a") + livello("S1") + livello("S2") + livello("S3") + livello("S4") +
             livello("S5") + livello("S6") + livello("S7") + livello("S8") + livello("S9") +
             livello("S10")},
        {"a kept level with escapes", escape + "\r\n",
         escape + livello("S1") + livello("S2") + livello("S3") + livello("S4") + livello("S5") +
             livello("S6") + livello("S7") + livello("S8") + livello("S9") + livello("S10")},
        {"no file", "",
         livello("S0") + livello("S1") + livello("S2") + livello("S3") + livello("S4") +
             livello("S5") + livello("S6") + livello("S7") + livello("S8") + livello("S9") +
             livello("S10")},
    };
    for (const Caso& c : casi) {
        const rt::Bytes file(c.file.begin(), c.file.end());
        EXPECT_EQ(testo(formule_file::contenuto_unito(file, s, propri)), c.atteso + "\r\n")
            << c.nome;
    }
}

// The run after those puts a formula on a level, or loads a formula file
// into one: its exit writes that level and keeps "x*7" on level 0.
TEST_F(Uscita, LevelsTheRunNeitherLoadedNorChangedKeepWhatTheFileHolds) {
    struct Caso {
        const char* nome;
        std::function<void(Uscita&, Form1&, const std::string& salvate)> fatto;
        std::string atteso;
    } casi[] = {
        {"w^2 typed on level 5",
         [](Uscita& t, Form1& f, const std::string&) { t.scrivi_formula(f, 5, "w^2"); },
         livello("x*7") + ripeti(livello(), 4) + livello("w^2") + ripeti(livello(), 5)},
        {"a formula file loaded into level 3",
         [](Uscita&, Form1&, const std::string& salvate) {
             ASSERT_TRUE(file_formule::carica(salvate, 3));
         },
         livello("x*7") + ripeti(livello(), 2) + livello("z-2") + ripeti(livello(), 7)},
        {"a formula typed, then taken back",
         [](Uscita& t, Form1& f, const std::string&) {
             t.scrivi_formula(f, 0, "y+1");
             t.scrivi_formula(f, 0, "");
             t.scrivi_formula(f, 9, "q/2");
         },
         livello("x*7") + ripeti(livello(), 8) + livello("q/2") + livello()},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        // A formula file of the user's, "z-2" saved from level 0.
        const std::string salvate = fakes.paths->program_folder() + "/mie.fml";
        sh().formule[0] = "z-2";
        ASSERT_TRUE(file_formule::salva(salvate, 0, 0));
        ASSERT_NO_FATAL_FAILURE(x7_poi_stato_perso());

        Form1& f = avvia();
        EXPECT_TRUE(detti().empty());
        c.fatto(*this, f, salvate);
        esci(f);
        EXPECT_TRUE(detti().empty()) << detti().front();
        EXPECT_EQ(testo(rt::read_file(formule())), c.atteso + "\r\n");

        // A start that loads again shows what the file holds.
        Form1& g = avvia();
        ui::app().dispatch([&] { g.apertura_Click(); });
        esci(g);
        avvia();
        EXPECT_EQ(sh().formule[0], "x*7");
        esci(ui::app().form<Form1>());
    }
}

// A formulas file that cannot be read when the exit comes to write it is
// left as it is, and the exit says that it could not open it; a run that
// changed nothing has nothing to write and says nothing.
TEST_F(Uscita, AFormulasFileThatCannotBeReadAtExitIsKeptAndSaid) {
    struct Caso {
        const char* nome;
        bool folder;          // a folder in its place, else a file the reader refuses
        bool carica_avvio;    // the run loaded the file at start
        const char* formula;  // typed on level 2 before OFF; "" for none
        std::vector<std::string> detto;
    } casi[] = {
        {"an unreadable file, a formula typed", false, false, "a+b", {kNonApribile}},
        {"a folder in its place, a formula typed", true, false, "a+b", {kNonApribile}},
        {"an unreadable file, loaded at start", false, true, "a+b", {kNonApribile}},
        {"an unreadable file, nothing typed", false, false, "", {}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        ASSERT_NO_FATAL_FAILURE(x7_poi_stato_perso());
        const auto prima = rt::read_file(formule());
        if (c.carica_avvio) {
            // Loading ticked again; the next start reads the file.
            Form1& g = avvia();
            ui::app().dispatch([&] { g.apertura_Click(); });
            esci(g);
        }
        Form1& f = avvia();
        if (c.carica_avvio) ASSERT_EQ(sh().formule[0], "x*7");
        detti().clear();
        if (c.folder) {
            ASSERT_TRUE(rt::remove_file(formule()));
            ASSERT_TRUE(fs::create_directory(formule()));
        } else {
            const std::string nativo = formule();
            rt::file_faults().unreadable = [nativo](const std::string& p) { return p == nativo; };
        }
        if (*c.formula) scrivi_formula(f, 2, c.formula);
        esci(f);
        EXPECT_EQ(detti(), c.detto);
        rt::file_faults() = {};
        if (c.folder) {
            EXPECT_TRUE(fs::is_directory(formule()));
            EXPECT_TRUE(fs::is_empty(formule()));
        } else {
            EXPECT_EQ(testo(rt::read_file(formule())), testo(prima));
        }
    }
}

// OFF, the menu Exit and the close box each replace the settings file once,
// with the records the separate writes of the exit made: the Tape window's
// colours as it closes, and the main window's exit records. With loading at
// start on, the main window is loaded before the Tape window, which the exit
// then closes.
TEST_F(Uscita, OneExitReplacesTheSettingsFileOnce) {
    struct Caso {
        const char* nome;
        std::function<void(Form1&)> chiudi;
    } casi[] = {
        {"OFF", [](Form1& f) { f.off_Click(); }},
        {"menu Exit", [](Form1& f) { f.Fine_Click(); }},
        {"close box", [](Form1& f) { f.unload(); }},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        Form1& prima_corsa = avvia();
        ui::app().dispatch([&] {
            prima_corsa.uscita_Click();
            prima_corsa.apertura_Click();
        });
        esci(prima_corsa);

        Form1& f = avvia();
        ASSERT_NE(ui::app().loaded_form<Tape>(), nullptr);
        const auto prima = rt::read_file(impostazioni());
        ASSERT_TRUE(prima);
        auto sostituzioni = std::make_shared<int>(0);
        const std::string nativo = impostazioni();
        rt::file_faults().rename_fails = [sostituzioni, nativo](const std::string& p) {
            if (p == nativo) ++*sostituzioni;
            return false;
        };
        ui::app().dispatch([&] { c.chiudi(f); });
        rt::file_faults() = {};
        EXPECT_TRUE(ui::app().ended());
        EXPECT_EQ(*sostituzioni, 1);
        EXPECT_TRUE(detti().empty()) << detti().front();

        rt::RecordBuffer attesi(impostazioni::kLunghezzaRecord, *prima);
        for (int r = 2555; r <= 2560; ++r)
            impostazioni::scrivi_record(attesi, sh(), r);
        impostazioni::scrivi_uscita(attesi, sh(), 0);
        const auto dopo = rt::read_file(impostazioni());
        ASSERT_TRUE(dopo);
        EXPECT_EQ(*dopo, attesi.bytes());
        // The tape's white paper and black text, loading at start ticked,
        // the slide seconds' 10.
        rt::RecordBuffer letti(impostazioni::kLunghezzaRecord, *dopo);
        EXPECT_EQ(letti.get_f32(2555), 16777215.0f);
        EXPECT_EQ(letti.get_f32(2556), 0.0f);
        EXPECT_EQ(letti.get_i16(828), -1);
        EXPECT_EQ(letti.get_i16(27), 10);
        EXPECT_EQ(letti.record_count(), 2560u);
    }
}

// The one write of the exit fails: the old file stays whole, and the user is
// told once.
TEST_F(Uscita, AFailedSettingsWriteAtExitKeepsTheFileAndIsSaidOnce) {
    Form1& f = avvia();
    const auto prima = rt::read_file(impostazioni());
    ASSERT_TRUE(prima);
    const std::string nativo = impostazioni();
    rt::file_faults().rename_fails = [nativo](const std::string& p) { return p == nativo; };
    esci(f);
    EXPECT_EQ(detti(), std::vector<std::string>{kNonApribile});
    EXPECT_EQ(rt::read_file(impostazioni()), prima);
}

}  // namespace
}  // namespace calc
