#pragma once
// The small window shown while the editor writes its table on closing.
#include "platform/ui/form.h"

namespace alarms {

class Form3 : public ui::Form {
  public:
    Form3();
};

}  // namespace alarms
