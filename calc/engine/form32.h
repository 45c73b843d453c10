#pragma once
// The keyboard card: the keyboard commands of the panel shown, in the user's
// language, floating above the other windows; it never keeps the focus.
#include "platform/ui/form.h"

namespace calc {

class Form32 : public ui::Form {
  public:
    Form32();
    void Form_Load() override;
    void Form_Activate() override;
    // The caption and the card in the current language; the card keeps the
    // panel it shows.
    void ling32();
    void Form_Unload(int& cancel) override;
    void Command1_MouseDown(int button, int shift, double x, double y);  // EXIT
    void Command2_MouseDown(int button, int shift, double x, double y);  // reduce, restore

    static constexpr int kAltezzaRidotta = 700;
    static constexpr int kAltezzaIntera = 6885;
    static constexpr int kAltezzaProgetto = 6480;
};

}  // namespace calc
