// The file dialogs on the Qt view: from the Tape window a tape is saved into
// a new folder and loaded back by clicks on the real lists and keys; the
// open, save and state-file dialogs are saved as screenshots in the four
// languages.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <filesystem>
#include <memory>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/form37.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "gui_fixture.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

// A click on the row of a real list that shows `testo` (trimmed).
bool clic_riga(ui::Control& lista, const std::string& testo) {
    auto* l = qobject_cast<QListWidget*>(qtv::widget_for(lista));
    if (!l) return false;
    for (int i = 0; i < l->count(); ++i) {
        if (l->item(i)->text().trimmed().toStdString() != testo) continue;
        l->scrollToItem(l->item(i));
        mouse_click(l->viewport(), QRectF(l->visualItemRect(l->item(i))).center());
        ui::app().flush_views();
        return true;
    }
    return false;
}

class DialoghiGui : public guitest::CalcGuiTest {
  protected:
    void TearDown() override {
        guitest::CalcGuiTest::TearDown();
        // The next test starts with the tape and program files as a first start has them.
        calc::file_tape().chiudi();
        calc::file_programmi().pra.chiudi();
        calc::file_programmi().prb.chiudi();
        calc::stato_tape() = calc::StatoTape{};
    }
    // Clicks here leave Qt's pending events for the test to run.
    void clic(ui::Control& c) { guitest::clic(c, {.eventi = false}); }
    // The texts of language `l`, as its menu sets them.
    static void lingua(const char* l) {
        ui::app().dispatch([&] {
            calc::sh().lingua = l;
            calc::sh().offset_lingua = calc::offset_di_lingua(l);
        });
    }
    // The open dialog as the formula panel's load key opens it.
    static calc::Form7& apri_formule() {
        calc::Form7* a = nullptr;
        ui::app().dispatch([&] {
            a = &ui::app().form<calc::Form7>();
            a->modello("*.fml");
            a->modo_formule();
            a->show();
        });
        return *a;
    }
    // The save dialog as the menu Directory opens it, a name typed.
    static calc::Form8& apri_directory(const std::string& nome) {
        calc::Form8* d = nullptr;
        ui::app().dispatch([&] {
            d = &ui::app().form<calc::Form8>();
            d->modo_directory();
            d->c("Text1").set_text(nome);
            d->show();
        });
        return *d;
    }
    std::string file(const std::string& p) {
        auto b = rt::read_file(p);
        return b ? std::string(b->begin(), b->end()) : std::string("<missing>");
    }
};

