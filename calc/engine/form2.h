#pragma once
// The registers window: the eight stack levels and the last x, shown beside
// the main window while finestra_registri is 1.
#include "platform/ui/form.h"

namespace calc {

class Form2 : public ui::Form {
  public:
    Form2();
    // Refreshes the stack levels and the last x shown.
    void forma_reg();
};

}  // namespace calc
