// A saved state *.95d as the calculator loads it; a state it accepted,
// saved again, must load again. The load reads 1901 records: the slow path;
// the record decoders under it run on every input.
#include <cstdint>
#include <cstdlib>

#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "fuzz/comune.h"

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    fuzz::record_decodificati(dati, n, stato::kLunghezzaRecord);
    if (!fuzz::lento(dati, n, 64)) return 0;
    const rt::RecordBuffer file(stato::kLunghezzaRecord, rt::Bytes(dati, dati + n));
    Shared s;
    stato::Riservati r;
    if (!stato::leggi_95d(file, s, r)) return 0;
    rt::RecordBuffer copia(stato::kLunghezzaRecord);
    stato::scrivi_95d(copia, s, r);
    Shared t;
    stato::Riservati q;
    if (!stato::leggi_95d(copia, t, q)) abort();
    return 0;
}