TEST_F(DialoghiGui, ATapeSavedInANewFolderLoadsBackByClicks) {
    start();
    ASSERT_NE(form_, nullptr);
    calc::Tape* t = nullptr;
    ui::app().dispatch([&] {
        t = &ui::app().form<calc::Tape>();
        form_->c("Registratore").click();
        calc::Shared& s = calc::sh();
        for (int i = 1; i <= 5; ++i) {
            s.testo_tape = "riga " + std::to_string(i);
            s.stackx = i;
            form_->formatta2_singolo();
        }
    });
    ui::app().flush_views();
    const std::string cartella = fakes_.paths->program_folder();

    // Salva: a new folder, a name, SALVA.
    clic(t->c("Salva"));
    auto* salva = ui::app().loaded_form<calc::Form8>();
    ASSERT_NE(salva, nullptr);
    ASSERT_TRUE(salva->visible());
    fakes_.dialogs->inputs.push_back(std::string("nastri"));
    clic(salva->c("Image2"));
    EXPECT_EQ(salva->c("Dir1").path, cartella + "/nastri");
    ui::app().dispatch([&] { salva->c("Text1").user_text("giorno"); });
    ui::app().flush_views();
    clic(salva->c("salva"));
    EXPECT_FALSE(ui::app().is_loaded<calc::Form8>());
    const std::string salvato = file(cartella + "/nastri/giorno.rgs");
    ASSERT_NE(salvato, "<missing>");

    ui::app().dispatch([&] {
        calc::sh().testo_tape = "dopo";
        form_->formatta2_singolo();
    });

    // Carica: into the folder by a click on its row, the file, CARICA.
    clic(t->c("Carica"));
    auto* apri = ui::app().loaded_form<calc::Form7>();
    ASSERT_NE(apri, nullptr);
    ASSERT_TRUE(apri->visible());
    EXPECT_EQ(apri->c("Dir1").path, cartella);
    ASSERT_TRUE(clic_riga(apri->c("Dir1"), "nastri"));
    EXPECT_EQ(apri->c("Dir1").path, cartella + "/nastri");
    ASSERT_TRUE(clic_riga(apri->c("File1"), "giorno.rgs"));
    EXPECT_EQ(calc::sh().testo_lungo, cartella + "/nastri/giorno.rgs");
    EXPECT_TRUE(qtv::save_screenshot(*apri, artifacts() + "/dialog_form7_tape.png"));
    // Up one folder and back in, by clicks.
    clic(apri->c("Image1"));
    EXPECT_EQ(apri->c("Dir1").path, cartella);
    ASSERT_TRUE(clic_riga(apri->c("Dir1"), "nastri"));
    ASSERT_TRUE(clic_riga(apri->c("File1"), "giorno.rgs"));
    clic(apri->c("carica"));
    EXPECT_FALSE(ui::app().is_loaded<calc::Form7>());
    EXPECT_TRUE(file(cartella + "/tape.rg1") == salvato);
    ui::app().flush_views();
    EXPECT_TRUE(qtv::save_screenshot(*t, artifacts() + "/dialog_tape_loaded.png"));
}

TEST_F(DialoghiGui, DialogsInEachLanguage) {
    start();
    ASSERT_NE(form_, nullptr);
    const std::string cartella = fakes_.paths->program_folder();
    for (const char* n : {"conto.95d", "formule.fml", "nastro_lungo_del_giorno.rgs"})
        rt::write_file_atomic(cartella + "/" + n, std::string("1"));
    const char* lingue[] = {"it", "en", "de", "es"};
    for (const char* l : lingue) {
        SCOPED_TRACE(l);
        lingua(l);
        const std::string sfx = std::string("_") + l + ".png";

        calc::Form7* a = &apri_formule();
        ASSERT_TRUE(clic_riga(a->c("File1"), "formule.fml"));
        EXPECT_EQ(a->c("carica").caption(), calc::testo(8500));
        EXPECT_TRUE(qtv::save_screenshot(*a, artifacts() + "/dialog_form7" + sfx));
        ui::app().dispatch([&] { a->unload(); });

        calc::Form8* s = nullptr;
        ui::app().dispatch([&] {
            s = &ui::app().form<calc::Form8>();
            s->modello("*.fml");
            s->modo_formule();
            s->show();
        });
        ui::app().flush_views();
        EXPECT_TRUE(qtv::save_screenshot(*s, artifacts() + "/dialog_form8_file" + sfx));
        ui::app().dispatch([&] { s->unload(); });
        s = &apri_directory("quorvant");
        ui::app().flush_views();
        EXPECT_TRUE(qtv::save_screenshot(*s, artifacts() + "/dialog_form8_directory" + sfx));
        ui::app().dispatch([&] { s->unload(); });

        calc::Form37* c = nullptr;
        ui::app().dispatch([&] {
            c = &ui::app().form<calc::Form37>();
            c->show();
        });
        ASSERT_TRUE(clic_riga(c->c("File"), "conto.95d"));
        EXPECT_TRUE(qtv::save_screenshot(*c, artifacts() + "/dialog_form37" + sfx));
        ui::app().dispatch([&] { c->unload(); });

        calc::Form38* d = nullptr;
        ui::app().dispatch([&] {
            d = &ui::app().form<calc::Form38>();
            d->show();
        });
        ASSERT_TRUE(clic_riga(d->c("File1"), "conto.95d"));
        EXPECT_EQ(d->c("Text1").text(), "conto.95d");
        EXPECT_TRUE(d->c("salva").enabled());
        EXPECT_TRUE(qtv::save_screenshot(*d, artifacts() + "/dialog_form38" + sfx));
        ui::app().dispatch([&] { d->unload(); });
    }
}

