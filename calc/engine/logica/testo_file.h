#pragma once
// The characters of text files the user keeps (notes, program comments):
// written as Windows-1252 when every character has a byte there and those
// bytes read back as the same text, else as UTF-8; read as UTF-8 when the
// bytes are valid UTF-8, else as Windows-1252. A file of plain ASCII is the
// same either way, and every text reads back as it was written.
#include <string>
#include <string_view>

#include "platform/runtime/records.h"

namespace calc::testo_file {

// The bytes of `testo` (UTF-8).
rt::Bytes codifica(std::string_view testo);
// The text (UTF-8) of a file's bytes.
std::string decodifica(const rt::Bytes& bytes);
// Each line of a text (ended by CR LF, LF or CR, or by the end of the text)
// followed by CR LF; an empty text gives nothing.
std::string righe_crlf(std::string_view testo);

}  // namespace calc::testo_file
