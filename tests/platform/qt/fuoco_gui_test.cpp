// The window system bringing the main window back on the real Qt view: the
// display shows x through the formatter and ENT takes the focus.
#include <gtest/gtest.h>

#include <QApplication>

#include "calc/engine/calendario.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

class FuocoGui : public guitest::CalcGuiTest {};

TEST_F(FuocoGui, ActivatingTheMainWindowShowsXAndFocusesEnt) {
    start();
    ASSERT_NE(form_, nullptr);
    calc::Form1& f = *form_;
    ui::app().flush_views();
    QApplication::processEvents();  // the window system has the main window in front
    rt::set_number_marks({",", "."});
    f.type_text("12.3456");
    ASSERT_EQ(f.c("visualizzatore").caption(), "12.3456");
    f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Sci).set_focus();
    auto& calendario = ui::app().form<calc::Form4>();
    ui::app().dispatch([&] { calendario.show(); });
    ui::app().flush_views();
    QApplication::processEvents();
    ASSERT_EQ(ui::app().active_form(), &calendario);

    QWidget* finestra = view_->window_for(f);
    ASSERT_NE(finestra, nullptr);
    QWidget* altra = view_->window_for(calendario);
    ASSERT_NE(altra, nullptr);
    altra->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), altra);
    ASSERT_EQ(f.c("visualizzatore").caption(), "12.3456");  // not yet
    // The window system brings the main window to the front.
    finestra->activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), finestra);
    EXPECT_EQ(ui::app().active_form(), &f);
    EXPECT_EQ(f.c("visualizzatore").caption(), "12.35");
    EXPECT_TRUE(f.c("entra").has_focus());
}

}  // namespace
