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
#include "calc/engine/logica/strings.h"
#include "calc/engine/settings_file.h"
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
