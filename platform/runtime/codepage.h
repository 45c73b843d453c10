#pragma once
// Files and the clipboard of the original hold Windows-1252 single-byte text;
// inside the program every text is UTF-8.
#include <string>
#include <string_view>

namespace rt {

std::string cp1252_to_utf8(std::string_view bytes);
// Characters without a Windows-1252 byte become "?". Invalid UTF-8 bytes are
// taken as Windows-1252 bytes as they stand.
std::string utf8_to_cp1252(std::string_view text);
// Number of characters (code points) of a UTF-8 text.
size_t utf8_length(std::string_view text);

}  // namespace rt
