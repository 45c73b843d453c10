// The record of the changes still to be written into the appointment file
// (alarms/model/sospesi.h), as the monitor, the alarm window and the editor
// read it: read whole or refused; a record read and written again reads back
// the same; its changes go onto a table (the slow path) and leave it a table
// the file can hold. Input: one byte of kind, then the record; kind bit 0:
// the record's last eight bytes are made its hash first, so that fuzzing
// reaches past the hash into the changes.
#include "alarms/model/sospesi.h"

#include <cstdint>
#include <cstdlib>

#include "alarms/model/appuntamento.h"
#include "alarms/model/cambio.h"
#include "fuzz/comune.h"

using namespace alarms;

namespace {

void con_impronta(rt::Bytes& b) {
    if (b.size() < 8) return;
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i + 8 < b.size(); ++i) {
        h ^= b[i];
        h *= 1099511628211ull;
    }
    for (int k = 0; k < 8; ++k)
        b[b.size() - 8 + k] = static_cast<std::uint8_t>(h >> (8 * k));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dati, std::size_t n) {
    if (n == 0) return 0;
    rt::Bytes record(dati + 1, dati + n);
    if (dati[0] & 1) con_impronta(record);
    const std::optional<Sospesi> letto = decodifica_sospesi(record);
    if (!letto) return 0;
    if (letto->cambi.size() > kMassimoSospesi) abort();
    const rt::Bytes scritto = codifica_sospesi(*letto);
    const std::optional<Sospesi> di_nuovo = decodifica_sospesi(scritto);
    if (!di_nuovo || !(*di_nuovo == *letto) || codifica_sospesi(*di_nuovo) != scritto) abort();
    if (!fuzz::lento(dati, n, 16)) return 0;
    // Onto a table holding the occurrences the record names: each found.
    Tabella t;
    t.testata.numero_allarmi = kNumeroAllarmi;
    for (std::size_t k = 0; k < letto->cambi.size() && k < kNumeroAllarmi; ++k)
        t.allarmi[k + 1] = letto->cambi[k].preso;
    sovrapponi(t, letto->cambi);
    if (t.numero() != kNumeroAllarmi) abort();
    const Lettura riletta = leggi_tabella(bytes_tabella(t));
    if (riletta.stato != StatoFile::Intero) abort();
    return 0;
}
