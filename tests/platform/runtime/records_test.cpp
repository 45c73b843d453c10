/*
 * Checks RecordBuffer, a byte buffer split into fixed-length records numbered from 1, against byte
 * layouts written out by hand. Each put_ writes one value at the start of a record and grows the
 * buffer to whole records with zero bytes. The matching get_ reads the value back, or answers
 * empty when the value would reach past its record or past the end of the buffer. Texts are stored
 * as Windows-1252 and cut to fit their record. Tagged values carry a two-byte type before the
 * value. A bad write raises rt::RuntimeError and leaves the buffer as it was.
 */
#include "platform/runtime/records.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime/errors.h"

namespace {

using rt::Bytes;
using rt::RecordBuffer;
using rt::Tagged;

Bytes bytes_of(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

// The bytes of record n.
Bytes record_bytes(const RecordBuffer& buffer, std::size_t n) {
    // Record n starts at (n - 1) * record_length, so for 34-byte records record 14 covers bytes
    // 442 to 475; callers pass only records the buffer holds in full.
    const Bytes& all = buffer.bytes();
    std::size_t start = (n - 1) * buffer.record_length();
    return Bytes(all.begin() + static_cast<long>(start),
                 all.begin() + static_cast<long>(start + buffer.record_length()));
}

// Pads head with fill up to length, standing for the part of the record the value does not cover.
Bytes with_tail(Bytes head, std::size_t length, std::uint8_t fill = 0) {
    head.resize(length, fill);
    return head;
}

TEST(RecordBuffer, SettingsRecordsAsWrittenByHand) {
    // Writing record 14 into an empty buffer grows it to 14 whole records, 476 bytes, and the 13
    // records before it stay all zero.
    RecordBuffer settings(34);
    settings.put_text(14, "it");
    ASSERT_EQ(settings.bytes().size(), 14u * 34);
    // A text is a two-byte length, low byte first, here 2, followed by its characters; the rest of
    // the record stays zero.
    EXPECT_EQ(record_bytes(settings, 14), with_tail({0x02, 0x00, 'i', 't'}, 34));
    for (std::size_t n = 1; n < 14; ++n)
        EXPECT_EQ(record_bytes(settings, n), Bytes(34, 0)) << n;

    settings.put_f32(20, 11513780.0f);
    EXPECT_EQ(record_bytes(settings, 20), with_tail({0xB4, 0xAF, 0x2F, 0x4B}, 34));

    // A fixed-width text has no length before it and is padded with spaces to its width, here the
    // whole 34-byte record.
    settings.put_fixed(827, "\\foto1", 34);
    EXPECT_EQ(record_bytes(settings, 827), with_tail({'\\', 'f', 'o', 't', 'o', '1'}, 34, ' '));
    EXPECT_EQ(settings.bytes().size(), 827u * 34);

    // -2 in two's complement with the low byte first gives FE FF.
    settings.put_i16(12, -2);
    EXPECT_EQ(record_bytes(settings, 12), with_tail({0xFE, 0xFF}, 34));

    // Each get_ reads back what its put_ wrote, and the fixed text comes back without its padding.
    EXPECT_EQ(settings.get_text(14), "it");
    EXPECT_EQ(settings.get_f32(20), 11513780.0f);
    EXPECT_EQ(settings.get_fixed(827, 34), "\\foto1");
    EXPECT_EQ(settings.get_i16(12), -2);
}

TEST(RecordBuffer, StateRecordsAsWrittenByHand) {
    RecordBuffer state(25);
    // A tagged value begins with its two-byte type, and a text then has its own two-byte length,
    // here 8.
    state.put_tagged(2535, Tagged{Tagged::kText, 0, "Quorvant"});
    EXPECT_EQ(record_bytes(state, 2535),
              with_tail({0x08, 0x00, 0x08, 0x00, 'Q', 'u', 'o', 'r', 'v', 'a', 'n', 't'}, 25));

    state.put_f64(1, 1.5);
    EXPECT_EQ(record_bytes(state, 1), with_tail({0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, 25));
    state.put_i32(2, -2);
    EXPECT_EQ(record_bytes(state, 2), with_tail({0xFE, 0xFF, 0xFF, 0xFF}, 25));

    const struct {
        Tagged value;
        Bytes bytes;
    } tagged[] = {
        {{Tagged::kEmpty, 0, ""}, {0x00, 0x00}},
        {{Tagged::kBoolean, 0, ""}, {0x0B, 0x00, 0x00, 0x00}},
        {{Tagged::kBoolean, -1, ""}, {0x0B, 0x00, 0xFF, 0xFF}},
        {{Tagged::kInteger, -1, ""}, {0x02, 0x00, 0xFF, 0xFF}},
        {{Tagged::kInteger, 258, ""}, {0x02, 0x00, 0x02, 0x01}},
        {{Tagged::kLong, 65536, ""}, {0x03, 0x00, 0x00, 0x00, 0x01, 0x00}},
        {{Tagged::kSingle, 1, ""}, {0x04, 0x00, 0x00, 0x00, 0x80, 0x3F}},
        {{Tagged::kDouble, -2, ""}, {0x05, 0x00, 0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {{Tagged::kText, 0, ""}, {0x08, 0x00, 0x00, 0x00}},
    };
    // Each type is written into a fresh 25-byte record and read back. The empty type takes two
    // bytes only, a boolean or integer adds two, a long or single four, and a double eight.
    for (const auto& t : tagged) {
        RecordBuffer buffer(25);
        buffer.put_tagged(1, t.value);
        EXPECT_EQ(buffer.bytes(), with_tail(t.bytes, 25)) << int(t.value.type);
        auto back = buffer.get_tagged(1);
        ASSERT_TRUE(back) << int(t.value.type);
        EXPECT_EQ(back->type, t.value.type);
        EXPECT_EQ(back->number, t.value.number);
        EXPECT_EQ(back->text, t.value.text);
    }
}

TEST(RecordBuffer, WritingKeepsTheRestOfTheBuffer) {
    // Twelve bytes of 0xAA make three whole 4-byte records. Writing record 2 changes only its
    // first two bytes and leaves the rest of that record, and the other records, as they were.
    RecordBuffer buffer(4, Bytes(12, 0xAA));
    buffer.put_i16(2, 0x0102);
    EXPECT_EQ(buffer.bytes(),
              (Bytes{0xAA, 0xAA, 0xAA, 0xAA, 0x02, 0x01, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}));
    // A short last record grows to a whole record, zero-filled.
    RecordBuffer shorter(4, Bytes(6, 0xAA));
    // Record 1 already lies whole in the 6 bytes, so the buffer does not grow.
    shorter.put_i16(1, 0);
    EXPECT_EQ(shorter.bytes().size(), 6u);
    // Record 2 has only bytes 4 and 5. Writing it grows the buffer to 8: the value overwrites
    // those two bytes and the two new bytes are zero.
    shorter.put_i16(2, 0x0303);
    EXPECT_EQ(shorter.bytes(), (Bytes{0, 0, 0xAA, 0xAA, 0x03, 0x03, 0, 0}));
    EXPECT_EQ(shorter.record_count(), 2u);
}

TEST(RecordBuffer, ShortAndTruncatedBuffersReadAsAbsent) {
    // 25-byte records; record 2 holds only 5 bytes.
    Bytes data(30, 0);
    data[25] = 0x0A;  // a text length of 10 in record 2, its characters missing
    RecordBuffer buffer(25, data);
    // 30 bytes of 25-byte records count as 2, because a partial last record counts as one.
    EXPECT_EQ(buffer.record_count(), 2u);
    // Values of 2 and 4 bytes fit in record 2's 5 bytes. A double needs 8, a text of length 10
    // needs 12, and a fixed width of 25 needs 25, so those read as absent.
    EXPECT_TRUE(buffer.get_i16(2));
    EXPECT_TRUE(buffer.get_i32(2));
    EXPECT_TRUE(buffer.get_f32(2));
    EXPECT_FALSE(buffer.get_f64(2));
    EXPECT_FALSE(buffer.get_text(2));
    EXPECT_FALSE(buffer.get_fixed(2, 25));
    EXPECT_TRUE(buffer.get_fixed(2, 5));
    // Record 3 lies past the end even for a zero width; record 0 and the largest size_t both read
    // as absent rather than failing.
    EXPECT_FALSE(buffer.get_i16(3));
    EXPECT_FALSE(buffer.get_fixed(3, 0));
    EXPECT_FALSE(buffer.get_i16(0));
    EXPECT_FALSE(buffer.get_tagged(3));
    EXPECT_FALSE(buffer.get_i16(std::size_t(-1)));

    RecordBuffer empty(34);
    EXPECT_EQ(empty.record_count(), 0u);
    EXPECT_FALSE(empty.get_text(1));
    EXPECT_FALSE(empty.get_tagged(1));
}

TEST(RecordBuffer, ValuesNeverReachPastTheirRecord) {
    // A full buffer: only the record length limits what a value may read.
    Bytes data(102, 0);
    data[0] = 40;  // text longer than a 34-byte record
    data[34] = 0xFF;
    data[35] = 0xFF;  // negative length
    data[68] = 32;    // exactly the room of a record
    RecordBuffer buffer(34, data);
    // Room for a text is the record length less its two length bytes, 32 here. So 40 fails, 0xFFFF
    // read as a negative length fails, and 32 reads back as 32 zero characters.
    EXPECT_FALSE(buffer.get_text(1));
    EXPECT_FALSE(buffer.get_text(2));
    EXPECT_EQ(buffer.get_text(3), std::string(32, '\0'));
    EXPECT_FALSE(buffer.get_fixed(1, 35));

    RecordBuffer small(4, Bytes(8, 0));
    EXPECT_FALSE(small.get_f64(1));
    Bytes tagged_text = {0x08, 0x00, 0x05, 0x00, 'a', 'b', 'c', 'd', 'e', 'f'};
    // Type, length 5 and five characters need 9 bytes: they fit a 9-byte record but not an 8-byte
    // one.
    EXPECT_FALSE(RecordBuffer(8, tagged_text).get_tagged(1));
    EXPECT_EQ(RecordBuffer(9, tagged_text).get_tagged(1)->text, "abcde");
    // A double after its type needs 10 bytes, more than the 8-byte record holds; types 7 and
    // 0xFFFF are not among the types the table above writes, and all three read as absent.
    EXPECT_FALSE(RecordBuffer(8, {0x05, 0x00, 1, 2, 3, 4, 5, 6}).get_tagged(1));
    EXPECT_FALSE(RecordBuffer(8, {0x07, 0x00, 1, 2, 3, 4, 5, 6}).get_tagged(1));
    EXPECT_FALSE(RecordBuffer(8, {0xFF, 0xFF, 1, 2, 3, 4, 5, 6}).get_tagged(1));
    // A boolean holding neither 0 nor -1 reads as true.
    EXPECT_EQ(RecordBuffer(4, {0x0B, 0x00, 0x01, 0x00}).get_tagged(1)->number, -1);
}

TEST(RecordBuffer, TextsAreWindows1252InTheFile) {
    RecordBuffer buffer(34);
    // à and € become the single bytes 0xE0 and 0x80, and reading turns them back into UTF-8.
    buffer.put_text(1, "città 5€");
    EXPECT_EQ(record_bytes(buffer, 1),
              with_tail({0x08, 0x00, 'c', 'i', 't', 't', 0xE0, ' ', '5', 0x80}, 34));
    EXPECT_EQ(buffer.get_text(1), "città 5€");

    // Cut to the record: 32 characters of the 40, each one byte in the file.
    std::string long_text;
    for (int i = 0; i < 40; ++i)
        long_text += "è";
    // Each è is two bytes of UTF-8 but one byte, 0xE8, in the record, so 32 of the 40 fit; read
    // back, those 32 become 64 bytes of UTF-8.
    buffer.put_text(2, long_text);
    Bytes expected = {32, 0};
    expected.resize(34, 0xE8);
    EXPECT_EQ(record_bytes(buffer, 2), expected);
    EXPECT_EQ(buffer.get_text(2)->size(), 64u);

    // Width counts bytes in the file: né takes 2, and two spaces pad it to 4.
    buffer.put_fixed(3, "né", 4);
    EXPECT_EQ(record_bytes(buffer, 3), with_tail({'n', 0xE9, ' ', ' '}, 34));
    EXPECT_EQ(buffer.get_fixed(3, 4), "né");
    // Leading spaces are written as given and the text is cut at 5 bytes; the read drops those
    // leading spaces, which leaves abc.
    buffer.put_fixed(4, "  abcdef", 5);
    EXPECT_EQ(record_bytes(buffer, 4), with_tail({' ', ' ', 'a', 'b', 'c'}, 34));
    EXPECT_EQ(buffer.get_fixed(4, 5), "abc");

    RecordBuffer state(25);
    // A tagged text in a 25-byte record has 21 bytes left after its type and length, so the
    // 36-character text keeps only its first 21.
    state.put_tagged(1, Tagged{Tagged::kText, 0, "Quorvant, the calculator of the year"});
    EXPECT_EQ(state.get_tagged(1)->text, "Quorvant, the calcula");
}

TEST(RecordBuffer, BadWritesRaiseAndLeaveTheBuffer) {
    // Every case below must raise with its own error number and leave these four bytes as they
    // were.
    RecordBuffer buffer(4, Bytes(4, 0x11));
    const struct {
        int number;
        std::function<void()> fn;
        const char* what;
    } cases[] = {
        {rt::kBadRecordNumber, [&] { buffer.put_i16(0, 1); }, "record 0"},
        {rt::kBadRecordNumber, [&] { buffer.put_i16(std::size_t(-1), 1); }, "huge record"},
        {rt::kBadRecordLength, [&] { buffer.put_f64(1, 1); }, "double in 4 bytes"},
        {rt::kBadRecordLength, [&] { buffer.put_fixed(1, "x", 5); }, "fixed wider than record"},
        {rt::kBadRecordLength,
         [&] {
             buffer.put_tagged(1, {Tagged::kDouble, 1, ""});
         },
         "tagged double"},
        {rt::kOverflow,
         [&] {
             // 40000 falls outside the two-byte range, -32768 to 32767, that a tagged integer
             // holds.
             buffer.put_tagged(1, {Tagged::kInteger, 40000, ""});
         },
         "integer out of range"},
        {rt::kTypeMismatch,
         [&] {
             buffer.put_tagged(1, {Tagged::Type(7), 0, ""});
         },
         "unknown type"},
    };
    for (const auto& c : cases) {
        try {
            c.fn();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const rt::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.number) << c.what;
        }
        // Checked after every case, so a write that raised after changing bytes would show up
        // here.
        EXPECT_EQ(buffer.bytes(), Bytes(4, 0x11)) << c.what;
    }
    EXPECT_THROW(RecordBuffer(0), rt::RuntimeError);
}

TEST(RecordBuffer, TakeBytesHandsOverTheBuffer) {
    RecordBuffer buffer(2, bytes_of("ab"));
    // Record 2 lies just past the two existing bytes; 0x6463 written low byte first appends 'c'
    // and 'd'.
    buffer.put_i16(2, 0x6463);
    EXPECT_EQ(buffer.take_bytes(), bytes_of("abcd"));
}

}  // namespace
