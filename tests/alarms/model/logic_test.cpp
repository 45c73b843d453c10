// The editor's rules without its window: values of texts, time boxes, the
// fraction of a day, date texts, list rows, the slot a save makes, paths.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "alarms/model/date_ole.h"
#include "alarms/model/editor_logic.h"
#include "platform/runtime/files.h"
#include "tests/alarms/model/model_fixture.h"

namespace {

using alarms::ole_da_data;

// valore_testo reads a leading number as the cases show. Blanks are dropped anywhere, so " 1 000"
// gives 1000 and "- 3" gives -3. Only a dot is a decimal point, so "1,5" stops at the comma and
// gives 1. Text after the number is ignored ("7x" gives 7, "1e" gives 1). A prefix such as &H is
// not read, and text with no leading number gives 0.
TEST(ValueOfText, BlanksAnywhereDotOnlyNoPrefixes) {
    struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},    {"abc", 0},  {"7x", 7},        {" 1 000", 1000}, {"1,5", 1},  {"2.5", 2.5},
        {"-3", -3}, {"- 3", -3}, {"1e3", 1000},    {"1e", 1},        {"&H10", 0}, {".5", 0.5},
        {"00", 0},  {"-", 0},    {"12 . 5", 12.5}, {"1e-2x", 0.01},
    };
    // Each failure message carries the input text, so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(alarms::valore_testo(c.text), c.value) << c.text;
    // An exponent past double range gives infinity, not 0 or an error.
    EXPECT_TRUE(std::isinf(alarms::valore_testo("1e400")));
}

// Each row gives the typed text and what each box keeps after its rule runs; an empty expectation
// means the box is cleared.
TEST(TimeBoxes, EmptiedOutOfRangeOrNotANumber) {
    struct {
        const char* text;
        const char* hours;    // what the hour box keeps
        const char* minutes;  // what a minute or second box keeps
    } cases[] = {
        {"75", "75", ""}, {"59", "59", "59"}, {"-5", "", ""},   {"48", "48", "48"},
        {"0", "0", "0"},  {"00", "", ""},     {"abc", "", ""},  {"7x", "7x", "7x"},
        {"", "", ""},     {" 0", " 0", ""},   {"60", "60", ""}, {"59.5", "59.5", ""},
    };
    // Both rules run on the same text so the table shows where they differ. The hour box keeps
    // "75", "60", "59.5" and " 0", while a minute or second box clears them. "00", negatives and
    // non-numbers clear both.
    for (const auto& c : cases) {
        EXPECT_EQ(alarms::regola_ore(c.text), c.hours) << c.text;
        EXPECT_EQ(alarms::regola_minuti(c.text), c.minutes) << c.text;
    }
}

// frazione_giorno adds the parts as doubles and rounds to float once. The 23:59:59 expectation
// adds minutes, hours and seconds in that order before dividing by 24. The compare is exact, so a
// different order of addition or an earlier float rounding could fail it.
TEST(FractionOfADay, DoublePrecisionRoundedOnceToFloat) {
    // 12/24 is exactly 0.5, so float holds it with no rounding.
    EXPECT_EQ(alarms::frazione_giorno(12, 0, 0), 0.5f);
    EXPECT_EQ(alarms::frazione_giorno(8, 30, 0), static_cast<float>(8.5 / 24));
    float f = alarms::frazione_giorno(23, 59, 59);
    EXPECT_EQ(f, static_cast<float>((59 / 60.0 + 23 + 59 / 3600.0) / 24));
    // A time saved to the second shows as saved.
    for (int s = 0; s < 86400; s += 97) {
        // s walks the day in steps of 97 seconds, 891 samples, and is split into parts; for
        // example s = 3977 gives 1, 6 and 17.
        auto h = static_cast<std::int16_t>(s / 3600), m = static_cast<std::int16_t>(s / 60 % 60),
             sec = static_cast<std::int16_t>(s % 60);
        // The float fraction is added to a whole day number and split back by parti_ole. The
        // assert requires float rounding never to move the time across a second, so 08:30:00 must
        // read back as 30600.
        alarms::DataOra d = alarms::parti_ole(46083.0 + alarms::frazione_giorno(h, m, sec));
        ASSERT_EQ(d.ore * 3600 + d.minuti * 60 + d.secondi, s);
    }
}

