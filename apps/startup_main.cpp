// StartUp: adds or removes the desktop's autostart entry for the monitor, as
// its one argument says ("True" or "False", the monitor's choice in hand), or,
// started without one, as the monitor's key StartUp in the store says.
#include <cstdlib>
#include <string>

#include "alarms/runtime/monitor.h"
#include "platform/runtime/numtext.h"
#include "platform/services/real.h"

int main(int argc, char** argv) {
    const std::string folder = svc::executable_folder();
    svc::Registry services = svc::make_real_services(folder, svc::FolderChoice{false, {}});
    svc::install(services);
    // A store that cannot be read, or holds no choice: the entry is left as
    // it is, never taken away for a choice nobody made.
    std::string stored;
    if (argc > 1) {
        stored = argv[1];
    } else {
        const rt::ValueAnswer<std::string> choice =
            services.store->get("Tempallo", "posizione", "StartUp");
        if (!choice.yes()) return 1;
        stored = choice.value;
    }
    std::string key = rt::lcase(rt::trim(stored));
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string base = config && config[0] == '/' ? config
                       : home && home[0] == '/'   ? std::string(home) + "/.config"
                                                  : std::string();
    if (base.empty()) return 1;
    bool on = key == "true" || key == "-1";
    return alarms::aggiorna_avvio(on, base + "/autostart", folder + "/Tempallo") ? 0 : 1;
}
