// What the exit writes, from a fresh data folder as a user starts:
// - the formulas file keeps every level the run did not change as the file
//   holds it at the exit, and takes the levels the run changed; a run that
//   changed none does not write it;
// - the state file takes the main records the run changed since it loaded
//   the file, into the file as it is at the exit; a run that changed none
//   does not write it, and one that did not load it writes every record;
// - a formulas file that cannot be read at exit is left as it is, and the
//   user is told which file and why;
// - a file the exit could not write is named, with the reason and the offer
//   to try again, also by the tool windows that write their records as they
//   close;
// - one exit replaces the settings file once, with every record the exit's
//   windows wrote.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formulas_codec.h"
#include "calc/engine/logica/settings_codec.h"
#include "calc/engine/logica/state_codec.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/solvers/form29.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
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
constexpr const char* kNegato = "Autorizzazione negata";
constexpr const char* kCartella = "Al suo posto c'\u00e8 una cartella";
constexpr const char* kPieno = "Disco pieno";
constexpr const char* kSolaLettura = "File system di sola lettura";
constexpr const char* kRifiutato = "Il suo contenuto non \u00e8 utilizzabile";
constexpr const char* kRiprova =
    "Scegli Riprova per tentare di nuovo prima che il programma si chiuda.";

// The message for the file `nativo`: text 4025, the file, the reason.
std::string non_apribile(const std::string& nativo, const char* motivo) {
    return std::string(kNonApribile) + "\r\n" + nativo + "\r\n" + motivo;
}

// The message for the file `nativo` that was not read at start and is left
// as it is (text 11549 and the file).
std::string lasciato(const std::string& nativo) {
    return "Il file non \u00e8 stato letto all'avvio e non \u00e8 stato sovrascritto:\r\n" + nativo;
}

// The exit's message for a file it could not write: as above, and the offer
// to try again.
std::string non_scritto(const std::string& nativo, const char* motivo) {
    return non_apribile(nativo, motivo) + "\r\n" + kRiprova;
}

using prova::livello;
using prova::ripeti;
using prova::testo;

// The state file's memories 1 and 2, read with the main records' codec;
// nothing when the file is not there or its main records do not read.
std::optional<std::array<double, 2>> memorie_1_2(const std::string& percorso) {
    const auto bytes = rt::read_file(percorso);
    if (!bytes) return std::nullopt;
    Shared letto;
    stato::Riservati r;
    if (!stato::leggi(rt::RecordBuffer(stato::kLunghezzaRecord, *bytes), letto, r))
        return std::nullopt;
    return std::array<double, 2>{letto.memorie[1], letto.memorie[2]};
}

