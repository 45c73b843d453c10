// The notes window, the program comment and the load window on the Qt view,
// opened with real clicks and saved as screenshots in each language.
#include <QKeyEvent>
#include <string>

#include "calc/engine/form3.h"
#include "calc/engine/logica/tasti.h"
#include "calc/tape/form23.h"
#include "calc/tape/form39.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "gui_fixture.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"

namespace {

using guitest::foto;

class NoteGui : public guitest::CalcGuiTest {
  protected:
    void TearDown() override {
        guitest::CalcGuiTest::TearDown();
        calc::file_programmi().pra.chiudi();
        calc::file_programmi().prb.chiudi();
        calc::file_tape().chiudi();
    }
    // A window just opened settles before the click.
    void click(ui::Control& c) { guitest::clic(c, {.eventi_prima = true}); }
};

TEST_F(NoteGui, NotesCommentAndLoadWindowsInEachLanguage) {
    start();
    ASSERT_NE(form_, nullptr);
    calc::Form1& f = *form_;
    calc::Shared& s = calc::sh();
    // A formula file and a saved program for the load window's list.
    const std::string cartella = fakes_.paths->program_folder();
    for (const char* nome : {"somma.fml", "interessi.fml", "mutuo.prg", "stato.95d"})
        ASSERT_TRUE(rt::write_file_atomic(cartella + "/" + nome, std::string("x")));

    const struct {
        const char* code;
        const char* menu;
    } lingue[] = {{"it", "ita"}, {"en", "eng"}, {"de", "deu"}, {"es", "spa"}};
    for (const auto& l : lingue) {
        SCOPED_TRACE(l.code);
        f.c(l.menu).click();

        // The notes key shows the notes window.
        click(f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Note));
        calc::Form3* note = ui::app().loaded_form<calc::Form3>();
        ASSERT_NE(note, nullptr);
        ASSERT_TRUE(note->visible());
        note->c("Note").set_text("Nota del giorno\r\n      1.234,56\r\nperò € Ω");
        foto(*note, std::string("qt_form3_note_") + l.code);
        // Alt+Backspace on the text prints it, as the menu's shortcut.
        {
            QWidget* w = qtv::widget_for(note->c("Note"));
            ASSERT_NE(w, nullptr);
            const std::size_t prima = fakes_.printer->documents.size();
            QKeyEvent giu(QEvent::KeyPress, Qt::Key_Backspace, Qt::AltModifier);
            QApplication::sendEvent(w, &giu);
            QKeyEvent su(QEvent::KeyRelease, Qt::Key_Backspace, Qt::AltModifier);
            QApplication::sendEvent(w, &su);
            QApplication::processEvents();
            ASSERT_EQ(fakes_.printer->documents.size(), prima + 1);
            EXPECT_EQ(note->c("Note").text(), "Nota del giorno\r\n      1.234,56\r\nperò € Ω");
        }
        click(f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Note));
        EXPECT_FALSE(note->visible());

        // The Tape window's program view, its "?" key and the comment.
        click(f.c("Registratore"));
        calc::Tape& t = ui::app().form<calc::Tape>();
        ASSERT_TRUE(t.visible());
        if (s.vista_programma != -1) click(t.c("prog"));
        click(t.c("istruzioni"));
        calc::Form23& commento = ui::app().form<calc::Form23>();
        ASSERT_TRUE(commento.visible());
        commento.c("Text1").set_text("Rata di un mutuo:\r\nx = capitale, y = anni");
        foto(commento, std::string("qt_form23_info_") + l.code);
        click(t.c("istruzioni"));
        EXPECT_FALSE(commento.visible());

        // Writing mode and the key "Open": the load window.
        click(t.c("inizia"));
        ASSERT_EQ(s.modo_scrittura, -1);
        click(t.c(calc::tasti_programma::kTasti, calc::tasti_programma::Apri));
        calc::Form39* carica = ui::app().loaded_form<calc::Form39>();
        ASSERT_NE(carica, nullptr);
        ASSERT_TRUE(carica->visible());
        EXPECT_EQ(carica->c("File1").list_count(), 2);
        foto(*carica, std::string("qt_form39_load_") + l.code);
        click(carica->c("Option3"));
        click(carica->c("Option8"));
        click(carica->c("Option2"));
        EXPECT_EQ(carica->width(), calc::Form39::kLarghezzaQualsiasi);
        foto(*carica, std::string("qt_form39_load_programs_any_") + l.code);
        click(carica->c("File1"));
        click(carica->c("Command1"));
        EXPECT_FALSE(ui::app().is_loaded<calc::Form39>());
        click(t.c("inizia"));
        EXPECT_EQ(s.modo_scrittura, 0);
        EXPECT_EQ(rt::trim(calc::file_programmi().pra.leggi(31 + static_cast<int>(s.numero_linee))),
                  "form39.carica(A)");
        click(f.c("Registratore"));
    }
}

}  // namespace
