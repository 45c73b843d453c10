// The monitor headless with fakes on the virtual clock: the watch, the two
// waits, the record-1 writes, the icon and its stand-in.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "alarms/model/richiamo.h"
#include "alarms/runtime/regole.h"
#include "alarms/runtime/tempallo.h"
#include "alarms/upgrade/radurovemento.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "tests/alarms/editor/editor_fixture.h"
#include "tests/alarms/runtime/monitor_fixture.h"
#include "tests/support/processo_reale.h"

namespace {

using alarms::ole_da_data;
using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::Ge;
using ::testing::Le;
using ::testing::SizeIs;
namespace mon = alarms::mon;

class Monitor : public montest::MonitorTest {
  protected:
    void SetUp() override {
        MonitorTest::SetUp();
        now_ = ole_da_data(2026, 3, 2) + 0.5;
    }
    void save_slot1(double due, const char* lingua = "en") {
        alarms::Tabella t;
        t.testata.numero_allarmi = 365;
        t.testata.lingua = lingua;
        for (int i = 0; i < 16; ++i)
            t.testata.riservato2[i] = static_cast<std::uint8_t>(i + 1);
        if (due > 0) {
            t.allarmi[1].scadenza = t.allarmi[1].data = due;
            t.allarmi[1].attivo = -1;
            t.allarmi[1].testo = "x";
        }
        ASSERT_TRUE(alarms::ordina_salva(t));
    }
    mon::Tempallo* start_monitor() {
        ui::app().dispatch([] { mon::Main(); });
        return ui::app().loaded_form<mon::Tempallo>();
    }
    std::string key(const char* app, const char* k) {
        return fakes_.store->get(app, "posizione", k, "?");
    }
    int started(const std::string& name) {
        int n = 0;
        for (auto& c : fakes_.processes->started)
            if (c.executable == fakes_.paths->install_folder() + "/" + name) ++n;
        return n;
    }
    std::int64_t ticks() const { return fakes_.clock->ticks; }
    // The times the loop wakes until `end`, on the virtual clock, running
    // each wake as it comes.
    std::vector<std::int64_t> wakes_until(std::int64_t end) {
        std::vector<std::int64_t> wakes;
        for (;;) {
            auto next = ui::app().next_wake_ms();
            if (!next || *next > end) break;
            ui::app().advance(std::max<std::int64_t>(*next - ticks(), 0));
            wakes.push_back(ticks());
        }
        ui::app().advance(end - ticks());
        return wakes;
    }
    double now_ = 0;
};

TEST_F(Monitor, ShowsDueTimeClockAndTimeLeft) {
    save_slot1(now_ + 1.5 + 1.0 / 86400);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible());
    EXPECT_EQ(f->caption(), "Tempallo");
    ui::app().advance(250);
    EXPECT_EQ(f->c("mancanti").caption(), "2 days");
    EXPECT_EQ(f->c("fissato").caption(), "12:00:01 AM");
    EXPECT_EQ(f->c("orologio").caption(), "12:00:00 PM");
    EXPECT_EQ(f->c("inserisci").caption(), "set alarms");
    EXPECT_EQ(f->c("Label2").caption(), "Sound");
    save_slot1(now_ + (23 * 60 + 59) / 1440.0);
    ui::app().advance(250);
    // The time left is a duration, also in the minimized window's caption.
    EXPECT_EQ(f->c("mancanti").caption(), "23:59:00");
    f->window_state = 1;
    ui::app().advance(500);
    EXPECT_EQ(f->caption(), "23:58:59");
    EXPECT_EQ(started("rizedez"), 0);
}

TEST_F(Monitor, NothingSetStopsTheWatchAndHidesTheLabels) {
    save_slot1(0);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    EXPECT_FALSE(f->c("Timer1").enabled());
    EXPECT_FALSE(f->c("mancanti").visible());
    EXPECT_EQ(f->c("mancanti").caption(), "");
}

