// The monitor and the alarm window on the real Qt view (offscreen), in the
// four languages, with screenshots: monitor full and compact, its stand-in for
// the icon, the alarm window maximized and normal; Qt's notification-area
// icon and its messages.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alarms/runtime/avviso.h"
#include "alarms/runtime/rizedez.h"
#include "alarms/runtime/tempallo.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_tray.h"
#include "platform/qt/qt_view.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/alarms/editor/whole_texts.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/platform/qt/riquadri.h"

namespace {

using alarms::ole_da_data;

using guitest::artifacts;

class RuntimeGui : public edtest::EditorTest {
  protected:
    static void SetUpTestSuite() { guitest::applicazione_qt("test_alarm_runtime"); }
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
    for (const char* lingua : {"it", "en", "de", "es"}) {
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
        EXPECT_EQ(guitest::cut_texts(view_->window_for(*f)), std::vector<std::string>{}) << lingua;
        f->c("piccolo").click();
        EXPECT_TRUE(qtv::save_screenshot(*f, base + "_compact.png"));
        f->c("piccolo").click();
        f->c("Check3").click();
        auto* stand_in = ui::app().loaded_form<alarms::mon::IconaTempallo>();
        ASSERT_NE(stand_in, nullptr);
        EXPECT_TRUE(qtv::save_screenshot(*stand_in, base + "_icon_stand_in.png"));
        EXPECT_EQ(guitest::cut_texts(view_->window_for(*stand_in)), std::vector<std::string>{});
    }
}

// The user minimizes and restores the monitor's window through the window
// system: minimized, the caption shows the time left at once and is stored;
// restored, the labels are up to date at once and the caption "Tempallo" is
// stored. The countdown in between stores nothing.
TEST_F(RuntimeGui, MinimizedAndRestoredByTheUser) {
    double now = ole_da_data(2026, 3, 2) + 0.5;
    save("en", now + 7200.2 / 86400);  // 2 h 0.2 s ahead
    ui::app().dispatch([] { alarms::mon::Main(); });
    auto* f = ui::app().loaded_form<alarms::mon::Tempallo>();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    QWidget* window = view_->window_for(*f);
    ASSERT_NE(window, nullptr);
    auto nome = [&] { return fakes_.store->get("Tempallo", "posizione", "nome", "?"); };

    window->setWindowState(Qt::WindowMinimized);
    QApplication::processEvents();
    EXPECT_EQ(f->window_state, 1);
    EXPECT_EQ(f->caption(), "02:00:00");
    EXPECT_EQ(nome(), "02:00:00");
    EXPECT_EQ(fakes_.store->get("Tempallo", "posizione", "running", "?"), "no");

    fakes_.store->save("Tempallo", "posizione", "nome", "untouched");
    ui::app().advance(30000);
    EXPECT_EQ(f->caption(), "01:59:30");
    EXPECT_EQ(nome(), "untouched");

    window->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(f->window_state, 0);
    EXPECT_EQ(f->caption(), "Tempallo");
    EXPECT_EQ(nome(), "Tempallo");
    EXPECT_EQ(f->c("orologio").caption(), "12:00:30 PM");
    EXPECT_EQ(f->c("mancanti").caption(), "01:59:30");
    EXPECT_EQ(f->c("Timer1").interval(), 250);
}

// Qt's notification-area icon, on a desktop that claims to have a
// notification area.
struct TrayHere : qtv::QtTray {
    bool available() override { return true; }
};

// Qt's icon where the desktop has a notification area: its double-click and
// right-button release reach IconInTray_MouseMove as the two messages, the
// second opening the icon's menu; a single click does nothing. Where there is
// none (the offscreen platform has none), the stand-in window carries the
// same menu.
TEST_F(RuntimeGui, TrayIconOrStandIn) {
    double now = ole_da_data(2026, 3, 2) + 0.5;
    save("en", now + 1.0 / 24);
    auto tray = std::make_shared<TrayHere>();
    svc::get().tray = tray;
    ui::app().dispatch([] { alarms::mon::Main(); });
    auto* f = ui::app().loaded_form<alarms::mon::Tempallo>();
    ASSERT_NE(f, nullptr);
    f->c("Check3").click();
    ui::app().flush_views();
    auto* icon = tray->findChild<QSystemTrayIcon*>();
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), "Tempallo");
    EXPECT_FALSE(f->visible());
    EXPECT_EQ(ui::app().loaded_form<alarms::mon::IconaTempallo>(), nullptr);
    EXPECT_TRUE(icon->icon().pixmap(32, 32).save(
        QString::fromStdString(artifacts() + "/tempallo_tray_icon.png")));

    emit icon->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(f->visible());
    emit icon->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(f->visible());
    f->c("esci").click();  // with the icon in use, only hides the window
    EXPECT_FALSE(f->visible());

    // The right button: the menu, whose first item restores the window.
    std::vector<std::string> shown;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions())
            shown.push_back(a->isSeparator() ? "-" : a->text().toStdString());
        menu->setActiveAction(menu->actions().front());
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(menu, &enter);
    });
    emit icon->activated(QSystemTrayIcon::Context);
    EXPECT_EQ(shown, (std::vector<std::string>{"Tempallo", "set alarms", "Launch on StartUp", "-",
                                               "Help", "-", "EXIT"}));
    EXPECT_TRUE(f->visible());

    // Without a notification area: the stand-in, with the same menu.
    f->c("Check3").click();
    EXPECT_FALSE(icon->isVisible());
    svc::get().tray = std::make_shared<qtv::QtTray>();
    ASSERT_FALSE(svc::get().tray->available());
    f->c("Check3").click();
    auto* stand_in = ui::app().loaded_form<alarms::mon::IconaTempallo>();
    ASSERT_NE(stand_in, nullptr);
    EXPECT_TRUE(stand_in->visible());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(stand_in->c("voce", i).caption(), i == 3 || i == 5 ? "-" : shown[i]) << i;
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
    } runs[] = {{"it", "2"}, {"en", "2"}, {"de", "2"}, {"es", "2"},
                {"it", "0"}, {"en", "0"}, {"de", "0"}, {"es", "0"}};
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
        EXPECT_EQ(guitest::cut_texts(view_->window_for(*f)), std::vector<std::string>{}) << name;
        f->c("Command1").click();
    }
}

