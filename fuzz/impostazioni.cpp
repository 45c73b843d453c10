// The settings file zi98d.dmc as the calculator reads it at start, then
// writes it at exit: what it accepted must read back the same.
#include <cstdint>
#include <cstdlib>

#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"

using namespace calc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    namespace im = impostazioni;
    rt::RecordBuffer file(im::kLunghezzaRecord, rt::Bytes(dati, dati + n));
    Shared letto;
    im::valori_iniziali(letto);
    im::leggi(file, letto);
    // At exit the records go back into the file as it was read.
    im::scrivi_uscita(file, letto, 0);
    Shared riletto;
    im::valori_iniziali(riletto);
    if (im::leggi(file, riletto) != 0) abort();
    return 0;
}
