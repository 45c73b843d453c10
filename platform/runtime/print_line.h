#pragma once
// One printed line as plain data: pieces of text placed at a twip position
// from the left edge of the printable area or at a print column. The printer
// service prints them; the builders of printed reports make them without
// knowing any printer.
#include <string>
#include <vector>

namespace svc {

struct PrintPiece {
    enum class At { Twips, Column };
    At at = At::Twips;
    double position = 0;  // twips from the printable area's left edge, or a 1-based column
    std::string text;     // UTF-8
    // The text ends at the right edge of its column (or at its twip
    // position) instead of starting there.
    bool align_right = false;
    bool underline = false;
    bool operator==(const PrintPiece&) const = default;
};

// One printed line; no pieces: an empty line.
using PrintLine = std::vector<PrintPiece>;

}  // namespace svc
