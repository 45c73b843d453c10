// The monitor's tick: the whole timer handler on the headless window with
// the appointment file unchanged (a stat and the labels) and changed (records
// 1 and 3 read again), and that reading alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>

#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/runtime/monitor.h"
#include "alarms/runtime/tempallo.h"
#include "platform/services/fakes/fakes.h"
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
    // Far enough ahead that no run of ticks (250 ms each) reaches it.
    t.allarmi[1].scadenza = now + 3650;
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

// The whole timer handler when the file changed since the last tick: the
// stat finds a new modification time and records 1 and 3 are read again.
// Setting the time is left out of the measurement.
void BM_MonitorTickFileChanged(benchmark::State& state) {
    svc::Fakes fakes;
    prepare(fakes);
    ui::app().dispatch([] { alarms::mon::Main(); });
    auto* f = ui::app().loaded_form<alarms::mon::Tempallo>();
    const std::string path = alarms::percorso_dati();
    std::int64_t ns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++ns;
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {1700000000, static_cast<long>(ns % 1000000000)}};
        if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) state.SkipWithError("utimensat");
        fakes.clock->advance_ms(250);
        state.ResumeTiming();
        f->timer1_Timer();
    }
    state.SetItemsProcessed(state.iterations());
    ui::app().reset();
}
BENCHMARK(BM_MonitorTickFileChanged)->Unit(benchmark::kMicrosecond);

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
