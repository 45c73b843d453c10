#include "calc/engine/form3.h"

namespace calc {

Form3::Form3() : ui::Form("Form3") {
    set_visible(false);
    move(0, 0, 4500, 3000);
    // The notes: free text, and the lines a program's Print writes.
    ui::Control& note = add(ui::Kind::TextBox, "Note");
    note.multiline = true;
    note.move(0, 0, 4380, 2580);
}

}  // namespace calc
