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

// Calls converti and records a failure naming the category and both units when it returns no
// value. The missing result becomes NaN, so the caller's own EXPECT_EQ, EXPECT_DOUBLE_EQ or
// EXPECT_NEAR also fails instead of matching by chance. With the default v of 1 the result is the
// factor of the pair itself.
double conv(int cat, int da, int a, double v = 1) {
    auto r = converti(cat, da, a, v);
    EXPECT_TRUE(r.has_value()) << cat << " " << da << " " << a;
    // NaN compares unequal to every value, itself included, so a missing conversion can never pass
    // as an expected number.
    return r.value_or(std::numeric_limits<double>::quiet_NaN());
}

// Size columns as the unit tables give them: metric size, and the size in
// the group's unit (0: none), group 0 or 1.
struct Taglia {
    // Size of the unit in the category's metric unit: metres, square metres, cubic metres, litres,
    // grams or metres per second, as the row comments say.
    double metrico;
    // Size in the group's unit. A 0 means the unit has no such size, and any pair involving it is
    // compared by the metric column.
    double gruppo;
    // Group of the unit. Two units use the group column only when both have a non-zero size there
    // and the same group. Liquid rows 3 and 8 are both 1 in their group but in groups 0 and 1, so
    // 3->8 falls back to 4.545963 / 3.7853, as WorkedExamples expects.
    int g = 0;
};
// Indexed by category from 0 to kVelocita, one row per unit in the code's own order; the size test
// asserts each vector has tabella(cat).numero rows. Example: length rows 1 and 0 are 1/12 and
// 1/144 in the group column, giving the exact factor 12 that WorkedExamples checks. Speed rows 0
// and 2 carry the same metric size, so 0->2 is exactly 1.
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

