// The per-user settings store file, as every window reads its positions and
// flags from it.
#include <cstdint>

#include "fuzz/comune.h"
#include "platform/services/posix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    static const std::string file = fuzz::cartella_di_lavoro() + "/settings";
    fuzz::scrivi(file, rt::Bytes(dati, dati + n));
    svc::FileStore store(file);
    for (const char* chiave : {"left", "top", "stp", "running"})
        (void)store.get("Quorvant", "posizione", chiave, "");
    return 0;
}
