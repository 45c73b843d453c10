// The two windows' records of the state file, against bytes written by hand
// for each field kind, and the checks that refuse a bad range whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calc/complexvec/record_cv.h"

namespace calc::stato {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The 25 bytes of record n.
Bytes record(const rt::RecordBuffer& f, int n) {
    // Records are numbered from 1: record n covers bytes (n - 1) * 25 up to n * 25, so record 2107
    // starts at byte 52650.
    const Bytes& b = f.bytes();
    return Bytes(b.begin() + (n - 1) * 25, b.begin() + n * 25);
}

// Numbers and flags are stored in the first bytes of a record and the rest is zero-filled.
Bytes con_zeri(Bytes b) {
    b.resize(25, 0);
    return b;
}

// Text records are padded to 25 bytes with spaces.
Bytes testo25(const std::string& t) {
    Bytes b(t.begin(), t.end());
    b.resize(25, ' ');
    return b;
}

TEST(RecordCv, FieldKindsAsBytes) {
    RecordCv r;
    r.stato.stack_angolo[0] = 1.5;
    r.stato.stack_modulo[7] = -2;
    r.immesso = true;
    r.sollevamento = 1;
    r.flag_d = -1;
    r.stato.testo_modulo = " 5";
    r.modo_memoria = 2;
    r.altre_funzioni = false;
    r.celle[0] = "5.00";
    r.polare = true;
    r.testi[7] = "\u00E8";
    rt::RecordBuffer f(25);
    scrivi_cv(f, r);
    // The conversion window's range ends at record 2163, so the buffer grows to 2163 full records.
    EXPECT_EQ(f.bytes().size(), 2163u * 25);
    // Doubles are little-endian IEEE 754: 1.5 is 0x3FF8000000000000, stored low byte first, and -2
    // is 0xC000000000000000.
    EXPECT_EQ(record(f, 2107), con_zeri({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}));
    EXPECT_EQ(record(f, 2123), con_zeri({0, 0, 0, 0, 0, 0, 0, 0xC0}));
    // A typed flag is a 16-bit tag, 2 for this kind, followed by the 16-bit value -1.
    EXPECT_EQ(record(f, 2126), con_zeri({2, 0, 0xFF, 0xFF}));
    EXPECT_EQ(record(f, 2128), testo25(""));
    // Plain 16-bit integers: sollevamento 1 gives {1, 0}, and immesso true gives -1, stored as
    // {0xFF, 0xFF}.
    EXPECT_EQ(record(f, 2129), con_zeri({1, 0}));
    EXPECT_EQ(record(f, 2130), con_zeri({0xFF, 0xFF}));
    // A length-prefixed text: a 16-bit length of 2, then the bytes " 5".
    EXPECT_EQ(record(f, 2131), con_zeri({2, 0, ' ', '5'}));
    EXPECT_EQ(record(f, 2132), con_zeri({0, 0}));
    EXPECT_EQ(record(f, 2135), con_zeri({2, 0}));
    EXPECT_EQ(record(f, 2138), con_zeri({2, 0, 0, 0}));
    EXPECT_EQ(record(f, 2139), testo25("5.00"));
    EXPECT_EQ(record(f, 2155), con_zeri({2, 0, 0xFF, 0xFF}));
    // Texts are written one byte per character, so the single character becomes the byte 0xE8.
    EXPECT_EQ(record(f, 2163), testo25("\xE8"));
    // Records of other windows are not touched.
    EXPECT_EQ(record(f, 2106), Bytes(25, 0));

    RecordCv letto;
    ASSERT_TRUE(leggi_cv(f, letto));
    EXPECT_EQ(letto.stato.stack_angolo[0], 1.5);
    EXPECT_EQ(letto.stato.testo_modulo, " 5");
    EXPECT_TRUE(letto.immesso);
    EXPECT_EQ(letto.flag_d, -1);
    EXPECT_EQ(letto.celle[0], "5.00");
    EXPECT_EQ(letto.testi[7], "\u00E8");
}

TEST(RecordCv, BadValuesRefuseTheWholeRange) {
    RecordCv r;
    rt::RecordBuffer buono(25);
    scrivi_cv(buono, r);
    struct Guasto {
        const char* nome;
        int record;
        Bytes byte;
    } guasti[] = {
        {"modo_memoria 3", 2135, {3, 0}},
        {"sollevamento 2", 2129, {2, 0}},
        {"flag of a string type", 2126, {8, 0, 1, 0}},
        {"flag 5", 2155, {2, 0, 5, 0}},
        {"text longer than its record", 2131, {40, 0, 'a'}},
        {"infinite number", 2110, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F}},
        {"not a number", 2124, {1, 0, 0, 0, 0, 0, 0xF8, 0x7F}},
    };
    for (const Guasto& g : guasti) {
        SCOPED_TRACE(g.nome);
        Bytes b = buono.bytes();
        for (std::size_t i = 0; i < g.byte.size(); ++i)
            b[(g.record - 1) * 25 + i] = g.byte[i];
        rt::RecordBuffer f(25, b);
        RecordCv letto;
        letto.modo_memoria = 1;
        // Each fault is patched into an otherwise good file. The reader refuses the whole range
        // and leaves letto as it was, so modo_memoria keeps its 1.
        EXPECT_FALSE(leggi_cv(f, letto));
        EXPECT_EQ(letto.modo_memoria, 1);
    }
    // A file cut inside the range.
    Bytes corto = buono.bytes();
    // The file is cut 3 bytes into record 2151, inside the range, and the read fails.
    corto.resize(2150 * 25 + 3);
    RecordCv letto;
    EXPECT_FALSE(leggi_cv(rt::RecordBuffer(25, corto), letto));
}

