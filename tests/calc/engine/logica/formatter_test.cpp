// The display formatter, the typed-number display, the stack words and the
// arithmetic of the operation and memory keys.
#include "calc/engine/logica/formatter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "calc/engine/logica/stack_ops.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc {
namespace {

// Each test starts and ends with comma grouping and a dot decimal mark, so a test that changes the
// marks cannot affect the next one.
class Formatter : public ::testing::Test {
  protected:
    void SetUp() override { rt::set_number_marks({",", "."}); }
    void TearDown() override { rt::set_number_marks({",", "."}); }
};

struct CasoFormato {
    double x;
    int decimali;
    bool sci;
    const char* atteso;
};

TEST_F(Formatter, FixedAndScientificFormsAtTheirBoundaries) {
    // 2.675 and 1.005 are expected to round up, although their doubles lie just below halfway. The
    // upper bound is tested after rounding (-9.995e17 becomes -1.00E+18) and the lower bound
    // before (0.99 at 0 decimals shows 1E+00). From the rows, the upper bound is 10^(20 -
    // decimals) for 0, 2 and 7 decimals, and 10^11 for 8 and 15.
    const CasoFormato casi[] = {
        // 2 decimals: fixed from 0.01 up to below 10^18, negative from -9.99e17.
        {0, 2, false, "0.00"},
        {0.01, 2, false, "0.01"},
        {-0.01, 2, false, "-0.01"},
        {0.009, 2, false, "9.00E-03"},
        {0.005, 2, false, "5.00E-03"},
        {2.675, 2, false, "2.68"},
        {-2.675, 2, false, "-2.68"},
        {1.005, 2, false, "1.01"},
        {1234.5, 2, false, "1,234.50"},
        {-1234.5, 2, false, "-1,234.50"},
        {9.999, 2, false, "10.00"},
        {9.9e17, 2, false, "990,000,000,000,000,000.00"},
        {1e18, 2, false, "1.00E+18"},
        {-9.99e17, 2, false, "-999,000,000,000,000,000.00"},
        {-9.995e17, 2, false, "-1.00E+18"},
        {-9.994e17, 2, false, "-9.99E+17"},
        // 0 decimals: the fixed text ends with the decimal mark.
        {0, 0, false, "0."},
        {1, 0, false, "1."},
        {1234.6, 0, false, "1,235."},
        {-1234.5, 0, false, "-1,235."},
        {0.5, 0, false, "5E-01"},
        {0.99, 0, false, "1E+00"},
        {9.99e19, 0, false, "99,900,000,000,000,000,000."},
        {1e20, 0, false, "1E+20"},
        {-9.99e19, 0, false, "-99,900,000,000,000,000,000."},
        {-1e20, 0, false, "-1E+20"},
        // 7 decimals: k = 10.
        {9999999999999.0, 7, false, "9,999,999,999,999.0000000"},
        {1e13, 7, false, "1.0000000E+13"},
        {1e-7, 7, false, "0.0000001"},
        {9e-8, 7, false, "9.0000000E-08"},
        // 8 and 15 decimals: the fixed form ends below 10^11 in every row.
        {99999999999.0, 8, false, "99,999,999,999.00000000"},
        {1e11, 8, false, "1.00000000E+11"},
        {1e-8, 8, false, "0.00000001"},
        {99999999999.0, 15, false, "99,999,999,999.000000000000000"},
        {1e11, 15, false, "1.000000000000000E+11"},
        {-99900000000.0, 15, false, "-99,900,000,000.000000000000000"},
        {-1e11, 15, false, "-1.000000000000000E+11"},
        {1e-15, 15, false, "0.000000000000001"},
        {0, 15, false, "0.000000000000000"},
        // Digits beyond the 15th significant one show as 0.
        {1.0 / 3, 15, false, "0.333333333333333"},
        {2.0 / 3, 15, false, "0.666666666666667"},
        {3.14159265358979323, 15, false, "3.141592653589790"},
        // SCI on: always the E form, zero without an exponent sign.
        {0, 2, true, "0.00E00"},
        {0, 0, true, "0E00"},
        {0, 15, true, "0.000000000000000E00"},
        {12345, 2, true, "1.23E+04"},
        {-0.000123, 2, true, "-1.23E-04"},
        {9.999, 2, true, "1.00E+01"},
        {-9.999, 2, true, "-1.00E+01"},
        {1, 0, true, "1E+00"},
        {1.7976931348623157e308, 2, true, "1.80E+308"},
        {4.9406564584124654e-324, 2, true, "4.94E-324"},
    };
    for (const auto& c : casi) {
        // The message shows the inputs of any failing row.
        EXPECT_EQ(formatta_valore(c.x, c.decimali, c.sci), c.atteso)
            << "x=" << c.x << " d=" << c.decimali << " sci=" << c.sci;
    }
}

TEST_F(Formatter, PatternsOfEachDecimalCount) {
    // Each pattern has positive, negative and zero sections; at 0 decimals the fixed pattern ends
    // with a bare decimal point.
    EXPECT_EQ(schema_fisso(2), "#,##0.00;-#,##0.00;#,##0.00");
    EXPECT_EQ(schema_fisso(0), "#,##0.;-#,##0.;#,##0.");
    EXPECT_EQ(schema_scientifico(2), "0.00E+00;-0.00E+00;0.00E-00");
    // The zero section uses E-00, while zero shown with SCI on has no exponent sign.
    EXPECT_EQ(schema_scientifico(0), "0E+00;-0E+00;0E-00");
    EXPECT_EQ(schema_scientifico(15),
              "0.000000000000000E+00;-0.000000000000000E+00;0.000000000000000E-00");
}

TEST_F(Formatter, LocaleMarksAreUsed) {
    // The first mark groups thousands and the second is the decimal mark; both also apply to the E
    // form and to typed text.
    rt::set_number_marks({".", ","});
    EXPECT_EQ(formatta_valore(1234567.891, 2, false), "1.234.567,89");
    EXPECT_EQ(formatta_valore(1234.6, 0, false), "1.235,");
    EXPECT_EQ(formatta_valore(12345, 2, true), "1,23E+04");
    EXPECT_EQ(formatta_immissione("1234.5", 1234.5, false, "", false).testo, "1.234,5");
}

TEST_F(Formatter, DecimalsOutsideTheirRangeTakeTheNearestBound) {
    // Decimals are clamped to 0 through 15.
    EXPECT_EQ(formatta_valore(1.5, -3, false), formatta_valore(1.5, 0, false));
    EXPECT_EQ(formatta_valore(1.5, 40, false), formatta_valore(1.5, 15, false));
}

struct CasoImmissione {
    const char* testo;
    double x;
    const char* atteso;
};

TEST_F(Formatter, TypedNumberShowsItsDigitsAndDecimalMark) {
    // Typed text is shown from its own characters. Trailing zeros and a trailing mark stay,
    // leading zeros and the minus of "-0." go, and a letter ends the digits.
    const CasoImmissione casi[] = {
        {"12", 12, "12."},
        {"12.", 12, "12."},
        {"12.5", 12.5, "12.5"},
        {"12.5.", 12.5, "12.5."},
        {"1234", 1234, "1,234."},
        {"1234.50", 1234.5, "1,234.50"},
        {"005", 5, "5."},
        {"0.000", 0, "0.000"},
        {"-0.5", -0.5, "-0.5"},
        {"-0.", 0, "0."},
        {"-12.503", -12.503, "-12.503"},
        {"12A", 12, "12."},
    };
    for (const auto& c : casi) {
        // The arguments are the typed text, its value, SCI, the current caption and whether the
        // caption is already in E form.
        auto d = formatta_immissione(c.testo, c.x, false, "", false);
        EXPECT_EQ(d.testo, c.atteso) << c.testo;
        EXPECT_FALSE(d.esponenziale);
    }
}

TEST_F(Formatter, TypedNumberTurnsToTheEFormAndKeepsIt) {
    // A caption of 24 characters: the next digit shows the E form.
    auto lunga = formatta_immissione("1234567890123456789", 1234567890123456789.0, false,
                                     std::string(24, '1'), false);
    // A 24-character caption switches to the E form with two decimals; the 23-character case below
    // stays fixed.
    EXPECT_EQ(lunga.testo, "1.23E+18");
    EXPECT_TRUE(lunga.esponenziale);
    auto corta = formatta_immissione("12", 12, false, std::string(23, '1'), false);
    EXPECT_EQ(corta.testo, "12.");
    // Once the E form is flagged, even a short number keeps it. Typed E forms print the exponent
    // without padding, E+1, unlike formatta_valore's E+01.
    auto ancora = formatta_immissione("12", 12, false, "1.23E+18", true);
    EXPECT_EQ(ancora.testo, "1.20E+1");
    EXPECT_TRUE(ancora.esponenziale);
    // SCI on: a positive x shows its exponent sign, zero and negatives only a minus.
    EXPECT_EQ(formatta_immissione("12", 12, true, "", false).testo, "1.20E+1");
    EXPECT_EQ(formatta_immissione("0.05", 0.05, true, "", false).testo, "5.00E-2");
    EXPECT_EQ(formatta_immissione("-500", -500, true, "", false).testo, "-5.00E2");
    EXPECT_EQ(formatta_immissione("0", 0, true, "", false).testo, "0.00E0");
}

TEST_F(Formatter, TypedTextIsReadFromTheLeft) {
    // The value is the longest leading number: a second mark or any letter ends it, and empty or
    // bare-mark text reads as 0.
    EXPECT_DOUBLE_EQ(valore_immissione("12.5"), 12.5);
    EXPECT_DOUBLE_EQ(valore_immissione("12.5.3"), 12.5);
    EXPECT_DOUBLE_EQ(valore_immissione("-12.503"), -12.503);
    EXPECT_DOUBLE_EQ(valore_immissione("1D5"), 1);  // a key letter is no exponent
    EXPECT_DOUBLE_EQ(valore_immissione("12A3"), 12);
    EXPECT_DOUBLE_EQ(valore_immissione("005"), 5);
    EXPECT_DOUBLE_EQ(valore_immissione(""), 0);
    EXPECT_DOUBLE_EQ(valore_immissione("."), 0);
    // 400 nines must throw run-time error 6 rather than return infinity.
    try {
        valore_immissione(std::string(400, '9'));
        FAIL() << "no overflow";
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), 6);
    }
}

