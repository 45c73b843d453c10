// The sheep game on the real Qt view: real mouse moves over the window step
// the game, the field and the flock drawn through the off-screen buffer are
// painted on the window, in each language; screenshots of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/pecore_figure.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

class PecoreGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }
    // A real mouse move, no button held, at pixel (x, y) of the client area.
    void muovi(int x, int y) {
        QWidget* w = qtv::widget_for(*form_);
        ASSERT_NE(w, nullptr);
        // Nothing covers the field: the move reaches the window itself.
        EXPECT_EQ(w->childAt(x, y), nullptr);
        guitest::send_mouse(w, QEvent::MouseMove, QPointF(x, y), Qt::NoButton);
        ui::app().flush_views();
    }
};

TEST_F(PecoreGui, TheGameOnScreenInEachLanguage) {
    calc::Form1& f = *form_;
    // The area opens from the result box of the formula panel.
    ui::app().dispatch([&] { f.apri_f_Click(); });
    ui::app().dispatch([&] { f.c("risultat").dbl_click(); });
    ui::app().dispatch([&] { f.c("Command7").click(); });
    // A flock spread over the upper field: x from 300 r1, y from 100 r2.
    fakes_.random->values = {0.05f, 0.1f, 0.2f,  0.6f, 0.35f, 0.2f, 0.5f, 0.9f,  0.1f, 0.5f,
                             0.3f,  0.8f, 0.45f, 0.4f, 0.55f, 0.1f, 0.2f, 0.95f, 0.5f, 0.6f};
    ui::app().dispatch([&] { f.c("Command8").click(); });
    fakes_.clock->seconds += 83;
    muovi(250, 400);  // the dog in the lower right corner, far from the flock
    ASSERT_EQ(f.draw_ops().size(), 1u);
    EXPECT_EQ(f.c("Label2").caption(), "1.23");

    // The window shows the buffer: a pixel of the grass is the field's pixel.
    QImage quadro = qtv::grab(f);
    ASSERT_FALSE(quadro.isNull());
    QWidget* client = qtv::widget_for(f);
    QPoint origine = client->mapTo(client->window(), QPoint(0, 0));
    const ui::Surface campo = calc::pecore::campo();
    for (QPoint p : {QPoint(150, 150), QPoint(100, 350), QPoint(230, 300)}) {
        // Window pixel (x, y) shows the field's (x - 56, y - 84).
        std::int32_t c = campo.pixel(p.x() - 56, p.y() - 84);
        QColor visto = quadro.pixelColor(origine + p);
        EXPECT_EQ(visto, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF))
            << p.x() << "," << p.y();
    }

    for (const char* menu : {"ita", "eng", "deu", "spa"}) {
        ui::app().dispatch([&] { f.c(menu).click(); });
        muovi(250, 400);
        EXPECT_TRUE(
            qtv::save_screenshot(f, artifacts() + "/qt_pecore_" + calc::sh().lingua + ".png"));
    }
}

}  // namespace
