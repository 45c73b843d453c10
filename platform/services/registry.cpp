// The registry of the services in use. Until the program installs its real
// services, every caller gets the stand-ins rooted in a fresh temporary
// folder, so a forgotten install never touches the user's own files.
#include "platform/services/services.h"

namespace svc {

namespace {

Registry& slot() {
    static Registry registry;
    return registry;
}

}  // namespace

Registry& get() {
    Registry& registry = slot();
    if (!registry.store) registry = stand_in_registry();
    return registry;
}

void install(Registry registry) {
    slot() = std::move(registry);
}

}  // namespace svc