TEST(RecordVe, FieldKindsAsBytes) {
    RecordVe r;
    r.immesso_xyz = {true, false, true};
    r.modulo_ve = -0.5;
    r.modo_quaterne = true;
    r.polare = true;
    r.gradi = false;
    r.quaterne[0][0] = "1.00";
    r.entrata[1] = "\u00DF";
    r.vettore_z[2] = 2;
    r.vettori[2][3] = "-3.50";
    r.cornici = {false, false, true, true};
    rt::RecordBuffer f(25);
    scrivi_ve(f, r);
    // The vector window's range ends at record 2521.
    EXPECT_EQ(f.bytes().size(), 2521u * 25);
    // Booleans here are texts: "-1" for true and "0" for false. The frame flags use "True" and
    // "False".
    EXPECT_EQ(record(f, 2440), testo25("-1"));
    EXPECT_EQ(record(f, 2441), testo25("0"));
    // The double -0.5 is 0xBFE0000000000000, stored low byte first.
    EXPECT_EQ(record(f, 2444), con_zeri({0, 0, 0, 0, 0, 0, 0xE0, 0xBF}));
    EXPECT_EQ(record(f, 2465), testo25("-1"));
    // The polar flag is stored as a typed flag, tag 2 with value -1, and degrees as tag 2 with
    // value 0.
    EXPECT_EQ(record(f, 2472), con_zeri({2, 0, 0xFF, 0xFF}));
    EXPECT_EQ(record(f, 2473), con_zeri({2, 0, 0, 0}));
    EXPECT_EQ(record(f, 2474), testo25("1.00"));
    EXPECT_EQ(record(f, 2491), testo25("\xDF"));
    EXPECT_EQ(record(f, 2505), con_zeri({0, 0, 0, 0, 0, 0, 0, 0x40}));
    EXPECT_EQ(record(f, 2517), testo25("-3.50"));
    EXPECT_EQ(record(f, 2518), testo25("False"));
    EXPECT_EQ(record(f, 2521), testo25("True"));

    RecordVe letto;
    ASSERT_TRUE(leggi_ve(f, letto));
    EXPECT_EQ(letto.immesso_xyz, r.immesso_xyz);
    EXPECT_EQ(letto.modulo_ve, -0.5);
    EXPECT_EQ(letto.entrata[1], "\u00DF");
    EXPECT_EQ(letto.cornici, r.cornici);
    EXPECT_TRUE(letto.polare);
}

TEST(RecordVe, BadValuesRefuseTheWholeRange) {
    RecordVe r;
    rt::RecordBuffer buono(25);
    scrivi_ve(buono, r);
    // Each case is refused: a non-numeric boolean text, a frame flag that is neither True nor
    // False, a flag value of 7, and negative infinity.
    for (auto [record_, byte] : {std::pair<int, Bytes>{2440, {'x'}},
                                 {2518, {'M', 'a', 'y', 'b', 'e'}},
                                 {2472, {2, 0, 7, 0}},
                                 {2500, {0, 0, 0, 0, 0, 0, 0xF0, 0xFF}}}) {
        SCOPED_TRACE(record_);
        Bytes b = buono.bytes();
        for (std::size_t i = 0; i < byte.size(); ++i)
            b[(record_ - 1) * 25 + i] = byte[i];
        RecordVe letto;
        EXPECT_FALSE(leggi_ve(rt::RecordBuffer(25, b), letto));
    }
}

}  // namespace
}  // namespace calc::stato
