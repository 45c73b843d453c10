// The editor, its pickers and the calendar beside it on the real Qt view
// (offscreen platform), with screenshots of each window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <cerrno>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "alarms/editor/pickers.h"
#include "calc/engine/calendario.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_view.h"
#include "platform/ui/file_lists.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/alarms/editor/whole_texts.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/platform/qt/riquadri.h"

namespace {

using guitest::artifacts;

// EditorGui runs the same editor forms as the headless fixture, but draws them through a real
// QtView. The view must be attached before a test starts a form and detached before it is
// destroyed.
class EditorGui : public edtest::EditorTest {
  protected:
    // QApplication may exist only once per process, so it is built once for the whole suite rather
    // than in each SetUp.
    static void SetUpTestSuite() { guitest::applicazione_qt("test_alarm_editor"); }
    void SetUp() override {
        EditorTest::SetUp();
        // The Qt pictures service replaces the fake one, so image controls load real files; the
        // preview check in BothPickersWithAPicturePreview depends on this.
        svc::get().pictures = std::make_shared<qtv::QtPictures>();
        view_ = std::make_unique<qtv::QtView>();
        // Forms started after this point get Qt windows from view_, which window_for and
        // save_screenshot later look up.
        ui::app().set_view(view_.get());
    }
    // The order matters. reset drops the forms while the view is still attached. The app then
    // forgets the view before view_ destroys it, so the app never holds a pointer to a destroyed
    // view.
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
        EditorTest::TearDown();
    }
    // Writes a data file one record (kLunghezzaRecord bytes) long with the given code placed in
    // it. The next start() reads that file and opens the editor in that language.
    void language(const char* code) {
        edtest::Bytes h(alarms::kLunghezzaRecord);
        h.text(66, code, 66);
        write_file(h.b);
    }
    // Runs `step` inside the modal loop of the picker that `open` shows.
    void in_modal(const std::function<void()>& open, const std::function<void()>& step) {
        // The timer can only fire from an event loop, here the modal loop that open() enters, so
        // step runs while the picker is showing. step must close the picker, or open() never
        // returns. The lambdas may capture by reference because open() blocks until step has run.
        QTimer::singleShot(30, [step] { step(); });
        open();
    }
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(EditorGui, EditorInFourLanguages) {
    for (const char* code : {"it", "en", "de", "es"}) {
        SCOPED_TRACE(code);
        // Each language starts from a clean app, editor, suite and data file, so no window or text
        // carries over from the previous language.
        ui::app().reset();
        alarms::reset_editor();
        alarms::reset_suite();
        rt::remove_file(data_path());
        language(code);
        alarms::Form17* f = start();
        ASSERT_NE(f, nullptr);
        // An appointment is filled in and inserted so the window is measured with content, not
        // empty.
        f->c("minuti").user_text("15");
        f->c("Text").user_text("Riunione / meeting");
        f->c("inserisci").click();
        // Pending form changes reach the Qt widgets only on flush, so this must precede window_for
        // and any measuring.
        ui::app().flush_views();
        QWidget* w = view_->window_for(*f);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        // The title is the same in all four languages, so one literal serves every pass.
        EXPECT_EQ(w->windowTitle().toStdString(), "Alarm Set");
        std::string shot = artifacts() + "/scheduler_" + code;
        EXPECT_TRUE(qtv::save_screenshot(*f, shot + ".png"));
        // cut_texts lists every visible drop-down entry, label or button caption wider than the
        // room it has. An empty vector means nothing is cut.
        EXPECT_EQ(guitest::cut_texts(w), std::vector<std::string>{});
        // Each mode shows other controls and lists, so the cut check is repeated after every
        // switch.
        f->c("alle").click();
        f->c("mese1").user_select(8);
        EXPECT_TRUE(qtv::save_screenshot(*f, shot + "_alle.png"));
        EXPECT_EQ(guitest::cut_texts(w), std::vector<std::string>{});
        f->c("ricorre").click();
        f->c("Giorno2").user_select(6);
        f->c("Mese").user_select(12);
        EXPECT_TRUE(qtv::save_screenshot(*f, shot + "_ricorrente.png"));
        // Every list entry and caption whole, in this language.
        EXPECT_EQ(guitest::cut_texts(w), std::vector<std::string>{});
    }
}

// The calendar must open to the left of the editor, its right edge touching the editor's left
// edge, tops aligned.
TEST_F(EditorGui, CalendarBesideTheEditor) {
    alarms::Form17* f = start();
    ASSERT_NE(f, nullptr);
    f->c("alle").click();
    // The move runs through dispatch, like an event of the app. The editor goes to x 3000 so there
    // is room on its left. With a calendar 250 wide, its left comes out at 2750.
    ui::app().dispatch([&] { f->move(3000, 600, f->width(), f->height()); });
    f->c("calend").click();
    auto* cal = ui::app().loaded_form<calc::Form4>();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->left(), f->left() - cal->width());
    EXPECT_EQ(cal->top(), f->top());
    ui::app().flush_views();
    // The calendar's day cells must have Qt widgets once the views are flushed; element 16 stands
    // for the grid.
    QWidget* cell = qtv::widget_for(cal->c("giorno_ca", 16));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(qtv::save_screenshot(*cal, artifacts() + "/scheduler_calendar.png"));
    EXPECT_TRUE(qtv::save_screenshot(*f, artifacts() + "/scheduler_calendar_open.png"));
}

