// The sheep game's model with scripted random numbers: the field's clamps,
// a new flock, flight from the dog, pushing between sheep, the frame for a
// heading, the pen test and the time label.
#include "calc/engine/logica/pecore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>

namespace calc::pecore {
namespace {

// Hands out the scripted numbers in order; running out is a test failure.
struct Copione {
    // Scripted values, taken from the front in the order the code under test draws them.
    std::deque<double> numeri;
    // Counts every draw, including draws past the end of the script, so a test can demand an exact
    // number of draws.
    int presi = 0;
    // The returned callable keeps a pointer to this Copione, which must outlive every use of it.
    Casuale casuale() {
        return [this] {
            ++presi;
            // An empty script records a failure but still returns 0.0, so the test runs on and
            // reports the rest.
            if (numeri.empty()) {
                ADD_FAILURE() << "more random numbers drawn than scripted";
                return 0.0;
            }
            double r = numeri.front();
            numeri.pop_front();
            return r;
        };
    }
};

// The table shows X held in [0, 176] and Y in [0, 312], with NaN landing on 0: for example, 250
// gives X 176 but Y 250, and -3 gives 0 on both axes.
TEST(Pecore, TheFieldHoldsEverySheep) {
    struct {
        double v;
        int x, y;
    } casi[] = {{250, 176, 250}, {-3, 0, 0},
                {176, 176, 176}, {312, 176, 312},
                {400, 176, 312}, {0, 0, 0},
                {1e9, 176, 312}, {std::numeric_limits<double>::quiet_NaN(), 0, 0}};
    // Each value goes to both axes, so one row checks both clamps.
    for (auto k : casi) {
        SheepClass s;
        s.set_X(k.v);
        s.set_Y(k.v);
        EXPECT_EQ(s.X(), k.x) << k.v;
        EXPECT_EQ(s.Y(), k.y) << k.v;
    }
}

TEST(Pecore, ANewFlockIsFourWhiteThenSixPurpleAtTheirDrawnPlaces) {
    Copione c;
    for (int i = 0; i < 10; ++i) {
        // Sheep 3's draw of 0.3 lands at x 90. At that scale, sheep 0's first draw would put it at
        // 250, which the field holds at 176.
        c.numeri.push_back(i == 0 ? 250.0 / 300 : 0.1 * i);  // x: 250 is held at 176
        c.numeri.push_back(0.5);
    }
    Gregge g = nuovo_gregge(c.casuale());
    ASSERT_EQ(g.size(), 10u);
    // Two draws per sheep, x before y, and none beyond that.
    EXPECT_EQ(c.presi, 20);
    EXPECT_EQ(g[0].X(), 176);
    EXPECT_EQ(g[3].X(), 90);
    EXPECT_EQ(g[3].Y(), 50);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(g[i].id(), i);
        // Ids follow creation order: colour 0 for ids 0 to 3, colour 1 for ids 4 to 9.
        EXPECT_EQ(g[i].colour(), i < 4 ? 0 : 1);
    }
}

// The table shows a step of 4 pixels for draws of 0.99 and 1 pixel for draws of 0.0. A dog exactly
// 50 pixels away takes no draw and does not move the sheep, yet the heading is still set.
TEST(Pecore, SheepFleeTheDogOnlyWithinFiftyPixels) {
    struct Caso {
        const char* cosa;
        int x, y, dx, dy;
        std::deque<double> numeri;
        int nx, ny;
        double direzione;
    };
    // The dog at offset (24, 18) has the ratio 18/24 = 30/40, so this angle serves both diagonal
    // cases.
    const double a = std::atan(30.0 / 40.0);
    const Caso casi[] = {
        {"dog below, largest step", 100, 100, 100, 130, {0.99, 0.99}, 100, 96, 3.14},
        {"dog below, smallest step", 100, 100, 100, 130, {0.0, 0.0}, 100, 99, 3.14},
        {"dog above", 100, 100, 100, 70, {0.0, 0.0}, 100, 101, 0},
        {"dog to the right and below", 100, 100, 124, 118, {0.99, 0.0}, 97, 99, a + 3.14},
        {"dog to the left and above", 100, 100, 76, 82, {0.0, 0.99}, 101, 102, a},
        {"at the edge the field holds it", 0, 1, 0, 20, {0.99, 0.99}, 0, 0, 3.14},
        {"dog at 50 pixels", 100, 100, 100, 150, {}, 100, 100, 3.14},
        {"dog far away", 100, 100, 1000, 1000, {}, 100, 100, std::atan(900.0 / 900.0) + 3.14},
        {"dog on the sheep", 100, 100, 100, 100, {}, 100, 100, 3.14},
    };
    for (const Caso& k : casi) {
        SCOPED_TRACE(k.cosa);
        Gregge g;
        aggiungi_pecora(g, k.x, k.y, 0);
        // Copies the case's numbers, because the case table is const.
        Copione c{k.numeri};
        muovi_pecore(g, k.dx, k.dy, c.casuale());
        EXPECT_EQ(g[0].X(), k.nx);
        EXPECT_EQ(g[0].Y(), k.ny);
        EXPECT_NEAR(g[0].direction(), k.direzione, 1e-12);
        EXPECT_TRUE(c.numeri.empty());
    }
}

// The dog at (1000, 1000) is far from every sheep, so only the pushing moves them.
TEST(Pecore, CloseSheepPushEachOtherApartWhereverTheDogIs) {
    Gregge g;
    aggiungi_pecora(g, 50, 50, 0);
    aggiungi_pecora(g, 55, 50, 1);
    aggiungi_pecora(g, 150, 300, 1);  // far from both: never pushed, draws nothing
    // Sheep 0 from sheep 1 (d 6): 1.5-pixel factor on x, 0.5 on y; then sheep 1
    // from sheep 0 at its new place (d 7), 1.5 on x.
    Copione c{{0.9, 0.0, 0.9, 0.9}};
    muovi_pecore(g, 1000, 1000, c.casuale());
    // Sheep 0 and sheep 1 draw two numbers each.
    EXPECT_EQ(c.presi, 4);
    EXPECT_EQ(g[0].X(), 49);
    EXPECT_EQ(g[0].Y(), 50);
    EXPECT_EQ(g[1].X(), 56);
    EXPECT_EQ(g[1].Y(), 50);
    EXPECT_EQ(g[2].X(), 150);
    EXPECT_EQ(g[2].Y(), 300);
    // Sheep 9 pixels apart (d 10) leave each other alone.
    Gregge h;
    aggiungi_pecora(h, 50, 50, 0);
    aggiungi_pecora(h, 59, 50, 0);
    Copione nessuno;
    muovi_pecore(h, 1000, 1000, nessuno.casuale());
    EXPECT_EQ(nessuno.presi, 0);
    EXPECT_EQ(h[0].X(), 50);
    EXPECT_EQ(h[1].X(), 59);
}

TEST(Pecore, EachHeadingHasItsFrame) {
    struct {
        int h, frame;
    } casi[] = {{0, 2},   {45, 2},  {46, 3},  {90, 3},  {91, 4},  {135, 4}, {136, 5},
                {180, 5}, {181, 6}, {225, 6}, {226, 7}, {270, 7}, {271, 0}, {315, 0},
                {316, 1}, {360, 1}, {361, 9}, {-1, 9},  {720, 9}};
    for (auto k : casi) {
        // The +0.5 keeps every heading off a sector edge, so 45 and 46 fall into different frames.
        // Headings outside 0 to 360, such as 361, -1 and 720, get the fallback passed as the
        // second argument.
        double direzione = (k.h + 0.5) * 3.14 / 180 - 1.68;
        EXPECT_EQ(fotogramma(direzione, 9), k.frame) << k.h;
    }
    // NaN matches no sector and returns the fallback, here 4.
    EXPECT_EQ(fotogramma(std::numeric_limits<double>::quiet_NaN(), 4), 4);
}

// The table shows inclusive pens with y from 214 to 285: colour 0 has x from 20 to 62, colour 1
// has x from 120 to 160. A sheep in the other colour's pen counts as outside.
TEST(Pecore, EverySheepMustBeInThePenOfItsColour) {
    struct {
        int x, y, colour;
        bool dentro;
    } casi[] = {{20, 214, 0, true},   {62, 285, 0, true},   {19, 250, 0, false},
                {63, 250, 0, false},  {40, 213, 0, false},  {40, 286, 0, false},
                {120, 214, 1, true},  {160, 285, 1, true},  {119, 250, 1, false},
                {161, 250, 1, false}, {140, 250, 0, false}, {40, 250, 1, false}};
    for (auto k : casi) {
        Gregge g;
        aggiungi_pecora(g, k.x, k.y, static_cast<std::int16_t>(k.colour));
        EXPECT_EQ(pecore_nel_recinto(g), k.dentro) << k.x << "," << k.y << " colour " << k.colour;
    }
    // An empty flock passes.
    EXPECT_TRUE(pecore_nel_recinto({}));
    Gregge tutte;
    for (int i = 0; i < 10; ++i)
        aggiungi_pecora(tutte, i < 4 ? 30 + 5 * i : 120 + 5 * (i - 4), 250, i < 4 ? 0 : 1);
    EXPECT_TRUE(pecore_nel_recinto(tutte));
    // A single sheep moved above y 214 makes the whole flock fail.
    tutte[9].set_Y(200);
    EXPECT_FALSE(pecore_nel_recinto(tutte));
}

TEST(Pecore, ElapsedTimeAndItsLabel) {
    struct {
        double adesso, inizio;
        int secondi;
        const char* testo;
    } casi[] = {{100, 35, 65, "1.5"},    {105, 35, 70, "1.10"},    {35, 35, 0, "0.0"},
                {10, 86390, 20, "0.20"}, {35.4, 0, 35, "0.35"},    {0.5, 0, 0, "0.0"},
                {1.5, 0, 2, "0.2"},      {3635, 35, 3600, "60.0"}, {86399, 0, 86399, "1439.59"}};
    for (auto k : casi) {
        int e = secondi_trascorsi(k.adesso, k.inizio);
        EXPECT_EQ(e, k.secondi) << k.adesso << " " << k.inizio;
        EXPECT_EQ(testo_tempo(e), k.testo);
    }
    // Compared in seconds, 1 minute 50 beats 1 minute 9 is false: 110 > 69.
    EXPECT_GT(secondi_trascorsi(110, 0), secondi_trascorsi(69, 0));
}

}  // namespace
}  // namespace calc::pecore