// The factors that do not follow the size rule, written from the unit
// tables of the measures documentation (not read from the tables under test),
// so that a mistyped factor in the code shows here.
struct Fattore {
    // A directed pair of a category: the factor holds only from da to a, and the reverse pair may
    // follow the size rule. Length 10->6 is listed, yet 6->10 is checked in WorkedExamples as 66 *
    // 92 / 6076.1207475.
    int cat, da, a;
    // The exact result for a value of 1, compared bit for bit.
    double fattore;
};
// One cell of the work, power or pressure tables, written as the unit documentation gives it.
struct CellaAttesa {
    int cat, da, a;
    double m;
    // Power of ten; 0 means the cell is m as written.
    int k = 0;
    // When set, the cell is 1 divided by m x 10^k rather than the product.
    bool reciproco = false;
    // Computed as the conversion computes a cell: m times 10 raised to k.
    double valore() const {
        // The power of ten is computed at run time and multiplied, so the expected value has the
        // rounding of that product rather than of a decimal literal. For example, {kLavoro, 0, 2,
        // 1.0197, -1} expects 1.0197 * pow(10, -1), which need not be the same double as 0.10197.
        const double v = k == 0 ? m : m * std::pow(10.0, k);
        // Example: {kLavoro, 3, 6, 1.5805, -3, true} gives 1 / (1.5805 * 10^-3), about 633.
        return reciproco ? 1 / v : v;
    }
};
// clang-format off
const Fattore kEccezioniAttese[] = {
    {kLunghezza, 0, 10, 1.144708423274214e-6},
    {kLunghezza, 10, 6, 92},
    {kLunghezza, 10, 7, 9.2},
    {kLunghezza, 10, 14, 0.33336033340905735},
    {kLunghezza, 11, 8, 1.15},
    {kLunghezza, 12, 8, 1.15},
    {kLunghezza, 11, 13, 0.416258399485176},
    {kLunghezza, 12, 13, 0.416258399485176},
    {kLunghezza, 13, 11, 2.402353925438596},
    {kLunghezza, 13, 12, 2.402353925438596},
    {kLunghezza, 14, 0, 2620542.453},
    {kLunghezza, 14, 1, 218722.6304},
    {kLunghezza, 14, 2, 18226.885866666667},
    {kLunghezza, 14, 3, 6075.6286222222225},
    {kLunghezza, 14, 4, 3037.8143111111112},
    {kLunghezza, 14, 5, 1104.6597494949494},
    {kLunghezza, 14, 6, 276.16493737373736},
    {kLunghezza, 14, 7, 27.616493737373737},
    {kLunghezza, 14, 9, 3.6453771733333333},
    {kLunghezza, 14, 10, 2.999757019586265},
    {kArea, 10, 6, 2.4710592627965347},
    {kArea, 12, 6, 0.000247104552407169},
    {kArea, 13, 6, 247.104552407169},
    {kVolume, 4, 0, 0.06102398242509306},
    {kVolume, 4, 1, 3.531447540346788e-5},
    {kVolume, 4, 2, 1.3078733978550876e-6},
    {kVolume, 5, 3, 0.353146667},
    {kLiquidi, 0, 8, 0.0375237743125},
    {kLiquidi, 0, 9, 0.0011912309305555555},
    {kLiquidi, 0, 10, 0.0005956154652777778},
    {kLiquidi, 1, 5, 4.803043112},
    {kLiquidi, 1, 8, 0.150103022},
    {kLiquidi, 1, 9, 0.004765175301587302},
    {kLiquidi, 1, 10, 0.002382587650793651},
    {kLiquidi, 5, 1, 0.2082013375},
    {kLiquidi, 5, 2, 0.10410066875},
    {kLiquidi, 5, 3, 0.0260251671875},
    {kLiquidi, 5, 4, 0.0007229213107638889},
    {kLiquidi, 6, 0, 3.331045528},
    {kLiquidi, 6, 3, 0.10409517275},
    {kLiquidi, 7, 0, 6.662091056},
    {kLiquidi, 7, 3, 0.2081903455},
    {kLiquidi, 8, 0, 26.64731424},
    {kLiquidi, 8, 1, 6.66182856},
    {kLiquidi, 8, 2, 3.33091428},
    {kLiquidi, 8, 3, 0.83272857},
    {kLiquidi, 8, 4, 0.023131349166666666},
    {kLiquidi, 9, 0, 839.238863904},
    {kLiquidi, 9, 1, 209.84759964},
    {kLiquidi, 9, 2, 104.92379982},
    {kLiquidi, 9, 3, 26.230949955},
    {kLiquidi, 10, 0, 1678.477727808},
    {kLiquidi, 10, 1, 419.69519928},
    {kLiquidi, 10, 2, 209.84759964},
    {kLiquidi, 10, 3, 52.46189991},
    {kLiquidi, 10, 4, 1.4570119165},
    {kAridi, 5, 8, 65.98801308},
    {kAridi, 5, 9, 32.99400654},
    {kAridi, 8, 1, 0.96902499125},
    {kAridi, 8, 2, 0.484512495625},
    {kAridi, 8, 3, 0.12112812390625},
    {kAridi, 8, 4, 0.060564061953125},
    {kAridi, 8, 5, 0.01514101548828125},
    {kAridi, 8, 6, 0.0018926269360351562},
    {kAridi, 8, 7, 0.00018926269360351562},
    {kAridi, 9, 1, 1.93804998275},
    {kAridi, 9, 2, 0.969024991375},
    {kAridi, 9, 3, 0.24225624784375},
    {kAridi, 9, 4, 0.121128123921875},
    {kAridi, 9, 5, 0.03028203098046875},
    {kAridi, 9, 6, 0.0037852538725585937},
    {kAridi, 9, 7, 0.0003785253872558594},
    {kAridi, 10, 0, 62.01159944},
    {kAridi, 10, 1, 15.50289986},
    {kAridi, 10, 2, 7.75144993},
    {kAridi, 10, 3, 1.9378624825},
    {kAridi, 10, 4, 0.96893124125},
    {kAridi, 10, 5, 0.2422328103125},
    {kAridi, 10, 6, 0.0302791012890625},
    {kAridi, 10, 7, 0.00302791012890625},
    {kAridi, 11, 1, 62.01742345},
    {kAridi, 11, 2, 31.008711725},
    {kAridi, 11, 3, 7.75217793125},
    {kAridi, 11, 4, 3.876088965625},
    {kVelocita, 6, 7, 3.6},
};

