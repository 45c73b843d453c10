// The calculator's own files under faults: an unreadable settings or state
// file is never replaced and every failed write is said; a refused settings
// file is kept as ".bad" before a new one is written; a data folder that
// could not be used is said at start; temporary files of interrupted writes
// go at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <set>

#include "calc/complexvec/form31.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/direct_cdm.h"
#include "calc/engine/form1.h"
#include "calc/engine/formulas_file.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/solvers/form30.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/posix.h"
#include "platform/ui/application.h"
#include "tests/platform/ui/user_input.h"
#include "tests/support/avvio_pulito.h"
#include "tests/support/calcolatrice_prova.h"

namespace calc {
namespace {

// Text 4025 before the file; the reasons after it.
const std::string kNonAperto = "Impossibile aprire il file!\r\n";
const std::string kNegata = "\r\nAutorizzazione negata";
const std::string kRifiutato = "\r\nIl suo contenuto non \u00e8 utilizzabile";

class FileFaults : public prova::AvvioCalcolatrice {
  public:
    std::string impostazioni() { return fakes.paths->windows_folder() + "/zi98d.dmc"; }
    std::string stato() { return fakes.paths->program_folder() + "/quorvant.mcd"; }
    void illeggibili(std::set<std::string> percorsi) {
        rt::file_faults().unreadable = [percorsi](const std::string& p) {
            return percorsi.count(p) != 0;
        };
    }
    std::vector<std::string>& detti() { return fakes.dialogs->shown; }
};

TEST_F(FileFaults, AnUnreadableSettingsFileIsNeverReplaced) {
    Form1& f = avvia();
    esci(f);
    const auto prima = rt::read_file(impostazioni());
    ASSERT_TRUE(prima);
    illeggibili({impostazioni()});
    detti().clear();

    // The start says which file it could not read, why, and that the
    // session runs on first-run settings until it can be read.
    Form1& g = avvia();
    EXPECT_EQ(detti(),
              std::vector<std::string>{res_string(4025) + "\r\n" + impostazioni() + "\r\n" +
                                       res_string(11521) + "\r\n" + res_string(11561)});
    detti().clear();
    // A menu's write fails and says so, naming the file and why, in the
    // language just chosen; the exit says the file was not read at start,
    // what is therefore not saved, and offers to try again.
    ui::app().dispatch([&] { g.eng_Click(); });
    const std::string detto = res_string(4225) + "\r\n" + impostazioni() + "\r\nPermission denied";
    EXPECT_EQ(detti(), std::vector<std::string>{detto});
    esci(g);
    ASSERT_EQ(detti().size(), 2u);
    EXPECT_EQ(detti()[1], res_string(11749) + "\r\n" + impostazioni() +
                              "\r\nPermission denied\r\n" + res_string(11762) + "\r\n" +
                              res_string(11763));
    rt::file_faults() = {};
    EXPECT_EQ(rt::read_file(impostazioni()), prima);
}

TEST_F(FileFaults, AnUnreadableStateFileIsNeverReplaced) {
    Form1& f = avvia();
    ui::app().dispatch([&] {
        f.uscita_Click();
        f.apertura_Click();
    });
    ui::app().dispatch([&] { f.Command1_Click(7); });
    esci(f);
    const auto prima = rt::read_file(stato());
    ASSERT_TRUE(prima);
    illeggibili({stato()});
    detti().clear();

    Form1& g = avvia();
    // Loading at start fails and says so; saving at exit fails and says so;
    // the file keeps its bytes.
    ASSERT_EQ(detti().size(), 1u);
    EXPECT_EQ(detti()[0], kNonAperto + stato() + kNegata);
    EXPECT_EQ(sh().stackx, 0);
    ASSERT_TRUE(g.c("uscita").checked());
    detti().clear();
    esci(g);
    EXPECT_FALSE(detti().empty());
    rt::file_faults() = {};
    EXPECT_EQ(rt::read_file(stato()), prima);
    EXPECT_FALSE(rt::look_up(stato() + ".bad").yes());
}

// The settings store cannot be read while the calculator starts, and can be
// again at its exit: the main window's place and compact flag, which the run
// had only as their defaults, leave the user's values in the store; a place
// the user gave the window in the run is written, beside the user's flag.
TEST_F(FileFaults, AStoreUnreadAtStartKeepsTheUsersPlaceAtExit) {
    const std::string store = fakes.paths->program_folder() + "/store.txt";
    const std::string utente =
        "Quorvant\\posizione\\verticale=900\nQuorvant\\posizione\\orrizzontale=1200\n"
        "Quorvant\\posizione\\pic=-1\n";
    for (const bool spostata : {false, true}) {
        SCOPED_TRACE(spostata ? "moved in the run" : "left where it started");
        svc::Registry servizi = svc::fakes_registry(fakes);
        servizi.store = std::make_shared<svc::FileStore>(store);
        svc::install(servizi);
        ASSERT_TRUE(rt::write_file_atomic(store, utente));
        illeggibili({store});
        Form1& f = avvia();
        EXPECT_EQ(f.top(), 45);
        EXPECT_EQ(f.left(), 45);
        rt::file_faults() = {};
        if (spostata) {
            ui::app().dispatch([&] {
                f.set_top(2000);
                f.set_left(3000);
            });
        }
        esci(f);
        EXPECT_EQ(prova::testo(rt::read_file(store)),
                  spostata ? "Quorvant\\posizione\\verticale=2000\n"
                             "Quorvant\\posizione\\orrizzontale=3000\n"
                             "Quorvant\\posizione\\pic=-1\n"
                           : utente);
    }
}

// direct.cdm names the user's state file elsewhere; the default quorvant.mcd
// holds an older state. direct.cdm cannot be read at this start, with loading
// at start ticked or not: the start says so once, naming it and why; the exit
// with saving ticked writes no state file and says that quorvant.mcd was not
// read at start and was left as it was.
TEST_F(FileFaults, ADirectCdmUnreadAtStartWritesNoStateFile) {
    const std::string direct = fakes.paths->program_folder() + "/direct.cdm";
    const std::string mio = fakes.paths->program_folder() + "/mio.mcd";
    for (const bool carica : {false, true}) {
        SCOPED_TRACE(carica ? "loading at start" : "no loading at start");
        rt::remove_file(direct);
        rt::remove_file(mio);
        Form1& f = avvia();
        ui::app().dispatch([&] {
            if (!f.c("uscita").checked()) f.uscita_Click();
            if (f.c("apertura").checked() != carica) f.apertura_Click();
        });
        esci(f);
        const auto vecchio = rt::read_file(stato());
        ASSERT_TRUE(vecchio);
        ASSERT_TRUE(rt::write_file_atomic(direct, std::string_view(mio + "\r\n")));
        illeggibili({direct});
        detti().clear();

        Form1& g = avvia();
        EXPECT_EQ(detti(), std::vector<std::string>{kNonAperto + direct + kNegata});
        ui::app().dispatch([&] { g.Command1_Click(7); });
        detti().clear();
        esci(g);
        EXPECT_EQ(detti(), std::vector<std::string>{
                               "Il file non \u00e8 stato letto all'avvio e non \u00e8 stato "
                               "sovrascritto:\r\n" +
                               stato()});
        rt::file_faults() = {};
        EXPECT_EQ(rt::read_file(stato()), vecchio);
        EXPECT_FALSE(rt::look_up(mio).yes());
    }
    // The user then chooses quorvant.mcd on purpose in the folder dialog,
    // which writes direct.cdm: the exit writes it.
    illeggibili({direct});
    Form1& h = avvia();
    rt::file_faults() = {};
    const auto vecchio = rt::read_file(stato());
    ASSERT_TRUE(direct::scrivi(fakes.paths->program_folder(), stato()));
    ui::app().dispatch([&] { h.Command1_Click(7); });
    detti().clear();
    esci(h);
    EXPECT_EQ(detti(), std::vector<std::string>{});
    EXPECT_NE(rt::read_file(stato()), vecchio);
}

// Loading and saving on, the user's formula "x*7" saved at exit; then a
// start that does not load the formulas file: it cannot be read, or the
// state file before it cannot be read or is refused. The exit leaves the
// formulas file byte for byte and says so once; the next start that reads
// it finds the formula.
TEST_F(FileFaults, AFormulasFileTheStartDidNotLoadIsLeftAsItWas) {
    const std::string formule = fakes.paths->windows_folder() + "/quorvant.fml";
    struct Caso {
        const char* nome;
        std::function<void(FileFaults&)> guasto;
        std::vector<std::string> all_avvio;  // what the start says
        // Loading at start stays ticked in the settings, so the next start
        // reads the formulas again (a missing state file unticks it for good).
        bool carica_ancora = true;
    } casi[] = {
        {"formulas file unreadable",
         [&](FileFaults& t) { t.illeggibili({formule}); },
         {kNonAperto + formule + kNegata}},
        {"state file unreadable",
         [](FileFaults& t) { t.illeggibili({t.stato()}); },
         {kNonAperto + stato() + kNegata}},
        {"state file refused",
         [](FileFaults& t) { ASSERT_TRUE(rt::write_file_atomic(t.stato(), rt::Bytes(7, 0xEE))); },
         {testo_copia_conservata(stato() + ".bad"), kNonAperto + stato() + kRifiutato}},
        // A state file gone (its folder not there this time, say): the start
        // never reaches the formulas, which are still the user's.
        {"state file missing",
         [](FileFaults& t) { ASSERT_TRUE(rt::remove_file(t.stato())); },
         {kStatoMancante},
         false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        rt::remove_file(stato() + ".bad");
        Form1& f = avvia();
        ui::app().dispatch([&] {
            if (!f.c("uscita").checked()) f.uscita_Click();
            if (!f.c("apertura").checked()) f.apertura_Click();
        });
        sh().formule[0] = "x*7";
        esci(f);
        const auto prima = rt::read_file(formule);
        ASSERT_TRUE(prima);
        ASSERT_EQ(prima->size(), 203u);
        c.guasto(*this);
        detti().clear();

        Form1& g = avvia();
        EXPECT_EQ(detti(), c.all_avvio);
        // The mark shows the setting.
        EXPECT_EQ(g.c("apertura").checked(), c.carica_ancora);
        ASSERT_TRUE(g.c("uscita").checked());
        detti().clear();
        esci(g);
        rt::file_faults() = {};
        EXPECT_EQ(rt::read_file(formule), prima);
        const std::string detto = testo_file_lasciato(formule);
        EXPECT_EQ(std::count(detti().begin(), detti().end(), detto), 1) << detti().size();

        if (!c.carica_ancora) continue;
        // Readable again, and loading at start ticked again: the formula is back.
        Form1& h = avvia();
        ui::app().dispatch([&] {
            if (!h.c("apertura").checked()) h.apertura_Click();
        });
        esci(h);
        avvia();
        EXPECT_EQ(sh().formule[0], "x*7");
    }
}

// The tool windows' records as the state file holds them, the main
// window's left out.
rt::Bytes record_strumenti(const std::optional<rt::Bytes>& file) {
    if (!file || file->size() < 2106 * 25) return {};
    return rt::Bytes(file->begin() + 2106 * 25,
                     file->begin() + std::min<std::size_t>(file->size(), 2534 * 25));
}

// Loading and saving on, the complex-number and equations windows' records
// saved by their closings; then a start whose load fails at the formulas
// file. The user's choice to load at start stays the session's, and the
// menu's mark shows it: each window opened reads its saved records, and its
// closing keeps them byte for byte. The menu clicked turns the choice and
// its mark off together.
TEST_F(FileFaults, AfterAFailedLoadTheToolWindowsReadTheUsersChoiceToLoad) {
    const std::string formule = fakes.paths->windows_folder() + "/quorvant.fml";
    Form1& f = avvia();
    ui::app().dispatch([&] {
        f.uscita_Click();
        f.apertura_Click();
    });
    Form31& c = ui::app().form<Form31>();
    c.show();
    ui::app().dispatch([&] {
        uitest::digita(c.c("vettore"), "1.23456");
        c.c("entra").set_focus();
    });
    ui::app().dispatch([&] { c.c("entra").click(); });
    const auto moduli = c.st.stack_modulo;
    ASSERT_NE(moduli, decltype(moduli){});
    c.unload();
    Form30& e = ui::app().form<Form30>();
    e.c("Label48").set_caption("1");
    e.unload();
    esci(f);
    const rt::Bytes salvati = record_strumenti(rt::read_file(stato()));
    ASSERT_NE(salvati, rt::Bytes(salvati.size(), 0));

    illeggibili({formule});
    detti().clear();
    Form1& g = avvia();
    rt::file_faults() = {};
    ASSERT_EQ(detti(), std::vector<std::string>{kNonAperto + formule + kNegata});
    EXPECT_EQ(sh().carica_in_apertura, -1);
    EXPECT_TRUE(g.c("apertura").checked());
    EXPECT_EQ(g.c("slv").caption(), "SC");
    EXPECT_EQ(ui::app().form<Form31>().st.stack_modulo, moduli);
    ui::app().form<Form31>().unload();
    ui::app().form<Form30>().unload();
    EXPECT_EQ(record_strumenti(rt::read_file(stato())), salvati);

    ui::app().dispatch([&] { g.apertura_Click(); });
    EXPECT_EQ(sh().carica_in_apertura, 0);
    EXPECT_FALSE(g.c("apertura").checked());
    EXPECT_EQ(g.c("slv").caption(), "S");
    // A window opened now shows its first-run look.
    EXPECT_EQ(ui::app().form<Form31>().st.stack_modulo, decltype(moduli){});
    EXPECT_EQ(detti().size(), 1u);
}

// The user's formula "x*7" is saved at exit with loading and saving on; the
// state file then goes, so the next start unticks loading, and its exit
// keeps the formulas file and says so. The run after it does not load the
// formulas either: its exit writes only the levels it changed. A run that
// neither read the file nor had a formula entered, changed or loaded leaves
// it byte for byte, and a later start that loads finds "x*7" again.
TEST_F(FileFaults, TheRunAfterTheFormulasWereLeftLeavesThemToo) {
    struct Caso {
        const char* nome;
        // What the run does before OFF, with a formula file of "z-2" saved.
        std::function<void(Form1&, const std::string&)> fatto;
        const char* livello_0;  // level 0 of the file after it
        const char* livello_3;
        bool intatto;  // the file keeps every byte
    } casi[] = {
        {"nothing done", [](Form1&, const std::string&) {}, "x*7", "", true},
        {"a number keyed", [](Form1& f, const std::string&) { f.Command1_Click(4); }, "x*7", "",
         true},
        {"a formula entered",
         [](Form1& f, const std::string&) {
             f.c("display").set_text("y+1");
             f.display_LostFocus();
         },
         "y+1", "", false},
        {"a register box entered",
         [](Form1& f, const std::string&) { f.c("val_x", 2).set_text("5"); }, "", "", false},
        {"a formula loaded",
         [](Form1&, const std::string& salvate) { ASSERT_TRUE(file_formule::carica(salvate, 3)); },
         "x*7", "z-2", false},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        fakes = prova::avvio_pulito();
        const std::string formule = fakes.paths->windows_folder() + "/quorvant.fml";
        const std::string salvate = fakes.paths->program_folder() + "/mie.fml";
        Form1& f = avvia();
        ui::app().dispatch([&] {
            if (!f.c("uscita").checked()) f.uscita_Click();
            if (!f.c("apertura").checked()) f.apertura_Click();
        });
        sh().formule[0] = "z-2";
        ASSERT_TRUE(file_formule::salva(salvate, 0, 0));
        sh().formule[0] = "x*7";
        esci(f);
        const auto prima = rt::read_file(formule);
        ASSERT_TRUE(prima);
        ASSERT_EQ(prima->size(), 203u);
        ASSERT_TRUE(rt::remove_file(stato()));

        avvia();
        ASSERT_EQ(detti(), std::vector<std::string>{kStatoMancante});
        esci(ui::app().form<Form1>());
        ASSERT_EQ(rt::read_file(formule), prima);

        // The next run: loading at start stays off.
        detti().clear();
        Form1& g = avvia();
        EXPECT_TRUE(detti().empty());
        ASSERT_FALSE(g.c("apertura").checked());
        ui::app().dispatch([&] { c.fatto(g, salvate); });
        esci(g);
        EXPECT_TRUE(detti().empty()) << detti().front();
        ASSERT_TRUE(formule_file::carica());
        EXPECT_EQ(sh().formule[0], c.livello_0);
        EXPECT_EQ(sh().formule[3], c.livello_3);
        if (c.intatto) {
            EXPECT_EQ(rt::read_file(formule), prima);
        }

        // Loading at start ticked again: what the file holds comes back.
        Form1& h = avvia();
        ui::app().dispatch([&] { h.apertura_Click(); });
        esci(h);
        avvia();
        EXPECT_EQ(sh().formule[0], c.livello_0);
        EXPECT_EQ(sh().formule[3], c.livello_3);
        esci(ui::app().form<Form1>());
    }
}

// Loading at start off from the first run on: the first exit writes the
// formulas file, as a later start that loads needs one; a run that then
// changes nothing leaves it, one that enters a formula writes its level.
TEST_F(FileFaults, WithoutLoadingAtStartTheFormulasFileIsWrittenOnlyWhenThereIsSomethingNew) {
    const std::string formule = fakes.paths->windows_folder() + "/quorvant.fml";
    Form1& f = avvia();
    ui::app().dispatch([&] { f.uscita_Click(); });
    esci(f);
    const auto vuoto = rt::read_file(formule);
    ASSERT_TRUE(vuoto);
    EXPECT_EQ(vuoto->size(), 200u);

    // Another program's formulas file, or one the user put back: a run that
    // changes nothing does not touch it.
    ASSERT_TRUE(rt::write_file_atomic(formule, rt::Bytes{'q', '#', '@', '\r', '\n'}));
    esci(avvia());
    EXPECT_EQ(rt::read_file(formule), (rt::Bytes{'q', '#', '@', '\r', '\n'}));

    // A run that enters a formula on level 5 writes that level; level 0
    // keeps what the file holds.
    Form1& g = avvia();
    sh().formule[5] = "w^2";
    esci(g);
    ASSERT_TRUE(formule_file::carica());
    EXPECT_EQ(sh().formule[5], "w^2");
    EXPECT_EQ(sh().formule[0], "q");
    EXPECT_TRUE(detti().empty()) << detti().front();
}

// The notices about the program's own files in each language: a file kept
// aside, a data folder that cannot be written, a file left as it was, and the
// reason that no system error names.
TEST_F(FileFaults, TheNoticesAboutTheFilesInEachLanguage) {
    const struct {
        const char* lingua;
        const char* conservato;
        const char* cartella;
        const char* altrove;
        const char* lasciato;
        const char* rifiutato;
    } casi[] = {
        {"it", "Il file non era utilizzabile ed \u00e8 stato conservato come:",
         "Impossibile scrivere nella cartella dei dati:", "I dati di questa sessione vanno in:",
         "Il file non \u00e8 stato letto all'avvio e non \u00e8 stato sovrascritto:",
         "Il suo contenuto non \u00e8 utilizzabile"},
        {"en", "The file could not be used and was kept as:", "The data folder cannot be written:",
         "This session's data goes to:",
         "The file was not read at start and has not been written over:",
         "What it holds cannot be used"},
        {"de", "Die Datei war nicht verwendbar und wurde aufbewahrt als:",
         "Der Datenordner ist nicht beschreibbar:", "Die Daten dieser Sitzung gehen nach:",
         "Die Datei wurde beim Start nicht gelesen und nicht \u00fcberschrieben:",
         "Ihr Inhalt ist nicht verwendbar"},
        {"es", "El archivo no era utilizable y se ha guardado como:",
         "No se puede escribir en la carpeta de datos:", "Los datos de esta sesi\u00f3n van a:",
         "El archivo no se ley\u00f3 al inicio y no se ha sobrescrito:",
         "Su contenido no es utilizable"},
    };
    const std::string p = "/dati/windows/quorvant.fml";
    for (const auto& c : casi) {
        SCOPED_TRACE(c.lingua);
        sh().lingua = c.lingua;
        EXPECT_EQ(testo_copia_conservata(p + ".bad"),
                  std::string(c.conservato) + "\r\n" + p + ".bad");
        EXPECT_EQ(testo_cartella_non_scrivibile("perch\u00e9", "/altrove"),
                  std::string(c.cartella) + "\r\nperch\u00e9\r\n" + c.altrove + "\r\n/altrove");
        EXPECT_EQ(testo_file_lasciato(p), std::string(c.lasciato) + "\r\n" + p);
        EXPECT_EQ(testo_motivo(kContenutoRifiutato), c.rifiutato);
    }
}

// Saving formulas into the formulas file on purpose lets the exit write it
// again.
TEST_F(FileFaults, AFormulasFileSavedIntoOnPurposeIsWrittenAtExit) {
    const std::string formule = fakes.paths->windows_folder() + "/quorvant.fml";
    Form1& f = avvia();
    ui::app().dispatch([&] {
        f.uscita_Click();
        f.apertura_Click();
    });
    sh().formule[0] = "x*7";
    esci(f);
    illeggibili({formule});
    Form1& g = avvia();
    rt::file_faults() = {};
    sh().formule[0] = "y+1";
    // Over the file there, as the user said yes to.
    ASSERT_TRUE(file_formule::salva(formule, 0, 0, file_formule::toccati(formule).value()));
    detti().clear();
    esci(g);
    EXPECT_TRUE(detti().empty()) << detti().front();
    ASSERT_TRUE(formule_file::carica());
    EXPECT_EQ(sh().formule[0], "y+1");
    auto b = rt::read_file(formule);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->size(), 203u);
}

TEST_F(FileFaults, ARefusedSettingsFileIsKeptAsBadBeforeANewOne) {
    Form1& f = avvia();
    esci(f);
    auto bytes = rt::read_file(impostazioni());
    ASSERT_TRUE(bytes);
    // Level 99 and a colour beyond white: values the program never writes.
    (*bytes)[(impostazioni::kLivello - 1) * 34] = 99;
    const float bianco_oltre = 2e7f;
    std::memcpy(&(*bytes)[(impostazioni::kColoreDisplay - 1) * 34], &bianco_oltre, 4);
    ASSERT_TRUE(rt::write_file_atomic(impostazioni(), *bytes));
    detti().clear();

    Form1& g = avvia();
    const std::string copia = impostazioni() + ".bad";
    ASSERT_EQ(detti(), std::vector<std::string>{testo_copia_conservata(copia)});
    EXPECT_EQ(rt::read_file(copia), bytes);
    EXPECT_EQ(sh().livello, 0);
    EXPECT_EQ(sh().colore_display, 65535.0f);
    esci(g);
    // The file written at exit reads cleanly: nothing more is kept or said.
    detti().clear();
    esci(avvia());
    EXPECT_TRUE(detti().empty());
    EXPECT_FALSE(rt::look_up(copia + "2").yes());
}

TEST_F(FileFaults, ADataFolderThatCouldNotBeUsedIsSaid) {
    fakes.paths->problem = {"/home/x/.local/share/quorvant", EROFS};
    Form1& f = avvia();
    ASSERT_EQ(detti().size(), 1u);
    // The reason in the session's language.
    EXPECT_EQ(detti()[0], testo_cartella_non_scrivibile(
                              "/home/x/.local/share/quorvant: File system di sola lettura",
                              fakes.paths->program_folder()));
    EXPECT_TRUE(f.visible());
}

// A data folder whose path leaves too little room for the system's longest
// path: the tape file's name still fits, the temporary file that makes a new
// tape does not, and neither does the settings file's. The start says each
// with its path and why (the tape as one this session does not write); no
// step of the main window's load fails without a word.
TEST_F(FileFaults, ADataPathTooLongIsToldFileByFile) {
    // A root of 4070 characters: the program folder has 4079, tape.rg1 4088
    // and the settings file 4097, past the 4095 a path may hold.
    std::string radice = fakes.paths->program_folder();
    int cartella = ::open(radice.c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(cartella, 0);
    const std::string nome(200, 'd');
    while (radice.size() + 1 + nome.size() < 4070) {
        ASSERT_EQ(::mkdirat(cartella, nome.c_str(), 0700), 0);
        const int dentro = ::openat(cartella, nome.c_str(), O_RDONLY | O_DIRECTORY);
        ::close(cartella);
        ASSERT_GE(dentro, 0);
        cartella = dentro;
        radice += "/" + nome;
    }
    const std::string ultimo(4070 - radice.size() - 1, 'e');
    ASSERT_EQ(::mkdirat(cartella, ultimo.c_str(), 0700), 0);
    ::close(cartella);
    radice += "/" + ultimo;
    ASSERT_EQ(radice.size(), 4070u);
    svc::Fakes lungo = prova::avvio_pulito(radice);

    avvia();
    const std::string programma = radice + "/quorvant";
    const std::string lungo_motivo = "\r\nNome di file troppo lungo";
    EXPECT_EQ(lungo.dialogs->shown,
              (std::vector<std::string>{
                  kNonAperto + programma + "/windows/zi98d.dmc" + lungo_motivo + "\r\n" +
                      res_string(11561),
                  res_string(11560) + "\r\n" + programma + "/tape.rg1" + lungo_motivo}));
    EXPECT_TRUE(file_tape().escluso());
}

// Stored numbers far beyond what an integer holds (a year of 1e308, a
// window position of 1e10) start normally: each is checked for range before
// it becomes an integer.
TEST_F(FileFaults, HugeStoredNumbersStartNormally) {
    Form1& f = avvia();
    ui::app().dispatch([&] {
        f.uscita_Click();
        f.apertura_Click();
    });
    esci(f);
    auto bytes = rt::read_file(stato());
    ASSERT_TRUE(bytes);
    auto metti = [&](int record, double v) {
        std::memcpy(&(*bytes)[static_cast<std::size_t>(record - 1) * 25], &v, 8);
    };
    for (int k = 0; k < 4; ++k) {
        metti(52 + k, 1e308);   // month
        metti(56 + k, -1e308);  // year
        metti(68 + k, 1e308);   // day number
    }
    ASSERT_TRUE(rt::write_file_atomic(stato(), *bytes));
    for (const char* chiave : {"verticale", "orrizzontale", "CA_vert", "CA_orr"})
        fakes.store->save("Quorvant", "posizione", chiave, "1e10");
    detti().clear();

    Form1& g = avvia();
    EXPECT_TRUE(g.visible());
    EXPECT_TRUE(detti().empty()) << detti().front();
    // The calendar window at its stored place, and the date keys, too.
    ui::app().dispatch([&] { g.c("cal").click(); });
    ui::app().dispatch([&] { g.c(tasti::kFunzioni, tasti::funzione::Cal).click(); });
    ui::app().dispatch([&] { g.c("numero_periodi").click(); });
    ui::app().dispatch([&] { g.c("entra").click(); });
    EXPECT_TRUE(g.visible());
}

// The temporaries of the programs (their mark in the name) that a writer
// gone left go at the next start; a still running writer's stay, and so do
// the user's own hidden files, one shaped as the older builds named their
// temporaries too.
TEST_F(FileFaults, TemporaryFilesOfInterruptedWritesGoAtTheNextStart) {
    // A process that has ended, and one still running (this test's parent).
    pid_t figlio = ::fork();
    if (figlio == 0) ::_exit(0);
    ASSERT_GT(figlio, 0);
    ::waitpid(figlio, nullptr, 0);
    const std::string cartella = fakes.paths->program_folder();
    const std::string finestre = fakes.paths->windows_folder();
    const std::string pid = std::to_string(figlio);
    const std::string morto = cartella + "/.quorvant.mcd.quorvant.tmp" + pid + "-0";
    const std::string morto_win = finestre + "/.zi98d.dmc.quorvant.tmp" + pid + "-3";
    const std::string vivo =
        cartella + "/.tape.rg1.quorvant.tmp" + std::to_string(::getppid()) + "-1";
    const std::string altro = cartella + "/.nascosto";
    const std::string dell_utente = cartella + "/.appunti.txt.tmp" + pid + "-2";
    for (const auto& p : {morto, morto_win, vivo, altro, dell_utente})
        std::ofstream(p) << "x";
    avvia();
    EXPECT_FALSE(std::ifstream(morto).good());
    EXPECT_FALSE(std::ifstream(morto_win).good());
    EXPECT_TRUE(std::ifstream(vivo).good());
    EXPECT_TRUE(std::ifstream(altro).good());
    EXPECT_TRUE(std::ifstream(dell_utente).good());
}

}  // namespace
}  // namespace calc
