#pragma once
// The step window: the line about to run between the line before and the
// line after, the stack of the window the line works on, the memory it reads
// and, after a program error, the error. NEXT runs the line and stops before
// the next; EXIT leaves step mode.
#include "platform/ui/form.h"

namespace calc {

class Form22 : public ui::Form {
  public:
    Form22();
    void Form_Unload(int& cancel) override;
    void Command1_Click();
    void Command2_Click();
    void Check1_Click();
    void Form_MouseMove(int button, int shift, double x, double y);

  private:
    double x_ricordata_ = 0, y_ricordata_ = 0;
};

}  // namespace calc
