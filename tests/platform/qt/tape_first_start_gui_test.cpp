// A first start in a fresh data folder: the tape opened, then 2 ENT 3 +; the
// window shows its lines, dark text on light paper, with no colour set by the test.
#include <QColor>
#include <QImage>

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
    void key(const char* name, int index = -1) {
        QWidget* w = qtv::widget_for(form_->c(name, index));
        ASSERT_NE(w, nullptr) << name << " " << index;
        guitest::mouse_click(w);
        ui::app().flush_views();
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
    key("Command1", 2);
    key("entra");
    key("Command1", 3);
    key("tasto", 1);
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

}  // namespace
