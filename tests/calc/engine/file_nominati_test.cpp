// A window's step on a file that cannot be used (missing, unreadable, a
// folder in its place, a disk full, a rename refused) says text 4025 with the
// file it was working on and why, whichever window and step it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calc/complexvec/form36.h"
#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/tasti.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "calc/units/costanti.h"
#include "calc/units/form28.h"
#include "calc/units/form40.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/files.h"
#include "tests/support/calcolatrice_prova.h"

namespace calc {
namespace {

namespace fs = std::filesystem;

// The fixture adds path helpers under the fake program and windows folders and drivers for the
// user-table and constants windows; TearDown sets both file-choice hooks back to returning no
// file, so a chooser set by one case cannot reach a later test.
class FileNominati : public prova::AvvioCalcolatrice {
  public:
    void TearDown() override {
        scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };
        scelta_file_note() = [](bool) { return std::optional<std::string>(); };
        AvvioCalcolatrice::TearDown();
    }
    // The fault hooks below compare paths by exact string equality, so a case's file must be built
    // here exactly as the step under test names it.
    std::string dati(const std::string& nome) { return fakes.paths->program_folder() + "/" + nome; }
    std::string windows(const std::string& nome) {
        return fakes.paths->windows_folder() + "/" + nome;
    }
    // Returned by reference, so clear() and the checks act on the fake's own record of shown
    // dialog texts.
    std::vector<std::string>& detti() { return fakes.dialogs->shown; }

