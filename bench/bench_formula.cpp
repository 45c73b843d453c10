// The formula evaluator as a driver runs it: (x^2/sin(2*pi/b))-x/2 in
// radians with b in register B, expanded once, x swept point by point.
#include <benchmark/benchmark.h>

#include <cmath>

#include "calc/formula/numero15.h"
#include "calc/formula/valutatore.h"

namespace {

using namespace calc::formula;

void BM_FormulaDriver(benchmark::State& state) {
    Livello lv;
    Ambiente amb;
    amb.fattore_angolo = 1;
    amb.driver = true;
    lv.formula = "(x^2/sin(2*pi/b))-x/2";
    lv.caselle[2] = lv.lavoro[2] = "3";
    Valutatore v(lv, amb);
    Espansa espansa;
    if (!v.prepara(espansa).ok()) state.SkipWithError("formula refused");
    double x = -10;
    double somma = 0;
    for (auto _ : state) {
        Esito e = espansa.valuta(x);
        somma += e.valore;
        x += 0.001;
        if (x > 10) x = -10;
    }
    benchmark::DoNotOptimize(somma);
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormulaDriver);

void BM_Arrotonda15(benchmark::State& state) {
    double x = 0.123456789;
    double somma = 0;
    for (auto _ : state) {
        somma += arrotonda15(x);
        x *= 1.0000001;
    }
    benchmark::DoNotOptimize(somma);
    state.counters["roundings/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Arrotonda15);

}  // namespace
