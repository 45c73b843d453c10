// The keyboard card and the About window on the real Qt view, saved as
// screenshots (the card in each language).
#include <gtest/gtest.h>

#include <QTimer>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/form15.h"
#include "calc/engine/form32.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

// Every test starts from a loaded main window; SetUp stops the test early when start() leaves
// none, so later uses of form_ never see null.
class FinestrelleGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }
};

// The language is chosen before the card opens, so the card's texts and the file name built from
// sh().lingua both follow it; the second click on "tasti" ends each round before the next
// language.
TEST_F(FinestrelleGui, KeyboardCardInEachLanguage) {
    for (const char* menu : {"ita", "eng", "deu", "spa"}) {
        ui::app().dispatch([&] { form_->c(menu).click(); });
        ui::app().dispatch([&] { form_->c("tasti").click(); });
        ui::app().flush_views();
        auto* carta = ui::app().loaded_form<calc::Form32>();
        ASSERT_NE(carta, nullptr);
        EXPECT_TRUE(qtv::save_screenshot(
            *carta, artifacts() + "/qt_form32_keyboard_" + calc::sh().lingua + ".png"));
        ui::app().dispatch([&] { form_->c("tasti").click(); });
    }
}

TEST_F(FinestrelleGui, AboutWindow) {
    bool visto = false;
    // The About window runs modally, so the zero-delay timer fires inside its loop once it is
    // shown: it saves the screenshot, then clicks OK so the dispatch below can return.
    QTimer::singleShot(0, [&] {
        auto* about = ui::app().loaded_form<calc::Form15>();
        if (!about) return;
        visto = true;
        ui::app().flush_views();
        EXPECT_TRUE(qtv::save_screenshot(*about, artifacts() + "/qt_form15_about.png"));
        mouse_click(qtv::widget_for(about->c("ok")));
    });
    ui::app().dispatch([&] { form_->c("info").click(); });
    // visto stays false if the timer found no loaded About window.
    EXPECT_TRUE(visto);
    EXPECT_FALSE(ui::app().is_loaded<calc::Form15>());
}

}  // namespace
