// "r&un" on a full list of 600 dated cash flows: rate searches per second,
// as pure logic and as the key of the headless main window (with its turn of
// the event loop at every step), and evaluations of E(d), the unit of work of
// the searches.
#include <benchmark/benchmark.h>

#include "calc/engine/form1.h"
#include "calc/engine/logica/flussi.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

// 600 movements a week apart from 1 January 2001: an outflow, then weekly
// inflows that repay it with interest.
calc::ListaFlussi lista_piena() {
    calc::ListaFlussi l;
    int giorno = 1, mese = 1, anno = 2001;
    const int giorni_mese[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int k = 1; k <= 600; ++k) {
        l.date_movimenti[k] = giorno + mese / 100.0 + anno / 1e6;
        l.importi[k] = k == 1 ? -100000 : 250 + (k % 7) * 10;
        giorno += 7;
        int fine = giorni_mese[mese - 1] + (mese == 2 && anno % 4 == 0 ? 1 : 0);
        if (giorno > fine) {
            giorno -= fine;
            if (++mese > 12) {
                mese = 1;
                ++anno;
            }
        }
    }
    return l;
}

void BM_RunFlussi600(benchmark::State& state) {
    const calc::ListaFlussi l = lista_piena();
    for (auto _ : state) {
        calc::EsitoRun e = calc::esegui_run(l, 0);
        if (!e.ok()) state.SkipWithError("no rate");
        benchmark::DoNotOptimize(e.x);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("searches");
}
BENCHMARK(BM_RunFlussi600);

void BM_RunFlussi600Tasto(benchmark::State& state) {
    auto fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    rt::set_number_marks({",", "."});
    calc::Shared& s = calc::sh();
    s.decimali = 2;
    s.lingua = "it";
    s.cartella_foto = "\\foto1";
    s.max_movimenti = 600;
    calc::Form1& f = ui::app().form<calc::Form1>();
    f.c(calc::tasti::kFunzioni, calc::tasti::funzione::Fin).click();  // FIN
    const calc::ListaFlussi l = lista_piena();
    ui::Control& run = f.c("anticipati");
    for (auto _ : state) {
        s.importi = l.importi;
        s.date_movimenti = l.date_movimenti;
        s.tasso_giornaliero = 0;
        run.click();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("searches");
    ui::app().reset();
}
BENCHMARK(BM_RunFlussi600Tasto);

void BM_ValoreUltimaData600(benchmark::State& state) {
    calc::ListaFlussi l = lista_piena();
    l = calc::esegui_run(l, 0).lista;  // with its day gaps
    for (auto _ : state)
        benchmark::DoNotOptimize(calc::valore_ultima_data(l, 600, 0.0002));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValoreUltimaData600);

}  // namespace
