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
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes.h"
#include "platform/ui/application.h"

namespace {

std::string artifacts() {
    const char* dir = std::getenv("QUORVANT_ARTIFACTS");
    std::string d = dir && *dir ? dir : ".";
    QDir().mkpath(QString::fromStdString(d));
    return d;
}

void mouse_click(QWidget* w) {
    QPointF at = QRectF(w->rect()).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

class CalcWindow : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!qApp) {
            static int argc = 1;
            static char name[] = "test_qt";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        fakes_ = svc::install_fakes();
        fakes_.dialogs->default_answer = 1;
        ui::app().reset();
        calc::reset_shared();
        calc::ripristina_file_stato();
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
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
    ui::Control& key = f->c("Command1", 7);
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
