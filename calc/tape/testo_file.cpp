/*
 * Moves program text between the UTF-8 strings the program works in and the bytes of a file.
 * codifica stores CP1252 when the text survives a round trip through it, and the UTF-8 bytes
 * unchanged otherwise. decodifica reads valid UTF-8 as it is and anything else as CP1252.
 * righe_crlf ends every line with CR LF.
 */
#include "calc/tape/testo_file.h"

#include "platform/runtime/codepage.h"

namespace calc::testo_file {

namespace {

// True when every byte belongs to a valid UTF-8 sequence.
bool utf8_valido(std::string_view testo) {
    for (std::size_t i = 0; i < testo.size();) {
        std::size_t n = rt::utf8_char_size(testo, i);
        // A single byte at or above 0x80 cannot stand alone in UTF-8, so the text is not UTF-8.
        if (n == 1 && static_cast<unsigned char>(testo[i]) >= 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

rt::Bytes codifica(std::string_view testo) {
    std::string cp1252 = rt::utf8_to_cp1252(testo);
    // CP1252 is kept only when converting back gives the same text. A character CP1252 lacks, such
    // as "α", fails the comparison, so the whole text is written as UTF-8.
    const bool entra = utf8_valido(testo) && rt::cp1252_to_utf8(cp1252) == testo;
    if (!entra) return rt::Bytes(testo.begin(), testo.end());
    return rt::Bytes(cp1252.begin(), cp1252.end());
}

std::string decodifica(const rt::Bytes& bytes) {
    std::string grezzo(bytes.begin(), bytes.end());
    // Bytes that happen to form valid UTF-8 are read as UTF-8, even when they were written as
    // CP1252.
    if (utf8_valido(grezzo)) return grezzo;
    return rt::cp1252_to_utf8(grezzo);
}

std::string righe_crlf(std::string_view testo) {
    std::string r;
    std::size_t i = 0;
    while (i < testo.size()) {
        const std::size_t fine = testo.find_first_of("\r\n", i);
        if (fine == std::string_view::npos) {
            r.append(testo.substr(i));
            // The last line gets CR LF even without one in the input, so "a\nb" becomes
            // "a\r\nb\r\n".
            r += "\r\n";
            break;
        }
        r.append(testo.substr(i, fine - i));
        r += "\r\n";
        // A CR LF pair counts as one break; a lone CR or LF counts as one each. So "\r\r" gives
        // two empty lines.
        i = fine + (testo.compare(fine, 2, "\r\n") == 0 ? 2 : 1);
    }
    return r;
}

}  // namespace calc::testo_file