// Stack words ----------------------------------------------------------------

Pila pila_di_prova() {
    // Nine slots with distinct values in the first eight, so every move of a stack word shows in
    // the result.
    return {1, 2, 3, 4, 5, 6, 7, 8, 0};
}

TEST(StackWords, LiftDropRollAndExchange) {
    Pila p = pila_di_prova();
    // Every slot moves up one, slot 0 is duplicated, and the last slot receives the value pushed
    // out of slot 7.
    solleva(p);
    EXPECT_EQ(p, (Pila{1, 1, 2, 3, 4, 5, 6, 7, 8}));
    p = pila_di_prova();
    // The same lift, but the last slot is left alone and the old slot 7 value is lost.
    solleva_senza_appoggio(p);
    EXPECT_EQ(p, (Pila{1, 1, 2, 3, 4, 5, 6, 7, 0}));
    p = pila_di_prova();
    // Slots 2 to 7 move down one, slot 7 is duplicated, and slots 0 and 8 are untouched.
    abbassa(p);
    EXPECT_EQ(p, (Pila{1, 3, 4, 5, 6, 7, 8, 8, 0}));
    p = pila_di_prova();
    // The first eight slots rotate, and slot 8 also receives the value that wrapped around; eight
    // rotations restore the order and leave 8 in slot 8.
    ruota_giu(p);
    EXPECT_EQ(p, (Pila{2, 3, 4, 5, 6, 7, 8, 1, 1}));
    for (int i = 1; i < 8; ++i)
        ruota_giu(p);
    EXPECT_EQ(p, (Pila{1, 2, 3, 4, 5, 6, 7, 8, 8}));
    p = pila_di_prova();
    // Slots 0 and 1 swap, and slot 8 receives the old slot 0.
    scambia_xy(p);
    EXPECT_EQ(p, (Pila{2, 1, 3, 4, 5, 6, 7, 8, 1}));
}

