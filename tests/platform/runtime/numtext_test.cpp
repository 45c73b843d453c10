/*
 * Checks the number and text routines of rt against tables of expected results. cstr and str turn
 * doubles into text, val and is_numeric read text back, and format applies display patterns using
 * the marks set by set_number_marks. The remaining tests cover rounding, range-checked
 * conversions, checked arithmetic and character-counting string helpers. A case that must fail
 * goes through expect_error, which compares the raised error's number. The group and decimal marks
 * are shared state, so every test that changes them puts "," and "." back.
 */
#include "platform/runtime/numtext.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/runtime/errors.h"

namespace {

// Expects `fn` to raise run-time error `number`.
template <typename F>
void expect_error(int number, F fn, const std::string& what) {
    // A normal return records a failure and continues. Exceptions other than rt::RuntimeError are
    // not caught here and reach gtest.
    try {
        fn();
        ADD_FAILURE() << what << ": no error raised, expected " << number;
    } catch (const rt::RuntimeError& e) {
        EXPECT_EQ(e.number(), number) << what;
    }
}

struct TextCase {
    double value;
    const char* text;
};

// Values are cut to 15 significant digits, so 1/3 shows fifteen threes and 0.1+0.2 prints 0.3.
// Magnitudes from 1E+15 up, and below 0.0001, switch to an E form with a signed exponent of at
// least two digits. 999999999999999.9 rounds up to sixteen digits and so lands at 1E+15. Negative
// zero prints as 0.
TEST(NumText, CStrUsesFifteenDigitsAndTheClassicForms) {
    const TextCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.1, "0.1"},
        {0.5, "0.5"},
        {-2, "-2"},
        {100, "100"},
        {12345.678, "12345.678"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {0.1 + 0.2, "0.3"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {0.000015, "1.5E-05"},
        {-1.5e-7, "-1.5E-07"},
        {999999999999999, "999999999999999"},
        {123456789012345.6, "123456789012346"},
        {999999999999999.9, "1E+15"},
        {1e15, "1E+15"},
        {1e16, "1E+16"},
        {1.23456789012346e20, "1.23456789012346E+20"},
        {1e-100, "1E-100"},
        {DBL_MAX, "1.79769313486232E+308"},
        {5e-324, "4.94065645841247E-324"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::cstr(c.value), c.text) << c.value;
}

TEST(NumText, StrAddsASignPlaceAndDropsTheLeadingZero) {
    const TextCase cases[] = {
        {0, " 0"},           {1, " 1"},        {-1, "-1"},
        {0.5, " .5"},        {-0.5, "-.5"},    {0.001, " .001"},
        {123.25, " 123.25"}, {1e16, " 1E+16"}, {0.000015, " 1.5E-05"},
        {-1e-20, "-1E-20"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::str(c.value), c.text) << c.value;
}

// val skips blanks, tabs and newlines even inside a number, so " 12 34" is 1234. It stops at the
// first character that cannot continue the number and yields 0 when nothing is read. D works as an
// exponent mark like E, and an exponent with no digits is ignored. &H and &O numbers of up to four
// digits are taken as 16-bit signed, so &HFFFF is -1. A trailing & or more digits makes them
// 32-bit, so &H10000 is 65536.
TEST(NumText, ValReadsTheLeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"1,5", 1},
        {" 12 34", 1234},
        {"1e3x", 1000},
        {"12abc", 12},
        {"  -3.5", -3.5},
        {"+4", 4},
        {"- 5", -5},
        {".5", 0.5},
        {"5.", 5},
        {"1.2.3", 1.2},
        {"1e", 1},
        {"1e+", 1},
        {"2D2", 200},
        {"1E-2", 0.01},
        {"\t\n7", 7},
        {"1 e 3", 1000},
        {"1e-400", 0},
        {"0e999", 0},
        {"&HFF", 255},
        {"&hff", 255},
        {"&HFFFF", -1},
        {"&H8000", -32768},
        {"&HFFFF&", 65535},
        {"&H10000", 65536},
        {"&HFFFFFFFF", -1},
        {"&O17", 15},
        {"&O177777", -1},
        {"&H", 0},
        {"&X12", 0},
        {"&HFFzz", 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::val(c.text), c.value) << '"' << c.text << '"';
}

// Values too large for a double, and hex numbers past 32 bits, raise kOverflow instead of giving
// infinity or wrapping.
TEST(NumText, ValOutOfRangeIsOverflow) {
    for (const char* text : {"1e400", "-1e309", "&H123456789", "99999999999e300"})
        expect_error(
            rt::kOverflow, [&] { rt::val(text); }, text);
}

// Unlike val, is_numeric accepts text only if all of it, apart from surrounding blanks, is one
// number. Group commas such as "1,000" pass, but ",5", trailing letters and values that would
// overflow in val do not.
TEST(NumText, IsNumericWantsTheWholeText) {
    for (const char* text : {"12", " 12 ", "-1.5", "+3", "1,000", "1,000.25", "1e3", "1E-3", "2D2",
                             ".5", "5.", "&HFF", "&o17", "&HFFFF&"})
        EXPECT_TRUE(rt::is_numeric(text)) << text;
    for (const char* text : {"", " ", "abc", "1 2", "1e", "1,5x", "-", ".", "1e400", "&H", "&HG",
                             "12abc", ",5", "1.2.3"})
        EXPECT_FALSE(rt::is_numeric(text)) << text;
}

// Both SetUp and TearDown reset the marks to group "," and decimal ".", so a test that changes
// them cannot leak into the next one.
class Format : public ::testing::Test {
  protected:
    void SetUp() override { rt::set_number_marks({",", "."}); }
    void TearDown() override { rt::set_number_marks({",", "."}); }
};

struct FormatCase {
    double value;
    const char* pattern;
    const char* text;
};

// The three sections, separated by semicolons, serve positive, negative and zero values. The
// negative section writes its own minus, as "0;(0)" turning -3 into "(3)" shows.
constexpr const char* kFixed0 = "#,##0.;-#,##0.;#,##0.";
constexpr const char* kFixed2 = "#,##0.00;-#,##0.00;#,##0.00";
constexpr const char* kFixed15 =
    "#,##0.000000000000000;-#,##0.000000000000000;#,##0.000000000000000";
// In the exponent, E+ always writes a sign while E- writes one only for negative exponents. So
// with E-00, 2.5e5 prints as 2.50E05 and zero prints as 0.00E00.
constexpr const char* kSci0 = "0E+00;-0E+00;0E-00";
constexpr const char* kSci2 = "0.00E+00;-0.00E+00;0.00E-00";
constexpr const char* kSci15 = "0.000000000000000E+00;-0.000000000000000E+00;0.000000000000000E-00";

// Rounding is half away from zero, applied to the 15-digit decimal form. So 2.675, stored a little
// below that value, still becomes 2.68, and -0.004 keeps its sign as -0.00. Digits past the
// fifteenth print as zeros (…346,000). A pattern ending in the decimal point keeps the mark when
// there are no decimals.
TEST_F(Format, DisplayPatternsFixed) {
    const FormatCase cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {-0.004, "#,##0.00", "-0.00"},
        {0, kFixed2, "0.00"},
        {0.01, kFixed2, "0.01"},
        {-1234.5, kFixed2, "-1,234.50"},
        {1234567.891, kFixed2, "1,234,567.89"},
        {999.995, kFixed2, "1,000.00"},
        {9.9e17, kFixed2, "990,000,000,000,000,000.00"},
        {-9.99e17, kFixed2, "-999,000,000,000,000,000.00"},
        {123456789012345678.0, "#,##0", "123,456,789,012,346,000"},
        // Half away from zero on the 15-digit decimal form of the value.
        {2.675, kFixed2, "2.68"},
        {1.005, kFixed2, "1.01"},
        {-2.675, kFixed2, "-2.68"},
        {0.005, "0.00", "0.01"},
        {0.0049, "0.00", "0.00"},
        {-2.5, "0", "-3"},
        // No decimals: the decimal mark stays.
        {1234.6, kFixed0, "1,235."},
        {0.5, kFixed0, "1."},
        {0, kFixed0, "0."},
        {-999, kFixed0, "-999."},
        {1e20, kFixed0, "100,000,000,000,000,000,000."},
        {1.0 / 3, kFixed15, "0.333333333333333"},
        {123.456, kFixed15, "123.456000000000000"},
        {1234.5678, kFixed15, "1,234.567800000000000"},
        {2.0 / 3, "0.000000000000000", "0.666666666666667"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::format(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

// The mantissa gets one digit before the point, and rounding can carry into the exponent: 9.999 at
// two decimals gives 1.00E+01. "00" pads the exponent to two digits, while "0#" or "#0" ask for at
// least one and grow to three for 1E+100. In the last case the optional decimal "#" drops the
// zero, leaving "-5.E-1".
TEST_F(Format, DisplayPatternsScientific) {
    const FormatCase cases[] = {
        {12345, "0.00E+00", "1.23E+04"},
        {0.5, "0.00E+00;-0.00E+00;0.00E+00", "5.00E-01"},
        {9.999, "0.00E+00", "1.00E+01"},
        {0.009, kSci2, "9.00E-03"},
        {1e18, kSci2, "1.00E+18"},
        {-9.995e17, kSci2, "-1.00E+18"},
        {-12345, kSci2, "-1.23E+04"},
        {0, kSci2, "0.00E00"},
        {1.5e-300, kSci2, "1.50E-300"},
        {0.5, kSci0, "5E-01"},
        {0, kSci0, "0E00"},
        {95, kSci0, "1E+02"},
        {1.0 / 3, kSci15, "3.333333333333330E-01"},
        {2.5e-5, "0.00E-00", "2.50E-05"},
        {2.5e5, "0.00E-00", "2.50E05"},
        // The typed-number patterns: at least one exponent digit.
        {12345, "0.00E+0#", "1.23E+4"},
        {-12345, "0.00E-0#", "-1.23E4"},
        {0.00012, "0.00E-0#", "1.20E-4"},
        {1e100, "0.00E+0#", "1.00E+100"},
        {0.5, "0.0E+#0;-0.#E+#0;0.#E-#0", "5.0E-1"},
        {-0.5, "0.0E+#0;-0.#E+#0;0.#E-#0", "-5.E-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::format(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

// A "#" prints nothing for a zero digit, so "#,###" of 0 is empty, while "0" forces a digit.
// Integer digits beyond the pattern still print, as 12345 with "00" shows. With "###;;-###", the
// empty negative section still prints -5 as "-5", and zero uses the third section, which leaves
// only its literal "-". Quoted text, backslash escapes and plain text such as " kg" are copied as
// they stand.
TEST_F(Format, OptionalDigitsSectionsAndLiterals) {
    const FormatCase cases[] = {
        {0, "#,###", ""},
        {1234, "#,###", "1,234"},
        {5, "0#", "05"},
        {2024, "000#", "2024"},
        {7, "000#", "0007"},
        {12345, "00", "12345"},
        {0.5, "###.0", ".5"},
        {0, "###;;-###", "-"},
        {-5, "###;;-###", "-5"},
        {12, "###;;-###", "12"},
        {12, "#,##0.############;-#,##0.###########", "12."},
        {1234.5, "#,##0.############;-#,##0.###########", "1,234.5"},
        {-0.25, "#,##0.############;-#,##0.###########", "-0.25"},
        {3.14159, "#0.000", "3.142"},
        {99.96, "#0.0", "100.0"},
        {5, "\"x\"0\\%", "x5%"},
        {1234567, "#,##0 kg", "1,234,567 kg"},
        {-3, "0;(0)", "(3)"},
        {1.5, "", "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rt::format(c.value, c.pattern), c.text) << c.value << " " << c.pattern;
}

// format reads both marks each time it is called, and a mark may be a multi-byte string such as
// U+202F. cstr and val ignore the marks.
TEST_F(Format, UsesTheNumberMarks) {
    rt::set_number_marks({".", ","});
    EXPECT_EQ(rt::format(1234.5, "#,##0.00"), "1.234,50");
    EXPECT_EQ(rt::format(1234.6, kFixed0), "1.235,");
    EXPECT_EQ(rt::format(12345, kSci2), "1,23E+04");
    rt::set_number_marks({"\u202f", "."});
    EXPECT_EQ(rt::format(-1234567, kFixed0), "-1\u202f234\u202f567.");
    // cstr and str never follow the marks.
    rt::set_number_marks({".", ","});
    EXPECT_EQ(rt::cstr(1.5), "1.5");
    EXPECT_EQ(rt::val("1,5"), 1);
}

// Both under the C locale and under a locale name that does not exist, loading yields "." and ",",
// overwriting whatever was set before. LC_ALL and the marks are restored at the end so later tests
// see the defaults.
TEST(NumText, NumberMarksFromTheLocale) {
    ::setenv("LC_ALL", "C", 1);
    rt::load_number_marks_from_locale();
    EXPECT_EQ(rt::number_marks().decimal, ".");
    EXPECT_EQ(rt::number_marks().group, ",");
    ::setenv("LC_ALL", "xx_XX.nowhere", 1);
    rt::set_number_marks({"a", "b"});
    rt::load_number_marks_from_locale();
    EXPECT_EQ(rt::number_marks().decimal, ".");
    EXPECT_EQ(rt::number_marks().group, ",");
    ::unsetenv("LC_ALL");
    rt::set_number_marks({",", "."});
}

// int_part rounds toward minus infinity, fix_part toward zero, and round_even to the nearest value
// with ties to even. The -0 cells compare equal to 0, so the sign of zero goes unchecked. 1e300 is
// already whole and passes through unchanged.
TEST(NumText, IntegerParts) {
    const struct {
        double value, floor_, trunc_, even;
    } cases[] = {
        {2.7, 2, 2, 3},     {-1.5, -2, -1, -2},           {0.5, 0, 0, 0},     {1.5, 1, 1, 2},
        {2.5, 2, 2, 2},     {-2.5, -3, -2, -2},           {-3.5, -4, -3, -4}, {2.4999, 2, 2, 2},
        {-0.2, -1, -0, -0}, {1e300, 1e300, 1e300, 1e300},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rt::int_part(c.value), c.floor_) << c.value;
        EXPECT_EQ(rt::fix_part(c.value), c.trunc_) << c.value;
        EXPECT_EQ(rt::round_even(c.value), c.even) << c.value;
    }
}

// Ties go to even at the requested decimal place, so 0.125 drops to 0.12 while 0.375 rises to
// 0.38. A negative count raises kInvalidCall.
TEST(NumText, RoundToDecimals) {
    EXPECT_EQ(rt::round_to(2.5, 0), 2);
    EXPECT_EQ(rt::round_to(3.5, 0), 4);
    EXPECT_DOUBLE_EQ(rt::round_to(0.125, 2), 0.12);
    EXPECT_DOUBLE_EQ(rt::round_to(0.375, 2), 0.38);
    EXPECT_DOUBLE_EQ(rt::round_to(1234.5678, 2), 1234.57);
    EXPECT_DOUBLE_EQ(rt::round_to(-1234.5678, 3), -1234.568);
    EXPECT_EQ(rt::round_to(1e300, 2), 1e300);
    expect_error(
        rt::kInvalidCall, [] { rt::round_to(1, -1); }, "negative decimals");
}

TEST(NumText, IntegerConversionsRoundHalfToEvenAndCheckRange) {
    const struct {
        double value;
        int expected;
    } ints[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {-2.6, -3}, {32767.4, 32767}, {-32768.5, -32768}};
    for (const auto& c : ints)
        EXPECT_EQ(rt::cint(c.value), c.expected) << c.value;
    for (double v : {32767.5, -32768.6, 1e10, std::nan("")})
        expect_error(
            rt::kOverflow, [&] { rt::cint(v); }, "cint " + std::to_string(v));

    EXPECT_EQ(rt::clng(2147483647.4), 2147483647);
    // The value is written as -2147483647 - 1 because 2147483648 does not fit in an int literal.
    EXPECT_EQ(rt::clng(-2147483648.5), -2147483647 - 1);
    EXPECT_EQ(rt::clng(1e6 + 0.5), 1000000);
    for (double v : {2147483647.5, -2147483649.0, HUGE_VAL})
        expect_error(
            rt::kOverflow, [&] { rt::clng(v); }, "clng " + std::to_string(v));

    EXPECT_EQ(rt::csng(16777217.0), 16777216.0f);
    EXPECT_EQ(rt::csng(1e-50), 0.0f);
    for (double v : {1e39, -1e39, std::nan("")})
        expect_error(
            rt::kOverflow, [&] { rt::csng(v); }, "csng " + std::to_string(v));
}

// Any zero divisor, even 0/0 or -0, raises kDivisionByZero. A result that comes out infinite or
// NaN raises kOverflow, and so does checked on such a value. Arguments outside a function's domain
// raise kInvalidCall. exp(-1000) quietly underflows to 0, and 0^0 is 1.
TEST(NumText, CheckedArithmeticRaisesTheErrorNumbers) {
    EXPECT_EQ(rt::add(1, 2), 3);
    EXPECT_EQ(rt::sub(1, 2), -1);
    EXPECT_EQ(rt::mul(3, 4), 12);
    EXPECT_EQ(rt::div(1, 4), 0.25);
    EXPECT_EQ(rt::power(-2, 3), -8);
    EXPECT_EQ(rt::power(0, 0), 1);
    EXPECT_EQ(rt::power(4, 0.5), 2);
    EXPECT_EQ(rt::sqrt_checked(9), 3);
    EXPECT_EQ(rt::log_checked(1), 0);
    EXPECT_EQ(rt::exp_checked(-1000), 0);

    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        int number;
        // std::function lets capturing and non-capturing lambdas share one table. The inf case
        // copies the local infinity.
        std::function<void()> fn;
        const char* what;
    } errors[] = {
        {rt::kDivisionByZero, [] { rt::div(1, 0); }, "1/0"},
        {rt::kDivisionByZero, [] { rt::div(0, 0); }, "0/0"},
        {rt::kDivisionByZero, [] { rt::div(1, -0.0); }, "1/-0"},
        {rt::kOverflow, [] { rt::div(1e300, 1e-300); }, "huge quotient"},
        {rt::kOverflow, [] { rt::mul(1e200, 1e200); }, "huge product"},
        {rt::kOverflow, [] { rt::add(DBL_MAX, DBL_MAX); }, "huge sum"},
        {rt::kOverflow, [] { rt::sub(-DBL_MAX, DBL_MAX); }, "huge difference"},
        {rt::kOverflow, [] { rt::power(10, 400); }, "10^400"},
        {rt::kOverflow, [] { rt::exp_checked(1000); }, "exp 1000"},
        {rt::kOverflow, [=] { rt::checked(inf); }, "inf"},
        {rt::kOverflow, [] { rt::checked(std::nan("")); }, "nan"},
        {rt::kInvalidCall, [] { rt::power(-8, 1.0 / 3); }, "negative base, fraction"},
        {rt::kInvalidCall, [] { rt::power(0, -1); }, "0^-1"},
        {rt::kInvalidCall, [] { rt::sqrt_checked(-1); }, "sqrt -1"},
        {rt::kInvalidCall, [] { rt::log_checked(0); }, "log 0"},
        {rt::kInvalidCall, [] { rt::log_checked(-1); }, "log -1"},
    };
    for (const auto& e : errors)
        expect_error(e.number, e.fn, e.what);
}

// The trims strip spaces only, not tabs. mid, left, right and instr count UTF-8 characters from
// position 1, so instr finds the c after "€" at 5. A start of 0 raises kInvalidCall, and a start
// past the end yields "" or 0. An empty search string matches at the start position only while
// that position is within the text.
TEST(NumText, TextHelpersCountCharacters) {
    EXPECT_EQ(rt::trim("  a b  "), "a b");
    EXPECT_EQ(rt::ltrim("  a b  "), "a b  ");
    EXPECT_EQ(rt::rtrim("  a b  "), "  a b");
    EXPECT_EQ(rt::trim("\ta\t"), "\ta\t");
    EXPECT_EQ(rt::trim("   "), "");

    EXPECT_EQ(rt::mid("Quorvant", 2, 3), "uor");
    EXPECT_EQ(rt::mid("Quorvant", 6), "ant");
    EXPECT_EQ(rt::mid("abc", 5), "");
    EXPECT_EQ(rt::mid("città è", 4, 2), "tà");
    EXPECT_EQ(rt::mid("città è", 5), "à è");
    EXPECT_EQ(rt::left("città", 5), "città");
    EXPECT_EQ(rt::left("città", 9), "città");
    EXPECT_EQ(rt::left("città", 0), "");
    EXPECT_EQ(rt::right("città", 1), "à");
    EXPECT_EQ(rt::right("città", 10), "città");
    expect_error(
        rt::kInvalidCall, [] { rt::mid("abc", 0); }, "mid from 0");

    EXPECT_EQ(rt::instr("abcabc", "c"), 3u);
    EXPECT_EQ(rt::instr("abcabc", "c", 4), 6u);
    EXPECT_EQ(rt::instr("àbc€c", "c", 4), 5u);
    EXPECT_EQ(rt::instr("abc", ""), 1u);
    EXPECT_EQ(rt::instr("abc", "", 3), 3u);
    EXPECT_EQ(rt::instr("abc", "", 4), 0u);
    EXPECT_EQ(rt::instr("abc", "x"), 0u);
    EXPECT_EQ(rt::instr("abc", "a", 4), 0u);
    expect_error(
        rt::kInvalidCall, [] { rt::instr("abc", "a", 0); }, "instr from 0");

    // Case mapping covers accented Latin letters, Œ and Ÿ, but leaves ß, ×, ÷ and € alone.
    // fixed_width pads with spaces or cuts to exactly the given number of characters.
    EXPECT_EQ(rt::lcase("ÀÈÌ ABC Œ Ÿ ×"), "àèì abc œ ÿ ×");
    EXPECT_EQ(rt::ucase("àèì abc œ ÿ ß ÷ €"), "ÀÈÌ ABC Œ Ÿ ß ÷ €");

    EXPECT_EQ(rt::fixed_width("città", 7), "città  ");
    EXPECT_EQ(rt::fixed_width("città", 4), "citt");
    EXPECT_EQ(rt::fixed_width("", 2), "  ");
}

}  // namespace
