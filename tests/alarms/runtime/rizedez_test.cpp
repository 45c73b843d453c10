// rizedez headless with fakes on the virtual clock: what it shows, what the
// user's answer does to the file, and every way out releasing the monitor.
#include "alarms/runtime/rizedez.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "alarms/model/sospesi.h"
#include "alarms/runtime/tempallo.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/services/posix.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace {

using alarms::ole_da_data;
namespace rz = alarms::rz;

class Rizedez : public edtest::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        rz::reset();
        ui::app().error_reporter = [this](const std::exception& e) { errors_.push_back(e.what()); };
        now_ = ole_da_data(2026, 3, 2) + 0.5;  // the fixture's clock
    }
    void TearDown() override {
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        EditorTest::TearDown();
    }
    // A table with slot 1 due `ago` days ago and two later ones.
    alarms::Tabella table(double ago = 10.0 / 86400) {
        alarms::Tabella t;
        t.testata.numero_allarmi = 365;
        t.testata.lingua = "en";
        for (int s = 1; s <= 3; ++s) {
            alarms::Appuntamento& a = t.allarmi[s];
            a.scadenza = a.data = s == 1 ? now_ - ago : now_ + s;
            a.attivo = -1;
            a.ore = 12;
            a.testo = "appointment " + std::to_string(s);
            a.suono = "/sounds/ring.wav";
            a.suono_attivo = -1;
            a.intervallo = 1;
        }
        return t;
    }
    void save(alarms::Tabella t) { ASSERT_TRUE(alarms::ordina_salva(t)); }
    alarms::Tabella on_file() { return alarms::leggi_tabella(file()).tabella; }
    std::string running() {
        return fakes_.store->get("Tempallo\\rizedez", "posizione", "running", "?");
    }
    rz::Form2* fire() {
        fakes_.store->save("Tempallo\\rizedez", "posizione", "running", "si");
        ui::app().dispatch([] { rz::Main(); });
        return ui::app().loaded_form<rz::Form2>();
    }
    double now_ = 0;
    std::vector<std::string> errors_;
};

TEST_F(Rizedez, ADueAppointmentShowsAndChiudiRemovesIt) {
    save(table());
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible());
    EXPECT_TRUE(f->topmost());
    EXPECT_EQ(f->caption(), "Alarm");
    EXPECT_EQ(f->c("Text1").text(), "appointment 1");
    EXPECT_EQ(f->c("rizedez", 0).text(), "3/2/2026 11:59:50 AM");
    EXPECT_EQ(f->c("Combo1").text(), "Day/s");
    EXPECT_EQ(f->c("Text2").text(), "REPEAT IN");
    EXPECT_EQ(f->c("Command1").caption(), "EXIT");
    EXPECT_EQ(fakes_.sound->played, std::vector<std::string>{"/sounds/ring.wav"});
    EXPECT_EQ(running(), "si");
    ui::app().advance(500);
    EXPECT_EQ(f->c("rizedez", 1).text(), "3/2/2026 12:00:00 PM");
    f->c("Command1").click();
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(ui::app().exit_code, 0);
    EXPECT_EQ(running(), "no");
    alarms::Tabella t = on_file();
    EXPECT_EQ(t.allarmi[1].testo, "appointment 2");
    EXPECT_EQ(t.allarmi[2].testo, "appointment 3");
    EXPECT_EQ(t.allarmi[3].scadenza, 0);
    EXPECT_EQ(fakes_.store->get("Tempallo\\rizedez", "posizione", "WindowState").value, "2");
}

TEST_F(Rizedez, SnoozeOneHourMovesTheDueTime) {
    save(table());
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    f->c("Text3").user_text("1");
    f->c("Combo1").user_select(3);
    f->c("ok").click();
    alarms::Tabella t = on_file();
    int found = 0;
    for (int s = 1; s <= 3; ++s)
        if (t.allarmi[s].testo == "appointment 1") found = s;
    ASSERT_GT(found, 0);
    EXPECT_EQ(alarms::testo_data_ora(t.allarmi[found].scadenza, "it"), "02/03/2026 12:59:50");
    EXPECT_EQ(running(), "no");
}

