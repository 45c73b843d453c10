/*
 * Converts between numbers and text, and offers rounding, conversions, checked arithmetic and
 * UTF-8 aware text helpers that report failures through raise. A number on its way to text goes
 * through decimal15, which takes its 15 significant digits and exponent with std::to_chars, then
 * through round_digits; cstr and str lay those digits out plainly, and format splits a pattern
 * into sections, parses one into tokens and fills them in with apply_section. Text becomes a
 * number through val, which gathers the characters it accepts and hands them to std::from_chars;
 * is_numeric checks a text's shape and then calls val for the range. The number marks are state
 * shared by all of this: number_marks loads them from the locale on its first call, unless
 * set_number_marks has put some there before.
 */
#include "platform/runtime/numtext.h"

#include <langinfo.h>
#include <locale.h>

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"

namespace rt {

namespace {

// A magnitude in 15 significant digits: d0.d1d2...d14 x 10^exp.
struct Decimal15 {
    std::string digits;  // 15 digits, all "0" for zero
    int exp = 0;
};

// The conversions below use std::to_chars/from_chars: unlike printf and
// strtod they ignore the process locale, which the windowing library sets.
Decimal15 decimal15(double magnitude) {
    char buf[64];
    // Precision 14 in scientific form gives one digit, a point and 14 more: 1234.5 gives
    // "1.23450000000000e+03", so digits becomes "123450000000000" and exp 3.
    auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(magnitude),
                             std::chars_format::scientific, 14);
    std::string_view s(buf, static_cast<size_t>(res.ptr - buf));  // "d.dddddddddddddde+XX"
    Decimal15 d;
    d.digits.reserve(15);
    d.digits += s[0];
    d.digits.append(s.substr(2, 14));
    size_t e = s.find('e');
    int exp = 0;
    // std::from_chars takes no leading '+', so that sign is stepped over; a '-' is kept and gives
    // a negative exp.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exp);
    d.exp = exp;
    // Zero comes back with an exp of 0, which callers rely on for its place.
    if (d.digits.find_first_not_of('0') == std::string::npos) d.exp = 0;
    return d;
}

// The first `keep` digits of d (zeros beyond the 15th), rounded half away from
// zero on the following digit. The result has keep + 1 digits after a carry
// out of the first digit (999 -> 1000). keep <= 0 gives "0" or "1".
std::string round_digits(const std::string& digits, int keep) {
    if (keep < 0) return "0";
    // keep 0 rounds on the first digit alone. apply_section asks for this when the first digit
    // lies one place past the last one kept: 0.005 at two decimals gives "1", which becomes 0.01.
    if (keep == 0) return digits[0] >= '5' ? "1" : "0";
    std::string out = digits.substr(0, std::min<size_t>(static_cast<size_t>(keep), digits.size()));
    out.resize(static_cast<size_t>(keep), '0');
    // With digits "123450000000000", keep 4 gives "1234", and the fifth digit '5' lifts it to
    // "1235". With "999600000000000", keep 3 runs the carry off the front and gives "1000".
    if (static_cast<size_t>(keep) < digits.size() && digits[static_cast<size_t>(keep)] >= '5') {
        size_t i = out.size();
        while (i > 0) {
            --i;
            if (out[i] == '9') {
                out[i] = '0';
            } else {
                ++out[i];
                return out;
            }
        }
        out.insert(out.begin(), '1');
    }
    return out;
}

std::string non_finite_text(double value) {
    if (std::isnan(value)) return "NaN";
    return value < 0 ? "-Infinity" : "Infinity";
}

// Only the magnitude, padded with zeros to min_digits: 5 with 2 gives "05". Callers write the sign
// themselves.
std::string exponent_text(int exp, size_t min_digits) {
    std::string s = std::to_string(exp < 0 ? -exp : exp);
    if (s.size() < min_digits) s.insert(0, min_digits - s.size(), '0');
    return s;
}

// val skips these anywhere between digits, so "1 2 3" reads 123.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// ---- format patterns ----

struct Token {
    enum Kind { kLiteral, kDigit, kPoint, kExponent };
    explicit Token(Kind k) : kind(k) {}
    Kind kind;
    std::string text;       // kLiteral
    char placeholder = 0;   // kDigit: '0' or '#'
    bool fraction = false;  // kDigit: after the decimal point
    char letter = 'E';      // kExponent: 'E' or 'e'
    bool plus = false;      // kExponent: sign shown for positive exponents too
    size_t min_digits = 1;  // kExponent
};

struct Section {
    std::vector<Token> tokens;
    bool grouping = false;
    bool scientific = false;
    int int_digits = 0;     // placeholders before the point
    int int_required = 0;   // from the first "0" on
    int frac_digits = 0;    // placeholders after the point
    int frac_required = 0;  // up to the last "0"
};

// A ';' inside double quotes or just after a backslash does not split. A pattern without ';' gives
// one section, and "0;;" gives three, the last two empty.
std::vector<std::string_view> split_sections(std::string_view pattern) {
    std::vector<std::string_view> sections;
    size_t start = 0;
    bool quoted = false;
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (quoted) {
            if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(start));
    return sections;
}

Section parse_section(std::string_view s) {
    Section sec;
    bool seen_point = false;
    bool seen_digit = false;
    // Literal text that follows literal text joins the token before it, so a run of quoted,
    // escaped and plain characters prints as one.
    auto literal = [&](std::string_view text) {
        if (!sec.tokens.empty() && sec.tokens.back().kind == Token::kLiteral) {
            sec.tokens.back().text.append(text);
        } else {
            Token t(Token::kLiteral);
            t.text = std::string(text);
            sec.tokens.push_back(std::move(t));
        }
    };
    size_t i = 0;
    while (i < s.size()) {
        char c = s[i];
        if (c == '\\') {
            // A backslash takes the whole UTF-8 character after it as literal. A backslash at the
            // very end adds nothing.
            size_t n = std::max<size_t>(utf8_char_size(s, i + 1), 1);
            if (i + 1 < s.size()) literal(s.substr(i + 1, n));
            i += 1 + n;
        } else if (c == '"') {
            // A quote that is never closed takes the rest of the section as literal.
            size_t end = s.find('"', i + 1);
            if (end == std::string_view::npos) end = s.size();
            literal(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if ((c == '0' || c == '#') && !sec.scientific) {
            Token t(Token::kDigit);
            t.placeholder = c;
            t.fraction = seen_point;
            if (seen_point) {
                ++sec.frac_digits;
                if (c == '0') sec.frac_required = sec.frac_digits;
            } else {
                // int_required first holds minus the 1-based index of the first "0" among the
                // integer placeholders. In "#,##0" that index is 4, and the fix-up after the loop
                // turns -4 into 4 + (-4) + 1 = 1 required digit.
                if (c == '0' && sec.int_required == 0) sec.int_required = -(sec.int_digits + 1);
                ++sec.int_digits;
            }
            seen_digit = true;
            sec.tokens.push_back(t);
            ++i;
        } else if (c == '.' && !seen_point && !sec.scientific) {
            seen_point = true;
            sec.tokens.push_back(Token(Token::kPoint));
            ++i;
        } else if (c == ',' && !seen_point && !sec.scientific) {
            // A comma after an integer digit turns grouping on and is never printed itself. A
            // comma before any digit is simply dropped.
            if (seen_digit) sec.grouping = true;
            ++i;
        } else if ((c == 'E' || c == 'e') && seen_digit && !sec.scientific && i + 2 < s.size() &&
                   (s[i + 1] == '+' || s[i + 1] == '-') && (s[i + 2] == '0' || s[i + 2] == '#')) {
            Token t(Token::kExponent);
            t.letter = c;
            t.plus = s[i + 1] == '+';
            size_t zeros = 0;
            i += 2;
            while (i < s.size() && (s[i] == '0' || s[i] == '#')) {
                if (s[i] == '0') ++zeros;
                ++i;
            }
            t.min_digits = std::max<size_t>(zeros, 1);
            sec.scientific = true;
            sec.tokens.push_back(t);
        } else {
            size_t n = std::max<size_t>(utf8_char_size(s, i), 1);
            literal(s.substr(i, n));
            i += n;
        }
    }
    // int_required held minus the 1-based index of the first "0".
    if (sec.int_required < 0) sec.int_required = sec.int_digits + sec.int_required + 1;
    return sec;
}

std::string apply_section(const Section& sec, double magnitude, bool minus) {
    const NumberMarks& marks = number_marks();
    std::string int_str;
    std::string frac_str;
    int exponent = 0;
    // Scientific form keeps int_digits digits before the point, at least one. "0.00E+00" on 12345
    // rounds "123450..." to "123", with exp 4.
    if (sec.scientific) {
        int m = std::max(sec.int_digits, 1);
        Decimal15 d = decimal15(magnitude);
        std::string digits = round_digits(d.digits, m + sec.frac_digits);
        int exp = d.exp;
        // A carry has added a digit, as 99999 with 3 digits gives "1000". The last digit is
        // dropped and the exponent raised, giving "100" and exp 5.
        if (digits.size() > static_cast<size_t>(m + sec.frac_digits)) {
            digits.pop_back();
            ++exp;
        }
        int_str = digits.substr(0, static_cast<size_t>(m));
        frac_str = digits.substr(static_cast<size_t>(m));
        // The exponent moves down by one for each integer digit past the first. 12345 under
        // "00.0E+0" prints "12.3E+3".
        exponent = magnitude == 0 ? 0 : exp - (m - 1);
    } else {
        Decimal15 d = decimal15(magnitude);
        // The digits are rounded at the last decimal place. 1234.5 with 2 decimals keeps 3 + 2 + 1
        // = 6 digits, "123450", which splits into "1234" and "50".
        std::string n = round_digits(d.digits, d.exp + sec.frac_digits + 1);
        // A small number keeps fewer digits than the decimals need. 0.004 at two decimals rounds
        // to "0", which is padded to "000" so that there is an integer part and two decimals.
        if (n.size() < static_cast<size_t>(sec.frac_digits) + 1)
            n.insert(0, static_cast<size_t>(sec.frac_digits) + 1 - n.size(), '0');
        int_str = n.substr(0, n.size() - static_cast<size_t>(sec.frac_digits));
        frac_str = n.substr(int_str.size());
        size_t first = int_str.find_first_not_of('0');
        // Leading zeros go, and only int_required puts some back: 0.5 under ".00" prints ".50",
        // while under "0.00" it prints "0.50".
        int_str.erase(0, first == std::string::npos ? int_str.size() : first);
        if (int_str.size() < static_cast<size_t>(sec.int_required))
            int_str.insert(0, static_cast<size_t>(sec.int_required) - int_str.size(), '0');
    }
    // Decimals past the last "0" placeholder are '#' and drop trailing zeros: 1.50 under "0.0#"
    // prints "1.5". The fraction tokens later skip the places left empty.
    while (frac_str.size() > static_cast<size_t>(sec.frac_required) && frac_str.back() == '0')
        frac_str.pop_back();

    std::string out = minus ? "-" : "";
    const long len = static_cast<long>(int_str.size());
    // A group mark goes after each digit that has a multiple of three digits to its right.
    // "1234567" comes out as "1,234,567".
    auto emit_int = [&](long from, long to) {  // digits [from, to) of int_str, grouped
        for (long p = std::max(from, 0L); p < to; ++p) {
            out += int_str[static_cast<size_t>(p)];
            long right = len - p - 1;
            if (sec.grouping && !sec.scientific && right > 0 && right % 3 == 0) out += marks.group;
        }
    };
    // excess counts the integer digits beyond the placeholders. The first placeholder prints all
    // of them as well as its own, and when excess is negative the early placeholders print
    // nothing. Under "#,##0", 1234567 has an excess of 3, so the first placeholder prints
    // "1,234,".
    const long excess = len - sec.int_digits;
    long int_index = 0;
    size_t frac_index = 0;
    for (const Token& t : sec.tokens) {
        switch (t.kind) {
            case Token::kLiteral:
                out += t.text;
                break;
            case Token::kDigit:
                if (t.fraction) {
                    if (frac_index < frac_str.size()) out += frac_str[frac_index];
                    ++frac_index;
                } else {
                    emit_int(int_index == 0 ? 0 : int_index + excess, int_index + excess + 1);
                    ++int_index;
                }
                break;
            case Token::kPoint:
                // A section with no integer placeholders prints its whole integer part at the
                // point.
                if (sec.int_digits == 0) emit_int(0, len);
                out += marks.decimal;
                break;
            case Token::kExponent:
                out += t.letter;
                // Only a negative exponent always shows its sign; a positive one shows '+' only
                // for "E+".
                if (exponent < 0) {
                    out += '-';
                } else if (t.plus) {
                    out += '+';
                }
                out += exponent_text(exponent, t.min_digits);
                break;
        }
    }
    return out;
}

struct MarksState {
    NumberMarks marks;
    bool loaded = false;
};

// The marks live in a function-local static. loaded is set by the first load or by
// set_number_marks, whichever comes first.
MarksState& marks_state() {
    static MarksState state;
    return state;
}

// Position of the last character and the UTF-8 aware helpers of the text functions.
size_t offset_of(std::string_view text, size_t chars) {
    return utf8_offset(text, chars);
}

// These two only handle two-byte sequences, which is enough because every case mapping below stays
// under 0x800.
char32_t decode2(std::string_view s, size_t pos) {
    return static_cast<char32_t>(((static_cast<unsigned char>(s[pos]) & 0x1F) << 6) |
                                 (static_cast<unsigned char>(s[pos + 1]) & 0x3F));
}

void encode2(std::string& out, char32_t c) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
}

// Case pairs beyond ASCII: the letters of the Windows-1252 code page.
constexpr std::pair<char32_t, char32_t> kCasePairs[] = {
    {0x0152, 0x0153}, {0x0160, 0x0161}, {0x017D, 0x017E}, {0x0178, 0x00FF}};

char32_t to_lower(char32_t c) {
    // 0xC0..0xDE move up by 0x20, except 0xD7, which has no case pair. The pairs table covers the
    // remaining Windows-1252 letters, and 0x0178 maps to 0x00FF.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    for (auto [upper, lower] : kCasePairs)
        if (c == upper) return lower;
    return c;
}

char32_t to_upper(char32_t c) {
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
    for (auto [upper, lower] : kCasePairs)
        if (c == lower) return upper;
    return c;
}

template <typename Map>
std::string map_case(std::string_view text, Map map, bool upper) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        // ASCII bytes are mapped directly, and two-byte characters are decoded, mapped and encoded
        // again. Longer sequences, and bytes that utf8_char_size counts as one, are copied
        // unchanged.
        size_t n = utf8_char_size(text, pos);
        char c = text[pos];
        if (n == 1) {
            if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            out += c;
        } else if (n == 2) {
            encode2(out, map(decode2(text, pos)));
        } else {
            out.append(text.substr(pos, n));
        }
        pos += n;
    }
    return out;
}

}  // namespace

