// The program comment: the key "?" writes prog.txt when it hides the
// window; the window's unload writes only over an existing prog.txt; a file
// that cannot be written shows 4025 and keeps the text.
#include <gtest/gtest.h>

#include <string>

#include "calc/tape/form23.h"
#include "platform/runtime/files.h"
#include "tests/calc/tape/programmi_fixture.h"

namespace calc {
namespace {

class Commento : public test::ProgrammiFissi {
  public:
    void TearDown() override {
        rt::file_faults().size_limit = nullptr;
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
    EXPECT_EQ(fakes.dialogs->shown.back(), "Impossibile aprire il file!");
    EXPECT_EQ(commento().c("Text1").text(), "da tenere");
    EXPECT_EQ(file("prog.txt"), "vecchio\r\n");

    fakes.dialogs->answers.push_back(1);
    t->unload();
    EXPECT_EQ(fakes.dialogs->shown.size(), 2u);
    EXPECT_EQ(file("prog.txt"), "vecchio\r\n");
}

}  // namespace
}  // namespace calc
