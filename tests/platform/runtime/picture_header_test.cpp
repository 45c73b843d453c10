/*
 * Checks picture_header_size, which reads the start of a picture stream and returns the width and
 * height for the JPEG, BMP, GIF and PNG forms it accepts. It returns nothing for anything cut
 * short or outside those forms. size_of wraps a byte string in a stream for each call. jpeg and
 * bmp build minimal headers byte by byte: big-endian segments for JPEG, and little-endian fields
 * through le16 and le32 for BMP and GIF.
 */
#include "platform/runtime/picture_header.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace {

std::optional<rt::HeaderSize> size_of(const std::string& bytes) {
    std::istringstream in(bytes);
    return rt::picture_header_size(in);
}

std::string repeat(char c, std::size_t n) { return std::string(n, c); }

// A JPEG: start of image, an application segment of `app` bytes, then a
// frame header (marker `sof`, sample precision, height, width, components).
std::string jpeg(unsigned sof, int precision, int height, int width, int components,
                 std::size_t app = 14) {
    std::string s = "\xFF\xD8";
    s += "\xFF\xE0";
    // The big-endian segment length counts its own two bytes, hence app + 2. For app 60000 the
    // bytes are 0xEA, 0x62.
    s += static_cast<char>((app + 2) >> 8);
    s += static_cast<char>((app + 2) & 0xFF);
    s += repeat('\0', app);
    s += '\xFF';
    s += static_cast<char>(sof);
    // A frame length of 0x11 is 17 = 2 + 1 + 2 + 2 + 1 + 3×3, sized for three components. The nine
    // 0x01 bytes fill those component entries whatever `components` says.
    s += std::string("\x00\x11", 2);
    s += static_cast<char>(precision);
    s += static_cast<char>(height >> 8);
    s += static_cast<char>(height & 0xFF);
    s += static_cast<char>(width >> 8);
    s += static_cast<char>(width & 0xFF);
    s += static_cast<char>(components);
    s += repeat('\x01', 9);
    return s;
}

std::string le16(int v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(long v) { return le16(static_cast<int>(v & 0xFFFF)) + le16(static_cast<int>((v >> 16) & 0xFFFF)); }

// A BMP with an information header of `info` bytes.
std::string bmp(int info, long width, long height, int bits, int compression, int planes = 1) {
    // File size and reserved fields are left at zero, the pixel data offset is 54, and the info
    // header size follows.
    std::string s = "BM" + le32(0) + le32(0) + le32(54) + le32(info);
    // The 12-byte core header has 16-bit width and height and no compression field. Larger headers
    // use 32-bit signed fields, then compression, then 20 zero bytes, which makes 40 in all.
    if (info == 12) return s + le16(static_cast<int>(width)) + le16(static_cast<int>(height)) + le16(planes) + le16(bits);
    return s + le32(width) + le32(height) + le16(planes) + le16(bits) + le32(compression) + repeat('\0', 20);
}

// The PNG bytes are the signature, an IHDR length of 13, then width 0x140 (320) and height 0xF0
// (240) as big-endian. A negative BMP height, meaning rows run top down, is reported as positive.
TEST(PictureHeader, SizesOfTheFormatsShown) {
    const std::string png = std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16) +
                            std::string("\0\0\x01\x40\0\0\0\xF0", 8) + repeat('\0', 5);
    const struct {
        const char* what;
        std::string bytes;
        int width, height;
    } cases[] = {
        {"baseline JPEG", jpeg(0xC0, 8, 480, 640, 3), 640, 480},
        {"extended JPEG, grey", jpeg(0xC1, 8, 1, 1, 1), 1, 1},
        {"progressive JPEG, CMYK", jpeg(0xC2, 8, 2976, 5064, 4), 5064, 2976},
        {"JPEG after a long segment", jpeg(0xC0, 8, 200, 300, 3, 60000), 300, 200},
        {"BMP, Windows header", bmp(40, 320, 240, 24, 0), 320, 240},
        {"BMP, rows top down", bmp(40, 320, -240, 32, 3), 320, 240},
        {"BMP, run lengths of 8 bits", bmp(124, 17, 9, 8, 1), 17, 9},
        {"BMP, the old core header", bmp(12, 64, 32, 4, 0), 64, 32},
        {"GIF87a", std::string("GIF87a") + le16(100) + le16(50) + repeat('\0', 4), 100, 50},
        {"GIF89a", std::string("GIF89a") + le16(1) + le16(65535) + repeat('\0', 4), 1, 65535},
        {"PNG", png, 320, 240},
    };
    for (const auto& c : cases) {
        auto size = size_of(c.bytes);
        ASSERT_TRUE(size.has_value()) << c.what;
        EXPECT_EQ(*size, (rt::HeaderSize{c.width, c.height})) << c.what;
    }
}

// No size is given for 12-bit samples, arithmetic or lossless JPEG, two components, or a height of
// 0. For BMP the rejected cases are JPEG inside, 4-bit run lengths paired with 8 bits, two planes,
// a width or height of zero, a negative width and an unknown 64-byte header. A stream cut
// mid-header gives nothing rather than a partial size: the 26-byte cut ends inside the JPEG
// height.
TEST(PictureHeader, NoAnswerForWhatTheFullReaderMustJudge) {
    const std::string good = jpeg(0xC0, 8, 480, 640, 3);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"text", "hello, world"},
        {"JPEG start only", "\xFF\xD8\xFF"},
        {"JPEG cut in its frame header", good.substr(0, 26)},
        {"JPEG cut in a segment it skips", jpeg(0xC0, 8, 4, 4, 3, 60000).substr(0, 1000)},
        {"JPEG data before any frame", std::string("\xFF\xD8\xFF\xDA\x00\x02", 6)},
        {"JPEG with a zero segment length", std::string("\xFF\xD8\xFF\xE0\x00\x00", 6)},
        {"JPEG of 12-bit samples", jpeg(0xC1, 12, 4, 4, 3)},
        {"JPEG, arithmetic coding", jpeg(0xC9, 8, 4, 4, 3)},
        {"JPEG, lossless", jpeg(0xC3, 8, 4, 4, 3)},
        {"JPEG of two components", jpeg(0xC0, 8, 4, 4, 2)},
        {"JPEG whose height comes later", jpeg(0xC0, 8, 0, 4, 3)},
        {"BMP of an unknown header", bmp(64, 4, 4, 24, 0)},
        {"BMP, JPEG inside", bmp(40, 4, 4, 24, 4)},
        {"BMP, run lengths of 4 bits with 8", bmp(40, 4, 4, 8, 2)},
        {"BMP of two planes", bmp(40, 4, 4, 24, 0, 2)},
        {"BMP of no width", bmp(40, 0, 4, 24, 0)},
        {"BMP of negative width", bmp(40, -4, 4, 24, 0)},
        {"BMP of no height", bmp(40, 4, 0, 24, 0)},
        {"BMP cut short", bmp(40, 4, 4, 24, 0).substr(0, 30)},
        {"GIF of no width", std::string("GIF89a") + le16(0) + le16(5)},
        {"GIF cut short", "GIF89a\x05"},
        {"PNG without its header chunk", std::string("\x89PNG\r\n\x1A\n\0\0\0\x0DIDAT", 16) + repeat('\x01', 8)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(size_of(c.bytes).has_value()) << c.what;
}

}  // namespace
