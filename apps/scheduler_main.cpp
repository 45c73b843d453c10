// The appointment editor of the Tempallo suite.
#include "alarms/editor/form17.h"
#include "alarms/model/richiamo.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_wake.h"

int main(int argc, char** argv) {
    return qtv::run_application(
        argc, argv, "scheduler",
        [] {
            alarms::imposta_osservatore(qtv::raise_on_request);
            alarms::Main();
        },
        // The appointments live in the user's data folder alone.
        svc::FolderChoice{false, {}});
}
