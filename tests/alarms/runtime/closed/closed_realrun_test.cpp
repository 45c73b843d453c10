// The suite's real programs on a real X display (Xvfb), run as an ordinary
// user ("nobody" when the test runs as root), while their data folder is
// closed to that user (mode 000) for a moment. The folder stays the folder of
// the run: nothing is written anywhere else, a write that fails is told with
// the file and its cause, and what the user entered is not lost:
// - the editor, the folder closed while a free row is clicked, saves the
//   appointment then typed into the data folder; closed during SALVA, it
//   says so once and keeps the appointment for the SALVA after it; started
//   closed, it says it cannot read the file and ends, writing nothing;
// - the monitor started on the closed folder, shown or as its icon, rings
//   the appointment at its due time once the folder opens, and tells a
//   language chosen meanwhile as not saved;
// - CHIUDI or "repeat in" pressed in the alarm window while the folder is
//   closed: handed to the monitor, which says so once, the alert gone at
//   once, and writes it once the folder opens, nothing rung a second time;
//   where no record of it can be kept (its folder in the runtime folder
//   taken by a file), told as not saved: the alert stays, rings no second
//   time once the folder opens, and the same choice made again is written;
// - ten closings of the folder leave one message of the monitor open.
// Skipped where Xvfb or the X client library is missing.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "alarms/runtime/monitor.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "tests/alarms/runtime/realrun_fixture.h"

#ifdef QUORVANT_HAVE_XCB
#include "tests/support/schermo_x.h"
#endif

namespace {

using namespace processo_reale;
using namespace realrun;

class RealRunClosed : public RealRun {
  protected:
    void TearDown() override {
        // Open again, so that the home can be removed by any user.
        if (!data_.empty()) ::chmod(data_.c_str(), 0700);
        RealRun::TearDown();
    }
    void close_folder() { ASSERT_EQ(::chmod(data_.c_str(), 0), 0); }
    void open_folder() { ASSERT_EQ(::chmod(data_.c_str(), 0700), 0); }
    std::string file() const { return data_ + "/Tempallo.dat"; }
    rt::Bytes bytes() const { return rt::read_file(file()).value_or(rt::Bytes{}); }
    alarms::Tabella table() const { return alarms::leggi_tabella(bytes()).tabella; }
    // The last-resort folder of the programs' user, and what is in it now.
    void note_stand_in(int user) {
        stand_in_ =
            temp_folder() + "/quorvant-" + std::to_string(user >= 0 ? user : int(::getuid()));
        stand_in_before_ = alarms::firma_file(stand_in_ + "/Tempallo.dat");
    }
    void expect_stand_in_untouched() {
        EXPECT_EQ(alarms::firma_file(stand_in_ + "/Tempallo.dat"), stand_in_before_)
            << "an appointment file was written in " << stand_in_;
    }
    std::string stand_in_;
    std::optional<alarms::FirmaFile> stand_in_before_;

#ifdef QUORVANT_HAVE_XCB
    // The fresh user on an X server, with an empty English table in its data
    // folder; the user's id for the programs.
    int begin(const rt::Bytes& content) {
        std::optional<std::string> xvfb = on_path("Xvfb");
        if (!xvfb) return -2;
        fresh_user_on_display(*xvfb);
        if (::testing::Test::HasFatalFailure()) return -2;
        EXPECT_TRUE(rt::write_file_atomic(file(), content));
        return -1;
    }
#endif
};

enum class EditorStep { kRowClick, kSave, kStart };

class RealRunClosedEditor : public RealRunClosed,
                            public ::testing::WithParamInterface<EditorStep> {};

#ifdef QUORVANT_HAVE_XCB

TEST_P(RealRunClosedEditor, TheAppointmentGoesToTheDataFolderAndNowhereElse) {
    const bool during_save = GetParam() == EditorStep::kSave;
    const std::string scheduler = std::string(QUORVANT_SUITE_DIR) + "/scheduler";
    if (begin(empty_table()) == -2) GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(scheduler.c_str(), X_OK), 0) << scheduler;
    const int user = ordinary_user();
    note_stand_in(user);
    ::chmod(home_.c_str(), 0700);
    if (GetParam() == EditorStep::kStart) {
        // Started closed: it says so and ends, no list shown, nothing written.
        const auto signature = alarms::firma_file(file());
        ASSERT_NO_FATAL_FAILURE(close_folder());
        scheduler_ = spawn({scheduler}, program_environment(display_name_), log_, {.user = user});
        ASSERT_GT(scheduler_, 0);
        const std::vector<Mappa> told = windows_of(scheduler_, patience(), 1);
        ASSERT_EQ(told.size(), 1u) << "see " << log_;
        display_->chiedi_chiusura(told[0].w);
        EXPECT_TRUE(ended_by(scheduler_, patience())) << "the editor did not end";
        // Ended, it showed nothing more: every window mapped before its end
        // is told by now (one of a process gone names no owner).
        display_->sincronizza();
        int more = 0;
        while (display_->prossima())
            ++more;
        EXPECT_EQ(more, 0) << "the editor showed more than its message";
        ASSERT_NO_FATAL_FAILURE(open_folder());
        EXPECT_EQ(alarms::firma_file(file()), signature);
        EXPECT_FALSE(fs::exists(data_ + "/backup_di_Tempallo.dat"));
        expect_stand_in_untouched();
        return;
    }
    scheduler_ = spawn({scheduler}, program_environment(display_name_), log_, {.user = user});
    ASSERT_GT(scheduler_, 0);
    const std::vector<Mappa> first = windows_of(scheduler_, patience(), 1);
    ASSERT_EQ(first.size(), 1u) << "no editor window; see " << log_;
    const xcb_window_t editor = first[0].w;
    ASSERT_TRUE(display_->attendi(editor, patience()));
    const rt::Bytes before = bytes();