TEST_F(Rizedez, ARecurringSnoozeAddsAOneShotCopyAndAdvances) {
    alarms::Tabella t0 = table();
    alarms::Appuntamento& a = t0.allarmi[1];
    a.ricorrente = 1;
    a.tipo_ricorrenza = 1;
    a.indice_giorno = 1;  // Mondays
    a.ore = 11;
    a.minuti = 59;
    a.secondi = 50;
    t0.allarmi[4].suono = "/deleted.wav";
    save(t0);
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    f->c("Text3").user_text("10");
    f->c("Combo1").user_select(4);
    f->c("ok").click();
    alarms::Tabella t = on_file();
    std::vector<std::string> rows;
    for (int s = 1; s <= 4; ++s)
        rows.push_back(alarms::testo_data_ora(t.allarmi[s].scadenza, "it") + " " +
                       t.allarmi[s].testo + " " + std::to_string(t.allarmi[s].ricorrente) + " " +
                       t.allarmi[s].suono);
    EXPECT_EQ(rows,
              (std::vector<std::string>{"02/03/2026 12:09:50 appointment 1 0 /sounds/ring.wav",
                                        "04/03/2026 12:00:00 appointment 2 0 /sounds/ring.wav",
                                        "05/03/2026 12:00:00 appointment 3 0 /sounds/ring.wav",
                                        "09/03/2026 11:59:50 appointment 1 1 /sounds/ring.wav"}));
}

TEST_F(Rizedez, AProgramOpensInsteadOfTheWindow) {
    std::string prog = fakes_.paths->program_folder() + "/tool";
    rt::write_file_atomic(prog, std::string("#!"));
    alarms::Tabella t0 = table();
    t0.allarmi[1].programma = "  " + prog;
    save(t0);
    fakes_.processes->require_existing_file = false;
    rz::Form2* f = fire();
    EXPECT_TRUE(f == nullptr || !f->visible());
    ASSERT_EQ(fakes_.processes->started.size(), 1u);
    EXPECT_EQ(fakes_.processes->started[0].executable, prog);
    EXPECT_EQ(fakes_.processes->started[0].folder, fakes_.paths->program_folder());
    EXPECT_TRUE(fakes_.processes->started[0].args.empty());
    EXPECT_EQ(on_file().allarmi[1].testo, "appointment 2");
    EXPECT_EQ(running(), "no");
}

// A program whose argument names no file: a beep, nothing started, and the
// appointment handled as after an opened program.
TEST_F(Rizedez, AProgramWithAMissingArgumentBeepsAndStartsNothing) {
    std::string prog = fakes_.paths->program_folder() + "/tool";
    rt::write_file_atomic(prog, std::string("#!"));
    alarms::Tabella t0 = table();
    t0.allarmi[1].programma = prog;
    t0.allarmi[1].argomento = fakes_.paths->program_folder() + "/gone.txt";
    t0.allarmi[1].suono_attivo = 0;
    save(t0);
    fakes_.processes->require_existing_file = false;
    rz::Form2* f = fire();
    EXPECT_TRUE(f == nullptr || !f->visible());
    EXPECT_TRUE(fakes_.processes->started.empty());
    EXPECT_EQ(fakes_.sound->beeps, 1);
    EXPECT_EQ(on_file().allarmi[1].testo, "appointment 2");
    EXPECT_EQ(running(), "no");
}

TEST_F(Rizedez, ShutdownAndWebAddress) {
    alarms::Tabella t0 = table();
    t0.allarmi[1].programma = fakes_.paths->windows_folder() + "/Rundll32.exe";
    t0.allarmi[1].argomento = "user.exe,exitwindows";
    save(t0);
    fire();
    EXPECT_EQ(fakes_.power->requests, 1);
    EXPECT_TRUE(fakes_.processes->started.empty());

    ui::app().reset();
    rz::reset();
    t0 = table();
    t0.allarmi[1].programma = "HTTPS://example.org";
    save(t0);
    fire();
    EXPECT_EQ(fakes_.shell->opened, std::vector<std::string>{"HTTPS://example.org"});
}

TEST_F(Rizedez, NothingDueShowsNothingAndReleasesTheMonitor) {
    save(table(-1.0));  // due tomorrow
    rz::Form2* f = fire();
    EXPECT_TRUE(f == nullptr || !f->visible());
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(running(), "no");
    EXPECT_EQ(on_file().allarmi[1].testo, "appointment 1");
}

TEST_F(Rizedez, TheSoundRepeatsEveryIntervalWhileTheBoxIsChecked) {
    alarms::Tabella t0 = table();
    t0.allarmi[1].ripeti = -1;
    t0.allarmi[1].intervallo = 3;
    save(t0);
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->c("Label1").visible());
    EXPECT_EQ(f->c("Label2").caption(), "3");
    ui::app().advance(9 * 60000);
    EXPECT_EQ(fakes_.sound->played.size(), 4u);  // at the firing, 3, 6 and 9 minutes
    f->c("Check1").click();
    ui::app().advance(9 * 60000);
    EXPECT_EQ(fakes_.sound->played.size(), 4u);
    f->c("Command2").click();
}

