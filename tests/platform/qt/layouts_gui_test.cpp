// The key layouts of the main window on the Qt view: the FIN, CAL and TRI
// keys pressed with the real mouse, each layout saved as a screenshot, and
// the compact size that leaves only the display band.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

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

class Layouts : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
    }
    // Presses function key `index` with the mouse on its rendered button.
    void press(int index) { guitest::clic(form_->c("command5", index), {.eventi = false}); }
};

TEST_F(Layouts, FinCalAndTriLayoutsRender) {
    ASSERT_NE(form_, nullptr);
    EXPECT_TRUE(qtv::save_screenshot(*form_, artifacts() + "/qt_layout_default.png"));
    struct Layout {
        int key;
        const char* file;
    } layouts[] = {{1, "qt_layout_fin.png"}, {2, "qt_layout_cal.png"}, {0, "qt_layout_tri.png"}};
    for (const auto& l : layouts) {
        SCOPED_TRACE(l.file);
        press(l.key);
        // The panel is hidden while the layout changes and shown again.
        EXPECT_TRUE(qtv::widget_for(form_->c("Frame1"))->isVisible());
        QImage image = qtv::grab(*form_);
        ASSERT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(QString::fromStdString(artifacts() + "/" + l.file), "PNG"));
        // The same key again goes back to the default layout.
        press(l.key);
    }
}

TEST_F(Layouts, CompactSizeLeavesTheDisplayBand) {
    ASSERT_NE(form_, nullptr);
    QWidget* window = view_->window_for(*form_);
    ASSERT_NE(window, nullptr);
    int whole = window->height();
    press(calc::tasti::funzione::Compatta);
    EXPECT_EQ(form_->height(), 1600);
    EXPECT_LT(window->height(), whole);
    EXPECT_TRUE(qtv::save_screenshot(*form_, artifacts() + "/qt_layout_compact.png"));
    press(calc::tasti::funzione::Compatta);
    EXPECT_EQ(form_->height(), 6870);
}

}  // namespace
