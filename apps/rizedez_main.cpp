// The alarm window of the Tempallo suite.
#include "alarms/model/richiamo.h"
#include "alarms/runtime/rizedez.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_wake.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
    // The appointments live in the user's data folder alone: the monitor's,
    // handed over as the one argument (the monitor started it, and waits for
    // it), else found as the monitor finds it.
    const svc::FolderChoice cartella{false, argc > 1 ? argv[1] : ""};
    return qtv::run_application(
        argc, argv, "rizedez",
        [dal_monitore = argc > 1] {
            alarms::imposta_osservatore(qtv::raise_on_request);
            // A run-time error is told in a box nobody waits for: the alarm
            // and the waits for the file go on while it is open.
            ui::app().error_reporter = [](const std::exception& error) {
                ui::notice(error.what(), 16);
            };
            alarms::rz::Main(dal_monitore);
        },
        cartella);
}
