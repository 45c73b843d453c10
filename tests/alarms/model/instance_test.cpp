// A program's start that finds another start of it running, or cannot tell
// whether one runs: what each program of the suite says, under which title,
// in the language of the session (the calculator's, Italian where it names
// none of the four), and the running one asked to come to the front.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <string>

#include "alarms/model/richiamo.h"
#include "alarms/model/suite.h"
#include "calc/engine/logica/settings_codec.h"
#include "platform/runtime/files.h"
#include "platform/runtime/records.h"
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

}  // namespace
