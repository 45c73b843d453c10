// The registry of the services in use. Until the program installs its real
// services, every caller gets fakes rooted in a fresh temporary folder, so a
// forgotten install never touches the user's own files.
#include "platform/services/fakes.h"

namespace svc {

namespace {

Registry& slot() {
    static Registry registry;
    return registry;
}

}  // namespace

Registry fakes_registry(const Fakes& fakes) {
    return Registry{fakes.store,   fakes.sound, fakes.clipboard, fakes.shell,  fakes.processes,
                    fakes.help,    fakes.paths, fakes.clock,     fakes.random, fakes.dialogs,
                    fakes.printer, fakes.locks, fakes.pictures,  fakes.power,  fakes.tray};
}

Registry& get() {
    Registry& registry = slot();
    if (!registry.store) registry = fakes_registry(make_fakes());
    return registry;
}

void install(Registry registry) {
    slot() = std::move(registry);
}

}  // namespace svc
