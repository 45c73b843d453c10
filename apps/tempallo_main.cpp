// The monitor of the Tempallo suite.
#include "alarms/runtime/tempallo.h"
#include "platform/qt/qt_app.h"

int main(int argc, char** argv) {
    return qtv::run_application(argc, argv, "Tempallo", [] { alarms::mon::Main(); });
}
