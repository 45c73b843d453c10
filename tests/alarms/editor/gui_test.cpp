// The editor, its pickers and the calendar beside it on the real Qt view
// (offscreen platform), with screenshots of each window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <memory>

#include "alarms/editor/pickers.h"
#include "calc/engine/calendario.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_pictures.h"
#include "platform/qt/qt_view.h"
#include "platform/ui/file_lists.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/alarms/editor/whole_texts.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

using guitest::artifacts;

class EditorGui : public edtest::EditorTest {
  protected:
    static void SetUpTestSuite() { guitest::applicazione_qt("test_alarm_editor"); }
    void SetUp() override {
        EditorTest::SetUp();
        svc::get().pictures = std::make_shared<qtv::QtPictures>();
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
        EditorTest::TearDown();
    }
    void language(const char* code) {
        edtest::Bytes h(alarms::kLunghezzaRecord);
        h.text(66, code, 66);
        write_file(h.b);
    }
    // Runs `step` inside the modal loop of the picker that `open` shows.
    void in_modal(const std::function<void()>& open, const std::function<void()>& step) {
        QTimer::singleShot(30, [step] { step(); });
        open();
    }
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(EditorGui, EditorInFourLanguages) {
    for (const char* code : {"it", "en", "de", "es"}) {
        SCOPED_TRACE(code);
        ui::app().reset();
        alarms::reset_editor();
        alarms::reset_suite();
        rt::remove_file(data_path());
        language(code);
        alarms::Form17* f = start();
        ASSERT_NE(f, nullptr);
        f->c("minuti").user_text("15");
        f->c("Text").user_text("Riunione / meeting");
        f->c("inserisci").click();
        ui::app().flush_views();
        QWidget* w = view_->window_for(*f);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle().toStdString(), "Alarm Set");
        std::string shot = artifacts() + "/scheduler_" + code;
        EXPECT_TRUE(qtv::save_screenshot(*f, shot + ".png"));
        EXPECT_EQ(guitest::cut_texts(w), std::vector<std::string>{});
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

TEST_F(EditorGui, CalendarBesideTheEditor) {
    alarms::Form17* f = start();
    ASSERT_NE(f, nullptr);
    f->c("alle").click();
    ui::app().dispatch([&] { f->move(3000, 600, f->width(), f->height()); });
    f->c("calend").click();
    auto* cal = ui::app().loaded_form<calc::Form4>();
    ASSERT_NE(cal, nullptr);
    EXPECT_EQ(cal->left(), f->left() - cal->width());
    EXPECT_EQ(cal->top(), f->top());
    ui::app().flush_views();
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

TEST_F(EditorGui, BothPickersWithAPicturePreview) {
    language("en");
    alarms::Form17* f = start();
    ASSERT_NE(f, nullptr);
    std::string folder = fakes_.paths->program_folder() + "/pics";
    rt::make_folders(folder);
    QImage img(240, 180, QImage::Format_RGB32);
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
            ui::app().dispatch([&] { ui::set_folder(m->c("Dir1"), folder); });
            ui::Control& files = m->c("File1");
            for (int i = 0; i < files.list_count(); ++i)
                if (files.list(i) == "sun.jpg") files.user_select(i);
            ui::app().flush_views();
            EXPECT_EQ(m->c("Image1").picture(), folder + "/sun.jpg");
            EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/scheduler_picker_picture.png"));
            m->c("Command1").click();
        });
    EXPECT_EQ(f->c("Text3").text(), folder + "/sun.jpg");

    in_modal([&] { f->c("Command1").click(); },
             [&] {
                 auto* m = ui::app().loaded_form<alarms::Form2>();
                 ASSERT_NE(m, nullptr);
                 ui::app().flush_views();
                 EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/scheduler_picker_sound.png"));
                 m->close_box();
             });
    EXPECT_FALSE(ui::app().is_loaded<alarms::Form2>());

    in_modal(
        [&] { f->c("Command2").click(); },
        [&] {
            auto* m = ui::app().loaded_form<alarms::Programmi>();
            ASSERT_NE(m, nullptr);
            m->c("Option4").click();
            ui::app().flush_views();
            EXPECT_TRUE(qtv::save_screenshot(*m, artifacts() + "/scheduler_picker_program.png"));
            m->c("Command1").click();
        });
    EXPECT_EQ(f->c("Text2").text(), "Shutdown");
}

}  // namespace
