// The monitor's tick: the whole timer handler on the headless window with
// the appointment file unchanged (a stat and the labels), and the reading of
// records 1 and 3 that a changed file adds.
#include <benchmark/benchmark.h>

#include "alarms/editor/archivio.h"
#include "alarms/editor/date_ole.h"
#include "alarms/runtime/monitor.h"
#include "alarms/runtime/tempallo.h"
#include "platform/services/fakes.h"
#include "platform/ui/application.h"

namespace {

void prepare(svc::Fakes& fakes) {
    fakes = svc::install_fakes();
    ui::app().reset();
    alarms::mon::reset();
    alarms::Tabella t;
    t.testata.numero_allarmi = 365;
    t.testata.lingua = "en";
    double now = fakes.clock->seconds / 86400.0 + 25569.0;
    t.allarmi[1].scadenza = now + 2;
    t.allarmi[1].attivo = -1;
    alarms::ordina_salva(t);
}

void BM_MonitorTickFileUnchanged(benchmark::State& state) {
    svc::Fakes fakes;
    prepare(fakes);
    ui::app().dispatch([] { alarms::mon::Main(); });
    auto* f = ui::app().loaded_form<alarms::mon::Tempallo>();
    for (auto _ : state) {
        fakes.clock->advance_ms(250);
        f->timer1_Timer();
    }
    state.SetItemsProcessed(state.iterations());
    ui::app().reset();
}
BENCHMARK(BM_MonitorTickFileUnchanged)->Unit(benchmark::kMicrosecond);

void BM_MonitorReadOnChange(benchmark::State& state) {
    svc::Fakes fakes;
    prepare(fakes);
    const std::string path = alarms::percorso_dati();
    for (auto _ : state) {
        auto firma = alarms::firma_file(path);
        auto letto = alarms::leggi_inizio(path);
        benchmark::DoNotOptimize(firma);
        benchmark::DoNotOptimize(letto);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MonitorReadOnChange)->Unit(benchmark::kMicrosecond);

}  // namespace