// Every off-diagonal cell of the work, power and pressure tables: m, or
// m x 10^k, or 1 / (m x 10^k).
const CellaAttesa kCelleAttese[] = {
    {kLavoro, 0, 1, 1, 7},
    {kLavoro, 0, 2, 1.0197, -1},
    {kLavoro, 0, 3, 3.7767, -7},
    {kLavoro, 0, 4, 3.72506136, -7},
    {kLavoro, 0, 5, 2.7778, -7},
    {kLavoro, 0, 6, 2.38845897, -4},
    {kLavoro, 0, 7, 9.482, -4},
    {kLavoro, 1, 0, 1, -7},
    {kLavoro, 1, 2, 1.0197, -8},
    {kLavoro, 1, 3, 3.7767, -14},
    {kLavoro, 1, 4, 3.72506136, -14},
    {kLavoro, 1, 5, 2.7778, -14},
    {kLavoro, 1, 6, 2.38845897, -11},
    {kLavoro, 1, 7, 9.482, -11},
    {kLavoro, 2, 0, 9.80665},
    {kLavoro, 2, 1, 9.80665, 7},
    {kLavoro, 2, 3, 3.7037, -6},
    {kLavoro, 2, 4, 3.653078275, -6},
    {kLavoro, 2, 5, 2.7241, -6},
    {kLavoro, 2, 6, 2.34227811, -3},
    {kLavoro, 2, 7, 9.299, -3},
    {kLavoro, 3, 0, 2.6478, 6},
    {kLavoro, 3, 1, 2.6478, 13},
    {kLavoro, 3, 2, 2.7, 5},
    {kLavoro, 3, 4, 0.986321747},
    {kLavoro, 3, 5, 7.355, -1},
    {kLavoro, 3, 6, 1.5805, -3, true},
    {kLavoro, 3, 7, 2.5107, 3},
    {kLavoro, 4, 0, 2.68451954, 6},
    {kLavoro, 4, 1, 2.68451954, 13},
    {kLavoro, 4, 2, 2.737448, 5},
    {kLavoro, 4, 3, 1.013867942222306},
    {kLavoro, 4, 5, 7.45699872, -1},
    {kLavoro, 4, 6, 6.41186476, 2},
    {kLavoro, 4, 7, 2.54443358, 3},
    {kLavoro, 5, 0, 3.6, 6},
    {kLavoro, 5, 1, 3.6, 13},
    {kLavoro, 5, 2, 3.67097837, 5},
    {kLavoro, 5, 3, 1.3596},
    {kLavoro, 5, 4, 1.34102209},
    {kLavoro, 5, 6, 860},
    {kLavoro, 5, 7, 3.411214163, 3},
    {kLavoro, 6, 0, 4.186, 3},
    {kLavoro, 6, 1, 4.186, 10},
    {kLavoro, 6, 2, 4.26934784, 2},
    {kLavoro, 6, 3, 1.5805, -3},
    {kLavoro, 6, 4, 1.55960869, -3},
    {kLavoro, 6, 5, 0.0011627906976744186},
    {kLavoro, 6, 7, 3.969202178},
    {kLavoro, 7, 0, 1.05461, 3},
    {kLavoro, 7, 1, 1.05461, 10},
    {kLavoro, 7, 2, 1.07546, 2},
    {kLavoro, 7, 3, 3.983, -4},
    {kLavoro, 7, 4, 3.93014779, -4},
    {kLavoro, 7, 5, 2.93150753, -4},
    {kLavoro, 7, 6, 2.51939799, -1},
    {kPotenza, 0, 1, 1.0197, -1},
    {kPotenza, 0, 2, 1.3596, -3},
    {kPotenza, 0, 3, 0.0013410220888438076},
    {kPotenza, 0, 4, 0.8602000000000001},
    {kPotenza, 1, 0, 9.80665},
    {kPotenza, 1, 2, 1.3333, -2},
    {kPotenza, 1, 3, 0.013150973172014729},
    {kPotenza, 1, 4, 8.43597098},
    {kPotenza, 2, 0, 7.355, 2},
    {kPotenza, 2, 1, 75},
    {kPotenza, 2, 3, 0.986321577},
    {kPotenza, 2, 4, 6.325418247, 2},
    {kPotenza, 3, 0, 745.69987158},
    {kPotenza, 3, 1, 76.04},
    {kPotenza, 3, 2, 1.013868117},
    {kPotenza, 3, 4, 641.45103},
    {kPotenza, 4, 0, 1.1625},
    {kPotenza, 4, 1, 1.1854, -1},
    {kPotenza, 4, 2, 1.5806, -3},
    {kPotenza, 4, 3, 0.0015589654599198323},
    {kPressione, 0, 1, 0.0001},
    {kPressione, 0, 2, 0.0014223},
    {kPressione, 0, 3, 9.80665},
    {kPressione, 0, 4, 98.0665},
    {kPressione, 0, 5, 98.0665, -6},
    {kPressione, 0, 6, 0.0980665},
    {kPressione, 0, 7, 7.3555924, -2},
    {kPressione, 0, 8, 9.677731539727088e-5},
    {kPressione, 0, 9, 0.0001},
    {kPressione, 1, 0, 1, 4},
    {kPressione, 1, 2, 14.223},
    {kPressione, 1, 3, 9.80665, 4},
    {kPressione, 1, 4, 980665},
    {kPressione, 1, 5, 0.980665},
    {kPressione, 1, 6, 980.665},
    {kPressione, 1, 7, 7.3555924, 2},
    {kPressione, 1, 8, 0.9677731539727088},
    {kPressione, 1, 9, 1},
    {kPressione, 2, 0, 703.0865499542994},
    {kPressione, 2, 1, 0.07030865499542993},
    {kPressione, 2, 3, 6894.75729},
    {kPressione, 2, 4, 68949.2371510933},
    {kPressione, 2, 5, 0.0689492371510933},
    {kPressione, 2, 6, 68.9492371510933},
    {kPressione, 2, 7, 51.7149326},
    {kPressione, 2, 8, 0.06804572672836146},
    {kPressione, 2, 9, 0.07030865499542993},
    {kPressione, 3, 0, 0.101971621},
    {kPressione, 3, 1, 1.01971621, -5},
    {kPressione, 3, 2, 1.45037738, -4},
    {kPressione, 3, 4, 10},
    {kPressione, 3, 5, 1, -5},
    {kPressione, 3, 6, 1, -2},
    {kPressione, 3, 7, 7.50061683, -3},
    {kPressione, 3, 8, 9.86923267, -6},
    {kPressione, 3, 9, 10.19759524, -6},
    {kPressione, 4, 0, 0.010197162129779282},
    {kPressione, 4, 1, 1.0197162129779282e-6},
    {kPressione, 4, 2, 1.4503423697185074e-5},
    {kPressione, 4, 3, 0.1},
    {kPressione, 4, 5, 1e-6},
    {kPressione, 4, 6, 0.001},
    {kPressione, 4, 7, 7.50061683, -4},
    {kPressione, 4, 8, 9.869203446720613e-7},
    {kPressione, 4, 9, 1.0197162129779282e-6},
    {kPressione, 5, 0, 10197.162129779283},
    {kPressione, 5, 1, 1.0197162129779282},
    {kPressione, 5, 2, 14.503423697185074},
    {kPressione, 5, 3, 100000},
    {kPressione, 5, 4, 1000000},
    {kPressione, 5, 6, 1000},
    {kPressione, 5, 7, 7.50061683, 2},
    {kPressione, 5, 8, 0.9869203446720611},
    {kPressione, 5, 9, 1.0197162129779282},
    {kPressione, 6, 0, 10.197162129779282},
    {kPressione, 6, 1, 0.0010197162129779282},
    {kPressione, 6, 2, 0.014503423697185075},
    {kPressione, 6, 3, 100},
    {kPressione, 6, 4, 1000},
    {kPressione, 6, 5, 0.001},
    {kPressione, 6, 7, 0.750061683},
    {kPressione, 6, 8, 0.0009869203446720611},
    {kPressione, 6, 9, 0.0010197162129779282},
    {kPressione, 7, 0, 13.595098},
    {kPressione, 7, 1, 1.35950981, -3},
    {kPressione, 7, 2, 1.93367747, -2},
    {kPressione, 7, 3, 133.322368},
    {kPressione, 7, 4, 1333.22368},
    {kPressione, 7, 5, 1.33322368, -3},
    {kPressione, 7, 6, 1.33322368},
    {kPressione, 7, 8, 1.31578947, -3},
    {kPressione, 7, 9, 1.35950981, -3},
    {kPressione, 8, 0, 10333},
    {kPressione, 8, 1, 1.0333},
    {kPressione, 8, 2, 14.696},
    {kPressione, 8, 3, 101325.3},
    {kPressione, 8, 4, 1013253},
    {kPressione, 8, 5, 1.013253},
    {kPressione, 8, 6, 1013.253},
    {kPressione, 8, 7, 7.6, 2},
    {kPressione, 8, 9, 1.033271334},
    {kPressione, 9, 0, 10000},
    {kPressione, 9, 1, 1},
    {kPressione, 9, 2, 14.223},
    {kPressione, 9, 3, 98066.5},
    {kPressione, 9, 4, 980665},
    {kPressione, 9, 5, 0.980665},
    {kPressione, 9, 6, 980.665},
    {kPressione, 9, 7, 7.355592, 2},
    {kPressione, 9, 8, 0.9678},
};
// clang-format on

