// Keys of the RPN panel per second through the headless main window (digits,
// ENT and operations, each a full user click), and display formatter calls
// per second.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

void BM_Formatter(benchmark::State& state) {
    rt::set_number_marks({",", "."});
    const std::array<double, 8> valori = {0,     1234.5678, -0.001234, 9.9e17,
                                          1e300, 2.0 / 3,   -42,       123456789.125};
    const int decimali = static_cast<int>(state.range(0));
    const bool sci = state.range(1) != 0;
    for (auto _ : state) {
        for (double v : valori)
            benchmark::DoNotOptimize(calc::formatta_valore(v, decimali, sci));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(valori.size()));
}
BENCHMARK(BM_Formatter)->Args({2, 0})->Args({15, 0})->Args({2, 1});

// One key press: a control array and index of the main window.
struct Tasto {
    const char* nome;
    int indice;
};

void BM_Keys(benchmark::State& state) {
    auto fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    rt::set_number_marks({",", "."});
    calc::sh().decimali = 2;
    calc::sh().lingua = "it";
    calc::sh().cartella_foto = "\\foto1";
    calc::Form1& f = ui::app().form<calc::Form1>();
    // 1 2 , 5 ENT 3 X 7 + 2 / Can: digits, ENT and operations.
    const std::vector<Tasto> sequenza = {
        {calc::tasti::kCifre, 1},
        {calc::tasti::kCifre, 2},
        {calc::tasti::kCifre, calc::tasti::cifra::Virgola},
        {calc::tasti::kCifre, 5},
        {"entra", -1},
        {calc::tasti::kCifre, 3},
        {calc::tasti::kOperazioni, calc::tasti::operazione::Per},
        {calc::tasti::kCifre, 7},
        {calc::tasti::kOperazioni, calc::tasti::operazione::Piu},
        {calc::tasti::kCifre, 2},
        {calc::tasti::kOperazioni, calc::tasti::operazione::Diviso},
        {calc::tasti::kOperazioni, calc::tasti::operazione::Cancella},
    };
    std::vector<ui::Control*> controlli;
    for (const auto& t : sequenza)
        controlli.push_back(&f.c(t.nome, t.indice));
    for (auto _ : state) {
        for (ui::Control* c : controlli)
            c->click();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(controlli.size()));
    ui::app().reset();
}
BENCHMARK(BM_Keys);

}  // namespace
