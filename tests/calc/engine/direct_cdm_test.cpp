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
