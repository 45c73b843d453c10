// Power off through the service manager's command line tools, started by
// path with an argument vector (never through a shell).
#include <unistd.h>

#include "platform/services/posix.h"
#include "platform/services/real.h"

namespace svc {

namespace {

class SystemPower : public Power {
  public:
    bool power_off() override {
        for (const char* tool : {"/usr/bin/systemctl", "/bin/systemctl", "/usr/bin/loginctl"}) {
            if (::access(tool, X_OK) == 0) return spawn_detached(tool, {"poweroff"}) > 0;
        }
        return false;
    }
};

}  // namespace

std::shared_ptr<Power> make_power() {
    return std::make_shared<SystemPower>();
}

}  // namespace svc
