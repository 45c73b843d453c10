#pragma once
// Numbers as text, the way every window shows and reads them.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Number to text with up to 15 significant digits, shortest form, no leading
// space: 0.1 -> "0.1", 1/3 -> "0.333333333333333", 1e16 -> "1E+16",
// 0.000015 -> "1.5E-05", -2 -> "-2". Fixed notation while the exponent is
// between -5 and 14 inclusive (as 1E+15 and 1E-05 start the E form).
// The decimal mark is always ".".
std::string cstr(double value);

// As cstr, with a leading space for a value that is not negative (" 1", "-1").
std::string str(double value);

// Reads the leading number of a text: leading blanks, tabs and line feeds are
// skipped, then an optional sign, digits, a "." and an exponent "E"/"D" with
// sign; spaces inside the digits are skipped; "&H"/"&O" prefixes read hex and
// octal. Reading stops at the first other character. "" and "abc" give 0.
// A result out of the Double range raises error 6.
double val(std::string_view text);

// True when the whole text (surrounding blanks allowed) reads as a number;
// "," is accepted as a group mark as the platform's numeric test does.
bool is_numeric(std::string_view text);

// Marks used by format(): group and decimal separators from the user's
// locale; "," and "." when the locale gives none. Tests set them.
struct NumberMarks {
    std::string group = ",";
    std::string decimal = ".";
};
const NumberMarks& number_marks();
void set_number_marks(const NumberMarks& marks);
// Reads the marks of the process locale (LC_NUMERIC from the environment).
void load_number_marks_from_locale();

// Formats a value with a pattern of up to three sections "positive;negative;zero":
// digit placeholders "0" and "#", a "." for the decimal mark, "," between
// digit placeholders for grouping, "E+"/"E-"/"e+"/"e-" followed by exponent
// digits for the scientific form, and literal characters (also "\x" and
// "quoted"). Rounds half away from zero on the decimal digits of the value
// as held in 15 significant digits. Examples with marks "," and ".":
//   format(1234.5, "#,##0.00") = "1,234.50"      format(-0.004, "#,##0.00") = "-0.00"
//   format(12345, "0.00E+00") = "1.23E+04"        format(0.5, "0.00E+00;-0.00E+00;0.00E+00")
std::string format(double value, std::string_view pattern);

// Integer part toward minus infinity (Int) and toward zero (Fix).
double int_part(double value);
double fix_part(double value);
// Rounding to a whole number with ties to even (the integer conversions).
double round_even(double value);
// Round to n decimals, ties to even (the Round function).
double round_to(double value, int decimals);

// Conversions with the integer widths of the stored variables; out of range
// raises error 6.
int16_t cint(double value);
int32_t clng(double value);
float csng(double value);

// Checked arithmetic: a non-finite or out-of-range result raises error 6,
// division by zero error 11 (0/0 too), a domain error (log of 0 or a negative
// number, square root of a negative number, a negative base to a fractional
// power) error 5.
double checked(double value);  // error 6 unless finite
double add(double a, double b);
double sub(double a, double b);
double mul(double a, double b);
double div(double a, double b);
double power(double base, double exponent);
double sqrt_checked(double value);
double log_checked(double value);
double exp_checked(double value);

// Text helpers with the platform's semantics (1-based positions).
std::string trim(std::string_view text);   // spaces at both ends
std::string ltrim(std::string_view text);
std::string rtrim(std::string_view text);
std::string mid(std::string_view text, size_t start1, size_t length = std::string::npos);
std::string left(std::string_view text, size_t length);
std::string right(std::string_view text, size_t length);
// 1-based position of `what` in `text` from `start1`, 0 when absent.
size_t instr(std::string_view text, std::string_view what, size_t start1 = 1);
std::string lcase(std::string_view text);
std::string ucase(std::string_view text);
// Text of exactly n characters: padded with spaces on the right or cut.
std::string fixed_width(std::string_view text, size_t n);

}  // namespace rt
