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

#include "calc/solvers/polinomio16.h"

namespace {

using calc::equazioni::Polinomio16;

std::vector<std::array<double, 17>> polinomi(int quanti, int grado) {
    std::mt19937 gen(20261214);
    std::uniform_real_distribution<double> u(-10, 10);
    std::vector<std::array<double, 17>> v(quanti);
    for (auto& a : v) {
        for (int k = 0; k <= grado; ++k)
            a[k] = u(gen);
        if (a[grado] == 0) a[grado] = 1;
    }
    return v;
}

// Degree 16 from roots in clusters of 1 to 4 within 1 % of their centre:
// the polynomials on which the iteration stalls or loses a root, and the
// roots come from the set found all at once.
std::vector<std::array<double, 17>> a_grappoli(int quanti) {
    std::mt19937 gen(20261215);
    auto u = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(gen); };
    std::vector<std::array<double, 17>> v(quanti);
    for (auto& a : v) {
        std::vector<std::complex<double>> c{1.0};
        while (c.size() < 17) {
            const double centro = (u(0, 1) < 0.5 ? -1 : 1) * std::pow(10.0, u(-1.5, 1.5));
            const int quante = std::min<int>(1 + static_cast<int>(u(0, 4)), 17 - static_cast<int>(c.size()));
            for (int k = 0; k < quante; ++k) {
                const double r = centro * (1 + u(-0.005, 0.005));
                c.push_back(0);
                for (std::size_t i = c.size() - 1; i > 0; --i)
                    c[i] = c[i - 1] - r * c[i];
                c[0] *= -r;
            }
        }
        for (int k = 0; k <= 16; ++k)
            a[k] = c[k].real();
    }
    return v;
}

void corri(benchmark::State& state, const std::vector<std::array<double, 17>>& casi) {
    std::int64_t radici = 0, esauriti = 0, errori = 0, esecuzioni = 0;
    int livello = 0;
    Polinomio16::Agganci agganci;
    agganci.turno = [] {};
    agganci.fermato = [] { return false; };
    agganci.livello = [&livello] { return livello; };
    agganci.alzato = [&livello](int l) { livello = l; };
    std::size_t i = 0;
    for (auto _ : state) {
        Polinomio16 p(agganci);
        livello = 0;
        ++esecuzioni;
        if (!p.inizia(casi[i++ % casi.size()], false)) continue;
        while (true) {
            auto r = p.prossimo();
            if (r.esito == Polinomio16::Esito::radice || r.esito == Polinomio16::Esito::completo)
                radici += r.complessa ? 2 : 1;
            if (r.esito == Polinomio16::Esito::non_trovata) ++esauriti;
            if (r.esito == Polinomio16::Esito::errore) ++errori;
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
    corri(state, polinomi(64, static_cast<int>(state.range(0))));
}
BENCHMARK(BM_Grado16)->Arg(16)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_Grado16Grappoli(benchmark::State& state) { corri(state, a_grappoli(64)); }
BENCHMARK(BM_Grado16Grappoli)->Unit(benchmark::kMillisecond);

}  // namespace
