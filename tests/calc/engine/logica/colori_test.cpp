// The colour model of the colours window: the examples, a sweep over the
// inputs that stays in range, the split of stored colours, the strip.
#include <gtest/gtest.h>

#include <cmath>

#include "calc/engine/logica/colori_logica.h"

namespace calc {
namespace {

// ricalcola maps RGB to hue, saturation and luminosity on 0-240 scales; calcola maps them back.
// E.g. pure red is 0, 240, 120, and grey 128 has hue 160, saturation 0.
TEST(Colori, ExamplesBothWays) {
    struct Caso {
        Rgb rgb;
        Hsl hsl;
    };
    const Caso casi[] = {
        {{255, 0, 0}, {0, 240, 120}},     {{255, 128, 0}, {20, 240, 120}},
        {{128, 128, 128}, {160, 0, 120}}, {{0, 0, 0}, {0, 240, 0}},
        {{255, 255, 255}, {160, 0, 240}},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(numero_rgb(c.rgb));
        EXPECT_EQ(ricalcola(c.rgb.rosso, c.rgb.verde, c.rgb.blu).hsl, c.hsl);
    }
    EXPECT_EQ(calcola(0, 240, 120).colore, (Rgb{255, 0, 0}));
    EXPECT_EQ(calcola(160, 240, 120).colore, (Rgb{0, 0, 255}));
    // The way back from grey gives 127, not 128, so the round trip is not exact.
    EXPECT_EQ(calcola(160, 0, 120).colore, (Rgb{127, 127, 127}));
    EXPECT_EQ(calcola(0, 240, 0).colore, (Rgb{0, 0, 0}));
    EXPECT_EQ(calcola(160, 0, 240).colore, (Rgb{255, 255, 255}));
    // tinta_pura gives the full-saturation colour of a hue. Hue 240 gives the same red as hue 0.
    EXPECT_EQ(tinta_pura(20), (Rgb{255, 128, 0}));
    EXPECT_EQ(tinta_pura(240), (Rgb{255, 0, 0}));
}

TEST(Colori, SweepStaysInRange) {
    for (int t = 0; t <= 240; t += 2)
        for (int s = 0; s <= 240; s += 2)
            for (int l = 0; l <= 240; l += 4) {
                EsitoCalcola e = calcola(t, s, l);
                // Both the colour and its saturated form must stay within 0-255 over the whole
                // sweep.
                for (int v : {e.colore.rosso, e.colore.verde, e.colore.blu, e.saturati.rosso,
                              e.saturati.verde, e.saturati.blu})
                    ASSERT_TRUE(v >= 0 && v <= 255) << t << " " << s << " " << l;
            }
    for (int r = 0; r <= 255; r += 3)
        for (int g = 0; g <= 255; g += 3)
            for (int b = 0; b <= 255; b += 3) {
                EsitoRicalcola e = ricalcola(r, g, b);
                for (int v : {e.hsl.tonalita, e.hsl.saturazione, e.hsl.luminosita})
                    ASSERT_TRUE(v >= 0 && v <= 240) << r << " " << g << " " << b;
                // The saturated components from ricalcola are doubles, checked only for being
                // finite.
                for (double c : e.saturati)
                    ASSERT_TRUE(std::isfinite(c)) << r << " " << g << " " << b;
            }
}

TEST(Colori, BoxesClampAndStoredColoursSplit) {
    EXPECT_EQ(limita_rgb(300), 255);
    EXPECT_EQ(limita_rgb(-5), 0);
    EXPECT_EQ(limita_hsl(-5), 0);
    EXPECT_EQ(limita_hsl(241), 240);
    // NaN clamps to 0, not to either end.
    EXPECT_EQ(limita_hsl(NAN), 0);
    EXPECT_EQ(componenti(255), (Rgb{255, 0, 0}));  // fewer than six hex digits
    // The lowest byte is red, so 0x804020 splits into red 0x20, green 0x40, blue 0x80.
    EXPECT_EQ(componenti(0x804020), (Rgb{0x20, 0x40, 0x80}));
    EXPECT_EQ(componenti(kGrigio), (Rgb{192, 192, 192}));
    // The old system grey keeps showing as grey.
    EXPECT_EQ(componenti(-2147483648.0), (Rgb{192, 192, 192}));
    // numero_rgb packs the components back into the stored number.
    EXPECT_EQ(numero_rgb({192, 192, 192}), kGrigio);
}

TEST(Colori, LuminosityStripRunsFromBlackToWhite) {
    const Rgb s{255, 128, 0};
    // The strip position runs from 0 to 250: 0 is black, 125 the colour itself, 250 white.
    EXPECT_EQ(riga_luminosita(0, s), (Rgb{0, 0, 0}));
    EXPECT_EQ(riga_luminosita(125, s), s);
    EXPECT_EQ(riga_luminosita(250, s), (Rgb{255, 255, 255}));
}

}  // namespace
}  // namespace calc
