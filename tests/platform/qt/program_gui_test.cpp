// Keystroke programs on the Qt view: a program recorded with real clicks in
// writing mode, run with the Run key, the program view and the step window
// saved as screenshots in each language.
#include <QTimer>
#include <filesystem>
#include <functional>
#include <string>

#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/tape/form22.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "gui_fixture.h"
#include "platform/runtime/files.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

class ProgramGui : public guitest::CalcGuiTest {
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

TEST_F(ProgramGui, RecordRunAndStepInEachLanguage) {
    start();
    ASSERT_NE(form_, nullptr);
    calc::Form1& f = *form_;
    calc::Shared& s = calc::sh();
    click(f.c("Registratore"));
    calc::Tape& t = ui::app().form<calc::Tape>();
    ASSERT_TRUE(t.visible());
    click(t.c("prog"));
    ASSERT_EQ(s.vista_programma, -1);

    // Writing mode: 3 ENT 4 + recorded with real clicks, nothing computed.
    click(t.c("inizia"));
    ASSERT_EQ(s.modo_scrittura, -1);
    click(f.c(calc::tasti::kCifre, 3));
    click(f.c("entra"));
    click(f.c(calc::tasti::kCifre, 4));
    click(f.c(calc::tasti::kOperazioni, calc::tasti::operazione::Piu));
    click(t.c("inizia"));
    EXPECT_EQ(s.modo_scrittura, 0);
    EXPECT_EQ(s.numero_linee, 4);

    const struct {
        const char* code;
        const char* menu;
    } lingue[] = {{"it", "ita"}, {"en", "eng"}, {"de", "deu"}, {"es", "spa"}};
    for (const auto& l : lingue) {
        SCOPED_TRACE(l.code);
        f.c(l.menu).click();  // a menu item
        s.stackx = 0;
        click(t.c("esegui"));
        EXPECT_EQ(s.stackx, 7);
        EXPECT_EQ(rt::trim(f.c("visualizzatore").caption()).substr(0, 1), "7");
        EXPECT_EQ(s.esecuzione_in_corso, 0);
        EXPECT_EQ(rt::rtrim(t.c("Label9", 0).caption()), " 3) - +");
        EXPECT_TRUE(qtv::save_screenshot(t, artifacts() + "/program_view_" + l.code + ".png"));

        // Step mode: the step window before the first line; its picture,
        // then EXIT runs the rest.
        click(t.c(calc::tasti_programma::kTasti, calc::tasti_programma::Passo));
        ASSERT_EQ(s.passo_passo, -1);
        bool visto = false;
        ui::app().flush_views();
        QApplication::processEvents();
        QTimer::singleShot(0, [&] {
            calc::Form22* w = ui::app().loaded_form<calc::Form22>();
            ASSERT_NE(w, nullptr);
            ui::app().flush_views();
            visto = w->visible();
            EXPECT_EQ(rt::rtrim(w->c("Label4").caption()), " 0) - 3");
            EXPECT_TRUE(qtv::save_screenshot(*w, artifacts() + "/step_window_" + l.code + ".png"));
            mouse_click(qtv::widget_for(w->c("Command2")));
        });
        mouse_click(qtv::widget_for(t.c("esegui")));
        EXPECT_TRUE(visto);
        EXPECT_EQ(s.passo_passo, 0);
        EXPECT_EQ(s.stackx, 7);
    }
    // The editor's windows: the prompt of ">a", the editor layout with the
    // delete choice, the confirmation, and the reference choice after an
    // insertion; each photographed, then answered.
    for (const auto& l : lingue) {
        SCOPED_TRACE(l.code);
        f.c(l.menu).click();
        auto foto = [&](const char* nome, const std::string& file,
                        const std::function<void(ui::Form&)>& risposta) {
            QTimer::singleShot(0, [&, nome, file, risposta] {
                ui::Form* w = nullptr;
                for (ui::Form* x : ui::app().loaded_forms())
                    if (x->name() == nome) w = x;
                ASSERT_NE(w, nullptr) << nome;
                ui::app().flush_views();
                EXPECT_TRUE(
                    qtv::save_screenshot(*w, artifacts() + "/" + file + "_" + l.code + ".png"));
                risposta(*w);
                ui::app().flush_views();
            });
        };
        click(t.c("inizia"));
        foto("Form16", "prompt", [](ui::Form& w) { w.c("Command1").click(); });
        mouse_click(
            qtv::widget_for(t.c(calc::tasti_programma::kTasti, calc::tasti_programma::Maggiore)));
        EXPECT_EQ(s.numero_linee, 5);

        foto("Form16", "editor", [&](ui::Form& w) {
            w.c("Option1").click();
            w.c("Text3").set_text("4");
            w.c("Text2").set_text("4");
            ui::app().flush_views();
            QApplication::processEvents();
            EXPECT_TRUE(qtv::save_screenshot(
                w, artifacts() + "/editor_delete_" + std::string(l.code) + ".png"));
            foto("Form21", "confirm", [](ui::Form& c) { c.c("si").click(); });
            w.c("Command1").click();
        });
        mouse_click(qtv::widget_for(t.c("correggi")));
        EXPECT_EQ(s.numero_linee, 4);

        click(t.c("inizia"));
        foto("Form16", "editor_insert", [](ui::Form& w) {
            w.c("Option3").click();
            w.c("Text2").set_text("0");
            w.c("Command1").click();
        });
        mouse_click(qtv::widget_for(t.c("correggi")));
        click(f.c(calc::tasti::kCifre, 1));
        foto("Form17", "references", [](ui::Form& w) { w.c("Command1").click(); });
        mouse_click(qtv::widget_for(t.c("correggi")));
        EXPECT_EQ(s.numero_linee, 5);
        click(t.c("inizia"));
        click(t.c("rimuovi"));
        click(t.c("inizia"));
        EXPECT_EQ(s.numero_linee, 4);
        EXPECT_EQ(s.modo_scrittura, 0);
    }

    // Back to the tape view.
    click(t.c("prog"));
    EXPECT_EQ(s.vista_programma, 0);
}

// A run whose program file cannot be read: the unexpected-error box names
// the file and the reason, all of it in the window's language, on the real
// message box.
TEST_F(ProgramGui, AFailedRunNamesTheFileAndWhyInEachLanguage) {
    start();
    ASSERT_NE(form_, nullptr);
    calc::Form1& f = *form_;
    click(f.c("Registratore"));
    calc::Tape& t = ui::app().form<calc::Tape>();
    click(t.c("prog"));
    click(t.c("inizia"));
    click(f.c(calc::tasti::kCifre, 3));
    click(t.c("inizia"));
    ASSERT_EQ(calc::sh().numero_linee, 1);
    // A folder where the program's lines should be.
    const std::string pra = rt::native_path(calc::percorso_programma("prog.pra"));
    std::filesystem::remove(pra);
    std::filesystem::create_directory(pra);

    const struct {
        const char* code;
        const char* menu;
        std::string atteso;
    } lingue[] = {
        {"it", "ita",
         "Errore imprevisto. \nImpossibile leggere il file del programma:\n" + pra +
             "\nAl suo posto c'\u00e8 una cartella"},
        {"en", "eng",
         "Unforeseen error. \nThe program file could not be read:\n" + pra +
             "\nA folder stands in its place"},
        {"de", "deu",
         "Unvorhergesehene Fehler. \nDie Programmdatei konnte nicht gelesen werden:\n" + pra +
             "\nAn seiner Stelle steht ein Ordner"},
        {"es", "spa",
         "Error imprevisto.\nNo se pudo leer el archivo del programa:\n" + pra +
             "\nEn su lugar hay una carpeta"},
    };
    for (const auto& l : lingue) {
        SCOPED_TRACE(l.code);
        f.c(l.menu).click();
        const std::string testo =
            guitest::messaggio_fotografato(artifacts() + "/failed_run_" + l.code + ".png",
                                           [&] { mouse_click(qtv::widget_for(t.c("esegui"))); });
        EXPECT_EQ(testo, l.atteso);
        EXPECT_EQ(calc::sh().esecuzione_in_corso, 0);
        EXPECT_TRUE(t.c("esegui").enabled());
    }
}

}  // namespace