// ---- number to text ----

std::string cstr(double value) {
    // Up to 15 significant digits, with trailing zeros dropped.
    if (!std::isfinite(value)) return non_finite_text(value);
    if (value == 0) return "0";
    Decimal15 d = decimal15(value);
    std::string sig = d.digits;
    sig.erase(sig.find_last_not_of('0') + 1);
    std::string out = value < 0 ? "-" : "";
    const int e = d.exp;
    // Plain notation is used when the first digit's exponent lies in -4..14. 100 gives "100",
    // 1234.5 gives "1234.5" and 0.00012 gives "0.00012"; 1e15 gives "1E+15" and 0.000015 gives
    // "1.5E-05".
    if (e >= -4 && e <= 14) {
        if (e >= 0) {
            std::string whole = sig.substr(0, std::min<size_t>(sig.size(), e + 1));
            whole.resize(static_cast<size_t>(e) + 1, '0');
            out += whole;
            if (sig.size() > static_cast<size_t>(e) + 1) out += "." + sig.substr(e + 1);
        } else {
            out += "0." + std::string(static_cast<size_t>(-e - 1), '0') + sig;
        }
    } else {
        out += sig[0];
        if (sig.size() > 1) out += "." + sig.substr(1);
        out += e < 0 ? "E-" : "E+";
        out += exponent_text(e, 2);
    }
    return out;
}

