#pragma once
// The one table of the reasons a file could not be read or written, told in
// the texts 11512-11550 of the string table: the calculator and the alarm
// suite tell the same reason in the same words, in the language of the
// program that tells it.
#include <cstdint>
#include <string>

namespace calc {

// A reason no errno value names: the file was read, but what it holds was
// refused.
inline constexpr int kContenutoRifiutato = -2;

// The reason `errore` (an errno value; 0 for a path that holds no ordinary
// file; kContenutoRifiutato) in the language of `offset_lingua` (0 Italian,
// 200 English, 400 German, 600 Spanish); a reason the texts do not name is
// "Path/File access error".
std::string motivo_nella_lingua(int errore, std::int32_t offset_lingua);

}  // namespace calc
