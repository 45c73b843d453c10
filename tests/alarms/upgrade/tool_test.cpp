// radurove as a user runs it: the question it asks, YES and No, the files
// left behind, and the sources and situations it refuses without changing
// any file. Also the real window on the Qt view.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <cerrno>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "alarms/upgrade/radurovemento.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_services.h"
#include "platform/qt/qt_view.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/platform/qt/qt_fixture.h"
#include "tests/platform/qt/riquadri.h"

namespace {

using alarms::Radurovemento;

// Runs the whole tool on EditorTest's fake services inside the fake program folder; every helper
// names files relative to that folder.
class Tool : public edtest::EditorTest {
  public:
    void SetUp() override {
        EditorTest::SetUp();
        folder_ = fakes_.paths->program_folder();
        // Errors the app reports are collected rather than raised, so TearDown fails the test with
        // the first one's text.
        ui::app().error_reporter = [this](const std::exception& e) { errors_.push_back(e.what()); };
    }
    void TearDown() override {
        // The streamed text is evaluated only when the expectation fails, so front() is reached
        // only when at least one error exists.
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        EditorTest::TearDown();
    }
    void put(const std::string& name, const rt::Bytes& b) {
        std::string p = folder_ + "/" + name;
        // Parent folders are made first, so names such as "Tempallo/apr98z.dmc" land in a
        // sub-folder.
        rt::make_folders(p.substr(0, p.rfind('/')));
        ASSERT_TRUE(rt::write_file_atomic(p, b));
    }
    rt::Bytes get(const std::string& name) {
        auto b = rt::read_file(folder_ + "/" + name);
        // A missing or unreadable file reads as empty bytes.
        return b ? *b : rt::Bytes{};
    }
    bool has(const std::string& name) { return rt::look_up(folder_ + "/" + name).yes(); }
    // Every file of the data folder with its bytes.
    std::map<std::string, rt::Bytes> snapshot() {
        std::map<std::string, rt::Bytes> m;
        // Keys are full paths, so an added, removed or changed regular file makes two snapshots
        // differ; names starting with a dot are left out.
        for (auto& e : std::filesystem::recursive_directory_iterator(folder_))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.')
                m[e.path().string()] = *rt::read_file(e.path().string());
        return m;
    }
    // Runs the tool; `answer` presses a button of the window ("" no window
    // expected). Returns the question shown in Label1.
    std::string run(const char* button) {
        std::string question;
        // Runs when the tool shows its window: it records Label1's caption, then presses the close
        // box for "close" or clicks the named control.
        ui::app().modal_script = [&](ui::Form& f) {
            question = f.c("Label1").caption();
            if (std::string(button) == "close")
                f.close_box();
            else
                f.c(button).click();
        };
        // question stays empty when no window was shown, which is how a test tells that nothing
        // was asked.
        ui::app().dispatch([] { alarms::MainRadurove(); });
        // Each run must end the app, so tests running the tool twice call reset() in between.
        EXPECT_TRUE(ui::app().ended());
        return question;
    }
    std::string last_message() {
        return fakes_.dialogs->shown.empty() ? "" : fakes_.dialogs->shown.back();
    }
    rt::Bytes source_b() {
        // Source B with 367 records of 154 bytes: the header keeps the language at offset 66, and
        // slot k starts at (k+1)*154, so slot 1 starts at 308.
        edtest::Bytes b(154 * 367);
        b.text(66, "en", 66);
        b.i16(154 + 154 + 22, -1);  // slot 1 in use
        // Offset 14 is the slot field the other suite's slot_fields calls scadenza, and offset 28
        // its 120-byte text.
        b.f64(154 + 154 + 14, 46000.5);
        b.text(154 + 154 + 28, "old one", 120);
        return b.b;
    }
    std::string folder_;
    std::vector<std::string> errors_;
};

TEST_F(Tool, NothingToConvertEndsWithoutAWindow) {
    // Neither with no files nor with a Tempallo.dat of kLunghezzaFile bytes is a window or a box
    // shown.
    EXPECT_EQ(run("Command1"), "");
    EXPECT_TRUE(fakes_.dialogs->shown.empty());
    put("Tempallo.dat", rt::Bytes(alarms::kLunghezzaFile, 0));
    // The first run ended the app, so it is reset before the second.
    ui::app().reset();
    EXPECT_EQ(run("Command1"), "");
}

TEST_F(Tool, SourceBConvertedKeepsTheOldFileAndTheEditorAcceptsIt) {
    put("Tempallo.dat", source_b());
    put("apr98z.dmc", rt::Bytes(50, 1));
    rt::Bytes old = source_b();
    // The single answer goes to the box that reports the result.
    fakes_.dialogs->answers = {1};
    EXPECT_EQ(run("Command1"), alarms::kDomandaTempalloIt);
    // apr98z.dmc beside source B is renamed as well, and the message adds that rename in both
    // languages.
    EXPECT_EQ(last_message(),
              "Conversione eseguita: i vecchi dati sono in Tempallo.bkp.\n"
              "Conversion done: the old data are in Tempallo.bkp.\n"
              "apr98z.dmc \u00E8 ora apr98z.bkp / apr98z.dmc is now apr98z.bkp");
    EXPECT_EQ(get("Tempallo.bkp"), old);
    EXPECT_TRUE(has("apr98z.bkp"));
    EXPECT_FALSE(has("apr98z.dmc"));
    alarms::Lettura l = alarms::leggi_tabella(get("Tempallo.dat"));
    ASSERT_EQ(l.stato, alarms::StatoFile::Intero);
    EXPECT_EQ(l.tabella.testata.lingua, "en");
    EXPECT_EQ(l.tabella.allarmi[1].testo, "old one");
    // A slot carried from source B takes the default sound from the data folder.
    EXPECT_EQ(l.tabella.allarmi[1].suono, folder_ + "/ringring.wav");
    // The editor starts on the converted file, in its language.
    ui::app().reset();
    // start() opens the editor on the converted file; its list shows slot 1's text.
    alarms::Form17* f = start();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->c("List1").list(0), "1)    12/9/2025 12:00:00 PM - old one");
}

