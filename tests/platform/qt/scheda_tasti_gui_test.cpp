// The keyboard card's size key on the real Qt view: whatever size the card
// was closed at, it opens whole, and the key's first press reduces it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "calc/engine/form1.h"
#include "calc/engine/form32.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

class SchedaTasti : public guitest::CalcGuiTest {
  protected:
    calc::Form32* apri() {
        ui::app().dispatch([&] { form_->c("tasti").click(); });
        ui::app().flush_views();
        QApplication::processEvents();
        return ui::app().loaded_form<calc::Form32>();
    }
    void riduci(calc::Form32& carta) { guitest::clic(carta.c("Command2")); }
};

TEST_F(SchedaTasti, OpensWholeAndTheFirstPressReducesIt) {
    start();
    ASSERT_NE(form_, nullptr);
    for (int volta = 0; volta < 2; ++volta) {
        SCOPED_TRACE(volta == 0 ? "first opening" : "opened again after closing it reduced");
        calc::Form32* carta = apri();
        ASSERT_NE(carta, nullptr);
        const int intera = view_->window_for(*carta)->height();
        EXPECT_GT(carta->height(), 500);
        riduci(*carta);
        EXPECT_EQ(carta->height(), calc::Form32::kAltezzaRidotta);
        EXPECT_LT(view_->window_for(*carta)->height(), intera);
        // Closed from the menu while reduced.
        ui::app().dispatch([&] { form_->c("tasti").click(); });
        ui::app().do_events();
        EXPECT_EQ(ui::app().loaded_form<calc::Form32>(), nullptr);
    }
}

}  // namespace