// What another calculator's exit leaves in the state file at `percorso`: the
// file as it read it, with `valore` in memory 1. The bytes it wrote.
rt::Bytes altro_salva_memoria_1(const std::string& percorso, double valore) {
    const auto bytes = rt::read_file(percorso);
    EXPECT_TRUE(bytes);
    rt::RecordBuffer file(stato::kLunghezzaRecord, bytes.value_or(rt::Bytes{}));
    Shared s;
    stato::Riservati r;
    EXPECT_TRUE(stato::leggi(file, s, r));
    s.memorie[1] = valore;
    stato::scrivi(file, s, r);
    EXPECT_TRUE(rt::write_file_atomic(percorso, file.bytes()));
    return file.bytes();
}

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
        ASSERT_NO_FATAL_FAILURE(x7_salvato());
        ASSERT_TRUE(rt::remove_file(fakes.paths->program_folder() + "/quorvant.mcd"));
        Form1& g = avvia();
        ASSERT_EQ(detti().at(0), kStatoMancante);
        ASSERT_FALSE(g.c("apertura").checked());
        esci(g);
        detti().clear();
    }
    // Loading and saving ticked, "x*7" on level 0, OFF.
    void x7_salvato() {
        Form1& f = avvia();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
        });
        scrivi_formula(f, 0, "x*7");
        esci(f);
        ASSERT_EQ(testo(rt::read_file(formule())), livello("x*7") + ripeti(livello(), 10) + "\r\n");
    }
    // Loading and saving ticked, 111 in memory 1 and 20 in memory 2, OFF.
    void memorie_salvate() {
        Form1& f = avvia();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
            sh().memorie[1] = 111;
            sh().memorie[2] = 20;
        });
        esci(f);
        ASSERT_EQ(memorie_1_2(stato()), (std::array<double, 2>{111, 20}));
    }
    // From now on each file put in place at `nativo` is counted, and the
    // count returned.
    // The writes of the file at `nativo`; each must be made under the
    // file's lock (another calculator merges its records after it).
    std::shared_ptr<int> conta_scritture(const std::string& nativo) {
        auto scritture = std::make_shared<int>(0);
        const std::string nome = nativo.substr(nativo.find_last_of('/') + 1);
        rt::file_faults().rename_fails = [scritture, nativo, nome,
                                          locks = fakes.locks](const std::string& p) {
            if (p != nativo) return false;
            ++*scritture;
            EXPECT_TRUE(locks->holding > 0 && std::find(locks->held.begin(), locks->held.end(),
                                                        nome) != locks->held.end())
                << nativo << " written without its lock";
            return false;
        };
        return scritture;
    }
    std::string formule() { return fakes.paths->windows_folder() + "/quorvant.fml"; }
    std::string stato() { return fakes.paths->program_folder() + "/quorvant.mcd"; }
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

// This run read the formulas file at start ("x*7" on level 0); meanwhile
// another calculator on the same data folder exits with "b/4" on level 4 (or
// another program writes that level). This run's exit replaces only the
// levels it changed since its start, in the file as it is then: a run that
// changed none does not write the file at all, and where both changed a
// level the last to exit wins.
TEST_F(Uscita, TheOtherCalculatorsLevelsSurviveThisRunsExit) {
    const std::string altra =
        livello("x*7") + ripeti(livello(), 3) + livello("b/4") + ripeti(livello(), 6) + "\r\n";
    struct Caso {
        const char* nome;
        std::function<void(Uscita&, Form1&)> fatto;
        std::string atteso;
        int scritture;
    } casi[] = {
        {"nothing done", [](Uscita&, Form1&) {}, altra, 0},
        {"a number keyed, the formula panel opened and closed",
         [](Uscita&, Form1& f) {
             ui::app().dispatch([&] {
                 f.Command1_Click(4);
                 f.apri_f_Click();
                 f.sali();
                 f.scendi();
             });
         },
         altra, 0},
        {"w^2 typed on level 5", [](Uscita& t, Form1& f) { t.scrivi_formula(f, 5, "w^2"); },
         livello("x*7") + ripeti(livello(), 3) + livello("b/4") + livello("w^2") +
             ripeti(livello(), 5) + "\r\n",
         1},
        {"a register box of level 0 entered",
         [](Uscita&, Form1& f) { ui::app().dispatch([&] { f.c("val_x", 2).set_text("5"); }); },
         "x*7##|#|5#|" + ripeti("#|", 5) + "@" + ripeti(livello(), 3) + livello("b/4") +
             ripeti(livello(), 6) + "\r\n",
         1},
        {"level 4 changed here too: the last to exit wins",
         [](Uscita& t, Form1& f) { t.scrivi_formula(f, 4, "q+1"); },
         livello("x*7") + ripeti(livello(), 3) + livello("q+1") + ripeti(livello(), 6) + "\r\n", 1},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        ASSERT_NO_FATAL_FAILURE(x7_salvato());
        Form1& f = avvia();
        ASSERT_EQ(sh().formule[0], "x*7");
        // The other calculator's exit.
        ASSERT_TRUE(rt::write_file_atomic(formule(), altra));
        c.fatto(*this, f);
        const auto scritture = conta_scritture(formule());
        esci(f);
        rt::file_faults() = {};
        EXPECT_TRUE(detti().empty()) << detti().front();
        EXPECT_EQ(testo(rt::read_file(formule())), c.atteso);
        EXPECT_EQ(*scritture, c.scritture);
    }
}