TEST_F(Rizedez, NoFreeSlotRefusesTheSnooze) {
    alarms::Tabella t0 = table();
    for (int s = 4; s <= 365; ++s) {
        t0.allarmi[s].attivo = -1;
        t0.allarmi[s].scadenza = now_ + s;
    }
    save(t0);
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    fakes_.dialogs->answers = {1};
    f->c("ok").click();
    EXPECT_EQ(fakes_.dialogs->shown.back(),
              "Impossible to postpone!\r\nMaximal numbers of appointments already inserted.");
    EXPECT_TRUE(f->visible());
    EXPECT_FALSE(ui::app().ended());
    f->c("Command3").click();
    EXPECT_TRUE(ui::app().ended());
}

TEST_F(Rizedez, TheCloseBoxAnswersLikeChiudi) {
    save(table());
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    f->close_box();
    ui::app().do_events();
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(running(), "no");
    EXPECT_EQ(on_file().allarmi[1].testo, "appointment 2");
}

// A guard without an answer is never free: the alarm window says so in a
// message nobody waits for, rings nothing and writes nothing; it takes the
// guard as soon as it answers, and rings with nobody having answered. The
// monitor's program that cannot be looked at is said beside the alarm, above
// it, and the alarm rings all the same.
TEST_F(Rizedez, WhatCannotBeAskedIsSaid) {
    save(table());
    const rt::Bytes before = file();
    fakes_.locks->unknown.insert("rizedez");
    EXPECT_EQ(fire(), nullptr);
    auto* told = ui::app().loaded_form<rz::AvvisoGuardia>();
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->visible());
    EXPECT_EQ(told->caption(), "rizedez");
    // In the language of the suite's file.
    EXPECT_EQ(told->testo_mostrato(),
              "It cannot be told whether this program is open:\nrizedez: Permission denied");
    EXPECT_TRUE(fakes_.dialogs->shown.empty()) << "a box waited for";
    told->c("ok").click();
    ui::app().advance(10000);
    EXPECT_FALSE(ui::app().is_loaded<rz::AvvisoGuardia>()) << "told again";
    EXPECT_EQ(ui::app().loaded_form<rz::Form2>(), nullptr);
    EXPECT_EQ(file(), before);
    EXPECT_FALSE(ui::app().ended());
    fakes_.locks->unknown.clear();
    ui::app().advance(1000);
    rz::Form2* f = ui::app().loaded_form<rz::Form2>();
    ASSERT_NE(f, nullptr) << "the guard taken, no alarm";
    EXPECT_TRUE(f->visible());
    EXPECT_EQ(f->c("Text1").text(), "appointment 1");
    EXPECT_EQ(ui::app().loaded_form<rz::AvvisoGuardia>(), nullptr) << "its problem passed";
    f->c("Command1").click();
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(on_file().allarmi[1].testo, "appointment 2");
    EXPECT_TRUE(fakes_.dialogs->shown.empty());

    ui::app().reset();
    rz::reset();
    save(table());
    const std::string monitor = fakes_.paths->install_folder() + "/Tempallo";
    rt::remove_file(monitor);
    ASSERT_TRUE(rt::make_folders(monitor));
    f = fire();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible());
    auto* monitor_told = ui::app().loaded_form<rz::AvvisoMonitor>();
    ASSERT_NE(monitor_told, nullptr);
    EXPECT_TRUE(monitor_told->visible());
    EXPECT_EQ(monitor_told->testo_mostrato(), "Non si pu\u00F2 sapere se il file c'\u00E8:\n" +
                                                  monitor + ": Al suo posto c'\u00E8 una cartella");
    EXPECT_EQ(ui::app().active_form(), monitor_told) << "the message is under the alarm";
    EXPECT_TRUE(monitor_told->topmost());
    EXPECT_TRUE(fakes_.dialogs->shown.empty());
    f->c("Command1").click();
    EXPECT_TRUE(ui::app().ended());
}

