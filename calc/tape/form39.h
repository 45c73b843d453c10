#pragma once
// The load window "Load" of the programming key "Open": in writing mode it
// records a load for the running program, "form39.file1" with the chosen
// path in pieces of 28 characters and "form39.carica" with what to do after
// the load. It loads nothing itself; the runner carries the lines out.
#include "platform/ui/form.h"

namespace calc {

class Form39 : public ui::Form {
  public:
    Form39();
    void Form_Load() override;

    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void Option5_Click();
    void Option6_Click();
    void Option7_Click();
    void Option8_Click();
    void Frame3_DragDrop();
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click();
    void Command1_Click();

    // Window widths with the program folder and with any folder.
    static constexpr int kLarghezzaQuorvant = 4440;
    static constexpr int kLarghezzaQualsiasi = 6585;
    // Left of the frame holding everything but the drive and folder lists.
    static constexpr int kSinistraQuorvant = 10;
    static constexpr int kSinistraQualsiasi = 2160;
};

}  // namespace calc