// A conversion of source B after an earlier one left Tempallo.bkp and
// Tempallo2.bkp (a crash between its two steps, say) converts again and
// keeps the old data as Tempallo3.bkp.
TEST_F(Tool, SourceBConvertsAgainBesideEarlierBackups) {
    put("Tempallo.dat", source_b());
    put("Tempallo.bkp", rt::Bytes(3, 3));
    put("Tempallo2.bkp", rt::Bytes(4, 4));
    fakes_.dialogs->answers = {1};
    EXPECT_EQ(run("Command1"), alarms::kDomandaTempalloIt);
    EXPECT_EQ(last_message(),
              "Conversione eseguita: i vecchi dati sono in Tempallo3.bkp.\n"
              "Conversion done: the old data are in Tempallo3.bkp.");
    EXPECT_EQ(get("Tempallo.bkp"), rt::Bytes(3, 3));
    EXPECT_EQ(get("Tempallo2.bkp"), rt::Bytes(4, 4));
    EXPECT_EQ(get("Tempallo3.bkp"), source_b());
    EXPECT_EQ(get("Tempallo.dat").size(), alarms::kLunghezzaFile);
}

TEST_F(Tool, RecordsOf1158BytesKeepAnEarlierBackupAndSetTheSubFolderFileAside) {
    // Spaces fill a file of exactly kLunghezza1158 bytes, a length detection sends to Allunga.
    rt::Bytes old(alarms::kLunghezza1158, 0x20);
    put("Tempallo.dat", old);
    put("Tempallo.bkp", rt::Bytes(10, 9));
    // The settings file inside the Tempallo sub-folder is set aside too.
    put("Tempallo/apr98z.dmc", rt::Bytes(5, 5));
    fakes_.dialogs->answers = {1};
    EXPECT_EQ(run("Command1"), alarms::kDomandaTempalloIt);
    // The earlier backup stays; the old data go to the next free name, and
    // the message names it.
    EXPECT_EQ(get("Tempallo.bkp"), rt::Bytes(10, 9));
    EXPECT_EQ(get("Tempallo2.bkp"), old);
    EXPECT_EQ(last_message(),
              "Conversione eseguita: i vecchi dati sono in Tempallo2.bkp.\n"
              "Conversion done: the old data are in Tempallo2.bkp.");
    EXPECT_EQ(get("Tempallo.dat").size(), alarms::kLunghezzaFile);
    EXPECT_TRUE(has("Tempallo/apr98z.bkp"));
    EXPECT_FALSE(has("Tempallo/apr98z.dmc"));
}