// The editor holding the file: the alarm window waits for it, ringing and
// writing nothing, and rings once the editor has closed, nobody starting it
// again (the editor opened and closed between two looks of the monitor
// changes nothing of that). Another alarm window holding the guard takes the
// occurrence: a copy the user started says so; one the monitor started, which
// the monitor waits for, ends at once with no box. A file of an older format
// is not taken: the exit code tells the monitor.
TEST_F(Rizedez, GuardsLeaveTheFileAsItWas) {
    save(table());
    rt::Bytes before = file();
    fakes_.locks->others.insert("scheduler");
    rz::Form2* f = fire();
    EXPECT_TRUE(f == nullptr || !f->visible());
    ui::app().advance(3000);
    EXPECT_FALSE(ui::app().ended());
    EXPECT_EQ(running(), "si");
    EXPECT_EQ(file(), before);
    EXPECT_TRUE(fakes_.dialogs->shown.empty());
    EXPECT_FALSE(ui::app().is_loaded<rz::AvvisoEditor>()) << "the editor open is no problem";
    fakes_.locks->others.clear();
    ui::app().advance(1000);
    f = ui::app().loaded_form<rz::Form2>();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible()) << "the alarm did not come once the editor closed";
    f->c("Command1").click();
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(ui::app().exit_code, 0);
    EXPECT_EQ(on_file().allarmi[1].testo, "appointment 2");

    ui::app().reset();
    rz::reset();
    save(table());
    before = file();
    fakes_.locks->others = {"rizedez"};
    fakes_.dialogs->answers = {1};
    fire();
    EXPECT_EQ(fakes_.dialogs->shown.back(), "Cannot load program again.");
    EXPECT_EQ(running(), "si");
    EXPECT_EQ(file(), before);
    EXPECT_EQ(ui::app().exit_code, 0);  // the one running takes it

    ui::app().reset();
    rz::reset();
    fakes_.dialogs->shown.clear();
    fakes_.store->save("Tempallo\\rizedez", "posizione", "running", "si");
    ui::app().dispatch([] { rz::Main(true); });
    EXPECT_TRUE(ui::app().ended());
    EXPECT_TRUE(fakes_.dialogs->shown.empty()) << "a box the monitor would wait for";
    EXPECT_EQ(file(), before);
    EXPECT_EQ(ui::app().exit_code, 0);

    ui::app().reset();
    fakes_.locks->others.clear();
    rt::Bytes old(154 * 366, 1);
    write_file(old);
    fire();
    EXPECT_EQ(running(), "si");
    EXPECT_EQ(file(), old);
    EXPECT_EQ(ui::app().exit_code, 3);
}

// rizedez started on a file it cannot read (a folder in its place) says so,
// in the language a new file would get, in a message nobody waits for; it
// rings nothing, keeps the monitor waiting, and reads the file again at each
// notice of it and each second: the file readable at last rings at once when
// told, within a second when not, nobody having answered the message, which
// goes. A run with no data folder to use says so beside the alarm.
TEST_F(Rizedez, AFileOrAFolderItCannotReadIsSaid) {
    for (const bool told_by_watch : {true, false}) {
        SCOPED_TRACE(told_by_watch ? "told by the watch" : "not told");
        ui::app().reset();
        rz::reset();
        fakes_.dialogs->shown.clear();
        std::filesystem::remove_all(data_path());
        std::filesystem::create_directory(data_path());
        EXPECT_EQ(fire(), nullptr);
        auto* told = ui::app().loaded_form<rz::AvvisoLettura>();
        ASSERT_NE(told, nullptr);
        EXPECT_TRUE(told->visible());
        EXPECT_EQ(told->testo_mostrato(),
                  "Impossibile leggere Tempallo.dat: nessun allarme suoner\u00E0 "
                  "finch\u00E9 il file non sar\u00E0 di nuovo leggibile.\n" +
                      data_path() + ": Al suo posto c'\u00E8 una cartella");
        EXPECT_TRUE(fakes_.dialogs->shown.empty()) << "a box waited for";
        if (!told_by_watch) {
            // Answered, it is not told again while the wait goes on.
            told->c("ok").click();
            ui::app().advance(10000);
            EXPECT_FALSE(ui::app().is_loaded<rz::AvvisoLettura>()) << "told again";
        }
        ui::app().advance(10000);
        EXPECT_FALSE(ui::app().ended());
        EXPECT_EQ(running(), "si");
        EXPECT_TRUE(std::filesystem::is_directory(data_path()));
        EXPECT_EQ(ui::app().loaded_form<rz::Form2>(), nullptr);

        std::filesystem::remove(data_path());
        save(table());
        if (told_by_watch) {
            ASSERT_TRUE(fakes_.watch->change(data_path()));
        } else {
            ui::app().advance(1000);
        }
        rz::Form2* f = ui::app().loaded_form<rz::Form2>();
        ASSERT_NE(f, nullptr) << "the file readable, no alarm";
        EXPECT_TRUE(f->visible());
        EXPECT_EQ(f->c("Text1").text(), "appointment 1");
        EXPECT_EQ(ui::app().loaded_form<rz::AvvisoLettura>(), nullptr) << "its problem passed";
        f->c("Command1").click();
        EXPECT_TRUE(ui::app().ended());
        EXPECT_EQ(running(), "no");
        EXPECT_EQ(on_file().allarmi[1].testo, "appointment 2");
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
    }

    ui::app().reset();
    rz::reset();
    save(table());
    fakes_.paths->problem = {"/home/x/.local/share/quorvant", EACCES};
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->visible());
    auto* told = ui::app().loaded_form<rz::AvvisoCartella>();
    ASSERT_NE(told, nullptr);
    EXPECT_TRUE(told->visible());
    EXPECT_EQ(told->testo_mostrato(),
              "La cartella dei dati non si pu\u00F2 usare, gli allarmi che contiene non "
              "suonano: /home/x/.local/share/quorvant: Autorizzazione negata");
    EXPECT_EQ(ui::app().active_form(), told) << "the message is under the alarm";
    EXPECT_TRUE(fakes_.dialogs->shown.empty());
    f->c("Command1").click();
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(running(), "no");
}

