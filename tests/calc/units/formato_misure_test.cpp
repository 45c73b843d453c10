// The measures window's texts: the from box, the result box, the value being
// typed, the value of a text, the copy text and the tape line.
#include "calc/units/formato_misure.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace calc::misure {
namespace {

// Both SetUp and TearDown set "," as the thousands mark and "." as the decimal mark, because the
// marks are global and RegionalMarks swaps them.
class FormatoMisure : public ::testing::Test {
  protected:
    void SetUp() override { rt::set_number_marks({",", "."}); }
    void TearDown() override { rt::set_number_marks({",", "."}); }
};

// v is the value, d the window's decimals, decimali the calculator's decimals and sci the
// scientific switch.
struct CasoBox {
    double v;
    int d;
    int decimali;
    bool sci;
    const char* da;  // from box
    const char* a;   // result box
};

// Worked threshold at d = 2: 9999999999999.99 / 10^9 has whole part 9999 and stays fixed, while
// 1e13 / 10^9 gives 10000 and turns scientific. At decimali 2, 0.01 is not above 10^-2 and goes
// scientific; 0.011 stays fixed.
TEST_F(FormatoMisure, BoxesOverDecimalsScientificAndThreshold) {
    const CasoBox casi[] = {
        {9999999999999.99, 2, 2, false, "9,999,999,999,999.99", "9,999,999,999,999.99"},
        {10000000000000, 2, 2, false, "1.00E+13", "1.00E+13"},
        {0.01, 2, 2, false, "1.00E-02", "1.00E-02"},
        {0.011, 2, 2, false, "0.01", "0.01"},
        {0, 2, 2, false, "0.00", ""},
        {0, 5, 2, true, "0.00000E00", ""},
        {1234.5678, 0, 2, false, "1,235.", "1,235."},
        {1234.5678, 1, 2, false, "1,234.6", "1,234.6"},
        {1234.5678, 5, 2, false, "1,234.56780", "1,234.56780"},
        {1234.5678, 9, 2, false, "1,234.567800000", "1,234.567800000"},
        {-1234.5678, 3, 2, false, "-1,234.568", "-1,234.568"},
        {1234.5678, 5, 2, true, "1.23457E+03", "1.23E+03"},
        {1234.5678, 0, 2, true, "1E+03", "1.23E+03"},
        {-0.5, 4, 2, false, "-0.5000", "-0.5000"},
        {-0.5, 4, 0, false, "-5.0000E-01", "-5.00E-01"},
        // Above 10^-decimali of the calculator, whatever the window's decimals.
        {0.001, 4, 2, false, "1.0000E-03", "1.00E-03"},
        {0.001, 4, 3, false, "1.0000E-03", "1.00E-03"},
        {0.001, 4, 4, false, "0.0010", "0.0010"},
        // Whole part of v / 10^(11 - d) within +-9999.
        {99999999999.9, 9, 2, false, "1.000000000E+11", "1.00E+11"},
        {99999.9, 9, 2, false, "99,999.900000000", "99,999.900000000"},
        {999999.9, 9, 2, false, "999,999.900000000", "999,999.900000000"},
        {1000000.5, 9, 2, false, "1.000000500E+06", "1.00E+06"},
        {-99999.9, 9, 2, false, "-99,999.900000000", "-99,999.900000000"},
        {-999900.0, 9, 2, false, "-999,900.000000000", "-999,900.000000000"},
        {-999999.9, 9, 2, false, "-9.999999000E+05", "-1.00E+06"},
        {123456789012345.0, 0, 2, false, "123,456,789,012,345.", "123,456,789,012,345."},
        {1e15, 0, 2, false, "1E+15", "1.00E+15"},
    };
    // With value_or("?"), an empty optional shows as a mismatch rather than crashing the loop.
    for (const CasoBox& c : casi) {
        EXPECT_EQ(testo_valore_da(c.v, c.d, c.decimali, c.sci).value_or("?"), c.da)
            << c.v << " d=" << c.d;
        EXPECT_EQ(testo_valore_a(c.v, c.d, c.decimali, c.sci).value_or("?"), c.a)
            << c.v << " d=" << c.d;
    }
    // Decimals outside 0 to 9 leave the boxes as they are; a zero result is
    // still emptied.
    EXPECT_FALSE(testo_valore_da(5, 10, 2, false));
    EXPECT_FALSE(testo_valore_a(5, -1, 2, false));
    // The zero check comes before the decimals check, so d = 12 still empties the result box.
    EXPECT_EQ(testo_valore_a(0, 12, 2, false), "");
}

TEST_F(FormatoMisure, RegionalMarks) {
    // "." now groups thousands and "," marks decimals; only testo_invariante ignores the swap.
    rt::set_number_marks({".", ","});
    EXPECT_EQ(testo_valore_da(1234.5, 2, 2, false), "1.234,50");
    EXPECT_EQ(testo_valore_a(1e13, 2, 2, false), "1,00E+13");
    EXPECT_EQ(testo_immissione("1234.5", 1234.5, 2, false), "1.234,5");
    EXPECT_EQ(testo_cella(-0.25), "-0,25");
    EXPECT_EQ(testo_cella(1e20), "1E+20");
    // The copy text is the same everywhere.
    EXPECT_EQ(testo_invariante(0.5), " .5");
    // Each tape cell is right-justified to 25 characters and followed by " | ": 22 spaces plus
    // "Mem" makes 25.
    EXPECT_EQ(linea_tape_misure("Mem", 1.5, 0, -2),
              std::string(22, ' ') + "Mem | " + std::string(22, ' ') + "1,5 | " +
                  std::string(24, ' ') + "0 | " + std::string(23, ' ') + "-2 | ");
}

TEST_F(FormatoMisure, ValueBeingTyped) {
    struct Caso {
        const char* testo;
        int decimali;
        bool sci;
        const char* atteso;
    };
    const Caso casi[] = {
        {"1234.5", 2, false, "1,234.5"},
        {".5", 2, false, ".5"},
        {"12", 2, false, "12."},
        {"12.", 2, false, "12."},
        {"0.50", 2, false, ".50"},
        {"-.5", 2, false, "-.5"},
        {"-0.25", 2, false, "-.25"},
        {"-12.5", 2, false, "-12.5"},
        {"1234.5", 2, true, "1.23E+3"},
        {"0.001", 2, true, "1.00E-3"},
        {"-5", 2, true, "-5.00E0"},
        // Long values: the invariant text and decimali reach 18.
        {"1234567890123456", 2, false, "1.23E+15"},
        {"123456789012", 4, false, "123,456,789,012."},
        {"123456789012", 5, false, "1.23E+11"},
    };
    // Worked long value: the invariant " 123456789012" is 13 characters; adding decimali 4 gives
    // 17 and stays fixed, while decimali 5 gives 18 and turns scientific.
    for (const Caso& c : casi)
        EXPECT_EQ(testo_immissione(c.testo, valore_testo(c.testo), c.decimali, c.sci), c.atteso)
            << c.testo;
}

// The number is read from the start of the text, skipping spaces, and stops at the first other
// character, so "1,5" gives 1 and "12abc34" gives 12. The "&H" and "&O" prefixes and a doubled
// sign give 0.
TEST_F(FormatoMisure, ValueOfAText) {
    struct Caso {
        const char* testo;
        double atteso;
    };
    const Caso casi[] = {
        {"", 0},     {"abc", 0},         {"1 000", 1000}, {" 12 . 5 ", 12.5},
        {"1,5", 1},  {"-3.25e2x", -325}, {"&H10", 0},     {" &O7", 0},
        {".5", 0.5}, {"1e-400", 0},      {"12abc34", 12}, {"--1", 0},
    };
    for (const Caso& c : casi)
        EXPECT_EQ(valore_testo(c.testo), c.atteso) << c.testo;
    // Underflow ("1e-400") reads as 0, but overflow throws rt::RuntimeError, as do 400 nines.
    EXPECT_THROW(valore_testo("1e400"), rt::RuntimeError);
    EXPECT_THROW(valore_testo(std::string(400, '9')), rt::RuntimeError);
}

// The copy text puts a space before a non-negative value and drops the leading zero. The cell text
// keeps the zero and uses the current marks.
TEST_F(FormatoMisure, CopyTextAndTapeCells) {
    EXPECT_EQ(testo_invariante(0.5), " .5");
    EXPECT_EQ(testo_invariante(-0.5), "-.5");
    EXPECT_EQ(testo_invariante(1234.5), " 1234.5");
    // Both texts keep 15 significant digits, so 1e15 and 1e16 turn scientific while
    // 123456789012345 stays fixed.
    EXPECT_EQ(testo_invariante(1.0 / 3), " .333333333333333");
    EXPECT_EQ(testo_invariante(1e16), " 1E+16");
    EXPECT_EQ(testo_cella(0.5), "0.5");
    EXPECT_EQ(testo_cella(1e15), "1E+15");
    EXPECT_EQ(testo_cella(123456789012345), "123456789012345");
    EXPECT_EQ(testo_cella(0.0001), "0.0001");
    // Below 0.0001 the cell turns scientific with a two-digit exponent.
    EXPECT_EQ(testo_cella(0.00001), "1E-05");
    EXPECT_EQ(testo_cella(-1.7976931348623157e308), "-1.79769313486232E+308");
    // Cut to 24 characters first, then trimmed; 112 characters in all.
    const std::string lunga =
        linea_tape_misure(" Pounds / sq.Inch (Libbra/Pollice quadrato)", 1e300, -1e-300, 0.1);
    // 112 is four cells of 28 characters.
    EXPECT_EQ(lunga.size(), 112u);
    // " Pounds / sq.Inch (Libbr" is the first 24 characters; trimmed to 23, it is padded back to
    // 25 with two spaces.
    EXPECT_EQ(lunga.substr(0, 28), "  Pounds / sq.Inch (Libbr | ");
    EXPECT_EQ(lunga.substr(28, 28), "                   1E+300 | ");
    EXPECT_EQ(lunga.substr(56, 28), "                  -1E-300 | ");
    EXPECT_EQ(lunga.substr(84, 28), "                      0.1 | ");
}

}  // namespace
}  // namespace calc::misure