// A copy of the sub-folder's file set aside by an earlier run is kept; the
// file then stays where it is.
TEST_F(Tool, AnEarlierCopyOfTheSubFolderFileIsNeverReplaced) {
    put("Tempallo.dat", rt::Bytes(alarms::kLunghezza1158, 0x20));
    put("Tempallo/apr98z.dmc", rt::Bytes(5, 5));
    put("Tempallo/apr98z.bkp", rt::Bytes(6, 6));
    fakes_.dialogs->answers = {1};
    EXPECT_EQ(run("Command1"), alarms::kDomandaTempalloIt);
    EXPECT_EQ(get("Tempallo.dat").size(), alarms::kLunghezzaFile);
    // The earlier copy is not overwritten and apr98z.dmc keeps its bytes, while Tempallo.dat is
    // still converted.
    EXPECT_EQ(get("Tempallo/apr98z.bkp"), rt::Bytes(6, 6));
    EXPECT_EQ(get("Tempallo/apr98z.dmc"), rt::Bytes(5, 5));
}

// A data folder the start could not use is said before anything else, with
// its reason; the folder in its place holds nothing to convert.
TEST_F(Tool, ADataFolderThatCouldNotBeUsedIsSaid) {
    // The problem names the folder and an errno; the message quotes the system's text for EROFS.
    fakes_.paths->problem = {"/home/x/.local/share/quorvant", EROFS};
    fakes_.dialogs->answers = {1};
    EXPECT_EQ(run("Command1"), "");
    // The message box is the only one, and no question window appears.
    ASSERT_EQ(fakes_.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes_.dialogs->shown[0],
              "La cartella dei dati non si pu\u00F2 usare, gli allarmi che contiene non suonano: "
              "/home/x/.local/share/quorvant: File system di sola lettura");
}

TEST_F(Tool, OldSettingsFileConvertedOrKeptWhenItsBackupExists) {
    edtest::Bytes a(810 * 120);
    // Record 10 of source A (offset 9*120) holds the language length as an i16, then its
    // characters, here "es".
    a.i16(9 * 120, 2);
    a.b[9 * 120 + 2] = 'e';
    a.b[9 * 120 + 3] = 's';
    put("apr98z.dmc", a.b);
    fakes_.dialogs->answers = {1};
    EXPECT_EQ(run("Command1"), alarms::kDomandaAprIt);
    EXPECT_EQ(alarms::leggi_tabella(get("Tempallo.dat")).tabella.testata.lingua, "es");
    EXPECT_EQ(get("apr98z.bkp"), a.b);
    EXPECT_EQ(last_message(),
              "Conversione eseguita: i vecchi dati sono in apr98z.bkp.\n"
              "Conversion done: the old data are in apr98z.bkp.");

    // Again with apr98z.bkp already there: apr98z.dmc stays, and says so.
    ui::app().reset();
    // Removing the converted file makes detection find only apr98z.dmc again, so the same question
    // is asked.
    rt::remove_file(folder_ + "/Tempallo.dat");
    put("apr98z.dmc", a.b);
    fakes_.dialogs->answers = {1};
    run("Command1");
    EXPECT_TRUE(has("apr98z.dmc"));
    EXPECT_NE(last_message().find("apr98z.bkp exists already"), std::string::npos);
}

// One refusal case: a test name, a function laying out files and fake locks, the button the script
// presses, and part of the expected message.
struct Refusal {
    const char* name;
    void (*arrange)(Tool&, svc::Fakes&);
    const char* button;
    const char* message_part;  // nullptr: no message
};