// Where no record of what is still to be written can be kept (no runtime
// folder): CHIUDI or a snooze whose write fails (the file out of reach) is
// told as not saved, with the file and the cause, in a message nobody waits
// for, above the alert, which is shown again as it was, still waiting, the
// monitor still held; nothing is written. The same choice made again while it
// still fails opens no second message; made once the file can be read, it is
// written.
TEST_F(Rizedez, AChoiceThatCannotBeSavedKeepsTheAlertOpen) {
    fakes_.paths->runtime = std::string();
    struct Case {
        const char* name;
        bool snooze;
    } cases[] = {{"CHIUDI", false}, {"repeat in 1 hour", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui::app().reset();
        rz::reset();
        fakes_.dialogs->shown.clear();
        save(table());
        const rt::Bytes before = file();
        rz::Form2* f = fire();
        ASSERT_NE(f, nullptr);
        auto choose = [&] {
            if (k.snooze) {
                f->c("Text3").user_text("1");
                f->c("Combo1").user_select(3);
                f->c("ok").click();
            } else {
                f->c("Command2").click();
            }
        };
        const std::string p = data_path();
        rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
        choose();
        auto* told = ui::app().loaded_form<rz::AvvisoSalvataggio>();
        ASSERT_NE(told, nullptr);
        EXPECT_TRUE(told->visible());
        EXPECT_EQ(told->testo_mostrato(),
                  "The choice was not saved: the alarm stays open; choose again once the file "
                  "can be written.\n" +
                      p + ": Device I/O error");
        EXPECT_EQ(ui::app().active_form(), told) << "the message is under the alert";
        EXPECT_TRUE(f->visible()) << "the alert waits for the message's OK";
        told->hide();
        choose();
        EXPECT_TRUE(told->visible()) << "closed, the message is told again";
        told->c("ok").click();
        EXPECT_FALSE(ui::app().is_loaded<rz::AvvisoSalvataggio>());
        choose();
        ASSERT_TRUE(ui::app().is_loaded<rz::AvvisoSalvataggio>());
        rt::file_faults().unreadable = nullptr;
        EXPECT_TRUE(fakes_.dialogs->shown.empty()) << "a box waited for";
        EXPECT_EQ(file(), before);
        EXPECT_FALSE(ui::app().ended());
        EXPECT_TRUE(f->visible());
        EXPECT_EQ(f->c("Text1").text(), "appointment 1");
        EXPECT_EQ(running(), "si");
        EXPECT_FALSE(ui::app().is_loaded<rz::Form1_al>() &&
                     ui::app().form<rz::Form1_al>().visible());
        f->c("rizedez", 1).set_text("");
        ui::app().advance(500);  // its clock goes on
        EXPECT_NE(f->c("rizedez", 1).text(), "");

        choose();
        EXPECT_TRUE(ui::app().ended());
        EXPECT_EQ(running(), "no");
        alarms::Tabella t = on_file();
        if (k.snooze) {
            EXPECT_EQ(t.allarmi[1].testo, "appointment 1");
            EXPECT_EQ(alarms::testo_data_ora(t.allarmi[1].scadenza, "it"), "02/03/2026 12:59:50");
        } else {
            EXPECT_EQ(t.allarmi[1].testo, "appointment 2");
            EXPECT_EQ(t.allarmi[3].scadenza, 0);
        }
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
    }
}

// Where no record of what is still to be written can be kept (no runtime
// folder): an appointment that opens a program, or a recurring one that opens
// a program, on a file that cannot be written (a read-only folder): the
// program opens once, the write that failed is told in a message nobody
// waits for, and the alarm window, holding its guard and the monitor, writes
// what it did as soon as the file takes it, told or not by the watch, then
// ends. Another program's change of the file meanwhile stays: only this
// run's is written.
TEST_F(Rizedez, WhatNobodyChoseIsWrittenAsSoonAsItCanBe) {
    fakes_.paths->runtime = std::string();
    struct Case {
        const char* name;
        bool recurring, told_by_watch;
    } cases[] = {{"one-shot, told", false, true},
                 {"one-shot, not told", false, false},
                 {"recurring, told", true, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui::app().reset();
        rz::reset();
        fakes_.processes->started.clear();
        const std::string prog = fakes_.paths->program_folder() + "/tool";
        rt::write_file_atomic(prog, std::string("#!"));
        alarms::Tabella t0 = table();
        t0.allarmi[1].programma = prog;
        if (k.recurring) {
            t0.allarmi[1].ricorrente = 1;  // every day, at 11:59:50
            t0.allarmi[1].ore = 11;
            t0.allarmi[1].minuti = 59;
            t0.allarmi[1].secondi = 50;
        }
        save(t0);
        const rt::Bytes before = file();
        fakes_.processes->require_existing_file = false;
        const std::string p = data_path();
        rt::file_faults().rename_fails = [p](const std::string& q) { return q == p; };
        rz::Form2* f = fire();
        EXPECT_TRUE(f == nullptr || !f->visible());
        ASSERT_EQ(fakes_.processes->started.size(), 1u);
        auto* told = ui::app().loaded_form<rz::AvvisoSalvataggio>();
        ASSERT_NE(told, nullptr);
        EXPECT_TRUE(told->visible());
        EXPECT_EQ(told->testo_mostrato(),
                  "What was done for the alarm was not saved: it will be written as soon as the "
                  "file can be written.\n" +
                      p + ": Read-only file system");
        EXPECT_TRUE(fakes_.dialogs->shown.empty()) << "a box waited for";
        told->c("ok").click();  // answered or not, nothing changes
        ui::app().advance(10000);
        EXPECT_FALSE(ui::app().ended());
        EXPECT_EQ(running(), "si");
        EXPECT_EQ(file(), before);
        EXPECT_FALSE(ui::app().is_loaded<rz::AvvisoSalvataggio>()) << "told again";

        // Another program writes the file (an appointment added), then it
        // can be written.
        rt::file_faults().rename_fails = nullptr;
        alarms::Tabella altro = on_file();
        altro.allarmi[4].attivo = -1;
        altro.allarmi[4].scadenza = altro.allarmi[4].data = now_ + 10;
        altro.allarmi[4].testo = "added elsewhere";
        save(altro);
        if (k.told_by_watch) {
            ASSERT_TRUE(fakes_.watch->change(p));
        } else {
            ui::app().advance(1000);
        }
        EXPECT_TRUE(ui::app().ended()) << "not written once it could be";
        EXPECT_EQ(running(), "no");
        EXPECT_EQ(fakes_.processes->started.size(), 1u);
        alarms::Tabella t = on_file();
        std::vector<std::string> rows;
        for (int s = 1; s <= 5; ++s)
            rows.push_back(t.allarmi[s].testo);
        if (k.recurring) {
            // Advanced to the next day.
            EXPECT_EQ(rows, (std::vector<std::string>{"appointment 1", "appointment 2",
                                                      "appointment 3", "added elsewhere", ""}));
            EXPECT_EQ(alarms::testo_data_ora(t.allarmi[1].scadenza, "it"), "03/03/2026 11:59:50");
        } else {
            EXPECT_EQ(rows, (std::vector<std::string>{"appointment 2", "appointment 3",
                                                      "added elsewhere", "", ""}));
        }
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
    }
}

// On a file that cannot be written (a read-only folder), what the alarm
// window did (CHIUDI, a snooze, a program opened, a recurring appointment
// advanced) is handed to the record the monitor writes from, and the alarm
// window ends at once: the alert closed as chosen, the monitor released, no
// message of its own (the monitor says it), nothing written. An alarm window
// started after it computes from the file with that change on it: the
// occurrence handled is not taken again, the program not opened twice. Once
// the file takes writes, the change goes in as the alarm window would have
// written it.
TEST_F(Rizedez, WhatTheFileCannotTakeIsHandedOverAndTheAlertEnds) {
    struct Case {
        const char* name;
        bool program, recurring, snooze;
        std::vector<std::string> rows;  // slots 1-4 once written
    } cases[] = {
        {"CHIUDI", false, false, false, {"appointment 2", "appointment 3", "", ""}},
        {"repeat in 1 hour",
         false,
         false,
         true,
         {"appointment 1", "appointment 2", "appointment 3", ""}},
        {"a program", true, false, false, {"appointment 2", "appointment 3", "", ""}},
        {"a recurring program",
         true,
         true,
         false,
         {"appointment 1", "appointment 2", "appointment 3", ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui::app().reset();
        rz::reset();
        fakes_.processes->started.clear();
        fakes_.dialogs->shown.clear();
        fakes_.processes->require_existing_file = false;
        alarms::Tabella t0 = table();
        if (k.program) t0.allarmi[1].programma = fakes_.paths->program_folder() + "/tool";
        if (k.recurring) {
            t0.allarmi[1].ricorrente = 1;  // every day, at 11:59:50
            t0.allarmi[1].ore = 11;
            t0.allarmi[1].minuti = 59;
            t0.allarmi[1].secondi = 50;
        }
        save(t0);
        const rt::Bytes before = file();
        const std::string p = data_path();
        rt::file_faults().rename_fails = [p](const std::string& q) { return q == p; };
        rz::Form2* f = fire();
        if (!k.program) {
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(f->visible());
            if (k.snooze) {
                f->c("Text3").user_text("1");
                f->c("Combo1").user_select(3);
                f->c("ok").click();
            } else {
                f->c("Command2").click();
            }
        }
        EXPECT_TRUE(ui::app().ended()) << "the alarm window stayed";
        EXPECT_EQ(ui::app().exit_code, 0);
        EXPECT_EQ(running(), "no");
        EXPECT_EQ(file(), before);
        EXPECT_FALSE(ui::app().is_loaded<rz::AvvisoSalvataggio>());
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
        const alarms::LetturaSospesi l = alarms::leggi_sospesi();
        ASSERT_EQ(l.cambi.size(), 1u);
        EXPECT_EQ(l.cambi[0].preso.testo, "appointment 1");
        EXPECT_EQ(fakes_.processes->started.size(), k.program ? 1u : 0u);

        // Started again (the monitor started again, say): nothing is due.
        ui::app().reset();
        rz::reset();
        f = fire();
        EXPECT_TRUE(f == nullptr || !f->visible());
        EXPECT_TRUE(ui::app().ended());
        EXPECT_EQ(fakes_.processes->started.size(), k.program ? 1u : 0u);
        EXPECT_EQ(file(), before);
        EXPECT_EQ(alarms::leggi_sospesi().cambi.size(), 1u);

        rt::file_faults().rename_fails = nullptr;
        ASSERT_TRUE(alarms::scrivi_sospesi());
        std::vector<std::string> rows;
        for (int s = 1; s <= 4; ++s)
            rows.push_back(on_file().allarmi[s].testo);
        EXPECT_EQ(rows, k.rows);
        const std::string primo = alarms::testo_data_ora(on_file().allarmi[1].scadenza, "it");
        if (k.snooze) {
            EXPECT_EQ(primo, "02/03/2026 12:59:50");
        }
        if (k.recurring) {
            EXPECT_EQ(primo, "03/03/2026 11:59:50");
        }
        EXPECT_EQ(alarms::leggi_sospesi().stato, alarms::StatoSospesi::Nessuno);
    }
}

// The occurrence the alarm window took is no longer in the file when its
// result can be written (another program removed or changed it meanwhile),
// or a file of an older format took the file's place while the result
// waited to be written: nothing of this run is written over them, and the
// run ends.
TEST_F(Rizedez, AnOccurrenceChangedElsewhereIsLeftToWhoChangedIt) {
    save(table());
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    alarms::Tabella altro = on_file();
    altro.allarmi[1].testo = "changed elsewhere";
    save(altro);
    const rt::Bytes written = file();
    f->c("Command1").click();
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(running(), "no");
    EXPECT_EQ(file(), written);

    // Kept by the alarm window itself (no runtime folder).
    ui::app().reset();
    rz::reset();
    fakes_.paths->runtime = std::string();
    const std::string prog = fakes_.paths->program_folder() + "/tool";
    rt::write_file_atomic(prog, std::string("#!"));
    alarms::Tabella t0 = table();
    t0.allarmi[1].programma = prog;
    save(t0);
    fakes_.processes->require_existing_file = false;
    const std::string p = data_path();
    rt::file_faults().rename_fails = [p](const std::string& q) { return q == p; };
    fire();
    ASSERT_TRUE(ui::app().is_loaded<rz::AvvisoSalvataggio>());
    rt::file_faults().rename_fails = nullptr;
    const rt::Bytes older(154 * 367, 1);
    write_file(older);
    ui::app().advance(1000);
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(file(), older);
}

// End to end: an appointment the editor saved fires at its time.
// The store cannot be read while the alarm window starts, and can be again
// when it closes: the window, maximised for want of the user's state, leaves
// the user's place, size and state in the store.
TEST_F(Rizedez, AStoreUnreadAtStartKeepsTheUsersPlace) {
    const std::string path = fakes_.paths->program_folder() + "/store.txt";
    const char* app = "Tempallo\\rizedez";
    const std::pair<const char*, const char*> utente[] = {{"WindowState", "0"},
                                                          {"verticale", "900"},
                                                          {"orrizzontale", "1200"},
                                                          {"larghezza", "5000"},
                                                          {"altezza", "3500"}};
    svc::FileStore store(path);
    for (const auto& [chiave, valore] : utente)
        store.save(app, "posizione", chiave, valore);
    svc::Registry servizi = svc::fakes_registry(fakes_);
    servizi.store = std::make_shared<svc::FileStore>(path);
    svc::install(servizi);
    save(table());
    rt::file_faults().unreadable = [path](const std::string& p) { return p == path; };
    rz::Form2* f = fire();
    rt::file_faults() = {};
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->window_state, 2);
    f->c("Command1").click();
    EXPECT_TRUE(ui::app().ended());
    for (const auto& [chiave, valore] : utente)
        EXPECT_EQ(svc::FileStore(path).get(app, "posizione", chiave).value, valore) << chiave;
}

TEST_F(Rizedez, AnAppointmentSavedByTheEditorFiresAtItsTime) {
    alarms::Form17* ed = start();
    ASSERT_NE(ed, nullptr);
    ed->c("secondi").user_text("10");
    ed->c("Text").user_text("tea");
    ed->c("inserisci").click();
    ed->c("esci").click();
    ui::app().reset();
    fakes_.clock->seconds += 11;
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->c("Text1").text(), "tea");
    f->c("Command1").click();
    EXPECT_EQ(on_file().allarmi[1].scadenza, 0);
    EXPECT_EQ(running(), "no");
}

// A new user's first snooze: the monitor creates the file, the editor saves
// an appointment, and snoozing it by one minute brings it back one minute
// later, not at once.
TEST_F(Rizedez, AFreshInstallSnoozesByOneMinute) {
    alarms::mon::reset();
    ui::app().dispatch([] { alarms::mon::Main(); });
    ASSERT_TRUE(rt::look_up(data_path()).yes());
    ui::app().reset();
    alarms::Form17* ed = start();
    ASSERT_NE(ed, nullptr);
    ed->c("secondi").user_text("10");
    ed->c("Text").user_text("tea");
    ed->c("inserisci").click();
    ed->c("esci").click();
    ui::app().reset();
    EXPECT_EQ(on_file().testata.lingua, "it");

    fakes_.clock->seconds += 20;  // answered 10 s after the due time
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->caption(), "Rizedez");
    ASSERT_EQ(f->c("Combo1").list_count(), 5);
    EXPECT_EQ(f->c("Combo1").text(), "Giorno/i");
    f->c("Combo1").user_select(4);
    EXPECT_EQ(f->c("Text3").text(), "1");
    f->c("ok").click();
    alarms::Tabella t = on_file();
    EXPECT_EQ(alarms::testo_data_ora(t.allarmi[1].scadenza, "it"), "02/03/2026 12:01:10");
    EXPECT_EQ(t.allarmi[1].testo, "tea");

    // Not due again until that minute has passed.
    for (auto [seconds, due] : {std::pair{45, false}, std::pair{6, true}}) {
        ui::app().reset();
        rz::reset();
        fakes_.clock->seconds += seconds;
        rz::Form2* again = fire();
        EXPECT_EQ(again != nullptr && again->visible(), due) << seconds;
        if (again && again->visible()) again->c("Command1").click();
    }
}

TEST_F(Rizedez, NormalLayoutFollowsTheWidth) {
    fakes_.store->save("Tempallo\\rizedez", "posizione", "WindowState", "0");
    fakes_.store->save("Tempallo\\rizedez", "posizione", "larghezza", "4000");
    save(table());
    rz::Form2* f = fire();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->window_state, 0);
    EXPECT_EQ(f->width(), 4800);
    EXPECT_FALSE(f->c("Label5").visible());
    EXPECT_FALSE(f->c("Command3").visible());
    f->c("Command1").click();
    EXPECT_EQ(fakes_.store->get("Tempallo\\rizedez", "posizione", "larghezza").value, "4800");
}

}  // namespace
