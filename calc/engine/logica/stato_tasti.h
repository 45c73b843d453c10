#pragma once
// The key state of the RPN panel: which prefix key waits for its register, or
// which mode the number keys and the function keys serve. The values are the
// ones stored in the state file (a 16-bit integer) and written into recorded
// program lines such as "anticipati_click(12)": they never change.
#include <cstdint>

namespace calc {

enum class StatoTasti : std::int16_t {
    Normale = 0,
    Mem = 1,     // Mem pressed: a memory key or a register follows
    MemPiu = 2,  // M+, M-, Mx, M/: the register to change follows
    MemMeno = 3,
    MemPer = 4,
    MemDiviso = 5,
    Ric = 6,      // Ric pressed: the register to recall follows
    Dec = 7,      // dec pressed: the number of decimals follows
    Cal = 10,     // calendar mode
    Tri = 11,     // triangle mode
    Fin = 12,     // cash-flow mode
    FinRic = 13,  // Ric pressed before the rate key of cash-flow mode
};

// The stored number of a key state.
constexpr int numero_stato(StatoTasti s) {
    return static_cast<int>(s);
}

}  // namespace calc
