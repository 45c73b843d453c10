#pragma once
// The monitor headless with fakes: its state as at a first start, no file
// asked to exist for the programs it starts, and every error it reports kept
// (none may come by the end of the test).
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "alarms/runtime/tempallo.h"
#include "platform/ui/application.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace montest {

class MonitorTest : public edtest::EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        alarms::mon::reset();
        ui::app().error_reporter = [this](const std::exception& e) { errors_.push_back(e.what()); };
        fakes_.processes->require_existing_file = false;
    }
    void TearDown() override {
        EXPECT_TRUE(errors_.empty()) << errors_.front();
        EditorTest::TearDown();
    }
    std::vector<std::string> errors_;
};

}  // namespace montest