// This run loaded the state file at start (111 in memory 1, 20 in memory 2);
// meanwhile another calculator on the same data folder exits with 222 in
// memory 1. This run's exit writes into the file as it is then only the
// records it changed since its start: a run that changed none does not
// write the file at all, and where both changed a record the last to exit
// wins.
TEST_F(Uscita, TheOtherCalculatorsStateSurvivesThisRunsExit) {
    constexpr int kTutti = -1;
    struct Caso {
        const char* nome;
        std::function<void(Form1&)> fatto;
        std::array<double, 2> memorie;  // 1 and 2 in the file after the exit
        int scritture;
        int diverso;  // the one record unlike the other's file (memory n: 24 + n); 0 none
    } casi[] = {
        {"nothing done", [](Form1&) {}, {222, 20}, 0, 0},
        {"333 put into memory 2", [](Form1&) { sh().memorie[2] = 333; }, {222, 333}, 1, 26},
        {"a number keyed", [](Form1& f) { f.Command1_Click(4); }, {222, 20}, 1, kTutti},
        {"memory 1 changed here too: the last to exit wins",
         [](Form1&) { sh().memorie[1] = 444; },
         {444, 20},
         1,
         25},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        ASSERT_NO_FATAL_FAILURE(memorie_salvate());
        Form1& f = avvia();
        ASSERT_EQ(sh().memorie[1], 111);
        const rt::Bytes altra = altro_salva_memoria_1(stato(), 222);
        ui::app().dispatch([&] { c.fatto(f); });
        const auto scritture = conta_scritture(stato());
        esci(f);
        rt::file_faults() = {};
        EXPECT_TRUE(detti().empty()) << detti().front();
        EXPECT_EQ(memorie_1_2(stato()), c.memorie);
        EXPECT_EQ(*scritture, c.scritture);
        if (c.diverso == kTutti) continue;
        const auto dopo = rt::read_file(stato());
        ASSERT_TRUE(dopo);
        ASSERT_EQ(dopo->size(), altra.size());
        constexpr std::size_t kL = calc::stato::kLunghezzaRecord;
        for (std::size_t n = 1; n * kL <= altra.size(); ++n) {
            const bool uguale = std::equal(altra.begin() + (n - 1) * kL, altra.begin() + n * kL,
                                           dopo->begin() + (n - 1) * kL);
            EXPECT_EQ(uguale, static_cast<int>(n) != c.diverso) << "record " << n;
        }
    }
}

// A run that did not read the state file writes every main record at its
// exit, over what the file holds: there was none at start, or loading at
// start was unticked while another calculator saved 222 in memory 1.
TEST_F(Uscita, ARunThatDidNotReadTheStateFileWritesEveryRecord) {
    for (const bool file_prima : {false, true}) {
        SCOPED_TRACE(file_prima ? "loading unticked" : "no file at start");
        fakes = prova::avvio_pulito();
        if (file_prima) {
            ASSERT_NO_FATAL_FAILURE(memorie_salvate());
            Form1& g = avvia();
            ui::app().dispatch([&] { g.apertura_Click(); });
            esci(g);
        }
        Form1& f = avvia();
        ASSERT_EQ(sh().memorie[1], 0);
        if (file_prima) {
            altro_salva_memoria_1(stato(), 222);
        } else {
            ui::app().dispatch([&] { f.uscita_Click(); });
        }
        ui::app().dispatch([] { sh().memorie[2] = 333; });
        Shared corsa = sh();
        esci(f);
        EXPECT_TRUE(detti().empty()) << detti().front();
        const auto bytes = rt::read_file(stato());
        ASSERT_TRUE(bytes);
        Shared letto;
        calc::stato::Riservati r;
        ASSERT_TRUE(
            calc::stato::leggi(rt::RecordBuffer(calc::stato::kLunghezzaRecord, *bytes), letto, r));
        EXPECT_EQ(letto.memorie, corsa.memorie);
        EXPECT_EQ(letto.memorie[2], 333);
        EXPECT_EQ(letto.stackx, corsa.stackx);
        EXPECT_EQ(letto.decimali, corsa.decimali);
    }
}