std::string str(double value) {
    if (!std::isfinite(value)) return non_finite_text(value);
    // Positive numbers get a leading space and the "0." loses its zero: 0.5 gives " .5", -0.25
    // gives "-.25" and 0 gives " 0".
    std::string text = cstr(std::fabs(value));
    if (text.compare(0, 2, "0.") == 0) text.erase(0, 1);
    return (value < 0 ? "-" : " ") + text;
}

// ---- text to number ----

double val(std::string_view text) {
    size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && is_blank(text[i]))
            ++i;
    };
    skip();
    // "&H" reads hex and "&O" octal; any other letter, or nothing after '&', gives 0. Blanks may
    // sit between the digits, and the first character that is not a digit of the base ends the
    // number.
    if (i < text.size() && text[i] == '&') {
        ++i;
        if (i >= text.size()) return 0;
        char kind = text[i];
        int base = (kind == 'H' || kind == 'h') ? 16 : (kind == 'O' || kind == 'o') ? 8 : 0;
        if (base == 0) return 0;
        ++i;
        std::uint64_t v = 0;
        for (;; ++i) {
            skip();
            if (i >= text.size()) break;
            char c = text[i];
            int digit = is_digit(c)              ? c - '0'
                        : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                        : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                 : 99;
            if (digit >= base) break;
            v = v * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
            // The check runs after each digit, so the value never exceeds 32 bits before the casts
            // below.
            if (v > 0xFFFFFFFFull) raise(kOverflow);
        }
        // A value that fits 16 bits is an Integer, otherwise a Long; a
        // trailing "&" asks for a Long. Both are signed: &HFFFF reads -1.
        bool as_long = i < text.size() && text[i] == '&';
        // &H7FFF gives 32767, &HFFFF gives -1, &HFFFF& gives 65535, &H10000 gives 65536 and
        // &HFFFFFFFF gives -1.
        if (!as_long && v <= 0xFFFF)
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    std::string clean;
    // Blanks between the sign and the digits are skipped, so "- 5" reads -5. A text with no
    // digits, such as "-" or ".", gives 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') clean += '-';
        ++i;
    }
    bool point = false;
    bool any_digit = false;
    int lead_exp = 0;  // decimal exponent of the first significant digit, roughly
    bool significant = false;
    for (;; ++i) {
        skip();
        if (i >= text.size()) break;
        char c = text[i];
        if (is_digit(c)) {
            any_digit = true;
            if (c != '0') significant = true;
            // For "123.4" lead_exp ends at 3, and for "0.05" at -1. It only has to tell overflow
            // from underflow below.
            if (!point && significant) ++lead_exp;
            if (point && !significant) --lead_exp;
            clean += c;
        } else if (c == '.' && !point) {
            point = true;
            clean += c;
        } else {
            break;
        }
    }
    if (!any_digit) return 0;
    long exp = 0;
    // 'D' is taken like 'E'. An exponent letter with no digits after it is ignored, so "5E" reads
    // 5.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        size_t j = i + 1;
        while (j < text.size() && is_blank(text[j]))
            ++j;
        bool negative = false;
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) negative = text[j++] == '-';
        std::string digits;
        for (; j < text.size(); ++j) {
            if (is_digit(text[j])) {
                digits += text[j];
            } else if (!is_blank(text[j])) {
                break;
            }
        }
        if (!digits.empty()) {
            clean += negative ? "e-" : "e";
            clean += digits;
            for (char c : digits)
                exp = std::min(exp * 10 + (c - '0'), 100000L);
            if (negative) exp = -exp;
        }
    }
    double result = 0;
    auto res = std::from_chars(clean.data(), clean.data() + clean.size(), result);
    // Out of range with a positive magnitude exponent is overflow: "1e400" has 1 + 400 > 0 and
    // raises. Otherwise it is underflow and reads 0, as "1e-400" does.
    if (res.ec == std::errc::result_out_of_range) {
        if (significant && lead_exp + exp > 0) raise(kOverflow);
        return 0;
    }
    if (!std::isfinite(result)) raise(kOverflow);
    return result;
}

