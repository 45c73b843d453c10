#include "calc/engine/direct_cdm.h"

#include "calc/engine/state_file.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"

namespace calc::direct {

namespace {

// The mark before a path kept as its own bytes.
constexpr std::string_view kUtf8 = "\xEF\xBB\xBF";

}  // namespace

rt::Bytes codifica(std::string_view percorso) {
    std::string testo = rt::utf8_to_cp1252(percorso);
    // A path that Windows-1252 cannot hold (a character it lacks, bytes that
    // are no UTF-8), or that holds a line break, goes as its own bytes after
    // the mark: the whole file, but its last CR LF, is then the path.
    if (rt::cp1252_to_utf8(testo) != percorso || percorso.find_first_of("\r\n") != percorso.npos)
        testo = std::string(kUtf8) + std::string(percorso);
    testo += "\r\n";
    return rt::Bytes(testo.begin(), testo.end());
}

std::optional<std::string> decodifica(const rt::Bytes& bytes) {
    if (bytes.empty()) return std::nullopt;
    std::string testo(bytes.begin(), bytes.end());
    if (testo.starts_with(kUtf8)) {
        testo.erase(0, kUtf8.size());
        if (testo.ends_with("\r\n")) testo.resize(testo.size() - 2);
        return testo;
    }
    auto fine = testo.find_first_of("\r\n");
    if (fine != std::string::npos) testo.resize(fine);
    return rt::cp1252_to_utf8(testo);
}

std::string file(const std::string& cartella_programma) {
    std::string cartella = cartella_programma;
    if (cartella.empty() || (cartella.back() != '\\' && cartella.back() != '/')) cartella += "\\";
    return cartella + "direct.cdm";
}

bool scrivi(const std::string& cartella_programma, std::string_view percorso) {
    if (!rt::write_file_atomic(rt::native_path(file(cartella_programma)), codifica(percorso)))
        return false;
    // The user has chosen the state file: a default taken at start because
    // direct.cdm could not be read is no longer held back.
    stato::non_indicato({});
    return true;
}

}  // namespace calc::direct
