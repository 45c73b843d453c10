#pragma once
// A calculator test's fresh start: new fakes rooted in a fresh data folder
// (each message box answering 1 unless the test says otherwise), no window
// loaded, and the shared state and the state file's steps as the program
// starts with them.
#include <memory>
#include <string>

#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc::prova {

inline svc::Fakes avvio_pulito(svc::Fakes fakes = svc::make_fakes()) {
    svc::install(svc::fakes_registry(fakes));
    fakes.dialogs->default_answer = 1;
    ui::app().reset();
    reset_shared();
    ripristina_file_stato();
    return fakes;
}

// The same rooted in the data folder `dati`, which the test gives to the
// built program it runs as well.
inline svc::Fakes avvio_pulito(const std::string& dati) {
    svc::Fakes fakes = svc::make_fakes();
    fakes.paths = std::make_shared<svc::FakePaths>(dati);
    return avvio_pulito(fakes);
}

}  // namespace calc::prova