TEST_F(Monitor, ADueSlotStartsRizedezOnceAndTheWaitEndsOnNoOrOnItsEnd) {
    save_slot1(now_ - 1.0 / 86400);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    ASSERT_EQ(started("rizedez"), 1);
    EXPECT_EQ(fakes_.processes->started.back().state, svc::WindowState::kMinimized);
    EXPECT_EQ(key("Tempallo\\rizedez", "running"), "si");
    int pid = fakes_.processes->next_pid - 1;
    ui::app().advance(5000);
    EXPECT_EQ(started("rizedez"), 1);  // waiting
    // rizedez handled the appointment and said "no".
    save_slot1(now_ + 2);
    fakes_.store->save("Tempallo\\rizedez", "posizione", "running", "no");
    ui::app().advance(500);
    EXPECT_EQ(started("rizedez"), 1);
    EXPECT_TRUE(f->c("Timer1").enabled());
    EXPECT_EQ(f->c("mancanti").caption(), "2 days");

    // Again, and this time rizedez ends without writing "no".
    save_slot1(now_ - 1.0 / 86400);
    ui::app().advance(500);
    ASSERT_EQ(started("rizedez"), 2);
    pid = fakes_.processes->next_pid - 1;
    save_slot1(now_ + 1);
    fakes_.processes->alive[pid] = false;
    ui::app().advance(500);
    EXPECT_EQ(started("rizedez"), 2);
    EXPECT_TRUE(f->c("Timer1").enabled());
}

TEST_F(Monitor, AProgramThatCannotStartIsToldOnceAndNotWaitedFor) {
    save_slot1(now_ - 1.0 / 86400);
    fakes_.processes->require_existing_file = true;  // no rizedez there
    fakes_.dialogs->answers = {1};
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(2000);
    EXPECT_EQ(started("rizedez"), 1);
    EXPECT_EQ(key("Tempallo\\rizedez", "running"), "no");
    EXPECT_EQ(fakes_.dialogs->shown.size(), 1u);
    EXPECT_FALSE(f->c("Timer1").enabled());
}

TEST_F(Monitor, TheEditorWaitHoldsAlarmsAndReenablesTheWatch) {
    save_slot1(0);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    EXPECT_FALSE(f->c("Timer1").enabled());
    f->c("inserisci").click();
    EXPECT_EQ(started("scheduler"), 1);
    EXPECT_EQ(key("Tempallo\\scheduler", "stp"), "True");
    // The editor saves an appointment already due: no alarm while it runs.
    save_slot1(now_ - 1.0 / 86400);
    ui::app().advance(2000);
    EXPECT_EQ(started("rizedez"), 0);
    fakes_.store->save("Tempallo\\scheduler", "posizione", "stp", "0");
    ui::app().advance(250);
    EXPECT_TRUE(f->c("Timer1").enabled());
    ui::app().advance(250);
    EXPECT_EQ(started("rizedez"), 1);
}

TEST_F(Monitor, NoAlarmWhileAnEditorRunsThatItDidNotStart) {
    save_slot1(now_ - 1.0 / 86400);
    fakes_.locks->others.insert("scheduler");
    start_monitor();
    ui::app().advance(2000);
    EXPECT_EQ(started("rizedez"), 0);
    fakes_.locks->others.clear();
    ui::app().advance(250);
    EXPECT_EQ(started("rizedez"), 1);
}

TEST_F(Monitor, RecordOneWritesChangeOnlyTheirOwnFields) {
    save_slot1(now_ + 1, "it");
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    rt::Bytes before = file();
    f->c("tedesco").click();
    EXPECT_EQ(f->c("esci").caption(), "EXIT");
    EXPECT_EQ(f->c("inserisci").caption(), "Wecker stellen");
    rt::Bytes after = file();
    edtest::Bytes expected;
    expected.b = before;
    expected.text(66, "de", 66);
    EXPECT_EQ(after, expected.b);
    f->c("Check1").click();
    expected.i16(134, -1);
    EXPECT_EQ(file(), expected.b);
}

// A file of an older length written a moment ago may still be being written:
// it is told once it has kept still for five seconds.
TEST_F(Monitor, AnOlderFormatCountsAsNothingSetAndIsSaidOnce) {
    write_file(rt::Bytes(154 * 366, 1));
    fakes_.dialogs->answers = {1};
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(1000);
    EXPECT_EQ(fakes_.dialogs->shown.size(), 0u);
    ui::app().advance(5000);
    EXPECT_EQ(started("rizedez"), 0);
    EXPECT_EQ(fakes_.dialogs->shown.size(), 1u);
    EXPECT_EQ(file(), rt::Bytes(154 * 366, 1));
}

