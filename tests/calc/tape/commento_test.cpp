// The program comment: the key "?" writes prog.txt when it hides the
// window; the window's unload writes only over an existing prog.txt; a file
// that cannot be written shows 4025 and keeps the text; a file that could not
// be read into the box is never written over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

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
};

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

}  // namespace
}  // namespace calc
