#pragma once
// The tests of the tables' windows: the calculator started from a fresh data
// folder with its main window loaded and no message shown yet, the tables'
// files, the messages shown, and the table a window's boxes show.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape_file.h"
#include "calc/units/form9.h"
#include "calc/units/tabelle.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"

namespace calc::prova {

class TabelleProva : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = avvio_pulito();
        ui::app().dispatch([] { Main(); });
        ASSERT_NE(ui::app().loaded_form<Form1>(), nullptr);
        fakes.dialogs->shown.clear();
    }
    void TearDown() override {
        rt::file_faults() = {};
        ui::app().reset();
        file_tape().chiudi();
        scelta_file_tabella() = [](bool) { return std::optional<std::string>(); };
    }

  public:
    std::string cambi() { return fakes.paths->windows_folder() + "/cambi.vmc"; }
    std::string tabella() { return fakes.paths->program_folder() + "/pesi.vmc"; }
    std::vector<std::string>& detti() { return fakes.dialogs->shown; }

    svc::Fakes fakes;
};

// The table the window's boxes show.
inline misure::Tabella mostrata(ui::Form& f) {
    misure::Tabella t;
    for (int r = 0; r < misure::kRigheTabella; ++r) {
        t.nomi[r] = f.c("Text2", r).text();
        t.valori[r] = f.c("Text3", r).text();
    }
    return t;
}

}  // namespace calc::prova
