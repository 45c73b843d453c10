// The sound and picture picker and the program picker, headless: the lists
// on real folders, the choices handed back through the working values and
// shown in the editor.
#include "alarms/editor/pickers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/ui/file_lists.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace {

using alarms::Form17;

// Each test gets a real folder tree. media holds DING.WAV, other.wav and notes.txt; pics holds
// sea.jpg and bad.gif; the base holds an executable tool and letter.txt.
class Pickers : public edtest::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        // Failures inside control handlers are reported rather than thrown. They are collected
        // here and must be absent at TearDown.
        ui::app().error_reporter = [this](const std::exception& e) { errors_.push_back(e.what()); };
        base_ = fakes_.paths->program_folder() + "/files";
        rt::make_folders(base_ + "/media");
        rt::make_folders(base_ + "/pics");
        rt::write_file_atomic(base_ + "/media/DING.WAV", std::string("RIFF"));
        rt::write_file_atomic(base_ + "/media/other.wav", std::string("RIFF"));
        rt::write_file_atomic(base_ + "/media/notes.txt", std::string("x"));
        rt::write_file_atomic(base_ + "/pics/sea.jpg", std::string("jpg"));
        rt::write_file_atomic(base_ + "/pics/bad.gif", std::string("gif"));
        rt::write_file_atomic(base_ + "/tool", std::string("#!/bin/sh\n"));
        ::chmod((base_ + "/tool").c_str(), 0755);
        rt::write_file_atomic(base_ + "/letter.txt", std::string("x"));
        // Only sea.jpg gets a size from the fake pictures service. bad.gif has none and so loads
        // as no picture.
        fakes_.pictures->sizes[base_ + "/pics/sea.jpg"] = {320, 240};
        form_ = start();
        ASSERT_NE(form_, nullptr);
    }
    void TearDown() override {
        // gtest streams the message only on failure, so front() is read only when errors_ is not
        // empty.
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        EditorTest::TearDown();
    }
    std::vector<std::string> items(ui::Control& l) {
        std::vector<std::string> v;
        for (int i = 0; i < l.list_count(); ++i)
            v.push_back(l.list(i));
        return v;
    }
    // Returns -1 when the name is absent.
    int index_of(ui::Control& l, const std::string& item) {
        for (int i = 0; i < l.list_count(); ++i)
            if (l.list(i) == item) return i;
        return -1;
    }
    std::string base_;
    Form17* form_ = nullptr;
    std::vector<std::string> errors_;
};

// Text1 holds ding.wav in lower case, yet DING.WAV is selected. notes.txt is left out by the sound
// pattern, and the image control is hidden.
TEST_F(Pickers, SoundPickerOpensOnTheStoredFileInAnyLetterCase) {
    form_->c("Text1").user_text(base_ + "/media/ding.wav");
    std::vector<std::string> files;
    std::string selected, dir;
    bool play_shown = false, image_shown = true;
    // modal_script replaces the picker's modal loop. Values are copied out here and checked after
    // click() returns.
    ui::app().modal_script = [&](ui::Form& m) {
        EXPECT_EQ(m.caption(), "Suono");
        files = items(m.c("File1"));
        // A list_index of -1 means no selection and gives "".
        selected =
            m.c("File1").list_index() >= 0 ? m.c("File1").list(m.c("File1").list_index()) : "";
        dir = m.c("Dir1").path;
        play_shown = m.c("Command2").visible();
        image_shown = m.c("Image1").visible();
        // A click does not play; the play button does.
        m.c("File1").user_select(index_of(m.c("File1"), "other.wav"));
        EXPECT_TRUE(fakes_.sound->played.empty());
        m.c("Command2").click();
        m.close_box();
    };
    form_->c("Command1").click();
    EXPECT_EQ(files, (std::vector<std::string>{"DING.WAV", "other.wav"}));
    EXPECT_EQ(selected, "DING.WAV");
    EXPECT_EQ(dir, base_ + "/media");
    EXPECT_TRUE(play_shown);
    EXPECT_FALSE(image_shown);
    ASSERT_EQ(fakes_.sound->played.size(), 1u);
    EXPECT_EQ(fakes_.sound->played[0], base_ + "/media/other.wav");
    EXPECT_EQ(form_->c("Text1").text(), base_ + "/media/other.wav");
    EXPECT_EQ(alarms::ed().suono_scelto, base_ + "/media/other.wav");
    EXPECT_FALSE(ui::app().is_loaded<alarms::Form2>());
}