TEST_F(Monitor, IconModeHidesTheWindowAndItsMenuWorks) {
    save_slot1(now_ + 1);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    f->c("Check3").click();
    EXPECT_FALSE(f->visible());
    EXPECT_TRUE(fakes_.tray->visible);
    EXPECT_EQ(fakes_.tray->tip, "Tempallo");
    EXPECT_EQ(key("Tempallo", "IconTray"), "True");
    // Closing only hides it while the icon is in use.
    f->close_box();
    EXPECT_TRUE(f->loaded());
    fakes_.tray->send(0x203);
    EXPECT_TRUE(f->visible());
    fakes_.tray->choices = {6};  // Exit
    fakes_.tray->send(0x205);
    ASSERT_EQ(fakes_.tray->menus.size(), 1u);
    EXPECT_EQ(fakes_.tray->menus[0][1].caption, "set alarms");
    EXPECT_TRUE(ui::app().ended());
    EXPECT_FALSE(fakes_.tray->visible);
    EXPECT_EQ(key("Tempallo", "Windowstate"), "1");
}

TEST_F(Monitor, WithoutANotificationAreaAStandInWindowKeepsTheMenu) {
    fakes_.tray->there = false;
    save_slot1(now_ + 1);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    f->c("Check3").click();
    auto* stand_in = ui::app().loaded_form<mon::IconaTempallo>();
    ASSERT_NE(stand_in, nullptr);
    EXPECT_TRUE(stand_in->visible());
    // The icon's menu: captions in the header's language, and the check mark
    // of "Launch on StartUp" following a choice made in the stand-in.
    const char* voci[] = {"mnu_open", "mnu_setup", "mnu_start", "sep1",
                          "mnu_help", "sep2",      "mnu_exit"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(stand_in->c("voce", i).caption(), f->c(voci[i]).caption()) << i;
    EXPECT_EQ(stand_in->c("voce", 1).caption(), "set alarms");
    EXPECT_EQ(stand_in->c("voce", 6).caption(), "EXIT");
    for (bool expected : {true, false}) {
        stand_in->c("voce", 2).click();
        EXPECT_EQ(f->c("mnu_start").checked(), expected);
        EXPECT_EQ(stand_in->c("voce", 2).checked(), expected);
        EXPECT_EQ(key("Tempallo", "StartUp"), expected ? "True" : "False");
    }
    stand_in->c("voce", 0).click();  // "Tempallo" restores the window
    EXPECT_TRUE(f->visible());
}

// Nobody sees the window: the monitor wakes at the due time and when the
// file watch tells of a change of the file; a far due time is aimed at again
// once a minute. Shown again, it ticks at full pace with its labels filled.
TEST_F(Monitor, HiddenItWakesOnlyAtTheDueTimeAndOnAChangeOfTheFile) {
    save_slot1(now_ + 150.3 / 86400);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    f->c("Check3").click();
    ASSERT_FALSE(f->visible());
    // The tick armed at the start, then one a minute, then the due time.
    EXPECT_THAT(wakes_until(150000), ElementsAre(250, 60250, 120250));
    EXPECT_EQ(started("rizedez"), 0);
    auto last = wakes_until(150500);  // then the wait for rizedez
    ASSERT_EQ(last.size(), 1u);
    EXPECT_THAT(last[0], AllOf(Ge(150300), Le(150302)));
    EXPECT_EQ(started("rizedez"), 1);

    // The editor, started elsewhere, puts a nearer appointment in the file.
    ui::app().reset();
    mon::reset();
    save_slot1(alarms::adesso_ole() + 1);
    std::int64_t start = ticks();
    f = start_monitor();
    ASSERT_FALSE(f->visible());  // started as the icon, as the last run left it
    EXPECT_THAT(wakes_until(start + 60000), ElementsAre(start + 250));
    fakes_.clock->advance_ms(5000);
    save_slot1(alarms::adesso_ole() + 10.0 / 86400);
    ASSERT_TRUE(fakes_.watch->change(data_path()));
    start = ticks();
    last = wakes_until(start + 10100);
    ASSERT_EQ(last.size(), 1u);
    EXPECT_THAT(last[0] - start, AllOf(Ge(10000), Le(10002)));
    EXPECT_EQ(started("rizedez"), 2);

    ui::app().reset();
    mon::reset();
    save_slot1(alarms::adesso_ole() + 1);
    f = start_monitor();
    ASSERT_FALSE(f->visible());
    ui::app().advance(2000);
    fakes_.tray->send(0x203);  // shown again
    EXPECT_TRUE(f->visible());
    EXPECT_EQ(f->c("Timer1").interval(), 250);
    EXPECT_FALSE(f->c("orologio").caption().empty());
    EXPECT_THAT(wakes_until(ticks() + 1000), SizeIs(4));
}

// Minimized, the caption shows the time left: the monitor wakes when its text
// changes and at the due time, and for nothing else.
TEST_F(Monitor, MinimizedItWakesWhenTheCaptionChanges) {
    struct Case {
        double left_s;  // time left at the start
        std::int64_t until;
        std::vector<std::int64_t> wakes;  // on the virtual clock, from the start
        std::string caption;              // at the end
    };
    // 1.5 days + 30 s: "2 days" until 1.5 days are left, then "1 days".
    // 3.4 s: the duration rounded to the second changes at 2.5, 1.5 and 0.5 s
    // left, and the alarm starts at 3.4 s.
    const Case cases[] = {
        {1.5 * 86400 + 30, 100000, {250, 30001, 90001}, "1 days"},
        {3.4, 3500, {250, 901, 1901, 2901, 3401}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left_s);
        ui::app().reset();
        mon::reset();
        fakes_.store->save("Tempallo", "posizione", "Windowstate", "1");
        save_slot1(alarms::adesso_ole() + c.left_s / 86400);
        const std::int64_t start = ticks();
        mon::Tempallo* f = start_monitor();
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->window_state, 1);
        std::vector<std::int64_t> wakes;
        for (std::int64_t w : wakes_until(start + c.until))
            wakes.push_back(w - start);
        ASSERT_EQ(wakes.size(), c.wakes.size()) << ::testing::PrintToString(wakes);
        for (std::size_t i = 0; i < wakes.size(); ++i)
            EXPECT_THAT(wakes[i], AllOf(Ge(c.wakes[i]), Le(c.wakes[i] + 1))) << i;
        if (c.caption != "-") {
            EXPECT_EQ(f->caption(), c.caption);
        }
    }
    EXPECT_EQ(started("rizedez"), 1);
}

