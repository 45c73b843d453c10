#pragma once
// Typing into a window's box without a view, as a user does it: the box
// takes the focus, then the typed text replaces its own.
#include <string>

#include "platform/ui/form.h"

namespace uitest {

// `testo` typed into `box`: GotFocus, then the text and Change. The focus
// stays in the box; the caller moves it on when the test needs LostFocus.
inline void digita(ui::Control& box, const std::string& testo) {
    box.set_focus();
    box.user_text(testo);
}

}  // namespace uitest
