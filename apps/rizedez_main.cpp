// The alarm window of the Tempallo suite.
#include "alarms/model/richiamo.h"
#include "alarms/runtime/rizedez.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_wake.h"

int main(int argc, char** argv) {
    return qtv::run_application(argc, argv, "rizedez", [] {
        alarms::imposta_osservatore(qtv::raise_on_request);
        alarms::rz::Main();
    });
}
