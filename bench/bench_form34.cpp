// Full-width plots of tan(x) over -3..3 drawn by the graph window itself,
// headless: each point through the formula panel's evaluation and drawn onto
// the picture, with an event-loop turn after each point. Argument 0: the
// coarsest step (about 112 points); 1: the finest (about 5556 points).
#include <benchmark/benchmark.h>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/formula/form34.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

void BM_GraficoForm34(benchmark::State& state) {
    auto fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    rt::set_number_marks({",", "."});
    calc::Shared& s = calc::sh();
    calc::impostazioni::valori_iniziali(s);
    s.lingua = "it";
    s.decimali = 2;
    s.radianti = 1;
    s.fattore_angolo = 1;
    calc::Form1& f = ui::app().form<calc::Form1>();
    f.show();
    f.apri_f_Click();
    f.c("display").set_text("tan(x)");
    f.command5_Click(calc::tasti::funzione::Grafico);
    calc::Form34& w = ui::app().form<calc::Form34>();
    w.c("x_minimo").set_text("-3");
    w.c("x_massimo").set_text("3");
    w.c("y_minimo").set_text("-5");
    w.c("y_massimo").set_text("5");
    const int fine = static_cast<int>(state.range(0));
    w.c("precis").set_value(fine);
    w.c("precis1").set_value(fine);
    std::size_t operazioni = 0;
    for (auto _ : state) {
        w.mostra_Click();
        operazioni += w.c("graf").draw_ops().size();
    }
    benchmark::DoNotOptimize(operazioni);
    state.counters["plots/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ui::app().reset();
}
BENCHMARK(BM_GraficoForm34)->Arg(0)->Arg(1);

}  // namespace