// A watch that stopped (a file of the older format, the file removed, nothing
// set) starts again when a change of the file leaves it current with an
// appointment: in the file's language, with its labels and caption, and the
// appointment rings at its due time. A change that leaves nothing set keeps
// it stopped, and the older format is told once.
TEST_F(Monitor, AStoppedWatchStartsAgainWhenTheFileGetsAnAppointment) {
    double t0 = 0;  // the start of each run
    // The appointment every run ends with, in German, due 30 s after the start.
    auto appointment = [&] { save_slot1(t0 + 30.0 / 86400, "de"); };
    // The same appointment in a file of 154-byte records, the older format.
    auto older_format = [&] {
        edtest::Bytes b(154 * 367);
        b.text(66, "de", 66);
        b.i16(132, 365);
        const std::size_t slot1 = 2 * 154;
        b.f64(slot1 + 6, t0 + 30.0 / 86400);
        b.f64(slot1 + 14, t0 + 30.0 / 86400);
        b.i16(slot1 + 22, -1);
        b.text(slot1 + 28, "x", 120);
        write_file(b.b);
    };
    struct Case {
        const char* what;
        std::function<void()> start_on;  // the file the monitor starts on
        std::function<void()> stop;      // a change told that leaves nothing set
        std::function<void()> set;       // the change that sets the appointment
    };
    const Case cases[] = {
        {"older format, then converted",
         [&] {
             // Written long ago: told at the start.
             write_file(rt::Bytes(154 * 366, 1));
             edtest::backdate(data_path());
         },
         older_format,
         [] {
             EXPECT_EQ(alarms::esegui_conversione(alarms::Conversione::SorgenteB)
                           .rfind("Conversione eseguita", 0),
                       0u);
         }},
        {"removed, then written anew", [&] { save_slot1(now_ + 1); },
         [&] { rt::remove_file(data_path()); }, appointment},
        {"nothing set, then an editor started elsewhere", [&] { save_slot1(now_ + 1); },
         [&] { save_slot1(0); }, appointment},
    };
    enum class Window { Shown, Minimized, Icon };
    fakes_.dialogs->default_answer = 1;
    for (const Case& c : cases) {
        for (Window w : {Window::Shown, Window::Minimized, Window::Icon}) {
            SCOPED_TRACE(std::string(c.what) + " / window " + std::to_string(static_cast<int>(w)));
            ui::app().reset();
            mon::reset();
            fakes_.store->save("Tempallo", "posizione", "Windowstate",
                               w == Window::Minimized ? "1" : "0");
            fakes_.store->save("Tempallo", "posizione", "IconTray",
                               w == Window::Icon ? "True" : "False");
            const std::size_t said = fakes_.dialogs->shown.size();
            const int rang = started("rizedez");
            t0 = alarms::adesso_ole();
            const std::int64_t start = ticks();
            c.start_on();
            mon::Tempallo* f = start_monitor();
            ASSERT_NE(f, nullptr);
            ui::app().advance(250);
            c.stop();
            ASSERT_TRUE(fakes_.watch->change(data_path()));
            ui::app().advance(1000);
            ASSERT_FALSE(f->c("Timer1").enabled());
            EXPECT_FALSE(f->c("mancanti").visible());
            EXPECT_LE(fakes_.dialogs->shown.size(), said + 1);

            c.set();
            ASSERT_TRUE(fakes_.watch->change(data_path()));
            EXPECT_TRUE(f->c("Timer1").enabled());
            EXPECT_EQ(f->c("inserisci").caption(), "Wecker stellen");
            EXPECT_EQ(f->c("esci").caption(), "EXIT");
            EXPECT_EQ(f->c("Label2").caption(), "Ton");
            EXPECT_EQ(f->c("mancanti").caption(), "00:00:29");  // 28.75 s left
            EXPECT_FALSE(f->c("fissato").caption().empty());
            EXPECT_EQ(f->caption(), w == Window::Minimized ? "00:00:29" : "Tempallo");
            if (w == Window::Shown) {
                EXPECT_TRUE(f->c("mancanti").visible());
            }

            ui::app().advance(start + 29700 - ticks());
            EXPECT_EQ(started("rizedez"), rang);
            ui::app().advance(600);
            EXPECT_EQ(started("rizedez"), rang + 1);
            EXPECT_EQ(fakes_.dialogs->shown.size() - said,
                      std::string(c.what).rfind("older", 0) == 0 ? 1u : 0u);
        }
    }
}