    if (!during_save) {
        // Closed while the user clicks the free first row, open again at once.
        ASSERT_NO_FATAL_FAILURE(close_folder());
        ASSERT_NO_FATAL_FAILURE(click(editor, kRigaUno));
        ASSERT_NO_FATAL_FAILURE(open_folder());
    }
    ASSERT_NO_FATAL_FAILURE(click(editor, kTestoEditor));
    ASSERT_TRUE(display_->digita("tea at five"));
    ASSERT_TRUE(display_->attendi(editor, patience()));
    if (during_save) {
        ASSERT_NO_FATAL_FAILURE(close_folder());
        ASSERT_TRUE(display_->clic_in(editor, kSalva.x, kSalva.y));
        // One message, the file and its backup as they were; then closed.
        const std::vector<Mappa> told = windows_of(scheduler_, patience(), 1);
        ASSERT_EQ(told.size(), 1u) << "the failed save was not told; see " << log_;
        EXPECT_EQ(bytes(), before);
        EXPECT_FALSE(fs::exists(data_ + "/backup_di_Tempallo.dat"));
        display_->chiedi_chiusura(told[0].w);
        ASSERT_TRUE(display_->attendi_smappata(told[0].w, patience()));
        ASSERT_TRUE(display_->attendi(editor, patience()));
        ASSERT_NO_FATAL_FAILURE(open_folder());
    }
    // The save's answer: the appointment in the file; then the editor has
    // handled what came before, and a message of the save would be mapped
    // by now.
    ASSERT_NO_FATAL_FAILURE(click(editor, kSalva));
    EXPECT_TRUE(folder_answers(
        data_, [&] { return rt::rtrim(table().allarmi[1].testo) == "tea at five"; }, patience()))
        << "the save wrote nothing; see " << log_;
    ASSERT_TRUE(display_->attendi(editor, patience()));
    display_->sincronizza();
    EXPECT_TRUE(windows_of(scheduler_, Clock::now()).empty()) << "a message after the save";

