// A program's start that finds another start of it running, or cannot tell
// whether one runs: what each program of the suite says, under which title,
// in the language of the session (the calculator's, Italian where it names
// none of the four), and the running one asked to come to the front.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "alarms/model/richiamo.h"
#include "alarms/model/suite.h"
#include "calc/engine/logica/settings_codec.h"
#include "platform/runtime/files.h"
#include "platform/runtime/records.h"
#include "platform/ui/application.h"
#include "tests/alarms/model/model_fixture.h"

namespace {

struct Language {
    const char* code;  // the calculator's language; nullptr: no settings file
    const char* already_open;
    const char* cannot_load;
    const char* unknown;  // then "\n<program>: <reason>"
    const char* denied;   // the reason of EACCES
};

constexpr Language kLanguages[] = {
    {nullptr, "Il programma richiesto \u00E8 gi\u00E0 aperto.",
     "Impossibile caricare di nuovo il programma.",
     "Non si pu\u00F2 sapere se questo programma \u00E8 aperto:", "Autorizzazione negata"},
    {"it", "Il programma richiesto \u00E8 gi\u00E0 aperto.",
     "Impossibile caricare di nuovo il programma.",
     "Non si pu\u00F2 sapere se questo programma \u00E8 aperto:", "Autorizzazione negata"},
    {"en", "The requested application is already open.", "Cannot load program again.",
     "It cannot be told whether this program is open:", "Permission denied"},
    {"de", "Das angeforderte Programm ist bereits ge\u00F6ffnet.",
     "Das Programm kann nicht erneut geladen werden.",
     "Es l\u00E4sst sich nicht feststellen, ob dieses Programm ge\u00F6ffnet ist:",
     "Zugriff verweigert"},
    {"es", "El programa solicitado ya est\u00E1 abierto.",
     "No se puede cargar el programa otra vez.",
     "No se puede saber si este programa est\u00E1 abierto:", "Permiso denegado"},
};

class SecondStart : public edtest::ModelTest {
  protected:
    // The calculator's settings file naming `code` as its language, or none.
    void calculator_speaks(const char* code) {
        const std::string settings = fakes_.paths->windows_folder() + "/zi98d.dmc";
        rt::remove_file(settings);
        if (!code) return;
        rt::RecordBuffer file(calc::impostazioni::kLunghezzaRecord);
        file.put_text(calc::impostazioni::kLingua, code);
        ASSERT_TRUE(rt::write_file_atomic(settings, file.bytes()));
    }
};

// The monitor says it in its own box under its title; the editor, the alarm
// window and the converter say "cannot load" under the title "already open".
// A guard without an answer is said as such, never as "already open".
TEST_F(SecondStart, EachProgramSaysItInTheSessionsLanguage) {
    for (const Language& l : kLanguages) {
        for (const char* program : {"Tempallo", "scheduler", "rizedez", "radurove"}) {
            SCOPED_TRACE(std::string(l.code ? l.code : "-") + " " + program);
            alarms::reset_suite();
            fakes_.dialogs->shown.clear();
            fakes_.dialogs->titles.clear();
            fakes_.dialogs->default_answer = 1;
            ASSERT_NO_FATAL_FAILURE(calculator_speaks(l.code));
            const bool monitor = std::string(program) == "Tempallo";

            fakes_.locks->others = {program};
            fakes_.locks->unknown.clear();
            const int running = alarms::ascolta_richiami(program);
            ASSERT_GE(running, 0);
            EXPECT_TRUE(alarms::prendi_istanza(program).no());
            ASSERT_EQ(fakes_.dialogs->shown.size(), 1u);
            EXPECT_EQ(fakes_.dialogs->shown[0], monitor ? l.already_open : l.cannot_load);
            EXPECT_EQ(fakes_.dialogs->titles[0], monitor ? "Tempallo" : l.already_open);
            pollfd p{running, POLLIN, 0};
            EXPECT_EQ(::poll(&p, 1, 0), 1) << "the running one was not asked to come forward";
            EXPECT_TRUE(alarms::accetta_richiamo(running));
            ::close(running);

            fakes_.locks->others.clear();
            fakes_.locks->unknown = {program};
            const rt::Answer unknown = alarms::prendi_istanza(program);
            EXPECT_TRUE(unknown.unknown());
            ASSERT_EQ(fakes_.dialogs->shown.size(), 2u);
            EXPECT_EQ(fakes_.dialogs->shown[1],
                      std::string(l.unknown) + "\n" + program + ": " + l.denied);
            EXPECT_EQ(fakes_.dialogs->titles[1], program);

            // Alone: nothing said.
            fakes_.locks->unknown.clear();
            EXPECT_TRUE(alarms::prendi_istanza(program).yes());
            EXPECT_EQ(fakes_.dialogs->shown.size(), 2u);
        }
    }
}

// The suite's file names its language, the calculator another: a second
// start says "already open" in the suite's language, the box's Cancel too
// (as every box of the suite). A file that is not there gets the language a
// new one gets (the calculator's), and so does one that cannot be read or
// has an older length; an empty or another code in the file is Italian.
TEST_F(SecondStart, ItIsSaidInTheLanguageTheSuiteShows) {
    struct Case {
        const char* what;
        const char* calculator;
        std::string file;  // the suite's language; "-" no file, "old", "folder"
        const char* already_open;
        const char* cancel;
    };
    const Case cases[] = {
        {"English suite, Italian calculator", "it", "en",
         "The requested application is already open.", "Cancel"},
        {"English suite, no calculator", nullptr, "en",
         "The requested application is already open.", "Cancel"},
        {"German suite, Spanish calculator", "es", "de",
         "Das angeforderte Programm ist bereits ge\u00F6ffnet.", "Abbrechen"},
        {"Spanish suite, English calculator", "en", "es",
         "El programa solicitado ya est\u00E1 abierto.", "Cancelar"},
        {"Italian suite, English calculator", "en", "it",
         "Il programma richiesto \u00E8 gi\u00E0 aperto.", "Annulla"},
        {"another code in the file", "en", "xx", "Il programma richiesto \u00E8 gi\u00E0 aperto.",
         "Annulla"},
        {"no file", "de", "-", "Das angeforderte Programm ist bereits ge\u00F6ffnet.", "Abbrechen"},
        {"a file of an older length", "es", "old", "El programa solicitado ya est\u00E1 abierto.",
         "Cancelar"},
        {"a folder in the file's place", "en", "folder",
         "The requested application is already open.", "Cancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        alarms::reset_suite();
        fakes_.dialogs->shown.clear();
        fakes_.dialogs->titles.clear();
        fakes_.dialogs->default_answer = 1;
        ASSERT_NO_FATAL_FAILURE(calculator_speaks(c.calculator));
        std::error_code ec;
        std::filesystem::remove_all(data_path(), ec);
        if (c.file == "old") {
            write_file(rt::Bytes(154 * 367, ' '));
        } else if (c.file == "folder") {
            std::filesystem::create_directory(data_path());
        } else if (c.file != "-") {
            alarms::Tabella t;
            t.testata.numero_allarmi = 365;
            t.testata.lingua = c.file;
            write_file(alarms::bytes_tabella(t));
        }
        fakes_.locks->others = {"scheduler"};
        EXPECT_TRUE(alarms::prendi_istanza("scheduler").no());
        ASSERT_EQ(fakes_.dialogs->titles.size(), 1u);
        EXPECT_EQ(fakes_.dialogs->titles[0], c.already_open);
        EXPECT_EQ(ui::button_word(2), c.cancel);
    }
    std::filesystem::remove_all(data_path());
}

// A guard taken again by the data folder as it is now: still the program's,
// nothing is said; another start's, the program ends, and says it is
// already open (the monitor in its own box), in the suite's language.
TEST_F(SecondStart, AGuardTakenAgainByAnotherStartEndsTheProgram) {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "en";
    write_file(alarms::bytes_tabella(t));
    ASSERT_NO_FATAL_FAILURE(calculator_speaks("de"));
    fakes_.dialogs->default_answer = 1;
    fakes_.locks->others.clear();
    EXPECT_TRUE(alarms::conferma_istanza("Tempallo").yes());
    EXPECT_TRUE(fakes_.dialogs->shown.empty());
    EXPECT_FALSE(ui::app().ended());

    fakes_.locks->others = {"Tempallo"};
    EXPECT_TRUE(alarms::conferma_istanza("Tempallo").no());
    EXPECT_TRUE(ui::app().ended());
    ASSERT_EQ(fakes_.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes_.dialogs->shown[0], "The requested application is already open.");
    EXPECT_EQ(fakes_.dialogs->titles[0], "Tempallo");

    // No answer: nothing said here (the monitor tells it), nothing ended.
    ui::app().reset();
    fakes_.dialogs->shown.clear();
    fakes_.locks->others.clear();
    fakes_.locks->unknown = {"Tempallo"};
    EXPECT_TRUE(alarms::conferma_istanza("Tempallo").unknown());
    EXPECT_TRUE(fakes_.dialogs->shown.empty());
    EXPECT_FALSE(ui::app().ended());
}

}  // namespace
