// The upgrade tool of the Tempallo suite.
#include "alarms/upgrade/radurovemento.h"
#include "platform/qt/qt_app.h"

int main(int argc, char** argv) {
    return qtv::run_application(argc, argv, "radurove", [] { alarms::MainRadurove(); });
}
