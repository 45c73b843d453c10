// The appointment file's records: the header and the slots as the editor,
// the monitor and the alarm window decode them (the whole file of 367
// records is the target file_appuntamenti). Input: the header record, then
// up to eight slot records.
#include "alarms/model/appuntamento.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "alarms/runtime/monitor.h"

using namespace alarms;

namespace {

const std::uint8_t* record(const std::uint8_t* dati, std::size_t n, std::size_t r,
                           std::size_t& quanti) {
    const std::size_t inizio = r * kLunghezzaRecord;
    quanti = inizio < n ? std::min(n - inizio, kLunghezzaRecord) : 0;
    return quanti ? dati + inizio : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    std::size_t quanti = 0;
    const std::uint8_t* p = record(dati, n, 0, quanti);
    const Testata testata = leggi_testata(p, quanti);
    // A header read and written again reads back the same.
    std::uint8_t copia[kLunghezzaRecord];
    scrivi_testata(testata, copia);
    if (!(leggi_testata(copia, kLunghezzaRecord) == testata)) abort();

    for (std::size_t k = 1; k <= 8; ++k) {
        p = record(dati, n, k, quanti);
        if (!p) break;
        Appuntamento a = leggi_appuntamento(p, quanti);
        controlla_date(a);
        scrivi_appuntamento(a, copia);
        if (!(leggi_appuntamento(copia, kLunghezzaRecord) == a)) abort();
    }
    // The monitor looks at the header and the first slot.
    (void)osserva(rt::Bytes(dati, dati + std::min(n, 3 * kLunghezzaRecord)), kLunghezzaFile);
    return 0;
}
