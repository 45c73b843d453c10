// The formula panel on the real main window: a formula typed by clicks and
// by the keyboard, "=" showing the result, a slowed evaluation showing its
// bar with the window still repainting and a real click on Stop ending it;
// screenshots in the four languages and with both register name sets.
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

class FormulaGui : public guitest::CalcGuiTest {
  protected:
    void clic(const char* nome, int indice = -1) { guitest::clic(*form_, nome, indice); }
    // The formula box takes the focus and the text alone, as an input
    // method delivers it.
    void digita(const std::string& testo) {
        QWidget* w = qtv::widget_for(form_->c("display"));
        ASSERT_NE(w, nullptr);
        w->setFocus();
        guitest::batti(w, testo, guitest::Codici::nessuno);
        ui::app().flush_views();
        QApplication::processEvents();
    }
    std::string mostrato(const char* nome) {
        QWidget* w = qtv::widget_for(form_->c(nome));
        if (auto* e = qobject_cast<QPlainTextEdit*>(w)) return e->toPlainText().toStdString();
        if (auto* l = qobject_cast<QLineEdit*>(w)) return l->text().toStdString();
        return {};
    }
};

TEST_F(FormulaGui, TypedByClicksAndKeyboardEqualsShowsTheResult) {
    start();
    ASSERT_NE(form_, nullptr);
    clic("apri_f");
    ASSERT_TRUE(form_->c("Frame2").visible());
    clic(calc::tasti::kCifrePannello, 1);
    clic(calc::tasti::kOperatori, calc::tasti::operatore::Piu);
    clic(calc::tasti::kCifrePannello, 2);
    digita("*4");
    EXPECT_EQ(form_->c("display").text(), "1+2*4");
    clic("ugual");
    EXPECT_EQ(calc::sh().stackx, 9);
    EXPECT_EQ(mostrato("risultat"), form_->c("risultat").text());
    EXPECT_EQ(form_->c("risultat").text(), "9.00");

    struct Lingua {
        const char* codice;
        const char* menu;
    } lingue[] = {{"it", "ita"}, {"en", "eng"}, {"de", "deu"}, {"es", "spa"}};
    for (const Lingua& l : lingue) {
        form_->c(l.menu).click();
        ui::app().flush_views();
        QApplication::processEvents();
        EXPECT_TRUE(qtv::save_screenshot(
            *form_, artifacts() + "/formula_panel_" + std::string(l.codice) + ".png"));
    }
    clic(calc::tasti::kFunzioni, calc::tasti::funzione::NomiStack);
    EXPECT_EQ(form_->c(calc::tasti::kRegistri, calc::tasti::registro::A).caption(), "y");
    EXPECT_TRUE(qtv::save_screenshot(*form_, artifacts() + "/formula_panel_stack_names.png"));
}

TEST_F(FormulaGui, SlowedEvaluationShowsTheBarAndStopEndsIt) {
    start();
    clic("apri_f");
    calc::sh().stackx = 5;
    std::string lunga;
    for (int k = 0; k < 300; ++k)
        lunga += "(1+";
    lunga += "1";
    for (int k = 0; k < 300; ++k)
        lunga += ")";
    form_->c("display").set_text(lunga);
    bool fermato = false;
    bool barra_a_schermo = false;
    form_->ad_ogni_rapporto = [&] {
        fakes_.clock->advance_ms(5);
        if (fermato || !form_->c("barra").visible()) return;
        // The loop has turned: the window shows the bar and the Stop key.
        QWidget* stop =
            qtv::widget_for(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Stop));
        QWidget* barra = qtv::widget_for(form_->c("barra"));
        if (!stop || !barra || !stop->isVisible() || !barra->isVisible()) return;
        barra_a_schermo = true;
        EXPECT_TRUE(qtv::save_screenshot(*form_, artifacts() + "/formula_panel_bar.png"));
        fermato = true;
        mouse_click(stop);
    };
    clic("ugual");
    EXPECT_TRUE(barra_a_schermo);
    EXPECT_EQ(form_->c("risultat").text(), "interrotto");
    EXPECT_EQ(calc::sh().stackx, 5);
    EXPECT_TRUE(form_->c("display").enabled());
}

}  // namespace
