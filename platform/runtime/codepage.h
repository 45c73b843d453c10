#pragma once
// Files and the clipboard hold Windows-1252 single-byte text, one byte a
// character, so that record widths stay exact; inside the program every text
// is UTF-8.
#include <cstddef>
#include <string>
#include <string_view>

namespace rt {

// Every byte has a character: the five bytes without a Windows-1252 character
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become U+0081, U+008D ... and return to the
// same bytes, so any file survives a round trip.
std::string cp1252_to_utf8(std::string_view bytes);
// Characters without a Windows-1252 byte become "?". Invalid UTF-8 bytes are
// taken as Windows-1252 bytes as they stand.
std::string utf8_to_cp1252(std::string_view text);
// Number of characters (code points) of a UTF-8 text; a byte that does not
// start valid UTF-8 counts as one character.
size_t utf8_length(std::string_view text);

// Bytes of the character that starts at byte `pos`: 1 for a byte that does not
// start a valid UTF-8 sequence, 0 at or past the end.
size_t utf8_char_size(std::string_view text, size_t pos);
// Byte offset of the character with 0-based number `index`; text.size() when
// the text has fewer characters.
size_t utf8_offset(std::string_view text, size_t index);

}  // namespace rt
