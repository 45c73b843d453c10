#pragma once
// A calculator test's fresh start: new fakes rooted in a fresh data folder
// (each message box answering 1 unless the test says otherwise), no window
// loaded, and the shared state and the state file's steps as the program
// starts with them.
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc::prova {

inline svc::Fakes avvio_pulito() {
    svc::Fakes fakes = svc::install_fakes();
    fakes.dialogs->default_answer = 1;
    ui::app().reset();
    reset_shared();
    ripristina_file_stato();
    return fakes;
}

}  // namespace calc::prova
