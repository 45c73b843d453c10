// The tape file tape.rg1 as the calculator opens it at start (with its
// repair of a count that does not match) and shows its lines, and a saved
// tape *.rgs loaded over it.
#include <cstdint>

#include "calc/tape/archivio.h"
#include "calc/tape/tape_file.h"
#include "fuzz/comune.h"
#include "platform/runtime/errors.h"

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    const std::string& c = fuzz::cartella_di_lavoro();
    const rt::Bytes file(dati, dati + n);
    fuzz::scrivi(c + "/salvato.rgs", file);
    fuzz::scrivi(c + "/tape.rg1", file);
    // The saved tape loads only over a tape that is there.
    fuzz::scrivi(c + "/caricato.rg1", rt::Bytes(TapeFile::kRecord, ' '));
    carica_tape(c + "/salvato.rgs", c + "/caricato.rg1");
    for (const char* nome : {"/tape.rg1", "/caricato.rg1"}) {
        TapeFile t;
        try {
            t.apri(c + nome);
        } catch (const rt::RuntimeError&) {
            continue;
        }
        for (std::int64_t r = 1; r <= t.conteggio() + 2 && r <= 400; ++r)
            (void)t.leggi(r);
    }
    return 0;
}
