#pragma once
// The memories window: ten numbered memories (0 to 9 or 10 to 19) and the
// time-value registers, shown beside the main window while finestra_memorie
// is 1. It never keeps the focus: the main window takes it back.
#include "platform/ui/form.h"

namespace calc {

class Form18 : public ui::Form {
  public:
    Form18();
    void Form_Activate() override;
    // The caption in the current language.
    void ling18();
    // Refreshes the memories shown and the time-value registers; the height
    // follows the leasing mode (the C/A row).
    void radurove();
    void Command1_MouseDown(int button, int shift, double x, double y);

    // The toggle key's two captions.
    static constexpr const char* kPrimeDieci = "0  -------------  9";
    static constexpr const char* kSecondeDieci = "10 ------------  19";
};

}  // namespace calc
