// The integral and derivative window on real windows: opened by the panel's
// keys, the limits typed, a real click on the compute key putting the
// integral into x; screenshots of both modes in the four languages.
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/formula/form33.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_services.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::clic;
using guitest::messaggio_fotografato;

class IntegraleGui : public guitest::CalcGuiTest {
  protected:
    void aggiorna() {
        ui::app().flush_views();
        QApplication::processEvents();
    }
};

TEST_F(IntegraleGui, IntegralAndDerivativeWindows) {
    start();
    ASSERT_NE(form_, nullptr);
    clic(*form_, "apri_f");
    form_->c("display").set_text("w^2");
    struct Lingua {
        const char* codice;
        const char* menu;
        const char* errore;
    } lingue[] = {
        {"it", "ita", "Errore imprevisto. \nErrore  5: Chiamata di routine o argomento non validi"},
        {"en", "eng", "Unforeseen error. \nError  5: Invalid procedure call or argument"},
        {"de", "deu",
         "Unvorhergesehene Fehler. \nFehler  5: Unzulässiger Prozeduraufruf oder ungültiges "
         "Argument"},
        {"es", "spa", "Error imprevisto.\nError 5: Llamada a procedimiento o argumento no válidos"},
    };
    for (const Lingua& l : lingue) {
        form_->c(l.menu).click();
        aggiorna();
        clic(*form_, calc::tasti::kFunzioni, calc::tasti::funzione::Integrale);
        auto* w = ui::app().loaded_form<calc::Form33>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->visible());
        w->c("coeff_a").set_text("0");
        w->c("coeff_b").set_text("1");
        w->c("Option2").set_value(1);
        w->Option2_Click();
        aggiorna();
        EXPECT_TRUE(qtv::save_screenshot(
            *w, artifacts() + "/integral_window_" + std::string(l.codice) + ".png"));
        // A step of 0 for the midpoint rule: the unexpected-error box, all
        // of it in the window's language.
        w->c("Option3").set_value(1);
        w->Option2_Click();
        w->c("intervallo").set_text("0");
        aggiorna();
        const std::string testo =
            messaggio_fotografato(artifacts() + "/integral_error_" + std::string(l.codice) + ".png",
                                  [&] { clic(*w, "coeff_ok"); });
        EXPECT_EQ(testo, l.errore);
        w->esci_Click();
        aggiorna();
        clic(*form_, calc::tasti::kFunzioni, calc::tasti::funzione::Derivata);
        w = ui::app().loaded_form<calc::Form33>();
        ASSERT_NE(w, nullptr);
        aggiorna();
        EXPECT_TRUE(qtv::save_screenshot(
            *w, artifacts() + "/derivative_window_" + std::string(l.codice) + ".png"));
        w->esci_Click();
        aggiorna();
    }
    form_->c("ita").click();
    aggiorna();
    // A real click on the compute key: Gauss over [0, 1] of w^2.
    clic(*form_, calc::tasti::kFunzioni, calc::tasti::funzione::Integrale);
    auto* w = ui::app().loaded_form<calc::Form33>();
    ASSERT_NE(w, nullptr);
    w->c("coeff_a").set_text("0");
    w->c("coeff_b").set_text("1");
    aggiorna();
    clic(*w, "coeff_ok");
    aggiorna();
    EXPECT_NEAR(calc::sh().stackx, 0.33333333334, 1e-11);
    EXPECT_EQ(ui::app().loaded_form<calc::Form33>(), nullptr);
    EXPECT_EQ(form_->c("risultat").text(), "0.33");
}

}  // namespace