// After the alarm window handled the last appointment (it fired, was snoozed
// once, fired again and was closed), the file's header still says an
// appointment is set: the watch goes on with the clock, and neither the due
// time nor the time left shows anything.
TEST_F(Monitor, WithNoAppointmentDueTheTimeLeftShowsNothing) {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "en";
    t.testata.rizedez_impostato = -1;  // as the editor saves it
    t.allarmi[1].scadenza = t.allarmi[1].data = now_ - 1.0 / 86400;
    t.allarmi[1].attivo = -1;
    t.allarmi[1].testo = "tea";
    ASSERT_TRUE(alarms::ordina_salva(t));
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    ASSERT_EQ(started("rizedez"), 1);
    // The alarm window: snoozed by a minute, then "no".
    auto handled = [&](const std::function<void(alarms::Tabella&)>& answer) {
        alarms::Tabella on_file = alarms::leggi_tabella(file()).tabella;
        answer(on_file);
        ASSERT_TRUE(alarms::ordina_salva(on_file));
        fakes_.store->save("Tempallo\\rizedez", "posizione", "running", "no");
    };
    handled([&](alarms::Tabella& x) {
        alarms::proroga_primo(x, alarms::kMinuti, 1, alarms::adesso_ole());
    });
    ui::app().advance(500);
    EXPECT_EQ(f->c("mancanti").caption(), "00:00:58");  // due at 59 s, 0.75 s gone
    ui::app().advance(60000);
    ASSERT_EQ(started("rizedez"), 2);
    handled([](alarms::Tabella& x) { alarms::rimuovi_primo(x); });  // EXIT
    ui::app().advance(500);
    EXPECT_TRUE(f->c("Timer1").enabled());
    EXPECT_EQ(f->c("mancanti").caption(), "");
    EXPECT_EQ(f->c("fissato").caption(), "");
    EXPECT_EQ(f->c("orologio").caption(), "12:01:01 PM");
    f->window_state = 1;
    ui::app().advance(250);
    EXPECT_EQ(f->caption(), "-");
    EXPECT_EQ(started("rizedez"), 2);
}