// The calendar speaks the editor's language: its weekday heads whole in
// each of the four.
TEST_F(EditorGui, CalendarInTheEditorsFourLanguages) {
    for (const char* code : {"it", "en", "de", "es"}) {
        SCOPED_TRACE(code);
        ui::app().reset();
        alarms::reset_editor();
        alarms::reset_suite();
        language(code);
        alarms::Form17* f = start();
        ASSERT_NE(f, nullptr);
        f->c("alle").click();
        f->c("calend").click();
        auto* cal = ui::app().loaded_form<calc::Form4>();
        ASSERT_NE(cal, nullptr);
        ui::app().flush_views();
        QWidget* w = view_->window_for(*cal);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(
            qtv::save_screenshot(*cal, artifacts() + "/scheduler_calendar_" + code + ".png"));
        EXPECT_EQ(guitest::cut_texts(w), std::vector<std::string>{});
    }
}

// The editor's boxes speak its language: the data folder it could not use
// (OK), the question before an appointment goes (Yes, No), and the closing
// that could not write, whose text names the button that closes without
// saving (Retry, Cancel).
TEST_F(EditorGui, TheBoxesSpeakTheEditorsLanguage) {
    // Real Qt boxes replace the fake dialogs, so nei_riquadri has actual windows to read, answer
    // and photograph.
    svc::get().dialogs = std::make_shared<qtv::QtDialogs>();
    // The data folder reports EROFS, so start() brings up the first box, the folder it could not
    // use.
    fakes_.paths->problem = {"/home/x/.local/share/quorvant", EROFS};
    for (const char* code : {"it", "en", "de", "es"}) {
        SCOPED_TRACE(code);
        const guitest::ParoleLingua& p = guitest::parole_di(code);
        ui::app().reset();
        alarms::reset_editor();
        alarms::reset_suite();
        rt::remove_file(data_path());
        language(code);
        std::vector<guitest::Letto> letti;  // saved once files can be written again
        alarms::Form17* f = nullptr;
        // Each of the three actions must give 1 from nei_riquadri. letti grows by one entry per
        // box, checked by the size assertion after the closing.
        EXPECT_EQ(guitest::nei_riquadri([&] { f = start(); }, guitest::leggi_e_rispondi(letti, 1)),
                  1);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(guitest::nei_riquadri([&] { f->c("cancella").click(); },
                                        guitest::leggi_e_rispondi(letti, 7)),
                  1);
        {
            // No file can be written: the closing offers to try again.
            edtest::FileSizeLimit full_disk(4096);
            // full_disk lives only in this block, so only the closing's save fails and the next
            // language can write again.
            EXPECT_EQ(guitest::nei_riquadri([&] { f->c("esci").click(); },
                                            guitest::leggi_e_rispondi(letti, 2)),
                      1);
        }
        // Entries are in the order shown: folder box, deletion question, closing.
        ASSERT_EQ(letti.size(), 3u);
        // p.di turns the expected button codes into the captions of this language, one map per
        // box.
        const std::map<int, std::string> expected[] = {p.di({1}), p.di({6, 7}), p.di({4, 2})};
        for (std::size_t i = 0; i < letti.size(); ++i) {
            EXPECT_EQ(letti[i].pulsanti, expected[i]) << i;
            EXPECT_EQ(letti[i].tagliati, std::vector<std::string>{}) << i;
            // Each box picture is saved as scheduler_box_<code>_<n>.png, n counting from 1.
            EXPECT_TRUE(letti[i].foto.save(QString::fromStdString(
                artifacts() + "/scheduler_box_" + code + "_" + std::to_string(i + 1) + ".png")));
        }
        // The closing's text names the button that closes without saving.
        EXPECT_TRUE(letti[2].testo.contains(QString::fromStdString(p.pulsanti.at(2))))
            << letti[2].testo.toStdString();
    }
}