// Spaces and tabs at either end are allowed. Commas may come after the first integer digit and are
// dropped, so "1,234.5" passes while ",5" does not. An exponent letter needs digits after it.
bool is_numeric(std::string_view text) {
    size_t b = 0;
    size_t e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    std::string_view t = text.substr(b, e - b);
    if (t.empty()) return false;
    size_t i = 0;
    std::string plain;
    if (t[0] == '&') {
        if (t.size() < 3) return false;
        char kind = t[1];
        bool hex = kind == 'H' || kind == 'h';
        if (!hex && kind != 'O' && kind != 'o') return false;
        size_t end = t.size();
        if (t.back() == '&') --end;
        if (end <= 2) return false;
        for (size_t k = 2; k < end; ++k) {
            char c = t[k];
            bool ok = hex ? (is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
                          : (c >= '0' && c <= '7');
            if (!ok) return false;
        }
        plain = std::string(t);
    } else {
        if (t[i] == '+' || t[i] == '-') plain += t[i++];
        bool digits = false;
        while (i < t.size() && (is_digit(t[i]) || (t[i] == ',' && digits))) {
            if (t[i] != ',') plain += t[i];
            digits = true;
            ++i;
        }
        if (i < t.size() && t[i] == '.') {
            plain += t[i++];
            while (i < t.size() && is_digit(t[i])) {
                plain += t[i++];
                digits = true;
            }
        }
        if (!digits) return false;
        if (i < t.size() && (t[i] == 'E' || t[i] == 'e' || t[i] == 'D' || t[i] == 'd')) {
            plain += t[i++];
            if (i < t.size() && (t[i] == '+' || t[i] == '-')) plain += t[i++];
            bool exp_digits = false;
            while (i < t.size() && is_digit(t[i])) {
                plain += t[i++];
                exp_digits = true;
            }
            if (!exp_digits) return false;
        }
        if (i != t.size()) return false;
    }
    // The shape is right, but the value may still not fit: "1e400" or "&H100000000" makes val
    // raise, and that counts as not numeric.
    try {
        val(plain);
    } catch (const RuntimeError&) {
        return false;
    }
    return true;
}

// ---- number marks ----

const NumberMarks& number_marks() {
    MarksState& s = marks_state();
    // Reading the marks loads them from the locale on the first call, unless set_number_marks has
    // already been called.
    if (!s.loaded) load_number_marks_from_locale();
    return s.marks;
}

void set_number_marks(const NumberMarks& marks) {
    MarksState& s = marks_state();
    s.marks = marks;
    s.loaded = true;
}

void load_number_marks_from_locale() {
    NumberMarks marks;
    // A private locale object: the process locale stays as it is.
    locale_t loc = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (loc != static_cast<locale_t>(nullptr)) {
        std::string decimal = nl_langinfo_l(RADIXCHAR, loc);
        std::string group = nl_langinfo_l(THOUSEP, loc);
        freelocale(loc);
        if (!decimal.empty()) marks.decimal = decimal;
        if (!group.empty() && group != marks.decimal) marks.group = group;
        // If the group mark still matches the decimal mark, as when a locale gives "," as its
        // decimal and the default group is also ",", the group becomes the other one of "," and
        // ".".
        if (marks.group == marks.decimal) marks.group = marks.decimal == "," ? "." : ",";
    }
    set_number_marks(marks);
}

// ---- formats ----

std::string format(double value, std::string_view pattern) {
    if (!std::isfinite(value) || pattern.empty()) return cstr(value);
    std::vector<std::string_view> sections = split_sections(pattern);
    // A non-empty second section formats negatives without a minus of its own, so its literals
    // must carry one. A non-empty third section formats zero, and any other case falls back to the
    // first section with a leading "-".
    if (value < 0 && sections.size() >= 2 && !sections[1].empty())
        return apply_section(parse_section(sections[1]), -value, false);
    if (value == 0 && sections.size() >= 3 && !sections[2].empty())
        return apply_section(parse_section(sections[2]), 0, false);
    return apply_section(parse_section(sections[0]), std::fabs(value), value < 0);
}

// ---- rounding and conversions ----

double int_part(double value) {
    return std::floor(value);
}

double fix_part(double value) {
    return std::trunc(value);
}

double round_even(double value) {
    if (!std::isfinite(value)) return value;
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    double r = std::floor(value);
    double diff = value - r;
    if (diff > 0.5) return r + 1;
    if (diff < 0.5) return r;
    return std::fmod(r, 2) == 0 ? r : r + 1;
}

double round_to(double value, int decimals) {
    if (decimals < 0) raise(kInvalidCall);
    if (!std::isfinite(value) || decimals > 22) return value;
    double scale = std::pow(10.0, decimals);
    double scaled = value * scale;
    // From 2^52 (4503599627370496) upward every double is a whole number, so scaling that far
    // leaves nothing to round and the value comes back as it is.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 4503599627370496.0) return value;
    return round_even(scaled) / scale;
}

std::int16_t cint(double value) {
    double r = round_even(value);
    // The rounding happens before the range check, so 32767.5 becomes 32768 and raises. NaN fails
    // the comparison and raises too.
    if (!(r >= -32768 && r <= 32767)) raise(kOverflow);
    return static_cast<std::int16_t>(r);
}

std::int32_t clng(double value) {
    double r = round_even(value);
    if (!(r >= -2147483648.0 && r <= 2147483647.0)) raise(kOverflow);
    return static_cast<std::int32_t>(r);
}

float csng(double value) {
    // Written as a negated comparison so that NaN raises as well.
    if (!(std::fabs(value) <= FLT_MAX)) raise(kOverflow);
    return static_cast<float>(value);
}

// ---- checked arithmetic ----

double checked(double value) {
    if (!std::isfinite(value)) raise(kOverflow);
    return value;
}

double add(double a, double b) {
    return checked(a + b);
}
double sub(double a, double b) {
    return checked(a - b);
}
double mul(double a, double b) {
    return checked(a * b);
}

double div(double a, double b) {
    // A zero divisor raises division by zero before any division, 0/0 included. Every other result
    // that is not finite raises overflow.
    if (b == 0) raise(kDivisionByZero);
    return checked(a / b);
}

double power(double base, double exponent) {
    // A negative base only takes whole exponents, and a zero base takes no negative ones; both
    // raise an invalid call.
    if (base < 0 && std::trunc(exponent) != exponent) raise(kInvalidCall);
    if (base == 0 && exponent < 0) raise(kInvalidCall);
    return checked(std::pow(base, exponent));
}

double sqrt_checked(double value) {
    if (value < 0) raise(kInvalidCall);
    return checked(std::sqrt(value));
}

double log_checked(double value) {
    if (!(value > 0)) raise(kInvalidCall);
    return checked(std::log(value));
}

double exp_checked(double value) {
    return checked(std::exp(value));
}

// ---- text helpers ----

std::string ltrim(std::string_view text) {
    // Only spaces are trimmed, and tabs are kept.
    size_t b = text.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(text.substr(b));
}

std::string rtrim(std::string_view text) {
    size_t e = text.find_last_not_of(' ');
    return e == std::string_view::npos ? std::string() : std::string(text.substr(0, e + 1));
}

std::string trim(std::string_view text) {
    return ltrim(rtrim(text));
}

std::string mid(std::string_view text, size_t start1, size_t length) {
    // start1 counts characters from 1, and 0 raises. A length of npos takes the rest of the text.
    if (start1 == 0) raise(kInvalidCall);
    size_t from = offset_of(text, start1 - 1);
    std::string_view rest = text.substr(from);
    if (length == std::string::npos) return std::string(rest);
    return std::string(rest.substr(0, offset_of(rest, length)));
}

std::string left(std::string_view text, size_t length) {
    return std::string(text.substr(0, offset_of(text, length)));
}

std::string right(std::string_view text, size_t length) {
    size_t count = utf8_length(text);
    // A length of at least the character count returns the whole text.
    if (length >= count) return std::string(text);
    return std::string(text.substr(offset_of(text, count - length)));
}

size_t instr(std::string_view text, std::string_view what, size_t start1) {
    if (start1 == 0) raise(kInvalidCall);
    size_t count = utf8_length(text);
    // A start past the last character finds nothing, and an empty search text is found at start1
    // itself.
    if (start1 > count) return 0;
    if (what.empty()) return start1;
    size_t found = text.find(what, offset_of(text, start1 - 1));
    if (found == std::string_view::npos) return 0;
    // The byte offset of the match becomes a 1-based character position: "àb" searched for "b"
    // gives 2, not 3.
    return utf8_length(text.substr(0, found)) + 1;
}

std::string lcase(std::string_view text) {
    return map_case(text, to_lower, false);
}

std::string ucase(std::string_view text) {
    return map_case(text, to_upper, true);
}

std::string fixed_width(std::string_view text, size_t n) {
    // The text is cut to n characters and then padded with spaces to n, so the result is always n
    // characters long.
    std::string out = left(text, n);
    size_t count = utf8_length(out);
    if (count < n) out.append(n - count, ' ');
    return out;
}

}  // namespace rt
