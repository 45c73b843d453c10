// The photo area of the main window on the real Qt view: pictures drawn here
// as JPEG and BMP files, loaded through the real picture loader, shown in the
// area and stepped by the slide show; screenshots of both.
#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <memory>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_pictures.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;

// Fixture that writes three pictures into the program folder's foto1 and one image into the
// install folder's resources, all before start(), so the files exist from the start of the run.
class AlbumGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        // The real Qt picture loader is installed before start() so the window uses it.
        svc::get().pictures = std::make_shared<qtv::QtPictures>();
        const QString cartella = QString::fromStdString(fakes_.paths->program_folder()) + "/foto1";
        QDir().mkpath(cartella);
        const struct {
            const char* file;
            const char* formato;
            QColor colore;
        } foto[] = {{"quorfot1.jpg", "JPG", QColor(40, 90, 200)},
                    {"quorfot2.bmp", "BMP", QColor(200, 120, 40)},
                    {"quorfot3.jpg", "JPG", QColor(60, 160, 70)}};
        for (const auto& f : foto) {
            // Each picture gets its own background and a yellow disc, so screenshots tell them
            // apart.
            QImage img(120, 204, QImage::Format_RGB32);
            img.fill(f.colore);
            QPainter p(&img);
            p.setBrush(QColor(250, 230, 90));
            p.drawEllipse(QPointF(60, 60), 30, 30);
            p.end();
            ASSERT_TRUE(img.save(cartella + "/" + f.file, f.formato));
        }
        const QString risorse =
            QString::fromStdString(fakes_.paths->install_folder()) + "/resources";
        QDir().mkpath(risorse);
        QImage segno(16, 16, QImage::Format_RGB32);
        segno.fill(QColor(80, 220, 90));
        // A 16x16 plain image saved as diapositive.bmp under resources, before start().
        ASSERT_TRUE(segno.save(risorse + "/diapositive.bmp", "BMP"));
        start();
        ASSERT_NE(form_, nullptr);
    }
};

TEST_F(AlbumGui, PhotosAndSlideShowOnScreen) {
    calc::Form1& f = *form_;
    ui::app().dispatch([&] { f.risultat_DblClick(); });
    ui::app().dispatch([&] { f.c("Option1", 0).click(); });
    ui::Control& barra = f.c("VScroll1");
    // Three files, three positions on the bar.
    EXPECT_EQ(barra.max, 3);
    // Value 2 selects the second file, quorfot2.bmp.
    ui::app().dispatch([&] { barra.set_value(2); });
    EXPECT_EQ(f.c("Image1").picture(), fakes_.paths->program_folder() + "/foto1/quorfot2.bmp");
    ui::app().flush_views();
    EXPECT_TRUE(qtv::save_screenshot(f, artifacts() + "/qt_album_photo.png"));

    // With 5 seconds set, Command4 shows "5" in the combo, and advancing the app's clock by 5000
    // ms moves one step, to quorfot3.jpg.
    calc::sh().secondi_diapositive = 5;
    ui::app().dispatch([&] { f.c("Command4").click(); });
    EXPECT_EQ(f.c("Combo1").text(), "5");
    ui::app().advance(5000);
    EXPECT_EQ(f.c("Image1").picture(), fakes_.paths->program_folder() + "/foto1/quorfot3.jpg");
    ui::app().flush_views();
    EXPECT_TRUE(qtv::save_screenshot(f, artifacts() + "/qt_album_slide_show.png"));
}

}  // namespace