// Real picture decoding is needed here. sun.jpg is a drawn JPEG; sea.bmp holds text, so it has a
// picture name but cannot be loaded.
TEST_F(EditorGui, BothPickersWithAPicturePreview) {
    language("en");
    alarms::Form17* f = start();
    ASSERT_NE(f, nullptr);
    std::string folder = fakes_.paths->program_folder() + "/pics";
    rt::make_folders(folder);
    QImage img(240, 180, QImage::Format_RGB32);
    // A yellow disc on blue keeps a working preview from looking like a blank one in the
    // screenshot.
    img.fill(QColor(30, 90, 160));
    QPainter p(&img);
    p.setBrush(QColor(250, 220, 60));
    p.drawEllipse(QPoint(120, 90), 60, 60);
    p.end();
    ASSERT_TRUE(img.save(QString::fromStdString(folder + "/sun.jpg"), "JPEG"));
    rt::write_file_atomic(folder + "/sea.bmp", std::string("not a picture"));

    in_modal(
        [&] { f->c("Command4").click(); },
        [&] {
            auto* m = ui::app().loaded_form<alarms::Form2>();
            ASSERT_NE(m, nullptr);
            // The folder change runs through dispatch so the list refills the way a user's change
            // would.
            ui::app().dispatch([&] { ui::set_folder(m->c("Dir1"), folder); });
            ui::Control& files = m->c("File1");
            // The entry is found by name, so the test does not depend on the list's order.
            for (int i = 0; i < files.list_count(); ++i)
                if (files.list(i) == "sun.jpg") files.user_select(i);
            ui::app().flush_views();
            EXPECT_EQ(m->c("Image1").picture(), folder + "/sun.jpg");
            EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/scheduler_picker_picture.png"));
            m->c("Command1").click();
        });
    // Confirming with Command1 hands the picked path back into the editor's Text3.
    EXPECT_EQ(f->c("Text3").text(), folder + "/sun.jpg");

    in_modal([&] { f->c("Command1").click(); },
             [&] {
                 auto* m = ui::app().loaded_form<alarms::Form2>();
                 ASSERT_NE(m, nullptr);
                 ui::app().flush_views();
                 EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/scheduler_picker_sound.png"));
                 // Closing by the box, not a button, must still unload the picker, as the check
                 // after the loop asserts.
                 m->close_box();
             });
    EXPECT_FALSE(ui::app().is_loaded<alarms::Form2>());

    in_modal(
        [&] { f->c("Command2").click(); },
        [&] {
            auto* m = ui::app().loaded_form<alarms::Programmi>();
            ASSERT_NE(m, nullptr);
            // Option4 chooses shutdown; with the language set to English, Text2 then reads
            // "Shutdown".
            m->c("Option4").click();
            ui::app().flush_views();
            EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/scheduler_picker_program.png"));
            m->c("Command1").click();
        });
    EXPECT_EQ(f->c("Text2").text(), "Shutdown");
}

}  // namespace
