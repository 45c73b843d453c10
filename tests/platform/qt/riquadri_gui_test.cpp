// The calculator's message and input boxes on the real Qt view: their buttons
// in the session's language, as the texts that name them; and a box closed by
// a key whose release never comes leaves no wake-up behind.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/settings_file.h"
#include "calc/tape/form8.h"
#include "calc/tape/tape.h"
#include "platform/runtime/files.h"
#include "tests/platform/qt/gui_fixture.h"
#include "tests/platform/qt/riquadri.h"

namespace {

using guitest::artifacts;

class Riquadri : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        svc::get().dialogs = std::make_shared<qtv::QtDialogs>();
    }
    // Shows `mostra`'s message box, photographs it as `nome` and answers it
    // with Cancel, else its last button; returns what it showed.
    guitest::Letto messaggio(const std::string& nome, const std::function<void()>& mostra) {
        std::vector<guitest::Letto> letti;
        EXPECT_EQ(guitest::nei_riquadri(mostra, guitest::leggi_e_rispondi(letti)), 1);
        if (letti.empty()) return {};
        EXPECT_TRUE(letti[0].foto.save(QString::fromStdString(artifacts() + "/" + nome)));
        return letti[0];
    }
};

// Every button set, the input box and the exit's question to try again, in
// each language chosen through the menu in one run: each box's buttons are
// the words of the language in use, whole, and the text that names a button
// names it with the word it carries.
TEST_F(Riquadri, TheButtonsSpeakTheLanguageInUse) {
    start();
    ASSERT_NE(form_, nullptr);
    const struct {
        int pulsanti;
        std::initializer_list<int> risposte;
    } insiemi[] = {{0, {1}}, {1, {1, 2}}, {2, {3, 4, 5}}, {3, {6, 7, 2}}, {4, {6, 7}}, {5, {4, 2}}};
    // Spanish first: the change back to Italian is a change as well.
    const struct {
        const char* lingua;
        const char* menu;  // the main window's menu item of the language
    } lingue[] = {{"es", "spa"}, {"it", "ita"}, {"de", "deu"}, {"en", "eng"}};
    for (const auto& l : lingue) {
        const guitest::ParoleLingua& p = guitest::parole_di(l.lingua);
        SCOPED_TRACE(p.lingua);
        ui::app().dispatch([&] { form_->c(l.menu).click(); });
        ASSERT_EQ(calc::sh().lingua, p.lingua);
        for (const auto& insieme : insiemi) {
            SCOPED_TRACE(insieme.pulsanti);
            const std::string nome = "riquadro_" + std::string(p.lingua) + "_" +
                                     std::to_string(insieme.pulsanti) + ".png";
            guitest::Letto v = messaggio(nome, [&] {
                ui::msgbox(calc::testo(4046) + "\r\n" + calc::testo(4047), insieme.pulsanti + 48);
            });
            EXPECT_EQ(v.pulsanti, p.di(insieme.risposte));
            EXPECT_EQ(v.tagliati, std::vector<std::string>{});
        }
        // The exit's question: the text tells which button tries again.
        guitest::Letto v = messaggio("riquadro_" + std::string(p.lingua) + "_riprova.png",
                                     [] { EXPECT_FALSE(calc::chiedi_riprova("/tmp/x: ?")); });
        EXPECT_EQ(v.pulsanti, p.di({4, 2}));
        const QString riprova = QString::fromStdString(p.pulsanti.at(4));
        EXPECT_TRUE(v.testo.contains(riprova)) << v.testo.toStdString();
        EXPECT_TRUE(v.testo.endsWith(
            QString::fromStdString(calc::res_string(11563 + calc::offset_di_lingua(p.lingua)))));
        // The input box's two buttons.
        std::map<int, std::string> input;
        EXPECT_EQ(guitest::nei_riquadri(
                      [] { EXPECT_EQ(ui::inputbox(calc::testo(8507), "", "prog"), std::nullopt); },
                      [&](QDialog* d) {
                          ASSERT_NE(qobject_cast<QInputDialog*>(d), nullptr);
                          auto* riga = d->findChild<QDialogButtonBox*>();
                          ASSERT_NE(riga, nullptr);
                          input[1] = riga->button(QDialogButtonBox::Ok)->text().toStdString();
                          input[2] = riga->button(QDialogButtonBox::Cancel)->text().toStdString();
                          EXPECT_EQ(guitest::tagliati(*d), std::vector<std::string>{});
                          EXPECT_TRUE(d->grab().save(QString::fromStdString(
                              artifacts() + "/riquadro_" + p.lingua + "_input.png")));
                          riga->button(QDialogButtonBox::Cancel)->click();
                      }),
                  1);
        EXPECT_EQ(input, p.di({1, 2}));
    }
}

