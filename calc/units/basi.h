#pragma once
// Whole numbers between decimal, hexadecimal and binary notation: the
// conversion of the number-bases category as a function from the two unit
// kinds, the from box's text and valore_da to what the window shows.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calc::misure {

enum Base : int { kDecimale = 0, kEsadecimale = 1, kBinario = 2 };

// The largest value converted: 2^32 - 1.
inline constexpr double kMassimoBasi = 4294967295.0;

// What the window does after a conversion, in this order.
enum class Passo {
    formatta1,  // the from box shows the value being typed (formatta1_mis)
    formatta,   // the from box shows valore_da (formatta_mis)
    formatta2,  // the result box shows valore_a (formatta2_mis)
    numero_da,  // the from box shows text 124
    troppo_a,   // the result box shows text 125
    risultato,  // the result box shows `testo`
    svuota,     // the typed entry is cleared
};

struct EsitoNumeri {
    std::vector<Passo> passi;
    double valore_a = 0;
    double valore_da = 0;
    std::string testo;
};

// The digits of a hexadecimal (16) or binary (2) entry, trimmed; nothing
// when a character is no digit of the base ("1f" is 31, "1,234" none).
// A value beyond 64 bits reads as infinity.
std::optional<double> leggi_base(std::string_view testo, int base);
// The whole part of `valore` (at least 1) in base 16 or 2, capital letters,
// no leading zero.
std::string scrivi_base(double valore, int base);

// The conversion from unit `da` to unit `a` (0 decimal, 1 hexadecimal, 2
// binary): `testo_da` is the from box's text, `valore_da` the value to
// convert; valore_a starts at 0 as calcola leaves it. Positions outside the
// list give no step.
EsitoNumeri numeri(int da, int a, std::string_view testo_da, double valore_da);

}  // namespace calc::misure