// The data folder's path holds an "&": the labels of the dialogs that show
// a path, and the menu Directory that shows the state file's, show it as
// typed, while the menu keeps its own key mark. The files are written where
// the path says.
TEST_F(DialoghiGui, AnAmpersandInAFolderNameShowsAsTyped) {
    auto paths = std::make_shared<svc::FakePaths>(fakes_.paths->root + "/R&D");
    paths->owns_root = true;
    svc::get().paths = paths;
    const std::string cartella = paths->program_folder();
    ASSERT_NE(cartella.find("/R&D/"), std::string::npos);
    std::filesystem::create_directory(cartella + "/sub");
    rt::write_file_atomic(cartella + "/sub/formule.fml", std::string("1"));
    start();
    ASSERT_NE(form_, nullptr);
    // The menu's text in Qt: its key mark, then the path, each "&" of it
    // doubled (Qt's literal "&").
    auto voce_directory = [&]() -> std::string {
        for (QAction* a : view_->window_for(*form_)->findChildren<QAction*>())
            if (a->text().startsWith(QStringLiteral("Directo"))) return a->text().toStdString();
        return {};
    };
    auto in_qt = [](std::string testo) {
        return QString::fromStdString(testo).replace(u'&', QStringLiteral("&&")).toStdString();
    };
    const std::string stato = calc::percorso_stato_principale();
    ASSERT_NE(stato.find("/R&D/"), std::string::npos);
    EXPECT_EQ(form_->c("dirsal").caption(), "Directo&y: " + stato);
    ui::app().flush_views();
    EXPECT_EQ(voce_directory(), "Directo&y: " + in_qt(stato));

    const char* lingue[] = {"it", "en", "de", "es"};
    for (const char* l : lingue) {
        SCOPED_TRACE(l);
        lingua(l);
        const std::string sfx = std::string("_") + l + ".png";
        calc::Form7* a = &apri_formule();
        ASSERT_TRUE(clic_riga(a->c("Dir1"), "sub"));
        ASSERT_TRUE(clic_riga(a->c("File1"), "formule.fml"));
        auto* etichetta = qobject_cast<QLabel*>(qtv::widget_for(a->c("Label1")));
        ASSERT_NE(etichetta, nullptr);
        EXPECT_EQ(etichetta->text().remove(u'\r').remove(u'\n').toStdString(),
                  cartella + "/sub/formule.fml");
        EXPECT_TRUE(qtv::save_screenshot(*a, artifacts() + "/dialog_form7_ampersand" + sfx));
        ui::app().dispatch([&] { a->unload(); });

        // The menu Directory: the folder chosen, a name, O.K.
        calc::Form8* d = &apri_directory(std::string("stato_") + l);
        ASSERT_TRUE(clic_riga(d->c("Dir1"), "sub"));
        etichetta = qobject_cast<QLabel*>(qtv::widget_for(d->c("Label1")));
        ASSERT_NE(etichetta, nullptr);
        EXPECT_EQ(etichetta->text().toStdString(), cartella + "/sub/");
        EXPECT_TRUE(qtv::save_screenshot(*d, artifacts() + "/dialog_form8_ampersand" + sfx));
        clic(d->c("ok"));
        EXPECT_FALSE(ui::app().is_loaded<calc::Form8>());
        const std::string scelto = cartella + "/sub/stato_" + l + ".mcd";
        EXPECT_EQ(calc::percorso_stato_principale(), scelto);
        ui::app().flush_views();
        EXPECT_EQ(voce_directory(), "Directory: " + in_qt(scelto));
    }
}

}  // namespace
