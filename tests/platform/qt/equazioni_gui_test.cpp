// The equation window on the Qt view: opened with the main window's real Eq
// key, a quartic typed and solved and the degree-16 panel run with real
// clicks; screenshots of both panels in the four languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form30.h"
#include "platform/qt/qt_app.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::clic;
using guitest::digita;

class EquazioniGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
    }
};

TEST_F(EquazioniGui, EqKeyQuarticAndDegree16Panel) {
    ASSERT_NE(form_, nullptr);
    clic(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Equazioni));
    calc::Form30* eq = ui::app().loaded_form<calc::Form30>();
    ASSERT_NE(eq, nullptr);
    ASSERT_TRUE(eq->visible());
    // No place stored yet: beside the main window, not over it.
    EXPECT_EQ(eq->top(), form_->top());
    EXPECT_GE(eq->left(), form_->left() + form_->width());

    const char* quartica[] = {"24", "-50", "35", "-10", "1"};
    for (int k = 0; k < 5; ++k)
        digita(eq->c("Text" + std::to_string(k + 1)), quartica[k]);
    clic(eq->c("calcola"));
    EXPECT_EQ(eq->c("sol1").caption(), "2.00");
    EXPECT_EQ(eq->c("sol3").caption(), "4.00");
    EXPECT_TRUE(eq->c("Label25").visible());

    struct Lingua {
        const char* menu;
        const char* codice;
    } lingue[] = {{"ita", "it"}, {"eng", "en"}, {"deu", "de"}, {"spa", "es"}};
    for (const auto& l : lingue) {
        form_->c(l.menu).click();
        ui::app().dispatch([&] { eq->ling30(); });
        ui::app().flush_views();
        QApplication::processEvents();
        EXPECT_TRUE(
            qtv::save_screenshot(*eq, artifacts() + "/qt_equazioni_grado4_" + l.codice + ".png"));
    }
    form_->c("ita").click();
    ui::app().dispatch([&] { eq->ling30(); });

    clic(eq->c("sup"));
    EXPECT_EQ(eq->height(), calc::Form30::kAltezzaSuperiore);
    // (x^2 + 1)(x - 1)(x - 2)(x + 3) = 6 - 7x + 6x^2 - 6x^3 + x^5, typed as
    // its coefficients a0 .. a5.
    const char* coeff[] = {"6", "-7", "6", "-6", "0", "1"};
    for (int k = 0; k < 6; ++k)
        digita(eq->c("Text6", k), coeff[k]);
    clic(eq->c("Text6", 6));
    clic(eq->c("run"));
    EXPECT_TRUE(eq->c("run").enabled());
    int reali = 0, coppie = 0;
    for (int k = 1; k <= 5; ++k) {
        if (eq->c("Text8", k).visible())
            ++coppie;
        else if (eq->c("Text7", k).visible())
            ++reali;
    }
    EXPECT_EQ(reali, 3);
    EXPECT_EQ(coppie, 2);
    for (const auto& l : lingue) {
        form_->c(l.menu).click();
        ui::app().dispatch([&] { eq->ling30(); });
        ui::app().flush_views();
        QApplication::processEvents();
        EXPECT_TRUE(
            qtv::save_screenshot(*eq, artifacts() + "/qt_equazioni_grado16_" + l.codice + ".png"));
    }
}

}  // namespace
