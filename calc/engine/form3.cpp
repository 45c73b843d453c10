#include "calc/engine/form3.h"

namespace calc {

Form3::Form3() : ui::Form("Form3") {
    set_visible(false);
    move(0, 0, 4500, 3000);
}

}  // namespace calc
