// direct.cdm, the chosen state-file path: a path read from the file and
// written again reads back the same.
#include "calc/engine/direct_cdm.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    auto percorso = calc::direct::decodifica(rt::Bytes(dati, dati + n));
    if (!percorso) return 0;
    auto di_nuovo = calc::direct::decodifica(calc::direct::codifica(*percorso));
    if (!percorso->empty() && di_nuovo != percorso) abort();
    return 0;
}
