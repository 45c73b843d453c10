#pragma once
// Controls and menus of the equation window.
#include <cstdint>

#include "platform/ui/form.h"

namespace calc {

// Width of the window's client area in twips.
inline constexpr int kLarghezzaForm30 = 6500;
// Background of a result box holding a root, and of one holding a quotient.
inline constexpr std::int32_t kGrigioRisultato = 0xC0C0C0;
inline constexpr std::int32_t kBiancoQuoziente = 0xFFFFFF;

void costruisci_form30(ui::Form& f);

}  // namespace calc