// The monitor's file turns into a folder: its message, in the file's
// language, in a box of its own that does not hold the monitor's loop.
TEST_F(RuntimeGui, TheUnreadableFileMessageInEveryLanguage) {
    svc::get().dialogs = std::make_shared<qtv::QtDialogs>();
    const double now = ole_da_data(2026, 3, 2) + 0.5;
    // The cause in the language of the message, as the calculator tells it.
    const struct {
        const char* lingua;
        const char* text;
        const char* cause;
    } runs[] = {
        {"it",
         "Impossibile leggere Tempallo.dat: nessun allarme suoner\u00E0 finch\u00E9 il file "
         "non sar\u00E0 di nuovo leggibile.",
         "Al suo posto c'\u00E8 una cartella"},
        {"en", "Tempallo.dat cannot be read: no alarm will ring until the file can be read again.",
         "A folder stands in its place"},
        {"de",
         "Tempallo.dat kann nicht gelesen werden: kein Alarm ert\u00F6nt, bis die Datei "
         "wieder lesbar ist.",
         "An seiner Stelle steht ein Ordner"},
        {"es",
         "No se puede leer Tempallo.dat: ninguna alarma sonar\u00E1 hasta que el archivo se "
         "pueda leer de nuevo.",
         "En su lugar hay una carpeta"},
    };
    for (const auto& r : runs) {
        SCOPED_TRACE(r.lingua);
        ui::app().reset();
        alarms::mon::reset();
        save(r.lingua, now + 1.0 / 24);
        ui::app().dispatch([] { alarms::mon::Main(); });
        ASSERT_NE(ui::app().loaded_form<alarms::mon::Tempallo>(), nullptr);
        ASSERT_TRUE(rt::remove_file(data_path()));
        ASSERT_TRUE(rt::make_folders(data_path()));
        ASSERT_TRUE(fakes_.watch->change(data_path()));
        ui::app().advance(300);  // the next tick of the shown window
        QApplication::processEvents();
        // The monitor's own box, not modal: one, with the file and the cause.
        auto* box = ui::app().loaded_form<alarms::mon::AvvisoTempallo>();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->visible());
        // As said: the path is cut into lines where it is too long for the
        // box (TheMessageShowsALongPathWhole), as the temporary folder's may be.
        EXPECT_EQ(box->testo_mostrato(), std::string(r.text) + "\n" + data_path() + ": " + r.cause);
        EXPECT_EQ(box->caption(), "Tempallo");
        EXPECT_EQ(ui::app().loaded_form<alarms::mon::Tempallo>()->visible(), true);
        EXPECT_EQ(guitest::cut_texts(view_->window_for(*box)), std::vector<std::string>{});
        EXPECT_TRUE(
            qtv::save_screenshot(*box, artifacts() + "/tempallo_unreadable_" + r.lingua + ".png"));
        box->c("ok").click();
        EXPECT_EQ(ui::app().loaded_form<alarms::mon::AvvisoTempallo>(), nullptr);
        ASSERT_TRUE(rt::remove_file(data_path()) || ::rmdir(data_path().c_str()) == 0);
    }
}

