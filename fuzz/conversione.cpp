// The upgrade tool: the detection of what the data folder holds, and the
// conversions of older files into a current appointment file. Input: one
// byte choosing the conversion and whether the file is padded with zero
// bytes to the length the conversion needs (so that short inputs reach the
// decoding), then the old file.
#include "alarms/upgrade/conversione.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "alarms/model/appuntamento.h"

using namespace alarms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return 0;
    const std::uint8_t scelta = dati[0];
    rt::Bytes vecchio(dati + 1, dati + n);
    (void)rileva(scelta & 4, vecchio.size() * 37, scelta & 8);
    std::size_t minimo = 0;
    Esito e;
    switch (scelta % 3) {
        case 0:
            minimo = 809 * 120 + 2;
            if (scelta & 0x80) vecchio.resize(std::max(vecchio.size(), minimo), 0);
            e = da_sorgente_a(vecchio, "/cartella");
            break;
        case 1:
            minimo = 154 * (1 + (scelta >> 4 & 7) * 53);
            if (scelta & 0x80) vecchio.resize(std::max(vecchio.size(), minimo), 0);
            e = da_sorgente_b(vecchio, "/cartella");
            break;
        default:
            if (scelta & 0x80)
                vecchio.resize(std::max<std::size_t>(vecchio.size(), kLunghezza1158), 0);
            e = allunga(vecchio);
            break;
    }
    // A conversion gives a whole current file, or a reason and nothing.
    if (e.file.has_value() == !e.errore.empty()) abort();
    if (e.file && e.file->size() != kLunghezzaFile) abort();
    return 0;
}
