// Plot geometry: mapping, step table, grid, labels, the edge rule and the
// plot loop's points, solid/dotted pairing and breaks, checked exactly.
#include "calc/formula/grafico.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/formula/grafico_disegno.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc::formula {
namespace {

// Builds a successful evaluation that carries v, with every other field left at its default.
Esito valore(double v) {
    Esito e;
    e.valore = v;
    return e;
}
// A failed evaluation of type riduzione. The loop skips such a sample without stopping: it draws
// no point and no segment, and the pairing of solid and dotted segments starts again after it.
Esito fallito() {
    Esito e;
    e.tipo = Tipo::riduzione;
    e.codice = 1;
    return e;
}

// With x from -1 to 1, the picture spans 606.25 to 4068.75, so each x unit is 1731.25 wide. The y
// axis is inverted: y = 0 falls at 2498.5 and y = 10 at 136. For a span of 10, the two flags
// choose among four steps: 0.09, 0.009, 0.0036 and 0.0018.
TEST(Grafico, MappingAndStepTable) {
    Limiti l{-1, 1, 0, 10};
    EXPECT_DOUBLE_EQ(px(l, -1), 606.25);
    EXPECT_DOUBLE_EQ(px(l, 1), 4068.75);
    EXPECT_DOUBLE_EQ(py(l, 0), 2498.5);
    EXPECT_DOUBLE_EQ(py(l, 10), 136);
    EXPECT_DOUBLE_EQ(py(l, 1e300), -kMassimo);  // clamped for drawing
    EXPECT_DOUBLE_EQ(passo(false, false, 10), 0.09);
    EXPECT_DOUBLE_EQ(passo(false, true, 10), 0.009 * 10 / 25);
    EXPECT_DOUBLE_EQ(passo(true, false, 10), 0.009);
    EXPECT_DOUBLE_EQ(passo(true, true, 10), 0.009 * 10 / 50);
}

// The grid strokes come in pairs, a horizontal line and then a vertical one, starting at the top
// and left edges. The x label's left edge is the cell centre 346.25 + 120, less 20 per character:
// "-1.0" has 4 characters, so it is 80 further left. The zero before the point is dropped, as in
// "-.2" and ".6".
TEST(Grafico, GridAndLabels) {
    auto g = griglia();
    ASSERT_EQ(g.size(), 22u);
    EXPECT_EQ(g[0], (Disegno{Tratto::linea, 560, 136.25, 4068.75, 136.25, 0x646464}));
    EXPECT_EQ(g[1], (Disegno{Tratto::linea, 606.25, 136.25, 606.25, 2598.75, 0xA0A0A0}));
    EXPECT_EQ(g[2], (Disegno{Tratto::linea, 606.25, 372.5, 4068.75, 372.5, 0x505050}));
    EXPECT_EQ(g[3], (Disegno{Tratto::linea, 952.5, 136.25, 952.5, 2498.75, 0x828282}));
    auto ex = etichette_x({-1, 1, -2, 2});
    ASSERT_EQ(ex.size(), 5u);
    EXPECT_EQ(ex[0], (Etichetta{"-1.0", 346.25 + 120 - 80, 2610}));
    EXPECT_EQ(ex[2].testo, "-.2");  // x_min + 4 dx; no label at x_max
    EXPECT_EQ(ex[4].testo, ".6");
    auto ey = etichette_y({-1, 1, -2, 2});
    ASSERT_EQ(ey.size(), 6u);
    EXPECT_EQ(ey[0], (Etichetta{"-2.0", 10, 2620 - 236.25}));
    EXPECT_EQ(ey[5].testo, "2.0");
    EXPECT_EQ(etichette_x({0, 1e6, 0, 1})[1].testo, "2.0E+5");
    EXPECT_EQ(etichette_y({0, 1, 0, 1000})[5].testo, "1.0E+3");
}

// The band runs from 0 to 2600. A segment whose ends both lie on the same side outside it is
// dropped. One that crosses the band from above the top to below the bottom, the way a pole does,
// is also dropped. Otherwise each end is moved along the line to the edge it crossed. For example,
// (0, 100) to (100, 2700) meets 2600 at 2500/2600 of its width.
TEST(Grafico, EdgeRule) {
    auto s = [](double y0, double y1) { return taglia({Tratto::pieno, 0, y0, 100, y1, 0}); };
    EXPECT_FALSE(s(-5, -1));
    EXPECT_FALSE(s(0, -1));
    EXPECT_FALSE(s(2600, 3000));
    EXPECT_FALSE(s(-10, 2700));  // a pole: across the whole picture
    EXPECT_FALSE(s(2700, -10));
    EXPECT_EQ(*s(-100, 100), (Disegno{Tratto::pieno, 50, 0, 100, 100, 0}));
    EXPECT_EQ(*s(100, 2700), (Disegno{Tratto::pieno, 0, 100, 100 - 100.0 * 100 / 2600, 2600, 0}));
    EXPECT_EQ(*s(10, 20), (Disegno{Tratto::pieno, 0, 10, 100, 20, 0}));
}

// Step 1 over 0..4 gives exactly five evaluations. Values equal x, inside the y limits of -10..10.
TEST(Grafico, PairingBreaksAndPoints) {
    // Five samples 0..4; x = 2 fails.
    Limiti l{0, 4, -10, 10};
    auto t = traccia(l, 1, [](double x) { return x == 2 ? fallito() : valore(x); });
    EXPECT_EQ(t.valutazioni, 5);
    std::vector<Tratto> tratti;
    for (const Disegno& d : t.disegni)
        tratti.push_back(d.tratto);
    // 0, 1 solid; 2 fails: no point, no segment; 3, 4 solid, nothing to 1.
    EXPECT_EQ(tratti, (std::vector<Tratto>{Tratto::punto, Tratto::punto, Tratto::pieno,
                                           Tratto::punto, Tratto::punto, Tratto::pieno}));
    // Without the break: solid, dotted, solid, dotted.
    auto u = traccia(l, 1, [](double x) { return valore(x); });
    // The points are set aside so that only the alternation of segment kinds is checked.
    std::vector<Tratto> linee;
    for (const Disegno& d : u.disegni)
        if (d.tratto != Tratto::punto) linee.push_back(d.tratto);
    EXPECT_EQ(linee, (std::vector<Tratto>{Tratto::pieno, Tratto::punteggiato, Tratto::pieno,
                                          Tratto::punteggiato}));
    // The dotted segment runs from the new point back to the pair's last.
    EXPECT_EQ(u.disegni[4],
              (Disegno{Tratto::punteggiato, px(l, 2), py(l, 2), px(l, 1), py(l, 1), 0x0000FF}));
    // Points only strictly between 1.1 y_min and 1.1 y_max.
    auto v = traccia({0, 1, 1, 2}, 0.5, [](double x) { return valore(1 + x * 0.1); });
    // Over 0..1 in steps of 0.5, the values 1, 1.05 and 1.1 never go above 1.1 times y_min, which
    // is 1, so no point may appear.
    for (const Disegno& d : v.disegni)
        EXPECT_NE(d.tratto, Tratto::punto);
}

// Zero, negative and NaN steps, and reversed limits, must each stop after at most one evaluation.
// At 1e17, adding 1 does not change a double, because doubles there are 16 apart; the bound of 101
// checks that the loop still ends.
TEST(Grafico, EveryLoopEnds) {
    auto uno = [](double) { return valore(1); };
    struct Caso {
        Limiti l;
        double h;
        int massimo;
    } casi[] = {
        {{0, 1, 0, 2}, 0, 1},
        {{0, 1, 0, 2}, -0.1, 1},
        {{1, 0, 0, 2}, 0.1, 1},
        {{0, 1, 0, 2}, NAN, 1},
        {{1e17, 1e17 + 100, 0, 2}, 1, 101},
        {{0, 10, 0, 2}, passo(true, true, 10), 5557},
        {{10, 0, 0, 2}, passo(false, false, -10), 112},
    };
    for (const Caso& c : casi) {
        auto t = traccia(c.l, c.h, uno);
        EXPECT_LE(t.valutazioni, c.massimo) << c.h;
    }
    // Stop after the third good point; an evaluation failure ends at once.
    int n = 0;
    // The callback is asked after each good point. Returning true on its third call stops the run,
    // and the result is marked fermato.
    auto s = traccia({0, 10, 0, 2}, 1, uno, [&] { return ++n == 3; });
    EXPECT_TRUE(s.fermato);
    EXPECT_EQ(s.valutazioni, 3);
    Esito controllo;
    controllo.tipo = Tipo::controllo;
    // Unlike riduzione, a controllo result ends the run at its first evaluation. It flags errore
    // and leaves no drawings.
    auto e = traccia({0, 10, 0, 2}, 1, [&](double) { return controllo; });
    EXPECT_TRUE(e.errore);
    EXPECT_EQ(e.valutazioni, 1);
    EXPECT_TRUE(e.disegni.empty());
}

// tan has poles near ±1.57 inside -3..3. Every drawn segment must stay inside the band and be less
// than 100 wide, so none joins the two sides of a pole.
TEST(Grafico, TangentPolesAreNotCrossed) {
    Limiti l{-3, 3, -5, 5};
    auto t = traccia(l, passo(false, false, 6), [](double x) { return valore(std::tan(x)); });
    for (const Disegno& d : t.disegni) {
        if (d.tratto == Tratto::punto) continue;
        EXPECT_GE(d.y0, 0);
        EXPECT_LE(d.y0, kBandaFondo);
        EXPECT_GE(d.y1, 0);
        EXPECT_LE(d.y1, kBandaFondo);
        EXPECT_LT(std::fabs(d.x1 - d.x0), 100);
    }
}

// A form holding the plot's picture box.
const ui::ControlSpec kFoglio[] = {
    {ui::Kind::Picture, "Picture1", -1, "", 0, 0, 4155, 2835},
};
class Foglio : public ui::Form {
  public:
    // A form holding only the picture box declared in kFoglio.
    Foglio() : Form("Foglio") { build(kFoglio); }
};

TEST(Grafico, DrawnOntoThePictureWithItsPens) {
    // Fresh fakes and a reset application, so that the form and its picture are new for this test.
    auto fakes = svc::install_fakes();
    ui::app().reset();
    ui::Control& pic = ui::app().form<Foglio>().c("Picture1");
    // The pen is left wide and dotted first, so that the checks below show disegna setting each
    // stroke's own width and style.
    pic.draw_width = 3;  // left over from elsewhere: the plot draws one pixel wide
    pic.draw_style = ui::Control::kDotStyle;
    Limiti l{-3, 3, -10, 10};
    std::vector<Disegno> d = griglia();
    // 1/x fails at x = 0, which puts a break in the curve. The curve then has points, solid
    // segments and dotted segments.
    auto t = traccia(l, 0.5, [](double x) { return x == 0 ? fallito() : valore(1 / x); });
    d.insert(d.end(), t.disegni.begin(), t.disegni.end());
    disegna(pic, d);

    // disegna issues one draw op for each Disegno, in order. A point becomes an op whose two ends
    // are the same spot.
    const auto& ops = pic.draw_ops();
    ASSERT_EQ(ops.size(), d.size());
    int punti = 0, pieni = 0, punteggiati = 0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        SCOPED_TRACE(i);
        bool punto = d[i].tratto == Tratto::punto;
        EXPECT_EQ(ops[i].type, punto ? ui::DrawOp::Point : ui::DrawOp::Line);
        EXPECT_EQ(ops[i].dotted, d[i].tratto == Tratto::punteggiato);
        EXPECT_EQ(ops[i].width, 1);
        EXPECT_EQ(ops[i].color, d[i].colore);
        EXPECT_EQ(ops[i].x1, d[i].x0);
        EXPECT_EQ(ops[i].y1, d[i].y0);
        EXPECT_EQ(ops[i].x2, punto ? d[i].x0 : d[i].x1);
        EXPECT_EQ(ops[i].y2, punto ? d[i].y0 : d[i].y1);
        punti += punto;
        pieni += d[i].tratto == Tratto::pieno;
        punteggiati += d[i].tratto == Tratto::punteggiato;
    }
    // The curve has every kind of stroke, and the pen is solid afterwards.
    EXPECT_GT(punti, 0);
    EXPECT_GT(pieni, 0);
    EXPECT_GT(punteggiati, 0);
    // After drawing, the pen is back to solid.
    EXPECT_EQ(pic.draw_style, ui::Control::kSolidStyle);
    // Reset again so that later tests do not find this form already open.
    ui::app().reset();
}

}  // namespace
}  // namespace calc::formula
