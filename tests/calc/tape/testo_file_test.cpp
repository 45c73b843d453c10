// Text files of notes and comments: Windows-1252 while every character fits,
// UTF-8 otherwise, and either read back to the same text.
#include "calc/tape/testo_file.h"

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
