// The formula evaluator as a driver runs it: (x^2/sin(2*pi/b))-x/2 in
// radians with b in register B, expanded once, x swept point by point.
#include <benchmark/benchmark.h>

#include <cmath>

#include "calc/formula/grafico.h"
#include "calc/formula/integrali.h"
#include "calc/formula/numero15.h"
#include "calc/formula/valutatore.h"
#include "calc/formula/zeri.h"

namespace {

using namespace calc::formula;

void BM_FormulaDriver(benchmark::State& state) {
    Livello lv;
    Ambiente amb;
    amb.fattore_angolo = 1;
    amb.driver = true;
    lv.formula = "(x^2/sin(2*pi/b))-x/2";
    // Both the box and its working text at index 2 get "3", the value of b, so the denominator is
    // sin(2*pi/3) and stays away from zero across the sweep.
    lv.caselle[2] = lv.lavoro[2] = "3";
    Valutatore v(lv, amb);
    Espansa espansa;
    // SkipWithError before the loop makes the library run no iterations, so an unprepared espansa
    // is never evaluated.
    if (!v.prepara(espansa).ok()) state.SkipWithError("formula refused");
    double x = -10;
    double somma = 0;
    // x walks from -10 to 10 in steps of 0.001, about 20001 points, then wraps to -10. Each value
    // is summed and the sum is kept alive afterwards, so no evaluation can be dropped.
    for (auto _ : state) {
        Esito e = espansa.valuta(x);
        somma += e.valore;
        x += 0.001;
        if (x > 10) x = -10;
    }
    benchmark::DoNotOptimize(somma);
    // kIsRate divides the iteration count by the elapsed time, giving evaluations per second.
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormulaDriver);

void BM_Arrotonda15(benchmark::State& state) {
    double x = 0.123456789;
    double somma = 0;
    for (auto _ : state) {
        somma += arrotonda15(x);
        // Growing x by a tiny factor each time gives every call a different input, so no result
        // can be reused.
        x *= 1.0000001;
    }
    benchmark::DoNotOptimize(somma);
    state.counters["roundings/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Arrotonda15);

}  // namespace

namespace {

using namespace calc::formula;

// Integral sample points through the evaluator: Simpson over [0, 1] with
// 1000 intervals of sin(w)^2+w.
void BM_IntegralePunti(benchmark::State& state) {
    Livello lv;
    Ambiente amb;
    amb.driver = true;
    lv.formula = "sin(w)^2+w";
    Valutatore v(lv, amb);
    Espansa espansa;
    if (!v.prepara(espansa).ok()) state.SkipWithError("formula refused");
    long punti = 0;
    // The counter sits inside the evaluation lambda. points/s therefore counts every point
    // integrale asks for, whatever the number per integral.
    auto f = [&](double x) {
        ++punti;
        return espansa.valuta(x);
    };
    for (auto _ : state) {
        Esito e = integrale(Regola::simpson, 0, 1, false, 0.001, f);
        benchmark::DoNotOptimize(e.valore);
    }
    state.counters["points/s"] =
        benchmark::Counter(static_cast<double>(punti), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_IntegralePunti);

// Zero searches: x^2-2 from 0 to 5, the first zero.
void BM_RicercaZero(benchmark::State& state) {
    Livello lv;
    Ambiente amb;
    amb.driver = true;
    lv.formula = "x^2-2";
    Valutatore v(lv, amb);
    Espansa espansa;
    if (!v.prepara(espansa).ok()) state.SkipWithError("formula refused");
    auto f = [&](double x) { return espansa.valuta(x); };
    for (auto _ : state) {
        // The search is built anew in each iteration, so every run starts from the interval 0..5
        // with no state left from the last one.
        RicercaZeri r(0, 5);
        auto z = r.cerca(f);
        benchmark::DoNotOptimize(z.x);
    }
    state.counters["searches/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RicercaZero);

}  // namespace

namespace {

using namespace calc::formula;

// Full-width plots of tan(x) over -3..3 through the evaluator, drawing
// operations included: argument 0 the coarsest step, 1 the finest.
void BM_Grafico(benchmark::State& state) {
    Livello lv;
    Ambiente amb;
    amb.fattore_angolo = 1;
    amb.driver = true;
    lv.formula = "tan(x)";
    Valutatore v(lv, amb);
    Espansa espansa;
    if (!v.prepara(espansa).ok()) state.SkipWithError("formula refused");
    // The same flag goes to passo twice; 0 gives the coarsest step and 1 the finest, both over the
    // width 6 of -3..3.
    const bool fine = state.range(0) != 0;
    const Limiti l{-3, 3, -5, 5};
    const double h = passo(fine, fine, l.x_max - l.x_min);
    for (auto _ : state) {
        // Only the drawing list is kept alive; the trace itself is rebuilt each iteration.
        Tracciato t = traccia(l, h, [&](double x) { return espansa.valuta(x); });
        benchmark::DoNotOptimize(t.disegni.data());
    }
    state.counters["plots/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Grafico)->Arg(0)->Arg(1);

}  // namespace
