// The measures window on the Qt view: opened with a real click on "M&is",
// units chosen in the real lists, a value typed and converted by clicks and
// stored into x with Mem; screenshots of the whole window in the four
// languages, the compact size and the binary layout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <string>
#include <utility>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/units/form28.h"
#include "calc/units/form40.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "platform/qt/qt_convert.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

// Each test begins with the calculator started and its main form loaded.
class MeasuresGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }
    // Clicks the real Misure key with the mouse and returns the measures form, or null if it is
    // not loaded. EXPECT_NE is used here instead of ASSERT_NE because gtest's ASSERT macros can
    // only return from functions that return void.
    calc::Form28* apri() {
        QWidget* tasto =
            qtv::widget_for(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Misure));
        EXPECT_NE(tasto, nullptr);
        if (!tasto) return nullptr;
        mouse_click(tasto);
        ui::app().flush_views();
        return ui::app().loaded_form<calc::Form28>();
    }
    // Clicks here leave Qt's pending events for the test to run.
    void clic(ui::Form& f, const char* nome, int indice = -1) {
        // Passes eventi = false to the shared click helper, so it does not run Qt's pending events
        // itself.
        guitest::clic(f, nome, indice, {.eventi = false});
    }
    // A unit chosen in the real list: the list drops down (and is filled),
    // then a row is picked.
    void scegli(calc::Form28& f, const char* lista, int riga) {
        auto* cb = qobject_cast<QComboBox*>(qtv::widget_for(f.c(lista)));
        ASSERT_NE(cb, nullptr);
        // Opening the popup is what fills the list. Only after the flush does count() cover the
        // row to pick, and ASSERT_GT stops the test if that row does not exist.
        cb->showPopup();
        ui::app().flush_views();
        ASSERT_GT(cb->count(), riga);
        cb->hidePopup();
        // setCurrentIndex does not emit activated, which QComboBox emits only on user selection.
        // The signal is emitted by hand so that the program reacts as if the user had picked the
        // row.
        cb->setCurrentIndex(riga);
        emit cb->activated(riga);
        ui::app().flush_views();
    }
};

TEST_F(MeasuresGui, ConvertsByClicksAndStoresIntoX) {
    calc::Form28* f = apri();
    ASSERT_NE(f, nullptr);
    QWidget* finestra = view_->window_for(*f);
    ASSERT_NE(finestra, nullptr);
    EXPECT_TRUE(finestra->isVisible());
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_measures_it.png"));

    clic(*f, "Option3", 5);  // weight
    scegli(*f, "Mis1", 14);  // kilogram
    scegli(*f, "Mis2", 5);   // pound
    // The keys 2, comma and 5 type 2.5, which num_da shows as "2.50".
    clic(*f, calc::tasti_misure::kCifre, 2);
    clic(*f, calc::tasti_misure::kCifre, calc::tasti_misure::cifra::Virgola);
    clic(*f, calc::tasti_misure::kCifre, 5);
    clic(*f, calc::tasti_misure::kFunzioni, calc::tasti_misure::funzione::Calcola);
    EXPECT_EQ(f->c("num_da").caption(), "2.50");
    auto* risultato = qobject_cast<QLabel*>(qtv::widget_for(f->c("Num_a")));
    ASSERT_NE(risultato, nullptr);
    // 2.5 kg is 2.5·1000/453.59243 ≈ 5.5116 pounds, shown rounded to two decimals.
    EXPECT_EQ(risultato->text().toStdString(), "5.51");
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_measures_weight.png"));
    clic(*f, calc::tasti_misure::kFunzioni, calc::tasti_misure::funzione::Mem);
    clic(*f, "regx");
    // x holds the unrounded converted value, while the main display shows it rounded as "5.51".
    EXPECT_DOUBLE_EQ(calc::sh().stackx, 2.5 * 1000 / 453.59243);
    EXPECT_EQ(form_->c("visualizzatore").caption(), "5.51");

    // The binary layout: the wide boxes and the keys moved up.
    clic(*f, "Option3", 11);
    scegli(*f, "Mis1", 2);
    scegli(*f, "Mis2", 2);
    clic(*f, calc::tasti_misure::kCifre, 1);
    clic(*f, calc::tasti_misure::kCifre, 0);
    // In the binary layout the digit key 2 must not be visible. Only the keys 1 and 0 are typed
    // here.
    EXPECT_FALSE(qtv::widget_for(f->c(calc::tasti_misure::kCifre, 2))->isVisible());
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_measures_binary.png"));

    // The compact size shows the menu bar only.
    ui::app().dispatch([&] { f->c("ingombro").click(); });
    ui::app().flush_views();
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_measures_compact.png"));
}

