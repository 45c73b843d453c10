// Complex functions, spherical conversions and quaternion products per
// second, and a complex key through the window headless (entry, function,
// closing steps and display).
#include <benchmark/benchmark.h>

#include "calc/complexvec/complesso.h"
#include "calc/complexvec/form31.h"
#include "calc/complexvec/vettori.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

void BM_FunzioniComplesse(benchmark::State& state) {
    // The argument is passed to funzione as the key, so each of the four keys gets its own run.
    const int tasto = static_cast<int>(state.range(0));
    calc::cv::StatoCv s;
    double x = 0.3;
    for (auto _ : state) {
        // The state is set again on each pass, so every call starts from the same stack whatever
        // the last call left.
        s.parte_reale = x;
        s.parte_immaginaria = 0.7;
        s.stack_modulo[0] = 0.76;
        s.stack_angolo[0] = 66.8;
        calc::cv::funzione(s, tasto);
        benchmark::DoNotOptimize(s.stack_modulo[0]);
        // x steps by 0.001 from 0.3 and wraps once it passes 0.9, so the input changes on each
        // pass but stays in that range.
        x = x < 0.9 ? x + 1e-3 : 0.3;
    }
    // kIsRate divides the iteration count by the elapsed time, which gives calls per second.
    state.counters["evaluations/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FunzioniComplesse)->Arg(0)->Arg(5)->Arg(15)->Arg(23);

void BM_ConversioneSferica(benchmark::State& state) {
    calc::ve::Unita u{calc::ve::pi_180()};
    calc::ve::Terna v{1, 2, 3};
    for (auto _ : state) {
        // The result feeds the next pass, so each round trip starts from the last one's output.
        calc::ve::Terna s = calc::ve::sferica_immessa(v, u);
        v = calc::ve::cartesiana(s, u);
        benchmark::DoNotOptimize(v);
    }
    state.counters["round trips/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ConversioneSferica);

void BM_ProdottoQuaterne(benchmark::State& state) {
    calc::ve::Quaterna q{0.5, 0.5, 0.5, 0.5}, p{0.9, 0.1, -0.2, 0.3};
    for (auto _ : state) {
        q = calc::ve::prodotto(q, p);
        // Dividing by p undoes the product, so q stays near its start instead of growing or
        // shrinking.
        q = *calc::ve::quoziente(q, p);
        benchmark::DoNotOptimize(q);
    }
    // Each pass does two operations, a product and a quotient, hence the factor 2.
    state.counters["products/s"] = benchmark::Counter(2 * static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProdottoQuaterne);

// The sine key of the window, hidden, as a program run presses it.
void BM_TastoFinestraComplessi(benchmark::State& state) {
    // The fakes stay installed for as long as this local lives, which is the whole run.
    auto fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    rt::set_number_marks({",", "."});
    calc::sh().decimali = 2;
    calc::sh().esecuzione_in_corso = -1;
    calc::Form31& f = ui::app().form<calc::Form31>();
    for (auto _ : state) {
        f.st.stack_modulo[0] = 0.5;
        f.st.stack_angolo[0] = 30;
        f.Command1_Click(calc::tasti_complessi::funzione::Seno);
    }
    state.counters["keys/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The reset after the loop means the next benchmark finds no window still loaded.
    ui::app().reset();
}
BENCHMARK(BM_TastoFinestraComplessi);

}  // namespace
