// A first start in a fresh data folder: the tape opened, then 2 ENT 3 +; the
// window shows its lines, dark text on light paper, with no colour set by the test.
#include <QAbstractButton>
#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "calc/engine/calendario.h"
#include "calc/engine/logica/tasti.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

class TapeFirstStart : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        calc::stato_tape() = calc::StatoTape{};
    }
    void TearDown() override {
        CalcGuiTest::TearDown();
        calc::file_tape().chiudi();
        calc::stato_tape() = calc::StatoTape{};
    }
    // Clicks here leave Qt's pending events for the test to run.
    void key(const char* name, int index = -1) {
        guitest::clic(*form_, name, index, {.eventi = false});
    }
};

// Lightness of a colour, 0 (black) to 255 (white).
int lightness(QRgb c) {
    return QColor(c).lightness();
}

TEST_F(TapeFirstStart, TapeShowsItsTextOnReadableColours) {
    start();
    ASSERT_NE(form_, nullptr);
    key("Registratore");
    key(calc::tasti::kCifre, 2);
    key("entra");
    key(calc::tasti::kCifre, 3);
    key(calc::tasti::kOperazioni, calc::tasti::operazione::Piu);
    auto* t = ui::app().loaded_form<calc::Tape>();
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->visible());
    ui::app().flush_views();

    // The row that shows the first number typed.
    ui::Control* row = nullptr;
    for (int i = 0; i < calc::Tape::kRighe; ++i) {
        ui::Control& r = t->c("Label9", i);
        if (r.visible() && r.caption().find("2.00") != std::string::npos) row = &r;
    }
    ASSERT_NE(row, nullptr);
    QWidget* w = qtv::widget_for(*row);
    ASSERT_NE(w, nullptr);
    QImage image = w->grab().toImage();
    int light = 0, dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            int l = lightness(image.pixel(x, y));
            if (l > 200) ++light;
            if (l < 80) ++dark;
        }
    EXPECT_GT(light, image.width() * image.height() / 2) << "paper is not light";
    EXPECT_GT(dark, 10) << "no dark text on the row";
    EXPECT_TRUE(qtv::save_screenshot(*t, guitest::artifacts() + "/tape_first_start.png"));
}

// Every one-line caption of a window shows whole: its text fits the room
// its control leaves.
void expect_no_cut_caption(ui::Form& form, const std::string& lingua) {
    QWidget* top = qtv::QtView::current()->window_for(form);
    ASSERT_NE(top, nullptr);
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(top)) continue;
        QString text;
        int room = 0;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QFontMetricsF line(l->font());
            if (l->text().contains('\n') || l->height() >= 2 * line.height()) continue;
            text = l->text();
            room = l->contentsRect().width();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            if (!b->icon().isNull() || b->inherits("QCheckBox") || b->inherits("QRadioButton"))
                continue;
            text = b->text();
            text.replace("&&", "\x01");
            text.remove('&');
            room = b->width() - 4;
        } else {
            continue;
        }
        if (text.trimmed().isEmpty()) continue;
        EXPECT_LE(QFontMetricsF(w->font()).horizontalAdvance(text), room + 1)
            << lingua << " " << form.name() << " " << w->objectName().toStdString() << " "
            << w->font().pointSizeF() << " " << w->width() << " \"" << text.toStdString() << "\"";
    }
}

// The main window, the Tape window and the calendar in each language, each
// caption whole and every menu on the bar; screenshots of all three.
TEST_F(TapeFirstStart, WindowsInEachLanguageShowEveryCaption) {
    start();
    ASSERT_NE(form_, nullptr);
    key("Registratore");
    key(calc::tasti::kCifre, 2);
    key("entra");
    key(calc::tasti::kCifre, 3);
    key(calc::tasti::kOperazioni, calc::tasti::operazione::Piu);
    ui::app().dispatch([&] { form_->c("cal").click(); });
    auto* t = ui::app().loaded_form<calc::Tape>();
    auto* cal = ui::app().loaded_form<calc::Form4>();
    ASSERT_NE(t, nullptr);
    ASSERT_NE(cal, nullptr);
    for (const char* lingua : {"ita", "eng", "deu", "spa"}) {
        SCOPED_TRACE(lingua);
        ui::app().dispatch([&] { form_->c(lingua).click(); });
        ui::app().dispatch([&] { t->c("Command1").click(); });  // the widest tape
        ui::app().flush_views();
        for (ui::Form* f : {static_cast<ui::Form*>(form_), static_cast<ui::Form*>(t),
                            static_cast<ui::Form*>(cal)})
            expect_no_cut_caption(*f, lingua);
        const std::string code = std::string(lingua);
        EXPECT_TRUE(qtv::save_screenshot(*form_, guitest::artifacts() + "/main_" + code + ".png"));
        EXPECT_TRUE(qtv::save_screenshot(*t, guitest::artifacts() + "/tape_" + code + ".png"));
        EXPECT_TRUE(
            qtv::save_screenshot(*cal, guitest::artifacts() + "/calendar_" + code + ".png"));
    }
}

}  // namespace