// The questions of a save that changes more files than the one named, in
// each language: the program saved over a set of its name without a
// comment (two files written over, the comment's removed), and a text saved
// over a program's comment. Every line whole, the buttons Yes and No of the
// language in use, and answered No, nothing written.
TEST_F(Riquadri, TheSaveQuestionsNameEveryFileInEachLanguage) {
    start();
    ASSERT_NE(form_, nullptr);
    const std::string cartella = fakes_.paths->program_folder();
    for (const char* n : {"nota.prg", "nota.pr1", "nota.txt"})
        ASSERT_TRUE(rt::write_file_atomic(cartella + "/" + n, std::string("dell'utente")));
    const struct {
        const char* lingua;
        const char* menu;
        const char* programma;
        const char* testo;
    } lingue[] = {
        {"it", "ita",
         "Questi file esistono e verranno sovrascritti:\n    nota.prg\n    nota.pr1\n"
         "Questo file verrà cancellato:\n    nota.txt\nVuoi salvare?",
         "Questo file esiste e verrà sovrascritto:\n    nota.txt\n"
         "Il file diventerà il commento del programma:\n    nota.prg\nVuoi salvare?"},
        {"en", "eng",
         "These files exist and will be overwritten:\n    nota.prg\n    nota.pr1\n"
         "This file will be deleted:\n    nota.txt\nDo you want to save?",
         "This file exists and will be overwritten:\n    nota.txt\n"
         "The file will become the comment of the program:\n    nota.prg\nDo you want to save?"},
        {"de", "deu",
         "Diese Dateien existieren und werden überschrieben:\n    nota.prg\n    nota.pr1\n"
         "Diese Datei wird gelöscht:\n    nota.txt\nMöchten Sie speichern?",
         "Diese Datei existiert und wird überschrieben:\n    nota.txt\n"
         "Die Datei wird zum Kommentar des Programms:\n    nota.prg\nMöchten Sie speichern?"},
        {"es", "spa",
         "Estos archivos existen y se sobrescribirán:\n    nota.prg\n    nota.pr1\n"
         "Este archivo se eliminará:\n    nota.txt\n¿Desea guardar?",
         "Este archivo existe y se sobrescribirá:\n    nota.txt\n"
         "El archivo será el comentario del programa:\n    nota.prg\n¿Desea guardar?"},
    };
    ui::app().dispatch([&] { form_->c("Registratore").click(); });
    calc::Tape& t = ui::app().form<calc::Tape>();
    ui::app().dispatch([&] { t.c("prog").click(); });
    rt::remove_file(cartella + "/prog.txt");  // the program has no comment
    for (const auto& l : lingue) {
        const guitest::ParoleLingua& p = guitest::parole_di(l.lingua);
        SCOPED_TRACE(p.lingua);
        ui::app().dispatch([&] { form_->c(l.menu).click(); });
        ASSERT_EQ(calc::sh().lingua, p.lingua);
        // The program, from the Tape window's Salva.
        ui::app().dispatch([&] { t.c("Salva").click(); });
        calc::Form8* d = ui::app().loaded_form<calc::Form8>();
        ASSERT_NE(d, nullptr);
        ui::app().dispatch([&] { d->c("Text1").user_text("nota"); });
        std::vector<guitest::Letto> letti;
        EXPECT_EQ(guitest::nei_riquadri([&] { d->c("salva").click(); },
                                        guitest::leggi_e_rispondi(letti, 7)),
                  1);
        ASSERT_EQ(letti.size(), 1u);
        EXPECT_EQ(letti[0].testo.toStdString(), l.programma);
        EXPECT_EQ(letti[0].pulsanti, p.di({6, 7}));
        EXPECT_EQ(letti[0].tagliati, std::vector<std::string>{});
        EXPECT_TRUE(letti[0].foto.save(
            QString::fromStdString(artifacts() + "/salva_programma_" + l.lingua + ".png")));
        ui::app().dispatch([&] { d->c("annulla").click(); });
        // A text, from the save dialog of the notes.
        calc::Form8& n = ui::app().form<calc::Form8>();
        ui::app().dispatch([&] {
            n.show();
            n.c("Text1").user_text("nota");
        });
        letti.clear();
        EXPECT_EQ(guitest::nei_riquadri([&] { n.c("salva").click(); },
                                        guitest::leggi_e_rispondi(letti, 7)),
                  1);
        ASSERT_EQ(letti.size(), 1u);
        EXPECT_EQ(letti[0].testo.toStdString(), l.testo);
        EXPECT_EQ(letti[0].pulsanti, p.di({6, 7}));
        EXPECT_EQ(letti[0].tagliati, std::vector<std::string>{});
        EXPECT_TRUE(letti[0].foto.save(
            QString::fromStdString(artifacts() + "/salva_testo_" + l.lingua + ".png")));
        ui::app().dispatch([&] { n.c("annulla").click(); });
        for (const char* f : {"nota.prg", "nota.pr1", "nota.txt"}) {
            auto b = rt::read_file(cartella + "/" + f);
            EXPECT_EQ(b ? std::string(b->begin(), b->end()) : "<missing>", "dell'utente") << f;
        }
    }
}

