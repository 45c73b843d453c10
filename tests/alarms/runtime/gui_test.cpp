// The monitor and the alarm window on the real Qt view (offscreen), in two
// languages, with screenshots: monitor full and compact, its stand-in for
// the icon, the alarm window maximized and normal.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "alarms/runtime/rizedez.h"
#include "alarms/runtime/tempallo.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_view.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace {

using alarms::ole_da_data;

std::string artifacts() {
    const char* dir = std::getenv("QUORVANT_ARTIFACTS");
    std::string d = dir && *dir ? dir : ".";
    QDir().mkpath(QString::fromStdString(d));
    return d;
}

class RuntimeGui : public edtest::EditorTest {
  protected:
    static void SetUpTestSuite() {
        if (!qApp) {
            static int argc = 1;
            static char name[] = "test_alarm_runtime";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override {
        EditorTest::SetUp();
        alarms::rz::reset();
        alarms::mon::reset();
        svc::get().pictures = std::make_shared<qtv::QtPictures>();
        fakes_.processes->require_existing_file = false;
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
        EditorTest::TearDown();
    }
    void save(const char* lingua, double due, const std::string& foto = "") {
        rt::remove_file(data_path());
        alarms::Tabella t;
        t.testata.numero_allarmi = 365;
        t.testata.lingua = lingua;
        alarms::Appuntamento& a = t.allarmi[1];
        a.scadenza = a.data = due;
        a.attivo = -1;
        a.testo = "Dentist at 12:00 / Dentista alle 12:00";
        a.ripeti = -1;
        a.intervallo = 5;
        a.foto = foto;
        a.foto_attiva = foto.empty() ? 0 : -1;
        ASSERT_TRUE(alarms::ordina_salva(t));
    }
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(RuntimeGui, MonitorFullCompactAndStandIn) {
    double now = ole_da_data(2026, 3, 2) + 0.5;
    for (const char* lingua : {"it", "en"}) {
        ui::app().reset();
        alarms::mon::reset();
        save(lingua, now + 1.0 / 24);
        fakes_.tray->there = false;
        fakes_.store->remove("Tempallo", "posizione", "IconTray");
        ui::app().dispatch([] { alarms::mon::Main(); });
        auto* f = ui::app().loaded_form<alarms::mon::Tempallo>();
        ASSERT_NE(f, nullptr);
        ui::app().advance(250);
        std::string base = artifacts() + "/tempallo_" + lingua;
        EXPECT_TRUE(qtv::save_screenshot(*f, base + ".png"));
        f->c("piccolo").click();
        EXPECT_TRUE(qtv::save_screenshot(*f, base + "_compact.png"));
        f->c("piccolo").click();
        f->c("Check3").click();
        auto* stand_in = ui::app().loaded_form<alarms::mon::IconaTempallo>();
        ASSERT_NE(stand_in, nullptr);
        EXPECT_TRUE(qtv::save_screenshot(*stand_in, base + "_icon_stand_in.png"));
    }
}

TEST_F(RuntimeGui, AlarmWindowMaximizedAndNormal) {
    double now = ole_da_data(2026, 3, 2) + 0.5;
    std::string pic = fakes_.paths->program_folder() + "/clock.jpg";
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(QColor(40, 110, 60));
    QPainter p(&img);
    p.setBrush(QColor(250, 250, 240));
    p.drawEllipse(QPoint(100, 75), 60, 60);
    p.end();
    ASSERT_TRUE(img.save(QString::fromStdString(pic), "JPEG"));
    struct {
        const char* lingua;
        const char* state;
    } runs[] = {{"it", "2"}, {"en", "2"}, {"it", "0"}, {"en", "0"}};
    for (const auto& r : runs) {
        ui::app().reset();
        alarms::rz::reset();
        save(r.lingua, now - 1.0 / 86400, pic);
        fakes_.store->save("Tempallo\\rizedez", "posizione", "WindowState", r.state);
        fakes_.store->save("Tempallo\\rizedez", "posizione", "larghezza", "9000");
        fakes_.store->save("Tempallo\\rizedez", "posizione", "altezza", "6000");
        ui::app().dispatch([] { alarms::rz::Main(); });
        auto* f = ui::app().loaded_form<alarms::rz::Form2>();
        ASSERT_NE(f, nullptr);
        ui::app().advance(500);
        std::string name = artifacts() + "/rizedez_" + r.lingua +
                           (std::string(r.state) == "2" ? "_maximized" : "_normal") + ".png";
        EXPECT_TRUE(qtv::save_screenshot(*f, name));
        f->c("Command1").click();
    }
}

}  // namespace
