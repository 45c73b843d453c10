// The upgrade tool: the detection of what the data folder holds, and the
// conversions of older files into a current appointment file. Input: one
// byte of kind, then the old file (fuzz/ingresso_conversione.h). A
// conversion writes all 367 records of the new file, so it is the slow path.
#include <cstdint>
#include <cstdlib>

#include "alarms/model/appuntamento.h"
#include "fuzz/comune.h"
#include "fuzz/ingresso_conversione.h"

using namespace alarms;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n < 1) return 0;
    const fuzz::IngressoConversione in = fuzz::leggi_ingresso_conversione(dati, n);
    const Rilevamento r =
        rileva(in.dati_esiste, in.vecchio.size() * std::uint64_t{37}, in.apr_esiste);
    // The tool asks nothing without a question, and converts only on one.
    if ((r.domanda == Domanda::Nessuna || r.domanda == Domanda::Errore) &&
        r.si != Conversione::Nessuna)
        abort();
    if (!fuzz::lento(dati, n, 16)) return 0;
    const Esito e = in.converti("/cartella");
    // A conversion gives a whole current file, or a reason and nothing.
    if (e.file.has_value() == !e.errore.empty()) abort();
    if (e.file && e.file->size() != kLunghezzaFile) abort();
    return 0;
}
