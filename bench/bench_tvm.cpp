// Rate search of the time-value keys: i solved for a 30-year monthly loan.
#include <benchmark/benchmark.h>

#include "calc/engine/logica/tvm.h"

namespace {

// A loan of 360 periods, present value 200000 against a payment of opposite sign, future value 0;
// the rate starts at 0 as the unknown, and leasing also sets canoni_anticipati to 2.
calc::RegistriTvm mutuo(int anticipato, int leasing) {
    calc::RegistriTvm t;
    t.periodi = 360;
    t.tasso = 0;
    t.val_attuale = 200000;
    t.rata = -1199.10;
    t.val_futuro = 0;
    t.anticipato = anticipato;
    t.modo_leasing = leasing;
    t.canoni_anticipati = leasing ? 2 : 0;
    return t;
}

void BM_RateSearch(benchmark::State& state) {
    // range(0) is 0 or 1 from the Arg list below and is passed as anticipato, so both timings
    // solve the same loan.
    const calc::RegistriTvm t = mutuo(static_cast<int>(state.range(0)), 0);
    for (auto _ : state) {
        calc::EsitoTvm e = calc::risolvi_tasso(t);
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("searches");
}
BENCHMARK(BM_RateSearch)->Arg(0)->Arg(1);

void BM_RateSearchLeasing(benchmark::State& state) {
    const calc::RegistriTvm t = mutuo(0, 1);
    for (auto _ : state) {
        calc::EsitoTvm e = calc::risolvi_tasso(t);
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("searches");
}
BENCHMARK(BM_RateSearchLeasing);

// Evaluations of the residual per second, the unit of work of the searches.
void BM_Residual(benchmark::State& state) {
    // A copy, since the rate is then set to a fixed 0.5 and evaluated, not solved.
    calc::RegistriTvm t = mutuo(0, 0);
    t.tasso = 0.5;
    for (auto _ : state) {
        double r = calc::formula(t);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Residual);

}  // namespace
