// The monitor headless on the virtual clock with what an alarm window handed
// over because the file could not take it (a read-only folder): the next due
// appointment is computed as if it were written, so the appointment after it
// rings on time and the one handed over never rings again, also for a
// monitor started again; it is written once the file takes it, once, and
// told once meanwhile. The editor the monitor started is waited for by its
// guard once it took it, so that what it says as it ends holds back no alarm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/model/sospesi.h"
#include "alarms/runtime/avviso.h"
#include "alarms/runtime/tempallo.h"
#include "platform/runtime/files.h"
#include "tests/alarms/runtime/monitor_fixture.h"

namespace {

namespace mon = alarms::mon;

class MonitorPending : public montest::MonitorTest {
  protected:
    void TearDown() override {
        rt::file_faults() = {};
        MonitorTest::TearDown();
    }
    // Slot 1 "A" due `a` seconds from now, slot 2 "B" due `b` seconds from
    // now, in English.
    void save(double a, double b) {
        alarms::Tabella t;
        t.testata.numero_allarmi = 365;
        t.testata.lingua = "en";
        const double adesso = alarms::adesso_ole();
        for (int s = 1; s <= 2; ++s) {
            alarms::Appuntamento& x = t.allarmi[s];
            x.scadenza = x.data = adesso + (s == 1 ? a : b) / 86400;
            x.attivo = -1;
            x.testo = s == 1 ? "A" : "B";
        }
        ASSERT_TRUE(alarms::ordina_salva(t));
    }
    alarms::Tabella on_file() { return alarms::leggi_tabella(file()).tabella; }
    void read_only(bool on) {
        const std::string p = data_path();
        if (on)
            rt::file_faults().rename_fails = [p](const std::string& q) { return q == p; };
        else
            rt::file_faults().rename_fails = nullptr;
    }
    mon::Tempallo* start_monitor() {
        ui::app().dispatch([] { mon::Main(); });
        return ui::app().loaded_form<mon::Tempallo>();
    }
    int started(const std::string& name) {
        int n = 0;
        for (auto& c : fakes_.processes->started)
            if (c.executable == fakes_.paths->install_folder() + "/" + name) ++n;
        return n;
    }
    // What the alarm window started last does for slot `s` of the file
    // (taken: removed) when its write fails: handed over; then it ends.
    void alarm_window_hands_over(int s) {
        ASSERT_TRUE(alarms::affida_cambio({on_file().allarmi[s], std::nullopt, std::nullopt}));
        fakes_.processes->exit_codes[fakes_.processes->next_pid - 1] = 0;
        fakes_.processes->alive.clear();
    }
    mon::AvvisoInSospeso* told() { return ui::app().loaded_form<mon::AvvisoInSospeso>(); }
};

TEST_F(MonitorPending, WhatAnAlarmWindowHandedOverCountsAtOnceAndIsWrittenOnceItCanBe) {
    save(-1, 10);
    read_only(true);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    ASSERT_EQ(started("rizedez"), 1);
    // A handed over: said once, with the file and why, and B is next.
    alarm_window_hands_over(1);
    ui::app().advance(250);
    ASSERT_NE(told(), nullptr);
    EXPECT_TRUE(told()->visible());
    EXPECT_EQ(told()->testo_mostrato(),
              "What was done for the alarm was not saved: it will be written as soon as the "
              "file can be written.\n" +
                  data_path() + ": Read-only file system");
    EXPECT_EQ(f->c("fissato").caption(), "12:00:10 PM");
    ui::app().advance(5000);
    EXPECT_EQ(started("rizedez"), 1) << "A started again";
    // B at its time, the file still read-only; handed over too: the message
    // open says it already.
    ui::app().advance(5000);
    ASSERT_EQ(started("rizedez"), 2);
    alarm_window_hands_over(2);
    ui::app().advance(250);
    EXPECT_TRUE(told()->visible());

    // A monitor started again while the folder is still read-only starts no
    // alarm window for either, and says what waits to be written.
    ui::app().reset();
    mon::reset();
    f = start_monitor();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(told(), nullptr);
    EXPECT_TRUE(told()->visible());
    ui::app().advance(10000);
    EXPECT_EQ(started("rizedez"), 2);
    EXPECT_EQ(alarms::leggi_sospesi().cambi.size(), 2u);

    // Writable: both written within the second, once; the message goes.
    read_only(false);
    ui::app().advance(1000);
    EXPECT_EQ(on_file().allarmi[1].attivo, 0);
    EXPECT_EQ(on_file().allarmi[2].attivo, 0);
    EXPECT_EQ(alarms::leggi_sospesi().stato, alarms::StatoSospesi::Nessuno);
    EXPECT_EQ(told(), nullptr);
    const rt::Bytes written = file();
    ui::app().advance(10000);
    EXPECT_EQ(file(), written);
    EXPECT_EQ(started("rizedez"), 2);
    EXPECT_TRUE(fakes_.dialogs->shown.size() == fakes_.dialogs->notices.size());
}

// Nothing set in the file but what waits to be written: the monitor, shown
// or not, looks each second (a folder made writable by a mount tells no
// watch), and stops once it is written.
TEST_F(MonitorPending, WhatWaitsToBeWrittenIsTriedEachSecondThenTheWatchRests) {
    save(-1, -1);
    read_only(true);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    f->c("Check3").click();  // as its icon, nobody sees it
    ui::app().advance(250);
    ASSERT_EQ(started("rizedez"), 1);
    alarm_window_hands_over(1);
    ui::app().advance(2000);  // a second at least between two starts
    ASSERT_EQ(started("rizedez"), 2);
    alarm_window_hands_over(2);
    ui::app().advance(250);
    EXPECT_TRUE(f->c("Timer1").enabled());
    EXPECT_LE(f->c("Timer1").interval(), 1000);
    read_only(false);
    ui::app().advance(1000);
    EXPECT_EQ(on_file().allarmi[1].attivo, 0);
    EXPECT_EQ(alarms::leggi_sospesi().stato, alarms::StatoSospesi::Nessuno);
    ui::app().advance(1000);
    EXPECT_FALSE(f->c("Timer1").enabled()) << "the watch alone wakes it now";
}

// The editor the monitor started, once it took its guard, is waited for by
// that guard: an editor that ends and says why (its guard let go, its
// process still there, the flag not written) holds back no alarm. Where the
// guard leaves no mark of its taking, its process is waited for. An editor
// already open is brought to the front, no second one started.
TEST_F(MonitorPending, TheEditorIsWaitedForByItsGuardOnceItTookIt) {
    // Its taking is told by the guard's mark, or, where the guard leaves
    // none, by the guard seen held at one of the monitor's looks; a taking
    // neither shows leaves the wait to its process.
    struct Caso {
        bool marks, seen;
        int rang_while_it_lives;
    };
    for (const Caso& c :
         {Caso{true, true, 1}, Caso{false, true, 1}, Caso{true, false, 1}, Caso{false, false, 0}}) {
        SCOPED_TRACE(std::string(c.marks ? "marks" : "no mark") + (c.seen ? ", seen" : ", unseen"));
        ui::app().reset();
        mon::reset();
        fakes_.processes->started.clear();
        fakes_.locks->marks = c.marks;
        fakes_.store->unwritable = 30;  // EROFS: the flag says nothing
        save(60, 120);
        mon::Tempallo* f = start_monitor();
        ASSERT_NE(f, nullptr);
        f->c("inserisci").click();
        ASSERT_EQ(started("scheduler"), 1);
        const int editor = fakes_.processes->next_pid - 1;
        // It takes its guard, then lets it go and says why, its process
        // still there.
        fakes_.locks->others.insert("scheduler");
        ++fakes_.locks->taken["scheduler"];
        if (c.seen) ui::app().advance(1000);
        fakes_.locks->others.clear();
        ui::app().advance(61000);
        EXPECT_EQ(started("rizedez"), c.rang_while_it_lives);
        fakes_.processes->alive[editor] = false;
        ui::app().advance(500);
        EXPECT_EQ(started("rizedez"), 1);
        fakes_.processes->alive.clear();
        fakes_.store->unwritable.reset();
    }
    fakes_.locks->others.insert("scheduler");
    mon::Tempallo* f = ui::app().loaded_form<mon::Tempallo>();
    ASSERT_NE(f, nullptr);
    ui::app().advance(500);
    const int editors = started("scheduler");
    f->c("inserisci").click();
    EXPECT_EQ(started("scheduler"), editors);
}

}  // namespace