// Minimized with less than a day left, the caption counts down every second
// in memory: the key `nome` is stored when the window is minimized, restored
// and closed, and the minute between writes nothing at all.
TEST_F(Monitor, TheCountdownOfAMinimizedWindowStaysInMemory) {
    class CountingStore : public svc::FakeStore {
      public:
        void save(const std::string& app, const std::string& section, const std::string& key,
                  const std::string& value) override {
            saved.push_back(key + "=" + value);
            FakeStore::save(app, section, key, value);
        }
        std::vector<std::string> saved;
    };
    auto store = std::make_shared<CountingStore>();
    svc::get().store = store;
    save_slot1(now_ + 7200.2 / 86400);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    ui::app().advance(250);
    store->saved.clear();
    f->window_state = 1;  // the user minimizes it
    ui::app().advance(250);
    EXPECT_EQ(f->caption(), "02:00:00");
    EXPECT_THAT(store->saved, ElementsAre("nome=02:00:00"));
    store->saved.clear();
    ui::app().advance(60000);
    EXPECT_EQ(f->caption(), "01:59:00");
    EXPECT_THAT(store->saved, ElementsAre());
    f->window_state = 0;  // restored
    ui::app().advance(1000);
    EXPECT_EQ(f->caption(), "Tempallo");
    EXPECT_THAT(store->saved, ElementsAre("nome=Tempallo"));
    store->saved.clear();
    f->window_state = 1;
    ui::app().advance(250);
    f->close_box();
    EXPECT_TRUE(ui::app().ended());
    // 7200.2 s - 61.75 s
    EXPECT_EQ(store->saved.front(), "nome=01:58:58");
    EXPECT_EQ(store->saved.back(), "nome=01:58:58");
}

// Without a notification area, every way of hiding the restored window
// leaves the stand-in, so the running monitor can always be reached.
TEST_F(Monitor, TheStandInComesBackWheneverTheWindowHides) {
    fakes_.tray->there = false;
    save_slot1(now_ + 1);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    f->c("Check3").click();
    auto* stand_in = ui::app().loaded_form<mon::IconaTempallo>();
    ASSERT_NE(stand_in, nullptr);
    const std::function<void()> hides[] = {
        [&] { f->c("esci").click(); },
        [&] { f->close_box(); },
        [&] { f->c("esci").click(); },
    };
    for (const auto& hide : hides) {
        stand_in->c("apri").click();  // restored from the stand-in
        EXPECT_TRUE(f->visible());
        hide();
        EXPECT_TRUE(f->loaded());
        EXPECT_FALSE(f->visible());
        ASSERT_TRUE(stand_in->loaded());
        EXPECT_TRUE(stand_in->visible());
    }
    // Exit in its menu still ends the monitor.
    stand_in->c("voce", 6).click();
    EXPECT_TRUE(ui::app().ended());
}

