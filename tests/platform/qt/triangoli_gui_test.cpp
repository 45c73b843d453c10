// The triangle window on the Qt view: opened with the main window's real
// triangle key, a triangle and a polygon solved with real clicks and keys;
// screenshots of both panels in the four languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form29.h"
#include "platform/qt/qt_app.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::clic;

// start() runs in SetUp, after the base setup, so each test begins with the main window already up
// and form_ set.
class TriangoliGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
    }
    // What is typed replaces the box's whole text.
    void digita(ui::Control& box, const char* testo) {
        guitest::digita(box, testo, {.selezione = guitest::Selezione::widget});
    }
    // For each language, the main window's menu item is clicked, ling29 relabels the triangle
    // window inside dispatch, and the views and Qt events are brought up to date before the shot;
    // Italian comes last, so the window is left in Italian.
    void screenshots(calc::Form29* t, const std::string& nome) {
        for (auto [menu, codice] : {std::pair{"eng", "en"}, std::pair{"deu", "de"},
                                    std::pair{"spa", "es"}, std::pair{"ita", "it"}}) {
            form_->c(menu).click();
            ui::app().dispatch([&] { t->ling29(); });
            ui::app().flush_views();
            QApplication::processEvents();
            EXPECT_TRUE(qtv::save_screenshot(
                *t, artifacts() + "/qt_" + nome + "_" + std::string(codice) + ".png"));
        }
    }
};

TEST_F(TriangoliGui, TriangleAndPolygonByRealClicks) {
    ASSERT_NE(form_, nullptr);
    // The triangle window is opened by the main window's own function key, so the test is checked
    // as loaded and visible, not created directly.
    clic(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Triangoli));
    calc::Form29* t = ui::app().loaded_form<calc::Form29>();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->visible());
    // The third choice of option1 is clicked before the three sides are typed.
    clic(t->c("option1", 2));
    digita(t->c("Text1"), "5");
    digita(t->c("Text2"), "3");
    digita(t->c("Text3"), "4");
    clic(t->c("calcola"));
    // Sides 5, 3 and 4 make a right triangle: the height on the side of 5 is 3 * 4 / 5 = 2.40, and
    // the angle whose tangent is 4/3 is 53.130 degrees.
    EXPECT_EQ(t->c("altezza").caption(), "2.40");
    EXPECT_EQ(t->c("angy").caption(), "53.130");
    screenshots(t, "triangoli");

    // Command1 switches to the polygon panel, and Frame2 must be visible before its boxes are
    // typed into.
    clic(t->c("Command1"));
    ASSERT_TRUE(t->c("Frame2").visible());
    digita(t->c("Text4"), "3");
    clic(t->c("pol_su"));
    digita(t->c("Text5"), "90");
    digita(t->c("Text6"), "4");
    clic(t->c("pol_su"));
    digita(t->c("Text5"), "1");
    digita(t->c("Text6"), "1");
    clic(t->c("pol_su"));
    clic(t->c("pol_giu"));
    clic(t->c("Command2"));
    // Command2 computes the polygon from the entries stepped through with pol_su and pol_giu, and
    // Label29 shows the result with 2 decimals.
    EXPECT_EQ(t->c("Label29").caption(), "6.00");
    screenshots(t, "poligoni");
}

}  // namespace
