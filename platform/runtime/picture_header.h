#pragma once
// The size of a picture from its file's header alone, for the files whose
// header says plainly that the programs' picture reader takes them: baseline,
// extended or progressive JPEG of 8-bit samples, uncompressed or run-length
// BMP, GIF and PNG. Anything else, and any header that is short or odd, gives
// no answer; the caller then asks the full reader.
#include <istream>
#include <optional>

namespace rt {

struct HeaderSize {
    int width = 0;
    int height = 0;
    bool operator==(const HeaderSize&) const = default;
};

// `in` is read from its start; JPEG segments before the frame header are
// skipped by seeking.
std::optional<HeaderSize> picture_header_size(std::istream& in);

}  // namespace rt
