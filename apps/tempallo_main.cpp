// The monitor of the Tempallo suite.
#include "alarms/model/richiamo.h"
#include "alarms/runtime/tempallo.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_wake.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
    return qtv::run_application(
        argc, argv, "Tempallo",
        [] {
            alarms::imposta_osservatore(qtv::raise_on_request);
            // A run-time error is told in a box nobody waits for: the watch and
            // the alarms go on while it is open.
            ui::app().error_reporter = [](const std::exception& error) {
                ui::notice(error.what(), 16);
            };
            alarms::mon::Main();
        },
        // The appointments live in the user's data folder alone.
        svc::FolderChoice{false, {}});
}