// Another start of a program asks the running one for its window.
TEST_F(Monitor, ASecondStartReachesTheRunningOne) {
    const std::string name = "test-" + std::to_string(::getpid());
    EXPECT_FALSE(alarms::richiama(name));  // nobody listens yet
    int fd = alarms::ascolta_richiami(name);
    ASSERT_GE(fd, 0);
    EXPECT_LT(alarms::ascolta_richiami(name), 0);  // one listener only
    EXPECT_FALSE(alarms::accetta_richiamo(fd));    // nothing pending
    EXPECT_TRUE(alarms::richiama(name));
    EXPECT_TRUE(alarms::accetta_richiamo(fd));
    ::close(fd);
    EXPECT_FALSE(alarms::richiama(name));  // gone with the program

    // The monitor answers a request by showing its window. It listens by
    // what its data folder is and by its path; the request comes on one of
    // them, which the window system's watch finds readable.
    std::vector<std::pair<int, std::function<ui::Form*()>>> watched;
    alarms::imposta_osservatore(
        [&](int fd2, std::function<ui::Form*()> r) { watched.emplace_back(fd2, std::move(r)); });
    save_slot1(now_ + 1);
    mon::Tempallo* f = start_monitor();
    alarms::imposta_osservatore(nullptr);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(watched.size(), 2u);
    f->c("Check3").click();
    EXPECT_FALSE(f->visible());
    ASSERT_TRUE(alarms::richiama("Tempallo"));
    ui::Form* shown = nullptr;
    int requests = 0;
    for (auto& w : watched) {
        pollfd p{w.first, POLLIN, 0};
        if (::poll(&p, 1, 0) != 1) continue;
        ++requests;
        ui::app().dispatch([&] { shown = w.second(); });
    }
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(shown, f);
    EXPECT_TRUE(f->visible());
    EXPECT_EQ(f->window_state, 0);
    for (auto& w : watched)
        ::close(w.first);
}

// The file a first start creates has a language: the calculator's when its
// settings give one of the four, else Italian; a header whose language is
// none of the four reads as Italian.
TEST_F(Monitor, ANewFileGetsALanguageAndAnUnknownOneReadsAsItalian) {
    struct Case {
        const char* calculator;  // the calculator's language; nullptr: no settings file
        const char* header;      // nullptr: no appointment file yet
        const char* on_file;
        const char* inserisci;
    } cases[] = {
        {nullptr, nullptr, "it", "inserisci allarmi"}, {"de", nullptr, "de", "Wecker stellen"},
        {"es", nullptr, "es", "inserta alarma"},       {"xx", nullptr, "it", "inserisci allarmi"},
        {"en", "", "", "inserisci allarmi"},  // an existing file keeps its field
        {nullptr, "fr", "fr", "inserisci allarmi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.calculator ? c.calculator : "-") + "/" +
                     (c.header ? c.header : "-"));
        ui::app().reset();
        mon::reset();
        alarms::reset_suite();
        rt::remove_file(data_path());
        const std::string settings = calc::impostazioni::percorso();
        rt::remove_file(rt::native_path(settings));
        if (c.calculator) {
            // The calculator's first run, then its language menu.
            ASSERT_TRUE(calc::impostazioni::crea());
            calc::sh().lingua = c.calculator;
            ASSERT_TRUE(calc::impostazioni::salva_record(calc::impostazioni::kLingua));
        }
        if (c.header) {
            alarms::Tabella t;
            t.testata.numero_allarmi = 365;
            t.testata.lingua = c.header;
            ASSERT_TRUE(alarms::ordina_salva(t));
        }
        mon::Tempallo* f = start_monitor();
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(alarms::leggi_tabella(file()).tabella.testata.lingua, c.on_file);
        EXPECT_EQ(f->c("inserisci").caption(), c.inserisci);
        f->c("esci").click();  // closing writes the header back as it is
        EXPECT_EQ(alarms::leggi_tabella(file()).tabella.testata.lingua, c.on_file);
    }
}

TEST_F(Monitor, ASecondInstanceWritesNothing) {
    fakes_.locks->others.insert("Tempallo");
    fakes_.dialogs->answers = {1};
    EXPECT_EQ(start_monitor(), nullptr);
    EXPECT_EQ(fakes_.dialogs->shown.back(), "Il programma richiesto \u00E8 gi\u00E0 aperto.");
    EXPECT_TRUE(rt::look_up(data_path()).no());
}

TEST_F(Monitor, StartUpChoiceAndCompactHeight) {
    save_slot1(now_ + 1);
    mon::Tempallo* f = start_monitor();
    ASSERT_NE(f, nullptr);
    f->c("Check2").click();
    EXPECT_EQ(key("Tempallo", "StartUp"), "True");
    EXPECT_EQ(started("StartUp"), 1);
    // The helper is handed the choice itself, whatever the store keeps.
    EXPECT_EQ(fakes_.processes->started.back().args, std::vector<std::string>{"True"});
    f->c("piccolo").click();
    EXPECT_EQ(f->height(), 600);  // only the row of the labels inside
    EXPECT_LT(f->client_height(), f->c("italiano").top());
    EXPECT_TRUE(f->topmost());
    f->c("piccolo").click();
    EXPECT_FALSE(f->topmost());
}