class ToolRefuses : public Tool, public ::testing::WithParamInterface<Refusal> {};

// The size limit the test sets answers a write beyond it as the system does
// (EFBIG).
const std::string kTroppoGrande = "File troppo grande";

TEST_P(ToolRefuses, EveryFileStaysAsItWas) {
    const Refusal& r = GetParam();
    r.arrange(*this, fakes_);
    auto before = snapshot();
    // Every box, not only the first, is answered with 1.
    fakes_.dialogs->default_answer = 1;
    if (std::string(r.name) == "full_disk") {
        // The limit lasts only for this run; a write past 4096 bytes fails with EFBIG, so the new
        // Tempallo.dat cannot be written.
        edtest::FileSizeLimit full(4096);
        run(r.button);
        // The file and why, as the suite tells it.
        EXPECT_NE(last_message().find("the new file cannot be written\n" + folder_ +
                                      "/Tempallo.dat: " + kTroppoGrande),
                  std::string::npos)
            << last_message();
    } else {
        run(r.button);
    }
    // No regular file of the data folder may differ from before the run.
    EXPECT_EQ(snapshot(), before);
    if (r.message_part) {
        EXPECT_NE(last_message().find(r.message_part), std::string::npos) << last_message();
    } else {
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
    }
}

// The last lambda turns each case's name into its test name.
INSTANTIATE_TEST_SUITE_P(
    Bad, ToolRefuses,
    ::testing::Values(
        Refusal{"no", [](Tool& t, svc::Fakes&) { t.put("Tempallo.dat", t.source_b()); }, "Command2",
                nullptr},
        Refusal{"close_box", [](Tool& t, svc::Fakes&) { t.put("Tempallo.dat", t.source_b()); },
                "close", nullptr},
        Refusal{"truncated_b",
                [](Tool& t, svc::Fakes&) {
                    rt::Bytes b = t.source_b();
                    // Seven bytes short leaves the last 154-byte record with 147 bytes.
                    b.resize(b.size() - 7);
                    t.put("Tempallo.dat", b);
                },
                "Command1", "the old file is cut short"},
        Refusal{"short_a", [](Tool& t, svc::Fakes&) { t.put("apr98z.dmc", rt::Bytes(5000, 3)); },
                "Command1", "the old file is cut short"},
        Refusal{"garbage_a",
                [](Tool& t, svc::Fakes&) {
                    // 810*120 is the full source A length, so only the language length makes this
                    // case fail.
                    rt::Bytes g(810 * 120, 0xFF);
                    g[9 * 120] = 0x7F;  // a language of 32639 characters
                    g[9 * 120 + 1] = 0x7F;
                    t.put("apr98z.dmc", g);
                },
                "Command1", "the language does not fit its record"},
        Refusal{"full_disk", [](Tool& t, svc::Fakes&) { t.put("Tempallo.dat", t.source_b()); },
                "Command1", "the new file cannot be written"},
        Refusal{"editor_open",
                [](Tool& t, svc::Fakes& f) {
                    t.put("Tempallo.dat", t.source_b());
                    // others makes a program count as open, here the editor, so the tool refuses.
                    f.locks->others.insert("scheduler");
                },
                "Command1", "scheduler is open"},
        Refusal{"alarm_open",
                [](Tool& t, svc::Fakes& f) {
                    t.put("Tempallo.dat", t.source_b());
                    f.locks->others.insert("rizedez");
                },
                "Command1", "rizedez is open"},
        Refusal{"second_instance",
                [](Tool& t, svc::Fakes& f) {
                    t.put("Tempallo.dat", t.source_b());
                    // Its own guard held means a second instance, refused with the program's own
                    // Italian message.
                    f.locks->others.insert("radurove");
                },
                "Command1", "Impossibile caricare di nuovo il programma."},
        // A guard without an answer is never free.
        Refusal{"own_guard_unknown",
                [](Tool& t, svc::Fakes& f) {
                    t.put("Tempallo.dat", t.source_b());
                    // unknown leaves the guard's state undecidable; the message carries the system
                    // reason.
                    f.locks->unknown.insert("radurove");
                },
                "Command1",
                "Non si pu\u00F2 sapere se questo programma \u00E8 aperto:\nradurove: "
                "Autorizzazione negata"},
        Refusal{"editor_guard_unknown",
                [](Tool& t, svc::Fakes& f) {
                    t.put("Tempallo.dat", t.source_b());
                    f.locks->unknown.insert("scheduler");
                },
                "Command1", "it cannot be told whether scheduler is open (Permission denied)"},
        // A file that cannot be looked at is not taken for none.
        Refusal{"apr_not_looked_at",
                [](Tool& t, svc::Fakes& f) {
                    // A folder named apr98z.dmc cannot be looked up as a file, so the lookup says
                    // neither yes nor no.
                    rt::make_folders(f.paths->program_folder() + "/apr98z.dmc");
                },
                "Command1", "Non si pu\u00F2 sapere se il file c'\u00E8:"}),
    [](const auto& info) { return std::string(info.param.name); });

