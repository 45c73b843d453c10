#pragma once
// The memories window: the numbered memories, shown beside the main window
// while finestra_memorie is 1.
#include "platform/ui/form.h"

namespace calc {

class Form18 : public ui::Form {
  public:
    Form18();
    // Refreshes the memories shown.
    void radurove();
};

}  // namespace calc