// The autostart entry starts the monitor from any folder: its Exec line
// quoted and escaped as desktop entries are read (worked by hand: quoting,
// then "%%" for "%", then the string escapes that double each backslash).
// Stored places off the screen (another, larger screen once) bring the
// windows back onto it; the full height after the compact one too.
TEST_F(Monitor, WindowsOpenAndStayOnTheScreen) {
    const int sw = ui::app().screen_width(), sh = ui::app().screen_height();
    auto on_screen = [&](const ui::Form& w) {
        return w.left() >= 0 && w.top() >= 0 && w.left() + w.width() <= sw &&
               w.top() + w.height() <= sh;
    };
    struct Place {
        const char* left;
        const char* top;
    } places[] = {{"45", "45"}, {"90000", "60000"}, {"-5000", "-900"}, {"100", "16000"}};
    for (const Place& p : places) {
        SCOPED_TRACE(std::string(p.left) + "," + p.top);
        ui::app().reset();
        mon::reset();
        fakes_.store->save("Tempallo", "posizione", "orrizzontale", p.left);
        fakes_.store->save("Tempallo", "posizione", "verticale", p.top);
        fakes_.store->save("Tempallo", "posizione", "pic", "True");
        save_slot1(now_ + 1);
        mon::Tempallo* f = start_monitor();
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(on_screen(*f));
        if (std::string(p.left) == "45") {  // a place on the screen is kept
            EXPECT_EQ(f->left(), 45);
            EXPECT_EQ(f->top(), 45);
        }
        f->c("piccolo").click();  // full height
        EXPECT_TRUE(on_screen(*f));

        ui::app().reset();
        fakes_.store->save("Tempallo\\scheduler", "posizione", "RS_orr", p.left);
        fakes_.store->save("Tempallo\\scheduler", "posizione", "RS_vert", p.top);
        alarms::Form17* ed = start();
        ASSERT_NE(ed, nullptr);
        EXPECT_TRUE(on_screen(*ed));
    }
}

TEST(AutostartEntry, WrittenQuotedAndRemoved) {
    struct Case {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/q/Tempallo/Tempallo", R"(Exec="/opt/q/Tempallo/Tempallo")"},
        {"/opt/my apps/Tempallo/Tempallo", R"(Exec="/opt/my apps/Tempallo/Tempallo")"},
        {"/opt/100%/Tempallo/Tempallo", R"(Exec="/opt/100%%/Tempallo/Tempallo")"},
        {"/opt/%u q/Tempallo", R"(Exec="/opt/%%u q/Tempallo")"},
        {"/opt/a$b/Tempallo", R"(Exec="/opt/a\\$b/Tempallo")"},
        {"/opt/a\"b`c/Tempallo", R"(Exec="/opt/a\\"b\\`c/Tempallo")"},
        {"/opt/a\\b/Tempallo", R"(Exec="/opt/a\\\\b/Tempallo")"},
    };
    std::string dir = processo_reale::temp_folder() + "/quorvant-autostart-XXXXXX";
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    struct Removed {
        const std::string& dir;
        ~Removed() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } removed{dir};
    const bool validator = std::system("command -v desktop-file-validate >/dev/null 2>&1") == 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        rt::remove_file(dir + "/tempallo.desktop");
        ASSERT_TRUE(alarms::aggiorna_avvio(true, dir, c.program));
        auto b = rt::read_file(dir + "/tempallo.desktop");
        ASSERT_TRUE(b);
        EXPECT_EQ(std::string(b->begin(), b->end()),
                  std::string("[Desktop Entry]\nType=Application\nName=Tempallo\n") + c.exec +
                      "\nX-GNOME-Autostart-enabled=true\n");
        if (validator) {
            EXPECT_EQ(std::system(("desktop-file-validate '" + dir + "/tempallo.desktop'").c_str()),
                      0);
        }
    }
    ASSERT_TRUE(alarms::aggiorna_avvio(false, dir, ""));
    EXPECT_TRUE(rt::look_up(dir + "/tempallo.desktop").no());
}

}  // namespace
