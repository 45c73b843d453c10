// The registers and memories windows on the real Qt view, beside the main
// window, in each language; their captions and rows saved as screenshots.
#include <gtest/gtest.h>

#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

class RegistriGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }
    // Clicks here leave Qt's pending events for the test to run.
    void clicca(ui::Control& c) { guitest::clic(c, {.eventi = false}); }
};

TEST_F(RegistriGui, BothWindowsInEachLanguage) {
    calc::Shared& s = calc::sh();
    for (int k = 0; k < 20; ++k)
        s.memorie[k] = 1000.5 * (k + 1) * (k % 3 == 0 ? -1 : 1);
    s.periodi = 360;
    s.tasso = 0.5;
    s.val_attuale = 200000;
    s.rata = -1199.1;
    clicca(form_->c(calc::tasti::kCifre, 4));
    clicca(form_->c("entra"));
    clicca(form_->c(calc::tasti::kCifre, 7));
    clicca(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Registri));  // reg
    clicca(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Memorie));   // mem
    auto* reg = ui::app().loaded_form<calc::Form2>();
    auto* mem = ui::app().loaded_form<calc::Form18>();
    ASSERT_NE(reg, nullptr);
    ASSERT_NE(mem, nullptr);
    EXPECT_EQ(reg->c("Regx").caption(), "7.00");
    EXPECT_EQ(reg->c("Regy").caption(), "4.00");
    for (const char* menu : {"ita", "eng", "deu", "spa"}) {
        ui::app().dispatch([&] { form_->c(menu).click(); });
        ui::app().dispatch([&] { ui::app().activate(*reg); });
        ui::app().dispatch([&] { ui::app().activate(*mem); });
        ui::app().flush_views();
        EXPECT_EQ(ui::app().active_form(), form_);
        const std::string l = s.lingua;
        EXPECT_TRUE(qtv::save_screenshot(*reg, artifacts() + "/qt_form2_registers_" + l + ".png"));
        EXPECT_TRUE(qtv::save_screenshot(*mem, artifacts() + "/qt_form18_memories_" + l + ".png"));
    }
    // The upper levels, the second ten memories and the leasing row.
    clicca(reg->c("cambia"));
    clicca(mem->c("Command1"));
    clicca(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Leasing));  // LEA
    EXPECT_EQ(mem->height(), 4650);
    EXPECT_TRUE(qtv::save_screenshot(*reg, artifacts() + "/qt_form2_registers_rsuv.png"));
    EXPECT_TRUE(qtv::save_screenshot(*mem, artifacts() + "/qt_form18_memories_10_19.png"));
}

}  // namespace
