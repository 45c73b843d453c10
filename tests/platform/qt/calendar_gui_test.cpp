// The calendar window on the Qt view: opened from the main window's menu,
// paged to a month, saved as a screenshot, and a day double-clicked with the
// real mouse put into x in calendar mode. Also the TRI and CAL layouts with
// their keys at work.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <memory>
#include <string>

#include "calc/engine/calendario.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/calendar_grid.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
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

// A real click on one arrow of a scroll bar, where the style draws it.
void click_arrow(QScrollBar* bar, QStyle::SubControl arrow) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, arrow, bar);
    ASSERT_FALSE(r.isEmpty());
    mouse_click(bar, QRectF(r).center());
    ui::app().flush_views();
}

// The month bar runs from 12 at its top to 1 at its bottom and the year bar
// shows this year minus its position: on both, the up arrow goes forward
// in time and the down arrow back, as on the spin boxes beside them.
TEST_F(CalendarGui, UpArrowsGoToTheNextMonthAndYear) {
    ASSERT_NE(form_, nullptr);
    ui::app().dispatch([&] { form_->cal_Click(); });
    calc::Form4* cal = ui::app().loaded_form<calc::Form4>();
    ASSERT_NE(cal, nullptr);
    ui::app().dispatch([&] {
        cal->c("anno_ca").set_text("2010");
        cal->anno_ca_LostFocus();  // the typed year shown, as on leaving the box
        cal->c("VScroll1").set_value(5);
    });
    ui::app().flush_views();
    auto* mesi = qobject_cast<QScrollBar*>(qtv::widget_for(cal->c("VScroll1")));
    auto* anni = qobject_cast<QScrollBar*>(qtv::widget_for(cal->c("VScroll2")));
    ASSERT_NE(mesi, nullptr);
    ASSERT_NE(anni, nullptr);
    ASSERT_EQ(cal->c("anno_ca").text(), "2010");

    struct Passo {
        QScrollBar* barra;
        QStyle::SubControl freccia;
        int mese;  // the month and the year shown after the click
        int anno;
        const char* primo;  // the first cell: the Monday on or before the 1st
    };
    const Passo passi[] = {
        {mesi, QStyle::SC_ScrollBarSubLine, 6, 2010, "31"},  // 1 June 2010: a Tuesday
        {mesi, QStyle::SC_ScrollBarSubLine, 7, 2010, "28"},  // 1 July 2010: a Thursday
        {mesi, QStyle::SC_ScrollBarAddLine, 6, 2010, "31"},
        {anni, QStyle::SC_ScrollBarSubLine, 6, 2011, "30"},  // 1 June 2011: a Wednesday
        {anni, QStyle::SC_ScrollBarAddLine, 6, 2010, "31"},
        {anni, QStyle::SC_ScrollBarAddLine, 6, 2009, "01"},  // 1 June 2009: a Monday
    };
    for (const Passo& p : passi) {
        SCOPED_TRACE(std::to_string(p.mese) + "/" + std::to_string(p.anno));
        click_arrow(p.barra, p.freccia);
        EXPECT_EQ(cal->c("VScroll1").value(), p.mese);
        EXPECT_EQ(cal->c("anno_ca").text(), std::to_string(p.anno));
        EXPECT_EQ(cal->c("giorno_ca", 0).text(), p.primo);
    }
    // The top end of the month bar is December: its up arrow stops there.
    ui::app().dispatch([&] { cal->c("VScroll1").set_value(12); });
    ui::app().flush_views();
    click_arrow(mesi, QStyle::SC_ScrollBarSubLine);
    EXPECT_EQ(cal->c("VScroll1").value(), 12);
    EXPECT_TRUE(qtv::save_screenshot(*cal, artifacts() + "/qt_calendar_dec2009.png"));
}

}  // namespace
