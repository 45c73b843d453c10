// The appointment file: a full-table save (sort and whole-file write), and
// the sort alone, on a table with every slot in use in random order.
#include <benchmark/benchmark.h>

#include <random>

#include "alarms/model/appuntamento.h"
#include "alarms/model/archivio.h"
#include "platform/services/fakes/fakes.h"

namespace {

// Fills slots 1 to 365 (slot 0 is left as constructed) from a fixed seed of 365, so every run
// sorts the same disorder; each due value is 46000 plus hundredths, e.g. rng() % 100000 = 12345
// gives 46123.45.
alarms::Tabella full_table() {
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    std::mt19937 rng(365);
    for (int s = 1; s <= 365; ++s) {
        alarms::Appuntamento& a = t.allarmi[s];
        a.scadenza = 46000 + (rng() % 100000) / 100.0;
        a.data = a.scadenza;
        a.attivo = -1;
        a.testo = "appointment " + std::to_string(s);
        a.suono = "/home/user/.local/share/quorvant/ringring.wav";
        a.foto = "/home/user/.local/share/quorvant/screen.jpg";
        a.intervallo = 5;
    }
    return t;
}

void BM_FullTableSave(benchmark::State& state) {
    svc::Fakes fakes = svc::install_fakes();
    const alarms::Tabella start = full_table();
    for (auto _ : state) {
        // A fresh copy each iteration, so every save sorts the same unsorted table rather than one
        // already sorted; the copy is inside the timed loop.
        alarms::Tabella t = start;
        bool ok = alarms::ordina_salva(t);
        // Keeps the result alive so the save is not optimised away.
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("saves (sort of 365 slots + 427188-byte write)");
}
BENCHMARK(BM_FullTableSave)->Unit(benchmark::kMillisecond);

void BM_SortOnly(benchmark::State& state) {
    const alarms::Tabella start = full_table();
    for (auto _ : state) {
        alarms::Tabella t = start;
        alarms::ordina(t);
        // Reading a slot after the sort keeps the sort from being optimised away.
        benchmark::DoNotOptimize(t.allarmi[1].scadenza);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SortOnly)->Unit(benchmark::kMillisecond);

void BM_EncodeTable(benchmark::State& state) {
    const alarms::Tabella t = full_table();
    for (auto _ : state) {
        rt::Bytes b = alarms::bytes_tabella(t);
        benchmark::DoNotOptimize(b.data());
    }
    // Each encoding counts kLunghezzaFile bytes, so the report gives a byte rate.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(alarms::kLunghezzaFile));
}
BENCHMARK(BM_EncodeTable)->Unit(benchmark::kMicrosecond);

}  // namespace