    // The user-table window saves its boxes to pesi.vmc, the table then in use.
    void salva_tabella_utente() {
        const std::string p = dati("pesi.vmc");
        scelta_file_tabella() = [p](bool) { return std::optional<std::string>(p); };
        // An answer is queued only when pesi.vmc already exists; otherwise the fake's answer list
        // is left as it was.
        if (rt::look_up(p).yes()) fakes.dialogs->answers = {6};
        ui::app().form<Form10>().c("command1", 2).click();
    }
    // A constant typed into the constants window and added.
    void aggiungi_costante(const char* nome, const char* valore) {
        Form40& k = ui::app().form<Form40>();
        k.c("Text1").set_text(nome);
        k.c("Text2").set_text(valore);
        k.c("aggiungi").click();
    }
};

// Each value picks how the test plants its fault on the case's file, after prima has run and
// before passo runs.
enum class Guasto { assente, illeggibile, cartella, pieno, rinomina_rifiutata };

// One scenario: file gives the path the fault is planted on, prima runs with no fault yet, passo
// runs with the fault in place, and motivo is the expected third line of the dialog text.
struct Caso {
    const char* nome;
    std::function<std::string(FileNominati&)> file;  // its native path
    Guasto guasto;
    std::function<void(FileNominati&)> prima;  // steps that still work
    std::function<void(FileNominati&)> passo;  // the step the fault meets
    const char* motivo;
};

// Used by cases whose step needs nothing set up beforehand.
void nessun_passo(FileNominati&) {}

const Caso kCasi[] = {
    {"the vectors window loads its records, loading at start ticked",
     [](FileNominati& t) { return t.dati("quorvant.mcd"); }, Guasto::illeggibile,
     [](FileNominati& t) {
         // The illeggibile branch asserts that the file exists, so the records file is written and
         // loaded once while it can still be read.
         ASSERT_TRUE(rt::write_file_atomic(t.dati("quorvant.mcd"), rt::Bytes(2200 * 25, 0)));
         ui::app().loaded_form<Form1>()->apertura_Click();
     },
     [](FileNominati&) { ui::app().form<Form36>(); }, "Autorizzazione negata"},
    {"the notes window opens a file", [](FileNominati& t) { return t.dati("note.txt"); },
     Guasto::cartella,
     [](FileNominati& t) {
         const std::string p = t.dati("note.txt");
         // The chooser hands back note.txt; the cartella branch then creates a folder at that path
         // before the open click.
         scelta_file_note() = [p](bool) { return std::optional<std::string>(p); };
     },
     [](FileNominati&) { ui::app().form<Form3>().c("apri").click(); },
     "Al suo posto c'\u00e8 una cartella"},
    {"the constants window opens",
     [](FileNominati&) { return rt::native_path(misure::percorso_costanti()); },
     Guasto::illeggibile,
     [](FileNominati& t) {
         // A constant is added and the window unloaded, so the constants file exists and passo's
         // fresh load of the window has to read it.
         t.aggiungi_costante("uno", "1");
         ui::app().form<Form40>().unload();
     },
     [](FileNominati&) { ui::app().form<Form40>(); }, "Autorizzazione negata"},
    {"a constant added", [](FileNominati&) { return rt::native_path(misure::percorso_costanti()); },
     Guasto::pieno, nessun_passo, [](FileNominati& t) { t.aggiungi_costante("uno", "1"); },
     "Disco pieno"},
    {"a constant changed",
     [](FileNominati&) { return rt::native_path(misure::percorso_costanti()); },
     Guasto::rinomina_rifiutata, [](FileNominati& t) { t.aggiungi_costante("uno", "1"); },
     [](FileNominati&) {
         Form40& k = ui::app().form<Form40>();
         // Entry 0 is the constant prima added, and it is overwritten with new text.
         k.c("List1").user_select(0);
         k.c("Text1").set_text("due");
         k.c("Text2").set_text("2");
         k.c("cambia").click();
     },
     "File system di sola lettura"},
    {"the currency table saved", [](FileNominati& t) { return t.windows("cambi.vmc"); },
     Guasto::pieno, nessun_passo,
     [](FileNominati&) {
         Form9& w = ui::app().form<Form9>();
         w.c("Text2", 3).set_text("Peso");
         w.c("Text3", 3).set_text("7");
         w.c("Command5").click();
     },
     "Disco pieno"},
    {"a user table saved", [](FileNominati& t) { return t.dati("pesi.vmc"); },
     Guasto::rinomina_rifiutata, nessun_passo, [](FileNominati& t) { t.salva_tabella_utente(); },
     "File system di sola lettura"},
    {"the user table in use noted after a save",
     [](FileNominati& t) { return t.windows("zid98o.dmf"); }, Guasto::rinomina_rifiutata,
     nessun_passo, [](FileNominati& t) { t.salva_tabella_utente(); },
     "File system di sola lettura"},
    {"the user table in use chosen in the measures window's list",
     [](FileNominati& t) { return t.windows("zid98o.dmf"); }, Guasto::rinomina_rifiutata,
     [](FileNominati& t) {
         t.salva_tabella_utente();
         // Unloading the table window leaves passo's choice to the measures window alone.
         ui::app().loaded_form<Form10>()->unload();
     },
     [](FileNominati&) {
         ui::app().loaded_form<Form1>()->c(tasti::kFunzioni, tasti::funzione::Misure).click();
         Form28& m = *ui::app().loaded_form<Form28>();
         m.c("allarga").click();  // unfolds
         m.c("allarga").click();  // folds and chooses the table
     },
     "File system di sola lettura"},
    {"the state file's folder chosen in the Directory dialog",
     [](FileNominati& t) { return t.dati("direct.cdm"); }, Guasto::rinomina_rifiutata, nessun_passo,
     [](FileNominati&) {
         Form8& d = ui::app().form<Form8>();
         // The directory mode is set before show() so the dialog opens in that mode.
         d.modo_directory();
         d.show();
         d.c("Text1").set_text("altro");
         d.c("ok").click();
     },
     "File system di sola lettura"},
    {"the open dialog hands back a file gone since it was clicked",
     [](FileNominati& t) { return t.dati("scelto.txt"); }, Guasto::assente,
     [](FileNominati& t) {
         ASSERT_TRUE(rt::write_file_atomic(t.dati("scelto.txt"), std::string("x")));
         Form7& a = ui::app().form<Form7>();
         a.restituisce = true;
         a.modello("*.txt");
         a.show();
         // The list is searched by name because scelto.txt's position among the *.txt files is not
         // fixed.
         ui::Control& lista = a.c("File1");
         for (int i = 0; i < lista.list_count(); ++i)
             if (lista.list(i) == "scelto.txt") lista.user_select(i);
         // Confirms that the selection put the full path in testo_lungo; the assente branch then
         // deletes the file, so carica meets a file that has gone.
         ASSERT_EQ(sh().testo_lungo, t.dati("scelto.txt"));
     },
     [](FileNominati&) { ui::app().loaded_form<Form7>()->c("carica").click(); },
     "File non trovato"},
};

TEST_F(FileNominati, EachStepNamesTheFileAndWhy) {
    for (const Caso& c : kCasi) {
        SCOPED_TRACE(c.nome);
        // Fresh fakes and a fresh start for each case, so no file or answer from one case carries
        // into the next.
        fakes = prova::avvio_pulito();
        avvia();
        // The path is computed once, after startup, and the same string is captured by the fault
        // hooks and used in the expected text.
        const std::string file = c.file(*this);
        ASSERT_NO_FATAL_FAILURE(c.prima(*this));
        switch (c.guasto) {
            case Guasto::assente:
                ASSERT_TRUE(rt::remove_file(file));
                break;
            case Guasto::illeggibile:
                ASSERT_TRUE(rt::look_up(file).yes());
                rt::file_faults().unreadable = [file](const std::string& p) { return p == file; };
                break;
            case Guasto::cartella:
                ASSERT_TRUE(fs::create_directory(file));
                break;
            case Guasto::pieno:
                rt::file_faults().size_limit = [file](const std::string& p) {
                    return p == file ? std::optional<std::int64_t>(20) : std::nullopt;
                };
                break;
            case Guasto::rinomina_rifiutata:
                rt::file_faults().rename_fails = [file](const std::string& p) { return p == file; };
                break;
        }
        // This read runs with the fault already planted; for illeggibile that read is itself
        // refused, which is why the comparison below skips that case.
        const auto prima = rt::read_file(file);
        detti().clear();
        // One answer is queued for the single dialog the step is expected to show.
        fakes.dialogs->answers = {1};
        ui::app().dispatch([&] { c.passo(*this); });
        // Faults are cleared before the checks, so the read at the end sees the real file and the
        // next case starts without faults.
        rt::file_faults() = {};
        // Exactly one dialog: header, path and reason joined by CRLF, e.g. for "a constant added"
        // the header, then the constants path, then "Disco pieno".
        EXPECT_EQ(detti(), std::vector<std::string>{"Impossibile aprire il file!\r\n" + file +
                                                    "\r\n" + c.motivo});
        if (c.guasto != Guasto::illeggibile) {
            // The refused step must leave the file as it was before the step: unchanged contents,
            // or still absent for assente.
            EXPECT_EQ(rt::read_file(file), prima);
        }
        // Resetting the app closes every window before the next case starts.
        ui::app().reset();
    }
}

}  // namespace
}  // namespace calc
