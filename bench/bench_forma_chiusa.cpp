// The closed-form solver of the equation window (degree up to 4), per solve:
// the sets of coefficients of very unequal sizes that once took most of a
// second each (the degree-16 solver's search, which the closed form falls
// back on, held for its whole budget), beside ordinary sets and a seeded
// sweep of 300 sets of mixed magnitudes. The distribution of the time of
// each set over a larger sweep: `confronto_radici tempo_chiuse`.
#include <benchmark/benchmark.h>

#include <cmath>
#include <iterator>
#include <random>
#include <vector>

#include "calc/solvers/equazioni.h"
#include "platform/runtime/errors.h"

namespace {

using calc::equazioni::Coefficienti;

// a + b x + c x^2 + d x^3 + e x^4 as typed in the window.
const Coefficienti kPeggiori[] = {
    {1.02396E194, -1.82841E196, -5.25589E71, -3.69535E-53, -3.9649E-195},
    {6.78455E61, -1.5818E284, -7.94E-12, 0, 0},
    {3.53411E39, -8.70088E293, 9.71552E53, 7.09343E-35, 0},
    {5.17985E55, -2.33367E273, -3.94698E107, 3.56913E45, -7.09933E158},
    // A root beyond the largest double: the others are shown with the overflow.
    {0, -9.63909E23, -9.04032E-142, -9.18631E192, 9.81887E-128},
};

void una_soluzione(const Coefficienti& k) {
    try {
        benchmark::DoNotOptimize(calc::equazioni::risolvi(k));
    } catch (const rt::RuntimeError&) {
    }
}

void corri(benchmark::State& state, const std::vector<Coefficienti>& casi) {
    std::size_t i = 0;
    for (auto _ : state)
        una_soluzione(casi[i++ % casi.size()]);
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("solves");
}

void BM_ClosedFormWorst(benchmark::State& state) {
    corri(state, {kPeggiori[static_cast<std::size_t>(state.range(0))]});
}
BENCHMARK(BM_ClosedFormWorst)
    ->DenseRange(0, static_cast<int>(std::size(kPeggiori)) - 1)
    ->Unit(benchmark::kMicrosecond);

// Degree 2, 3, 4 in turn; each coefficient from `valore`.
template <class Valore>
std::vector<Coefficienti> insiemi(unsigned seme, int quanti, Valore valore) {
    std::mt19937 gen(seme);
    std::vector<Coefficienti> v;
    for (int i = 0; i < quanti; ++i) {
        double c[5] = {};
        const int n = 2 + i % 3;
        for (int k = 0; k <= n; ++k)
            c[k] = valore(gen);
        if (c[n] == 0) c[n] = 1;
        v.push_back({c[0], c[1], c[2], c[3], c[4]});
    }
    return v;
}

void BM_ClosedFormOrdinary(benchmark::State& state) {
    static const std::vector<Coefficienti> casi = insiemi(20261216, 300, [](std::mt19937& gen) {
        return std::uniform_real_distribution<double>(-10, 10)(gen);
    });
    corri(state, casi);
}
BENCHMARK(BM_ClosedFormOrdinary)->Unit(benchmark::kMicrosecond);

// Each coefficient a random sign times 1 to 10 times 10^k, k from -300 to 300.
void BM_ClosedFormMixedMagnitudes(benchmark::State& state) {
    static const std::vector<Coefficienti> casi = insiemi(20261217, 300, [](std::mt19937& gen) {
        const double m = std::uniform_real_distribution<double>(1, 10)(gen);
        const int k = std::uniform_int_distribution<int>(-300, 300)(gen);
        return (gen() & 1 ? -m : m) * std::pow(10.0, k);
    });
    corri(state, casi);
}
BENCHMARK(BM_ClosedFormMixedMagnitudes)->Unit(benchmark::kMicrosecond);

}  // namespace
