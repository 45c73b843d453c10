// The matrix and systems windows on the Qt view: opened with the main
// window's real Mat and Sis keys, a matrix typed and inverted and a system
// typed and solved with real clicks and keys; screenshots of the matrix
// window (full and compact) and of the systems window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "platform/qt/qt_app.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::clic;
using guitest::digita;

class MatriciGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
    }
};

// Opens the matrix window by clicking the main window's Mat key. It then checks that the window is
// loaded and visible before any cell is typed.
TEST_F(MatriciGui, InvertAMatrixAndSolveASystem) {
    ASSERT_NE(form_, nullptr);
    clic(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Matrici));
    calc::Form5* m = ui::app().loaded_form<calc::Form5>();
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(m->visible());
    const char* valori[3][3] = {{"1", "2", "3"}, {"0", "1", "4"}, {"5", "6", "0"}};
    const char* colonne[] = {"vettx", "vetty", "vettz"};
    // Each cell is a control named after its column, indexed by row. For example, valori[1][2]
    // goes into "vettz" row 1.
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col)
            digita(m->c(colonne[col], r), valori[r][col]);
    // Entra is clicked before Inversa. The inverse is then taken of the matrix that was just
    // entered.
    clic(m->c(calc::tasti_matrici::kTasti, calc::tasti_matrici::Entra));    // ENTRA
    clic(m->c(calc::tasti_matrici::kTasti, calc::tasti_matrici::Inversa));  // inverse
    // The typed matrix has determinant 1·(0−24) − 2·(0−20) + 3·(0−5) = 1. Its inverse is therefore
    // its adjugate: the top-left cofactor is 1·0 − 4·6 = −24, and the bottom-right is 1·1 − 2·0 =
    // 1.
    EXPECT_EQ(m->c("visual_m").caption(), "1.00");
    EXPECT_EQ(m->c("vettx", 0).text(), "-24.00");
    EXPECT_EQ(m->c("vettz", 2).text(), "1.00");
    EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/qt_matrici.png"));
    m->c("ingombro").click();  // the menu item
    ui::app().flush_views();
    // After the size menu item is clicked, the window's height must equal Form5's compact height
    // constant.
    EXPECT_EQ(m->height(), calc::Form5::kAltezzaCompatta);
    EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/qt_matrici_compatta.png"));

    clic(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Sistemi));
    calc::Form6* si = ui::app().loaded_form<calc::Form6>();
    ASSERT_NE(si, nullptr);
    // The rows stand for x+y+z=6, x−y=0 and z=3. This gives z=3, x+y=3 and so x=y=1.5, which is
    // what row 1 of stacvx and stacvz must show.
    const char* sistema[3][4] = {{"1", "1", "1", "6"}, {"1", "-1", "0", "0"}, {"0", "0", "1", "3"}};
    const char* colonne6[] = {"vettx", "vetty", "vettz", "vettd"};
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 4; ++col)
            digita(si->c(colonne6[col], r), sistema[r][col]);
    clic(si->c(calc::tasti_sistemi::kTasti, calc::tasti_sistemi::Calcola));
    EXPECT_EQ(si->c("stacvx", 1).text(), "1.50");
    EXPECT_EQ(si->c("stacvz", 1).text(), "3.00");
    EXPECT_TRUE(qtv::save_screenshot(*si, artifacts() + "/qt_sistemi.png"));
    m->c("ingombro").click();
    // The loop ends with "ita", so the program is back in Italian when the test finishes.
    for (auto [menu, codice] : {std::pair{"eng", "en"}, std::pair{"deu", "de"},
                                std::pair{"spa", "es"}, std::pair{"ita", "it"}}) {
        form_->c(menu).click();
        // ling5 and ling6 are called on the two windows in one dispatch. The views are then
        // flushed and Qt's events run, so the screenshots show the chosen language's texts.
        ui::app().dispatch([&] {
            m->ling5();
            si->ling6();
        });
        ui::app().flush_views();
        QApplication::processEvents();
        EXPECT_TRUE(
            qtv::save_screenshot(*m, artifacts() + "/qt_matrici_" + std::string(codice) + ".png"));
        EXPECT_TRUE(
            qtv::save_screenshot(*si, artifacts() + "/qt_sistemi_" + std::string(codice) + ".png"));
    }
}

}  // namespace
