#pragma once
// A request from outside the program (another start of it) that brings one
// of its windows to the front.
#include <functional>

#include "platform/ui/form.h"

namespace qtv {

// Each time the listening socket `fd` is readable, `request` runs through
// the dispatcher: it takes the request and gives the form to show (nullptr:
// none); that form's window is then raised and activated. The watch lasts as
// long as the application; a negative `fd` watches nothing.
void raise_on_request(int fd, std::function<ui::Form*()> request);

}  // namespace qtv