    // In the data folder, with the data folder's sound.
    const alarms::Appuntamento a = table().allarmi[1];
    EXPECT_EQ(rt::rtrim(a.testo), "tea at five");
    EXPECT_EQ(rt::rtrim(a.suono), data_ + "/ringring.wav");
    EXPECT_NE(a.attivo, 0);
    expect_stand_in_untouched();
}

#else

TEST_P(RealRunClosedEditor, TheAppointmentGoesToTheDataFolderAndNowhereElse) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Closed, RealRunClosedEditor,
                         ::testing::Values(EditorStep::kRowClick, EditorStep::kSave,
                                           EditorStep::kStart),
                         [](const ::testing::TestParamInfo<EditorStep>& info) {
                             return std::string(info.param == EditorStep::kSave ? "DuringSave"
                                                : info.param == EditorStep::kStart
                                                    ? "AtItsStart"
                                                    : "DuringRowClick");
                         });

class RealRunClosedMonitor : public RealRunClosed, public ::testing::WithParamInterface<bool> {};

#ifdef QUORVANT_HAVE_XCB

// Started while its folder is closed: its window (or the icon's stand-in,
// Xvfb having no notification area) and one message; a language chosen
// meanwhile is told as not saved; the folder opens 4 s before the due time
// (at once where the machine was slow to get there), and the appointment
// rings once the folder is open, not before its due time.
TEST_P(RealRunClosedMonitor, StartedClosedItRingsOnceTheFolderOpens) {
    const bool as_icon = GetParam();
    // Chosen before the start, as the folder is closed from the start: the
    // folder opens 4 s before it, or at once where the machine was slow to
    // get there; either way it rings once the folder is open and not before
    // its due time.
    const double due = seconds_now() + 30;
    if (begin(current_file(due, "Real run: started closed")) == -2)
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    if (as_icon) std::ofstream(data_ + "/store.txt") << "Tempallo\\posizione\\IconTray=True\n";
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    note_stand_in(user);
    ASSERT_NO_FATAL_FAILURE(close_folder());
    ::chmod(home_.c_str(), 0700);
    tempallo_ = spawn({tempallo}, program_environment(display_name_), log_, {.user = user});
    ASSERT_GT(tempallo_, 0);

    // Its window or the stand-in (at most 340 pixels wide), and the message.
    std::vector<Mappa> shown = windows_of(tempallo_, patience(), 2);
    ASSERT_EQ(shown.size(), 2u) << "see " << log_;
    // Then it has handled what came before: a second message would be told.
    ASSERT_TRUE(display_->attendi(shown[0].w, patience()));
    display_->sincronizza();
    EXPECT_TRUE(windows_of(tempallo_, Clock::now()).empty()) << "more than one message";
    const Mappa* window = nullptr;
    for (const Mappa& m : shown)
        if (m.width <= 340) window = &m;
    ASSERT_NE(window, nullptr);
    int messages = 1;
    if (!as_icon) {
        ASSERT_NO_FATAL_FAILURE(click(window->w, kTedesco));
        const std::vector<Mappa> told = windows_of(tempallo_, patience(), 1);
        EXPECT_EQ(told.size(), 1u) << "the language not saved was not told";
        messages += static_cast<int>(told.size());
    }
    EXPECT_EQ(rizedez_starts(), 0);

    sleep_until(due - 4);
    EXPECT_EQ(rizedez_starts(), 0) << "the alarm window started on a file out of reach";
    ASSERT_NO_FATAL_FAILURE(open_folder());
    const double opened = seconds_now();
    EXPECT_EQ(table().testata.lingua.substr(0, 2), "en") << "the language was written";
    const Seen seen = rings_near(due);
    ASSERT_GT(seen.alarm, 0);
    EXPECT_GE(first_start(), opened) << "the alarm window started on a file out of reach";
    EXPECT_EQ(seen.monitor_windows, 0);
    EXPECT_EQ(rizedez_starts(), 1);
    EXPECT_EQ(messages, as_icon ? 1 : 2);
    expect_stand_in_untouched();
}

