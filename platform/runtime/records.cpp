/*
 * Keeps a file of fixed-length records in memory as a byte vector and reads and writes one typed
 * field at the start of a 1-based record. Getters go through at, which yields null instead of
 * raising when the record or the field would run past the stored bytes, so reading an unwritten
 * record gives nullopt. Putters check that the field fits the record length, convert the value,
 * then grow the vector with zero bytes up to the end of the record and store in place. Numbers are
 * little-endian through load and store, text is Windows-1252, either with a 16-bit count or padded
 * to a fixed width.
 */
#include "platform/runtime/records.h"

#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>

#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"

namespace rt {

namespace {

// Little-endian values independent of the host's byte order.
template <typename T>
T load(const std::uint8_t* p) {
    using U = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
    // Bytes are combined from least to most significant, so 34 12 reads as 0x1234 on any host;
    // memcpy then moves the bits into T, which also carries float and double bit patterns.
    U u = 0;
    for (size_t i = 0; i < sizeof(T); ++i)
        u |= static_cast<U>(p[i]) << (8 * i);
    T value;
    std::memcpy(&value, &u, sizeof(T));
    return value;
}

template <typename T>
void store(std::uint8_t* p, T value) {
    using U = std::conditional_t<sizeof(T) == 2, std::uint16_t,
                                 std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>;
    // The reverse of load: the bits of value are copied into an unsigned of the same size and
    // written lowest byte first.
    U u;
    std::memcpy(&u, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i)
        p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

}  // namespace

RecordBuffer::RecordBuffer(std::size_t record_length, Bytes bytes)
    : length_(record_length), bytes_(std::move(bytes)) {
    // A zero length would divide by zero in record_count, at and grow.
    if (length_ == 0) raise(kBadRecordLength);
}

std::size_t RecordBuffer::record_count() const {
    // Rounds up, so a partial last record counts: 10 bytes with length 4 give 3.
    return (bytes_.size() + length_ - 1) / length_;
}

const std::uint8_t* RecordBuffer::at(std::size_t record, std::size_t size) const {
    if (record == 0 || size > length_) return nullptr;
    std::size_t index = record - 1;
    // This bound keeps index * length_ from overflowing.
    if (index > bytes_.size() / length_) return nullptr;
    std::size_t start = index * length_;
    // The whole field must lie within the stored bytes: with 10 bytes and length 4, record 3
    // starts at 8, a 2-byte field is found, a 4-byte one is not.
    if (start >= bytes_.size() || bytes_.size() - start < size) return nullptr;
    return bytes_.data() + start;
}

std::uint8_t* RecordBuffer::grow(std::size_t record) {
    // The bound keeps record * length_ from overflowing size_t.
    if (record == 0 || record > std::numeric_limits<std::size_t>::max() / length_)
        raise(kBadRecordNumber);
    std::size_t end = record * length_;
    try {
        // Only grows, filling with zeros; allocation failures become the out-of-memory error.
        if (bytes_.size() < end) bytes_.resize(end, 0);
    } catch (const std::bad_alloc&) {
        raise(kOutOfMemory);
    } catch (const std::length_error&) {
        raise(kOutOfMemory);
    }
    // The pointer is valid only until the next grow, which may reallocate.
    return bytes_.data() + (record - 1) * length_;
}

std::optional<std::int16_t> RecordBuffer::get_i16(std::size_t record) const {
    const std::uint8_t* p = at(record, 2);
    if (!p) return std::nullopt;
    return load<std::int16_t>(p);
}

std::optional<std::int32_t> RecordBuffer::get_i32(std::size_t record) const {
    const std::uint8_t* p = at(record, 4);
    if (!p) return std::nullopt;
    return load<std::int32_t>(p);
}

std::optional<float> RecordBuffer::get_f32(std::size_t record) const {
    const std::uint8_t* p = at(record, 4);
    if (!p) return std::nullopt;
    return load<float>(p);
}

std::optional<double> RecordBuffer::get_f64(std::size_t record) const {
    const std::uint8_t* p = at(record, 8);
    if (!p) return std::nullopt;
    return load<double>(p);
}

std::optional<std::string> RecordBuffer::get_text(std::size_t record) const {
    const std::uint8_t* p = at(record, 2);
    if (!p) return std::nullopt;
    std::int16_t n = load<std::int16_t>(p);
    if (n < 0) return std::nullopt;
    // A second lookup checks that the count's bytes also fit in the stored record.
    const std::uint8_t* whole = at(record, 2 + static_cast<std::size_t>(n));
    if (!whole) return std::nullopt;
    return cp1252_to_utf8(
        std::string_view(reinterpret_cast<const char*>(whole + 2), static_cast<std::size_t>(n)));
}

std::optional<std::string> RecordBuffer::get_fixed(std::size_t record, std::size_t width) const {
    const std::uint8_t* p = at(record, width);
    if (!p) return std::nullopt;
    std::string_view raw(reinterpret_cast<const char*>(p), width);
    // Trimming drops the space padding put_fixed adds, and any spaces the text began or ended
    // with.
    return trim(cp1252_to_utf8(raw));
}

// A two-byte type code comes first, the payload at offset 2; text has its own two-byte count there
// and its bytes from offset 4.
std::optional<Tagged> RecordBuffer::get_tagged(std::size_t record) const {
    const std::uint8_t* p = at(record, 2);
    if (!p) return std::nullopt;
    Tagged t;
    std::int16_t code = load<std::int16_t>(p);
    switch (code) {
        case Tagged::kEmpty:
            break;
        case Tagged::kInteger:
        case Tagged::kBoolean: {
            const std::uint8_t* v = at(record, 4);
            if (!v) return std::nullopt;
            std::int16_t n = load<std::int16_t>(v + 2);
            // Any non-zero boolean reads back as -1.
            t.number = code == Tagged::kBoolean ? (n != 0 ? -1 : 0) : n;
            break;
        }
        case Tagged::kLong: {
            const std::uint8_t* v = at(record, 6);
            if (!v) return std::nullopt;
            t.number = load<std::int32_t>(v + 2);
            break;
        }
        case Tagged::kSingle: {
            const std::uint8_t* v = at(record, 6);
            if (!v) return std::nullopt;
            t.number = load<float>(v + 2);
            break;
        }
        case Tagged::kDouble: {
            const std::uint8_t* v = at(record, 10);
            if (!v) return std::nullopt;
            t.number = load<double>(v + 2);
            break;
        }
        case Tagged::kText: {
            const std::uint8_t* v = at(record, 4);
            if (!v) return std::nullopt;
            std::int16_t n = load<std::int16_t>(v + 2);
            if (n < 0) return std::nullopt;
            const std::uint8_t* whole = at(record, 4 + static_cast<std::size_t>(n));
            if (!whole) return std::nullopt;
            t.text = cp1252_to_utf8(std::string_view(reinterpret_cast<const char*>(whole + 4),
                                                     static_cast<std::size_t>(n)));
            break;
        }
        default:
            return std::nullopt;
    }
    // Reached only for codes handled above, so the cast names a known type.
    t.type = static_cast<Tagged::Type>(code);
    return t;
}

void RecordBuffer::put_i16(std::size_t record, std::int16_t value) {
    if (length_ < 2) raise(kBadRecordLength);
    store(grow(record), value);
}

void RecordBuffer::put_i32(std::size_t record, std::int32_t value) {
    if (length_ < 4) raise(kBadRecordLength);
    store(grow(record), value);
}

void RecordBuffer::put_f32(std::size_t record, float value) {
    if (length_ < 4) raise(kBadRecordLength);
    store(grow(record), value);
}

void RecordBuffer::put_f64(std::size_t record, double value) {
    if (length_ < 8) raise(kBadRecordLength);
    store(grow(record), value);
}

void RecordBuffer::put_text(std::size_t record, std::string_view utf8) {
    if (length_ < 2) raise(kBadRecordLength);
    std::string bytes = utf8_to_cp1252(utf8);
    // The cap keeps the count within int16; with a record length of 10, a 12-byte text keeps its
    // first 8 bytes.
    std::size_t room = std::min<std::size_t>(length_ - 2, 32767);
    if (bytes.size() > room) bytes.resize(room);
    // Grown only after conversion and cutting, so a failing conversion leaves the buffer as it
    // was.
    std::uint8_t* p = grow(record);
    store(p, static_cast<std::int16_t>(bytes.size()));
    std::memcpy(p + 2, bytes.data(), bytes.size());
}

void RecordBuffer::put_fixed(std::size_t record, std::string_view utf8, std::size_t width) {
    if (width > length_) raise(kBadRecordLength);
    std::string bytes = utf8_to_cp1252(utf8);
    // Shorter text is padded with spaces, longer text cut to width bytes.
    bytes.resize(width, ' ');
    std::memcpy(grow(record), bytes.data(), width);
}

void RecordBuffer::put_tagged(std::size_t record, const Tagged& value) {
    // Each size is the two-byte tag plus the payload; text counts only its count here, and its
    // bytes are cut to fit below.
    std::size_t size = 2;
    switch (value.type) {
        case Tagged::kEmpty:
            size = 2;
            break;
        case Tagged::kInteger:
        case Tagged::kBoolean:
            size = 4;
            break;
        case Tagged::kLong:
        case Tagged::kSingle:
            size = 6;
            break;
        case Tagged::kDouble:
            size = 10;
            break;
        case Tagged::kText:
            size = 4;
            break;
        default:
            raise(kTypeMismatch);
    }
    if (length_ < size) raise(kBadRecordLength);
    // Convert first: a value out of range raises before the buffer changes.
    Bytes data(size - 2);
    switch (value.type) {
        case Tagged::kInteger:
            // cint, clng, csng and checked raise on values out of their range, before anything is
            // written.
            store(data.data(), cint(value.number));
            break;
        case Tagged::kBoolean:
            store(data.data(), static_cast<std::int16_t>(value.number != 0 ? -1 : 0));
            break;
        case Tagged::kLong:
            store(data.data(), clng(value.number));
            break;
        case Tagged::kSingle:
            store(data.data(), csng(value.number));
            break;
        case Tagged::kDouble:
            store(data.data(), checked(value.number));
            break;
        case Tagged::kText: {
            std::string bytes = utf8_to_cp1252(value.text);
            // Four bytes go to the tag and the count.
            std::size_t room = std::min<std::size_t>(length_ - 4, 32767);
            if (bytes.size() > room) bytes.resize(room);
            store(data.data(), static_cast<std::int16_t>(bytes.size()));
            data.insert(data.end(), bytes.begin(), bytes.end());
            break;
        }
        default:
            break;
    }
    std::uint8_t* p = grow(record);
    // The tag is written last, once the payload is ready; an empty value writes the tag alone.
    store(p, static_cast<std::int16_t>(value.type));
    if (!data.empty()) std::memcpy(p + 2, data.data(), data.size());
}

}  // namespace rt
