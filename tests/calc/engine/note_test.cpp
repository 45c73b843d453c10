// The notes window: its menu opens and saves text files through the file
// choice, copies, cuts and pastes through the clipboard and prints in
// Courier 10 after four empty lines.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

class Note : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        rt::set_number_marks({",", "."});
        sh().lingua = "it";
        sh().decimali = 2;
        sh().cartella_foto = "\\foto1";
        cartella = fakes.paths->program_folder();
        f = &ui::app().form<Form1>();
        n = &ui::app().form<Form3>();
        f->c(tasti::kFunzioni, tasti::funzione::Note).click();  // the notes key
    }
    void TearDown() override {
        // Restores a file choice that answers nothing, so the lambda from `sceglie`, which holds
        // `this`, is never called after the fixture is gone.
        scelta_file_note() = [](bool) { return std::optional<std::string>(); };
        ui::app().reset();
        file_tape().chiudi();
    }
    // The file choice answers `percorso` and remembers whether it saved.
    void sceglie(const std::string& percorso) {
        // Each call records `true` for a save and `false` for an open. The test that saves and
        // opens files checks this sequence in `scelte`.
        scelta_file_note() = [this, percorso](bool salva) {
            scelte.push_back(salva);
            return std::optional<std::string>(percorso);
        };
    }
    std::string file(const std::string& nome) {
        // A failed read gives "<missing>", so a missing file fails the comparison with readable
        // text instead of dereferencing an empty result.
        auto b = rt::read_file(cartella + "/" + nome);
        return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
    }
    ui::Control& note() { return n->c("Note"); }

    svc::Fakes fakes;
    std::string cartella;
    Form1* f = nullptr;
    Form3* n = nullptr;
    std::vector<bool> scelte;
};

TEST_F(Note, TheNotesKeyShowsTheWindowWithItsMenu) {
    EXPECT_TRUE(n->visible());
    EXPECT_EQ(sh().finestra_note, 1);
    EXPECT_EQ(n->caption(), "Note");
    std::vector<std::string> voci;
    for (const char* v :
         {"mmenu", "apri", "salva", "copia", "taglia", "incolla", "stampa", "linea1", "esci"})
        voci.push_back(n->c(v).caption());
    EXPECT_EQ(voci, (std::vector<std::string>{"MENU", "apri", "salva", "copia", "Taglia", "incolla",
                                              "Stampa", "-", "&esci"}));
    n->c("esci").click();
    EXPECT_FALSE(ui::app().is_loaded<Form3>());
    EXPECT_EQ(sh().finestra_note, 0);
}

// Every save ends the text with CRLF. So an empty note saves as "\r\n", and reopening any case
// shows its text plus "\r\n". The first case expects ò and € as one byte each. The second expects
// Ω as the two bytes CE A9.
TEST_F(Note, SavedAndOpenedTextFiles) {
    struct Caso {
        const char* testo;
        std::string byte;
    } casi[] = {
        {"riga 1\r\nperò 5 €", "riga 1\r\nper\xF2 5 \x80\r\n"},
        {"Ω, \"virgolette\"", "\xCE\xA9, \"virgolette\"\r\n"},
        {"", "\r\n"},
    };
    for (const Caso& c : casi) {
        sceglie(cartella + "/note.txt");
        note().set_text(c.testo);
        n->c("salva").click();
        EXPECT_EQ(file("note.txt"), c.byte) << c.testo;
        note().set_text("altro");
        n->c("apri").click();
        EXPECT_EQ(note().text(), c.testo + std::string("\r\n")) << c.testo;
    }
    // Each of the three cases saves and then opens, so the choice is asked six times, alternating
    // `true`, `false`.
    EXPECT_EQ(scelte, (std::vector<bool>{true, false, true, false, true, false}));

    // Lines ended by LF alone, and a last line without an end.
    ASSERT_TRUE(rt::write_file_atomic(cartella + "/lf.txt", std::string("a\nb\n\nc")));
    sceglie(cartella + "/lf.txt");
    n->c("apri").click();
    // Each bare LF becomes CRLF, and the unterminated last line "c" also gains one.
    EXPECT_EQ(note().text(), "a\r\nb\r\n\r\nc\r\n");
}

TEST_F(Note, TheTapeLogsLoadsAndSaves) {
    // The assert stops the test unless the click left `tape_acceso` at -1, since the records read
    // below exist only then.
    f->c("reg_s").click();  // the menu "Tape On/Off"
    ASSERT_EQ(sh().tape_acceso, -1);
    // The loop reads from two past the count before saving to one past the count after. For
    // example, with 5 before and 7 after it reads records 7 and 8, one per action, taking each
    // one's first 26 characters trimmed.
    const std::int64_t da = file_tape().conteggio() + 2;
    sceglie(cartella + "/note.txt");
    note().set_text("x");
    n->c("salva").click();
    n->c("apri").click();
    std::vector<std::string> v;
    for (std::int64_t r = da; r <= file_tape().conteggio() + 1; ++r)
        v.push_back(rt::trim(file_tape().leggi(r)->substr(0, 26)));
    EXPECT_EQ(v, (std::vector<std::string>{"SALVA text", "CARICA text"}));
}