class ToolGui : public Tool {
  protected:
    // One Qt application serves the whole suite.
    static void SetUpTestSuite() { guitest::applicazione_qt("test_alarm_upgrade"); }
};

TEST_F(ToolGui, TheQuestionWindowInBothQuestions) {
    const std::string out = guitest::artifacts();
    qtv::QtView view;
    ui::app().set_view(&view);
    struct {
        const char* it;
        const char* en;
        const char* file;
    } shots[] = {{alarms::kDomandaTempalloIt, alarms::kDomandaTempalloEn, "/radurove_tempallo.png"},
                 {alarms::kDomandaAprIt, alarms::kDomandaAprEn, "/radurove_apr98z.png"}};
    for (const auto& s : shots) {
        Radurovemento& f = ui::app().form<Radurovemento>();
        f.c("Label1").set_caption(s.it);
        f.c("Label2").set_caption(s.en);
        f.show();
        // flush_views passes the form to the Qt view before window_for asks for its widget.
        ui::app().flush_views();
        QWidget* w = view.window_for(f);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle().toStdString(), "Data setup");
        EXPECT_TRUE(qtv::save_screenshot(f, out + s.file));
        f.unload();
        // do_events lets the unload take effect before the next form is shown.
        ui::app().do_events();
    }
    // Reset and view detached, so later tests do not use this view, which goes out of scope.
    ui::app().reset();
    ui::app().set_view(nullptr);
}

// The tool's boxes speak the calculator's language, the one a new file would
// take: a data folder it could not use is told with that language's OK.
TEST_F(ToolGui, TheBoxSpeaksTheCalculatorsLanguage) {
    qtv::QtView view;
    ui::app().set_view(&view);
    // Real Qt dialogs replace the fakes, so the boxes are real windows that nei_riquadri reads.
    svc::get().dialogs = std::make_shared<qtv::QtDialogs>();
    fakes_.paths->problem = {"/home/x/.local/share/quorvant", EROFS};
    for (const char* lingua : {"it", "en", "de", "es"}) {
        SCOPED_TRACE(lingua);
        // Each language starts from a reset app with the view attached again.
        ui::app().reset();
        ui::app().set_view(&view);
        alarms::reset_suite();
        calculator_language(lingua);
        std::vector<guitest::Letto> letti;
        // nei_riquadri runs the tool while leggi_e_rispondi reads each box into letti and answers
        // 1; exactly one box is expected.
        EXPECT_EQ(guitest::nei_riquadri([&] { EXPECT_EQ(run("Command1"), ""); },
                                        guitest::leggi_e_rispondi(letti, 1)),
                  1);
        ASSERT_EQ(letti.size(), 1u);
        // The box's button text must be the language's word for answer 1.
        EXPECT_EQ(letti[0].pulsanti, guitest::parole_di(lingua).di({1}));
        EXPECT_EQ(letti[0].tagliati, std::vector<std::string>{});
        EXPECT_TRUE(letti[0].foto.save(
            QString::fromStdString(guitest::artifacts() + "/radurove_box_" + lingua + ".png")));
    }
    ui::app().reset();
    ui::app().set_view(nullptr);
}

}  // namespace