bool eccezione(int cat, int da, int a) {
    // Linear search for the exact directed triple. The size-rule test uses it to skip listed
    // pairs, and the exception test uses it to confirm the code lists no pair beyond these.
    for (const Fattore& e : kEccezioniAttese)
        if (e.cat == cat && e.da == da && e.a == a) return true;
    // An unlisted pair: in the categories up to kVelocita it must follow the size rule.
    return false;
}

// With the same unit on both sides, every fixed category must return the input unchanged,
// temperature included, where a formula round trip could shift the last bits.
TEST(Unita, SameUnitGivesTheValueBitForBit) {
    // The values cover both signed zeros, a negative value, the extremes of the exponent range and
    // the smallest denormal, where any arithmetic at all would show.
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
                // EXPECT_EQ treats 0.0 and -0.0 as equal, so the sign bit is compared on its own.
                EXPECT_EQ(std::signbit(r), std::signbit(v));
                EXPECT_EQ(r, v) << cat << " " << u;
            }
}

// Unit counts for every category in index order. The first kCategorieFisse must match both
// info_categoria and the conversion tables; the later ones are checked only through
// info_categoria.
TEST(Unita, ListsHaveTheirSizes) {
    const int numeri[] = {23, 14, 6, 13, 14, 17, 8, 5, 8, 5, 10, 3, 20, 20};
    for (int cat = 0; cat < kCategorie; ++cat)
        EXPECT_EQ(info_categoria(cat).numero, numeri[cat]);
    for (int cat = 0; cat < kCategorieFisse; ++cat) {
        EXPECT_EQ(tabella(cat).numero, numeri[cat]);
        // Unit indices run from 0 to numero - 1: a from-unit of -1 gives no value.
        EXPECT_FALSE(converti(cat, -1, 0, 1));
        // A to-unit one past the last gives no value either.
        EXPECT_FALSE(converti(cat, 0, numeri[cat], 1));
    }
    // kNumeri gives no value even with both unit indices in range.
    EXPECT_FALSE(converti(kNumeri, 0, 1, 1));
}

