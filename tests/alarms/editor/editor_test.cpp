// The headless editor driven as a user drives it: start, "Alle", the
// calendar, the recurrence lists, the pickers, SALVA, CANCELLA, C/T and the
// closing, with the file's bytes checked after each step.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "alarms/editor/pickers.h"
#include "alarms/editor/splash.h"
#include "alarms/model/sospesi.h"
#include "calc/engine/calendario.h"
#include "calc/engine/shared.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace {

using alarms::Form17;
using alarms::ole_da_data;

class Editor : public edtest::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        ui::app().error_reporter = [this](const std::exception& e) { errors_.push_back(e.what()); };
    }
    void TearDown() override {
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        EditorTest::TearDown();
    }
    Form17& begin() {
        Form17* f = start();
        EXPECT_NE(f, nullptr);
        return *f;
    }
    const alarms::Appuntamento& slot(int s) { return alarms::ed().tab.allarmi[s]; }
    alarms::Appuntamento file_slot(int s) {
        return alarms::leggi_tabella(file()).tabella.allarmi[s];
    }
    std::string row(Form17& f, int r) { return f.c("List1").list(r); }
    std::vector<std::string> errors_;
};

TEST_F(Editor, FirstStartOpensOnAnEmptyFirstSlot) {
    Form17& f = begin();
    EXPECT_TRUE(f.visible());
    EXPECT_EQ(f.caption(), "Alarm Set");
    EXPECT_EQ(f.c("Frame1").caption(), "Alarm 1");
    EXPECT_EQ(f.c("List1").list_count(), 365);
    EXPECT_EQ(f.c("List1").list_index(), 0);
    EXPECT_EQ(row(f, 11), "12)    00:00:00 - ");
    EXPECT_EQ(f.c("tra").value(), 1);
    EXPECT_FALSE(f.c("giorn1").visible());
    std::string folder = fakes_.paths->program_folder();
    EXPECT_EQ(f.c("Text1").text(), folder + "/ringring.wav");
    EXPECT_EQ(f.c("Text3").text(), folder + "/screen.jpg");
    EXPECT_EQ(f.c("Check3").value(), 1);
    EXPECT_EQ(f.c("Check2").value(), 1);
    EXPECT_EQ(f.c("Combo1").text(), "1");
    EXPECT_EQ(f.c("inserisci").caption(), "&SALVA");
    EXPECT_TRUE(rt::look_up(folder + "/ringring.wav").yes());
    EXPECT_TRUE(rt::look_up(fakes_.paths->windows_folder() + "/tasto.wav").yes());
    // The header record with its slot count, and nothing else yet.
    rt::Bytes b = file();
    ASSERT_EQ(b.size(), alarms::kLunghezzaRecord);
    EXPECT_EQ(b[132], 0x6D);
    EXPECT_EQ(b[133], 0x01);
    EXPECT_EQ(stp(), "?");
    EXPECT_EQ(ui::app().mouse_pointer, 0);
}

