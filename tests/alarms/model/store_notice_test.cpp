// A program of the suite whose settings store cannot be written: each cause
// told once in the run, in a box nobody waits for under the program's name,
// in the suite's language.
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>

#include "alarms/model/suite.h"
#include "platform/services/fakes/fakes.h"
#include "tests/alarms/model/model_fixture.h"

namespace {

struct Language {
    const char* code;
    const char* not_saved;
    const char* denied;  // the reason of EACCES
    const char* full;    // the reason of ENOSPC
};

constexpr Language kLanguages[] = {
    {"it", "Le impostazioni non sono state salvate:", "Autorizzazione negata", "Disco pieno"},
    {"en", "The settings were not saved:", "Permission denied", "Disk full"},
    {"de", "Die Einstellungen wurden nicht gespeichert:", "Zugriff verweigert",
     "Datentr\u00E4ger voll"},
    {"es", "La configuraci\u00F3n no se guard\u00F3:", "Permiso denegado", "Disco lleno"},
};

class StoreNotice : public edtest::ModelTest {};

TEST_F(StoreNotice, EachCauseIsToldOnceInTheSuitesLanguage) {
    for (const Language& l : kLanguages) {
        SCOPED_TRACE(l.code);
        // A new run: a store of its own.
        auto store = std::make_shared<svc::FakeStore>();
        svc::get().store = store;
        fakes_.dialogs->shown.clear();
        fakes_.dialogs->titles.clear();
        fakes_.dialogs->notices.clear();
        alarms::imposta_lingua(l.code);
        store->unwritable = EACCES;
        store->save("Tempallo", "posizione", "pic", "True");  // no teller yet: nothing told
        EXPECT_TRUE(fakes_.dialogs->shown.empty());

        alarms::avvisa_impostazioni_non_salvate("Tempallo");
        store->save("Tempallo", "posizione", "pic", "True");
        store->save("Tempallo", "posizione", "verticale", "45");
        store->remove("Tempallo", "posizione", "pic");
        store->unwritable = ENOSPC;
        store->save("Tempallo", "posizione", "pic", "False");
        store->save("Tempallo", "posizione", "pic", "True");
        const std::string expected[] = {std::string(l.not_saved) + "\nstore.txt: " + l.denied,
                                        std::string(l.not_saved) + "\nstore.txt: " + l.full};
        ASSERT_EQ(fakes_.dialogs->notices.size(), 2u);
        EXPECT_EQ(fakes_.dialogs->notices[0], expected[0]);
        EXPECT_EQ(fakes_.dialogs->notices[1], expected[1]);
        EXPECT_EQ(fakes_.dialogs->shown.size(), 2u) << "a box somebody waits for";
        for (const std::string& title : fakes_.dialogs->titles)
            EXPECT_EQ(title, "Tempallo");
        // Written again: nothing more.
        store->unwritable.reset();
        store->save("Tempallo", "posizione", "pic", "True");
        EXPECT_EQ(fakes_.dialogs->shown.size(), 2u);
    }
}

}  // namespace
