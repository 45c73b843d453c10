// No caption too small to read: on the real Qt windows, in the four
// languages, every shown caption's capitals are drawn at least 7 pixels
// high, measured on the text as the widget's font renders it; the small keys
// of the formula panel (RcDw, StDw, w1, w), the calendar's weekday heads and
// every other window of the calculator included. Screenshots of every window
// in each language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <functional>
#include <string>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/calendario.h"
#include "calc/engine/colori.h"
#include "calc/engine/form1.h"
#include "calc/engine/form15.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/form25.h"
#include "calc/engine/form27.h"
#include "calc/engine/form3.h"
#include "calc/engine/form32.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/formula/form33.h"
#include "calc/formula/form34.h"
#include "calc/solvers/form29.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "calc/tape/form16.h"
#include "calc/tape/form22.h"
#include "calc/tape/form23.h"
#include "calc/tape/form24.h"
#include "calc/tape/form37.h"
#include "calc/tape/form39.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/units/form28.h"
#include "calc/units/form40.h"
#include "calc/units/form9.h"
#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
namespace fz = calc::tasti::funzione;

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
    void TearDown() override {
        guitest::CalcGuiTest::TearDown();
        calc::file_programmi().pra.chiudi();
        calc::file_programmi().prb.chiudi();
        calc::file_tape().chiudi();
    }
    // Every shown caption of the form's window: its capitals' height, and
    // the whole text shown (not shortened with an ellipsis). A box the user
    // cannot type in (the calendar's weekday heads) shows its whole text
    // inside its frame.
    void check_form(ui::Form& f) {
        ui::app().flush_views();
        QWidget* client = qtv::widget_for(f);
        ASSERT_NE(client, nullptr);
        for (QWidget* w : client->window()->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(client->window())) continue;
            if (auto* box = qobject_cast<QLineEdit*>(w); box) {
                const QString text = box->text();
                if (text.isEmpty()) continue;
                // Inside the frame, the box's own margin of 2 pixels on each
                // side and its text margins.
                const int frame = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
                const QMargins margins = box->textMargins();
                EXPECT_LE(QFontMetricsF(box->font()).horizontalAdvance(text),
                          box->width() - 2 * frame - 4 - margins.left() - margins.right())
                    << f.name() << " \"" << text.toStdString() << "\" cut by its box";
                EXPECT_GE(capital_height(box->font()), 7)
                    << f.name() << " \"" << text.toStdString() << "\" "
                    << box->font().toString().toStdString();
                continue;
            }
            const QString text = caption_of(w).trimmed();
            if (text.isEmpty()) continue;
            const int h = capital_height(w->font());
            EXPECT_GE(h, 7) << f.name() << " " << w->objectName().toStdString() << " \""
                            << text.toStdString() << "\" at " << w->font().pointSizeF() << " pt";
            EXPECT_FALSE(text.contains(QChar(0x2026)))
                << f.name() << " \"" << text.toStdString() << "\" shortened";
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

// A window of the calculator, how the user opens it, and its screenshot.
struct Window {
    const char* file;
    std::function<ui::Form&(calc::Form1&)> open;
};

// Loads a window by its first touch and shows it where it stands.
template <class T>
Window plain(const char* file) {
    return {file, [](calc::Form1&) -> ui::Form& {
                T& f = ui::app().form<T>();
                f.show();
                return f;
            }};
}

// A window opened by its function key of the main window.
template <class T>
Window key(const char* file, int index) {
    return {file, [index](calc::Form1& main) -> ui::Form& {
                main.c("command5", index).click();
                return ui::app().form<T>();
            }};
}

TEST_P(ReadableGui, EveryCaptionOfEveryWindowReads) {
    const std::string lingua = GetParam();
    ui::app().dispatch([&] { form_->c(lingua).click(); });
    const Window windows[] = {
        {"tape",
         [](calc::Form1& main) -> ui::Form& {
             main.registratore_Click();
             return ui::app().form<calc::Tape>();
         }},
        {"tape_program",
         [](calc::Form1&) -> ui::Form& {
             calc::Tape& t = ui::app().form<calc::Tape>();
             t.c("prog").click();
             return t;
         }},
        key<calc::Form18>("memories", fz::Memorie),
        key<calc::Form2>("registers", fz::Registri),
        key<calc::Form3>("notes", fz::Note),
        key<calc::Form28>("measures", fz::Misure),
        key<calc::Form30>("equations", fz::Equazioni),
        key<calc::Form6>("systems", fz::Sistemi),
        key<calc::Form5>("matrices", fz::MatriciPannello),
        key<calc::Form29>("triangles", fz::Triangoli),
        key<calc::Form31>("complex", fz::Conversioni),
        key<calc::Form36>("vectors", fz::Vettori),
        plain<calc::Form40>("form40"),
        plain<calc::Form9>("form9"),
        plain<calc::Form10>("form10"),
        plain<calc::Form15>("form15"),
        plain<calc::Form25>("form25"),
        plain<calc::Form27>("form27"),
        plain<calc::Form32>("form32"),
        plain<calc::Form33>("form33"),
        plain<calc::Form34>("form34"),
        plain<calc::Colori>("colori"),
        plain<calc::Form7>("form7"),
        plain<calc::Form8>("form8"),
        {"tape_edit",
         [](calc::Form1&) -> ui::Form& {
             // Sized as the tape's editor sizes it, its keys inside.
             calc::Form16& f = ui::app().form<calc::Form16>();
             f.move(0, 0, f.width(), calc::altezza_form16(f, 2170, 1680));
             f.show();
             return f;
         }},
        plain<calc::Form17>("form17"),
        plain<calc::Form21>("form21"),
        plain<calc::Form22>("form22"),
        plain<calc::Form23>("form23"),
        plain<calc::Form24>("form24"),
        plain<calc::Form37>("form37"),
        plain<calc::Form38>("form38"),
        plain<calc::Form39>("form39"),
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.file);
        ui::Form* f = nullptr;
        ui::app().dispatch([&] { f = &w.open(*form_); });
        ASSERT_NE(f, nullptr);
        check_form(*f);
        EXPECT_TRUE(qtv::save_screenshot(
            *f, artifacts() + "/qt_readable_" + w.file + "_" + lingua + ".png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Lingue, ReadableGui, ::testing::Values("ita", "eng", "deu", "spa"));

}  // namespace
