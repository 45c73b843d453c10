// Text files of notes and comments: Windows-1252 while every character fits
// and its bytes read back as the same text, UTF-8 otherwise.
#include "calc/engine/logica/testo_file.h"

#include <gtest/gtest.h>

namespace calc {
namespace {

rt::Bytes b(std::string_view s) {
    return rt::Bytes(s.begin(), s.end());
}

TEST(TestoFile, BytesOfEachKindOfText) {
    struct Caso {
        const char* nome;
        const char* testo;
        rt::Bytes attesi;
    };
    const Caso casi[] = {
        {"ascii", "Nota 1\r\nriga 2", b("Nota 1\r\nriga 2")},
        {"empty", "", {}},
        // "è" and "€" have Windows-1252 bytes.
        {"windows-1252", "caff\xC3\xA8 5\xE2\x82\xAC", b("caff\xE8 5\x80")},
        // "Ω" has none: the whole text stays UTF-8, "è" too.
        {"utf-8", "\xCE\xA9 caff\xC3\xA8", b("\xCE\xA9 caff\xC3\xA8")},
        // "Ã©" and "â‚¬" fit Windows-1252, but their bytes (C3 A9, E2 82 AC)
        // are valid UTF-8 and would read back as "é" and "€": UTF-8.
        {"1252 bytes that read as utf-8", "\xC3\x83\xC2\xA9", b("\xC3\x83\xC2\xA9")},
        {"1252 euro sign that reads as utf-8", "5 \xC3\xA2\xE2\x80\x9A\xC2\xAC",
         b("5 \xC3\xA2\xE2\x80\x9A\xC2\xAC")},
        // Beside a byte that is not UTF-8 ("è" E8) the same pair reads back
        // as typed, so the text stays Windows-1252.
        {"mixed", "caff\xC3\xA8 \xC3\x83\xC2\xA9", b("caff\xE8 \xC3\xA9")},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(testo_file::codifica(c.testo), c.attesi) << c.nome;
        EXPECT_EQ(testo_file::decodifica(c.attesi), c.testo) << c.nome;
    }
}

TEST(TestoFile, ReadsAnyBytes) {
    // Not valid UTF-8: each byte a Windows-1252 character.
    EXPECT_EQ(testo_file::decodifica(b("\xE8\xE9")), "\xC3\xA8\xC3\xA9");
    EXPECT_EQ(testo_file::decodifica(b("a\xC3")), "a\xC3\x83");  // a cut UTF-8 sequence
    EXPECT_EQ(testo_file::decodifica(b("\xC3\xA8")), "\xC3\xA8");
    // Every byte value survives a read and a write.
    rt::Bytes tutti;
    for (int i = 0; i < 256; ++i)
        tutti.push_back(static_cast<std::uint8_t>(i));
    EXPECT_EQ(testo_file::codifica(testo_file::decodifica(tutti)), tutti);
}

}  // namespace
}  // namespace calc