// testo_data_ora follows each language's general format. it and de use two-digit hours with "/"
// and "." separators. en puts the month first and uses an unpadded 12-hour clock with AM/PM. es is
// day first with an unpadded 24-hour clock. A whole day shows only its date, and 0 shows only the
// time: midnight in en is 12:00:00 AM and 13:00 is 1:00:00 PM.
TEST(DateTexts, GeneralFormatOfEachLanguage) {
    double d = ole_da_data(2000, 12, 25) + 8.5 / 24;
    EXPECT_EQ(alarms::testo_data_ora(d, "it"), "25/12/2000 08:30:00");
    EXPECT_EQ(alarms::testo_data_ora(d, "en"), "12/25/2000 8:30:00 AM");
    EXPECT_EQ(alarms::testo_data_ora(d, "de"), "25.12.2000 08:30:00");
    EXPECT_EQ(alarms::testo_data_ora(d, "es"), "25/12/2000 8:30:00");
    EXPECT_EQ(alarms::testo_data_ora(ole_da_data(2026, 3, 2), "it"), "02/03/2026");
    EXPECT_EQ(alarms::testo_data_ora(0, "it"), "00:00:00");
    EXPECT_EQ(alarms::testo_data_ora(0, "en"), "12:00:00 AM");
    EXPECT_EQ(alarms::testo_data_ora(ole_da_data(2026, 3, 2) + 13.0 / 24, "en"),
              "3/2/2026 1:00:00 PM");
}

// riga_lista builds "n) ", the mark R when ricorrente is set, the date text in the given language,
// " - " and the text trimmed of blanks. A default appointment gets blanks in place of the mark and
// shows only midnight.
TEST(ListRows, InTwoLanguages) {
    alarms::Appuntamento a;
    a.scadenza = ole_da_data(2000, 12, 25) + 8.5 / 24;
    a.ricorrente = 1;
    a.testo = "  Natale  ";
    EXPECT_EQ(alarms::riga_lista(3, a, "it"), "3) R 25/12/2000 08:30:00 - Natale");
    EXPECT_EQ(alarms::riga_lista(3, a, "en"), "3) R 12/25/2000 8:30:00 AM - Natale");
    alarms::Appuntamento empty;
    EXPECT_EQ(alarms::riga_lista(12, empty, "it"), "12)    00:00:00 - ");
    EXPECT_EQ(alarms::riga_lista(12, empty, "en"), "12)    12:00:00 AM - ");
}

// The form the save tests start from is a relative time of 0:10:00 (tra true) with an active
// sound. The day and month are zero-based list indexes, as the absolute case shows: giorn1 24 with
// text "25" and mese1 11 give 25 December.
alarms::ModuloEditor modulo_base() {
    alarms::ModuloEditor m;
    m.ore = "0";
    m.minuti = "10";
    m.secondi = "0";
    m.tra = true;
    m.testo = "caffe";
    m.suono = "/d/ringring.wav";
    m.suono_attivo = -1;
    m.intervallo = 1;
    m.giorn1 = 1;
    m.giorn1_testo = "02";
    m.mese1 = 2;
    m.anno = "2026";
    return m;
}

// Relative: the time boxes are added to the given now, so noon plus 0:10:00 gives 12:10:00, with
// data equal to scadenza and tra stored as -1. Absolute: the date from the form plus the time.
// Recurring: the first occurrence from prossima_data at the form's time.
TEST(SaveComposition, RelativeAbsoluteAndRecurringDueTimes) {
    const double noon = ole_da_data(2026, 3, 2) + 0.5;
    alarms::Appuntamento slot;
    // Relative: 0:10:00 after 12:00:00.
    alarms::EsitoSalva r = alarms::componi_slot(slot, modulo_base(), noon);
    ASSERT_EQ(r.errore, 0);
    EXPECT_EQ(r.slot.tra, -1);
    EXPECT_EQ(r.slot.scadenza, r.slot.data);
    EXPECT_EQ(alarms::testo_data_ora(r.slot.scadenza, "it"), "02/03/2026 12:10:00");
    EXPECT_EQ(r.slot.suono, "/d/ringring.wav");
    // Absolute: 08:30:00 on 25 December 2000.
    alarms::ModuloEditor m = modulo_base();
    m.tra = false;
    m.ore = "8";
    m.minuti = "30";
    m.giorn1 = 24;
    m.giorn1_testo = "25";
    m.mese1 = 11;
    m.anno = "2000";
    alarms::EsitoSalva a = alarms::componi_slot(slot, m, noon);
    ASSERT_EQ(a.errore, 0);
    // The expectation adds the float-rounded fraction, matching frazione_giorno; the double 8.5/24
    // would not compare equal.
    EXPECT_EQ(a.slot.scadenza, ole_da_data(2000, 12, 25) + static_cast<float>(8.5 / 24));
    // indice_giorno stores 25, the day text's value, not the list index 24.
    EXPECT_EQ(a.slot.indice_giorno, 25);
    // Recurring: kind 1, Monday, from Monday 2 March 2026 at 07:00.
    alarms::Appuntamento kind1;
    // The recurrence kind comes from the slot passed in, not from the form.
    kind1.tipo_ricorrenza = 1;
    m = modulo_base();
    m.tra = false;
    m.ricorre = true;
    m.data_visibile = false;
    m.ore = "7";
    m.minuti = "0";
    // Weekday 1 is Monday. Kind 1 with no month never takes today, so noon on Monday the 2nd gives
    // the 9th.
    m.giorno = 1;
    alarms::EsitoSalva k = alarms::componi_slot(kind1, m, noon);
    ASSERT_EQ(k.errore, 0);
    EXPECT_EQ(k.slot.ricorrente, 1);
    // data holds the occurrence day alone; scadenza adds 07:00 to it.
    EXPECT_EQ(k.slot.data, ole_da_data(2026, 3, 9));
    EXPECT_EQ(alarms::testo_data_ora(k.slot.scadenza, "it"), "09/03/2026 07:00:00");
}

