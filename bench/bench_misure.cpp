// The measures window: conversions per second over every ordered pair of the
// fixed categories, and a typed value converted on the headless window
// (keypad digits and calcola, each a full user click) per second.
#include <benchmark/benchmark.h>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/units/form28.h"
#include "calc/units/unita.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

void BM_ConversioniTutteLeCoppie(benchmark::State& state) {
    using namespace calc::misure;
    std::int64_t n = 0;
    for (auto _ : state) {
        // Every ordered pair (i, j) of a category's u units is converted, including i equal to j.
        // A category of 3 units gives 9 conversions, and n sums them for items per second.
        for (int cat = 0; cat < kCategorieFisse; ++cat) {
            const int u = tabella(cat).numero;
            for (int i = 0; i < u; ++i)
                for (int j = 0; j < u; ++j) {
                    benchmark::DoNotOptimize(converti(cat, i, j, 123.456));
                    ++n;
                }
        }
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_ConversioniTutteLeCoppie);

void BM_FinestraMisure(benchmark::State& state) {
    auto fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    rt::set_number_marks({",", "."});
    // Main runs through the app's dispatch as at startup, so the main window exists before
    // loaded_form looks it up.
    ui::app().dispatch([] { calc::Main(); });
    auto* f1 = ui::app().loaded_form<calc::Form1>();
    f1->c(calc::tasti::kFunzioni, calc::tasti::funzione::Misure).click();
    auto& f = *ui::app().loaded_form<calc::Form28>();
    // The option, both drop-down handlers and both selections are set once, outside the timed
    // loop. Each iteration then only types and converts.
    f.c("Option3", 5).click();
    // The drop-down handler is dispatched before user_select, as when a user opens the list.
    ui::app().dispatch([&] { f.Mis1_DropDown(); });
    f.c("Mis1").user_select(14);
    ui::app().dispatch([&] { f.Mis2_DropDown(); });
    f.c("Mis2").user_select(5);
    std::int64_t tasti = 0;
    for (auto _ : state) {
        // Cancella comes first so each value is typed from an empty entry: 4, 2, comma, 5, then
        // Calcola.
        f.c(calc::tasti_misure::kFunzioni, calc::tasti_misure::funzione::Cancella).click();
        f.c(calc::tasti_misure::kCifre, 4).click();
        f.c(calc::tasti_misure::kCifre, 2).click();
        f.c(calc::tasti_misure::kCifre, calc::tasti_misure::cifra::Virgola).click();
        f.c(calc::tasti_misure::kCifre, 5).click();
        f.c(calc::tasti_misure::kFunzioni, calc::tasti_misure::funzione::Calcola).click();
        // Six clicks per iteration are counted, so items per second are clicks per second.
        tasti += 6;
    }
    state.SetItemsProcessed(tasti);
    ui::app().reset();
}
BENCHMARK(BM_FinestraMisure);

}  // namespace
