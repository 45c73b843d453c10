/*
 * Checks Class1's twenty-one trigonometric and hyperbolic functions against standard-library
 * definitions, in radians and in degrees, chosen by the angle factor passed to the constructor.
 * Each function is called through a SetterClass1 member pointer on a fresh object, then valore()
 * and codice_errore() are read back. The domain cases show how a refused argument is reported:
 * code 14, a thrown rt::RuntimeError, or both, always leaving the earlier valore() in place. The
 * file also checks the packed degrees-minutes-seconds conversions, and tasto_tri and
 * tasto_tri_tvm, which wrap the functions with that conversion and set last x.
 */
#include "calc/engine/logica/class1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/engine/logica/dms.h"
#include "platform/runtime/errors.h"

namespace calc {
namespace {

// Pi over 180, since 4·atan(1) is pi; a factor of 1.0 selects radians. A radian value divided by
// it gives degrees, e.g. pi / kGradi = 180.
const double kGradi = 4 * std::atan(1.0) / 180;

// Independent definitions from the standard library. `angolo_in` marks
// functions whose argument is an angle, `angolo_out` those returning one.
struct Funzione {
    const char* nome;
    // The Class1 method under test, called as (c.*setter)(argument).
    SetterClass1 setter;
    double (*atteso)(double);  // on radians (in) or giving radians (out)
    // True when the argument is an angle, so in degree mode it is handed over as v / fattore.
    bool angolo_in;
    // True when the result is an angle, so in degree mode the expected value is divided by
    // fattore.
    bool angolo_out;
    // Arguments inside each function's domain, including its ends where it has them (±1 for aCos
    // and aSen).
    std::vector<double> argomenti;
};

const std::vector<Funzione> kFunzioni = {
    {"aCos",
     &Class1::aCos,
     [](double v) { return std::acos(v); },
     false,
     true,
     {-1, -0.7, 0, 0.3, 1}},
    {"aTan", &Class1::aTan, [](double v) { return std::atan(v); }, false, true, {-5, 0, 0.5, 1e6}},
    {"haCos", &Class1::haCos, [](double v) { return std::acosh(v); }, false, true, {1, 1.5, 10}},
    {"haCosec",
     &Class1::haCosec,
     [](double v) { return std::asinh(1 / v); },
     false,
     true,
     {-3, -0.5, 0.5, 2}},
    {"aCosec",
     &Class1::aCosec,
     [](double v) { return std::asin(1 / v); },
     false,
     true,
     {-1, -3, 1.5, 10}},
    {"aCot",
     &Class1::aCot,
     [](double v) { return std::atan2(1.0, v); },
     false,
     true,
     {-2, 0, 0.5, 3}},
    {"aSec",
     &Class1::aSec,
     [](double v) { return std::acos(1 / v); },
     false,
     true,
     {-1, -2, 1, 1.5, 10}},
    {"aSen",
     &Class1::aSen,
     [](double v) { return std::asin(v); },
     false,
     true,
     {-1, -0.4, 0, 0.25, 1}},
    {"Cosec",
     &Class1::Cosec,
     [](double v) { return 1 / std::sin(v); },
     true,
     false,
     {-1, 0.5, 1.2}},
    {"Cota", &Class1::Cota, [](double v) { return 1 / std::tan(v); }, true, false, {-1, 0.5, 1.2}},
    {"haCota",
     &Class1::haCota,
     [](double v) { return std::atanh(1 / v); },
     false,
     true,
     {-3, 1.5, 4}},
    {"haSeca",
     &Class1::haSeca,
     [](double v) { return std::acosh(1 / v); },
     false,
     true,
     {0.2, 0.5, 1}},
    {"haSen",
     &Class1::haSen,
     [](double v) { return std::asinh(v); },
     false,
     true,
     {-2, 0, 0.5, 30}},
    {"haTan", &Class1::haTan, [](double v) { return std::atanh(v); }, false, true, {-0.9, 0, 0.5}},
    {"hCos", &Class1::hCos, [](double v) { return std::cosh(v); }, true, false, {-2, 0, 1.5}},
    {"hCosec",
     &Class1::hCosec,
     [](double v) { return 1 / std::sinh(v); },
     true,
     false,
     {-2, 0.5, 1.5}},
    {"hCotan",
     &Class1::hCotan,
     [](double v) { return 1 / std::tanh(v); },
     true,
     false,
     {-2, 0.5, 1.5}},
    {"hSecan",
     &Class1::hSecan,
     [](double v) { return 1 / std::cosh(v); },
     true,
     false,
     {-2, 0, 1.5}},
    {"hSen", &Class1::hSen, [](double v) { return std::sinh(v); }, true, false, {-2, 0, 1.5}},
    {"hTan", &Class1::hTan, [](double v) { return std::tanh(v); }, true, false, {-2, 0, 1.5}},
    {"Secan",
     &Class1::Secan,
     [](double v) { return 1 / std::cos(v); },
     true,
     false,
     {-1, 0, 0.5, 1.2}},
};

// A fresh Class1 is made for every function, factor and argument, so no earlier result or error
// code carries over.
TEST(Class1Functions, AllTwentyOneInRadiansAndDegrees) {
    ASSERT_EQ(kFunzioni.size(), 21u);
    for (const Funzione& f : kFunzioni) {
        for (double fattore : {1.0, kGradi}) {
            for (double v : f.argomenti) {
                SCOPED_TRACE(std::string(f.nome) + " " + std::to_string(v) + " f " +
                             std::to_string(fattore));
                // In degrees an angle argument is given in degrees; an angle
                // result comes back in degrees.
                double argomento = f.angolo_in ? v / fattore : v;
                // The reference is always taken on the radian value v. In degrees, an angle
                // argument v = 0.5 is passed as about 28.65, and Class1 must convert it back.
                double atteso = f.atteso(v);
                // E.g. aCos(-1) is pi in radians, and pi / kGradi = 180 in degrees.
                if (f.angolo_out) atteso /= fattore;
                Class1 c(fattore);
                (c.*f.setter)(argomento);
                EXPECT_EQ(c.codice_errore(), 0);
                // The tolerance grows with the size of the result, so large values such as 1/sin
                // near zero compare on relative error.
                EXPECT_NEAR(c.valore(), atteso, 1e-9 * (1 + std::fabs(atteso)));
            }
        }
    }
}

TEST(Class1Functions, ExactValuesAtTheEnds) {
    Class1 r(1);
    r.aCos(-1);
    // In radians the result must be exactly the double nearest pi, with no scaling error.
    EXPECT_EQ(r.valore(), 3.141592653589793);
    Class1 g(kGradi);
    g.aCos(-1);
    EXPECT_NEAR(g.valore(), 180, 1e-12);
    g.aCos(1);
    // In degrees 0 stays exactly 0 after division by the factor.
    EXPECT_EQ(g.valore(), 0);
    g.aSen(1);
    EXPECT_NEAR(g.valore(), 90, 1e-12);
    g.aSen(-1);
    EXPECT_NEAR(g.valore(), -90, 1e-12);
    g.aSec(1);
    EXPECT_EQ(g.valore(), 0);
    g.aSec(-1);
    EXPECT_NEAR(g.valore(), 180, 1e-12);
    // The cosecant -1 is -90 degrees like the sine -1, with no division by 0.
    g.aCosec(-1);
    EXPECT_NEAR(g.valore(), -90, 1e-12);
    EXPECT_EQ(g.codice_errore(), 0);
    r.aCosec(-1);
    // In radians the same end gives -pi/2.
    EXPECT_NEAR(r.valore(), -std::asin(1.0), 1e-15);
}

// codice14: code 14 set with no throw. codice14_e_errore: code 14 and a throw. errore: a throw
// with the code left at 0.
enum class Esito { codice14, codice14_e_errore, errore };

struct CasoDominio {
    const char* nome;
    SetterClass1 setter;
    double v;
    Esito esito;
};

TEST(Class1Domain, CodeFourteenAndFailures) {
    const std::vector<CasoDominio> casi = {
        {"aCos 1.5", &Class1::aCos, 1.5, Esito::codice14_e_errore},
        {"aCos -2", &Class1::aCos, -2, Esito::codice14_e_errore},
        {"haCos 0.5", &Class1::haCos, 0.5, Esito::codice14_e_errore},
        {"haCos -2", &Class1::haCos, -2, Esito::errore},
        {"haCosec 0", &Class1::haCosec, 0, Esito::codice14_e_errore},
        {"aCosec 0", &Class1::aCosec, 0, Esito::codice14_e_errore},
        {"aCosec 1", &Class1::aCosec, 1, Esito::codice14_e_errore},
        {"aCosec 0.5", &Class1::aCosec, 0.5, Esito::errore},
        {"aSec 0", &Class1::aSec, 0, Esito::codice14_e_errore},
        {"aSec 0.5", &Class1::aSec, 0.5, Esito::codice14_e_errore},
        {"aSen 1.5", &Class1::aSen, 1.5, Esito::codice14_e_errore},
        {"Cosec 0", &Class1::Cosec, 0, Esito::codice14_e_errore},
        {"Cota 0", &Class1::Cota, 0, Esito::codice14_e_errore},
        {"haCota 1", &Class1::haCota, 1, Esito::codice14_e_errore},
        {"haCota -1", &Class1::haCota, -1, Esito::codice14_e_errore},
        {"haCota 0.5", &Class1::haCota, 0.5, Esito::errore},
        {"haSeca 2", &Class1::haSeca, 2, Esito::codice14_e_errore},
        {"haSeca 0", &Class1::haSeca, 0, Esito::codice14_e_errore},
        {"haSeca -0.5", &Class1::haSeca, -0.5, Esito::errore},
        {"haSen -1e9", &Class1::haSen, -1e9, Esito::errore},
        {"haTan 1", &Class1::haTan, 1, Esito::codice14_e_errore},
        {"haTan -1", &Class1::haTan, -1, Esito::codice14_e_errore},
        {"haTan -2", &Class1::haTan, -2, Esito::codice14_e_errore},
        {"haTan 2", &Class1::haTan, 2, Esito::errore},
        {"hCos 1000", &Class1::hCos, 1000, Esito::errore},
        {"hCosec 0", &Class1::hCosec, 0, Esito::codice14_e_errore},
        {"hCotan 0", &Class1::hCotan, 0, Esito::codice14},
        {"hSecan 1000", &Class1::hSecan, 1000, Esito::errore},
        {"hSen 1000", &Class1::hSen, 1000, Esito::errore},
        {"hTan 1000", &Class1::hTan, 1000, Esito::errore},
    };
    for (const CasoDominio& c : casi) {
        SCOPED_TRACE(c.nome);
        // Radian mode, then aTan(1) leaves pi/4 as the earlier result.
        Class1 f(1);
        f.aTan(1);  // a previous result that a failure must not touch
        double prima = f.valore();
        bool errore = false;
        try {
            (f.*c.setter)(c.v);
        } catch (const rt::RuntimeError&) {
            errore = true;
        }
        // Every outcome but codice14 must throw; in the table only hCotan 0 flags without
        // throwing.
        EXPECT_EQ(errore, c.esito != Esito::codice14);
        // Code 14 for both flagged outcomes; 0 when the failure is only a throw.
        EXPECT_EQ(f.codice_errore(), c.esito == Esito::errore ? 0 : 14);
        // Even the case that only flags must leave valore() unchanged, so the earlier result is
        // kept.
        EXPECT_EQ(f.valore(), prima);
        EXPECT_TRUE(std::isfinite(f.valore()));
    }
}

TEST(Class1Domain, AngleFactorZeroRaisesInsteadOfInfinity) {
    // Factor 0 would turn a radian result into an infinite degree value. The call throws instead,
    // and valore() keeps the 0 of a new object.
    Class1 f(0);
    EXPECT_THROW(f.aTan(1), rt::RuntimeError);
    EXPECT_EQ(f.valore(), 0);
}

TEST(Dms, PackedToDecimalAndBack) {
    // Packed D.MMSS: 30.153 is 30°15'30", i.e. 30 + 15.5/60 = 30.258333.
    EXPECT_DOUBLE_EQ(cambiagradi(30.153), 30.258333333333333);
    EXPECT_DOUBLE_EQ(cambiagradi(30.153), 30 + 15.5 / 60);
    // 60.3 is 60°30', so 60.5 degrees.
    EXPECT_DOUBLE_EQ(cambiagradi(60.3), 60.5);
    EXPECT_DOUBLE_EQ(cambiagradi(12.2044), 12 + (20 + 44.0 / 60) / 60);
    EXPECT_DOUBLE_EQ(cambiagradi(0), 0);
    // Negative angles on their magnitude: -30 degrees 15' 30".
    EXPECT_DOUBLE_EQ(cambiagradi(-30.153), -(30 + 15.5 / 60));
    // The sign is applied to the converted magnitude: -0°30' gives -0.5.
    EXPECT_DOUBLE_EQ(cambiagradi(-0.3), -0.5);

    struct Caso {
        double decimale, packed;
    };
    // cambiagradi1 runs the other way. E.g. 12.3456 degrees: 0.3456 × 60 = 20.736', and 0.736 × 60
    // = 44.16", which is cut to 12.2044.
    const std::vector<Caso> casi = {
        {12.3456, 12.2044},
        {30.5, 30.30},
        {-30.5, -30.30},
        {-0.25, -0.15},
        {-12.3456, -12.2044},
        {29.99999999999999, 30},  // 60 minutes carry into the degrees
        {-29.99999999999999, -30},
        {10 + 30.99999999996 / 60, 10.31},  // 60 seconds carry into the minutes
        {45, 45},
        {0.25, 0.15},
        {14.47751218592992, 14.2839},
    };
    for (const Caso& c : casi) {
        // The packed result is only near the expected value within 1e-12, since 0.01 and 0.0001
        // steps are not exact in binary.
        EXPECT_NEAR(cambiagradi1(c.decimale), c.packed, 1e-12) << c.decimale;
    }
    // Seconds are cut: 10.999 is 10 degrees 59' 56.4".
    EXPECT_NEAR(cambiagradi1(10.999), 10.5956, 1e-12);
}

// kTastiTri holds the twenty trigonometric keys, indexed 0 to 19 (aCos first, Sec last).
TEST(TriKeys, TableOfTheTwentyKeys) {
    EXPECT_EQ(kTastiTri[0].didascalia, "aCos");
    EXPECT_EQ(kTastiTri[4].testo, 85);
    EXPECT_EQ(kTastiTri[11].testo, 87);
    EXPECT_EQ(kTastiTri[17].testo, 89);
    EXPECT_EQ(kTastiTri[19].didascalia, "Sec");
    // Counts the keys whose dms_prima flag is set; the existing note lists the nine.
    int dirette = 0;
    for (const TastoTri& t : kTastiTri)
        dirette += t.dms_prima ? 1 : 0;
    EXPECT_EQ(dirette, 9);  // Csc, Cota, hCos, hCsc, hCt, hSec, hSen, hTa, Sec
}

TEST(TriKeys, DegreesMinutesSecondsAroundTheFunctions) {
    // Sec of 60.3 (60 degrees 30') is the secant of 60.5 degrees; last x 60.5.
    EsitoTri sec = tasto_tri(19, 60.3, kGradi, true);
    ASSERT_TRUE(sec.ok());
    // The secant of 60.5 degrees, about 2.03077.
    EXPECT_NEAR(sec.x, 1 / std::cos(60.5 * kGradi), 1e-12);
    EXPECT_NEAR(sec.x, 2.03077, 1e-5);
    // Last x takes the converted decimal argument 60.5, not the typed 60.3.
    EXPECT_DOUBLE_EQ(sec.ult_x, 60.5);
    // Sec returns no angle, so no DMS decimals are requested.
    EXPECT_FALSE(sec.decimali_dms);

    // aSen of 0.25 shows 14.2839 and asks for 4 decimals.
    EsitoTri asen = tasto_tri(4, 0.25, kGradi, true);
    ASSERT_TRUE(asen.ok());
    // asin(0.25) is about 14.4775 degrees, shown packed as 14.2839 with 4 decimals requested.
    EXPECT_NEAR(asen.x, 14.2839, 1e-12);
    EXPECT_TRUE(asen.decimali_dms);
    // Here last x is the result in decimal degrees.
    EXPECT_NEAR(asen.ult_x, std::asin(0.25) / kGradi, 1e-12);

    // Without the DMS display the argument is last x.
    EsitoTri acos = tasto_tri(0, -1, 1, false);
    ASSERT_TRUE(acos.ok());
    // In radians without DMS the result is exactly pi and last x is the argument -1.
    EXPECT_EQ(acos.x, 3.141592653589793);
    EXPECT_EQ(acos.ult_x, -1);
}

TEST(TriKeys, RefusalsLeaveX) {
    // Code 14 with and without a failure afterwards; x stays as it was, also
    // for a direct function whose DMS argument was converted.
    for (auto [indice, x] :
         std::vector<std::pair<int, double>>{{0, 1.5}, {15, 0}, {2, 1}, {5, 0}}) {
        // Each pair is an index into the key table and an x it refuses.
        EsitoTri e = tasto_tri(indice, x, kGradi, true);
        ASSERT_FALSE(e.ok()) << indice;
        EXPECT_EQ(*e.errore, 14);
        // A refusal returns x unchanged.
        EXPECT_EQ(e.x, x);
    }
    // A failure that no domain test flags raises for the unexpected-error box.
    EXPECT_THROW(tasto_tri(12, 2, 1, false), rt::RuntimeError);  // haTan 2
    EXPECT_THROW(tasto_tri(8, -2, 1, false), rt::RuntimeError);  // haCos -2
    // Index 20 is past the last of the twenty keys and also throws.
    EXPECT_THROW(tasto_tri(20, 1, 1, false), rt::RuntimeError);
}

TEST(TriKeys, SineCosineTangentAndArcTangent) {
    EsitoTri c = tasto_tri_tvm(FunzioneTri::cos, 90, kGradi, false);
    // cos(90°) is exactly 0 rather than the tiny remainder of the radian conversion.
    EXPECT_EQ(c.x, 0);  // cos(90 degrees) shows 0 exactly
    EXPECT_EQ(c.ult_x, 90);
    EsitoTri t = tasto_tri_tvm(FunzioneTri::tan, 90, kGradi, false);
    // tan(90°) is a huge finite number, not infinity.
    EXPECT_TRUE(std::isfinite(t.x));
    EXPECT_GT(t.x, 1e15);
    EsitoTri s = tasto_tri_tvm(FunzioneTri::sen, 30.3, kGradi, true);  // 30 degrees 30'
    // The DMS input 30.3 is read as 30.5 degrees, but last x keeps the typed 30.3, unlike
    // tasto_tri's Sec, which stored 60.5.
    EXPECT_NEAR(s.x, std::sin(30.5 * kGradi), 1e-15);
    EXPECT_EQ(s.ult_x, 30.3);
    EsitoTri a = tasto_tri_tvm(FunzioneTri::aTa, 1, kGradi, true);
    // aTa(1) is 45 degrees, and as an angle result it asks for DMS decimals.
    EXPECT_NEAR(a.x, 45, 1e-12);
    EXPECT_TRUE(a.decimali_dms);
    EsitoTri r = tasto_tri_tvm(FunzioneTri::sen, 1, 1, false);
    // In radians with no conversion the result must equal std::sin exactly.
    EXPECT_EQ(r.x, std::sin(1.0));
}

}  // namespace
}  // namespace calc
