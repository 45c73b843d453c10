#pragma once
// The colour model of the colours window: hue, saturation and luminosity on
// 0 to 240 beside red, green and blue on 0 to 255, the hue ramp, the split of
// a stored colour into its components, and the colours of the luminosity
// strip. Pure functions; the window binds them to its boxes.
#include <array>
#include <cstdint>

namespace calc {

struct Rgb {
    int rosso = 0, verde = 0, blu = 0;
    bool operator==(const Rgb&) const = default;
};

struct Hsl {
    int tonalita = 0, saturazione = 0, luminosita = 0;
    bool operator==(const Hsl&) const = default;
};

// The hue ramp: r(x) = floor(6.38 x + 0.5).
int rampa(double x);
// The pure (fully saturated, luminosity 120) colour of a hue 0 to 240.
Rgb tinta_pura(double tonalita);

// Hue, saturation and luminosity to red, green and blue; also the saturated
// components (before the luminosity) the strip is drawn from.
struct EsitoCalcola {
    Rgb colore;
    Rgb saturati;
};
EsitoCalcola calcola(double tonalita, double saturazione, double luminosita);

// Red, green and blue to hue, saturation and luminosity, each within 0 to
// 240; also the saturated components.
struct EsitoRicalcola {
    Hsl hsl;
    std::array<double, 3> saturati{};
};
EsitoRicalcola ricalcola(int rosso, int verde, int blu);

// The values a box keeps: hue, saturation and luminosity within 0 to 240,
// red, green and blue within 0 to 255.
int limita_hsl(double v);
int limita_rgb(double v);

// A stored colour as red, green and blue: its hexadecimal text read as
// BBGGRR. The old system grey (-2147483648) and every other negative or
// out-of-range number show as the plain grey 192, 192, 192.
Rgb componenti(double colore);
// The RGB number of three components.
std::int32_t numero_rgb(const Rgb& c);

// The plain grey of "Tutti grigi".
inline constexpr std::int32_t kGrigio = 12632256;

// Line i (0 to 250, bottom to top) of the luminosity strip for the saturated
// components.
Rgb riga_luminosita(int i, const Rgb& saturati);

}  // namespace calc
