// Triangles in degrees and radians for each combination, the rejections, the
// window's formatter for 0 to 15 decimals, tape cells, and polygons entered
// complete or with an unknown last vertex.
#include "calc/solvers/triangoli.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/runtime/numtext.h"

namespace calc::triangoli {
namespace {

// Fixture for every test in this file; SetUp fixes the number marks before each test, so the
// formatter's expected strings below use ',' between thousands and '.' before the decimals.
class Triangoli : public ::testing::Test {
  protected:
    void SetUp() override { rt::set_number_marks({",", "."}); }
};

// One row of the combination table: the combination code, its three inputs in the order risolvi
// takes them, and the expected sides a, b, c, height h and angles x, y, with x and y given in
// degrees.
struct Caso {
    const char* nome;
    int comb;
    double v1, v2, v3;
    double a, b, c, h, x, y;
};

// 3-4-5 triangle (b = 5, a = 4, c = 3): x = 36.8699, y = 53.1301, h = 2.4;
// obtuse: b = 2, x = 30, a = 4.
const double kX345 = std::atan2(3.0, 4.0) * 180 / M_PI;
// kX345 is atan2(3, 4) in degrees, 36.8699, the angle whose opposite side is 3 and adjacent side
// is 4; the 3-4-5 triangle has a right angle, so y is 90 − 36.8699 = 53.1301.
const double kY345 = 90 - kX345;

TEST_F(Triangoli, EachCombinationInDegreesAndRadians) {
    const double pA = 4 * std::cos(M_PI / 6);  // projection of a = 4 at 30 degrees
    // The projection pA = 3.4641 passes the base b = 2, so the height's foot falls outside the
    // base. The height is 4 sin 30 = 2, and c = sqrt(2² + (2 − 3.4641)²) = sqrt(6.1436) = 2.4786.
    const double cOttuso = std::sqrt(4 + (2 - pA) * (2 - pA));
    // y = acos(−1.4641 / 2.4786) = acos(−0.5907), about 126.2 degrees: the obtuse angle the
    // "obtuse y" rows expect.
    const double yOttuso = std::acos((2 - pA) / cOttuso) * 180 / M_PI;
    // The degenerate row has b = 5 = 3 + 2, so it is accepted with h and both angles at 0; the
    // "b,x,y obtuse" row has x = 120 and y = 30, so a = b = 10 and c = 10·sqrt(3).
    const Caso casi[] = {
        {"b,x,y", bxy, 10, 30, 60, 8.660254, 10, 5, 4.330127, 30, 60},
        {"b,x,y obtuse", bxy, 10, 120, 30, 10, 10, 17.320508, 8.660254, 120, 30},
        {"b,x,a", bxa, 5, kX345, 4, 4, 5, 3, 2.4, kX345, kY345},
        {"b,x,a obtuse y", bxa, 2, 30, 4, 4, 2, cOttuso, 2, 30, yOttuso},
        {"b,c,a", bca, 5, 3, 4, 4, 5, 3, 2.4, kX345, kY345},
        {"b,c,a degenerate", bca, 5, 2, 3, 3, 5, 2, 0, 0, 0},
        {"b,h,a", bha, 5, 2.4, 4, 4, 5, 3, 2.4, kX345, kY345},
        {"b,h,a obtuse y", bha, 2, 2, 4, 4, 2, cOttuso, 2, 30, yOttuso},
        {"b,x,h", bxh, 5, kX345, 2.4, 4, 5, 3, 2.4, kX345, kY345},
        {"b,x,h obtuse y", bxh, 2, 30, 2, 4, 2, cOttuso, 2, 30, yOttuso},
    };
    // Each row runs in both units. In radians only the angle inputs are scaled by f: v2 for the
    // three combinations that take x second, and v3 only for b,x,y. The expected x and y are
    // scaled the same way.
    for (bool radianti : {false, true}) {
        const double f = radianti ? M_PI / 180 : 1;
        for (const auto& c : casi) {
            SCOPED_TRACE(std::string(c.nome) + (radianti ? " rad" : " deg"));
            const bool angolo2 = c.comb == bxy || c.comb == bxa || c.comb == bxh;
            Esito e = risolvi(c.comb, c.v1, angolo2 ? c.v2 * f : c.v2,
                              c.comb == bxy ? c.v3 * f : c.v3, radianti);
            ASSERT_TRUE(e.ok);
            EXPECT_NEAR(e.t.a, c.a, 1e-5);
            // b can be held to 1e-12 because every row's expected b equals its own v1 input.
            EXPECT_NEAR(e.t.b, c.b, 1e-12);
            EXPECT_NEAR(e.t.c, c.c, 1e-5);
            EXPECT_NEAR(e.t.h, c.h, 1e-5);
            EXPECT_NEAR(e.t.x, c.x * f, 1e-4 * f);
            EXPECT_NEAR(e.t.y, c.y * f, 1e-4 * f);
            // Angles are held in single precision.
            EXPECT_EQ(e.t.x, static_cast<float>(e.t.x));
            // angolo_z must give 180 − x − y in the unit asked for; in the degenerate row x = y =
            // 0, so it gives 180 degrees or π.
            EXPECT_NEAR(angolo_z(e.t, radianti), (180 - c.x - c.y) * f, 1e-4 * f);
        }
    }
}

// Inputs that fail their checks: each row gives its expected rifiutate value as it stands, and
// none of them may set errore.
TEST_F(Triangoli, RejectedInputs) {
    struct Rifiuto {
        int comb;
        double v1, v2, v3;
        int rifiutate;
    };
    const Rifiuto casi[] = {
        {bxy, 10, 90, -90, 6}, {bxy, 10, 100, 80, 6}, {bxy, 10, -30, 60, 2}, {bxy, 0, 30, 60, 1},
        {bxy, -1, 30, 60, 1},  {bca, 10, 2, 3, 6},    {bca, 2, 10, 3, 5},    {bca, 2, 3, 10, 3},
        {bca, 5, -1, 3, 6},    {bxh, 5, 30, 0, 4},    {bxh, 5, 0, 2, 2},     {bxh, 5, 200, 2, 2},
        {bxa, 5, 30, -4, 4},   {bxa, 5, 190, 4, 2},   {bha, 5, -1, 4, 2},    {bha, 0, 1, 4, 1},
    };
    for (const auto& c : casi) {
        Esito e = risolvi(c.comb, c.v1, c.v2, c.v3, false);
        // ok is false while errore stays false, which separates a refused input from the
        // arithmetic failures checked below.
        EXPECT_FALSE(e.ok) << c.comb << " " << c.v2 << " " << c.v3;
        EXPECT_EQ(e.rifiutate, c.rifiutate) << c.comb << " " << c.v2 << " " << c.v3;
        EXPECT_FALSE(e.errore);
    }
    // Arithmetic failures: h > a in "b,h,a"; x = 0 and a = b in "b,x,a".
    for (auto [comb, v1, v2, v3] :
         {std::tuple{bha, 5.0, 5.0, 4.0}, std::tuple{bxa, 4.0, 0.0, 4.0}}) {
        // These inputs pass the checks and fail only in the arithmetic, so rifiutate stays 0 and
        // errore is set instead.
        Esito e = risolvi(comb, v1, v2, v3, false);
        EXPECT_FALSE(e.ok);
        EXPECT_TRUE(e.errore);
        EXPECT_EQ(e.rifiutate, 0);
    }
}

// Each decimal count from 0 to 15 is checked against three values, then single boundary cases
// follow.
TEST_F(Triangoli, FormatterForEveryNumberOfDecimals) {
    for (int d = 0; d <= 15; ++d) {
        SCOPED_TRACE(d);
        // punto is "." followed by d zeros, so even d = 0 expects a trailing point.
        std::string zeri(d, '0');
        std::string punto = "." + zeri;
        // With d = 0, 1234.5 rounds up to "1,235." and keeps the point. Otherwise the 5 is
        // followed by d − 1 zeros, for example "1,234.500" at d = 3.
        EXPECT_EQ(formatta(1234.5, d, 15, false),
                  d == 0 ? "1,235." : "1,234.5" + std::string(d - 1, '0'));
        // Zero formats as "0" plus punto at every count except d = 6, where this call gives
        // "0.00E00".
        EXPECT_EQ(formatta(0, d, 2, false), d == 6 ? "0.00E00" : "0" + punto);
        EXPECT_EQ(formatta(-2, d, 2, false), "-2" + punto);
    }
    // Below 10^-decimali, and beyond Int(v / 10^k) of five characters.
    EXPECT_EQ(formatta(0.004, 2, 2, false), "4.00E-03");
    EXPECT_EQ(formatta(0.004, 3, 3, false), "0.004");
    EXPECT_EQ(formatta(9.99e18, 2, 2, false), "9.99E+18");
    EXPECT_EQ(formatta(9.99e17, 2, 2, false), "999,000,000,000,000,000.00");
    // At 8 decimals, 1e11 already takes exponent form while 9.5e10 is written out in full, grouped
    // in threes.
    EXPECT_EQ(formatta(1e11, 8, 2, false), "1.00E+11");
    EXPECT_EQ(formatta(9.5e10, 8, 2, false), "95,000,000,000.00000000");
    // The last argument set to true forces exponent form even for 3.
    EXPECT_EQ(formatta(3, 2, 2, true), "3.00E+00");
    EXPECT_EQ(formatta(90, 3, 2, false), "90.000");
}

TEST_F(Triangoli, PlainTextAndTapeCells) {
    // A non-negative value gets a leading space in place of a sign; a whole value drops its point,
    // even as a float (90.0f gives " 90"). A float of 1/3 shows seven digits.
    EXPECT_EQ(testo_semplice(12.5), " 12.5");
    EXPECT_EQ(testo_semplice(-3.0), "-3");
    EXPECT_EQ(testo_semplice(90.0f), " 90");
    EXPECT_EQ(testo_semplice(static_cast<float>(1.0 / 3)), " 0.3333333");
    // Tape cells are 28 characters, right-aligned: 18 spaces + "b,x,y TR| " (10) = 28.
    // cella_valore adds a space after its suffix: 20 + "10 lb | " (8) = 28, and 19 + "4.33 h | "
    // (9) = 28.
    EXPECT_EQ(cella_operazione("b,x,y", " TR| "), std::string(18, ' ') + "b,x,y TR| ");
    EXPECT_EQ(cella_valore("10", " lb |"), std::string(20, ' ') + "10 lb | ");
    EXPECT_EQ(cella_valore("4.33", " h |"), std::string(19, ' ') + "4.33 h | ");
    // A value too long for the cell still yields exactly 28 characters.
    EXPECT_EQ(cella_valore(std::string(40, '1'), " lb |").size(), 28u);
}

TEST_F(Triangoli, PolygonsCompleteAndClosedByTheirLastVertex) {
    // 3, then 90 and 4, then a non-empty third vertex: closed by 5 at
    // 36.87 degrees, area 6.
    Poligono p;
    p.lati[1] = 3;
    p.angoli[2] = 90;
    p.lati[2] = 4;
    p.angoli[3] = 1;
    p.lati[3] = 1;
    EsitoPoligono e = calcola_poligono(p, false);
    ASSERT_TRUE(e.ok);
    EXPECT_TRUE(e.chiusura);
    EXPECT_NEAR(e.lato_chiusura, 5, 1e-12);
    EXPECT_NEAR(e.angolo_chiusura, 36.86989764584402, 1e-9);
    EXPECT_NEAR(e.area, 6, 1e-9);
    // The solved closing side is written back into the polygon passed in, at the vertex that was
    // left to be solved.
    EXPECT_EQ(p.lati[3], e.lato_chiusura);

    // Unit-sided polygon with vertices 2 to completi at the given interior angle. When completi <
    // lati, the last vertex gets non-zero entries, so calcola_poligono solves it.
    auto regolare = [](int lati, int completi, double angolo) {
        Poligono q;
        q.lati[1] = 1;
        for (int n = 2; n <= completi; ++n) {
            q.angoli[n] = angolo;
            q.lati[n] = 1;
        }
        if (completi < lati) {
            q.angoli[lati] = 1;
            q.lati[lati] = 1;
        }
        return q;
    };
    // Regular hexagon of side 1: area 3·sqrt(3)/2 = 2.598076. Areas are compared by magnitude, so
    // the test does not fix their sign.
    Poligono esagono = regolare(6, 6, 120);
    e = calcola_poligono(esagono, false);
    ASSERT_TRUE(e.ok);
    EXPECT_FALSE(e.chiusura);
    EXPECT_NEAR(std::fabs(e.area), 2.598076, 1e-6);
    // Four pentagon vertices at 108 degrees; the fifth is solved back to side 1 and angle 108, and
    // the area is sqrt(5(5 + 2 sqrt 5)) / 4 = 1.720477.
    Poligono pentagono = regolare(5, 4, 108);
    e = calcola_poligono(pentagono, false);
    ASSERT_TRUE(e.ok);
    EXPECT_NEAR(e.lato_chiusura, 1, 1e-9);
    EXPECT_NEAR(e.angolo_chiusura, 108, 1e-9);
    EXPECT_NEAR(std::fabs(e.area), 1.720477, 1e-6);

    // A rectangle 4 x 2 with exact right angles, last corner unknown: the
    // start of the last side has X = 0.
    Poligono rett;
    rett.lati[1] = 4;
    rett.angoli[2] = 90;
    rett.lati[2] = 2;
    rett.angoli[3] = 90;
    rett.lati[3] = 4;
    rett.angoli[4] = 5;
    rett.lati[4] = 5;
    e = calcola_poligono(rett, false);
    ASSERT_TRUE(e.ok);
    // Sides 4, 2, 4 at two right angles leave a closing side of 2 at 90 degrees, and 4 × 2 = 8.
    EXPECT_NEAR(e.lato_chiusura, 2, 1e-9);
    EXPECT_NEAR(e.angolo_chiusura, 90, 1e-9);
    EXPECT_NEAR(std::fabs(e.area), 8, 1e-9);
    // An L-shape (a reflex corner at vertex 5), complete and with its last
    // vertex unknown, in radians.
    const double r = M_PI / 2;
    Poligono elle;
    const double lati[] = {0, 4, 2, 2, 2, 2, 4};
    const double angoli[] = {0, 0, r, r, 3 * r, r, r};
    for (int n = 1; n <= 6; ++n) {
        elle.lati[n] = lati[n];
        elle.angoli[n] = angoli[n];
    }
    // The copy is taken before any call, because calcola_poligono can write back into the polygon
    // it is given.
    Poligono elle_aperta = elle;
    e = calcola_poligono(elle, true);
    ASSERT_TRUE(e.ok);
    EXPECT_FALSE(e.chiusura);
    EXPECT_NEAR(std::fabs(e.area), 12, 1e-9);
    // Non-zero entries at vertex 6 mark it unknown; it is solved as side 4 at angle r, the values
    // the complete walk had there.
    elle_aperta.lati[6] = 1;
    elle_aperta.angoli[6] = 0.1;
    e = calcola_poligono(elle_aperta, true);
    ASSERT_TRUE(e.ok);
    EXPECT_NEAR(e.lato_chiusura, 4, 1e-9);
    EXPECT_NEAR(e.angolo_chiusura, r, 1e-9);
    EXPECT_NEAR(std::fabs(e.area), 12, 1e-9);
    // A reflex closing angle: a notched square whose last corner is the notch
    // (interior angle 270 degrees), complete and with that corner unknown.
    const double q = 2 * std::sqrt(2.0);
    Poligono tacca;
    const double lati2[] = {0, 4, 4, 4, q, q};
    const double angoli2[] = {0, 0, 90, 90, 45, 270};
    for (int n = 1; n <= 5; ++n) {
        tacca.lati[n] = lati2[n];
        tacca.angoli[n] = angoli2[n];
    }
    Poligono tacca_aperta = tacca;
    e = calcola_poligono(tacca, false);
    ASSERT_TRUE(e.ok);
    EXPECT_FALSE(e.chiusura);
    EXPECT_NEAR(std::fabs(e.area), 12, 1e-9);
    // With vertex 5 unknown, the solver must return a reflex closing angle of 270 and a closing
    // side of q.
    tacca_aperta.angoli[5] = 1;
    tacca_aperta.lati[5] = 1;
    e = calcola_poligono(tacca_aperta, false);
    ASSERT_TRUE(e.ok);
    EXPECT_NEAR(e.angolo_chiusura, 270, 1e-9);
    EXPECT_NEAR(e.lato_chiusura, q, 1e-9);
    EXPECT_NEAR(std::fabs(e.area), 12, 1e-9);

    // A walk that stops at vertex 2 writes nothing into side 1.
    Poligono solo;
    // A lone side gives no walk: ok is false, and lati[1] keeps its 3 because a failed walk writes
    // nothing back.
    solo.lati[1] = 3;
    e = calcola_poligono(solo, false);
    EXPECT_FALSE(e.ok);
    EXPECT_EQ(solo.lati[1], 3);
}

}  // namespace
}  // namespace calc::triangoli