TEST_F(Note, FilesThatCannotBeUsedShow4025AndKeepTheText) {
    note().set_text("da tenere");
    for (const char* nome : {"/manca/note.txt", "/assente.txt"}) {
        sceglie(cartella + nome);
        // Each error dialog consumes one queued answer, 1. The save case fails because the folder
        // "manca" is absent, and the open case because the file is.
        fakes.dialogs->answers.push_back(1);
        n->c(std::string(nome) == "/assente.txt" ? "apri" : "salva").click();
        // The file named, and why: neither it nor its folder is there.
        EXPECT_EQ(fakes.dialogs->shown.back(),
                  "Impossibile aprire il file!\r\n" + cartella + nome + "\r\nFile non trovato");
        EXPECT_EQ(note().text(), "da tenere");
    }
    // Nothing chosen: nothing happens.
    scelta_file_note() = [](bool) { return std::optional<std::string>(); };
    n->c("apri").click();
    n->c("salva").click();
    // Only the two dialogs from the loop are shown; a choice that returns nothing opens no dialog
    // and leaves the text as it was.
    EXPECT_EQ(fakes.dialogs->shown.size(), 2u);
    EXPECT_EQ(note().text(), "da tenere");
}

TEST_F(Note, CopyCutAndPasteActOnTheSelection) {
    note().set_text("abcdef");
    fakes.clipboard->content = "vecchio";
    // A caret at 2 with length 0 selects nothing, and copying then empties the clipboard rather
    // than keeping "vecchio".
    note().set_sel_start(2);
    note().set_sel_length(0);
    n->c("copia").click();
    EXPECT_EQ(fakes.clipboard->content, "");  // nothing selected: emptied

    note().set_sel_start(2);
    note().set_sel_length(2);
    n->c("copia").click();
    EXPECT_EQ(fakes.clipboard->content, "cd");
    EXPECT_EQ(note().text(), "abcdef");
    // Cutting the selection "cd" at 2–3 leaves "abef", with the selection's text on the clipboard.
    n->c("taglia").click();
    EXPECT_EQ(fakes.clipboard->content, "cd");
    EXPECT_EQ(note().text(), "abef");

    note().set_sel_start(0);
    note().set_sel_length(1);
    fakes.clipboard->content = "Ω€";
    // The pasted text replaces the one selected character "a", giving "Ω€bef".
    n->c("incolla").click();
    EXPECT_EQ(note().text(), "Ω€bef");
}

TEST_F(Note, PrintsInCourier10AfterFourEmptyLines) {
    svc::FakePrinter* stampante = fakes.printer.get();
    using L = svc::FakePrinter::Line;
    // Builds an expected printed line: the text placed at twip 0 in Courier 10. An empty string
    // gives a line with no pieces, which is how blank lines are compared.
    auto riga = [](const std::string& t) {
        svc::PrintLine p;
        if (!t.empty()) p.push_back({svc::PrintPiece::At::Twips, 0, t});
        return L{p, "Courier", 10, false};
    };
    const L vuota = riga("");

    note().set_text("");
    n->c("stampa").click();
    note().set_text("prima\r\n\r\nterza €\r\n");
    // Alt+Backspace reaches the same print action as the "stampa" menu item, producing the second
    // document.
    n->key_down(ui::key::Back, ui::kAltMask);  // the menu's shortcut

    ASSERT_EQ(stampante->documents.size(), 2u);
    for (const auto& d : stampante->documents) {
        EXPECT_TRUE(d.ended);
        EXPECT_EQ(d.start_left, 40);
        EXPECT_EQ(d.start_top, 40);
        ASSERT_EQ(d.pages.size(), 1u);
    }
    // An empty note prints just the four leading blank lines. In the second document the final
    // CRLF adds no line, while the empty middle line prints as a blank one.
    EXPECT_EQ(stampante->documents[0].pages[0], (std::vector<L>(4, vuota)));
    EXPECT_EQ(stampante->documents[1].pages[0],
              (std::vector<L>{vuota, vuota, vuota, vuota, riga("prima"), vuota, riga("terza €")}));

    // Without a printer the document goes to a file, whose path is shown.
    stampante->outcome = {"/home/u/Note.pdf", true};
    fakes.dialogs->answers.push_back(1);
    n->c("stampa").click();
    EXPECT_EQ(fakes.dialogs->shown.back(), "/home/u/Note.pdf");
}

TEST_F(Note, TheBoxFollowsTheWindowUnlessMinimised) {
    n->move(n->left(), n->top(), 6000, 5000);
    // The box is the window less 105 in width and 675 in height: 6000 by 5000 gives 5895 by 4325.
    EXPECT_EQ(note().width(), 6000 - 105);
    EXPECT_EQ(note().height(), 5000 - 675);
    // In `window_state` 1 the resize to 2000 by 600 is ignored by the box, which keeps its earlier
    // size.
    n->window_state = 1;
    n->move(n->left(), n->top(), 2000, 600);
    EXPECT_EQ(note().width(), 6000 - 105);
    EXPECT_EQ(note().height(), 5000 - 675);
}

}  // namespace
}  // namespace calc
