// The upgrade tool: the detection, the three conversions byte for byte from
// old files built by hand, bad sources that change nothing, and the window.
#include <gtest/gtest.h>

#include "alarms/upgrade/radurovemento.h"
#include "tests/alarms/editor/editor_fixture.h"

namespace {

using alarms::Conversione;
using alarms::Domanda;
using edtest::Bytes;

// R is the length of one record in the current layout; record 0 is the header and slot k starts at
// (k+1)*R, as the at lambdas below compute.
constexpr std::size_t R = alarms::kLunghezzaRecord;

// rileva takes whether Tempallo.dat exists, its length (nullopt when it cannot be measured) and
// whether apr98z.dmc exists, and returns the question to ask and the conversion YES runs. Read
// from the table: a length up to 424985 (even 0) is source B, 424986 to 427187 is Allunga, and
// from 427188 on there is nothing to convert. Then apr98z.dmc alone still asks its question but
// converts nothing, and an unknown length gives Errore.
TEST(Detection, ByLengthAndTheSettingsFile) {
    struct Case {
        bool dat;
        std::optional<std::uint64_t> len;
        bool apr;
        Domanda d;
        Conversione c;
    } cases[] = {
        {false, 0, false, Domanda::Nessuna, Conversione::Nessuna},
        {false, 0, true, Domanda::Apr98z, Conversione::SorgenteA},
        {true, 0, false, Domanda::Tempallo, Conversione::SorgenteB},
        {true, 424985, false, Domanda::Tempallo, Conversione::SorgenteB},
        {true, 424985, true, Domanda::Tempallo, Conversione::SorgenteB},
        {true, 424986, false, Domanda::Tempallo, Conversione::Allunga},
        {true, 424986, true, Domanda::Tempallo, Conversione::Allunga},
        {true, 427187, false, Domanda::Tempallo, Conversione::Allunga},
        {true, 427188, false, Domanda::Nessuna, Conversione::Nessuna},
        {true, 427188, true, Domanda::Apr98z, Conversione::Nessuna},
        {true, 500000, true, Domanda::Apr98z, Conversione::Nessuna},
        {true, std::nullopt, true, Domanda::Errore, Conversione::Nessuna},
    };
    for (const Case& c : cases) {
        alarms::Rilevamento r = alarms::rileva(c.dat, c.len, c.apr);
        // value_or(-1) turns into the largest uint64 value when the length is unknown, so the
        // failure text still shows the three inputs.
        EXPECT_EQ(r.domanda, c.d) << c.dat << " " << c.len.value_or(-1) << " " << c.apr;
        EXPECT_EQ(r.si, c.c) << c.dat << " " << c.len.value_or(-1) << " " << c.apr;
    }
}

// The slot fields of the current layout, at literal offsets.
void slot_fields(Bytes& f, std::size_t at, std::int16_t ore, std::int16_t minuti,
                 std::int16_t secondi, double data, double scadenza, std::int16_t attivo,
                 std::int16_t ricorrente, std::int16_t tra, const std::string& testo,
                 std::int16_t ig, std::int16_t im, std::int16_t tr) {
    // Every field sits inside the first 154 bytes, the slot size of source B, and the new layout
    // keeps the same offsets, so these lines build both old and expected slots.
    f.i16(at + 0, ore);
    f.i16(at + 2, minuti);
    f.i16(at + 4, secondi);
    f.f64(at + 6, data);
    f.f64(at + 14, scadenza);
    f.i16(at + 22, attivo);
    f.i16(at + 24, ricorrente);
    f.i16(at + 26, tra);
    f.text(at + 28, testo, 120);
    f.i16(at + 148, ig);
    f.i16(at + 150, im);
    f.i16(at + 152, tr);
}

// The new fields of a carried slot: default sound and picture on, repeat.
void carried_defaults(Bytes& f, std::size_t at, const std::string& folder) {
    // These fields all lie past offset 154, outside an old slot; offsets 1158 and 1160 are the two
    // repeat fields that allunga also adds.
    f.text(at + 154, folder + "/ringring.wav", 250);
    f.i16(at + 404, -1);
    f.text(at + 406, folder + "/screen.jpg", 250);
    f.i16(at + 656, -1);
    f.text(at + 658, "", 250);
    f.text(at + 908, "", 250);
    f.i16(at + 1158, -1);
    f.i32(at + 1160, 1);
}

// A cleared slot: relative, no texts, repeat -1 every 1 minute.
void cleared(Bytes& f, std::size_t at) {
    slot_fields(f, at, 0, 0, 0, 0, 0, 0, 0, -1, "", 0, 0, 0);
    // Fields not set by slot_fields are left to edtest::empty_slot, and the repeat fields are then
    // set to -1 and 1.
    edtest::empty_slot(f, at);
    f.i16(at + 1158, -1);
    f.i32(at + 1160, 1);
}

TEST(Conversions, RecordsOf1158BytesGainTheRepeatFields) {
    Bytes old(alarms::kLunghezza1158 + 100);
    for (std::size_t i = 0; i < old.b.size(); ++i)
        old.b[i] = static_cast<std::uint8_t>((i * 13 + i / 1158) % 251);
    // The header value at 132 is 61 here and must come out as 365.
    old.i16(132, 61);
    alarms::Esito e = alarms::allunga(old.b);
    ASSERT_TRUE(e.file);
    Bytes want(alarms::kLunghezzaFile);
    // Only 367 records of 1158 bytes are copied, so the 100 extra bytes of the input are dropped;
    // the header (r == 0) gets no repeat fields and its bytes from 1158 stay zero.
    for (int r = 0; r < 367; ++r) {
        std::copy(old.b.begin() + r * 1158, old.b.begin() + (r + 1) * 1158, want.b.begin() + r * R);
        if (r > 0) {
            want.i16(r * R + 1158, -1);
            want.i32(r * R + 1160, 1);
        }
    }
    want.i16(132, 365);
    EXPECT_EQ(*e.file, want.b);
    // One byte under kLunghezza1158 yields no file.
    EXPECT_FALSE(alarms::allunga(rt::Bytes(alarms::kLunghezza1158 - 1, 0)).file);
}

// Source B: a header and slots 0, 1, 60, 61 (in use), 62 (free), and a file
// that ends after slot 62.
rt::Bytes source_b() {
    // 65 records of 154 bytes: the header and slots 0 to 63.
    Bytes b(154 * 65);
    for (int i = 0; i < 66; ++i)
        b.b[i] = static_cast<std::uint8_t>(100 + i);
    b.text(66, "de", 66);
    b.i16(132, 61);
    b.i16(134, -1);
    for (int i = 0; i < 16; ++i)
        b.b[136 + i] = static_cast<std::uint8_t>(0xA0 + i);
    b.i16(152, -1);
    auto slot = [&](int k) { return static_cast<std::size_t>(k + 1) * 154; };
    slot_fields(b, slot(0), 1, 2, 3, 45000, 45000.5, -1, 0, 0, "scratch", 4, 5, 2);
    slot_fields(b, slot(1), 8, 30, 0, 46000, 46000.35, -1, 1, 0, "weekly \xE8", 3, 0, 1);
    slot_fields(b, slot(60), 23, 59, 59, 46100, 46100.99, -1, 0, -1, "sixty", 0, 12, 0);
    slot_fields(b, slot(61), 7, 0, 0, 46200, 46200.25, -1, 0, 0, "kept", 0, 0, 0);
    // Slot 62 has attivo 0 and junk in its other fields; the expected file below has it cleared,
    // not carried.
    slot_fields(b, slot(62), 9, 9, 9, 0, 0, 0, 0, 0, "free junk", 1, 1, 1);
    return b.b;
}

TEST(Conversions, SourceBCarriesSlotsAndGivesTheNewFieldsTheirDefaults) {
    const std::string folder = "/data";
    alarms::Esito e = alarms::da_sorgente_b(source_b(), folder);
    ASSERT_TRUE(e.file);
    Bytes want(alarms::kLunghezzaFile);
    for (int i = 0; i < 66; ++i)
        want.b[i] = static_cast<std::uint8_t>(100 + i);
    want.text(66, "de", 66);
    want.i16(132, 365);
    want.i16(134, -1);
    for (int i = 0; i < 16; ++i)
        want.b[136 + i] = static_cast<std::uint8_t>(0xA0 + i);
    want.i16(152, -1);
    // The header filler from 154 to 1157 is written as spaces, unlike source A where it stays
    // zero.
    want.text(154, "", 1004);  // the filler of spaces
    auto at = [](int k) { return static_cast<std::size_t>(k + 1) * R; };
    for (int k = 0; k <= 365; ++k)
        cleared(want, at(k));
    // Slots 0 to 60 all get the new-field defaults whatever their old state; past 60 only slot 61,
    // which is in use, is carried, and slot 62 and the rest stay cleared.
    for (int k = 0; k <= 60; ++k)
        carried_defaults(want, at(k), folder);
    slot_fields(want, at(0), 1, 2, 3, 45000, 45000.5, -1, 0, 0, "scratch", 4, 5, 2);
    slot_fields(want, at(1), 8, 30, 0, 46000, 46000.35, -1, 1, 0, "weekly \xE8", 3, 0, 1);
    slot_fields(want, at(60), 23, 59, 59, 46100, 46100.99, -1, 0, -1, "sixty", 0, 12, 0);
    slot_fields(want, at(61), 7, 0, 0, 46200, 46200.25, -1, 0, 0, "kept", 0, 0, 0);
    carried_defaults(want, at(61), folder);
    for (int k = 2; k <= 59; ++k) {  // empty old slots carried as they are, zeros
        // Empty old slots 2 to 59 keep their zero fields and a zero-filled text instead of the
        // cleared slot's text.
        slot_fields(want, at(k), 0, 0, 0, 0, 0, 0, 0, 0, "", 0, 0, 0);
        std::fill_n(want.b.begin() + at(k) + 28, 120, 0);
    }
    // Slots 63 and 64 were read as zeros of the old file, 65 on are absent.
    EXPECT_EQ(e.file->size(), want.b.size());
    // Compares byte by byte so a failure names the record and offset of the first difference.
    for (std::size_t i = 0; i < want.b.size(); ++i)
        ASSERT_EQ((*e.file)[i], want.b[i])
            << "byte " << i << " record " << i / R + 1 << " offset " << i % R;
}

TEST(Conversions, SourceBRefusesACutFile) {
    rt::Bytes b = source_b();
    // One byte short of a whole record is refused, as is a file shorter than a header, while a
    // header of exactly 154 bytes alone converts.
    b.pop_back();
    EXPECT_FALSE(alarms::da_sorgente_b(b, "/d").file);
    EXPECT_FALSE(alarms::da_sorgente_b(rt::Bytes(100, 0), "/d").file);
    EXPECT_TRUE(alarms::da_sorgente_b(rt::Bytes(154, 0), "/d").file);  // a header alone
}

// Source A: 810 records of 120 bytes, each value at its record's start.
rt::Bytes source_a(const std::string& lingua = "en") {
    Bytes a(810 * 120);
    auto rec = [](int r) { return static_cast<std::size_t>(r - 1) * 120; };
    // The seven reserved records give 4+2+8+8+34+2+8 = 66 consecutive bytes valued 1 to 66, which
    // the expected header shows at offsets 0..65 (records 5 and 8 are skipped).
    const std::pair<int, int> reserved[] = {{1, 4},  {2, 2}, {3, 8}, {4, 8},
                                            {6, 34}, {7, 2}, {9, 8}};
    int v = 1;
    for (auto [r, w] : reserved)
        for (int k = 0; k < w; ++k)
            a.b[rec(r) + k] = static_cast<std::uint8_t>(v++);
    // Record 10 holds the language as an i16 length followed by its characters.
    a.i16(rec(10), static_cast<std::int16_t>(lingua.size()));
    for (std::size_t k = 0; k < lingua.size(); ++k)
        a.b[rec(10) + 2 + k] = static_cast<std::uint8_t>(lingua[k]);
    a.i16(rec(11), 77);
    a.i16(rec(12), 0);
    // Records 13 to 16 give four bytes each, 16 in all, which land at header offsets 136..151.
    for (int r = 13; r <= 16; ++r)
        for (int k = 0; k < 4; ++k)
            a.b[rec(r) + k] = static_cast<std::uint8_t>(0xC0 + (r - 13) * 4 + k);
    a.i16(rec(17), -1);
    for (int i : {0, 1, 60}) {
        // Appointment i spans 13 records from record 18+13*i; appointment 60 starts at record 798,
        // so its field 12 is record 810.
        auto f = [&](int j) { return rec(18 + 13 * i + j); };
        a.i16(f(0), -1);
        // Traced into the expected slot: field 1 is scadenza, field 3 data, 5/6/7
        // hours/minutes/seconds, 0 attivo, 2 ricorrente, 8, 10 and 11 the last three values; field
        // 9 (99) appears nowhere in the result.
        a.f64(f(1), 46000.5 + i);
        a.i16(f(2), i == 1 ? 1 : 0);
        a.f64(f(3), 46000 + i);
        a.text(f(4), "old " + std::to_string(i), 120);
        a.i16(f(5), 12);
        a.i16(f(6), static_cast<std::int16_t>(i));
        a.i16(f(7), 5);
        a.i16(f(8), 3);
        a.i16(f(9), 99);
        a.i16(f(10), 0);
        a.i16(f(11), i == 1 ? 1 : 0);
    }
    a.i16(rec(810), -1);  // the key click (also field 12 of appointment 60)
    return a.b;
}

TEST(Conversions, SourceAGathersTheHeaderAndTheSixtyOneAppointments) {
    const std::string folder = "/data";
    alarms::Esito e = alarms::da_sorgente_a(source_a(), folder);
    ASSERT_TRUE(e.file);
    Bytes want(alarms::kLunghezzaFile);
    for (int i = 0; i < 66; ++i)
        want.b[i] = static_cast<std::uint8_t>(i + 1);
    want.text(66, "en", 66);
    want.i16(132, 365);
    want.i16(134, -1);
    for (int i = 0; i < 16; ++i)
        want.b[136 + i] = static_cast<std::uint8_t>(0xC0 + i);
    want.i16(152, -1);
    // The filler stays zero bytes.
    auto at = [](int k) { return static_cast<std::size_t>(k + 1) * R; };
    for (int k = 0; k <= 365; ++k)
        cleared(want, at(k));
    // Every one of the 61 appointments becomes a slot with new-field defaults, even when empty;
    // slots from 61 on are cleared.
    for (int k = 0; k <= 60; ++k) {
        slot_fields(want, at(k), 0, 0, 0, 0, 0, 0, 0, 0, "", 0, 0, 0);
        std::fill_n(want.b.begin() + at(k) + 28, 120, 0);  // the old empty texts
        carried_defaults(want, at(k), folder);
    }
    for (int i : {0, 1, 60})
        slot_fields(want, at(i), 12, static_cast<std::int16_t>(i), 5, 46000 + i, 46000.5 + i, -1,
                    i == 1 ? 1 : 0, 0, "old " + std::to_string(i), 3, 0, i == 1 ? 1 : 0);
    ASSERT_EQ(e.file->size(), want.b.size());
    for (std::size_t i = 0; i < want.b.size(); ++i)
        ASSERT_EQ((*e.file)[i], want.b[i])
            << "byte " << i << " record " << i / R + 1 << " offset " << i % R;
}

TEST(Conversions, SourceARefusesACutFileOrALanguageLongerThanItsRecord) {
    rt::Bytes cut = source_a();
    // 809*120+1 bytes is refused but 809*120+2 converts: the last record needs only its 2-byte key
    // click.
    cut.resize(809 * 120 + 1);
    EXPECT_FALSE(alarms::da_sorgente_a(cut, "/d").file);
    // A 119-character language plus its 2-byte length needs 121 bytes, more than a 120-byte
    // record; a negative length is refused as well.
    EXPECT_FALSE(alarms::da_sorgente_a(source_a(std::string(119, 'x')), "/d").file);
    Bytes neg;
    neg.b = source_a();
    neg.i16(9 * 120, -3);
    EXPECT_FALSE(alarms::da_sorgente_a(neg.b, "/d").file);
    rt::Bytes exact = source_a();
    exact.resize(809 * 120 + 2);
    EXPECT_TRUE(alarms::da_sorgente_a(exact, "/d").file);
}

}  // namespace
