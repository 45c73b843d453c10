// The equation window's records of the state file, exact to the byte, and
// the checks that refuse a bad file.
#include "calc/solvers/stato_equazioni.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace calc::equazioni {
namespace {

constexpr std::size_t kRec = 25;

// Records are numbered from 1, so record r covers bytes (r-1)*25 up to r*25; record 2164 starts at
// byte 54075.
rt::Bytes record(const rt::RecordBuffer& f, int r) {
    const auto& b = f.bytes();
    return rt::Bytes(b.begin() + (r - 1) * kRec, b.begin() + r * kRec);
}

// Builds the expected text record: the string is followed by spaces up to 25 bytes, so it must be
// at most 25 characters long.
rt::Bytes testo(const char* t) {
    rt::Bytes b(kRec, ' ');
    std::memcpy(b.data(), t, std::strlen(t));
    return b;
}

// Builds the expected binary record: the given leading bytes, then zero bytes to the end of the
// record.
rt::Bytes con_zeri(std::initializer_list<std::uint8_t> inizio) {
    rt::Bytes b(kRec, 0);
    std::copy(inizio.begin(), inizio.end(), b.begin());
    return b;
}

// Sets fields across the whole range. The 30-character coefficient checks cutting at 25, and the
// trailing space in the first caption checks that reading drops it.
StatoEquazioni esempio() {
    StatoEquazioni s;
    s.radice_scelta = 2;
    s.radice_re[1] = 1;
    s.radice_im[2] = -2;
    s.testo_eq = "3.00";
    s.compatta = -1;
    s.eco[0] = {"+3.00 ", 460, -1};
    s.eco[2] = {"", 1000, -1};
    s.text6[16] = "1,234.00";
    s.coefficienti[4] = std::string(30, '7');
    s.sol[1] = "1.00 - 2.00i";
    s.frame1_visibile = -1;
    s.livello = 2;
    return s;
}

TEST(StatoEquazioni, RecordsExactToTheByte) {
    rt::RecordBuffer f(kRec);
    scrivi(f, esempio());
    // Writing into an empty buffer grows it to 2534 records, the last of which holds livello.
    EXPECT_EQ(f.record_count(), 2534u);
    EXPECT_EQ(record(f, 2164), testo(""));
    // Integers are stored as 16-bit little-endian values, so 2 becomes 02 00 and the flag value -1
    // becomes FF FF.
    EXPECT_EQ(record(f, 2166), con_zeri({0x02, 0x00}));
    // Doubles are stored as little-endian IEEE 754 values: 1.0 is 0x3FF0000000000000, so only the
    // last two bytes are nonzero.
    EXPECT_EQ(record(f, 2167), con_zeri({0, 0, 0, 0, 0, 0, 0xF0, 0x3F}));  // 1
    EXPECT_EQ(record(f, 2170), con_zeri({0, 0, 0, 0, 0, 0, 0x00, 0xC0}));  // -2
    EXPECT_EQ(record(f, 2185), testo("3.00"));
    EXPECT_EQ(record(f, 2186), con_zeri({0xFF, 0xFF}));              // -1
    EXPECT_EQ(record(f, 2229), testo("1,234.00"));                   // Text6(16)
    EXPECT_EQ(record(f, 2268), testo("7777777777777777777777777"));  // cut to 25
    EXPECT_EQ(record(f, 2269), testo("+3.00"));
    // 460 is 1.796875 times 2^8, which gives 0x407CC00000000000.
    EXPECT_EQ(record(f, 2270), con_zeri({0, 0, 0, 0, 0, 0xC0, 0x7C, 0x40}));  // 460
    EXPECT_EQ(record(f, 2271), con_zeri({0, 0, 0, 0, 0, 0, 0xF0, 0xBF}));     // -1
    EXPECT_EQ(record(f, 2275), con_zeri({0, 0, 0, 0, 0, 0x40, 0x8F, 0x40}));  // Label13 at 1000
    EXPECT_EQ(record(f, 2310), testo("1.00 - 2.00i"));
    EXPECT_EQ(record(f, 2321), con_zeri({0, 0, 0, 0, 0, 0, 0xF0, 0xBF}));
    // 2.0 is 0x4000000000000000, so only the top byte is set.
    EXPECT_EQ(record(f, 2534), con_zeri({0, 0, 0, 0, 0, 0, 0x00, 0x40}));  // 2
    // Records between the ranges belong to other windows and stay zero.
    EXPECT_EQ(record(f, 2322), rt::Bytes(kRec, 0));
    EXPECT_EQ(record(f, 2533), rt::Bytes(kRec, 0));
}

TEST(StatoEquazioni, OtherWindowsRecordsStay) {
    // The buffer is prefilled with 0xAB and is larger than the range, so writing must keep its
    // size and touch only its own records.
    rt::RecordBuffer f(kRec, rt::Bytes(3034 * kRec, 0xAB));
    scrivi(f, esempio());
    EXPECT_EQ(f.bytes().size(), 3034 * kRec);
    // These records sit just outside each written range, on both sides of the gap between 2321 and
    // 2534.
    for (int r : {1, 2163, 2322, 2533, 2535, 3034})
        EXPECT_EQ(record(f, r), rt::Bytes(kRec, 0xAB)) << r;
}

TEST(StatoEquazioni, RoundTrip) {
    rt::RecordBuffer f(kRec);
    StatoEquazioni a = esempio();
    scrivi(f, a);
    StatoEquazioni b;
    ASSERT_TRUE(leggi(f, b));
    EXPECT_EQ(b.radice_scelta, 2);
    EXPECT_EQ(b.radice_im[2], -2);
    EXPECT_EQ(b.testo_eq, "3.00");
    EXPECT_EQ(b.eco[0].didascalia, "+3.00");
    EXPECT_EQ(b.eco[0].sinistra, 460);
    EXPECT_EQ(b.text6[16], "1,234.00");
    // The coefficient comes back as the 25 characters that were stored, not the 30 that were set.
    EXPECT_EQ(b.coefficienti[4], std::string(25, '7'));
    EXPECT_EQ(b.livello, 2);
    EXPECT_EQ(b.frame1_visibile, -1);
}

TEST(StatoEquazioni, RecordsNeverWrittenReadAsEmpty) {
    // A file written by the main window alone: the range is all zero bytes.
    rt::RecordBuffer f(kRec, rt::Bytes(2829 * kRec, 0));
    StatoEquazioni s;
    // The nonzero preset shows that reading overwrites the field with the zero it finds.
    s.radice_scelta = 3;
    ASSERT_TRUE(leggi(f, s));
    EXPECT_EQ(s.radice_scelta, 0);
    EXPECT_EQ(s.text6[0], "");
    EXPECT_EQ(s.sol[0], "");
}

TEST(StatoEquazioni, BadFilesAreRefusedWhole) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        const char* nome;
        std::function<void(rt::RecordBuffer&)> guasta;
    };
    // The cases cover a file that is too short, a partial last record, an out-of-range root
    // choice, a flag that is neither 0 nor -1, a fractional visibility, non-finite doubles, a
    // negative position, and a level that is too high or fractional.
    const Caso casi[] = {
        {"short", [](rt::RecordBuffer& f) { f = rt::RecordBuffer(kRec, rt::Bytes(2300 * kRec)); }},
        {"cut in 2534",
         [](rt::RecordBuffer& f) {
             rt::Bytes b = f.bytes();
             // The file ends 4 bytes into record 2534, so the last record is incomplete.
             b.resize(2533 * kRec + 4);
             f = rt::RecordBuffer(kRec, b);
         }},
        {"radice_scelta 5", [](rt::RecordBuffer& f) { f.put_i16(2166, 5); }},
        {"radice_scelta -1", [](rt::RecordBuffer& f) { f.put_i16(2166, -1); }},
        {"flag 1", [](rt::RecordBuffer& f) { f.put_i16(2212, 1); }},
        {"visibility 0.5", [](rt::RecordBuffer& f) { f.put_f64(2321, 0.5); }},
        {"NaN root", [nan](rt::RecordBuffer& f) { f.put_f64(2167, nan); }},
        {"infinite step", [](rt::RecordBuffer& f) { f.put_f64(2202, INFINITY); }},
        {"position", [](rt::RecordBuffer& f) { f.put_f64(2270, -5); }},
        {"level 5", [](rt::RecordBuffer& f) { f.put_f64(2534, 5); }},
        {"level 1.5", [](rt::RecordBuffer& f) { f.put_f64(2534, 1.5); }},
    };
    for (const auto& c : casi) {
        // Each case starts from a fresh, valid file, so only one fault is present at a time.
        rt::RecordBuffer f(kRec);
        scrivi(f, esempio());
        c.guasta(f);
        StatoEquazioni s;
        s.testo_eq = "kept";
        EXPECT_FALSE(leggi(f, s)) << c.nome;
        // A failed read must leave the target unchanged, not half filled.
        EXPECT_EQ(s.testo_eq, "kept") << c.nome;
    }
}

}  // namespace
}  // namespace calc::equazioni