TEST_F(MeasuresGui, FourLanguages) {
    // Only three menus are looped here. The Italian screenshot, qt_measures_it.png, is taken in
    // the previous test.
    for (const char* menu : {"eng", "deu", "spa"}) {
        ui::app().dispatch([&] { form_->c(menu).click(); });
        calc::Form28* f = apri();
        ASSERT_NE(f, nullptr);
        clic(*f, "Option3", 7);  // temperature shows the sign key
        scegli(*f, "Mis1", 1);
        scegli(*f, "Mis2", 4);
        EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_measures_" + menu + ".png"));
        // Unloading the form and running the events means the next apri() opens a fresh measures
        // window in the new language.
        ui::app().dispatch([&] { f->unload(); });
        ui::app().do_events();
    }
}

TEST_F(MeasuresGui, CurrencyAndUserTablesAndTheTableList) {
    // Two user table files are saved into the fake program folder, both with the default user
    // table. They fill the table list checked below.
    const std::string cartella = fakes_.paths->program_folder();
    ASSERT_TRUE(calc::misure::salva_tabella(cartella + "/metalli.vmc",
                                            calc::misure::tabella_utente_predefinita()));
    ASSERT_TRUE(calc::misure::salva_tabella(cartella + "/tessuti.vmc",
                                            calc::misure::tabella_utente_predefinita()));
    calc::Form28* f = apri();
    ASSERT_NE(f, nullptr);
    // Check1 is clicked before Option3 12. After that click, the currency form Form9 must be
    // loaded.
    clic(*f, "Check1");
    clic(*f, "Option3", 12);
    auto* valute = ui::app().loaded_form<calc::Form9>();
    ASSERT_NE(valute, nullptr);
    clic(*valute, "Command1");
    clic(*valute, "Command3");
    EXPECT_TRUE(qtv::save_screenshot(*valute, artifacts() + "/qt_currency_table.png"));
    clic(*valute, "Command2");

    // Option3 13 loads the user table form Form10.
    clic(*f, "Option3", 13);
    auto* utente = ui::app().loaded_form<calc::Form10>();
    ASSERT_NE(utente, nullptr);
    clic(*utente, "command1", 0);
    EXPECT_TRUE(qtv::save_screenshot(*utente, artifacts() + "/qt_user_table.png"));
    clic(*utente, "command1", 3);

    // After the first click on allarga, the File1 list must be 3000 high. After the second click,
    // the chosen table must be metalli.
    clic(*f, "allarga");
    EXPECT_EQ(f->c("File1").height(), 3000);
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_measures_table_list.png"));
    clic(*f, "allarga");
    EXPECT_EQ(calc::sh().nome_tabella, "metalli");
    // The folded list's scroll bar steps to the next table.
    auto* lista = qobject_cast<QListWidget*>(qtv::widget_for(f->c("File1")));
    ASSERT_NE(lista, nullptr);
    // One single step of the list's own scroll bar must change the chosen table from metalli to
    // tessuti.
    lista->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    ui::app().flush_views();
    EXPECT_EQ(calc::sh().nome_tabella, "tessuti");
}

// A unit of the user's table named "R&D", typed in the table window and
// chosen in both real lists: the labels show the "&", and the window shows
// them whole in the four languages.
TEST_F(MeasuresGui, AUserUnitNamedWithAnAmpersandShowsIt) {
    for (const char* menu : {"ita", "eng", "deu", "spa"}) {
        SCOPED_TRACE(menu);
        ui::app().dispatch([&] { form_->c(menu).click(); });
        calc::Form28* f = apri();
        ASSERT_NE(f, nullptr);
        // Clicking Check1 toggles it. It is clicked only when it is unchecked, since it may still
        // be checked from an earlier iteration.
        if (f->c("Check1").value() == 0) clic(*f, "Check1");
        clic(*f, "Option3", 13);
        auto* utente = ui::app().loaded_form<calc::Form10>();
        ASSERT_NE(utente, nullptr);
        ui::app().dispatch([&] {
            // The texts are set inside dispatch. The second unit's name holds a doubled ampersand,
            // to check that the label keeps "&&" as typed and does not collapse it.
            utente->c("Text2", 0).set_text("R&D");
            utente->c("Text3", 0).set_text("1");
            utente->c("Text2", 1).set_text("Smith && Co");
            utente->c("Text3", 1).set_text("1000");
        });
        scegli(*f, "Mis1", 0);
        scegli(*f, "Mis2", 1);
        for (const auto& [etichetta, mostrato] :
             {std::pair{"Label3", "R&D"}, std::pair{"Label4", "Smith && Co"}}) {
            auto* l = qobject_cast<QLabel*>(qtv::widget_for(f->c(etichetta)));
            ASSERT_NE(l, nullptr);
            // The QLabel's own text must be exactly the unit name, ampersands included.
            EXPECT_EQ(l->text().toStdString(), mostrato);
        }
        EXPECT_TRUE(
            qtv::save_screenshot(*f, artifacts() + "/qt_measures_user_unit_" + menu + ".png"));
        ui::app().dispatch([&] { f->unload(); });
        ui::app().do_events();
    }
}

