#pragma once
// Numbers as text, the way every window shows and reads them.
#include <cstdint>
#include <string>
#include <string_view>

namespace rt {

// Number to text with up to 15 significant digits, shortest form, no leading
// space: 0.1 -> "0.1", 1/3 -> "0.333333333333333", 1e16 -> "1E+16",
// 0.000015 -> "1.5E-05", -2 -> "-2", 0.5 -> "0.5". Fixed notation while the
// decimal exponent is between -4 and 14 inclusive (1E+15 and 1E-05 start the
// E form, whose exponent has a sign and at least two digits). The decimal
// mark is always ".", whatever the locale. Non-finite values, which are never
// stored, give "NaN", "Infinity" and "-Infinity".
std::string cstr(double value);

// As cstr, with a leading space for a value that is not negative (" 1", "-1"),
// and without the zero before the decimal mark of a magnitude below 1:
// 0.5 -> " .5", -0.5 -> "-.5", 0 -> " 0".
std::string str(double value);

// Reads the leading number of a text: leading blanks, tabs and line feeds are
// skipped, then an optional sign, digits, a "." and an exponent "E"/"D" with
// sign; spaces inside the digits are skipped; "&H"/"&O" prefixes read hex and
// octal. Reading stops at the first other character. "" and "abc" give 0.
// "1,5" -> 1, " 12 34" -> 1234, "1e3x" -> 1000, "1e-400" -> 0.
// Hex and octal read as signed 16-bit values while they fit 16 bits, else as
// signed 32-bit ones ("&HFF" -> 255, "&HFFFF" -> -1, "&H10000" -> 65536); a
// trailing "&" asks for 32 bits ("&HFFFF&" -> 65535).
// A result out of the Double range, or hex/octal beyond 32 bits, raises error 6.
double val(std::string_view text);

// True when the whole text (surrounding spaces and tabs allowed) reads as a
// number: sign, digits, "." and an exponent, or "&H"/"&O" digits; "," is
// accepted as a group mark after a digit, as the platform's numeric test
// does. A value out of the Double range is not numeric.
bool is_numeric(std::string_view text);

// Marks used by format(): group and decimal separators from the user's
// locale; "," and "." when the locale gives none. Read from the locale at the
// first use unless set before. Tests set them.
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
// as held in 15 significant digits; digits beyond the 15th show as 0.
// Details: the decimal mark is printed even with no digit after it
// ("#,##0." -> "1,235."); "#" after the point shows a digit only when it is
// not a trailing zero; placeholders left of the first "0" of the integer part
// print nothing for leading zeros ("#,###" prints 0 as ""); "E+" shows the
// exponent's sign always, "E-" only when negative, with at least as many
// digits as the exponent has "0"s (at least one); a mantissa is renormalised
// after rounding (9.999 with "0.00E+00" -> "1.00E+01"). A negative value
// in a pattern without its own (non-empty) negative section gets a leading
// "-", even when it rounds to zero; the zero section serves the exact value 0.
// An empty pattern gives cstr(value). Examples with marks "," and ".":
//   format(1234.5, "#,##0.00") = "1,234.50"
//   format(-0.004, "#,##0.00") = "-0.00"
//   format(1234.6, "#,##0.;-#,##0.;#,##0.") = "1,235."
//   format(2.675, "0.00") = "2.68"
//   format(12345, "0.00E+00") = "1.23E+04"
//   format(0, "0.00E+00;-0.00E+00;0.00E-00") = "0.00E00"
//   format(0, "###;;-###") = "-"
//   format(5, "0#") = "05"
std::string format(double value, std::string_view pattern);

// Integer part toward minus infinity (Int) and toward zero (Fix).
double int_part(double value);
double fix_part(double value);
// Rounding to a whole number with ties to even (the integer conversions).
double round_even(double value);
// Round to n decimals, ties to even on the binary value scaled by 10^n (the
// Round function): 2.5 -> 2, 0.125 -> 0.12. Negative n raises error 5.
// Values too large to carry decimals are returned as they are.
double round_to(double value, int decimals);

// Conversions with the integer widths of the stored variables; out of range
// raises error 6 (also for NaN). cint and clng round half to even first,
// so cint(32767.5) overflows and cint(-32768.5) is -32768.
int16_t cint(double value);
int32_t clng(double value);
float csng(double value);

// Checked arithmetic: a non-finite or out-of-range result raises error 6,
// division by zero error 11 (0/0 too), a domain error (log of 0 or a negative
// number, square root of a negative number, a negative base to a fractional
// power, zero to a negative power) error 5.
double checked(double value);  // error 6 unless finite
double add(double a, double b);
double sub(double a, double b);
double mul(double a, double b);
double div(double a, double b);
double power(double base, double exponent);
double sqrt_checked(double value);
double log_checked(double value);
double exp_checked(double value);

// Text helpers with the platform's semantics. Positions and lengths count
// characters of the UTF-8 text and start at 1; a start of 0 raises error 5.
// mid/left/right never split a character. lcase/ucase change ASCII letters
// and the accented letters of Windows-1252.
std::string trim(std::string_view text);  // spaces at both ends
std::string ltrim(std::string_view text);
std::string rtrim(std::string_view text);
std::string mid(std::string_view text, size_t start1, size_t length = std::string::npos);
std::string left(std::string_view text, size_t length);
std::string right(std::string_view text, size_t length);
// 1-based position of `what` in `text` from `start1`, 0 when absent or when
// start1 is past the end; an empty `what` is found at start1.
size_t instr(std::string_view text, std::string_view what, size_t start1 = 1);
std::string lcase(std::string_view text);
std::string ucase(std::string_view text);
// Text of exactly n characters: padded with spaces on the right or cut.
std::string fixed_width(std::string_view text, size_t n);

}  // namespace rt