// A formulas file that cannot be read when the exit comes to write it is
// left as it is, and the exit says that it could not open it, which file
// and why; a run that changed nothing has nothing to write and says nothing.
TEST_F(Uscita, AFormulasFileThatCannotBeReadAtExitIsKeptAndSaid) {
    struct Caso {
        const char* nome;
        bool folder;          // a folder in its place, else a file the reader refuses
        bool carica_avvio;    // the run loaded the file at start
        const char* formula;  // typed on level 2 before OFF; "" for none
        const char* motivo;   // in the exit's message; none for none
    } casi[] = {
        {"an unreadable file, a formula typed", false, false, "a+b", kNegato},
        {"a folder in its place, a formula typed", true, false, "a+b", kCartella},
        {"an unreadable file, loaded at start", false, true, "a+b", kNegato},
        {"an unreadable file, nothing typed", false, false, "", nullptr},
        {"an unreadable file, loaded at start, nothing typed", false, true, "", nullptr},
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
        if (c.carica_avvio) {
            ASSERT_EQ(sh().formule[0], "x*7");
        }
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
        std::vector<std::string> detto;
        if (c.motivo) detto.push_back(non_scritto(formule(), c.motivo));
        EXPECT_EQ(detti(), detto);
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
// told once, which file and why.
TEST_F(Uscita, AFailedSettingsWriteAtExitKeepsTheFileAndIsSaidOnce) {
    Form1& f = avvia();
    const auto prima = rt::read_file(impostazioni());
    ASSERT_TRUE(prima);
    const std::string nativo = impostazioni();
    rt::file_faults().rename_fails = [nativo](const std::string& p) { return p == nativo; };
    esci(f);
    EXPECT_EQ(detti(), std::vector<std::string>{non_scritto(impostazioni(), kSolaLettura)});
    EXPECT_EQ(rt::read_file(impostazioni()), prima);
}

// Each write the exit does for the user fails, and the user chooses to try
// again once the file can be read and written: the settings (the rename
// refused), the state (the same), the formulas (the file unreadable). The
// second try writes what the run holds: the slide interval of 3 seconds, x
// = 7, the formula "k-1" on level 3 beside the file's "x*7".
TEST_F(Uscita, AWriteTheExitCouldNotDoIsDoneByATryAgain) {
    struct Caso {
        const char* nome;
        std::string (Uscita::*file)();
        bool illeggibile;  // the file unreadable, else its rename refused
        const char* motivo;
    } casi[] = {
        {"the settings file", &Uscita::impostazioni, false, kSolaLettura},
        {"the state file", &Uscita::stato, false, kSolaLettura},
        {"the formulas file", &Uscita::formule, true, kNegato},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        ASSERT_NO_FATAL_FAILURE(x7_salvato());
        Form1& f = avvia();
        scrivi_formula(f, 3, "k-1");
        ui::app().dispatch([&] { f.Command1_Click(7); });
        f.c("Combo1").set_list_index(2);
        const std::string nativo = (this->*c.file)();
        if (c.illeggibile)
            rt::file_faults().unreadable = [nativo](const std::string& p) { return p == nativo; };
        else
            rt::file_faults().rename_fails = [nativo](const std::string& p) { return p == nativo; };
        fakes.dialogs->while_open = [](const std::string&) { rt::file_faults() = {}; };
        fakes.dialogs->answers = {4};
        detti().clear();
        esci(f);
        EXPECT_EQ(detti(), std::vector<std::string>{non_scritto(nativo, c.motivo)});
        const auto impostate = rt::read_file(impostazioni());
        ASSERT_TRUE(impostate);
        EXPECT_EQ(rt::RecordBuffer(impostazioni::kLunghezzaRecord, *impostate).get_i16(27), 3);
        detti().clear();
        avvia();
        EXPECT_EQ(sh().stackx, 7);
        EXPECT_EQ(sh().formule[0], "x*7");
        EXPECT_EQ(sh().formule[3], "k-1");
        EXPECT_TRUE(detti().empty()) << detti().front();
    }
}

// Each file the exit could not write is named after text 4025 with the
// reason, and keeps its bytes: the disk full under the state file or the
// formulas file (a formula typed on level 3 with loading and saving on), the
// folder of the settings file read-only. The steps after a failed one still
// run.
TEST_F(Uscita, EachFileTheExitCouldNotWriteIsNamedWithTheReason) {
    struct Caso {
        const char* nome;
        std::string (Uscita::*file)();
        bool pieno;  // the disk full, else the rename refused
        const char* motivo;
    } casi[] = {
        {"the state file, disk full", &Uscita::stato, true, kPieno},
        {"the formulas file, disk full", &Uscita::formule, true, kPieno},
        {"the formulas file, read-only", &Uscita::formule, false, kSolaLettura},
        {"the settings file, disk full", &Uscita::impostazioni, true, kPieno},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        ASSERT_NO_FATAL_FAILURE(x7_salvato());
        Form1& f = avvia();
        scrivi_formula(f, 3, "k-1");
        ui::app().dispatch([&] { f.Command1_Click(7); });
        const std::string nativo = (this->*c.file)();
        const auto prima = rt::read_file(nativo);
        ASSERT_TRUE(prima);
        if (c.pieno)
            rt::file_faults().size_limit = [nativo](const std::string& p) {
                return p == nativo ? std::optional<std::int64_t>(20) : std::nullopt;
            };
        else
            rt::file_faults().rename_fails = [nativo](const std::string& p) { return p == nativo; };
        esci(f);
        rt::file_faults() = {};
        EXPECT_EQ(detti(), std::vector<std::string>{non_scritto(nativo, c.motivo)});
        EXPECT_EQ(rt::read_file(nativo), prima);
        // The others were written.
        detti().clear();
        avvia();
        EXPECT_EQ(sh().formule[3], nativo == formule() ? "" : "k-1");
        EXPECT_EQ(sh().stackx, nativo == stato() ? 0 : 7);
        EXPECT_TRUE(detti().empty()) << detti().front();
    }
}

// The exit's message in each language: the reason too is the user's.
TEST_F(Uscita, TheFileAndTheReasonInEachLanguage) {
    const struct {
        const char* menu;
        const char* atteso;  // text 4025, the reason and the offer to try again
        const char* motivo;
        const char* riprova;
    } lingue[] = {
        {"ita", kNonApribile, kSolaLettura, kRiprova},
        {"eng", "It's impossible to open the file!", "Read-only file system",
         "Choose Retry to try again before the program closes."},
        {"deu", "Es ist unm\u00f6glich der File zu \u00f6ffnen!",
         "Schreibgesch\u00fctztes Dateisystem",
         "W\u00e4hlen Sie Wiederholen, um es vor dem Schlie\u00dfen des Programms erneut zu "
         "versuchen."},
        {"spa", "Imposible abrir el archivo!", "Sistema de archivos de solo lectura",
         "Elija Reintentar para intentarlo de nuevo antes de que el programa se cierre."},
    };
    for (const auto& l : lingue) {
        SCOPED_TRACE(l.menu);
        fakes = prova::avvio_pulito();
        Form1& f = avvia();
        ui::app().dispatch([&] { f.c(l.menu).click(); });
        const std::string nativo = impostazioni();
        rt::file_faults().rename_fails = [nativo](const std::string& p) { return p == nativo; };
        detti().clear();
        esci(f);
        rt::file_faults() = {};
        EXPECT_EQ(detti(), std::vector<std::string>{std::string(l.atteso) + "\r\n" + nativo +
                                                    "\r\n" + l.motivo + "\r\n" + l.riprova});
    }
}

// The tool windows open at the exit (complex numbers, equations) write their
// records into the state file as they close, before the main window's own
// write: a disk full under it is said by each, naming the file and why; a
// file they could not read when they opened is said once, by the first
// window, as a file not read at start and not written over, and by the main
// window's write, naming the file and why. The file keeps its bytes.
TEST_F(Uscita, TheToolWindowsClosingAtExitNameTheStateFile) {
    struct Caso {
        const char* nome;
        bool pieno;  // the disk full at the exit, else unreadable from the windows' opening
    } casi[] = {
        {"disk full", true},
        {"unreadable", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        ASSERT_NO_FATAL_FAILURE(x7_salvato());
        Form1& f = avvia();
        const std::string nativo = stato();
        const auto prima = rt::read_file(nativo);
        ASSERT_TRUE(prima);
        if (!c.pieno)
            rt::file_faults().unreadable = [nativo](const std::string& p) { return p == nativo; };
        ui::app().dispatch([] {
            ui::app().form<Form31>();
            ui::app().form<Form30>();
        });
        ui::app().dispatch([&] { f.Command1_Click(7); });
        detti().clear();
        if (c.pieno)
            rt::file_faults().size_limit = [nativo](const std::string& p) {
                return p == nativo ? std::optional<std::int64_t>(20) : std::nullopt;
            };
        esci(f);
        rt::file_faults() = {};
        // Each tool window's write that failed, or once that the windows,
        // which could not read the file, leave it; then the main window's
        // step.
        std::vector<std::string> detto(2, non_scritto(nativo, kPieno));
        if (!c.pieno) detto = {lasciato(nativo)};
        detto.push_back(non_scritto(nativo, c.pieno ? kPieno : kNegato));
        EXPECT_EQ(detti(), detto);
        EXPECT_EQ(rt::read_file(nativo), prima);
    }
}

// On a fresh folder with saving at exit and loading at start ticked, the
// vectors window's closing makes the state file, which then holds its
// records alone. Each solver window opened then finds none of its own there
// and opens as on a first run, saying nothing; OFF saves the whole state
// without a word, and the next start loads it.
TEST_F(Uscita, AStateFileAToolWindowMadeIsReadByTheOthers) {
    const struct {
        const char* nome;
        std::function<void()> apri;
    } finestre[] = {
        {"equations", [] { ui::app().form<Form30>(); }},
        {"triangles", [] { ui::app().form<Form29>(); }},
        {"matrices", [] { ui::app().form<Form5>(); }},
        {"systems", [] { ui::app().form<Form6>(); }},
    };
    for (const auto& w : finestre) {
        SCOPED_TRACE(w.nome);
        fakes = prova::avvio_pulito();
        Form1& f = avvia();
        ui::app().dispatch([&] {
            f.uscita_Click();
            f.apertura_Click();
        });
        ASSERT_TRUE(rt::look_up(stato()).no());
        ui::app().dispatch([] {
            Form36& v = ui::app().form<Form36>();
            v.c("stacvx", 0).set_text("7");
            v.unload();
        });
        ui::app().do_events();
        ASSERT_TRUE(rt::look_up(stato()).yes());
        detti().clear();
        ui::app().dispatch(w.apri);
        EXPECT_EQ(detti(), std::vector<std::string>{});
        ui::app().dispatch([&] { f.Command1_Click(7); });
        esci(f);
        EXPECT_EQ(detti(), std::vector<std::string>{});
        avvia();
        EXPECT_EQ(sh().stackx, 7);
        EXPECT_EQ(detti(), std::vector<std::string>{});
    }
}

// A state file the start refused, whose bytes could not be kept aside
// either: the exit leaves it byte for byte, and says that it was not read at
// start, as it says of the formulas file, once also for the tool window it
// closes, which says nothing itself: the equations window, which refused its
// records when it opened (and told why then), and the complex calculator,
// which finds none of its own in a file too short to hold them and opens as
// on a first run.
TEST_F(Uscita, AStateFileTheStartRefusedIsLeftAndTheExitSaysWhy) {
    struct Caso {
        const char* nome;
        std::size_t record;  // the file's length in records of 25 bytes
        bool equazioni;      // the equations window, loading at start; else the complex one
    } casi[] = {
        {"equations window", 2200, true},
        {"complex window, file too short for its records", 3, false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        ASSERT_NO_FATAL_FAILURE(x7_salvato());
        const std::string nativo = stato();
        const rt::Bytes guasto(c.record * 25, 0x5A);
        ASSERT_TRUE(rt::write_file_atomic(nativo, guasto));
        const std::string copia = nativo + ".bad";
        rt::file_faults().rename_fails = [copia](const std::string& p) { return p == copia; };
        Form1& f = avvia();
        ASSERT_FALSE(rt::look_up(copia).yes());
        ui::app().dispatch([&] { f.c("apertura").set_checked(c.equazioni); });
        detti().clear();
        if (c.equazioni) {
            ui::app().dispatch([] { ui::app().form<Form30>(); });
            EXPECT_EQ(detti(), std::vector<std::string>{non_apribile(nativo, kRifiutato)});
        } else {
            ui::app().dispatch([] { ui::app().form<Form31>(); });
            EXPECT_EQ(detti(), std::vector<std::string>{});
        }
        detti().clear();
        esci(f);
        rt::file_faults() = {};
        EXPECT_EQ(detti(), (std::vector<std::string>{lasciato(nativo), lasciato(formule())}));
        EXPECT_EQ(rt::read_file(nativo), guasto);
    }
}

// A state file the start could not read is one problem, told once in the
// session and once at the exit: the first tool window whose closing leaves
// it says so, a second window closed later says nothing; OFF closes the
// window still open without a word from it and says it once itself, before
// the formulas file it leaves too. The next run, with the file still
// unreadable, tells it again.
TEST_F(Uscita, AStateFileTheStartDidNotReadIsToldOnceInTheSessionAndOnceAtExit) {
    ASSERT_NO_FATAL_FAILURE(x7_salvato());
    const std::string nativo = stato();
    const auto prima = rt::read_file(nativo);
    ASSERT_TRUE(prima);
    for (int corsa = 1; corsa <= 2; ++corsa) {
        SCOPED_TRACE(corsa);
        rt::file_faults().unreadable = [nativo](const std::string& p) { return p == nativo; };
        Form1& f = avvia();
        ASSERT_EQ(detti().at(0).rfind(kNonApribile, 0), 0u);
        rt::file_faults() = {};
        detti().clear();
        ui::app().dispatch([] { ui::app().form<Form29>().unload(); });
        ui::app().do_events();
        ui::app().dispatch([] { ui::app().form<Form30>().unload(); });
        ui::app().do_events();
        EXPECT_EQ(detti(), std::vector<std::string>{lasciato(nativo)});
        detti().clear();
        ui::app().dispatch([] { ui::app().form<Form36>(); });
        esci(f);
        // The formulas file, which the start did not read after the state
        // file failed, is another file left.
        EXPECT_EQ(detti(), (std::vector<std::string>{lasciato(nativo), lasciato(formule())}));
        detti().clear();
        EXPECT_EQ(rt::read_file(nativo), prima);
    }
}

// The closings tell a file left for a reason once a run: another file, or
// the same for another reason, is told again, as is every one in a new run.
TEST_F(Uscita, AFileLeftIsToldOnceARunForEachReason) {
    const std::string a = "/prova/a.mcd", b = "/prova/b.mcd";
    for (const auto& [percorso, causa] :
         std::vector<std::pair<std::string, int>>{{a, 0}, {a, 0}, {b, 0}, {b, 0}, {a, 1}, {a, 0}})
        avvisa_file_lasciato_una_volta(percorso, causa);
    EXPECT_EQ(detti(), (std::vector<std::string>{lasciato(a), lasciato(b), lasciato(a)}));
    detti().clear();
    in_uscita(false);
    avvisa_file_lasciato_una_volta(a, 0);
    avvisa_file_lasciato_una_volta(a, 0);
    EXPECT_EQ(detti(), std::vector<std::string>{lasciato(a)});
}

}  // namespace
}  // namespace calc
