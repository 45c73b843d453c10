// The monitor headless on the virtual clock when a question it asks cannot be
// answered: a file it never read is not "nothing set", a watch that cannot be
// set (or tells nothing) is never the only way back, a guard without an
// answer is never free, and the alarm window is started once for each
// occurrence, whatever the disk does to the writes meant to end it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <string>

#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/runtime/tempallo.h"
#include "platform/runtime/files.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/alarms/runtime/monitor_fixture.h"

namespace {

namespace mon = alarms::mon;

class MonitorLook : public montest::MonitorTest {
  protected:
    void SetUp() override {
        MonitorTest::SetUp();
        fakes_.dialogs->default_answer = 1;
    }
    void TearDown() override {
        rt::file_faults().unreadable = nullptr;
        MonitorTest::TearDown();
    }
    // A current file, in English, whose slot 1 is due `secondi` from now
    // (none: nothing set), with the text `testo`.
    rt::Bytes current_file(std::optional<double> secondi, const std::string& testo = "x") {
        alarms::Tabella t;
        t.testata.numero_allarmi = 365;
        t.testata.lingua = "en";
        if (secondi) {
            t.allarmi[1].scadenza = t.allarmi[1].data = alarms::adesso_ole() + *secondi / 86400;
            t.allarmi[1].attivo = -1;
            t.allarmi[1].testo = testo;
        }
        return alarms::bytes_tabella(t);
    }
    mon::Tempallo* start_monitor(bool as_icon) {
        fakes_.store->save("Tempallo", "posizione", "IconTray", as_icon ? "True" : "False");
        ui::app().dispatch([] { mon::Main(); });
        return ui::app().loaded_form<mon::Tempallo>();
    }
    void close_file() {
        const std::string p = data_path();
        rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
    }
    void open_file() { rt::file_faults().unreadable = nullptr; }
    int started_rizedez() {
        int n = 0;
        for (auto& c : fakes_.processes->started)
            if (c.executable == fakes_.paths->install_folder() + "/rizedez") ++n;
        return n;
    }
    // Advances the virtual clock by `ms` at most, in steps of 50 ms, until
    // the alarm window is started: the ms it took (-1: never).
    int ms_to_ring(int ms) {
        for (int t = 0; t <= ms; t += 50) {
            if (started_rizedez() > 0) return t;
            ui::app().advance(50);
        }
        return -1;
    }
};

// Started while its file cannot be read, with no watch standing or with one
// that tells nothing of the opening, shown or as its icon: it rings within
// two seconds of the file becoming readable, the appointment due while it
// was closed as well as one due after. No notice of the watch is needed.
TEST_F(MonitorLook, AFileNeverReadIsLookedAtUntilItCanBeRead) {
    for (const bool watch_stands : {false, true}) {
        for (const bool as_icon : {false, true}) {
            for (const bool due_while_closed : {true, false}) {
                SCOPED_TRACE(std::string(watch_stands ? "a silent watch" : "no watch") +
                             (as_icon ? ", as its icon" : ", shown") +
                             (due_while_closed ? ", due while closed" : ", due after"));
                ui::app().reset();
                mon::reset();
                fakes_.processes->started.clear();
                fakes_.watch->refuse = !watch_stands;
                write_file(current_file(due_while_closed ? 5 : 40));
                close_file();
                mon::Tempallo* f = start_monitor(as_icon);
                ASSERT_NE(f, nullptr);
                ui::app().advance(20000);
                EXPECT_EQ(started_rizedez(), 0);
                open_file();
                const int ms = ms_to_ring(due_while_closed ? 2000 : 22000);
                ASSERT_GE(ms, 0) << "it never rang";
                EXPECT_LE(ms, due_while_closed ? 2000 : 21000);
                EXPECT_EQ(started_rizedez(), 1);
            }
        }
    }
    fakes_.watch->refuse = false;
}

// With nothing set and no watch standing, the file is looked at each second,
// so that an appointment an editor it did not start puts in rings; once a
// watch stands, nothing more runs while all is well.
TEST_F(MonitorLook, WithoutAWatchTheTicksLookAndAWatchSetLaterStopsThem) {
    fakes_.watch->refuse = true;
    write_file(current_file(std::nullopt));
    mon::Tempallo* f = start_monitor(true);
    ASSERT_NE(f, nullptr);
    ui::app().advance(10000);
    EXPECT_TRUE(f->c("Timer1").enabled());
    const int asked = fakes_.watch->asked;
    EXPECT_GE(asked, 5) << "the watch was not asked for again";
    write_file(current_file(3));  // no notice of it
    EXPECT_GE(ms_to_ring(5000), 0) << "it never rang";

    // A watch stands from now on: the alarm window ends, the file has
    // nothing set, and the monitor stops.
    fakes_.watch->refuse = false;
    write_file(current_file(std::nullopt));
    fakes_.store->save("Tempallo\\rizedez", "posizione", "running", "no");
    fakes_.processes->alive.clear();
    ui::app().advance(5000);
    EXPECT_FALSE(f->c("Timer1").enabled());
    EXPECT_FALSE(ui::app().next_wake_ms().has_value()) << "something runs while all is well";
}

// A watch that stood, told of a change, no longer stands all the way (a part
// of it set again was refused): the monitor looks at the file on the ticks,
// and an appointment written with no notice rings. Another path's watch
// that fell leaves the monitor's watch standing, and the monitor idle.
TEST_F(MonitorLook, AWatchThatNoLongerStandsLeavesTheFileToTheTicks) {
    for (const bool own_path : {true, false}) {
        SCOPED_TRACE(own_path ? "its own watch fell" : "another path's watch fell");
        ui::app().reset();
        mon::reset();
        fakes_.processes->started.clear();
        fakes_.watch->fallen.clear();
        write_file(current_file(std::nullopt));
        mon::Tempallo* f = start_monitor(true);
        ASSERT_NE(f, nullptr);
        ui::app().advance(2000);
        ASSERT_FALSE(f->c("Timer1").enabled()) << "the watch did not stand at the start";
        fakes_.watch->fallen.insert(own_path ? data_path() : data_path() + ".other");
        ASSERT_TRUE(fakes_.watch->change(data_path()));
        ui::app().advance(100);
        EXPECT_EQ(f->c("Timer1").enabled(), own_path);
        write_file(current_file(3));  // no notice of it
        if (own_path) {
            EXPECT_GE(ms_to_ring(5000), 0) << "it never rang";
        } else {
            ui::app().advance(5000);
            EXPECT_EQ(started_rizedez(), 0) << "the file was looked at with its watch standing";
        }
    }
}

// The alarm window could not write its result (the file stays as it was),
// and the flag the monitor waits on could not be stored: it is started once
// for the occurrence, not again after it ends; an appointment written since
// is another occurrence, and rings. An alarm window killed before it did
// anything never handled its occurrence.
TEST_F(MonitorLook, TheAlarmWindowIsStartedOnceForAnOccurrence) {
    // The settings store keeps no "running": its file cannot be written.
    class StoreSenzaRunning : public svc::FakeStore {
      public:
        void save(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& value) override {
            if (key != "running") FakeStore::save(app, section, key, value);
        }
    };
    auto store = std::make_shared<StoreSenzaRunning>();
    store->values["tempallo\\rizedez\\posizione\\running"] = "no";
    svc::get().store = store;
    for (const bool as_icon : {false, true}) {
        SCOPED_TRACE(as_icon ? "as its icon" : "shown");
        ui::app().reset();
        mon::reset();
        fakes_.processes->started.clear();
        write_file(current_file(1));
        mon::Tempallo* f = start_monitor(as_icon);
        ASSERT_NE(f, nullptr);
        ui::app().advance(3000);
        ASSERT_EQ(started_rizedez(), 1);
        // Alive, the flag saying "no" all along: no second start.
        ui::app().advance(10000);
        EXPECT_EQ(started_rizedez(), 1);
        // It ends; the file is as it was.
        fakes_.processes->alive.clear();
        ui::app().advance(60000);
        EXPECT_EQ(started_rizedez(), 1);
        // The language chosen meanwhile is the monitor's own write.
        if (!as_icon) {
            f->c("tedesco").click();
            ui::app().advance(5000);
            EXPECT_EQ(started_rizedez(), 1);
        }
        // Another appointment, due now, written by the editor.
        write_file(current_file(-1, "another"));
        ui::app().advance(3000);
        EXPECT_EQ(started_rizedez(), 2);
        // That alarm window is killed before it could do anything: started
        // again for the same occurrence.
        fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = -1;
        fakes_.processes->alive.clear();
        ui::app().advance(3000);
        EXPECT_EQ(started_rizedez(), 3);
        // That one could not take it (the editor opened a moment): it says
        // so by its exit code, and is started again once that has changed.
        fakes_.locks->others.insert("scheduler");
        fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = 3;
        fakes_.processes->alive.clear();
        ui::app().advance(3000);
        EXPECT_EQ(started_rizedez(), 3);
        fakes_.locks->others.clear();
        ui::app().advance(3000);
        EXPECT_EQ(started_rizedez(), 4);
        // That one ended well: not again.
        fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = 0;
        fakes_.processes->alive.clear();
        ui::app().advance(10000);
        EXPECT_EQ(started_rizedez(), 4);
        fakes_.processes->alive.clear();
    }
}

// How an alarm window ended decides whether it is started again for the same
// occurrence: one that could not take it (exit code 3), with nothing the
// monitor sees changed, not until it changes (the test below); one a signal
// ended, three times in a row; one that ended well or failed otherwise (bad
// arguments, a program that could not be run), never.
TEST_F(MonitorLook, OnlyAnAlarmWindowThatCouldNotTakeItsOccurrenceIsStartedAgainForIt) {
    struct Caso {
        const char* come;
        int codice;
        int avvii;  // in all, after it ended six times one after the other
    };
    const Caso casi[] = {
        {"could not take it", 3, 1}, {"a signal", -1, 4},     {"ended well", 0, 1},
        {"a failure", 1, 1},         {"bad arguments", 2, 1}, {"not run", 127, 1},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.come);
        ui::app().reset();
        mon::reset();
        fakes_.processes->started.clear();
        write_file(current_file(1));
        mon::Tempallo* f = start_monitor(false);
        ASSERT_NE(f, nullptr);
        ASSERT_GE(ms_to_ring(3000), 0) << "it never rang";
        for (int fine = 0; fine < 6; ++fine) {
            const int prima = started_rizedez();
            ui::app().advance(100);
            fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = caso.codice;
            fakes_.processes->alive.clear();
            // Not again at once: a second after its start at the soonest.
            ui::app().advance(500);
            EXPECT_EQ(started_rizedez(), prima);
            for (int t = 0; t < 2000 && started_rizedez() == prima; t += 50)
                ui::app().advance(50);
        }
        ui::app().advance(10000);
        EXPECT_EQ(started_rizedez(), caso.avvii);
        fakes_.processes->alive.clear();
    }
}

