#include "calc/engine/form2.h"

namespace calc {

Form2::Form2() : ui::Form("Form2") {
    set_visible(false);
    move(0, 0, 2715, 2805);
}

void Form2::forma_reg() {}

}  // namespace calc
