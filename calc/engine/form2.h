#pragma once
// The registers window: four stack levels (X Y Z T, or the upper R S U V)
// and the last x, shown beside the main window while finestra_registri is 1.
// It never keeps the focus: the main window takes it back.
#include <cstdint>

#include "platform/ui/form.h"

namespace calc {

// 1 while the registers window shows R S U V; kept for the whole run, also
// when the window is hidden or created again.
std::int16_t& registri_alti();

class Form2 : public ui::Form {
  public:
    Form2();
    void Form_Activate() override;
    // The caption in the current language.
    void ling2();
    // Shows the stack levels and the last x through the number formatter.
    void forma_reg();
    void cambia_MouseDown(int button, int shift, double x, double y);
};

}  // namespace calc