// For each category up to kVelocita, every ordered pair that is neither diagonal nor listed must
// take the ratio of the two sizes.
TEST(Unita, EveryOtherPairFollowsTheSizeRule) {
    for (int cat = 0; cat <= kVelocita; ++cat) {
        const auto& t = kTaglie[cat];
        // ASSERT ends the test when the counts differ, since indexing t with the code's unit count
        // could otherwise read past the vector.
        ASSERT_EQ(static_cast<int>(t.size()), tabella(cat).numero);
        for (int i = 0; i < tabella(cat).numero; ++i)
            for (int j = 0; j < tabella(cat).numero; ++j) {
                // The diagonal and the listed exceptions have their own tests with exact checks.
                if (i == j || eccezione(cat, i, j)) continue;
                // Example: length 14->8 is not listed. Both units have group sizes in group 0
                // (18240 and 5280), so the factor is 18240 / 5280 = 3.4545…, not 5555.55 /
                // 1609.3426.
                const bool stesso = t[i].gruppo != 0 && t[j].gruppo != 0 && t[i].g == t[j].g;
                const double atteso =
                    stesso ? t[i].gruppo / t[j].gruppo : t[i].metrico / t[j].metrico;
                // A value of 1 yields the factor itself, which is then checked for proportionality
                // at -250.
                const double r = conv(cat, i, j, 1);
                // The documented sizes give the factor to the last place: a
                // size mistyped in its sixth digit shows here.
                EXPECT_DOUBLE_EQ(r, atteso) << "category " << cat << " " << i << "->" << j;
                // Proportional to the value, sign included.
                EXPECT_DOUBLE_EQ(conv(cat, i, j, -250), -250 * r);
            }
    }
}

