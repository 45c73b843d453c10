// The settings file zi98d.dmc as the calculator reads it at start, then
// writes it at exit: the exit must not leave a record the start refuses.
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
    const int rifiutati = im::leggi(file, letto);
    // At exit the records go back into the file as it was read.
    im::scrivi_uscita(file, letto, 0);
    Shared riletto;
    im::valori_iniziali(riletto);
    // Records the exit does not write keep what the file held, refused or
    // not; the ones it writes must all be accepted.
    if (im::leggi(file, riletto) > rifiutati) abort();
    return 0;
}
