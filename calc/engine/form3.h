#pragma once
// The notes window: free text kept beside the calculator while finestra_note
// is 1.
#include "platform/ui/form.h"

namespace calc {

class Form3 : public ui::Form {
  public:
    Form3();
};

}  // namespace calc
