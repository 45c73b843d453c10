/*
 * Reports a picture's width and height from the first bytes of its file, without decoding any
 * pixels. picture_header_size reads up to 24 bytes from the start, picks the format by its
 * signature, and answers GIF and PNG from those bytes alone; JPEG and BMP streams go to walkers
 * that seek and read further themselves. Every path ends in sized, so a zero or oversized
 * dimension gives no answer, just as an unknown or truncated header does.
 */
#include "platform/runtime/picture_header.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace rt {

namespace {

using Bytes = const unsigned char*;

// be32 and le32 are built from two 16-bit halves, so each needs four readable bytes at p.
std::uint32_t be16(Bytes p) { return std::uint32_t(p[0]) << 8 | p[1]; }
std::uint32_t le16(Bytes p) { return std::uint32_t(p[1]) << 8 | p[0]; }
std::uint32_t be32(Bytes p) { return be16(p) << 16 | be16(p + 2); }
std::uint32_t le32(Bytes p) { return le16(p + 2) << 16 | le16(p); }

// Reads exactly n bytes at the stream's position.
bool read_exactly(std::istream& in, unsigned char* into, std::size_t n) {
    in.read(reinterpret_cast<char*>(into), static_cast<std::streamsize>(n));
    return static_cast<std::size_t>(in.gcount()) == n;
}

// Sizes above 0x7FFFFFFF are refused so the cast to int can never turn negative.
std::optional<HeaderSize> sized(std::uint32_t width, std::uint32_t height) {
    constexpr std::uint32_t kMost = 0x7FFFFFFF;
    if (width == 0 || height == 0 || width > kMost || height > kMost) return std::nullopt;
    return HeaderSize{static_cast<int>(width), static_cast<int>(height)};
}

// Segments up to the frame header; every other segment is skipped whole.
std::optional<HeaderSize> jpeg(std::istream& in) {
    // The caller has already matched FF D8 FF, so the walk starts at the marker byte at offset 2;
    // the 4096-segment cap bounds the loop on a corrupt file.
    in.seekg(2);
    for (int segments = 0; segments < 4096; ++segments) {
        unsigned char mark[2];
        if (!read_exactly(in, mark, 1) || mark[0] != 0xFF) return std::nullopt;
        do {  // fill bytes before a marker
            if (!read_exactly(in, mark + 1, 1)) return std::nullopt;
        } while (mark[1] == 0xFF);
        const unsigned m = mark[1];
        // These markers stand alone, so the next marker follows at once.
        if (m == 0x01 || (m >= 0xD0 && m <= 0xD7)) continue;  // no length follows
        // A second start, an end of image, a start of scan or a stuffed 00 before any frame header
        // means no size can be taken.
        if (m == 0xD8 || m == 0xD9 || m == 0xDA || m == 0x00) return std::nullopt;  // no frame first
        unsigned char length[2];
        if (!read_exactly(in, length, 2) || be16(length) < 2) return std::nullopt;
        // C4, C8 and CC fall in the C0–CF range but are not frame headers.
        const bool frame = m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC;
        if (!frame) {
            // The length counts its own two bytes, already read.
            in.seekg(be16(length) - 2, std::ios::cur);
            if (!in) return std::nullopt;
            continue;
        }
        // Huffman-coded baseline, extended and progressive frames of 8-bit
        // samples in one, three or four components; the rest the full
        // reader judges.
        unsigned char f[6];
        // The six bytes are precision, height, width and component count; a length below 8 could
        // not hold them.
        if (be16(length) < 8 || !read_exactly(in, f, 6)) return std::nullopt;
        // Only C0, C1 and C2 pass, the Huffman baseline, extended and progressive frames.
        const bool taken = m <= 0xC2 && f[0] == 8 && (f[5] == 1 || f[5] == 3 || f[5] == 4);
        if (!taken) return std::nullopt;
        // Height comes first in the frame header, so the arguments are taken from offsets 3 and 1.
        return sized(be16(f + 3), be16(f + 1));
    }
    return std::nullopt;
}

std::optional<HeaderSize> bmp(std::istream& in) {
    unsigned char h[26];  // the file header's 14 bytes and the DIB header's first 12
    in.seekg(0);
    if (!read_exactly(in, h, sizeof h)) return std::nullopt;
    // The DIB header size tells the layouts apart: 12 is the core header, 40, 108 and 124 share
    // the info layout.
    const std::uint32_t info = le32(h + 14);
    if (info == 12) {  // the old core header: 16-bit sizes, no compression
        const std::uint32_t bits = le16(h + 24);
        if (le16(h + 22) != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24))
            return std::nullopt;
        return sized(le16(h + 18), le16(h + 20));
    }
    if (info != 40 && info != 108 && info != 124) return std::nullopt;
    // Continues at offset 26, right after h.
    unsigned char rest[8];  // planes, bits per pixel, compression
    if (!read_exactly(in, rest, sizeof rest)) return std::nullopt;
    const std::uint32_t planes = le16(rest), bits = le16(rest + 2), compression = le32(rest + 4);
    // Compression 1 and 2 are run-length codings for 8 and 4 bits, 3 bit-field masks for 16 and 32
    // bits.
    const bool known = (compression == 0 && (bits == 1 || bits == 4 || bits == 8 || bits == 16 ||
                                             bits == 24 || bits == 32)) ||
                       (compression == 1 && bits == 8) || (compression == 2 && bits == 4) ||
                       (compression == 3 && (bits == 16 || bits == 32));
    if (planes != 1 || !known) return std::nullopt;
    const auto width = static_cast<std::int32_t>(le32(h + 18));
    const auto height = static_cast<std::int32_t>(le32(h + 22));  // below zero: rows top down
    // INT32_MIN is refused because negating it overflows; a height of -100 gives 100.
    if (width <= 0 || height == 0 || height == INT32_MIN) return std::nullopt;
    return sized(static_cast<std::uint32_t>(width),
                 static_cast<std::uint32_t>(height < 0 ? -height : height));
}

}  // namespace

std::optional<HeaderSize> picture_header_size(std::istream& in) {
    std::array<unsigned char, 24> head{};
    in.seekg(0);
    in.read(reinterpret_cast<char*>(head.data()), head.size());
    const auto got = static_cast<std::size_t>(in.gcount());
    // A file shorter than 24 bytes leaves eof and fail set, which would stop the later seeks in
    // jpeg and bmp; a 20-byte PNG still fails its own 24-byte check.
    in.clear();
    const Bytes p = head.data();
    if (got >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return jpeg(in);
    if (got >= 2 && p[0] == 'B' && p[1] == 'M') return bmp(in);
    if (got >= 10 && (std::memcmp(p, "GIF87a", 6) == 0 || std::memcmp(p, "GIF89a", 6) == 0))
        return sized(le16(p + 6), le16(p + 8));
    if (got >= 24 && std::memcmp(p, "\x89PNG\r\n\x1A\n", 8) == 0 && std::memcmp(p + 12, "IHDR", 4) == 0)
        return sized(be32(p + 16), be32(p + 20));
    return std::nullopt;
}

}  // namespace rt
