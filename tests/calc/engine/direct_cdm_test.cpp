// direct.cdm: the chosen path as one Windows-1252 line with CR LF, read back
// from its first line, written whole or not at all.
#include "calc/engine/direct_cdm.h"

#include <gtest/gtest.h>

#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"

namespace calc {
namespace {

rt::Bytes b(std::string_view s) {
    return rt::Bytes(s.begin(), s.end());
}

TEST(DirectCdm, BytesOfThePath) {
    struct Caso {
        const char* percorso;
        rt::Bytes attesi;
    };
    const Caso casi[] = {
        {"C:\\dati\\stato.mcd", b("C:\\dati\\stato.mcd\r\n")},
        {"stato.mcd", b("stato.mcd\r\n")},
        // "è" is one Windows-1252 byte.
        {"/home/u/caff\xC3\xA8.mcd", b("/home/u/caff\xE8.mcd\r\n")},
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(direct::codifica(c.percorso), c.attesi) << c.percorso;
        EXPECT_EQ(direct::decodifica(c.attesi), c.percorso) << c.percorso;
    }
}

// A path one Windows-1252 line cannot hold goes as its own bytes after the
// UTF-8 mark, and comes back whole; a file of the older kind that begins
// with other bytes is still one Windows-1252 line.
TEST(DirectCdm, APathWindows1252CannotHoldKeepsItsBytes) {
    const std::string marca = "\xEF\xBB\xBF";
    const char* const percorsi[] = {
        "/home/\xD0\xAE\xD1\x80\xD0\xB8\xD0\xB9/stato.mcd",  // Cyrillic
        "/home/\xE6\x95\xB0/stato.mcd",                      // CJK
        "/home/caff\xE8/stato.mcd",                          // Latin-1 bytes, no UTF-8
        "/home/two\nlines/stato.mcd",
        "/home/cr\r/stato.mcd",
        "/home/ends in a break\r\n",
    };
    for (const char* p : percorsi) {
        const rt::Bytes attesi = b(marca + p + "\r\n");
        EXPECT_EQ(direct::codifica(p), attesi) << p;
        EXPECT_EQ(direct::decodifica(attesi), p) << p;
    }
    EXPECT_EQ(direct::decodifica(b("\xEF\xBB\xBF/a.mcd")), "/a.mcd");
    EXPECT_EQ(direct::decodifica(b("\xEF\xBB/a.mcd\r\n")), "\xC3\xAF\xC2\xBB/a.mcd");
}

TEST(DirectCdm, ReadsTheFirstLineOfAnyFile) {
    EXPECT_EQ(direct::decodifica(b("a.mcd")), "a.mcd");
    EXPECT_EQ(direct::decodifica(b("a.mcd\nb.mcd\r\n")), "a.mcd");
    EXPECT_EQ(direct::decodifica(b("\r\n")), "");
    EXPECT_EQ(direct::decodifica({}), std::nullopt);
}

TEST(DirectCdm, WrittenInTheProgramFolder) {
    svc::Fakes fakes = svc::install_fakes();
    const std::string cartella = fakes.paths->program_folder();
    const std::string file = rt::native_path(cartella + "\\direct.cdm");
    ASSERT_TRUE(direct::scrivi(cartella, "/dati/stato.mcd"));
    EXPECT_EQ(rt::read_file(file), b("/dati/stato.mcd\r\n"));
    ASSERT_TRUE(direct::scrivi(cartella + "\\", "/dati/altro.mcd"));
    EXPECT_EQ(rt::read_file(file), b("/dati/altro.mcd\r\n"));
    // A program folder that does not exist: nothing written, false.
    EXPECT_FALSE(direct::scrivi(cartella + "\\nowhere", "x.mcd"));
    EXPECT_EQ(rt::read_file(file), b("/dati/altro.mcd\r\n"));
}

}  // namespace
}  // namespace calc
