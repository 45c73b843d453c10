// The conversion of the eleven fixed categories: identity, the rule from the
// size columns for every ordered pair, the listed exceptions and matrix
// cells, the temperature formulas and the worked examples.
#include "calc/units/unita.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace calc::misure {
namespace {

double conv(int cat, int da, int a, double v = 1) {
    auto r = converti(cat, da, a, v);
    EXPECT_TRUE(r.has_value()) << cat << " " << da << " " << a;
    return r.value_or(std::numeric_limits<double>::quiet_NaN());
}

// Size columns as the unit tables give them: metric size, and the size in
// the group's unit (0: none), group 0 or 1.
struct Taglia {
    double metrico;
    double gruppo;
    int g = 0;
};
const std::vector<Taglia> kTaglie[] = {
    // length: metres, feet
    {{0.00212, 1.0 / 144},
     {0.025399978, 1.0 / 12},
     {0.3047997, 1},
     {0.9143992, 3},
     {1.828798, 6},
     {5.0292, 16.5},
     {20.11676, 66},
     {201.16778, 660},
     {1609.3426, 5280},
     {1523.999, 5000},
     {1852, 6076.1207475},
     {1853.15, 6080},
     {1853.15, 6080},
     {4452, 0},
     {5555.55, 18240},
     {1e-15, 0},
     {1e-10, 0},
     {1e-9, 0},
     {1e-6, 0},
     {0.001, 0},
     {0.01, 0},
     {1, 0},
     {1000, 0}},
    // area: m2, ft2
    {{0.000645159, 1.0 / 144},
     {0.0929028, 1},
     {0.836126, 9},
     {25.2928, 272.25},
     {1011.712, 10890},
     {2589982.4, 27878400},
     {4046.8, 43560},
     {100, 0},
     {3862.6, 0},
     {5204.7, 0},
     {10000, 0},
     {0.0001, 0},
     {1, 0},
     {1000000, 0}},
    // solid volume: m3, ft3
    {{1.6387064e-5, 1.0 / 1728},
     {0.0283168466, 1},
     {0.764554858, 27},
     {2.832, 100},
     {0.000001, 0},
     {1, 0}},
    // liquid: litres, English gallons (g 0) or American gallons (g 1)
    {{0.14205, 1.0 / 32},
     {0.56823, 1.0 / 8},
     {1.13646, 0.25},
     {4.545963, 1},
     {163.65, 36},
     {0.1183, 1.0 / 32, 1},
     {0.4732, 1.0 / 8, 1},
     {0.9464, 0.25, 1},
     {3.7853, 1, 1},
     {119.22, 31.5, 1},
     {238.45, 63, 1},
     {1, 0},
     {100, 0}},
    // dry: litres, English gallons (g 0) or American bushels (g 1)
    {{0.14205, 1.0 / 32},
     {0.56823, 1.0 / 8},
     {1.13646, 0.25},
     {4.545963, 1},
     {9.0917, 2},
     {36.366, 8},
     {290.935, 64},
     {2909.35, 640},
     {0.5506, 1.0 / 64, 1},
     {1.1012, 1.0 / 32, 1},
     {8.8096, 0.25, 1},
     {35.2383, 1, 1},
     {1, 0},
     {100, 0}},
    // weight: grams, grains (the American quarter is 25 pounds both ways)
    {{0.064799, 1},
     {1.77185, 27.3438},
     {31.103496, 480},
     {373.242, 5760},
     {28.3495, 437.5},
     {453.59243, 7000},
     {6350.29, 98000},
     {12700.59, 196000},
     {11339.80925, 175000},
     {50802.35, 784000},
     {45359, 700000},
     {907185.3, 14000000},
     {1016047.1, 15680000},
     {1, 0},
     {1000, 0},
     {100000, 0},
     {1000000, 0}},
    // speed: metres per second
    {{0.514772778, 0},
     {0.3047997, 0},
     {0.514772778, 0},
     {0.447039445, 0},
     {331.46, 0},
     {2.99792458e8, 0},
     {1, 0},
     {0.277777778, 0}},
};

bool eccezione(int cat, int da, int a) {
    for (const Eccezione& e : tabella(cat).eccezioni)
        if (e.da == da && e.a == a) return true;
    return false;
}

TEST(Unita, SameUnitGivesTheValueBitForBit) {
    const double valori[] = {0.0,
                             -0.0,
                             1.0,
                             -273.15,
                             1.2345678901234567e-300,
                             1.7e308,
                             std::numeric_limits<double>::denorm_min()};
    for (int cat = 0; cat < kCategorieFisse; ++cat)
        for (int u = 0; u < tabella(cat).numero; ++u)
            for (double v : valori) {
                double r = conv(cat, u, u, v);
                EXPECT_EQ(std::signbit(r), std::signbit(v));
                EXPECT_EQ(r, v) << cat << " " << u;
            }
}

TEST(Unita, ListsHaveTheirSizes) {
    const int numeri[] = {23, 14, 6, 13, 14, 17, 8, 5, 8, 5, 10, 3, 20, 20};
    for (int cat = 0; cat < kCategorie; ++cat)
        EXPECT_EQ(info_categoria(cat).numero, numeri[cat]);
    for (int cat = 0; cat < kCategorieFisse; ++cat) {
        EXPECT_EQ(tabella(cat).numero, numeri[cat]);
        EXPECT_FALSE(converti(cat, -1, 0, 1));
        EXPECT_FALSE(converti(cat, 0, numeri[cat], 1));
    }
    EXPECT_FALSE(converti(kNumeri, 0, 1, 1));
}

TEST(Unita, EveryOtherPairFollowsTheSizeRule) {
    for (int cat = 0; cat <= kVelocita; ++cat) {
        const auto& t = kTaglie[cat];
        ASSERT_EQ(static_cast<int>(t.size()), tabella(cat).numero);
        for (int i = 0; i < tabella(cat).numero; ++i)
            for (int j = 0; j < tabella(cat).numero; ++j) {
                if (i == j || eccezione(cat, i, j)) continue;
                const bool stesso = t[i].gruppo != 0 && t[j].gruppo != 0 && t[i].g == t[j].g;
                const double atteso =
                    stesso ? t[i].gruppo / t[j].gruppo : t[i].metrico / t[j].metrico;
                const double r = conv(cat, i, j, 1);
                EXPECT_NEAR(r / atteso, 1, 3e-6) << "category " << cat << " " << i << "->" << j;
                // Proportional to the value, sign included.
                EXPECT_DOUBLE_EQ(conv(cat, i, j, -250), -250 * r);
            }
    }
}

TEST(Unita, ExceptionsTakeTheirListedFactorExactly) {
    int n = 0;
    for (int cat = 0; cat <= kVelocita; ++cat)
        for (const Eccezione& e : tabella(cat).eccezioni) {
            EXPECT_EQ(conv(cat, e.da, e.a, 1), e.fattore);
            EXPECT_EQ(conv(cat, e.da, e.a, 3), 3 * e.fattore);
            ++n;
        }
    // 20 length, 3 area, 4 volume, 29 liquid, 28 dry pairs and m/s to km/h.
    EXPECT_EQ(n, 85);
}

struct Caso {
    int cat, da, a;
    double v, atteso;
};

// The worked examples, exact where the factor is one constant.
TEST(Unita, WorkedExamples) {
    const Caso esatti[] = {
        {kLunghezza, 10, 6, 1, 92},
        {kLunghezza, 10, 7, 1, 9.2},
        {kLunghezza, 14, 2, 1, 18226.885866666667},
        {kLunghezza, 11, 12, 1, 1},
        {kLunghezza, 12, 11, 1, 1},
        {kLunghezza, 14, 11, 1, 3},
        {kLunghezza, 1, 0, 1, 12},
        {kLunghezza, 2, 1, 1, 12},
        {kArea, 10, 6, 1, 2.4710592627965347},
        {kArea, 3, 4, 1, 0.025},
        {kArea, 4, 3, 1, 40},
        {kArea, 6, 4, 1, 4},
        {kVolume, 5, 3, 1, 0.353146667},
        {kLiquidi, 8, 3, 1, 0.83272857},
        {kAridi, 2, 1, 1, 2},
        {kAridi, 6, 5, 1, 8},
        {kAridi, 7, 5, 1, 80},
        {kAridi, 11, 10, 1, 4},
        {kAridi, 11, 9, 1, 32},
        {kAridi, 11, 8, 1, 64},
        {kAridi, 10, 9, 1, 8},
        {kAridi, 13, 12, 1, 100},
        {kPeso, 3, 2, 1, 12},
        {kPeso, 12, 0, 1, 15680000},
        {kPeso, 9, 7, 1, 4},
        {kPeso, 12, 7, 1, 80},
        {kPeso, 8, 5, 1, 25},
        {kPeso, 8, 13, 1, 11339.80925},
        {kVelocita, 0, 2, 1, 1},
        {kVelocita, 2, 0, 1, 1},
        {kVelocita, 6, 7, 1, 3.6},
        {kVelocita, 7, 6, 1, 0.277777778},
        {kLavoro, 5, 6, 1, 860},
        {kLavoro, 6, 5, 1, 0.0011627906976744186},
        {kPotenza, 0, 4, 1, 0.8602000000000001},
        {kPotenza, 4, 0, 1, 1.1625},
        {kPotenza, 2, 1, 1, 75},
        {kPressione, 6, 0, 1, 10.197162129779282},
        {kPressione, 0, 6, 1, 0.0980665},
        {kPressione, 8, 3, 1, 101325.3},
        {kPressione, 1, 9, 1, 1},
        {kPressione, 9, 1, 1, 1},
        {kPressione, 1, 9, 7.25, 7.25},
    };
    for (const Caso& c : esatti)
        EXPECT_EQ(conv(c.cat, c.da, c.a, c.v), c.atteso) << c.cat << " " << c.da << "->" << c.a;

    const Caso vicini[] = {
        {kLunghezza, 1, 19, 1, 25.399978},
        {kLunghezza, 1, 18, 1, 25399.978},
        {kLunghezza, 0, 19, 1, 2.12},
        {kLunghezza, 0, 1, 1, 0.08333333333333333},
        {kLunghezza, 4, 15, 1, 1.828798e15},
        {kLunghezza, 22, 6, 1, 1000 / 20.11676},
        {kLunghezza, 16, 15, 1, 1e5},
        {kLunghezza, 20, 16, 1, 1e8},
        {kLunghezza, 20, 17, 1, 1e7},
        {kLunghezza, 20, 18, 1, 1e4},
        {kLunghezza, 19, 2, 1, 0.001 / 0.3047997},
        {kLunghezza, 6, 10, 92, 66.0 * 92 / 6076.1207475},
        {kLunghezza, 14, 8, 1, 3.4545454545454546},
        {kArea, 0, 13, 1, 6.45159e-10},
        {kArea, 10, 13, 1, 0.01},
        {kArea, 13, 4, 1, 1000000 / 1011.712},
        {kVolume, 1, 4, 1, 28316.8466},
        {kVolume, 3, 5, 1, 2.832},
        {kLiquidi, 3, 8, 1, 4.545963 / 3.7853},
        {kAridi, 2, 11, 1, 1.13646 / 35.2383},
        {kAridi, 2, 13, 1, 0.0113646},
        {kAridi, 12, 6, 1, 1 / 290.935},
        {kAridi, 3, 13, 1, 0.04545963},
        {kAridi, 11, 5, 1, 35.2383 / 36.366},
        {kPeso, 14, 3, 1, 1000 / 373.242},
        {kPeso, 2, 16, 1, 3.1103496e-5},
        {kPeso, 0, 11, 1, 1.0 / 14000000},
        {kPeso, 10, 7, 1, 700000.0 / 196000},
        {kPeso, 8, 14, 1, 11.33980925},
        {kVelocita, 0, 5, 1, 0.514772778 / 2.99792458e8},
        {kVelocita, 7, 0, 1, 0.277777778 / 0.514772778},
        {kVelocita, 5, 4, 1, 2.99792458e8 / 331.46},
        {kLavoro, 3, 6, 1, 1 / 1.5805e-3},
        {kLavoro, 0, 1, 1, 1e7},
        {kLavoro, 1, 0, 1, 1e-7},
        {kPotenza, 4, 1, 1, 0.11854},
        {kPotenza, 1, 2, 1, 0.013333},
        {kPressione, 8, 7, 1, 760},
        {kPressione, 7, 8, 1, 1.31578947e-3},
    };
    for (const Caso& c : vicini)
        EXPECT_NEAR(conv(c.cat, c.da, c.a, c.v) / c.atteso, 1, 1e-14)
            << c.cat << " " << c.da << "->" << c.a;
}

// A cell m x 10^k is the product of m and a power of ten computed at run
// time, and 1/(m x 10^k) the quotient of that product.
TEST(Unita, MatrixCellsAreComputedAsGiven) {
    EXPECT_EQ(conv(kLavoro, 0, 2, 1), 1.0197 * std::pow(10.0, -1));
    EXPECT_EQ(conv(kLavoro, 3, 6, 1), 1 / (1.5805 * std::pow(10.0, -3)));
    EXPECT_EQ(conv(kLavoro, 4, 3, 1), 1.013867942222306);
    EXPECT_EQ(conv(kLavoro, 7, 1, 2), 2 * (1.05461 * std::pow(10.0, 10)));
    EXPECT_EQ(conv(kPotenza, 2, 4, 1), 6.325418247 * std::pow(10.0, 2));
    EXPECT_EQ(conv(kPressione, 0, 5, 1), 98.0665 * std::pow(10.0, -6));
    EXPECT_EQ(conv(kPressione, 3, 9, 1), 10.19759524 * std::pow(10.0, -6));
    EXPECT_EQ(conv(kPressione, 3, 5, 1), std::pow(10.0, -5));
    EXPECT_EQ(conv(kPressione, 9, 7, 1), 7.355592 * std::pow(10.0, 2));
    EXPECT_EQ(conv(kPressione, 4, 5, 1), 1e-6);
    // Reverse pairs are not inverses.
    EXPECT_NE(conv(kPotenza, 1, 2, 1) * conv(kPotenza, 2, 1, 1), 1.0);
    // Every off-diagonal cell is a positive finite factor.
    for (int cat : {kLavoro, kPotenza, kPressione})
        for (int i = 0; i < tabella(cat).numero; ++i)
            for (int j = 0; j < tabella(cat).numero; ++j)
                if (i != j) {
                    double f = conv(cat, i, j, 1);
                    EXPECT_TRUE(std::isfinite(f) && f > 0) << cat << " " << i << " " << j;
                }
}

TEST(Unita, TemperatureFormulas) {
    const Caso casi[] = {
        {kTemperatura, 1, 0, 0, 32},      {kTemperatura, 1, 2, 0, 273.15},
        {kTemperatura, 1, 3, 0, 491.67},  {kTemperatura, 1, 4, 0, 0},
        {kTemperatura, 1, 0, 100, 212},   {kTemperatura, 4, 1, 80, 100},
        {kTemperatura, 4, 0, 80, 212},    {kTemperatura, 2, 0, 0, -459.67},
        {kTemperatura, 2, 4, 0, -218.52}, {kTemperatura, 1, 2, -500, -226.85},
        {kTemperatura, 0, 3, 32, 491.67}, {kTemperatura, 3, 2, 491.67, 273.15},
    };
    for (const Caso& c : casi)
        EXPECT_NEAR(conv(c.cat, c.da, c.a, c.v), c.atteso, 1e-9) << c.da << "->" << c.a;
    // Left to right in double arithmetic, with the one constant for 5/9.
    const double v = 98.6;
    EXPECT_EQ(conv(kTemperatura, 0, 1, v), (v - 32) * 5 / 9);
    EXPECT_EQ(conv(kTemperatura, 0, 3, v), ((v - 32) * 5 / 9 + 273.15) * 9 / 5);
    EXPECT_EQ(conv(kTemperatura, 3, 1, v), 0.5555555555555556 * v - 273.15);
    EXPECT_EQ(conv(kTemperatura, 3, 0, v), (0.5555555555555556 * v - 273.15) * 9 / 5 + 32);
    EXPECT_EQ(conv(kTemperatura, 4, 3, v), 1.8 * (273.15 + 1.25 * v));
    EXPECT_EQ(conv(kTemperatura, 2, 4, v), 0.8 * (v - 273.15));
}

TEST(Unita, HugeValuesGiveNonFiniteResultsForTheCaller) {
    EXPECT_TRUE(std::isinf(conv(kLunghezza, 4, 15, 1e300)));
    EXPECT_EQ(conv(kLunghezza, 4, 4, 1.7e308), 1.7e308);
}

}  // namespace
}  // namespace calc::misure
