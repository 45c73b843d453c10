#pragma once
// While the editor fills its controls from a slot, the handlers that would
// write the user's choices back into the table stay quiet.
#include "platform/ui/form.h"

namespace alarms {

bool editor_quieto();

class Quieto {
  public:
    explicit Quieto(ui::Form&);
    ~Quieto();
    Quieto(const Quieto&) = delete;
    Quieto& operator=(const Quieto&) = delete;
};

}  // namespace alarms