// Each case changes one field of the base form and expects that field's error code. The day and
// year cases set tra false so the date fields are used.
TEST(SaveComposition, BadInputIsRefusedWithItsMessage) {
    const double noon = ole_da_data(2026, 3, 2) + 0.5;
    alarms::Appuntamento slot;
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer.
        void (*change)(alarms::ModuloEditor&);
        int errore;
    } cases[] = {
        {"hours above 32767", [](alarms::ModuloEditor& m) { m.ore = "32768"; }, alarms::kErroreOre},
        {"hours 1e400", [](alarms::ModuloEditor& m) { m.ore = "1e400"; }, alarms::kErroreOre},
        {"empty day",
         [](alarms::ModuloEditor& m) {
             m.tra = false;
             m.giorn1 = 29;
             m.giorn1_testo = "";
         },
         alarms::kErroreGiorno},
        {"no day",
         [](alarms::ModuloEditor& m) {
             m.tra = false;
             m.giorn1 = -1;
         },
         alarms::kErroreGiorno},
        {"year not whole",
         [](alarms::ModuloEditor& m) {
             m.tra = false;
             m.anno = "2026.5";
         },
         alarms::kErroreAnno},
        {"year 1899",
         [](alarms::ModuloEditor& m) {
             m.tra = false;
             m.anno = "1899";
         },
         alarms::kErroreAnno},
        {"year empty",
         [](alarms::ModuloEditor& m) {
             m.tra = false;
             m.anno = "";
         },
         alarms::kErroreAnno},
    };
    // Each case starts from a fresh base form, so one change does not carry into the next.
    for (const Case& c : cases) {
        alarms::ModuloEditor m = modulo_base();
        c.change(m);
        EXPECT_EQ(alarms::componi_slot(slot, m, noon).errore, c.errore) << c.name;
    }
    // 32767, the largest std::int16_t, is still accepted; only values above it are refused.
    alarms::ModuloEditor ok = modulo_base();
    ok.ore = "32767";
    EXPECT_EQ(alarms::componi_slot(slot, ok, noon).errore, 0);
}

// dividi_percorso trims surrounding blanks and splits at the last '/'. It returns nothing for
// blank input, a bare name or a path holding a NUL byte. A file directly under the root gets the
// folder "/", and unisci_percorso then adds no second slash.
TEST(PickerPaths, SplitAtTheLastSeparator) {
    auto d = alarms::dividi_percorso("  /home/u/Media/ding.WAV  ");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->percorso, "/home/u/Media/ding.WAV");
    EXPECT_EQ(d->cartella, "/home/u/Media");
    // The name keeps its case as typed.
    EXPECT_EQ(d->nome, "ding.WAV");
    auto root = alarms::dividi_percorso("/a.jpg");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->cartella, "/");
    EXPECT_FALSE(alarms::dividi_percorso("   "));
    EXPECT_FALSE(alarms::dividi_percorso("bare.wav"));
    // The length 3 keeps the NUL byte, which a C string would end at.
    EXPECT_FALSE(alarms::dividi_percorso(std::string("\0/x", 3)));
    EXPECT_EQ(alarms::unisci_percorso("/", "a"), "/a");
    EXPECT_EQ(alarms::unisci_percorso("/b", "a"), "/b/a");
}

class ProgramFiles : public edtest::ModelTest {};

// e_programma counts a file with execute bits as a program and a plain file as not. A path that
// does not exist but ends in .EXE is still taken as a program.
TEST_F(ProgramFiles, AProgramIsAnExecutableFile) {
    std::string folder = fakes_.paths->program_folder();
    std::string tool = folder + "/tool", doc = folder + "/note.txt";
    rt::write_file_atomic(tool, std::string("#!/bin/sh\n"));
    rt::write_file_atomic(doc, std::string("x"));
    ::chmod(tool.c_str(), 0755);
    EXPECT_TRUE(alarms::e_programma(tool));
    EXPECT_FALSE(alarms::e_programma(doc));
    EXPECT_TRUE(alarms::e_programma("/nowhere/NOTEPAD.EXE"));
}

}  // namespace
