// Start of the calculator up to its main window shown, headless: the first
// start in an empty per-user folder (settings file, sounds and tape file
// created) and a later start that reads them.
#include <benchmark/benchmark.h>

#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

void BM_FirstStart(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto fakes = svc::install_fakes();
        ui::app().reset();
        calc::reset_shared();
        state.ResumeTiming();
        calc::Main();
        state.PauseTiming();
        ui::app().reset();
        state.ResumeTiming();
    }
    state.SetLabel("time per start");
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMicrosecond);

void BM_LaterStart(benchmark::State& state) {
    auto fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    calc::Main();
    for (auto _ : state) {
        state.PauseTiming();
        ui::app().reset();
        calc::reset_shared();
        state.ResumeTiming();
        calc::Main();
    }
    ui::app().reset();
    state.SetLabel("time per start");
}
BENCHMARK(BM_LaterStart)->Unit(benchmark::kMicrosecond);

}  // namespace
