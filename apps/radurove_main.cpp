// The upgrade tool of the Tempallo suite.
#include "alarms/model/richiamo.h"
#include "alarms/upgrade/radurovemento.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_wake.h"

int main(int argc, char** argv) {
    return qtv::run_application(
        argc, argv, "radurove",
        [] {
            alarms::imposta_osservatore(qtv::raise_on_request);
            alarms::MainRadurove();
        },
        // The appointments live in the user's data folder alone.
        svc::FolderChoice{false, {}});
}