TEST_F(Editor, RelativeSaveWritesTheSortedFileAndABackupOfTheTableBefore) {
    Form17& f = begin();
    f.c("minuti").user_text("10");
    f.c("Text").user_text("caff\u00E8");
    alarms::Tabella before = alarms::ed().tab;
    f.c("inserisci").click();
    rt::Bytes b = file();
    ASSERT_EQ(b.size(), alarms::kLunghezzaFile);
    alarms::Appuntamento s1 = file_slot(1);
    EXPECT_EQ(alarms::testo_data_ora(s1.scadenza, "it"), "02/03/2026 12:10:00");
    EXPECT_EQ(s1.tra, -1);
    EXPECT_EQ(s1.attivo, -1);
    EXPECT_EQ(s1.testo, "caff\u00E8");
    EXPECT_EQ(s1.suono, fakes_.paths->program_folder() + "/ringring.wav");
    EXPECT_EQ(s1.ripeti, -1);
    EXPECT_EQ(s1.intervallo, 1);
    // "è" is the one byte 0xE8 at offset 28 + 4 of record 3.
    EXPECT_EQ(b[2 * alarms::kLunghezzaRecord + 28 + 4], 0xE8);
    EXPECT_EQ(b[152], 0xFF);  // rizedez_impostato
    auto backup = rt::read_file(backup_path());
    ASSERT_TRUE(backup);
    rt::Bytes expected = alarms::bytes_tabella(before);
    ASSERT_EQ(backup->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ((*backup)[i], expected[i]) << "byte " << i;
    // Ready for the next appointment: the first free slot.
    EXPECT_EQ(f.c("List1").list_index(), 1);
    EXPECT_EQ(f.c("Frame1").caption(), "Alarm 2");
    EXPECT_EQ(row(f, 0), "1)    02/03/2026 12:10:00 - caff\u00E8");
    EXPECT_EQ(fakes_.locks->holding, 0);
}

TEST_F(Editor, AlleCalendarProgramSaveReselectAndSaveAgain) {
    Form17& f = begin();
    f.c("alle").click();
    EXPECT_TRUE(f.c("giorn1").visible());
    EXPECT_TRUE(f.c("ricorre").visible());
    EXPECT_EQ(f.c("anno_ca").text(), "2026");
    EXPECT_EQ(f.c("giorn1").text(), "02");
    EXPECT_EQ(f.c("mese1").list_index(), 2);
    f.c("ore").user_text("8");
    f.c("minuti").user_text("30");

    f.c("calend").click();
    auto* cal = ui::app().loaded_form<calc::Form4>();
    ASSERT_NE(cal, nullptr);
    EXPECT_TRUE(cal->visible());
    EXPECT_TRUE(f.c("calend").border);
    EXPECT_EQ(cal->top(), f.top());
    ui::app().dispatch([&] {
        cal->c("anno_ca").set_text("2027");
        cal->c("mese1").set_text("3");
        cal->calendario();
    });
    int cell = -1;
    for (int i = 0; i < 38; ++i)
        if (cal->c("giorno_ca", i).text() == "14" && i > 6) cell = i;
    ASSERT_GE(cell, 0);
    cal->c("giorno_ca", cell).dbl_click();
    EXPECT_EQ(f.c("giorn1").list_index(), 13);
    EXPECT_EQ(f.c("mese1").list_index(), 2);
    EXPECT_EQ(f.c("anno_ca").text(), "2027");
    EXPECT_TRUE(ui::app().is_loaded<calc::Form4>());
    cal->c("Command1").click();
    EXPECT_FALSE(ui::app().is_loaded<calc::Form4>());
    EXPECT_FALSE(f.c("calend").border);

    ui::app().modal_script = [](ui::Form& m) {
        m.c("Option4").click();
        m.c("Command1").click();
    };
    f.c("Command2").click();
    EXPECT_EQ(f.c("Text2").text(), "Shutdown");
    f.c("Text").user_text("dentista");
    f.c("inserisci").click();
    alarms::Appuntamento s1 = file_slot(1);
    EXPECT_EQ(alarms::testo_data_ora(s1.scadenza, "it"), "14/03/2027 08:30:00");
    EXPECT_EQ(s1.tra, 0);
    EXPECT_EQ(s1.programma, fakes_.paths->windows_folder() + "/Rundll32.exe");
    EXPECT_EQ(s1.argomento, "user.exe,exitwindows");

    f.c("List1").user_select(0);
    EXPECT_EQ(f.c("Text2").text(), s1.programma + " user.exe,exitwindows");
    EXPECT_EQ(f.c("alle").value(), 1);
    EXPECT_EQ(f.c("giorn1").list_index(), 13);
    f.c("Text").user_text("dentista alle 8:30");
    f.c("inserisci").click();
    alarms::Appuntamento again = file_slot(1);
    EXPECT_EQ(again.testo, "dentista alle 8:30");
    EXPECT_EQ(again.programma, s1.programma);
    EXPECT_EQ(again.argomento, s1.argomento);
    EXPECT_EQ(again.scadenza, s1.scadenza);
}

TEST_F(Editor, RecurrenceListsSetTheKindAndTheFirstOccurrence) {
    Form17& f = begin();
    f.c("alle").click();
    f.c("ricorre").click();
    EXPECT_EQ(slot(1).ricorrente, 1);
    EXPECT_FALSE(f.c("giorn1").visible());
    EXPECT_TRUE(f.c("Giorno").visible());
    f.c("Giorno").user_select(1);  // Monday
    EXPECT_EQ(f.c("Giorno").text(), "luned\u00EC");
    EXPECT_EQ(slot(1).tipo_ricorrenza, 1);
    EXPECT_FALSE(f.c("Giorno1").enabled());
    EXPECT_FALSE(f.c("Giorno2").enabled());
    f.c("ore").user_text("7");
    f.c("inserisci").click();
    alarms::Appuntamento s1 = file_slot(1);
    EXPECT_EQ(s1.ricorrente, 1);
    EXPECT_EQ(s1.tipo_ricorrenza, 1);
    EXPECT_EQ(s1.indice_giorno, 1);
    EXPECT_EQ(s1.data, ole_da_data(2026, 3, 9));
    EXPECT_EQ(row(f, 0), "1) R 09/03/2026 07:00:00 - ");

    // The slot shows its kind again; "-" in the day list brings the dates back.
    f.c("List1").user_select(0);
    EXPECT_EQ(f.c("Giorno").list_index(), 1);
    EXPECT_FALSE(f.c("giorn1").visible());
    EXPECT_EQ(slot(1).tipo_ricorrenza, 1);
    f.c("Giorno").user_select(0);
    EXPECT_TRUE(f.c("giorn1").visible());
    EXPECT_EQ(slot(1).tipo_ricorrenza, 0);

    // Month with a day list: "-" in the month keeps the dates hidden.
    f.c("Giorno1").user_select(15);
    f.c("Mese").user_select(3);
    EXPECT_EQ(slot(1).tipo_ricorrenza, 2);
    f.c("Mese").user_select(0);
    EXPECT_FALSE(f.c("giorn1").visible());
    EXPECT_EQ(slot(1).tipo_ricorrenza, 2);
}

TEST_F(Editor, TimeBoxesAndTheYearScrollBar) {
    Form17& f = begin();
    struct {
        const char* box;
        const char* typed;
        const char* shown;
    } cases[] = {{"minuti", "75", ""}, {"minuti", "59", "59"}, {"ore", "-5", ""},
                 {"ore", "48", "48"},  {"secondi", "00", ""},  {"ore", "7x", "7x"}};
    for (const auto& c : cases) {
        f.c(c.box).user_text(c.typed);
        EXPECT_EQ(f.c(c.box).text(), c.shown) << c.box << " " << c.typed;
    }
    f.c("ore").user_text("30");
    f.c("inserisci").click();  // relative, 30 hours ahead
    f.c("List1").user_select(0);
    f.c("alle").click();
    EXPECT_EQ(slot(1).ore, 0);
    EXPECT_EQ(f.c("ore").text(), "0");
    f.c("VScroll2").user_scroll(-2);
    EXPECT_EQ(f.c("anno_ca").text(), "2028");
    f.c("mese1").user_select(1);
    EXPECT_EQ(f.c("giorn1").list(28), "29");
    EXPECT_EQ(f.c("giorn1").list(29), "");
    f.c("VScroll2").user_scroll(1);
    EXPECT_EQ(f.c("anno_ca").text(), "2025");
    EXPECT_EQ(f.c("giorn1").list(28), "");
}

TEST_F(Editor, BadInputIsRefusedAndChangesNothing) {
    Form17& f = begin();
    f.c("Text").user_text("x");
    f.c("inserisci").click();
    rt::Bytes saved = file();
    f.c("List1").user_select(1);
    f.c("ore").user_text("40000");
    fakes_.dialogs->answers = {1};
    f.c("inserisci").click();
    EXPECT_EQ(fakes_.dialogs->shown.back(), "Le ore non possono superare 32767.");
    f.c("ore").user_text("1");
    f.c("alle").click();
    f.c("anno_ca").user_text("20x6");
    fakes_.dialogs->answers = {1};
    f.c("inserisci").click();
    EXPECT_EQ(fakes_.dialogs->shown.back(), "L'anno deve essere un numero intero da 1900 a 9999.");
    f.c("anno_ca").user_text("2027");
    f.c("mese1").user_select(1);
    f.c("giorn1").user_select(30);  // past the end of February
    fakes_.dialogs->answers = {1};
    f.c("inserisci").click();
    EXPECT_EQ(fakes_.dialogs->shown.back(), "Manca il giorno della data.");
    EXPECT_EQ(file(), saved);
    EXPECT_EQ(slot(2).scadenza, 0);
    ui::app().dispatch([&] { f.c("List1").set_list_index(-1); });
    fakes_.dialogs->answers = {1};
    f.c("inserisci").click();
    EXPECT_EQ(fakes_.dialogs->shown.back(), "Scegliere prima un appuntamento nella lista.");
    EXPECT_EQ(file(), saved);
}

TEST_F(Editor, CancellaAndCTAnsweredNoChangeNothingYesDelete) {
    Form17& f = begin();
    for (const char* t : {"a", "b", "c"}) {
        f.c("minuti").user_text(std::to_string(10 + (t[0] - 'a')));
        f.c("Text").user_text(t);
        f.c("inserisci").click();
    }
    rt::Bytes three = file();
    f.c("List1").user_select(1);
    fakes_.dialogs->answers = {7};
    f.c("cancella").click();
    EXPECT_EQ(fakes_.dialogs->shown.back(), "Stai cancellando un appuntamento!\rContinui?");
    EXPECT_EQ(file(), three);
    fakes_.dialogs->answers = {7};
    f.c("canc_tutti").click();
    EXPECT_EQ(file(), three);

    alarms::Tabella expected = alarms::ed().tab;
    const std::string third = expected.allarmi[3].testo;
    alarms::cancella_slot(expected, 2);
    fakes_.dialogs->answers = {6};
    f.c("cancella").click();
    EXPECT_EQ(file(), alarms::bytes_tabella(expected));
    EXPECT_EQ(file_slot(2).testo, third);
    EXPECT_EQ(f.c("List1").list_index(), 1);
    EXPECT_EQ(row(f, 2), "3)    00:00:00 - ");

    fakes_.dialogs->answers = {6};
    f.c("canc_tutti").click();
    alarms::Lettura l = alarms::leggi_tabella(file());
    for (int s = 0; s <= 365; ++s)
        ASSERT_EQ(l.tabella.allarmi[s].scadenza, 0) << s;
    EXPECT_EQ(l.tabella.allarmi[1].suono, fakes_.paths->program_folder() + "/ringring.wav");
    EXPECT_EQ(f.c("List1").list_index(), 0);
    EXPECT_EQ(f.c("tra").value(), 1);
}

TEST_F(Editor, ClosingSortsTheFileStoresThePlaceAndClearsStp) {
    Form17& f = begin();
    f.c("Text").user_text("x");
    f.c("inserisci").click();
    ui::app().dispatch([&] { f.move(900, 600, f.width(), f.height()); });
    f.c("esci").click();
    EXPECT_EQ(stp(), "0");
    EXPECT_EQ(fakes_.store->get("Tempallo\\scheduler", "posizione", "RS_vert").value, "600");
    EXPECT_EQ(fakes_.store->get("Tempallo\\scheduler", "posizione", "RS_orr").value, "900");
    EXPECT_TRUE(ui::app().ended());
    EXPECT_EQ(file_slot(1).testo, "x");
}

// A closing that cannot write, after a SALVA that could not either, says so
// and offers to try again: Cancel leaves the file as it was; Retry, once the
// disk takes it again and nothing else wrote the file, writes the
// appointment kept in the list. While the question waits, the editor holds
// neither its guard nor the monitor's flag, so that an alarm due meanwhile
// rings; a retry takes the guard back for its write.
TEST_F(Editor, AFailedFinalWriteIsToldAndOffersToTryAgain) {
    for (const bool retry : {false, true}) {
        SCOPED_TRACE(retry ? "retry" : "cancel");
        ui::app().reset();
        alarms::reset_editor();
        rt::remove_file(data_path());
        // As the monitor leaves it when it starts the editor.
        fakes_.store->save("Tempallo\\scheduler", "posizione", "stp", "True");
        Form17& f = begin();
        const rt::Bytes saved = file();
        std::optional<edtest::FileSizeLimit> full_disk(std::in_place, 4096);
        f.c("List1").user_select(0);
        f.c("Text").user_text("kept in the list");
        fakes_.dialogs->answers = {1};
        f.c("inserisci").click();
        ASSERT_EQ(file(), saved);
        fakes_.dialogs->shown.clear();
        // The question is answered once the disk takes the file again.
        fakes_.dialogs->answers = {retry ? 4 : 2};
        bool guard_while_open = true;
        std::string stp_while_open;
        fakes_.dialogs->while_open = [&](const std::string&) {
            guard_while_open = fakes_.locks->claimed.count("scheduler") != 0;
            stp_while_open = stp();
            full_disk.reset();
        };
        f.c("esci").click();
        fakes_.dialogs->while_open = nullptr;
        full_disk.reset();
        ASSERT_EQ(fakes_.dialogs->shown.size(), 1u);
        EXPECT_EQ(fakes_.dialogs->shown[0],
                  "Gli appuntamenti non sono stati salvati in chiusura.\n"
                  "Impossibile salvare gli appuntamenti: il file resta com'era.\n" +
                      data_path() +
                      ": File troppo grande\nRiprovare a salvarli? La cartella dei dati potrebbe "
                      "essere di nuovo disponibile. Annulla chiude senza salvare.");
        EXPECT_FALSE(guard_while_open);
        EXPECT_EQ(stp_while_open, "0");
        EXPECT_EQ(stp(), "0");
        EXPECT_EQ(fakes_.locks->claimed.count("scheduler"), retry ? 1u : 0u);
        if (retry) {
            EXPECT_EQ(file_slot(1).testo, "kept in the list");
        } else {
            EXPECT_EQ(file(), saved);
        }
    }
}

// A retry of the closing's write after another program of the suite took the
// file while the question waited writes nothing, says why in one message,
// and lets the guard go again: the file written meanwhile, an alarm window
// open or one whose guard has no answer, another start of the editor.
TEST_F(Editor, ARetryAfterAnotherProgramTookTheFileWritesNothingAndSaysWhy) {
    const std::string not_saved = "Gli appuntamenti non sono stati salvati in chiusura.\n";
    const std::string in_use = "Un programma della suite che usa il file \u00E8 aperto:\n";
    struct Case {
        const char* name;
        // What happens while the question waits; true where it wrote the file.
        std::function<bool(svc::Fakes&)> meanwhile;
        std::string why;  // after the first line; the file's path put before ": "
        bool file_cause;
    } cases[] = {
        {"file written by an alarm window",
         [this](svc::Fakes&) {
             alarms::Tabella t = alarms::leggi_tabella(file()).tabella;
             t.allarmi[1].testo = "handled by the alarm window";
             write_file(alarms::bytes_tabella(t));
             return true;
         },
         "\u00E8 stato cambiato nel frattempo da un altro programma", true},
        {"alarm window open",
         [](svc::Fakes& fk) {
             fk.locks->others.insert("rizedez");
             return false;
         },
         in_use + "rizedez", false},
        {"alarm window's guard without an answer",
         [](svc::Fakes& fk) {
             fk.locks->unknown.insert("rizedez");
             return false;
         },
         "Non si pu\u00F2 sapere se questo programma \u00E8 aperto:\nrizedez: "
         "Autorizzazione negata",
         false},
        {"editor started again",
         [](svc::Fakes& fk) {
             fk.locks->others.insert("scheduler");
             return false;
         },
         in_use + "scheduler", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui::app().reset();
        alarms::reset_editor();
        fakes_.locks->others.clear();
        fakes_.locks->unknown.clear();
        rt::remove_file(data_path());
        fakes_.store->save("Tempallo\\scheduler", "posizione", "stp", "True");
        Form17& f = begin();
        std::optional<edtest::FileSizeLimit> full_disk(std::in_place, 4096);
        f.c("List1").user_select(0);
        f.c("Text").user_text("kept in the list");
        fakes_.dialogs->answers = {1};
        f.c("inserisci").click();
        fakes_.dialogs->shown.clear();
        rt::Bytes expected = file();
        fakes_.dialogs->answers = {4, 1};
        bool asked = false;
        fakes_.dialogs->while_open = [&](const std::string&) {
            if (asked) return;  // the message that says why
            asked = true;
            full_disk.reset();
            if (k.meanwhile(fakes_)) expected = file();
        };
        f.c("esci").click();
        fakes_.dialogs->while_open = nullptr;
        full_disk.reset();
        EXPECT_EQ(fakes_.dialogs->shown.size(), 2u);
        EXPECT_EQ(fakes_.dialogs->shown.back(),
                  not_saved + (k.file_cause ? data_path() + ": " + k.why : k.why));
        EXPECT_EQ(file(), expected);
        EXPECT_EQ(fakes_.locks->claimed.count("scheduler"), 0u);
        EXPECT_EQ(stp(), "0");
        EXPECT_TRUE(ui::app().ended());
    }
    fakes_.locks->others.clear();
    fakes_.locks->unknown.clear();
}

// A file another program puts in place after the retry looked, just before
// its write lands, is not written over either: the question comes again,
// with that cause.
TEST_F(Editor, ARetryWritesOverNoFilePutInPlaceJustBeforeItsWrite) {
    Form17& f = begin();
    std::optional<edtest::FileSizeLimit> full_disk(std::in_place, 4096);
    f.c("List1").user_select(0);
    f.c("Text").user_text("kept in the list");
    fakes_.dialogs->answers = {1};
    f.c("inserisci").click();
    fakes_.dialogs->shown.clear();
    alarms::Tabella t = alarms::leggi_tabella(file()).tabella;
    t.allarmi[1].testo = "handled by the alarm window";
    const rt::Bytes theirs = alarms::bytes_tabella(t);
    const std::string p = data_path();
    bool put = false;
    fakes_.dialogs->answers = {4, 2};
    fakes_.dialogs->while_open = [&](const std::string&) {
        full_disk.reset();
        rt::file_faults().rename_fails = [&](const std::string& q) {
            if (q != p || put) return false;
            put = true;
            EXPECT_TRUE(rt::write_file_atomic(p, theirs));
            return false;
        };
    };
    f.c("esci").click();
    fakes_.dialogs->while_open = nullptr;
    rt::file_faults().rename_fails = nullptr;
    EXPECT_TRUE(put);
    ASSERT_EQ(fakes_.dialogs->shown.size(), 2u);
    EXPECT_EQ(fakes_.dialogs->shown[1],
              "Gli appuntamenti non sono stati salvati in chiusura.\n"
              "Impossibile salvare gli appuntamenti: il file resta com'era.\n" +
                  p +
                  ": \u00E8 stato cambiato nel frattempo da un altro programma\nRiprovare a "
                  "salvarli? La cartella dei dati potrebbe essere di nuovo disponibile. Annulla "
                  "chiude senza salvare.");
    EXPECT_EQ(file(), theirs);
    EXPECT_EQ(fakes_.locks->claimed.count("scheduler"), 0u);
    EXPECT_EQ(stp(), "0");
}

// A SALVA whose write fails (the backup on a full disk; Tempallo.dat out of
// reach) is told with the file and its cause and writes nothing; the
// appointment stays in the list, on its row, and the next SALVA writes it.
TEST_F(Editor, AFailedSaveKeepsTheAppointmentInTheListForTheNextSave) {
    struct Case {
        const char* name;
        bool full_disk;  // else Tempallo.dat cannot be read
        const char* cause;
    } cases[] = {{"full disk", true, "File troppo grande"},
                 {"file out of reach", false, "Errore di I/O sulla periferica"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui::app().reset();
        alarms::reset_editor();
        rt::remove_file(data_path());
        rt::remove_file(backup_path());
        Form17& f = begin();
        f.c("List1").user_select(0);
        f.c("minuti").user_text("5");
        f.c("Text").user_text("tea at five");
        const rt::Bytes before = file(),
                        backup_before = rt::read_file(backup_path()).value_or(rt::Bytes{});
        fakes_.dialogs->answers = {1};
        {
            edtest::FileSizeLimit full_disk(k.full_disk ? 4096 : RLIM_INFINITY);
            const std::string p = data_path();
            if (!k.full_disk)
                rt::file_faults().unreadable = [p](const std::string& q) { return q == p; };
            f.c("inserisci").click();
            rt::file_faults().unreadable = nullptr;
        }
        const std::string where = k.full_disk ? backup_path() : data_path();
        EXPECT_EQ(fakes_.dialogs->shown.back(),
                  "Impossibile salvare gli appuntamenti: il file resta com'era.\n" + where + ": " +
                      k.cause +
                      "\nL'appuntamento resta nella lista: salvarlo di nuovo quando il file si "
                      "potr\u00E0 scrivere.");
        EXPECT_EQ(fakes_.dialogs->shown.size(), 1u);
        EXPECT_EQ(file(), before);
        EXPECT_EQ(rt::read_file(backup_path()).value_or(rt::Bytes{}), backup_before);
        // In the list, on its row, the row still selected.
        EXPECT_EQ(slot(1).testo.rfind("tea at five", 0), 0u);
        EXPECT_NE(row(f, 0).find("tea at five"), std::string::npos) << row(f, 0);
        EXPECT_EQ(f.c("List1").list_index(), 0);
        EXPECT_EQ(f.c("Text").text(), "tea at five");

        fakes_.dialogs->shown.clear();
        f.c("inserisci").click();
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
        EXPECT_EQ(file_slot(1).testo.rfind("tea at five", 0), 0u);
        EXPECT_EQ(file_slot(1).minuti, 5);
        EXPECT_EQ(f.c("List1").list_index(), 1);  // on to the next free row
    }
}

// What an alarm window did that the file could not take (a read-only folder)
// is in the record of what is still to be written: the editor writes it into
// the file at its start where the file takes it; else it shows the table as
// it will be, and writes it into the file before its own first write, so
// that nothing of it is lost nor done twice.
TEST_F(Editor, WhatAnAlarmWindowHandedOverIsShownAsItWillBeAndWrittenFirst) {
    for (const bool read_only : {false, true}) {
        SCOPED_TRACE(read_only ? "read-only at the start" : "writable");
        ui::app().reset();
        alarms::reset_editor();
        alarms::Tabella t;
        t.testata.numero_allarmi = 365;
        const double adesso = alarms::adesso_ole();
        const char* names[] = {"A", "B", "C"};
        for (int s = 1; s <= 3; ++s) {
            alarms::Appuntamento& a = t.allarmi[s];
            a.scadenza = a.data = adesso + s / 24.0;
            a.attivo = -1;
            a.testo = names[s - 1];
        }
        ASSERT_TRUE(alarms::ordina_salva(t));
        ASSERT_TRUE(alarms::affida_cambio({file_slot(1), std::nullopt, std::nullopt}));
        const std::string p = data_path();
        if (read_only)
            rt::file_faults().rename_fails = [p](const std::string& q) { return q == p; };
        Form17& f = begin();
        EXPECT_NE(row(f, 0).find("B"), std::string::npos) << row(f, 0);
        EXPECT_NE(row(f, 1).find("C"), std::string::npos) << row(f, 1);
        EXPECT_EQ(file_slot(1).testo, read_only ? "A" : "B");
        EXPECT_EQ(alarms::leggi_sospesi().cambi.size(), read_only ? 1u : 0u);
        rt::file_faults().rename_fails = nullptr;
        f.c("List1").user_select(2);
        f.c("minuti").user_text("5");
        f.c("Text").user_text("tea");
        f.c("inserisci").click();
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
        std::vector<std::string> on_file;
        for (int s = 1; s <= 4; ++s)
            on_file.push_back(file_slot(s).testo);
        EXPECT_EQ(on_file, (std::vector<std::string>{"tea", "B", "C", ""}));
        EXPECT_EQ(alarms::leggi_sospesi().stato, alarms::StatoSospesi::Nessuno);
        f.c("esci").click();
        EXPECT_EQ(file_slot(1).testo, "tea");
        EXPECT_EQ(file_slot(2).testo, "B");
    }
}

struct GuardCase {
    const char* name;
    void (*arrange)(edtest::EditorTest&, svc::Fakes&);
    const char* message;          // nullptr: none
    const char* cause = nullptr;  // told after the message, with the file
};

class EditorStart : public Editor, public ::testing::WithParamInterface<GuardCase> {};

// What ends the editor is said with its guard let go and the flag the
// monitor that started it waits on cleared, also where the editor never took
// its guard: no program of the suite waits for that message.
TEST_P(EditorStart, RefusesWithoutTouchingTheFile) {
    const GuardCase& c = GetParam();
    c.arrange(*this, fakes_);
    fakes_.store->save("Tempallo\\scheduler", "posizione", "stp", "True");
    rt::Bytes before = file();
    fakes_.dialogs->default_answer = 1;
    fakes_.dialogs->while_open = [&](const std::string&) {
        EXPECT_EQ(fakes_.locks->claimed.count("scheduler"), 0u) << "the guard held";
        EXPECT_EQ(stp(), "0");
    };
    Form17* f = start();
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(ui::app().ended());
    if (c.message) {
        ASSERT_FALSE(fakes_.dialogs->shown.empty());
        EXPECT_EQ(fakes_.dialogs->shown.back(),
                  c.cause ? c.message + ("\n" + data_path() + ": " + c.cause) : c.message);
    } else {
        EXPECT_TRUE(fakes_.dialogs->shown.empty());
    }
    EXPECT_EQ(stp(), "0");
    EXPECT_EQ(file(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Guards, EditorStart,
    ::testing::Values(
        GuardCase{"second_instance",
                  [](edtest::EditorTest&, svc::Fakes& fk) { fk.locks->others.insert("scheduler"); },
                  "Impossibile caricare di nuovo il programma."},
        GuardCase{
            "own_guard_unknown",
            [](edtest::EditorTest&, svc::Fakes& fk) { fk.locks->unknown.insert("scheduler"); },
            "Non si pu\u00F2 sapere se questo programma \u00E8 aperto:\nscheduler: "
            "Autorizzazione negata"},
        GuardCase{"alarm_guard_unknown",
                  [](edtest::EditorTest&, svc::Fakes& fk) { fk.locks->unknown.insert("rizedez"); },
                  "Non si pu\u00F2 sapere se questo programma \u00E8 aperto:\nrizedez: "
                  "Autorizzazione negata"},
        GuardCase{"monitor_missing",
                  [](edtest::EditorTest&, svc::Fakes& fk) {
                      rt::remove_file(fk.paths->install_folder() + "/Tempallo");
                  },
                  nullptr},
        GuardCase{"alarm_window_open",
                  [](edtest::EditorTest&, svc::Fakes& fk) { fk.locks->others.insert("rizedez"); },
                  "Un allarme \u00E8 aperto (rizedez): chiuderlo prima di modificare gli "
                  "appuntamenti.\nAn alarm is open (rizedez): close it before changing the "
                  "appointments."},
        GuardCase{"older_format",
                  [](edtest::EditorTest&, svc::Fakes& fk) {
                      rt::write_file_atomic(fk.paths->program_folder() + "/Tempallo.dat",
                                            rt::Bytes(154 * 366, 7));
                  },
                  "Tempallo.dat ha un formato precedente: convertirlo con radurove.\n"
                  "Tempallo.dat has an older format: convert it with radurove."},
        GuardCase{"truncated",
                  [](edtest::EditorTest&, svc::Fakes& fk) {
                      rt::write_file_atomic(fk.paths->program_folder() + "/Tempallo.dat",
                                            rt::Bytes(alarms::kLunghezzaFile - 100, 0));
                  },
                  "Tempallo.dat ha un formato precedente: convertirlo con radurove.\n"
                  "Tempallo.dat has an older format: convert it with radurove."},
        GuardCase{"unreadable",
                  [](edtest::EditorTest&, svc::Fakes& fk) {
                      rt::make_folders(fk.paths->program_folder() + "/Tempallo.dat/x");
                  },
                  "Impossibile leggere Tempallo.dat per intero: scheduler si chiude senza "
                  "modificarlo.\nTempallo.dat could not be read whole: scheduler closes without "
                  "changing it.",
                  "Al suo posto c'\u00E8 una cartella"}),
    [](const auto& info) { return std::string(info.param.name); });

// The monitor's program cannot be looked at (a folder in its place): said,
// with the reason, and the editor opens all the same; only a monitor's
// program that is not there ends it.
TEST_F(Editor, AMonitorProgramThatCannotBeLookedAtIsSaid) {
    const std::string monitor = fakes_.paths->install_folder() + "/Tempallo";
    rt::remove_file(monitor);
    ASSERT_TRUE(rt::make_folders(monitor));
    fakes_.dialogs->answers = {1};
    begin();
    ASSERT_EQ(fakes_.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes_.dialogs->shown[0], "Non si pu\u00F2 sapere se il file c'\u00E8:\n" + monitor +
                                            ": Al suo posto c'\u00E8 una cartella");
}

// No data folder to use (no home) is said once, at the start; no stand-in
// takes its place, and a SALVA says nothing of one.
TEST_F(Editor, NoDataFolderIsSaidAtTheStartOnly) {
    fakes_.paths->problem = {"$HOME", EACCES};
    const std::string said =
        "La cartella dei dati non si pu\u00F2 usare, gli allarmi che contiene non suonano: "
        "$HOME: Autorizzazione negata\n" +
        data_path();
    fakes_.dialogs->answers = {1};
    Form17& f = begin();
    EXPECT_EQ(fakes_.dialogs->shown, std::vector<std::string>{said});
    for (int i = 0; i < 2; ++i) {
        f.c("List1").user_select(i);
        f.c("Text").user_text("typed");
        fakes_.dialogs->answers = {1};
        f.c("inserisci").click();
    }
    EXPECT_EQ(fakes_.dialogs->shown, std::vector<std::string>{said});
}

TEST_F(Editor, GarbageOfTheRightLengthNeverBreaksTheEditor) {
    std::mt19937 rng(7);
    rt::Bytes junk(alarms::kLunghezzaFile);
    for (auto& b : junk)
        b = static_cast<std::uint8_t>(rng());
    write_file(junk);
    Form17& f = begin();
    for (int r : {0, 1, 50, 200, 364})
        f.c("List1").user_select(r);
    fakes_.dialogs->default_answer = 1;
    f.c("inserisci").click();
    EXPECT_EQ(file().size(), alarms::kLunghezzaFile);
}

// The calendar opened from the editor speaks the editor's language, clicks
// as the editor does and stays on top as the editor's switch says, while the
// calculator's own language, sound and on-top settings stay as they were
// (here set to values no editor writes).
TEST_F(Editor, CalendarTakesTheEditorsSettingsAndLeavesTheCalculatorsAlone) {
    struct Case {
        const char* lingua;
        bool click;                      // the header's key click
        bool sopra;                      // the editor's on-top switch
        std::vector<std::string> heads;  // Monday to Sunday
    } cases[] = {
        {"it", true, true, {"Lun", "Mar", "Mer", "Gio", "Ven", "Sab", "Dom"}},
        {"en", false, true, {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"}},
        {"de", true, false, {"Mon", "Die", "Mit", "Don", "Fre", "Sam", "Son"}},
        {"es", true, true, {"Lun", "Mar", "Mi\u00E9", "Jue", "Vie", "S\u00E1b", "Dom"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lingua);
        ui::app().reset();
        alarms::reset_suite();
        alarms::reset_editor();
        calc::Shared& s = calc::sh();
        s.lingua = "zz";
        s.offset_lingua = 800;
        s.modo_suono = 2;
        s.primo_piano = 0;
        s.finestra_primo_piano = nullptr;
        edtest::Bytes h(alarms::kLunghezzaRecord);
        h.text(66, k.lingua, 66);
        h.i16(134, k.click ? -1 : 0);
        write_file(h.b);

        Form17& f = begin();
        f.c("alle").click();
        if (!k.sopra) f.c("Check1").click();
        f.c("calend").click();
        auto* cal = ui::app().loaded_form<calc::Form4>();
        ASSERT_NE(cal, nullptr);
        EXPECT_TRUE(cal->visible());
        std::vector<std::string> heads;
        for (int i = 0; i < 7; ++i)
            heads.push_back(cal->c("Text1", i).text());
        EXPECT_EQ(heads, k.heads);
        EXPECT_EQ(cal->topmost(), k.sopra);

        fakes_.sound->played.clear();
        cal->c("Command1").click();
        EXPECT_FALSE(ui::app().is_loaded<calc::Form4>());
        if (k.click) {
            ASSERT_EQ(fakes_.sound->played.size(), 1u);
            EXPECT_EQ(fakes_.sound->played[0], fakes_.paths->windows_folder() + "/tasto.wav");
        } else {
            EXPECT_TRUE(fakes_.sound->played.empty());
        }
        EXPECT_EQ(fakes_.sound->beeps, 0);

        EXPECT_EQ(s.lingua, "zz");
        EXPECT_EQ(s.offset_lingua, 800);
        EXPECT_EQ(s.modo_suono, 2);
        EXPECT_EQ(s.primo_piano, 0);
        EXPECT_EQ(s.finestra_primo_piano, nullptr);
    }
}

TEST_F(Editor, EnglishCaptionsAndRows) {
    edtest::Bytes h(alarms::kLunghezzaRecord);
    h.text(66, "en", 66);
    write_file(h.b);
    Form17& f = begin();
    EXPECT_EQ(f.c("cancella").caption(), "CANCEL");
    EXPECT_EQ(f.c("inserisci").caption(), "&SAVE");
    EXPECT_EQ(f.c("esci").caption(), "e&xit");
    EXPECT_EQ(f.c("tra").caption(), "In");
    EXPECT_EQ(f.c("alle").caption(), "At");
    EXPECT_EQ(f.c("Command1").caption(), "Sound (.wav)");
    EXPECT_EQ(f.caption(), "Alarm Set");
    EXPECT_EQ(row(f, 0), "1)    12:00:00 AM - ");
    EXPECT_EQ(ui::app().form<alarms::Form3>().c("Label1").caption(), "Please wait ...");
}

// Random key sessions: after every SALVA the file holds exactly the table
// the editor holds, and reads back to it.
TEST_F(Editor, RandomSessionsRoundTripThroughTheFile) {
    Form17& f = begin();
    fakes_.dialogs->default_answer = 1;
    std::mt19937 rng(2026);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 60; ++step) {
        f.c("List1").user_select(pick(12));
        if (pick(2))
            f.c("alle").click();
        else
            f.c("tra").click();
        f.c("ore").user_text(std::to_string(pick(30)));
        f.c("minuti").user_text(std::to_string(pick(60)));
        f.c("secondi").user_text(std::to_string(pick(60)));
        f.c("Text").user_text("m" + std::to_string(pick(1000)) + " \u00E0\u00E9");
        if (f.c("ricorre").visible() && pick(2)) {
            f.c("ricorre").click();
            const char* lists[] = {"Giorno", "Giorno1", "Giorno2", "Mese"};
            ui::Control& l = f.c(lists[pick(4)]);
            if (l.enabled() && l.visible()) l.user_select(pick(l.list_count()));
        }
        if (pick(3) == 0) f.c("Check3").click();
        if (pick(3) == 0) f.c("Combo1").user_select(pick(20));
        f.c("inserisci").click();
        alarms::Lettura l = alarms::leggi_tabella(file());
        ASSERT_EQ(l.stato, alarms::StatoFile::Intero);
        for (int s = 1; s <= 365; ++s)
            ASSERT_EQ(l.tabella.allarmi[s], alarms::ed().tab.allarmi[s]) << step << " " << s;
        fakes_.clock->seconds += 37;
    }
}

// After a recurring appointment is saved, the next free row shows its own
// values, not the saved row's month; the relative mode shows no date or
// recurrence list, the absolute mode shows them again.
TEST_F(Editor, ARowShowsItsOwnValuesAndAModeHidesWhatItDoesNotUse) {
    Form17& f = begin();
    f.c("alle").click();
    f.c("ricorre").click();
    f.c("Giorno").user_select(2);  // Tuesdays
    f.c("Mese").user_select(12);   // of December
    f.c("Text").user_text("tennis");
    f.c("inserisci").click();
    ASSERT_EQ(f.c("List1").list_index(), 1);  // the next free row
    for (const char* list : {"Giorno", "Giorno1", "Giorno2", "Mese"})
        EXPECT_EQ(f.c(list).list_index(), 0) << list;

    const char* dates[] = {"giorn1", "mese1", "anno_ca", "VScroll2"};
    const char* lists[] = {"Giorno", "Giorno1", "Giorno2", "Mese", "ricorre"};
    struct Mode {
        const char* option;
        bool shown;
    } modes[] = {{"tra", false}, {"alle", true}, {"tra", false}};
    for (const Mode& m : modes) {
        f.c(m.option).click();
        for (const char* n : dates)
            EXPECT_EQ(f.c(n).visible(), m.shown) << m.option << " " << n;
        for (const char* n : lists)
            EXPECT_EQ(f.c(n).visible(), m.shown) << m.option << " " << n;
    }

    // Back on the saved row: its own month and weekday, no date.
    f.c("List1").user_select(0);
    EXPECT_EQ(f.c("Giorno").list_index(), 2);
    EXPECT_EQ(f.c("Mese").list_index(), 12);
    EXPECT_FALSE(f.c("giorn1").visible());
}

}  // namespace
