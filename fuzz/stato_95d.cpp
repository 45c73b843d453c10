// A saved state *.95d as the calculator loads it; a state it accepted,
// saved again, must load again.
#include <cstdint>
#include <cstdlib>

#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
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
