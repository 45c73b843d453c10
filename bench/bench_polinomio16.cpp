// The degree-16 solver on seeded random polynomials, and on polynomials whose
// roots lie in clusters: roots found per second with the event-loop hook a
// no-op, and how many runs ended by the budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "bench/polinomi16_casi.h"
#include "calc/solvers/polinomio16.h"

namespace {

using calc::equazioni::Polinomio16;

using bench16::a_grappoli;
using bench16::polinomi;

void corri(benchmark::State& state, const std::vector<std::array<double, 17>>& casi) {
    std::int64_t radici = 0, esauriti = 0, errori = 0, esecuzioni = 0;
    int livello = 0;
    Polinomio16::Agganci agganci;
    // The hooks make the event-loop turn a no-op and the stop check never fire. The level hooks
    // share one local int, so the solver reads back what it raised.
    agganci.turno = [] {};
    agganci.fermato = [] { return false; };
    agganci.livello = [&livello] { return livello; };
    agganci.alzato = [&livello](int l) { livello = l; };
    std::size_t i = 0;
    for (auto _ : state) {
        // A new solver runs each iteration and the level is reset to 0, so no case inherits the
        // last one's level.
        Polinomio16 p(agganci);
        livello = 0;
        ++esecuzioni;
        // A polynomial refused by inizia counts as a run but yields no roots.
        if (!p.inizia(casi[i++ % casi.size()], false)) continue;
        while (true) {
            auto r = p.prossimo();
            // A complex result stands for a conjugate pair and counts as two roots.
            if (r.esito == Polinomio16::Esito::radice || r.esito == Polinomio16::Esito::completo)
                radici += r.complessa ? 2 : 1;
            if (r.esito == Polinomio16::Esito::non_trovata) ++esauriti;
            if (r.esito == Polinomio16::Esito::errore) ++errori;
            // Only radice asks for another root; any other outcome ends the run.
            if (r.esito != Polinomio16::Esito::radice) break;
        }
    }
    state.SetItemsProcessed(radici);
    state.SetLabel("roots");
    state.counters["runs"] = static_cast<double>(esecuzioni);
    state.counters["ended_by_budget"] = static_cast<double>(esauriti);
    state.counters["errors"] = static_cast<double>(errori);
}
void BM_Grado16(benchmark::State& state) {
    // Each case list holds 64 polynomials; state.range(0), 16 or 8, is passed to polinomi as its
    // second argument.
    corri(state, polinomi(64, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Grado16)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_Grado16Grappoli(benchmark::State& state) { corri(state, a_grappoli(64)); }
BENCHMARK(BM_Grado16Grappoli)->Unit(benchmark::kMillisecond);

}  // namespace