// A save of the table windows with texts their file cannot hold: the real
// message box in the four languages, and the window left unfolded as the
// user typed it.
TEST_F(MeasuresGui, TextsATableFileCannotHoldAreToldInFourLanguages) {
    struct Lingua {
        const char* menu;
        const char* testo;
    };
    // The 30 characters in "row 3, column 1" are the length of "Dollaro delle isole Salomone!!",
    // typed into Text2 index 2. The Ω in "row 6, column 3" is the Ω that starts "Ωmega", typed
    // into Text2 index 12.
    const Lingua lingue[] = {
        {"ita",
         "Il file non pu\u00F2 contenere questi testi cos\u00EC come sono scritti:\n"
         "riga 3, colonna 1: 30 caratteri, il massimo \u00E8 25\n"
         "riga 6, colonna 3: il file non pu\u00F2 contenere \u03A9 (U+03A9)\n"
         "Non \u00E8 stato salvato nulla: correggi queste caselle e salva di nuovo."},
        {"eng",
         "The file cannot hold these texts as they are typed:\n"
         "row 3, column 1: 30 characters, it holds at most 25\n"
         "row 6, column 3: the file cannot hold \u03A9 (U+03A9)\n"
         "Nothing was saved: correct these boxes and save again."},
        {"deu",
         "Die Datei kann diese Texte nicht so speichern, wie sie geschrieben sind:\n"
         "Zeile 3, Spalte 1: 30 Zeichen, h\u00F6chstens 25\n"
         "Zeile 6, Spalte 3: die Datei kann \u03A9 (U+03A9) nicht speichern\n"
         "Nichts wurde gespeichert: korrigieren Sie diese Felder und speichern Sie erneut."},
        {"spa",
         "El archivo no puede guardar estos textos tal como est\u00E1n escritos:\n"
         "fila 3, columna 1: 30 caracteres, el m\u00E1ximo es 25\n"
         "fila 6, columna 3: el archivo no puede guardar \u03A9 (U+03A9)\n"
         "No se guard\u00F3 nada: corrija estas casillas y guarde de nuevo."},
    };
    for (const Lingua& l : lingue) {
        SCOPED_TRACE(l.menu);
        ui::app().dispatch([&] { form_->c(l.menu).click(); });
        calc::Form28* f = apri();
        ASSERT_NE(f, nullptr);
        if (f->c("Check1").value() == 0) clic(*f, "Check1");
        clic(*f, "Option3", 12);
        auto* valute = ui::app().loaded_form<calc::Form9>();
        ASSERT_NE(valute, nullptr);
        clic(*valute, "Command1");
        ui::app().dispatch([&] {
            valute->c("Text2", 2).set_text("Dollaro delle isole Salomone!!");
            valute->c("Text2", 12).set_text("\u03A9mega");
            valute->c("Text3", 5).set_text(" 1 000 ");
        });
        ui::app().flush_views();
        const std::string nome = std::string("qt_table_texts_not_kept_") + l.menu;
        // The Command5 click runs inside the helper, which returns the message box text and saves
        // its screenshot under the given name.
        const std::string testo = guitest::messaggio_fotografato(
            artifacts() + "/" + nome + ".png", [&] { clic(*valute, "Command5"); });
        EXPECT_EQ(testo, l.testo);
        ui::app().flush_views();
        // After the refused save, the box must still hold "Ωmega" exactly as it was typed.
        EXPECT_EQ(valute->c("Text2", 12).text(), "\u03A9mega");
        EXPECT_TRUE(qtv::save_screenshot(*valute, artifacts() + "/" + nome + "_window.png"));
        // Command2 is clicked and the measures form is unloaded before the next language, so each
        // iteration starts with a fresh window.
        clic(*valute, "Command2");
        ui::app().dispatch([&] { f->unload(); });
        ui::app().do_events();
    }
}

TEST_F(MeasuresGui, ConstantsList) {
    // The widths of the font on screen, as the program measures them.
    calc::misura_costanti() = [](const std::string& t) {
        return qtv::text_width_twips(ui::Font{}, t);
    };
    // The main window's Command6 is clicked with the real mouse, and afterwards the constants form
    // Form40 must be loaded.
    QWidget* k = qtv::widget_for(form_->c("Command6"));
    ASSERT_NE(k, nullptr);
    mouse_click(k);
    ui::app().flush_views();
    auto* c = ui::app().loaded_form<calc::Form40>();
    ASSERT_NE(c, nullptr);
    const char* costanti[][2] = {{"Velocita della luce", "299792458"},
                                 {"Costante di Planck", "6.62607015E-34"},
                                 {"Carica elementare", "1.602176634E-19"}};
    for (auto& r : costanti) {
        ui::app().dispatch([&] {
            c->c("Text1").set_text(r[0]);
            c->c("Text2").set_text(r[1]);
        });
        clic(*c, "aggiungi");
    }
    // Each of the three name and value pairs is added by one click on aggiungi, so the list must
    // hold three rows.
    EXPECT_EQ(c->c("List1").list_count(), 3);
    EXPECT_TRUE(qtv::save_screenshot(*c, artifacts() + "/qt_constants.png"));
    // The measurer is reset to null, so tests that run later do not use the Qt measurer installed
    // here.
    calc::misura_costanti() = nullptr;
}

}  // namespace
