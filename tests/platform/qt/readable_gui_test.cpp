// No caption too small to read: on the real Qt windows, in the four
// languages, every shown caption's capitals are drawn at least 6.5 pixels
// high, measured on the text as the widget's font renders it; the small keys
// of the formula panel (RcDw, StDw, w1, w) and the calendar's weekday heads
// included. Screenshots of those windows in each language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <string>

#include "calc/engine/calendario.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

// The height in pixels of the ink of a capital H drawn in the font: the rows
// where some pixel is at least half covered.
int capital_height(const QFont& font) {
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF(8, 48), QStringLiteral("H"));
    }
    int rows = 0;
    for (int y = 0; y < img.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < img.width() && !ink; ++x)
            ink = qGray(img.pixel(x, y)) < 128;
        rows += ink ? 1 : 0;
    }
    return rows;
}

QString caption_of(QWidget* w) {
    if (auto* l = qobject_cast<QLabel*>(w)) return l->pixmap().isNull() ? l->text() : QString();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

class ReadableGui : public guitest::CalcGuiTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }
    // Every shown caption of the form's window, with its capitals' height.
    void check_form(ui::Form& f) {
        ui::app().flush_views();
        QWidget* client = qtv::widget_for(f);
        ASSERT_NE(client, nullptr);
        for (QWidget* w : client->window()->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(client->window())) continue;
            const QString text = caption_of(w).trimmed();
            if (text.isEmpty()) continue;
            const int h = capital_height(w->font());
            EXPECT_GE(h, 7) << f.name() << " " << w->objectName().toStdString() << " \""
                            << text.toStdString() << "\" at " << w->font().pointSizeF() << " pt";
        }
    }
};

TEST_P(ReadableGui, EveryCaptionOfTheMainWindowAndTheCalendarReads) {
    const std::string lingua = GetParam();
    ui::app().dispatch([&] { form_->c(lingua).click(); });
    check_form(*form_);
    EXPECT_TRUE(qtv::save_screenshot(*form_, artifacts() + "/qt_readable_rpn_" + lingua + ".png"));

    ui::app().dispatch([&] { form_->cal_Click(); });
    auto* cal = ui::app().loaded_form<calc::Form4>();
    ASSERT_NE(cal, nullptr);
    check_form(*cal);
    EXPECT_TRUE(
        qtv::save_screenshot(*cal, artifacts() + "/qt_readable_calendar_" + lingua + ".png"));

    ui::app().dispatch([&] { form_->apri_f_Click(); });
    check_form(*form_);
    EXPECT_TRUE(
        qtv::save_screenshot(*form_, artifacts() + "/qt_readable_formula_" + lingua + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Lingue, ReadableGui, ::testing::Values("ita", "eng", "deu", "spa"));

}  // namespace
