// The appointment editor of the Tempallo suite.
#include "alarms/editor/form17.h"
#include "platform/qt/qt_app.h"

int main(int argc, char** argv) {
    return qtv::run_application(argc, argv, "scheduler", [] { alarms::Main(); });
}