#else

TEST_P(RealRunClosedMonitor, StartedClosedItRingsOnceTheFolderOpens) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Closed, RealRunClosedMonitor, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AsIcon" : "Shown");
                         });

class RealRunClosedChoice : public RealRunClosed, public ::testing::WithParamInterface<bool> {};

#ifdef QUORVANT_HAVE_XCB

// CHIUDI, or OK beside "repeat in" (1 day), pressed while the folder is
// closed, where no record of what waits to be written can be kept: one
// message; the alert stays; the folder opens and the appointment is not rung
// again; the same choice made again is written.
TEST_P(RealRunClosedChoice, TheChoiceIsToldAsNotSavedAndMadeAgain) {
    const bool snooze = GetParam();
    const double due = seconds_now() + 3;
    if (begin(current_file(due, "Real run: chosen while closed")) == -2)
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    std::ofstream(home_ + "/quorvant-pending") << "a file where the record's folder would be\n";
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    note_stand_in(user);
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    const Seen rang = watch_until(patience());
    ASSERT_GT(rang.alarm, 0) << "the appointment never rang; see " << log_;
    const xcb_window_t window = rang.alarm_window;
    ASSERT_TRUE(display_->attendi(window, patience()));
    const rt::Bytes before = bytes();

    ASSERT_NO_FATAL_FAILURE(close_folder());
    const Punto choice = snooze ? kRipeti : kChiudi;
    ASSERT_TRUE(display_->clic_in(window, choice.x, choice.y));
    // The message: not the alarm window shown again, nor the small notice
    // of the closing (147 pixels wide).
    const std::optional<Mappa> told = message_of(rizedez_, window, patience());
    ASSERT_TRUE(told) << "the choice not saved was not told; see " << log_;
    display_->chiedi_chiusura(told->w);
    ASSERT_TRUE(display_->attendi_smappata(told->w, patience()));
    EXPECT_TRUE(display_->attendi_mappata(window, patience())) << "the alert did not stay";
    ASSERT_NO_FATAL_FAILURE(open_folder());
    // Nothing is written while no one chooses: a bound on what must not
    // happen, no answer to wait for (the alarm window writes only on a
    // click); a wrong write would come at the opening, well within it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(bytes(), before);
    EXPECT_EQ(rizedez_starts(), 1);

    // The alarm window ends with this click: no answer to wait for.
    ASSERT_TRUE(display_->clic_in(window, choice.x, choice.y));
    EXPECT_TRUE(ended_by(rizedez_, patience())) << "the alarm window did not end";
    const alarms::Appuntamento a = table().allarmi[1];
    if (snooze) {
        EXPECT_EQ(rt::rtrim(a.testo), "Real run: chosen while closed");
        EXPECT_NEAR(a.scadenza, ole_locale(due) + 1, 1e-6);
    } else {
        EXPECT_EQ(a.scadenza, 0);
    }
    // No second start: the monitor, told of the file written, would start it
    // at once or at its next look (each second while shown); two seconds
    // bound what must not happen, no answer shows it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(rizedez_starts(), 1);
    expect_stand_in_untouched();
}