// The preview changes on selection alone. A file with no loadable picture clears it, yet is still
// returned on Command1.
TEST_F(Pickers, PicturePickerPreviewsAtOnceAndLeavesABadPictureEmpty) {
    std::string after_good, after_bad;
    ui::app().modal_script = [&](ui::Form& m) {
        EXPECT_EQ(m.caption(), "Foto");
        ui::set_folder(m.c("Dir1"), base_ + "/pics");
        EXPECT_EQ(items(m.c("File1")), (std::vector<std::string>{"bad.gif", "sea.jpg"}));
        m.c("File1").user_select(1);
        after_good = m.c("Image1").picture();
        m.c("File1").user_select(0);
        after_bad = m.c("Image1").picture();
        m.c("Command1").click();
    };
    form_->c("Command4").click();
    EXPECT_EQ(after_good, base_ + "/pics/sea.jpg");
    EXPECT_EQ(after_bad, "");
    EXPECT_EQ(form_->c("Text3").text(), base_ + "/pics/bad.gif");
}

TEST_F(Pickers, AMissingFolderOrABareNameOpensElsewhereWithoutFailing) {
    // A missing folder, a bare name and blanks must each still open some non-empty folder.
    for (const char* typed : {"/no/such/folder/x.wav", "bare.wav", "   "}) {
        form_->c("Text1").user_text(typed);
        std::string dir;
        ui::app().modal_script = [&](ui::Form& m) {
            dir = m.c("Dir1").path;
            m.c("Command1").click();
        };
        form_->c("Command1").click();
        EXPECT_FALSE(dir.empty()) << typed;
    }
}

// Option2 starts on and lists only executables. Option3 also lists documents, and the second pick
// becomes the argument, joined to the program by one space.
TEST_F(Pickers, ProgramWithADocument) {
    ui::app().modal_script = [&](ui::Form& m) {
        EXPECT_EQ(m.caption(), "Programma");
        EXPECT_EQ(m.c("Option2").value(), 1);
        ui::set_folder(m.c("Dir1"), base_);
        EXPECT_EQ(items(m.c("File1")), (std::vector<std::string>{"tool"}));
        m.c("File1").user_select(0);
        m.c("Option3").click();
        EXPECT_EQ(items(m.c("File1")), (std::vector<std::string>{"letter.txt", "tool"}));
        m.c("File1").user_select(0);
        EXPECT_EQ(m.c("Text3").text(), base_ + "/tool " + base_ + "/letter.txt");
        m.c("Command1").click();
    };
    form_->c("Command2").click();
    EXPECT_EQ(alarms::ed().programma_scelto, base_ + "/tool");
    EXPECT_EQ(alarms::ed().argomento_scelto, base_ + "/letter.txt");
    EXPECT_EQ(form_->c("Text2").text(), base_ + "/tool " + base_ + "/letter.txt");
}

TEST_F(Pickers, WebAddressShutdownAndClosingAtOnce) {
    ui::app().modal_script = [&](ui::Form& m) {
        m.c("Option1").click();
        EXPECT_EQ(m.c("Text3").text(), "http://");
        m.c("Text3").user_text("https://example.org/a  ");
        m.close_box();
    };
    form_->c("Command2").click();
    EXPECT_EQ(alarms::ed().programma_scelto, "https://example.org/a");
    EXPECT_EQ(alarms::ed().argomento_scelto, "");
    EXPECT_EQ(form_->c("Text2").text(), "https://example.org/a  ");

    // Shutdown, then a program: the program replaces the shutdown program,
    // the argument stays.
    ui::app().modal_script = [&](ui::Form& m) {
        // Switching from shutdown to a program replaces the program but keeps the shutdown
        // argument.
        m.c("Option4").click();
        m.c("Option2").click();
        ui::set_folder(m.c("Dir1"), base_);
        m.c("File1").user_select(0);
        m.c("Command1").click();
    };
    form_->c("Command2").click();
    EXPECT_EQ(alarms::ed().programma_scelto, base_ + "/tool");
    EXPECT_EQ(alarms::ed().argomento_scelto, "user.exe,exitwindows");

    std::string before = form_->c("Text2").text();
    // Confirming with no change leaves Text2 as it was.
    ui::app().modal_script = [](ui::Form& m) { m.c("Command1").click(); };
    form_->c("Command2").click();
    EXPECT_EQ(form_->c("Text2").text(), before);
}

// Patterns are split on semicolons with blanks trimmed, and case is ignored. *.* matches a name
// with no dot, and an empty pattern matches nothing.
TEST(FileLists, PatternsMatchWithoutRegardToCase) {
    EXPECT_TRUE(ui::matches_pattern("A.JPG", "*.jpg;*.bmp;*.gif"));
    EXPECT_TRUE(ui::matches_pattern("b.gif", " *.jpg ; *.gif "));
    EXPECT_FALSE(ui::matches_pattern("c.png", "*.jpg;*.bmp;*.gif"));
    EXPECT_TRUE(ui::matches_pattern("noext", "*.*"));
    EXPECT_FALSE(ui::matches_pattern("x.wav", ""));
}

}  // namespace
