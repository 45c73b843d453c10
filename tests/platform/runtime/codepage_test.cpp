/*
 * Checks conversion between the single-byte code page and UTF-8, and the UTF-8 counting helpers.
 * Tests cover a round trip of all 256 bytes, selected byte-to-character pairs, characters the page
 * lacks, invalid UTF-8, and character counts, sizes and offsets; a randomized test holds
 * whole-text conversion to per-character conversion in both directions.
 */
#include "platform/runtime/codepage.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

TEST(Codepage, EveryByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    std::string utf8 = rt::cp1252_to_utf8(all);
    // Every byte, even those kept as C1 controls such as 0x81, becomes exactly one character.
    EXPECT_EQ(rt::utf8_length(utf8), 256u);
    EXPECT_EQ(rt::utf8_to_cp1252(utf8), all);
}

TEST(Codepage, CharactersOfTheHighBytes) {
    const struct {
        unsigned char byte;
        const char* utf8;
    } cases[] = {
        {0x41, "A"},      {0x80, "€"},      {0x81, "\u0081"}, {0x8A, "Š"}, {0x8D, "\u008D"},
        {0x8F, "\u008F"}, {0x90, "\u0090"}, {0x92, "’"},      {0x96, "–"}, {0x99, "™"},
        {0x9D, "\u009D"}, {0x9F, "Ÿ"},      {0xA0, "\u00A0"}, {0xE8, "è"}, {0xFF, "ÿ"},
        {0x00, ""},  // the zero byte: its text is built below
    };
    for (const auto& c : cases) {
        std::string byte(1, static_cast<char>(c.byte));
        // A string built from a const char* stops at the first NUL, so the zero byte's expected
        // text is made here as one NUL byte.
        std::string utf8 = c.byte == 0 ? std::string(1, '\0') : std::string(c.utf8);
        EXPECT_EQ(rt::cp1252_to_utf8(byte), utf8) << int(c.byte);
        EXPECT_EQ(rt::utf8_to_cp1252(utf8), byte) << int(c.byte);
    }
}

TEST(Codepage, CharactersWithoutAByteAndInvalidUtf8) {
    // Beyond the code page: "?" per character.
    EXPECT_EQ(rt::utf8_to_cp1252("日本 €"), "?? \x80");
    // 0x80 and 0x9F hold € and Ÿ in this page, so U+0080 and U+009F have no byte of their own.
    EXPECT_EQ(rt::utf8_to_cp1252("\u0080\u009F😀"), "???");
    // Invalid sequences: each byte stands for itself.
    EXPECT_EQ(rt::utf8_to_cp1252("\xFF"), "\xFF");
    EXPECT_EQ(rt::utf8_to_cp1252("a\xC3"), "a\xC3");
    EXPECT_EQ(rt::utf8_to_cp1252("\xE8x"), "\xE8x");
    EXPECT_EQ(rt::utf8_to_cp1252("\xC0\xAF"), "\xC0\xAF");          // overlong
    EXPECT_EQ(rt::utf8_to_cp1252("\xED\xA0\x80"), "\xED\xA0\x80");  // surrogate
    EXPECT_EQ(rt::utf8_to_cp1252("\xE2\x82"), "\xE2\x82");          // cut short
}

TEST(Codepage, LengthsAndOffsetsCountCharacters) {
    EXPECT_EQ(rt::utf8_length(""), 0u);
    // à is two bytes and € three: nine bytes, six characters.
    EXPECT_EQ(rt::utf8_length("città€"), 6u);
    EXPECT_EQ(rt::utf8_length("😀a"), 2u);
    EXPECT_EQ(rt::utf8_length("\xFF\xC3"), 2u);
    // Size in bytes of the character starting at the offset, and 0 at the end of the text.
    EXPECT_EQ(rt::utf8_char_size("a€", 1), 3u);
    EXPECT_EQ(rt::utf8_char_size("a€", 3), 1u);  // inside a character
    EXPECT_EQ(rt::utf8_char_size("a€", 4), 0u);
    EXPECT_EQ(rt::utf8_char_size("\xE2\x82", 0), 1u);
    // Byte position of the character with that index: c, i, t, t and two-byte à put index 5 at
    // byte 6; an index past the end gives the text's size.
    EXPECT_EQ(rt::utf8_offset("città€x", 5), 6u);
    EXPECT_EQ(rt::utf8_offset("città€x", 6), 9u);
    EXPECT_EQ(rt::utf8_offset("città", 99), 6u);
}

// Random texts of long ASCII runs between other bytes, against a conversion
// one character at a time: a text converts as its characters do, each alone.
TEST(Codepage, ATextConvertsAsItsCharactersOneByOne) {
    // A fixed seed makes any failing text repeat.
    std::mt19937 random(20261215);
    // Pieces a text is made of: ASCII, the bytes above it, and UTF-8 of one
    // to four bytes, whole, cut short or stray.
    const std::string pieces[] = {"\x80",
                                  "\x9F",
                                  "\xE8",
                                  "\xFF",
                                  "\xC3\xA8",
                                  "\xE2\x82\xAC",
                                  "\xF0\x9F\x98\x80",
                                  "\xE2\x82",
                                  "\xBF",
                                  "\xED\xA0\x80",
                                  "\xC0\xAF",
                                  "\x7F",
                                  std::string(1, '\0')};
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        const int parts = static_cast<int>(random() % 12);
        for (int k = 0; k < parts; ++k) {
            if (random() % 2) {
                const std::size_t run = random() % 70;
                for (std::size_t i = 0; i < run; ++i)
                    text += static_cast<char>(0x20 + random() % 0x5F);
            } else if (random() % 2) {
                text += pieces[random() % std::size(pieces)];
            } else {
                text += static_cast<char>(random() % 256);
            }
        }
        SCOPED_TRACE(::testing::PrintToString(text));
        std::string utf8, cp1252;
        // Each byte converts on its own, so the expected UTF-8 is built a byte at a time.
        for (char byte : text)
            utf8 += rt::cp1252_to_utf8(std::string(1, byte));
        for (std::size_t pos = 0; pos < text.size();) {
            // Splits the text at the character boundaries utf8_char_size finds, so each piece
            // converts alone.
            const std::size_t size = rt::utf8_char_size(text, pos);
            cp1252 += rt::utf8_to_cp1252(text.substr(pos, size));
            pos += size;
        }
        EXPECT_EQ(rt::cp1252_to_utf8(text), utf8);
        EXPECT_EQ(rt::utf8_to_cp1252(text), cp1252);
        // Converting the byte-by-byte UTF-8 back restores the original text.
        EXPECT_EQ(rt::utf8_to_cp1252(utf8), text);
    }
}

}  // namespace
