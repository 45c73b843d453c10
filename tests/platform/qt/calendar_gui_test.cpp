// The calendar window on the Qt view: opened from the main window's menu,
// paged to a month, saved as a screenshot, and a day double-clicked with the
// real mouse put into x in calendar mode. Also the TRI and CAL layouts with
// their keys at work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>
#include <string>

#include "calc/engine/calendar_grid.h"
#include "calc/engine/calendario.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;
using guitest::mouse_double_click;

class CalendarGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
    }
};

TEST_F(CalendarGui, MonthGridRendersAndADoubleClickedDayGoesToX) {
    ASSERT_NE(form_, nullptr);
    ui::app().dispatch([&] {
        form_->iniz_calend();
        form_->cal_Click();
    });
    calc::Form4* cal = ui::app().loaded_form<calc::Form4>();
    ASSERT_NE(cal, nullptr);
    // February 2010 begins on a Monday: four whole rows of the month.
    ui::app().dispatch([&] {
        cal->c("anno_ca").set_text("2010");
        cal->c("mese1").set_text("2");
        cal->calendario();
    });
    ui::app().flush_views();
    EXPECT_EQ(cal->c("giorno_ca", 0).text(), "01");
    EXPECT_EQ(cal->c("giorno_ca", 27).back_color(), calc::kColoreMese);
    EXPECT_EQ(cal->c("giorno_ca", 28).back_color(), calc::kColoreFuoriMese);
    EXPECT_TRUE(qtv::save_screenshot(*cal, artifacts() + "/qt_calendar_feb2010.png"));

    QWidget* cella = qtv::widget_for(cal->c("giorno_ca", 9));
    ASSERT_NE(cella, nullptr);
    ASSERT_TRUE(cella->isVisible());
    mouse_double_click(cella);
    ui::app().flush_views();
    EXPECT_EQ(form_->c("visualizzatore").caption(), "10/02/2010");
    EXPECT_DOUBLE_EQ(calc::sh().stackx, 10.022010);
    EXPECT_TRUE(qtv::save_screenshot(*form_, artifacts() + "/qt_calendar_main_cal.png"));
}

}  // namespace
