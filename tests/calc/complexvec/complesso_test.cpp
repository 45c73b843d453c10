// The complex numbers of the complex window: the polar rule, rules R and P,
// the arithmetic keys on signed moduli and unreduced angles, the refusals,
// the functions against the standard library across the plane, and each
// inverse key checked by its direct function on a grid including the cuts.
#include "calc/complexvec/complesso.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

#include "calc/engine/logica/dms.h"
#include "platform/runtime/errors.h"

namespace calc::cv {
namespace {

using C = std::complex<double>;
// 4·atan(1) is π to double precision, since atan(1) is π/4. The expected values below use it to
// convert between radians and degrees.
const double kPi = 4 * std::atan(1.0);

// A state whose levels 0 and 1 hold x and y in polar form.
StatoCv pila(Polare x, Polare y = {}) {
    // Levels 0 and 1 are written before immetti(s, true), so that call sees them. Unary cases pass
    // no y, so level 1 holds a default Polare.
    StatoCv s;
    s.stack_modulo[0] = x.r;
    s.stack_angolo[0] = x.t;
    s.stack_modulo[1] = y.r;
    s.stack_angolo[1] = y.t;
    immetti(s, true);
    return s;
}

// Off the axes the angle is atan(y/x) and the modulus takes the sign of x: (-3, 4) gives
// atan(-4/3) = -53.13° with modulus -5, and (-1, -1) gives 45° with -√2. On the real axis a
// negative x instead gives a positive modulus at 180. A part of 1e-11 counts as zero.
TEST(ComplessoRegole, PolarRuleAxisCasesAndSignedModulus) {
    struct Caso {
        double x, y, r, t;
    } casi[] = {
        {-4, 0, 4, 180},
        {4, 0, 4, 0},
        {0, -2, 2, -90},
        {0, 2, 2, 90},
        {0, 0, 0, 0},
        {1e-11, 0, 0, 0},
        {-3, 4, -5, -53.13010235415598},
        {3, 4, 5, 53.13010235415598},
        {-1, -1, -std::sqrt(2.0), 45},
    };
    for (const Caso& c : casi) {
        // The trace names the input point, so a failure shows which row of the table it came from.
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        Polare p = regola_polare(c.x, c.y);
        EXPECT_NEAR(p.r, c.r, 1e-12);
        EXPECT_NEAR(p.t, c.t, 1e-9);
    }
}

TEST(ComplessoRegole, RuleRKeepsTheAngleOfAZeroResultAndNormalises) {
    StatoCv s;
    s.stack_angolo[0] = 77;
    // A zero result writes modulus 0 but keeps the angle already in level 0, here 77.
    regola_r(s, 0, 0);
    EXPECT_EQ(s.stack_modulo[0], 0);
    EXPECT_EQ(s.stack_angolo[0], 77);
    // For the same point, regola_polare gives -5 at -53.13. Rule R instead stores a positive
    // modulus with the angle turned half a turn: -53.13 + 180 = 126.87.
    regola_r(s, -3, 4);
    EXPECT_NEAR(s.stack_modulo[0], 5, 1e-12);
    EXPECT_NEAR(s.stack_angolo[0], 126.86989764584402, 1e-9);
    regola_r(s, 0, -2);
    EXPECT_EQ(s.stack_angolo[0], -90);
    EXPECT_EQ(s.testo_angolo, "-90");
    // Both parts are below the zero threshold, so the modulus and the real-part text become 0.
    regola_r(s, 1e-12, 5e-11);
    EXPECT_EQ(s.stack_modulo[0], 0);
    EXPECT_EQ(s.testo_reale, "0");
}

TEST(ComplessoRegole, RulePAxisCases) {
    StatoCv s;
    // An angle of -180 is stored as 180, in the value and in the text.
    regola_p(s, 0.25, -180);
    EXPECT_NEAR(s.stack_modulo[0], 0.25, 1e-15);
    EXPECT_EQ(s.stack_angolo[0], 180);
    EXPECT_EQ(s.testo_angolo, "180");
    // A negative modulus becomes positive by adding 180 to the angle: -2 at 30 becomes 2 at 210.
    regola_p(s, -2, 30);
    EXPECT_NEAR(s.stack_modulo[0], 2, 1e-15);
    EXPECT_NEAR(s.stack_angolo[0], 210, 1e-12);
}

// x and y go to levels 0 and 1 through pila. r and t are the level-0 modulus and angle expected
// after operazione.
struct CasoTasto {
    const char* nome;
    int tasto;
    Polare x, y;
    double r, t;
};

// Going by the case names, level 1 is the first operand. In "1 - 3", y is 1 and x is 3, giving -2,
// which is stored as 2 at 180. Angles are not reduced: (1,200)×(1,200) gives 400. 2^i = e^(i·ln2)
// gives modulus 1 and angle ln2 in degrees, about 39.7. "-8 y^x 1/3" gives 8^(1/3) = 2 at 180/3 =
// 60.
TEST(ComplessoTasti, ArithmeticOnSignedModuliAndUnreducedAngles) {
    const double ln2 = std::log(2.0);
    const CasoTasto casi[] = {
        {"3 + (-5)", 0, {5, 180}, {3, 0}, 2, 180},
        {"1 - 3", 1, {3, 0}, {1, 0}, 2, 180},
        {"-4 / 2", 2, {2, 0}, {4, 180}, 2, 180},
        {"1/x of -4", 4, {4, 180}, {}, 0.25, 180},
        {"i x i", 3, {1, 90}, {1, 90}, 1, 180},
        {"x^2 of i", 5, {1, 90}, {}, 1, 180},
        {"root of -4", 6, {4, 180}, {}, 2, 90},
        {"Ln of -1", 10, {1, 180}, {}, kPi, 90},
        {"-3+4i + 0", 0, {0, 0}, {-5, -53.13010235415598}, 5, 126.86989764584402},
        {"(1,200) x (1,200)", 3, {1, 200}, {1, 200}, 1, 400},
        {"2 y^x i", 7, {1, 90}, {2, 0}, 1, ln2 * 180 / kPi},
        {"-8 y^x 1/3", 7, {1.0 / 3, 0}, {8, 180}, 2, 60},
        {"x^2 of modulus -2", 5, {-2, 0}, {}, 4, 0},
        {"Log of 100", 9, {100, 0}, {}, 2, 0},
    };
    for (const CasoTasto& c : casi) {
        SCOPED_TRACE(c.nome);
        StatoCv s = pila(c.x, c.y);
        EXPECT_EQ(operazione(s, c.tasto), kNessuno);
        EXPECT_NEAR(s.stack_modulo[0], c.r, 1e-9);
        EXPECT_NEAR(s.stack_angolo[0], c.t, 1e-7);
        // Last x must equal the old level 0 exactly, so each key keeps its x operand unchanged.
        EXPECT_EQ(s.ult_modulo, c.x.r);
        EXPECT_EQ(s.ult_angolo, c.x.t);
    }
}

// e^(iπ) must come out with an angle of exactly 180, compared with EXPECT_EQ rather than a
// tolerance.
TEST(ComplessoTasti, ExponentialOfPiIAndZeroPlusZeroKeepsTheAngle) {
    StatoCv s = pila({kPi, 90});
    EXPECT_EQ(operazione(s, 11), kNessuno);
    EXPECT_NEAR(s.stack_modulo[0], 1, 1e-12);
    EXPECT_EQ(s.stack_angolo[0], 180);

    s = pila({0, 0}, {0, 33});
    EXPECT_EQ(operazione(s, 0), kNessuno);
    EXPECT_EQ(s.stack_modulo[0], 0);
    EXPECT_EQ(s.stack_angolo[0], 0);  // level 0's angle, which the sum writes over nothing
}

// Division keys 2 and 4 refuse before writing last x, so the 99 stays. Log, Ln and a zero base
// under key 7 write last x, then refuse. Every case leaves all levels as they were.
TEST(ComplessoTasti, RefusalsLeaveLevelsAndLastXAsTheKeySays) {
    struct Caso {
        int tasto;
        Polare x, y;
        int codice;
        bool ult_scritto;
    } casi[] = {
        {2, {0, 0}, {3, 10}, kDivisione, false}, {4, {0, 0}, {}, kDivisione, false},
        {9, {0, 0}, {}, kLogaritmo, true},       {10, {0, 0}, {}, kLogaritmo, true},
        {7, {2, 0}, {0, 0}, kPotenza, true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.tasto);
        StatoCv s = pila(c.x, c.y);
        // The sentinels in last x and level 2 make any write visible. prima is copied after they
        // are set.
        s.ult_modulo = 99;
        s.stack_modulo[2] = 7;
        StatoCv prima = s;
        EXPECT_EQ(operazione(s, c.tasto), c.codice);
        EXPECT_EQ(s.stack_modulo, prima.stack_modulo);
        EXPECT_EQ(s.ult_modulo, c.ult_scritto ? c.x.r : 99.0);
    }
}

TEST(ComplessoTasti, RootAgreesWithPowerOneHalfForTheSameBase) {
    for (double t : {-80.0, 30.0, 200.0, 400.0}) {
        StatoCv a = pila({9, t});
        operazione(a, 6);
        StatoCv b = pila({0.5, 0}, {9, t});
        operazione(b, 7);
        EXPECT_NEAR(a.stack_modulo[0], b.stack_modulo[0], 1e-9);
        // std::remainder over 360 is used because stored angles are unreduced, so angles a whole
        // turn apart still agree.
        EXPECT_NEAR(std::remainder(a.stack_angolo[0] - b.stack_angolo[0], 360), 0, 1e-7);
    }
}

TEST(ComplessoTasti, LnFollowsTheStoredAngle) {
    StatoCv s = pila({1, 400});
    operazione(s, 10);
    // The angle is used unreduced: 400° gives 400π/180 ≈ 6.98, not the 0.70 that 40° would give.
    EXPECT_NEAR(s.parte_immaginaria, 400 * kPi / 180, 1e-12);
}

TEST(ComplessoTasti, StackKeys) {
    StatoCv s;
    for (int k = 0; k < 8; ++k) {
        s.stack_modulo[k] = k + 1;
        s.stack_angolo[k] = 10 * k;
    }
    // scala rolls down: level 0 gets the old level 1 (2), and level 7 gets the old level 0 (1).
    scala(s);
    EXPECT_EQ(s.stack_modulo[0], 2);
    EXPECT_EQ(s.stack_modulo[7], 1);
    sali(s);
    EXPECT_EQ(s.stack_modulo[1], 2);
    EXPECT_EQ(s.stack_modulo[0], 2);
    // After sali, levels 0 and 1 are equal, so the swap leaves level 0 at 2.
    scambia(s);
    EXPECT_EQ(s.stack_modulo[0], 2);
    s.ult_modulo = 3;
    s.ult_angolo = 90;
    // ultimo lifts the stack and puts last x (3 at 90) in level 0. The old level 0 moves to level
    // 1.
    ultimo(s);
    EXPECT_EQ(s.stack_modulo[0], 3);
    EXPECT_EQ(s.stack_angolo[0], 90);
    EXPECT_EQ(s.stack_modulo[1], 2);
}

TEST(ComplessoRegole, RectangularPartsOfASignedPolarLevel) {
    // Worked by hand: the angle in degrees, the modulus keeping its sign.
    struct Caso {
        double r, t, x, y;
    } casi[] = {{2, 0, 2, 0},
                {2, 90, 0, 2},
                {-2, 90, 0, -2},
                {2, 150, -std::sqrt(3.0), 1},
                {1, -45, std::sqrt(0.5), -std::sqrt(0.5)},
                {3, 720, 3, 0}};
    // The cases follow x = r·cos and y = r·sin of the angle times the factor. -2 at 90 gives y =
    // -2 because the sign of r is kept, and 720 lands back on the real axis.
    for (const Caso& k : casi) {
        Rettangolare p = rettangolare(k.r, k.t, fattore_gradi());
        EXPECT_NEAR(p.x, k.x, 1e-12) << k.r << " at " << k.t;
        EXPECT_NEAR(p.y, k.y, 1e-12) << k.r << " at " << k.t;
    }
    // Radians in, when the factor is 1.
    Rettangolare p = rettangolare(1, std::atan(1.0) * 4, 1);
    // With a factor of 1 the angle π is read as radians, so x = cos π = -1.
    EXPECT_NEAR(p.x, -1, 1e-15);
}

TEST(ComplessoTasti, DegreeMinuteSecondSplit) {
    // The degrees are negative while the minutes stay positive: -46 + 30/60 = -45.5.
    Dms d = dividi_dms(-45.5);
    EXPECT_EQ(d.gradi, -46);
    EXPECT_EQ(d.primi, 30);
    EXPECT_NEAR(d.secondi, 0, 1e-9);
    // 10 + 30/60 + 36/3600 = 10 + 0.5 + 0.01 = 10.51.
    EXPECT_NEAR(unisci_gradi(10, 30, 36), 10.51, 1e-12);
}

TEST(ComplessoTesti, PlainTextAndComma) {
    // A positive number gets a leading space where a negative one has its minus. valore_testo
    // reads a comma as the decimal mark and gives 0 for non-numbers.
    EXPECT_EQ(testo_piano(5), " 5");
    EXPECT_EQ(testo_piano(-2.5), "-2.5");
    EXPECT_EQ(valore_testo("1,5"), 1.5);
    EXPECT_EQ(valore_testo("abc"), 0);
}

// Functions -----------------------------------------------------------------

C applica(int tasto, C z) {
    // Both forms of level 0 are set, the rectangular parts and the polar pair, so they agree
    // whichever one funzione reads. The result is read back from the rectangular parts.
    StatoCv s;
    s.parte_reale = z.real();
    s.parte_immaginaria = z.imag();
    Polare p = regola_polare(z.real(), z.imag());
    s.stack_modulo[0] = p.r;
    s.stack_angolo[0] = p.t;
    funzione(s, tasto);
    return {s.parte_reale, s.parte_immaginaria};
}

// These are reference values from <complex>. Keys 3, 16, 17, 20 and 21 are built as reciprocals
// (cot, sec, csc, sech, csch). Any other key gives 0.
C diretta(int tasto, C z) {
    switch (tasto) {
        case 0:
            return std::sin(z);
        case 1:
            return std::cos(z);
        case 2:
            return std::tan(z);
        case 3:
            return 1.0 / std::tan(z);
        case 8:
            return std::sinh(z);
        case 9:
            return std::cosh(z);
        case 10:
            return std::tanh(z);
        case 16:
            return 1.0 / std::cos(z);
        case 17:
            return 1.0 / std::sin(z);
        case 20:
            return 1.0 / std::cosh(z);
        case 21:
            return 1.0 / std::sinh(z);
        default:
            return {};
    }
}

// 7 × 7 = 49 points. Both lists contain 0, so the grid includes the origin, ±1 and ±i.
std::vector<C> griglia() {
    std::vector<C> punti;
    for (double x : {-2.5, -1.0, -0.5, 0.0, 0.3, 1.0, 2.0})
        for (double y : {-2.0, -1.0, -0.4, 0.0, 0.6, 1.0, 1.7})
            punti.emplace_back(x, y);
    return punti;
}

bool vicino(C a, C b, double tolleranza = 1e-8) {
    // The tolerance is absolute for |b| ≤ 1 and relative above that: with |b| = 100 and 1e-9, the
    // allowed distance is 1e-7.
    return std::abs(a - b) <= tolleranza * std::max(1.0, std::abs(b));
}

TEST(ComplessoFunzioni, DirectKeysAgreeWithTheLibraryAcrossThePlane) {
    for (int tasto : {0, 1, 2, 3, 8, 9, 10, 16, 17, 20, 21}) {
        for (C z : griglia()) {
            SCOPED_TRACE(testing::Message() << "key " << tasto << " at " << z);
            C atteso = diretta(tasto, z);
            // Points where the reference is infinite or beyond 1e12, such as cot at 0, are
            // skipped. Refusals at poles are tested separately below.
            if (!std::isfinite(std::abs(atteso)) || std::abs(atteso) > 1e12) continue;
            try {
                C r = applica(tasto, z);
                // Parts below 1e-10 show as 0.
                EXPECT_TRUE(vicino(r, atteso, 1e-9)) << r << " vs " << atteso;
            } catch (const rt::RuntimeError&) {
                // A refusal counts as a failure here instead of ending the test.
                ADD_FAILURE() << "refused";
            }
        }
    }
}

TEST(ComplessoFunzioni, EveryInverseKeyIsUndoneByItsFunction) {
    struct Inversa {
        int tasto;
        int diretta;
    } inverse[] = {{4, 0},   {5, 1},   {6, 2},   {7, 3},   {12, 8},  {13, 9},
                   {14, 10}, {15, 11}, {18, 16}, {19, 17}, {22, 20}, {23, 21}};
    auto f = [](int tasto, C w) -> C {
        // diretta has no case for key 11 and would give 0, so coth is supplied here for the pair
        // {15, 11}.
        if (tasto == 11) return 1.0 / std::tanh(w);
        return diretta(tasto, w);
    };
    std::vector<C> punti = griglia();
    // The cuts: the imaginary axis beyond and within +-i, the real axis
    // beyond and within +-1.
    for (double v : {-3.0, -1.5, -0.5, 0.5, 1.5, 3.0}) {
        punti.emplace_back(0.0, v);
        punti.emplace_back(v, 0.0);
    }
    for (const Inversa& i : inverse) {
        for (C z : punti) {
            SCOPED_TRACE(testing::Message() << "key " << i.tasto << " at " << z);
            C w;
            try {
                w = applica(i.tasto, z);
            } catch (const rt::RuntimeError& e) {
                // Only the poles fail.
                bool polo = std::abs(z) == 0 || std::abs(z - C(0, 1)) == 0 ||
                            std::abs(z + C(0, 1)) == 0 || std::abs(z - 1.0) == 0 ||
                            std::abs(z + 1.0) == 0;
                // Only exact 0, ±i and ±1 may refuse, and the point set contains all five.
                EXPECT_TRUE(polo) << "error " << e.number();
                continue;
            }
            // The check runs through the direct function, so any branch the inverse key picks
            // passes if it maps back to z.
            EXPECT_TRUE(vicino(f(i.diretta, w), z, 1e-7)) << w << " gives " << f(i.diretta, w);
        }
    }
}

TEST(ComplessoFunzioni, PrincipalValuesWhereTheDecisionAsksForThem) {
    // ahCo and ahSc keep re = L >= 0 in the left half-plane.
    for (C z : {C(-2, 0.5), C(-0.3, -1), C(-3, 0)}) {
        // Key 13 must match std::acosh. Keys 13 and 22 must both give a nonnegative real part in
        // the left half-plane.
        EXPECT_GE(applica(13, z).real(), 0);
        EXPECT_TRUE(vicino(applica(13, z), std::acosh(z), 1e-9)) << z;
        EXPECT_GE(applica(22, z).real(), 0);
    }
    // The cuts give the library's principal values.
    EXPECT_TRUE(vicino(applica(6, C(0, 2)), std::atan(C(0.0, 2))));
    EXPECT_TRUE(vicino(applica(14, C(2, 0)), std::atanh(C(2, 0.0))));
    EXPECT_TRUE(vicino(applica(15, C(0, 0)), C(0, kPi / 2)));
}

TEST(ComplessoFunzioni, ExamplesOfTheKeys) {
    C r = applica(0, C(1, 1));
    EXPECT_NEAR(r.real(), 1.2984575814159773, 1e-12);
    EXPECT_NEAR(r.imag(), 0.6349639147847361, 1e-12);
    StatoCv s;
    s.parte_reale = 0;
    s.parte_immaginaria = 1;
    s.stack_modulo[0] = 1;
    s.stack_angolo[0] = 90;
    // cos(i) = cosh 1 = 1.5431 is real: the angle is stored as exactly 0 and the imaginary text is
    // "0". Last x keeps the input angle 90.
    funzione(s, 1);
    EXPECT_NEAR(s.stack_modulo[0], 1.5430806348152437, 1e-12);
    EXPECT_EQ(s.stack_angolo[0], 0);
    EXPECT_EQ(s.testo_immaginario, "0");
    EXPECT_EQ(s.ult_angolo, 90);

    // Key 5 on -2 gives π - i·acosh 2, where acosh 2 = ln(2+√3) = 1.3170.
    C a = applica(5, C(-2, 0));
    EXPECT_NEAR(a.real(), kPi, 1e-12);
    EXPECT_NEAR(a.imag(), -1.3169578969248166, 1e-12);
    a = applica(4, C(2, 0));
    EXPECT_NEAR(a.real(), kPi / 2, 1e-12);
    EXPECT_NEAR(a.imag(), 1.3169578969248166, 1e-12);
    a = applica(12, C(0, 2));
    EXPECT_NEAR(a.real(), 1.3169578969248166, 1e-12);
    EXPECT_NEAR(a.imag(), kPi / 2, 1e-12);
    // asinh(0.5i) = i·asin 0.5 = iπ/6.
    a = applica(12, C(0, 0.5));
    EXPECT_NEAR(a.real(), 0, 1e-12);
    EXPECT_NEAR(a.imag(), kPi / 6, 1e-12);
}

TEST(ComplessoFunzioni, PolesFailWithARunTimeError) {
    struct Caso {
        int tasto;
        C z;
    } casi[] = {{3, C(0, 0)},  {6, C(0, 1)},  {7, C(0, -1)}, {14, C(1, 0)}, {15, C(-1, 0)},
                {18, C(0, 0)}, {19, C(0, 0)}, {22, C(0, 0)}, {23, C(0, 0)}};
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasto);
        StatoCv s;
        s.parte_reale = c.z.real();
        s.parte_immaginaria = c.z.imag();
        Polare p = regola_polare(c.z.real(), c.z.imag());
        s.stack_modulo[0] = p.r;
        s.stack_angolo[0] = p.t;
        // The state is built as in applica, but the throw is not caught.
        EXPECT_THROW(funzione(s, c.tasto), rt::RuntimeError);
    }
}

TEST(ComplessoFunzioni, TinyResultShowsModulusZero) {
    StatoCv s;
    // Parts of 1e-11 and -1e-12 give a modulus of 0, both stored and as text.
    chiusura_funzione(s, 1e-11, -1e-12, false);
    EXPECT_EQ(s.stack_modulo[0], 0);
    EXPECT_EQ(s.testo_modulo, "0");
}

TEST(ComplessoFunzioni, HyperbolicCotangentParts) {
    auto [a, b] = numeratore_hcot(1, 1);
    double d = denominatore_hcot(1, 1);
    // coth(1+i) is the numerator parts divided by the real denominator: 0.8680 - 0.2176i.
    C r = C(a, b) / d;
    EXPECT_NEAR(r.real(), 0.8680141428959249, 1e-12);
    EXPECT_NEAR(r.imag(), -0.2176215618544027, 1e-12);
}

}  // namespace
}  // namespace calc::cv