// Arithmetic of the keys -------------------------------------------------------

struct CasoOperazione {
    int tasto;
    double x, y;
    double valore;  // when the key succeeds
    int codice;     // calculator error code, -1 none
    int runtime;    // run-time error number, 0 none
};

// valore is only checked when both error fields show none; nan fills the rows that fail.
TEST(OperationKeys, ResultsAndErrors) {
    const double nan = std::nan("");
    const CasoOperazione casi[] = {
        {0, 3, 5, 2, -1, 0},
        {1, 3, 5, 8, -1, 0},
        {2, 3, 5, 15, -1, 0},
        {3, 4, 10, 2.5, -1, 0},
        {3, 0, 5, nan, 1, 0},
        {4, 50, 200, 25, -1, 0},
        {4, 50, 0, nan, 1, 0},
        {5, 250, 200, 25, -1, 0},
        {5, 250, 0, nan, 1, 0},
        {6, 15, 200, 30, -1, 0},
        {7, 4, 0, 0.25, -1, 0},
        {7, 0, 0, nan, 1, 0},
        {8, 0.5, 2, std::sqrt(2.0), -1, 0},
        {8, 3, -2, -8, -1, 0},
        {8, 0.5, -8, nan, -1, 5},
        {8, 400, 10, nan, -1, 6},
        {9, 1, 0, std::exp(1.0), -1, 0},
        {9, 710, 0, nan, -1, 6},
        {9, -1000, 0, 0, -1, 0},
        {10, 16, 0, 4, -1, 0},
        {10, -1, 0, nan, 15, 0},
        {11, 1, 0, 0, -1, 0},
        {11, 0, 0, nan, 2, 0},
        {11, -1, 0, nan, 14, 0},
        {12, 100, 0, 2, -1, 0},
        {12, 0, 0, nan, 2, 0},
        {12, -5, 0, nan, 14, 0},
        {17, -2.7, 0, -2, -1, 0},
        {17, 2.7, 0, 2, -1, 0},
        {18, 2.5, 0, 0.5, -1, 0},
        {18, -2.5, 0, -0.5, -1, 0},
        // Overflow of the plain operations is refused, never stored.
        {1, 1e308, 1e308, nan, -1, 6},
        {0, -1e308, 1e308, nan, -1, 6},
        {2, 1e200, 1e200, nan, -1, 6},
        {3, 1e-200, 1e200, nan, -1, 6},
        {4, 1e307, 1e-5, nan, -1, 6},
        {6, 1e308, 1e308, nan, -1, 6},
        {7, 1e-310, 0, nan, -1, 6},
    };
    for (const auto& c : casi) {
        EsitoCalcolo e = calcola_operazione(c.tasto, c.x, c.y);
        SCOPED_TRACE("key " + std::to_string(c.tasto) + " x=" + std::to_string(c.x) +
                     " y=" + std::to_string(c.y));
        EXPECT_EQ(e.codice_errore, c.codice);
        EXPECT_EQ(e.errore_runtime, c.runtime);
        // ok() must agree with the two error fields: a calculator code and a run-time number each
        // mean failure.
        if (c.codice < 0 && c.runtime == 0) {
            EXPECT_TRUE(e.ok());
            EXPECT_DOUBLE_EQ(e.valore, c.valore);
        } else {
            EXPECT_FALSE(e.ok());
        }
        // A run-time error always comes with a description.
        if (c.runtime != 0) {
            EXPECT_FALSE(e.descrizione.empty());
        }
    }
    EXPECT_TRUE(due_operandi(0) && due_operandi(3) && due_operandi(8));
    EXPECT_FALSE(due_operandi(4) || due_operandi(9) || due_operandi(17));
}

