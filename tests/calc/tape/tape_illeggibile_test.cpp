// A tape file the calculator cannot read (no read right, a folder or a pipe
// in its place): the start says so once, naming the file and why, in the
// language in use; the keys then compute with no message at all, the tape
// writes nothing and the file keeps every byte; once it can be read again,
// the next start writes the tape on after its old lines.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/shared.h"
#include "calc/tape/form7.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/support/calcolatrice_prova.h"
#include "tests/support/tasti_principale.h"

namespace calc {
namespace {

namespace fs = std::filesystem;

// One way the tape file cannot be read: how it is made so and undone, and
// the text of the reason (in Italian, the first start's language).
struct Forma {
    const char* nome;
    std::function<void(const std::string& tape)> rendi;
    std::function<void(const std::string& tape)> ripristina;
    std::function<bool(const std::string& tape)> com_era;
    const char* motivo;
};

// Where the tape file's bytes wait while a folder or a pipe takes its place.
std::string da_parte(const std::string& tape) {
    return tape + ".da_parte";
}

std::vector<Forma> forme() {
    return {
        {"no read right",
         [](const std::string& tape) {
             ASSERT_EQ(::chmod(tape.c_str(), 0), 0);
             // A superuser, whom rights do not stop, meets the same refusal.
             rt::file_faults().unreadable = [tape](const std::string& p) { return p == tape; };
         },
         [](const std::string& tape) {
             rt::file_faults() = {};
             ASSERT_EQ(::chmod(tape.c_str(), 0644), 0);
         },
         [](const std::string& tape) { return fs::is_regular_file(tape); },
         "Autorizzazione negata"},
        {"a folder",
         [](const std::string& tape) {
             fs::rename(tape, da_parte(tape));
             fs::create_directory(tape);
             ASSERT_TRUE(rt::write_file_atomic(tape + "/dentro", std::string("x")));
         },
         [](const std::string& tape) {
             fs::remove_all(tape);
             fs::rename(da_parte(tape), tape);
         },
         [](const std::string& tape) {
             auto dentro = rt::read_file(tape + "/dentro");
             return fs::is_directory(tape) && dentro && dentro->size() == 1;
         },
         "Al suo posto c'è una cartella"},
        {"a pipe",
         [](const std::string& tape) {
             fs::rename(tape, da_parte(tape));
             ASSERT_EQ(::mkfifo(tape.c_str(), 0644), 0);
         },
         [](const std::string& tape) {
             fs::remove(tape);
             fs::rename(da_parte(tape), tape);
         },
         [](const std::string& tape) { return fs::is_fifo(tape); },
         "Al suo posto non c'è un file ordinario"},
    };
}

class TapeIlleggibile : public prova::AvvioCalcolatrice {
  protected:
    std::string tape() { return fakes.paths->program_folder() + "/tape.rg1"; }
    std::vector<std::string>& detti() { return fakes.dialogs->shown; }
    std::string byte() { return prova::testo(rt::read_file(tape())); }

    // A first run as a user prepares it: the menu "Tape On/Off" ticked (so
    // the tape logs from the next start on), 12 ENT written on the tape, then
    // OFF.
    void prima_corsa() {
        Form1& f = avvia();
        ui::app().dispatch([&] {
            f.reg_s_Click();
            prova::premi(f, "12 ENT");
        });
        esci(f);
        ASSERT_EQ(file_tape().conteggio(), 3);
    }
};

TEST_F(TapeIlleggibile, TheStartSaysSoOnceAndTheKeysComputeWithoutATape) {
    for (const Forma& forma : forme()) {
        SCOPED_TRACE(forma.nome);
        stato_tape() = StatoTape{};
        prima_corsa();
        const std::string prima = byte();
        ASSERT_EQ(prima.size(), 4u * 112);
        ASSERT_NO_FATAL_FAILURE(forma.rendi(tape()));
        detti().clear();

        Form1& f = avvia();
        ASSERT_EQ(sh().tape_acceso, -1);
        EXPECT_EQ(
            detti(),
            (std::vector<std::string>{"Impossibile leggere o scrivere il file del tape; in questa "
                                      "sessione il tape non viene scritto:\r\n" +
                                      tape() + "\r\n" + forma.motivo}));

        // The keys compute and nothing more is said: not at a key that logs,
        // not at R, a separator, the Tape window's clear, nor at OFF. Only
        // loading a saved tape, which would replace the file, says it again
        // and loads nothing.
        ui::app().dispatch([&] { prova::premi(f, "Can 9 ENT 3 X"); });
        EXPECT_EQ(sh().stackx, 27);
        EXPECT_EQ(f.c("visualizzatore").caption(), "27.00");
        ui::app().dispatch([&] { f.c("Registratore").click(); });
        Tape& t = ui::app().form<Tape>();
        EXPECT_TRUE(t.visible());
        ui::app().dispatch([&] {
            t.c("VScroll2").set_value(1);
            t.Cancella_MouseDown(ui::kLeftButton, 0, 0, 0);
            prova::premi(f, "2 +");
        });
        EXPECT_EQ(sh().stackx, 29);
        ASSERT_EQ(detti().size(), 1u);
        ui::app().dispatch([&] { t.Carica_MouseDown(ui::kLeftButton, 0, 0, 0); });
        EXPECT_EQ(detti(), (std::vector<std::string>{detti()[0], detti()[0]}));
        EXPECT_EQ(ui::app().loaded_form<Form7>(), nullptr);
        esci(f);
        EXPECT_EQ(detti().size(), 2u);

        // The file as it was, and its bytes once it can be read again.
        EXPECT_TRUE(forma.com_era(tape()));
        ASSERT_NO_FATAL_FAILURE(forma.ripristina(tape()));
        EXPECT_EQ(byte(), prima);

        // The next start writes the tape on, after its old lines.
        detti().clear();
        Form1& g = avvia();
        EXPECT_TRUE(detti().empty());
        ui::app().dispatch([&] { prova::premi(g, "Can 5 ENT"); });
        EXPECT_GT(file_tape().conteggio(), 3);
        EXPECT_EQ(byte().substr(112, 3 * 112), prima.substr(112));
        esci(g);
        fakes = prova::avvio_pulito();
    }
}

// The message follows the language in use.
TEST_F(TapeIlleggibile, TheMessageIsInTheUsersLanguage) {
    struct Caso {
        const char* lingua;
        void (Form1::*menu)();
        const char* testo;
        const char* motivo;
    };
    const Caso casi[] = {
        {"en", &Form1::eng_Click,
         "The tape file cannot be read or written; this session does not write the tape:",
         "A folder stands in its place"},
        {"de", &Form1::deu_Click,
         "Die Tape-Datei kann nicht gelesen oder geschrieben werden; in dieser Sitzung wird "
         "das Tape nicht geschrieben:",
         "An seiner Stelle steht ein Ordner"},
        {"es", &Form1::spa_Click,
         "No se puede leer ni escribir el archivo del tape; en esta sesión no se escribe el "
         "tape:",
         "En su lugar hay una carpeta"},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.lingua);
        Form1& f = avvia();
        ui::app().dispatch([&] { (f.*caso.menu)(); });
        esci(f);
        fs::rename(tape(), da_parte(tape()));
        fs::create_directory(tape());
        detti().clear();
        Form1& g = avvia();
        EXPECT_EQ(detti(), (std::vector<std::string>{std::string(caso.testo) + "\r\n" + tape() +
                                                     "\r\n" + caso.motivo}));
        esci(g);
        fs::remove(tape());
        fs::rename(da_parte(tape()), tape());
    }
}

}  // namespace
}  // namespace calc