// An alarm window that always ends saying it could not take its occurrence
// (its cause stays, and the monitor may not see it): started once, and once
// more for each change of what the monitor sees (the file written, the
// editor opened and closed a moment, or between two looks, which the mark of
// its guard tells, a guard without an answer for a while), within two
// seconds of it, never again without one. A change
// during its run starts it again at once.
TEST_F(MonitorLook, ACauseThatStaysStartsTheAlarmWindowOncePerChange) {
    write_file(current_file(1));
    mon::Tempallo* f = start_monitor(true);
    ASSERT_NE(f, nullptr);
    ASSERT_GE(ms_to_ring(3000), 0) << "it never rang";
    auto ends_not_taken = [&] {
        fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = 3;
        fakes_.processes->alive.clear();
    };
    ends_not_taken();
    ui::app().advance(60000);
    EXPECT_EQ(started_rizedez(), 1) << "started again with nothing changed";

    struct Cambio {
        const char* what;
        std::function<void()> before, after;
    } const cambi[] = {
        {"the file written", [&] { write_file(current_file(-70, "x")); }, [] {}},
        {"the editor a moment", [&] { fakes_.locks->others.insert("scheduler"); },
         [&] { fakes_.locks->others.clear(); }},
        {"the editor between two looks", [&] { ++fakes_.locks->taken["scheduler"]; }, [] {}},
        {"a guard without an answer", [&] { fakes_.locks->unknown.insert("rizedez"); },
         [&] { fakes_.locks->unknown.clear(); }},
    };
    int expected = 1;
    for (const Cambio& c : cambi) {
        SCOPED_TRACE(c.what);
        c.before();
        ui::app().advance(1000);  // a tick sees it
        c.after();
        const int prima = started_rizedez();
        for (int t = 0; t < 2000 && started_rizedez() == prima; t += 50)
            ui::app().advance(50);
        EXPECT_EQ(started_rizedez(), ++expected);
        ends_not_taken();
        ui::app().advance(60000);
        EXPECT_EQ(started_rizedez(), expected);
    }
    // The guard without an answer told once, in a message nobody waits for.
    EXPECT_EQ(fakes_.dialogs->notices.size(), 1u);

    // The file written while one runs: started again as soon as it ends.
    write_file(current_file(-80, "y"));
    ui::app().advance(2000);
    const int prima = started_rizedez();
    EXPECT_EQ(prima, expected + 1);
    write_file(current_file(-90, "z"));
    ends_not_taken();
    ui::app().advance(2000);
    EXPECT_EQ(started_rizedez(), prima + 1);
    fakes_.processes->alive.clear();
}