TEST(MemoryKeys, ArithmeticAndErrors) {
    // The first operand is combined with the second: 10 and 4 give 14, 6, 40 and 2.5.
    EXPECT_DOUBLE_EQ(calcola_memoria(StatoTasti::MemPiu, 10, 4).valore, 14);
    EXPECT_DOUBLE_EQ(calcola_memoria(StatoTasti::MemMeno, 10, 4).valore, 6);
    EXPECT_DOUBLE_EQ(calcola_memoria(StatoTasti::MemPer, 10, 4).valore, 40);
    EXPECT_DOUBLE_EQ(calcola_memoria(StatoTasti::MemDiviso, 10, 4).valore, 2.5);
    // A zero divisor gives calculator code 1, while overflow, including 1e300 / 1e-300, gives
    // run-time error 6.
    EXPECT_EQ(calcola_memoria(StatoTasti::MemDiviso, 10, 0).codice_errore, 1);
    EXPECT_EQ(calcola_memoria(StatoTasti::MemPiu, 1e308, 1e308).errore_runtime, 6);
    EXPECT_EQ(calcola_memoria(StatoTasti::MemPer, 1e300, 1e300).errore_runtime, 6);
    EXPECT_EQ(calcola_memoria(StatoTasti::MemDiviso, 1e300, 1e-300).errore_runtime, 6);
}

}  // namespace
}  // namespace calc