// Comparing 3 x factor exactly requires the code to return the value times the same stored
// constant, with a single rounding. Dividing the value, or folding the factor differently, would
// change the last bit.
TEST(Unita, ExceptionsTakeTheirListedFactorExactly) {
    for (const Fattore& e : kEccezioniAttese) {
        EXPECT_EQ(conv(e.cat, e.da, e.a, 1), e.fattore) << e.cat << " " << e.da << "->" << e.a;
        // The same factor at a value of 3 must give exactly 3 times the factor.
        EXPECT_EQ(conv(e.cat, e.da, e.a, 3), 3 * e.fattore) << e.cat << " " << e.da << "->" << e.a;
    }
    // The code lists no exception beyond these.
    for (int cat = 0; cat <= kVelocita; ++cat)
        for (const Eccezione& e : tabella(cat).eccezioni)
            EXPECT_TRUE(eccezione(cat, e.da, e.a)) << cat << " " << e.da << "->" << e.a;
}

// A directed pair with its input value and expected result.
struct Caso {
    int cat, da, a;
    double v, atteso;
};

// The worked examples, exact where the factor is one constant.
TEST(Unita, WorkedExamples) {
    // Cases compared with EXPECT_EQ: each is one stored constant or a ratio that comes out exact.
    // Length 14->11 is 18240 / 6080 = 3, dry 7->5 is 640 / 8 = 80, and weight 8->13 is 11339.80925
    // / 1 by the metric column.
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
    // Bit-for-bit comparison; the message names the pair that failed.
    for (const Caso& c : esatti)
        EXPECT_EQ(conv(c.cat, c.da, c.a, c.v), c.atteso) << c.cat << " " << c.da << "->" << c.a;

    // Ratios whose last bits depend on operation order, such as 66 * 92 / 6076.1207475 against 92
    // times a precomputed factor. These are checked to a relative 1e-14.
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
    // The quotient is taken with the expected value, none of which is zero, so large and tiny
    // results get the same relative tolerance.
    for (const Caso& c : vicini)
        EXPECT_NEAR(conv(c.cat, c.da, c.a, c.v) / c.atteso, 1, 1e-14)
            << c.cat << " " << c.da << "->" << c.a;
}

// A cell m x 10^k is the product of m and a power of ten computed at run
// time, and 1/(m x 10^k) the quotient of that product: every cell of the
// three tables, bit for bit.
TEST(Unita, MatrixCellsAreComputedAsGiven) {
    // Counts the written cells per category, so the check below can prove each table is complete.
    int celle[kCategorieFisse] = {};
    for (const CellaAttesa& c : kCelleAttese) {
        ++celle[c.cat];
        // The cell must equal valore() exactly. At -2.5 the product is one rounding, so the
        // conversion must multiply the value by the cell.
        EXPECT_EQ(conv(c.cat, c.da, c.a, 1), c.valore()) << c.cat << " " << c.da << "->" << c.a;
        // The sign of the input carries through the multiplication unchanged.
        EXPECT_EQ(conv(c.cat, c.da, c.a, -2.5), -2.5 * c.valore())
            << c.cat << " " << c.da << "->" << c.a;
    }
    // The written tables cover every ordered pair of different units.
    for (int cat : {kLavoro, kPotenza, kPressione})
        EXPECT_EQ(celle[cat], tabella(cat).numero * (tabella(cat).numero - 1)) << cat;
    // Reverse pairs are not inverses.
    EXPECT_NE(conv(kPotenza, 1, 2, 1) * conv(kPotenza, 2, 1, 1), 1.0);
}