// The settings store cannot be read for a while during a wait: the flag it
// would answer is not known, and the wait goes by the process. An alarm
// window that then ends saying it could not take its occurrence is started
// again for it; the wait for the editor lasts while the editor runs.
TEST_F(MonitorLook, AStoreUnreadDuringAWaitEndsItOnlyWithTheProcess) {
    // The store has no answer to any read while closed.
    auto store = fakes_.store;
    write_file(current_file(1));
    mon::Tempallo* f = start_monitor(false);
    ASSERT_NE(f, nullptr);
    ui::app().advance(3000);
    ASSERT_EQ(started_rizedez(), 1);
    store->unreadable = EACCES;
    ui::app().advance(2000);
    // It ends, saying it could not take the occurrence, the flag it left,
    // and the file written meanwhile: it is started again.
    write_file(current_file(-1, "written meanwhile"));
    fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = 3;
    fakes_.processes->alive.clear();
    ui::app().advance(3000);
    EXPECT_EQ(started_rizedez(), 2);
    store->unreadable.reset();
    fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = 0;
    fakes_.processes->alive.clear();
    ui::app().advance(3000);
    EXPECT_EQ(started_rizedez(), 2);

    // The editor, its flag stored, then the store closed while it runs.
    f->c("inserisci").click();
    ASSERT_EQ(store->get("Tempallo\\scheduler", "posizione", "stp", "?"), "True");
    EXPECT_EQ(ui::app().mouse_pointer, 11);
    store->unreadable = EACCES;
    ui::app().advance(5000);
    EXPECT_EQ(ui::app().mouse_pointer, 11);  // still waiting for the editor
    fakes_.processes->alive.clear();
    ui::app().advance(1000);
    EXPECT_EQ(ui::app().mouse_pointer, 0);
}

