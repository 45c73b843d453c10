// The complex-number and vector windows on the Qt view, opened with the main
// window's real keys Cv and Vett and driven by real clicks and keystrokes:
// a complex product, a second-page function in both views, vector products
// in both forms and a quaternion product; screenshots in the four languages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <cmath>
#include <complex>
#include <string>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_view.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

class ComplexVecGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }

    // Clicks here leave Qt's pending events for the test to run.
    static constexpr guitest::ComeClic kClic{.eventi = false};

    void click(ui::Control& c) { guitest::clic(c, kClic); }

    // Clicks into a box, replaces its text by typing, as a person does: the
    // text is selected as the box's focus handler does on a tab, and the
    // keys carry the text alone.
    void type(ui::Control& c, const std::string& text) {
        guitest::digita(c, text,
                        {.clic = kClic,
                         .selezione = guitest::Selezione::modello,
                         .codici = guitest::Codici::nessuno});
    }

    void lingua(const char* codice, int offset) {
        calc::sh().lingua = codice;
        calc::sh().offset_lingua = offset;
    }
};

TEST_F(ComplexVecGui, ComplexWindowMultipliesAndAppliesASecondPageFunction) {
    click(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Conversioni));
    calc::Form31* cv = ui::app().loaded_form<calc::Form31>();
    ASSERT_NE(cv, nullptr);
    ASSERT_TRUE(cv->visible());
    EXPECT_TRUE(qtv::save_screenshot(*cv, artifacts() + "/qt_complex_it.png"));

    // (2, 30 degrees) x (3, 60 degrees) = (6, 90 degrees).
    type(cv->c("vettore"), "2");
    type(cv->c("angolo"), "30");
    click(cv->c("entra"));
    type(cv->c("vettore"), "3");
    type(cv->c("angolo"), "60");
    click(cv->c(calc::tasti_complessi::kTasti, calc::tasti_complessi::tasto::Per));
    EXPECT_NEAR(cv->st.stack_modulo[0], 6, 1e-12);
    EXPECT_NEAR(cv->st.stack_angolo[0], 90, 1e-9);
    EXPECT_EQ(cv->c("stacx", 0).text(), "6.00");
    EXPECT_EQ(cv->c("stacy", 0).text(), "90.00");

    // sec on the second page, polar view: sec(6i) = 1 / cosh 6.
    click(cv->c(calc::tasti_complessi::kTasti, calc::tasti_complessi::tasto::AltreFunzioni));
    click(cv->c(calc::tasti_complessi::kFunzioni, calc::tasti_complessi::funzione::Secante));
    EXPECT_NEAR(cv->st.parte_reale, 1 / std::cosh(6.0), 1e-12);
    EXPECT_TRUE(qtv::save_screenshot(*cv, artifacts() + "/qt_complex_polar_page2.png"));

    // The rectangular view: 1 + 1i, then csc.
    click(cv->c("Option2"));
    type(cv->c("reale"), "1");
    type(cv->c("immaginario"), "1");
    click(cv->c(calc::tasti_complessi::kFunzioni, calc::tasti_complessi::funzione::Cosecante));
    std::complex<double> atteso = 1.0 / std::sin(std::complex<double>(1, 1));
    EXPECT_NEAR(cv->st.parte_reale, atteso.real(), 1e-12);
    EXPECT_NEAR(cv->st.parte_immaginaria, atteso.imag(), 1e-12);
    EXPECT_TRUE(qtv::save_screenshot(*cv, artifacts() + "/qt_complex_rect_page2.png"));

    const char* lingue[3][2] = {{"en", "200"}, {"de", "400"}, {"es", "600"}};
    for (auto& l : lingue) {
        lingua(l[0], std::stoi(l[1]));
        ui::app().dispatch([&] { cv->ling31(); });
        ui::app().flush_views();
        EXPECT_TRUE(qtv::save_screenshot(*cv, artifacts() + "/qt_complex_" + l[0] + ".png"));
    }
}

TEST_F(ComplexVecGui, VectorWindowProductsInBothFormsAndAQuaternionProduct) {
    click(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Vettori));
    calc::Form36* ve = ui::app().loaded_form<calc::Form36>();
    ASSERT_NE(ve, nullptr);
    ASSERT_TRUE(ve->visible());
    calc::Shared& s = calc::sh();

    // Cartesian: (0, 1, 0) ENTER, entry (1, 0, 0), vector product (0, 0, 1).
    type(ve->c("vettx", 1), "0");
    type(ve->c("vetty", 1), "1");
    type(ve->c("vettz", 1), "0");
    click(ve->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::Entra));
    type(ve->c("vettx", 1), "1");
    type(ve->c("vetty", 1), "0");
    click(ve->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::Vettoriale));
    EXPECT_EQ(s.stack_vx[0], 0);
    EXPECT_EQ(s.stack_vy[0], 0);
    EXPECT_EQ(s.stack_vz[0], 1);
    EXPECT_TRUE(qtv::save_screenshot(*ve, artifacts() + "/qt_vector_it.png"));

    // Polar form in degrees: the x axis times the y axis is the z axis.
    click(ve->c("Option1"));
    click(ve->c("grad_v"));
    EXPECT_EQ(s.radianti, 0);
    EXPECT_EQ(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Angolo).caption(), "rad");
    type(ve->c("vettx", 1), "2");
    type(ve->c("vetty", 1), "90");
    type(ve->c("vettz", 1), "90");
    click(ve->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::Entra));
    type(ve->c("vetty", 1), "0");
    click(ve->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::Vettoriale));
    EXPECT_NEAR(s.stack_vx[0], 4, 1e-12);
    EXPECT_NEAR(s.stack_vz[0], 0, 1e-9);
    EXPECT_TRUE(qtv::save_screenshot(*ve, artifacts() + "/qt_vector_polar.png"));

    // Quaternions: j ENTER, entry i, product i j = k.
    click(ve->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::Quaterne));
    type(ve->c("sreal"), "0");
    type(ve->c("svettx"), "0");
    type(ve->c("svetty"), "1");
    type(ve->c("svettz"), "0");
    click(ve->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::QEntra));
    type(ve->c("svettx"), "1");
    type(ve->c("svetty"), "0");
    click(ve->c(calc::tasti_vettori::kTasti, calc::tasti_vettori::QProdotto));
    EXPECT_EQ(s.stack_qk[0], 1);
    EXPECT_EQ(s.stack_qr[0], 0);
    EXPECT_TRUE(qtv::save_screenshot(*ve, artifacts() + "/qt_quaternion.png"));

    const char* lingue[3][2] = {{"en", "200"}, {"de", "400"}, {"es", "600"}};
    for (auto& l : lingue) {
        lingua(l[0], std::stoi(l[1]));
        ui::app().dispatch([&] { ve->ling36(); });
        ui::app().flush_views();
        EXPECT_TRUE(qtv::save_screenshot(*ve, artifacts() + "/qt_quaternion_" + l[0] + ".png"));
        ui::app().dispatch([&] { ve->Command1_Click(calc::tasti_vettori::Vettori); });
        ui::app().flush_views();
        EXPECT_TRUE(qtv::save_screenshot(*ve, artifacts() + "/qt_vector_" + l[0] + ".png"));
        ui::app().dispatch([&] { ve->Command1_Click(calc::tasti_vettori::Quaterne); });
    }
}

}  // namespace