// The start's box about the settings that could not be read, closed by a key
// whose release never reaches the program (the key is let go elsewhere): the
// box's loop takes its wake-up with it, and the main loop's alone is left,
// armed for the settings' next look. So do two boxes, one opened inside the
// other, each closed so.
TEST_F(Riquadri, ABoxClosedByAKeyWhoseReleaseIsLostLeavesNoWakeUp) {
    ASSERT_TRUE(rt::make_folders(rt::native_path(calc::impostazioni::percorso())));
    auto premi_invio = [](QDialog* box) {
        // The press alone: the release goes to no window of the program.
        QKeyEvent giu(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
        QApplication::sendEvent(box, &giu);
    };
    auto svegliatori = [this] {
        int n = 0;
        for (QObject* o : view_->children())
            n += qobject_cast<QTimer*>(o) != nullptr ? 1 : 0;
        return n;
    };
    ASSERT_EQ(guitest::nei_riquadri([this] { start(); }, premi_invio), 1);
    ASSERT_NE(form_, nullptr);
    ASSERT_TRUE(calc::impostazioni::non_letto());
    EXPECT_EQ(view_->wakers(), 1);
    EXPECT_EQ(svegliatori(), 1);
    EXPECT_GE(view_->wake_in_ms(), 0);  // the settings' next look
    int interni = 0;
    const int esterni = guitest::nei_riquadri(
        [] { ui::app().dispatch([] { ui::msgbox("1", 1); }); },
        [&](QDialog* esterno) {
            interni = guitest::nei_riquadri([] { ui::app().dispatch([] { ui::msgbox("2", 1); }); },
                                            [&](QDialog* box) {
                                                EXPECT_EQ(view_->wakers(), 3);
                                                premi_invio(box);
                                            });
            EXPECT_EQ(view_->wakers(), 2);
            premi_invio(esterno);
        });
    EXPECT_EQ(esterni, 1);
    EXPECT_EQ(interni, 1);
    EXPECT_EQ(view_->wakers(), 1);
    EXPECT_EQ(svegliatori(), 1);
    EXPECT_GE(view_->wake_in_ms(), 0);
}

}  // namespace