// The boxes of the monitor and of the alarm window speak the language each
// takes: the monitor its file's, the alarm window, before it reads the file,
// the calculator's. Each tells a data folder it could not use, with its OK,
// in a message it does not wait for.
TEST_F(RuntimeGui, TheBoxesSpeakTheProgramsLanguage) {
    svc::get().dialogs = std::make_shared<qtv::QtDialogs>();
    fakes_.paths->problem = {"/home/x/.local/share/quorvant", EACCES};
    const double now = ole_da_data(2026, 3, 2) + 0.5;
    for (const char* lingua : {"it", "en", "de", "es"}) {
        SCOPED_TRACE(lingua);
        const guitest::ParoleLingua& p = guitest::parole_di(lingua);
        ui::app().reset();
        alarms::mon::reset();
        alarms::reset_suite();
        save(lingua, now + 1.0 / 24);
        // The monitor's box waits for nobody: it is there once the start is done.
        ui::app().dispatch([] { alarms::mon::Main(); });
        std::vector<QMessageBox*> boxes;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                boxes.push_back(box);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(guitest::parole_dei_pulsanti(*boxes[0]), p.di({1}));
        EXPECT_EQ(guitest::tagliati(*boxes[0]), std::vector<std::string>{});
        EXPECT_TRUE(boxes[0]->grab().save(
            QString::fromStdString(artifacts() + "/tempallo_box_" + lingua + ".png")));
        boxes[0]->close();
        ui::app().reset();
        alarms::rz::reset();
        alarms::reset_suite();
        calculator_language(lingua);
        // The alarm window's message waits for nobody either: beside the
        // alarm of the appointment due, once the start is done.
        save(lingua, now - 10.0 / 86400);
        ui::app().dispatch([] { alarms::rz::Main(); });
        QApplication::processEvents();
        auto* told = ui::app().loaded_form<alarms::rz::AvvisoCartella>();
        ASSERT_NE(told, nullptr);
        ASSERT_TRUE(told->visible());
        ASSERT_NE(ui::app().loaded_form<alarms::rz::Form2>(), nullptr);
        EXPECT_TRUE(ui::app().loaded_form<alarms::rz::Form2>()->visible());
        EXPECT_EQ(told->c("ok").caption(), p.di({1}).at(1));
        EXPECT_EQ(guitest::cut_texts(view_->window_for(*told)), std::vector<std::string>{});
        EXPECT_TRUE(qtv::save_screenshot(*told, artifacts() + "/rizedez_box_" + lingua + ".png"));
    }
}

// A data folder of a long name (172 characters): the box shows the whole
// path, cut into lines the box holds, and is tall enough for them all.
TEST_F(RuntimeGui, TheMessageShowsALongPathWhole) {
    svc::get().dialogs = std::make_shared<qtv::QtDialogs>();
    const std::string root = fakes_.paths->root;
    fakes_.paths->root = root + "/" + std::string(86, 'a') + std::string(86, 'b');
    ASSERT_TRUE(rt::make_folders(fakes_.paths->root));
    ASSERT_TRUE(rt::make_folders(data_path()));
    ui::app().dispatch([] { alarms::mon::Main(); });
    QApplication::processEvents();
    auto* box = ui::app().loaded_form<alarms::mon::AvvisoTempallo>();
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->visible());
    // In the language a new file would get: the file was never read.
    const std::string expected =
        "Impossibile leggere Tempallo.dat: nessun allarme suoner\u00E0 finch\u00E9 il file non "
        "sar\u00E0 di nuovo leggibile.\n" +
        data_path() + ": Al suo posto c'\u00E8 una cartella";
    EXPECT_EQ(box->testo_mostrato(), expected);
    // The lines shown are the text's own, cut where a word does not fit.
    std::string shown = box->c("testo").caption(), whole = expected;
    std::erase(shown, '\n');
    std::erase(whole, '\n');
    EXPECT_EQ(shown, whole);
    QLabel* label = nullptr;
    for (QLabel* l : view_->window_for(*box)->findChildren<QLabel*>())
        if (l->objectName() == "testo") label = l;
    ASSERT_NE(label, nullptr);
    const int room = label->contentsRect().width();
    for (const QString& line : label->text().split(QLatin1Char('\n')))
        for (const QString& word : line.split(QLatin1Char(' ')))
            EXPECT_LE(label->fontMetrics().horizontalAdvance(word), room) << word.toStdString();
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    EXPECT_TRUE(qtv::save_screenshot(*box, artifacts() + "/tempallo_long_path.png"));
    box->c("ok").click();
    ::rmdir(data_path().c_str());
    fakes_.paths->root = root;
}

}  // namespace
