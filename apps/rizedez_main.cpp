// The alarm window of the Tempallo suite.
#include "alarms/runtime/rizedez.h"
#include "platform/qt/qt_app.h"

int main(int argc, char** argv) {
    return qtv::run_application(argc, argv, "rizedez", [] { alarms::rz::Main(); });
}
