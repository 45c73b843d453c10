#pragma once
// What the editor's tests share: the suite's data fixture with the
// calculator's shared state and the editor's own variables at their start,
// and the headless editor started as a user starts it.
#include <string>

#include "alarms/editor/form17.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"
#include "tests/alarms/model/model_fixture.h"

namespace edtest {

class EditorTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        calc::reset_shared();
        alarms::reset_editor();
    }

    // The editor's start, as the program runs it.
    alarms::Form17* start() {
        ui::app().dispatch([] { alarms::Main(); });
        return ui::app().loaded_form<alarms::Form17>();
    }
    // The calculator's settings with `code` as its language, as its first
    // run and then its language menu leave them.
    void calculator_language(const char* code) {
        rt::remove_file(rt::native_path(calc::impostazioni::percorso()));
        ASSERT_TRUE(calc::impostazioni::crea());
        calc::sh().lingua = code;
        ASSERT_TRUE(calc::impostazioni::salva_record(calc::impostazioni::kLingua));
    }
    std::string stp() { return fakes_.store->get("Tempallo\\scheduler", "posizione", "stp", "?"); }
};

}  // namespace edtest
