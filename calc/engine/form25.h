#pragma once
// The heading dialog of the financial reports: the heading to print, the
// choice between the printer ("&Stampa") and the report window ("&Video"),
// and for the cash-flow list the sort by date. Shown modally; it leaves its
// answer in the shared report variables.
#include "platform/ui/form.h"

namespace calc {

class Form25 : public ui::Form {
  public:
    Form25();
    void Form_Load() override;
    void Form_Activate() override;
    void Command1_Click(int index);
    void ordina_Click();

  private:
    bool caricamento_ = false;  // the box is being set from the stored choice
};

}  // namespace calc
