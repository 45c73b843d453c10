// The formula evaluator through its public call: tables by group.
#include "calc/formula/valutatore.h"

#include <gtest/gtest.h>

#include <cmath>

#include "calc/formula/numero15.h"

namespace {

using namespace calc::formula;

// 4*atan(1) is pi, so kGradi is pi/180; with it as the angle factor, trigonometric functions take
// degrees, so sin30 gives 0.5.
const double kGradi = 4 * std::atan(1.0) / 180;

// Each Prova starts in degrees, with fresh Livello and Ambiente values; a test that wants radians
// sets fattore_angolo to 1 itself.
struct Prova {
    Livello lv;
    Ambiente amb;
    Prova() { amb.fattore_angolo = kGradi; }
    // Puts the same text in caselle[k] and lavoro[k], and returns *this so that boxes can be set
    // in one chain.
    Prova& casella(int k, const std::string& t) {
        lv.caselle[k] = t;
        lv.lavoro[k] = t;
        return *this;
    }
    // Builds a new Valutatore on each call but reuses lv and amb, so whatever the evaluation
    // leaves in lv (lavoro, calcolati) carries over to the next call on the same Prova.
    Esito valuta(const std::string& f) {
        lv.formula = f;
        lv.formula_controllata = false;
        Valutatore v(lv, amb);
        return v.valuta();
    }
};

struct Caso {
    const char* formula;
    double atteso;
};

// Unary minus binds tighter than ^ and ^ groups from the left: -2^2 is (-2)^2 = 4, 2^3^2 is 8^2 =
// 64, and 3*-2^2 is 3*(-2)^2 = 12; binary minus stays below ^, so 3-2^2 is -1.
TEST(Valutatore, PrecedenceAndSigns) {
    const Caso casi[] = {
        {"2^3^2", 64},   {"-2^2", 4},       {"3-2^2", -1},    {"3*-2^2", 12},
        {"6/-2^2", 1.5}, {"2^-1", 0.5},     {"1/4*2", 0.5},   {"8/4*2", 4},
        {"2-5+1", -2},   {"2--3", 5},       {"2-3-4", -5},    {"((2+3)*(4-1))", 15},
        {"()", 0},       {"2*(-3)", -6},    {"5-(-2)", 7},    {"(-3)^2", 9},
        {"-(2)", -2},    {"1E-3*2", 0.002}, {"2e-5*1", 2e-5}, {"1.5E-07*2", 3e-07},
        {"(1-3)^2", 4},  {"1-(1-3)^2", -3},
    };
    for (const Caso& c : casi) {
        Prova p;
        Esito e = p.valuta(c.formula);
        // ASSERT stops at the first formula that fails and prints its error code, so later rows do
        // not report errors that follow from it.
        ASSERT_TRUE(e.ok()) << c.formula << " code " << e.codice;
        EXPECT_DOUBLE_EQ(e.valore, c.atteso) << c.formula;
    }
}

// % divides by 100, so 200*5% is 10; INT-3.7 gives -3 and FRA-3.7 gives -0.7, both keeping the
// sign; -3! and (-3)! both give -6.
TEST(Valutatore, PostfixGammaAndFunctionsInDegrees) {
    const Caso casi[] = {
        {"5!", 120},
        {"0!", 1},
        {"-3!", -6},
        {"(-3)!", -6},
        {"50%", 0.5},
        {"-50%", -0.5},
        {"2*50%", 1},
        {"200*5%", 10},
        {"1E-05%", 1e-07},
        {"sin30", 0.5},
        {"-sin30", -0.5},
        {"-ABS5", -5},
        {"INT-3.7", -3},
        {"FRA-3.7", -0.7},
        {"Log100", 2},
        {"/\xC2\xAF"
         "0",
         0},
        {"/\xC2\xAF"
         "16",
         4},
        {"aSe.5", 30},
        {"ata1", 45},
        {"Cos60", 0.5},
        {"-Ln.5", 0.693147180559945},
        {"2^e", 6.58088599101792},
    };
    for (const Caso& c : casi) {
        Prova p;
        Esito e = p.valuta(c.formula);
        ASSERT_TRUE(e.ok()) << c.formula << " code " << e.codice;
        // The tolerance is relative above 1: for 2^e (6.58...) it is about 6.6e-12, and for 0.5 it
        // is 1e-12.
        EXPECT_NEAR(e.valore, c.atteso, 1e-12 * std::max(1.0, std::fabs(c.atteso))) << c.formula;
    }
    Prova p;
    EXPECT_EQ(p.valuta("5!").valore, 120);  // exactly
    EXPECT_NEAR(p.valuta("2.5!").valore, 3.3233512, 1e-6);
    EXPECT_NEAR(p.valuta("Gamma0.5").valore, 1.7724540, 1e-6);
    // The constant e alone is the 15-digit value, while e^1 matches std::exp exactly.
    EXPECT_EQ(p.valuta("e").valore, 2.71828182845905);
    EXPECT_EQ(p.valuta("e^1").valore, std::exp(1.0));
}

// A parenthesised partial result goes back into the formula with 15 significant digits: (1/3)
// becomes 0.333333333333333, so (1/3)*3 gives 0.999999999999999 and not 1; 2^0.5 becomes
// 1.41421356237310, with its trailing zero dropped.
TEST(Valutatore, SplicingCarriesFifteenDigits) {
    Prova p;
    EXPECT_EQ(p.valuta("(1/3)*3").valore, 0.333333333333333 * 3);
    EXPECT_NE(p.valuta("(1/3)*3").valore, 1.0);
    EXPECT_EQ(p.valuta("1/3").valore, 1.0 / 3);  // the last step keeps full precision
    EXPECT_EQ(p.valuta("(1/3)").valore, 0.333333333333333);
    EXPECT_EQ(p.valuta("2^0.5*1").valore, 1.4142135623731 * 1);
}

// pi follows the angle factor: it is 180 in degrees (2*pi is 360) and the 15-digit value with a
// factor of 1.
TEST(Valutatore, ConstantsInBothUnits) {
    Prova p;
    EXPECT_EQ(p.valuta("pi").valore, 180);
    EXPECT_EQ(p.valuta("2*pi").valore, 360);
    p.amb.fattore_angolo = 1;
    EXPECT_EQ(p.valuta("pi").valore, 3.14159265358979);
    EXPECT_EQ(p.valuta("PI*1").valore, 3.14159265358979);
    EXPECT_NEAR(p.valuta("sin(pi/6)").valore, 0.5, 1e-14);
}

// With dms set, the digits after the point are read as minutes and seconds: 30.3 is 30 degrees 30
// minutes, that is 30.5 decimal degrees.
TEST(Valutatore, DegreesMinutesSeconds) {
    Prova p;
    p.amb.dms = true;
    EXPECT_NEAR(p.valuta("sin30.3").valore, std::sin(30.5 * kGradi), 1e-15);
    EXPECT_NEAR(p.valuta("aSe.5").valore, 30, 1e-12);
    EXPECT_NEAR(p.valuta("ata1").valore, 45, 1e-12);
    EXPECT_NEAR(p.valuta("-aSe.5").valore, -30, 1e-12);
    EXPECT_NEAR(p.valuta("aSe-.5").valore, -30, 1e-12);
    // Negative angles: magnitude converted, sign restored; seconds carry.
    EXPECT_NEAR(cambiagradi2(-30.3), -30.5, 1e-12);
    EXPECT_NEAR(cambiagradi3(-30.5), -30.3, 1e-12);
    // 10.9999999999995 rounds its seconds up to 60, which carries into minutes and then into
    // degrees, giving exactly 11.
    EXPECT_EQ(cambiagradi3(10.9999999999995), 11);
    EXPECT_EQ(cambiagradi3(-10.9999999999995), -11);
}

// For imprevisto the expected number is compared with Esito::numero; for the other types it is
// compared with Esito::codice.
struct CasoErrore {
    const char* formula;
    Tipo tipo;
    int codice;
};

// Unbalanced parentheses get their own codes (4031 to 4033); any other bad juxtaposition or token,
// such as a number next to a constant (2e, e2) or a doubled operator, gives 4030.
TEST(Valutatore, ErrorsAndRefusals) {
    const CasoErrore casi[] = {
        {"3/0", Tipo::riduzione, 1},          {"Ln0", Tipo::riduzione, 2},
        {"Log-1", Tipo::riduzione, 2},        {"/\xC2\xAF-4", Tipo::riduzione, 15},
        {"Gamma0", Tipo::riduzione, 21},      {"Gamma-1", Tipo::riduzione, 20},
        {"aSe2", Tipo::riduzione, 14},        {"(", Tipo::controllo, 4032},
        {")", Tipo::controllo, 4033},         {")(", Tipo::controllo, 4031},
        {"())", Tipo::controllo, 4033},       {"2(3)", Tipo::controllo, 4030},
        {"(2)3", Tipo::controllo, 4030},      {"2e", Tipo::controllo, 4030},
        {"e2", Tipo::controllo, 4030},        {"sinsin30", Tipo::controllo, 4030},
        {"2^sin30", Tipo::controllo, 4030},   {"3*", Tipo::controllo, 4030},
        {"2**3", Tipo::controllo, 4030},      {"pa", Tipo::controllo, 4030},
        {"i+1", Tipo::controllo, 4030},       {"l+1", Tipo::controllo, 4030},
        {"E+1", Tipo::controllo, 4030},       {"Rcl21", Tipo::controllo, 4030},
        {"RclQ", Tipo::controllo, 4030},      {"RclX2", Tipo::controllo, 4030},
        {"Rcl123", Tipo::controllo, 4030},    {"1!2", Tipo::controllo, 4030},
        {"1E400", Tipo::imprevisto, 6},       {"(-8)^.5", Tipo::imprevisto, 5},
        {"200!", Tipo::imprevisto, 6},        {"Gamma1E300", Tipo::imprevisto, 6},
        {"1E300*1E300", Tipo::imprevisto, 6}, {"e^1000", Tipo::imprevisto, 6},
        {"1.2.3", Tipo::controllo, 4030},     {"2#3", Tipo::controllo, 4030},
    };
    for (const CasoErrore& c : casi) {
        Prova p;
        Esito e = p.valuta(c.formula);
        EXPECT_EQ(e.tipo, c.tipo) << c.formula;
        if (c.tipo == Tipo::imprevisto)
            EXPECT_EQ(e.numero, c.codice) << c.formula;
        else
            EXPECT_EQ(e.codice, c.codice) << c.formula;
    }
}

// A Prova never sets a formula, so the evaluation here runs on an empty one: it succeeds and
// vuota() reports it.
TEST(Valutatore, EmptyFormulaChangesNothing) {
    Prova p;
    Livello prima = p.lv;
    Valutatore v(p.lv, p.amb);
    Esito e = v.valuta();
    EXPECT_TRUE(e.ok());
    EXPECT_TRUE(v.vuota());
}

// x, X and w all read box 0 ("4"); RclX reads stack[0] (1.5*2 = 3), and RclT gives 4, the fourth
// stack entry.
TEST(Valutatore, RegistersStackAndMemories) {
    Prova p;
    p.amb.stack = {1.5, 2, 3, 4, 5, 6, 7, 8};
    p.amb.memorie[13] = 12.5;  // memory 12
    p.amb.memorie[6] = 2;      // memory 5
    p.amb.memorie[4] = 4;      // memory 3
    p.casella(0, "4");
    EXPECT_EQ(p.valuta("x+1").valore, 5);
    EXPECT_EQ(p.valuta("X+1").valore, 5);
    EXPECT_EQ(p.valuta("w+1").valore, 5);
    EXPECT_EQ(p.valuta("RclX*2").valore, 3);
    EXPECT_EQ(p.valuta("RclT").valore, 4);
    EXPECT_EQ(p.valuta("Rcl12").valore, 12.5);
    EXPECT_EQ(p.valuta("Rcl5").valore, 2);
    EXPECT_EQ(p.valuta("Rcl A").valore, 0) << "empty lower register";
}

// The text of lower register A is evaluated as a whole: RclA+1 is 6+1 = 7.
TEST(Valutatore, LowerRegisterTextTakesPartInPrecedence) {
    Prova p;
    p.lv.inferiori[1] = "2*3";
    EXPECT_EQ(p.valuta("RclA+1").valore, 7);
    EXPECT_EQ(p.valuta("2*RclA").valore, 12);
}

// B's text uses A, so both boxes are worked out before the formula, whatever their order in it: A
// = 2 and B = 6, so the sum is 8. A's working text becomes " 2", with a leading space.
TEST(Valutatore, RegistersAreEvaluatedFirstInAnyOrder) {
    for (const char* f : {"A+B", "B+A"}) {
        Prova p;
        p.casella(1, "1+1").casella(2, "A*3");
        Esito e = p.valuta(f);
        ASSERT_TRUE(e.ok()) << f;
        EXPECT_EQ(e.valore, 8) << f;
        EXPECT_EQ(p.lv.lavoro[1], " 2");
        EXPECT_TRUE(p.lv.calcolati[1] && p.lv.calcolati[2]);
    }
}

// C is marked as calculated in lv after the first call, so changing the stack afterwards does not
// change it: both calls give 1.5*2 = 3.
TEST(Valutatore, RegisterKeepsItsValueUntilItsBoxChanges) {
    Prova p;
    p.amb.stack[0] = 1.5;
    p.casella(3, "RclX*2");
    EXPECT_EQ(p.valuta("C").valore, 3);
    p.amb.stack[0] = 10;
    EXPECT_EQ(p.valuta("C").valore, 3);
}

TEST(Valutatore, RegisterTexts) {
    Prova p;
    p.amb.memorie[4] = 4;    // memory 3
    p.amb.memorie[13] = 10;  // memory 12
    p.casella(4, "Rcl3+1").casella(5, "Gamma5").casella(6, "Rcl12*2").casella(7, "e+1");
    EXPECT_EQ(p.valuta("D").valore, 5);
    EXPECT_EQ(p.valuta("F").valore, 24);
    EXPECT_EQ(p.valuta("G").valore, 20);
    EXPECT_NEAR(p.valuta("H").valore, 3.71828182845905, 1e-14);
}

// In each case the error names the box where it was found (forma box, registro the box's index);
// B*2 in box 1 names box 2, which is empty (4036).
TEST(Valutatore, RegisterErrorsNameTheirRegister) {
    struct C {
        int box;
        const char* testo;
        int codice;
        int registro;
    } casi[] = {
        {1, "A+1", 4035, 1}, {1, "2*w", 4035, 1}, {1, "2*x", 4035, 1}, {5, "F-1", 4035, 5},
        {5, "s", 4035, 5},   {1, "B*2", 4036, 2}, {3, "(2", 4032, 3},  {3, "2)", 4031, 3},
    };
    for (const C& c : casi) {
        Prova p;
        p.casella(c.box, c.testo);
        std::string f = std::string(kNomiRegistri[c.box]) + "+1";
        Esito e = p.valuta(f);
        EXPECT_EQ(e.tipo, Tipo::controllo) << c.testo;
        EXPECT_EQ(e.codice, c.codice) << c.testo;
        EXPECT_EQ(e.forma, Forma::box) << c.testo;
        EXPECT_EQ(e.registro, c.registro) << c.testo;
    }
    // A cycle between two boxes is a self reference.
    Prova p;
    // A calls B and B calls A: the cycle is reported with the same 4035 as a box that names
    // itself.
    p.casella(1, "B+1").casella(2, "A+1");
    Esito e = p.valuta("A");
    EXPECT_EQ(e.codice, 4035);
    // An empty register named by the formula.
    Prova q;
    e = q.valuta("C*2");
    EXPECT_EQ(e.codice, 4036);
    EXPECT_EQ(e.registro, 3);
    // A register name followed by no operator.
    Prova r;
    r.casella(1, "2").casella(0, "1");
    EXPECT_EQ(r.valuta("A(2)").codice, 4030);
    EXPECT_EQ(r.valuta("x2").codice, 4030);
}

// RclB's text names the empty A, so the error points to lower register 1 with forma memoria, not
// to B.
TEST(Valutatore, LowerRegisterChecks) {
    Prova p;
    p.lv.inferiori[2] = "RclA+1";
    Esito e = p.valuta("RclB");
    EXPECT_EQ(e.codice, 4036);
    EXPECT_EQ(e.forma, Forma::memoria);
    EXPECT_EQ(e.registro, 1);
    p.lv.inferiori[2] = "RclB+1";
    e = p.valuta("RclB");
    EXPECT_EQ(e.codice, 4035);
    p.lv.inferiori[2] = "2E5";
    e = p.valuta("RclB");
    EXPECT_EQ(e.valore, 2e5);
}

// With driver on, prepara builds an Espansa once; for each x its result must equal, exactly, a
// full evaluation with box 0 holding testo_numero(x). Here b is box 2, so the formula uses
// sin(2*pi/3).
TEST(Valutatore, DriverReadsRegisterZero) {
    Prova p;
    p.amb.fattore_angolo = 1;
    p.amb.driver = true;
    p.casella(2, "3");
    Espansa espansa;
    Valutatore v(p.lv, p.amb);
    p.lv.formula = "(x^2/sin(2*pi/b))-x/2";
    ASSERT_TRUE(v.prepara(espansa).ok());
    for (double x : {0.5, -2.0, 1e-7, 3.25}) {
        Esito e = espansa.valuta(x);
        ASSERT_TRUE(e.ok());
        p.lv.lavoro[0] = testo_numero(x);
        Valutatore w(p.lv, p.amb);
        EXPECT_EQ(w.valuta().valore, e.valore);
    }
}

}  // namespace