// Temperature uses affine formulas instead of a size ratio. The cases fit unit 0 as Fahrenheit, 1
// as Celsius, 2 as Kelvin, 3 as Rankine and 4 as Réaumur: 0 in unit 1 gives 32, 273.15, 491.67 and
// 0, and 80 in unit 4 gives 100 in unit 1.
TEST(Unita, TemperatureFormulas) {
    // A case covers each unit as a source or a target at least once, including -500 in unit 1,
    // which converts below zero in unit 2 without any error.
    const Caso casi[] = {
        {kTemperatura, 1, 0, 0, 32},      {kTemperatura, 1, 2, 0, 273.15},
        {kTemperatura, 1, 3, 0, 491.67},  {kTemperatura, 1, 4, 0, 0},
        {kTemperatura, 1, 0, 100, 212},   {kTemperatura, 4, 1, 80, 100},
        {kTemperatura, 4, 0, 80, 212},    {kTemperatura, 2, 0, 0, -459.67},
        {kTemperatura, 2, 4, 0, -218.52}, {kTemperatura, 1, 2, -500, -226.85},
        {kTemperatura, 0, 3, 32, 491.67}, {kTemperatura, 3, 2, 491.67, 273.15},
    };
    // An absolute tolerance of 1e-9, because the expected values are rounded decimals.
    for (const Caso& c : casi)
        EXPECT_NEAR(conv(c.cat, c.da, c.a, c.v), c.atteso, 1e-9) << c.da << "->" << c.a;
    // Left to right in double arithmetic, with the one constant for 5/9.
    const double v = 98.6;
    // Exact equality fixes the evaluation order: (98.6 - 32) * 5 / 9 is evaluated left to right,
    // which can differ in the last bit from (v - 32) * (5.0 / 9).
    EXPECT_EQ(conv(kTemperatura, 0, 1, v), (v - 32) * 5 / 9);
    EXPECT_EQ(conv(kTemperatura, 0, 3, v), ((v - 32) * 5 / 9 + 273.15) * 9 / 5);
    // Rankine to Celsius multiplies by the stored constant for 5/9 before subtracting, instead of
    // dividing by 1.8.
    EXPECT_EQ(conv(kTemperatura, 3, 1, v), 0.5555555555555556 * v - 273.15);
    EXPECT_EQ(conv(kTemperatura, 3, 0, v), (0.5555555555555556 * v - 273.15) * 9 / 5 + 32);
    // For v = 98.6: 1.25 * 98.6 = 123.25, plus 273.15 gives 396.4, times 1.8 gives 713.52.
    EXPECT_EQ(conv(kTemperatura, 4, 3, v), 1.8 * (273.15 + 1.25 * v));
    // For v = 98.6: 0.8 * (98.6 - 273.15) = 0.8 * -174.55 = -139.64.
    EXPECT_EQ(conv(kTemperatura, 2, 4, v), 0.8 * (v - 273.15));
}

// Overflow is not treated as failure: the conversion still returns a value, and the caller must
// deal with infinity.
TEST(Unita, HugeValuesGiveNonFiniteResultsForTheCaller) {
    // 1e300 times about 1.83e15, the factor from length unit 4 to unit 15, exceeds the double
    // range and becomes infinity.
    EXPECT_TRUE(std::isinf(conv(kLunghezza, 4, 15, 1e300)));
    // The same-unit path does no multiplication, so even 1.7e308 comes back finite and unchanged.
    EXPECT_EQ(conv(kLunghezza, 4, 4, 1.7e308), 1.7e308);
}

}  // namespace
}  // namespace calc::misure
