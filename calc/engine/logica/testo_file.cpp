#include "calc/engine/logica/testo_file.h"

#include "platform/runtime/codepage.h"

namespace calc::testo_file {

namespace {

// True when every byte belongs to a valid UTF-8 sequence.
bool utf8_valido(std::string_view testo) {
    for (std::size_t i = 0; i < testo.size();) {
        std::size_t n = rt::utf8_char_size(testo, i);
        if (n == 1 && static_cast<unsigned char>(testo[i]) >= 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

rt::Bytes codifica(std::string_view testo) {
    // Windows-1252 only when its bytes read back as this very text: a text
    // such as "Ã©" fits the code page, but its bytes are valid UTF-8 and
    // would come back as "é". UTF-8 reads back as typed.
    const std::string cp1252 = rt::utf8_to_cp1252(testo);
    rt::Bytes byte(cp1252.begin(), cp1252.end());
    if (utf8_valido(testo) && decodifica(byte) == testo) return byte;
    return rt::Bytes(testo.begin(), testo.end());
}

std::string decodifica(const rt::Bytes& bytes) {
    std::string grezzo(bytes.begin(), bytes.end());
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
            r += "\r\n";
            break;
        }
        r.append(testo.substr(i, fine - i));
        r += "\r\n";
        i = fine + (testo.compare(fine, 2, "\r\n") == 0 ? 2 : 1);
    }
    return r;
}

}  // namespace calc::testo_file