// The same choice where the record is kept: handed to the monitor, the alert
// gone at once; the monitor says it once and writes it once the folder opens,
// nobody clicking; the appointment is not rung again.
TEST_P(RealRunClosedChoice, TheChoiceIsHandedToTheMonitorAndWrittenOnceTheFolderOpens) {
    const bool snooze = GetParam();
    const double due = seconds_now() + 3;
    if (begin(current_file(due, "Real run: chosen while closed")) == -2)
        GTEST_SKIP() << "Xvfb is not installed";
    ASSERT_EQ(::access(rizedez_path_.c_str(), X_OK), 0) << rizedez_path_;
    const std::string tempallo = counted_suite();
    const int user = ordinary_user();
    note_stand_in(user);
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    const Seen rang = watch_until(patience());
    ASSERT_GT(rang.alarm, 0) << "the appointment never rang; see " << log_;
    const xcb_window_t window = rang.alarm_window;
    ASSERT_TRUE(display_->attendi(window, patience()));
    const rt::Bytes before = bytes();

    ASSERT_NO_FATAL_FAILURE(close_folder());
    const Punto choice = snooze ? kRipeti : kChiudi;
    ASSERT_TRUE(display_->clic_in(window, choice.x, choice.y));
    EXPECT_TRUE(ended_by(rizedez_, patience())) << "the alert stayed";
    const std::optional<Mappa> told = message_of(tempallo_, 0, patience());
    EXPECT_TRUE(told) << "the monitor did not say what waits to be written; see " << log_;
    ASSERT_NO_FATAL_FAILURE(open_folder());
    EXPECT_TRUE(folder_answers(
        data_, [&] { return bytes() != before; }, patience()))
        << "not written once the folder opened; see " << log_;
    const alarms::Appuntamento a = table().allarmi[1];
    if (snooze) {
        EXPECT_EQ(rt::rtrim(a.testo), "Real run: chosen while closed");
        EXPECT_NEAR(a.scadenza, ole_locale(due) + 1, 1e-6);
    } else {
        EXPECT_EQ(a.scadenza, 0);
    }
    // No second start: the monitor would start it at its next look; two
    // seconds bound that, no answer shows it.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    EXPECT_EQ(rizedez_starts(), 1);
    expect_stand_in_untouched();
}

#else

TEST_P(RealRunClosedChoice, TheChoiceIsToldAsNotSavedAndMadeAgain) {
    GTEST_SKIP() << "built without the X client library";
}

TEST_P(RealRunClosedChoice, TheChoiceIsHandedToTheMonitorAndWrittenOnceTheFolderOpens) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

INSTANTIATE_TEST_SUITE_P(Closed, RealRunClosedChoice, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "RepeatIn" : "Chiudi");
                         });

#ifdef QUORVANT_HAVE_XCB

// The folder closed for 1 s ten times while the monitor runs: one message.
TEST_F(RealRunClosed, TenClosingsLeaveOneMessage) {
    if (begin(current_file(seconds_now() + 3600, "Real run: later")) == -2)
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string tempallo = std::string(QUORVANT_SUITE_DIR) + "/Tempallo";
    const int user = ordinary_user();
    note_stand_in(user);
    ASSERT_NO_FATAL_FAILURE(start_monitor(tempallo, user));
    // The first closing lasts until the monitor tells it, as long as that
    // takes; the others are the case's own times (closed for a second, open
    // for half of one), the messages counted over the whole run.
    int messages = 0;
    for (int i = 0; i < 10; ++i) {
        ASSERT_NO_FATAL_FAILURE(close_folder());
        messages += static_cast<int>(
            (i == 0 ? windows_of(tempallo_, patience(), 1) : windows_of(tempallo_, in_ms(1000)))
                .size());
        ASSERT_NO_FATAL_FAILURE(open_folder());
        messages += static_cast<int>(windows_of(tempallo_, in_ms(500)).size());
    }
    // A second message would come at the monitor's next look at the file
    // (each second while shown): two seconds more bound what must not
    // happen.
    messages += static_cast<int>(windows_of(tempallo_, in_ms(2000)).size());
    std::printf("%d messages for 10 closings\n", messages);
    EXPECT_EQ(messages, 1);
    expect_stand_in_untouched();
}

#else

TEST_F(RealRunClosed, TenClosingsLeaveOneMessage) {
    GTEST_SKIP() << "built without the X client library";
}

#endif

}  // namespace
