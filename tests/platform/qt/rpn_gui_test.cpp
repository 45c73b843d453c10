// The RPN keys of the real main window: mouse clicks on the Qt widgets of the
// keys compute on the stack and the display widget shows the result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <memory>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

// Gives each test a fresh application on a real Qt view with fake services, Italian, two decimals
// and set number marks, then takes the view away afterwards. The test clicks the main window's key
// widgets for 2, Enter, 3 and Plus, and checks both the display label and the stack's x.
class RpnGui : public guitest::QtTest {
  protected:
    // The shared state is reset and seeded before the view is attached, so the main window shown
    // by the test reads two decimals and Italian.
    void SetUp() override {
        fakes_ = svc::install_fakes();
        ui::app().reset();
        calc::reset_shared();
        rt::set_number_marks({",", "."});
        calc::sh().decimali = 2;
        calc::sh().lingua = "it";
        calc::sh().cartella_foto = "\\foto1";
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    // The view is detached before it is destroyed, so the application keeps no pointer to a freed
    // view.
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(RpnGui, TwoEnterThreePlusShowsFive) {
    auto& f = ui::app().form<calc::Form1>();
    f.show();
    ui::app().flush_views();
    auto tasto = [&](const char* nome, int indice = -1) {
        guitest::clic(f, nome, indice, {.eventi = false});
    };
    tasto(calc::tasti::kCifre, 2);
    tasto("entra");
    tasto(calc::tasti::kCifre, 3);
    auto* display = qobject_cast<QLabel*>(qtv::widget_for(f.c("visualizzatore")));
    ASSERT_NE(display, nullptr);
    // While typed, the entry shows as keyed, "3.", and not yet with two decimals.
    EXPECT_EQ(display->text().toStdString(), "3.");
    tasto(calc::tasti::kOperazioni, calc::tasti::operazione::Piu);
    // 2 + 3 gives 5, now shown with the two decimals set up: "5.00".
    EXPECT_EQ(display->text().toStdString(), "5.00");
    EXPECT_DOUBLE_EQ(calc::sh().stackx, 5);
    EXPECT_TRUE(qtv::save_screenshot(f, guitest::artifacts() + "/rpn_two_plus_three.png"));
}

}  // namespace
