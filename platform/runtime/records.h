#pragma once
// Fixed-length record files over byte buffers. Records are numbered from 1;
// record n starts at byte (n - 1) * record_length and holds one value at its
// start, little-endian. Reading never passes the end of a record or of the
// buffer: a value that is not wholly there reads as "absent" (std::nullopt).
// Writing a record grows the buffer to hold the whole record; bytes not
// written are zero in new records, and stay as they were in existing ones.
// Writing to record 0 raises error 63, a value wider than the record error 59.
// Texts are Windows-1252 in the buffer and UTF-8 outside it, so that every
// character is one byte of the record.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

using Bytes = std::vector<std::uint8_t>;

// A tagged value: 2 bytes of type code then the data of that type.
struct Tagged {
    enum Type : std::int16_t {
        kEmpty = 0,
        kInteger = 2,
        kLong = 3,
        kSingle = 4,
        kDouble = 5,
        kText = 8,
        kBoolean = 11
    };
    Type type = kEmpty;
    double number = 0;  // kInteger, kLong, kSingle, kDouble, kBoolean (0 or -1)
    std::string text;   // kText (UTF-8)
};

class RecordBuffer {
  public:
    explicit RecordBuffer(std::size_t record_length, Bytes bytes = {});

    std::size_t record_length() const { return length_; }
    // Number of records the buffer holds, a short last record counted.
    std::size_t record_count() const;
    const Bytes& bytes() const { return bytes_; }
    Bytes take_bytes() { return std::move(bytes_); }

    std::optional<std::int16_t> get_i16(std::size_t record) const;
    std::optional<std::int32_t> get_i32(std::size_t record) const;
    std::optional<float> get_f32(std::size_t record) const;
    std::optional<double> get_f64(std::size_t record) const;
    // 2 bytes of length, then the Windows-1252 characters; absent when the
    // length is negative or does not fit in the record.
    std::optional<std::string> get_text(std::size_t record) const;
    // `width` Windows-1252 characters, returned with the spaces at both ends
    // removed (other bytes, zeros too, stay); absent when the width does not
    // fit in the record.
    std::optional<std::string> get_fixed(std::size_t record, std::size_t width) const;
    // Absent for a type code other than those of Tagged::Type. A boolean
    // other than 0 reads as -1.
    std::optional<Tagged> get_tagged(std::size_t record) const;

    void put_i16(std::size_t record, std::int16_t value);
    void put_i32(std::size_t record, std::int32_t value);
    void put_f32(std::size_t record, float value);
    void put_f64(std::size_t record, double value);
    // Text cut to what the record can hold (record length - 2 bytes).
    void put_text(std::size_t record, std::string_view utf8);
    // Padded with spaces to `width` or cut.
    void put_fixed(std::size_t record, std::string_view utf8, std::size_t width);
    // Numbers are converted as cint, clng and csng do (error 6 out of range,
    // before anything is written); a boolean is written as 0 or -1; a text is
    // cut to record length - 4 bytes.
    void put_tagged(std::size_t record, const Tagged& value);

  private:
    const std::uint8_t* at(std::size_t record, std::size_t size) const;
    std::uint8_t* grow(std::size_t record);

    std::size_t length_;
    Bytes bytes_;
};

}  // namespace rt
