// A formula file of the user's choice with its flags file, loaded as one
// level and as a range of levels. Input: one byte for the destination level
// and the kind of file, then the formula file and the flags file (pieces).
#include "calc/tape/file_formule.h"

#include <cstdint>
#include <optional>

#include "calc/engine/shared.h"
#include "fuzz/comune.h"

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return 0;
    const int destinazione = dati[0] % 11;
    const bool senza_flag = dati[0] & 0x80;
    auto p = fuzz::pezzi(dati + 1, n - 1, 2);
    Shared s;
    std::optional<rt::Bytes> flag;
    if (!senza_flag) flag = p[1];
    if (dati[0] & 0x40)
        file_formule::leggi_intervallo(p[0], s, destinazione);
    else
        file_formule::leggi_livello(p[0], flag, s, destinazione);
    return 0;
}
