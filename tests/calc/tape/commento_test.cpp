// The program comment: the key "?" writes prog.txt when it hides the
// window; the window's unload writes only over an existing prog.txt; a file
// that cannot be written shows 4025 and keeps the text; a file that could not
// be read into the box is never written over; a box the user left as it was
// writes nothing; the box follows notes saved as the comment, and the user's
// edits never go silently over a comment file written since the box read it,
// nor that file under them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "calc/engine/form3.h"
#include "calc/engine/registri.h"
#include "calc/tape/form23.h"
#include "platform/runtime/files.h"
#include "tests/calc/tape/programmi_fixture.h"

namespace calc {
namespace {

class Commento : public test::ProgrammiFissi {
  public:
    void TearDown() override {
        rt::file_faults() = {};
        ProgrammiFissi::TearDown();
    }
    Form23& commento() { return ui::app().form<Form23>(); }
    // The notes window's text saved through its Salva dialog as "prog" (the
    // working program's comment), the question that follows answered Yes.
    void note_come_commento(const std::string& testo) {
        Form3& note = ui::app().form<Form3>();
        note.c("Note").set_text(testo);
        ui::app().modal_script = [this](ui::Form& d) {
            d.c("Text1").user_text("prog");
            fakes.dialogs->answers.push_back(6);
            d.c("salva").click();
        };
        note.c("salva").click();
        ui::app().modal_script = nullptr;
    }
    // Counts the files put in place at prog.txt from here on (every write
    // of it ends in such a rename).
    void conta_scritture() {
        scritture = 0;
        rt::file_faults().rename_fails = [this](const std::string& p) {
            if (p.ends_with("/prog.txt")) ++scritture;
            return false;
        };
    }
    int scritture = 0;
};

// The ways the Info window is shown (for the user to edit it) and leaves
// the screen with the text it holds.
struct Via {
    const char* nome;
    std::function<void(Tape&)> apri, chiudi;
};
const Via kVie[] = {
    {"the key ? shows and hides it", [](Tape& t) { t.c("istruzioni").click(); },
     [](Tape& t) { t.c("istruzioni").click(); }},
    {"the Tape window closes", [](Tape&) {}, [](Tape& t) { t.unload(); }},
};

// The question of a save over the working program's comment.
const std::string kDomanda =
    "Questo file esiste e verrà sovrascritto:\r\n    prog.txt\r\n"
    "Il file diventerà il commento del programma:\r\n    prog.pra\r\nVuoi salvare?";

TEST_F(Commento, TheKeyWritesWindows1252OrUtf8) {
    registra({});
    struct Caso {
        const char* testo;
        std::string byte;
    } casi[] = {
        {"Somma\r\nperò 5 €", "Somma\r\nper\xF2 5 \x80\r\n"},
        {"Ω = 2π", "\xCE\xA9 = 2\xCF\x80\r\n"},
        // Its Windows-1252 bytes C3 A9 would come back as "é".
        {"Ã©", "\xC3\x83\xC2\xA9\r\n"},
    };
    for (const Caso& c : casi) {
        t->c("istruzioni").click();
        EXPECT_TRUE(commento().visible());
        commento().c("Text1").set_text(c.testo);
        t->c("istruzioni").click();
        EXPECT_FALSE(commento().visible());
        EXPECT_EQ(file("prog.txt"), c.byte);
        // Reloaded as it was written.
        commento().c("Text1").set_text("");
        ricarica_commento();
        EXPECT_EQ(commento().c("Text1").text(), c.testo + std::string("\r\n"));
    }
}

TEST_F(Commento, TheUnloadWritesOnlyOverAnExistingFile) {
    registra({});
    commento().c("Text1").set_text("mai salvato");
    t->unload();
    EXPECT_EQ(file("prog.txt"), "<missing>");

    t = &ui::app().form<Tape>();
    t->c("prog").click();
    scrivi_file("prog.txt", "vecchio\r\n");
    ricarica_commento();
    commento().c("Text1").set_text("nuovo Ω");
    t->unload();
    EXPECT_FALSE(ui::app().is_loaded<Form23>());
    EXPECT_EQ(file("prog.txt"), "nuovo \xCE\xA9\r\n");
}

TEST_F(Commento, AFileThatCannotBeWrittenShows4025AndKeepsTheText) {
    registra({});
    scrivi_file("prog.txt", "vecchio\r\n");
    ricarica_commento();
    rt::file_faults().size_limit = [](const std::string& p) -> std::optional<std::int64_t> {
        if (p.find("prog.txt") != std::string::npos) return 3;
        return std::nullopt;
    };
    t->c("istruzioni").click();
    commento().c("Text1").set_text("da tenere");
    fakes.dialogs->answers.push_back(1);
    t->c("istruzioni").click();
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Impossibile aprire il file!\r\n" + cartella + "/prog.txt\r\nDisco pieno");
    EXPECT_EQ(commento().c("Text1").text(), "da tenere");
    EXPECT_EQ(file("prog.txt"), "vecchio\r\n");

    fakes.dialogs->answers.push_back(1);
    t->unload();
    EXPECT_EQ(fakes.dialogs->shown.size(), 2u);
    EXPECT_EQ(file("prog.txt"), "vecchio\r\n");
}

// prog.txt cannot be read when the program view fills the box: whichever way
// the window then goes (hidden by the key "?", the Tape window closing),
// with the file still unreadable or readable again, prog.txt keeps its
// bytes and the user is told.
TEST_F(Commento, ACommentThatCouldNotBeReadIsNeverWrittenOver) {
    const std::string vecchio = "commento 1\r\n";
    struct Via {
        const char* nome;
        std::function<void(Tape&)> chiudi;
    } vie[] = {
        {"the key ? shows and hides it",
         [](Tape& t) {
             t.c("istruzioni").click();
             t.c("istruzioni").click();
         }},
        {"the key ? after a new text",
         [](Tape& t) {
             t.c("istruzioni").click();
             ui::app().form<Form23>().c("Text1").set_text("nuovo");
             t.c("istruzioni").click();
         }},
        {"the Tape window closes", [](Tape& t) { t.unload(); }},
    };
    for (const Via& v : vie) {
        for (bool ancora_illeggibile : {true, false}) {
            SCOPED_TRACE(std::string(v.nome) + (ancora_illeggibile ? ", still unreadable" : ""));
            t->unload();
            scrivi_file("prog.txt", vecchio);
            rt::file_faults().unreadable = [](const std::string& p) {
                return p.ends_with("/prog.txt");
            };
            t = &ui::app().form<Tape>();
            t->c("prog").click();
            ASSERT_EQ(sh().vista_programma, -1);
            EXPECT_EQ(commento().c("Text1").text(), "");
            if (!ancora_illeggibile) rt::file_faults() = {};
            fakes.dialogs->shown.clear();
            fakes.dialogs->default_answer = 1;
            v.chiudi(*t);
            rt::file_faults() = {};
            EXPECT_EQ(file("prog.txt"), vecchio);
            // The file and why: refused by the reader, or, readable again,
            // not written because it was not read.
            EXPECT_EQ(fakes.dialogs->shown,
                      std::vector<std::string>{
                          "Impossibile aprire il file!\r\n" + cartella + "/prog.txt\r\n" +
                          (ancora_illeggibile ? "Autorizzazione negata"
                                              : "Errore di accesso al percorso o al file")});
            if (!ui::app().is_loaded<Tape>()) t = &ui::app().form<Tape>();
        }
    }
    // Read again, the box holds it and the key writes it as it stands.
    t->unload();
    t = &ui::app().form<Tape>();
    t->c("prog").click();
    EXPECT_EQ(commento().c("Text1").text(), vecchio);
    t->c("istruzioni").click();
    commento().c("Text1").set_text("commento 2");
    t->c("istruzioni").click();
    EXPECT_EQ(file("prog.txt"), "commento 2\r\n");
}

// A box the user did not change writes nothing, whoever wrote the comment
// file since it was read: the file is not written, and keeps its bytes. So
// does a text the key "?" wrote, shown and hidden again.
TEST_F(Commento, AnUnchangedBoxWritesNothing) {
    for (const Via& v : kVie) {
        for (bool scritto_da_altri : {false, true}) {
            SCOPED_TRACE(std::string(v.nome) + (scritto_da_altri ? ", written by another" : ""));
            if (!ui::app().is_loaded<Tape>()) t = &ui::app().form<Tape>();
            registra({"tasto_click(1)"});
            scrivi_file("prog.txt", "commento\r\n");
            ricarica_commento();
            if (scritto_da_altri) scrivi_file("prog.txt", "d'altri\r\n");
            const std::string atteso = file("prog.txt");
            conta_scritture();
            fakes.dialogs->shown.clear();
            v.apri(*t);
            v.chiudi(*t);
            EXPECT_EQ(scritture, 0);
            EXPECT_EQ(file("prog.txt"), atteso);
            EXPECT_TRUE(fakes.dialogs->shown.empty());
        }
    }
    t = &ui::app().form<Tape>();
    registra({"tasto_click(1)"});
    t->c("istruzioni").click();
    commento().c("Text1").set_text("scritto");
    t->c("istruzioni").click();
    ASSERT_EQ(file("prog.txt"), "scritto\r\n");
    conta_scritture();
    for (const Via& v : kVie) {
        v.apri(*t);
        v.chiudi(*t);
    }
    EXPECT_EQ(scritture, 0);
    EXPECT_EQ(file("prog.txt"), "scritto\r\n");
    EXPECT_TRUE(fakes.dialogs->shown.empty());
}

// Notes saved as the working program's comment become what the Info window
// shows, and stay in prog.txt however the window goes afterwards.
TEST_F(Commento, NotesSavedAsTheCommentAreShownAndKept) {
    registri::esegui_passi_avvio();
    for (const Via& v : kVie) {
        SCOPED_TRACE(v.nome);
        if (!ui::app().is_loaded<Tape>()) t = &ui::app().form<Tape>();
        registra({"tasto_click(1)"});
        scrivi_file("prog.txt", "vecchio\r\n");
        ricarica_commento();
        fakes.dialogs->shown.clear();
        note_come_commento("appunto");
        ASSERT_EQ(fakes.dialogs->shown, std::vector<std::string>{kDomanda});
        ASSERT_EQ(file("prog.txt"), "appunto\r\n");
        EXPECT_EQ(commento().c("Text1").text(), "appunto\r\n");
        v.apri(*t);
        v.chiudi(*t);
        EXPECT_EQ(file("prog.txt"), "appunto\r\n");
        EXPECT_EQ(fakes.dialogs->shown.size(), 1u);
    }
    scelta_file_note() = [](bool) { return std::optional<std::string>(); };
}

// The user changed the box, and prog.txt was written since the box read it
// (notes saved as the comment, another program): the box keeps the user's
// text, and writing it asks the save's question first. No keeps the file
// (and, for the key, the text in the box); Yes writes the box.
TEST_F(Commento, EditsOverACommentWrittenSinceAreAskedAbout) {
    registri::esegui_passi_avvio();
    const std::function<void(Commento&)> scritture[] = {
        [](Commento& c) { c.note_come_commento("appunto"); },
        [](Commento& c) { c.scrivi_file("prog.txt", "appunto\r\n"); },
    };
    for (const Via& v : kVie) {
        for (std::size_t k = 0; k < std::size(scritture); ++k) {
            for (int risposta : {7, 6}) {
                SCOPED_TRACE(std::string(v.nome) + (k == 0 ? ", notes" : ", another program") +
                             (risposta == 6 ? ", yes" : ", no"));
                if (!ui::app().is_loaded<Tape>()) t = &ui::app().form<Tape>();
                registra({"tasto_click(1)"});
                scrivi_file("prog.txt", "vecchio\r\n");
                ricarica_commento();
                v.apri(*t);
                commento().c("Text1").set_text("mio");
                scritture[k](*this);
                ASSERT_EQ(file("prog.txt"), "appunto\r\n");
                EXPECT_EQ(commento().c("Text1").text(), "mio");
                fakes.dialogs->shown.clear();
                fakes.dialogs->answers.push_back(risposta);
                v.chiudi(*t);
                EXPECT_EQ(fakes.dialogs->shown, std::vector<std::string>{kDomanda});
                EXPECT_EQ(file("prog.txt"), risposta == 6 ? "mio\r\n" : "appunto\r\n");
                if (ui::app().is_loaded<Form23>()) {
                    EXPECT_EQ(commento().c("Text1").text(), "mio");
                }
            }
        }
    }
    scelta_file_note() = [](bool) { return std::optional<std::string>(); };
}

}  // namespace
}  // namespace calc
