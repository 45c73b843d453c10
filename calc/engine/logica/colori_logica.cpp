/*
 * Converts between an HSL scale of 0 to 240 and RGB components of 0 to 255, and packs colours as
 * red + 256 green + 65536 blue. calcola goes forward: tinta_pura gives a pure hue from six 40-wide
 * sectors, satura pulls each component toward 127 as saturation drops, and illumina darkens or
 * lightens around luminosity 120. ricalcola goes back: luminosity from the largest and smallest
 * components, hue by sector, and saturation by undoing the luminosity and comparing with the pure
 * hue.
 */
#include "calc/engine/logica/colori_logica.h"

#include <algorithm>
#include <cmath>

namespace calc {

namespace {

int intero(double v) {
    return static_cast<int>(std::floor(v));
}

double satura(double c, double s) {
    // With s 240 the component is unchanged; with s 0 every component becomes 127.
    return std::floor(c - ((c - 127) * (((240 - s) * 127) / 240)) / 127 + 0.5);
}

double illumina(double c, double l) {
    // With l 120 the component is unchanged, l 0 gives 0 and l 240 gives 255.
    if (l <= 120) return std::floor(c - c * (120 - l) / 120 + 0.5);
    return std::floor(c + (255 - c) * (l - 120) / 120 + 0.5);
}

// The sector starts are red 0, yellow 40, green 80, cyan 120, blue 160 and magenta 200. For
// example (255, 128, 0) gives 40 * 128/255 + 0.5, which floors to 20.
int tonalita_di(int r, int g, int b) {
    if (g == 0 && b == 0) return 0;
    if (r == 0 && b == 0) return 80;
    if (r == 0 && g == 0) return 160;
    if (r == g && r <= b) return 160;
    if (r == g && r > b) return 40;
    if (g == b && g > r) return 120;
    if (g == b && g < r) return 0;
    if (b == r && b < g) return 80;
    if (b == r && b > g) return 200;
    // No two components are equal from here on: no denominator is 0.
    if (g <= r && b <= g) return intero(40.0 * (g - b) / (r - b) + 0.5);
    if (r <= g && b <= r) return intero(40 + 40.0 * (g - r) / (g - b) + 0.5);
    if (b <= g && r <= b) return intero(80 + 40.0 * (b - r) / (g - r) + 0.5);
    if (g <= b && r <= g) return intero(120 + 40.0 * (b - g) / (b - r) + 0.5);
    if (r <= b && g <= r) return intero(160 + 40.0 * (r - g) / (b - g) + 0.5);
    return intero(200 + 40.0 * (r - b) / (r - g) + 0.5);
}

double senza_luminosita(double c, int l) {
    // This undoes illumina. l 0 skips the first branch because its divisor would be 0, and l 240
    // is answered directly for the same reason.
    if (l != 0 && l <= 120) return std::fabs(c / (1 - (120.0 - l) / 120));
    if (l == 240) return 255;
    return std::fabs((c - 255.0 * (l - 120) / 120) / (1 - (l - 120.0) / 120));
}

}  // namespace

int rampa(double x) {
    // This maps a sector offset of 0 to 40 onto 0 to 255: 40 gives floor(255.7), which is 255, and
    // 20 gives 128.
    return intero(6.38 * x + 0.5);
}

Rgb tinta_pura(double t) {
    // t 20 gives (255, 128, 0).
    if (t <= 40) return {255, rampa(t), 0};
    if (t <= 80) return {255 - rampa(t - 40), 255, 0};
    if (t <= 120) return {0, 255, rampa(t - 80)};
    if (t <= 160) return {0, 255 - rampa(t - 120), 255};
    if (t <= 200) return {rampa(t - 160), 0, 255};
    return {255, 0, 255 - rampa(t - 200)};
}

EsitoCalcola calcola(double t, double s, double l) {
    const Rgb p = tinta_pura(t);
    EsitoCalcola e;
    const double r = satura(p.rosso, s), g = satura(p.verde, s), b = satura(p.blu, s);
    // saturati keeps the components before luminosity is applied.
    e.saturati = {limita_rgb(r), limita_rgb(g), limita_rgb(b)};
    e.colore = {limita_rgb(illumina(r, l)), limita_rgb(illumina(g, l)), limita_rgb(illumina(b, l))};
    return e;
}

EsitoRicalcola ricalcola(int r, int g, int b) {
    r = limita_rgb(r);
    g = limita_rgb(g);
    b = limita_rgb(b);
    const int massimo = std::max({r, g, b}), minimo = std::min({r, g, b});
    EsitoRicalcola e;
    // (255, 128, 0) gives 120 + 0 + 0.5, which floors to 120.
    const int l = intero(massimo * 120.0 / 255 + minimo * 120.0 / 255 + 0.5);
    const int h = tonalita_di(r, g, b);
    const Rgb p = tinta_pura(h);
    e.saturati = {senza_luminosita(r, l), senza_luminosita(g, l), senza_luminosita(b, l)};
    // Saturation from the blue components, or the red ones when the pure
    // hue's blue is 127 (a pure component is 0, 255 or a ramp value, never
    // 127 for a whole hue; the guard keeps the division defined anyway).
    double c = e.saturati[2], q = p.blu;
    if (p.blu == 127) {
        c = e.saturati[0];
        q = p.rosso;
    }
    double s = q == 127 ? 0 : intero(0.5 + 240 * (1 - std::fabs((c - q) / (q - 127))));
    if (r == 255 || g == 255 || b == 255) s = 240;
    if (r == g && g == b) s = 0;
    // The zero check runs last, so black ends with saturation 240 even though its components are
    // equal.
    if (r == 0 || g == 0 || b == 0) s = 240;
    e.hsl = {limita_hsl(h), limita_hsl(s), limita_hsl(l)};
    return e;
}

int limita_hsl(double v) {
    // The value is floored, so 239.9 gives 239.
    if (!(v >= 0)) return 0;  // below 0, or not a number
    return v > 240 ? 240 : intero(v);
}

int limita_rgb(double v) {
    if (!(v >= 0)) return 0;
    return v > 255 ? 255 : intero(v);
}

Rgb componenti(double colore) {
    // Anything outside 0 to 16777215, NaN included, gives grey 192, 192, 192. 0x0080FF gives red
    // 255, green 128, blue 0.
    if (!(colore >= 0 && colore <= 16777215)) return {192, 192, 192};
    const auto n = static_cast<std::uint32_t>(colore);
    return {static_cast<int>(n & 0xFF), static_cast<int>((n >> 8) & 0xFF),
            static_cast<int>((n >> 16) & 0xFF)};
}

std::int32_t numero_rgb(const Rgb& c) {
    // Each component is clamped first: (255, 128, 0) gives 255 + 32768, which is 33023.
    return limita_rgb(c.rosso) + 256 * limita_rgb(c.verde) + 65536 * limita_rgb(c.blu);
}

Rgb riga_luminosita(int i, const Rgb& s) {
    auto componente = [i](double c) {
        // Row 125 keeps the colour; row 0 gives black, and row 250 gives 255 on every component.
        if (i <= 125) return limita_rgb(std::floor(0.5 + c - (125 - i) * c / 125));
        return limita_rgb(std::floor(0.5 + c + (i - 125) * (255 - c) / 125));
    };
    return {componente(s.rosso), componente(s.verde), componente(s.blu)};
}

}  // namespace calc
