#include "calc/engine/direct_cdm.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"

namespace calc::direct {

rt::Bytes codifica(std::string_view percorso) {
    std::string testo = rt::utf8_to_cp1252(percorso) + "\r\n";
    return rt::Bytes(testo.begin(), testo.end());
}

std::optional<std::string> decodifica(const rt::Bytes& bytes) {
    if (bytes.empty()) return std::nullopt;
    std::string testo(bytes.begin(), bytes.end());
    auto fine = testo.find_first_of("\r\n");
    if (fine != std::string::npos) testo.resize(fine);
    return rt::cp1252_to_utf8(testo);
}

bool scrivi(const std::string& cartella_programma, std::string_view percorso) {
    std::string cartella = cartella_programma;
    if (cartella.empty() || (cartella.back() != '\\' && cartella.back() != '/')) cartella += "\\";
    return rt::write_file_atomic(rt::native_path(cartella + "direct.cdm"), codifica(percorso));
}

}  // namespace calc::direct