// The guard of the alarm window cannot be looked at: nothing is started and
// that is said once; once the guard answers again, the appointment rings.
// A monitor that cannot take its own guard does not run.
TEST_F(MonitorLook, AGuardWithoutAnAnswerIsNeverFree) {
    write_file(current_file(1));
    fakes_.locks->unknown.insert("rizedez");
    mon::Tempallo* f = start_monitor(false);
    ASSERT_NE(f, nullptr);
    ui::app().advance(10000);
    EXPECT_EQ(started_rizedez(), 0);
    ASSERT_EQ(fakes_.dialogs->notices.size(), 1u);
    // In the file's language.
    EXPECT_EQ(fakes_.dialogs->notices[0],
              "It cannot be told whether this program is open:\nrizedez: Permission denied");
    fakes_.locks->unknown.clear();
    ui::app().advance(2000);
    EXPECT_EQ(started_rizedez(), 1);

    ui::app().reset();
    mon::reset();
    fakes_.dialogs->shown.clear();
    fakes_.locks->unknown.insert("Tempallo");
    EXPECT_EQ(start_monitor(false), nullptr);
    // In the language of the suite's file, as the monitor shows it.
    ASSERT_EQ(fakes_.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes_.dialogs->shown[0],
              "It cannot be told whether this program is open:\nTempallo: Permission denied");
}

// The alarm window the monitor starts is handed the monitor's data folder,
// its one argument: it works on the monitor's appointments whatever the
// folder allows meanwhile.
TEST_F(MonitorLook, TheAlarmWindowIsHandedTheMonitorsFolder) {
    write_file(current_file(1));
    ASSERT_NE(start_monitor(false), nullptr);
    ASSERT_GE(ms_to_ring(3000), 0);
    const auto& started = fakes_.processes->started.back();
    EXPECT_EQ(started.executable, fakes_.paths->install_folder() + "/rizedez");
    EXPECT_EQ(started.args, std::vector<std::string>{fakes_.paths->program_folder()});
    fakes_.processes->alive.clear();
}

}  // namespace
