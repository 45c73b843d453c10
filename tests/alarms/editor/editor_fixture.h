#pragma once
// What the editor's tests share: the suite's data fixture with the
// calculator's shared state and the editor's own variables at their start,
// and the headless editor started as a user starts it.
#include <string>

#include "alarms/editor/form17.h"
#include "calc/engine/shared.h"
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
    std::string stp() { return fakes_.store->get("Tempallo\\scheduler", "posizione", "stp", "?"); }
};

}  // namespace edtest
