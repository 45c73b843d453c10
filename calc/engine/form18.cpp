#include "calc/engine/form18.h"

namespace calc {

Form18::Form18() : ui::Form("Form18") {
    set_visible(false);
    move(0, 0, 2715, 4605);
}

void Form18::radurove() {}

}  // namespace calc
