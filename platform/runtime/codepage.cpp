/*
 * Converts text between Windows-1252 bytes and UTF-8, and counts and locates characters in UTF-8.
 * Bytes 0x80 to 0x9F are looked up in a 32-entry table, and every other byte is its own code
 * point. Both converters copy each run of ASCII whole, since it is the same in both encodings, and
 * then handle one non-ASCII unit. The decoder checks UTF-8 strictly and reports each character's
 * byte count. That count drives the length and offset functions as well as the UTF-8 to
 * Windows-1252 converter.
 */
#include "platform/runtime/codepage.h"

#include <cstdint>

namespace rt {

namespace {

// Characters of the bytes 0x80 to 0x9F; the rest of the code page equals
// Latin-1 (the byte is the code point).
constexpr char32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// Only 0x80 to 0x9F go through the table (0x85 reads kHigh[5]); any other byte, such as 0x41 or
// 0xE9, is returned unchanged as its code point.
char32_t byte_to_char(std::uint8_t b) {
    return (b >= 0x80 && b < 0xA0) ? kHigh[b - 0x80] : b;
}

// The byte of a character, or -1 when the code page has none.
int char_to_byte(char32_t c) {
    // ASCII and U+00A0 to U+00FF map to their own byte; anything else is searched for among the 32
    // table entries, and a match at index i gives byte 0x80 + i.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == c) return 0x80 + i;
    }
    return -1;
}

// Picks 1 to 4 bytes by range; for U+00E9 this gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F)
// = 0xA9.
void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::uint8_t byte_at(std::string_view text, size_t pos) {
    return static_cast<std::uint8_t>(text[pos]);
}

bool continuation(std::string_view text, size_t pos, std::uint8_t low = 0x80,
                  std::uint8_t high = 0xBF) {
    // Returns false past the end, so a sequence cut off at the end of the text fails as invalid
    // without any read beyond it.
    if (pos >= text.size()) return false;
    std::uint8_t b = byte_at(text, pos);
    return b >= low && b <= high;
}

// Decodes the character at `pos`; `size` receives its byte count (1 for an
// invalid byte, whose value is then returned as a negative number).
long decode(std::string_view text, size_t pos, size_t& size) {
    std::uint8_t b = byte_at(text, pos);
    size = 1;
    if (b < 0x80) return b;
    // Lead bytes 0xC0 and 0xC1 fall outside this range because they could only encode overlong
    // ASCII; they reach the final return as invalid.
    if (b >= 0xC2 && b <= 0xDF) {
        if (!continuation(text, pos + 1)) return -1;
        size = 2;
        return ((b & 0x1F) << 6) | (byte_at(text, pos + 1) & 0x3F);
    }
    if (b >= 0xE0 && b <= 0xEF) {
        // Overlong forms and surrogates are not valid.
        std::uint8_t low = b == 0xE0 ? 0xA0 : 0x80;
        // After 0xE0 a second byte below 0xA0 would be overlong; after 0xED one above 0x9F would
        // encode U+D800 to U+DFFF.
        std::uint8_t high = b == 0xED ? 0x9F : 0xBF;
        if (!continuation(text, pos + 1, low, high) || !continuation(text, pos + 2)) return -1;
        size = 3;
        return ((b & 0x0F) << 12) | ((byte_at(text, pos + 1) & 0x3F) << 6) |
               (byte_at(text, pos + 2) & 0x3F);
    }
    if (b >= 0xF0 && b <= 0xF4) {
        // After 0xF0 a second byte below 0x90 is overlong, and after 0xF4 one above 0x8F would
        // exceed U+10FFFF.
        std::uint8_t low = b == 0xF0 ? 0x90 : 0x80;
        std::uint8_t high = b == 0xF4 ? 0x8F : 0xBF;
        if (!continuation(text, pos + 1, low, high) || !continuation(text, pos + 2) ||
            !continuation(text, pos + 3))
            return -1;
        size = 4;
        return ((b & 0x07) << 18) | ((byte_at(text, pos + 1) & 0x3F) << 12) |
               ((byte_at(text, pos + 2) & 0x3F) << 6) | (byte_at(text, pos + 3) & 0x3F);
    }
    return -1;
}

// The length of the run of ASCII bytes at `pos`: the same in both encodings,
// copied whole.
size_t ascii_run(std::string_view text, size_t pos) {
    const char* p = text.data();
    const size_t n = text.size();
    size_t end = pos;
    while (end < n && static_cast<std::uint8_t>(p[end]) < 0x80)
        ++end;
    return end - pos;
}

}  // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // The output is at least as long as the input, since each high byte grows to 2 or 3 bytes,
        // so the reserve is only a lower bound.
        const size_t run = ascii_run(bytes, pos);
        out.append(bytes.data() + pos, run);
        pos += run;
        if (pos < bytes.size())
            append_utf8(out, byte_to_char(static_cast<std::uint8_t>(bytes[pos++])));
    }
    return out;
}

std::string utf8_to_cp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t run = ascii_run(text, pos);
        out.append(text.data() + pos, run);
        pos += run;
        // The text may end right after an ASCII run, and decode reads text[pos] without a bounds
        // check.
        if (pos == text.size()) break;
        size_t size = 0;
        long c = decode(text, pos, size);
        // An invalid byte is copied unchanged with size 1, so the loop still advances.
        if (c < 0) {
            out += text[pos];
        } else {
            int b = char_to_byte(static_cast<char32_t>(c));
            out += b < 0 ? '?' : static_cast<char>(b);
        }
        pos += size;
    }
    return out;
}

size_t utf8_length(std::string_view text) {
    size_t count = 0;
    // utf8_char_size is at least 1 while pos is inside the text, so the loop always ends.
    for (size_t pos = 0; pos < text.size(); pos += utf8_char_size(text, pos))
        ++count;
    return count;
}

size_t utf8_char_size(std::string_view text, size_t pos) {
    if (pos >= text.size()) return 0;
    size_t size = 0;
    decode(text, pos, size);
    return size;
}

size_t utf8_offset(std::string_view text, size_t index) {
    size_t pos = 0;
    // For "añb" and index 2: 'a' adds 1 and 'ñ' adds 2, giving byte 3; an index past the end stops
    // at text.size().
    while (index > 0 && pos < text.size()) {
        pos += utf8_char_size(text, pos);
        --index;
    }
    return pos;
}

}  // namespace rt
