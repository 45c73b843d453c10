// The calculator's main window on the Qt view: its ~250 controls rendered
// and saved as a screenshot, and keys pressed with the real mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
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

class CalcWindow : public guitest::CalcGuiTest {
  protected:
};

TEST_F(CalcWindow, MainWindowRendersAndTakesMouseClicks) {
    ui::app().dispatch([] { calc::Main(); });
    auto* f = ui::app().loaded_form<calc::Form1>();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->visible());
    QWidget* window = view_->window_for(*f);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    QWidget* client = qtv::widget_for(*f);
    EXPECT_EQ(client->width(), (f->client_width() + 7) / 15);
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_calc_main.png"));

    // The digit key 7 with the real mouse runs the window's own handler, and
    // the display shows what the model holds.
    ui::Control& key = f->c(calc::tasti::kCifre, 7);
    QWidget* seven = qtv::widget_for(key);
    ASSERT_NE(seven, nullptr);
    ASSERT_TRUE(seven->isVisible());
    int clicks = 0;
    auto handler = key.on_click;
    key.on_click = [&] {
        ++clicks;
        if (handler) handler();
    };
    mouse_click(seven);
    EXPECT_EQ(clicks, 1);
    auto* display = qobject_cast<QLabel*>(qtv::widget_for(f->c("visualizzatore")));
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->text().toStdString(), f->c("visualizzatore").caption());
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/qt_calc_main_clicked.png"));
}

}  // namespace
