// Tape lines written per second: the line built and appended through the main
// window's hook with the Tape window's rows redrawn (the tape on while the
// user works), at file speed while a program runs (no redraw), and the tape
// file's append alone.
#include <benchmark/benchmark.h>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_line.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

calc::Form1& main_window(svc::Fakes& fakes) {
    fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    rt::set_number_marks({",", "."});
    calc::Shared& s = calc::sh();
    s.decimali = 2;
    s.lingua = "it";
    s.cartella_foto = "\\foto1";
    calc::Form1& f = ui::app().form<calc::Form1>();
    s.tape_acceso = -1;
    return f;
}

void lines(benchmark::State& state, bool running) {
    svc::Fakes fakes;
    calc::Form1& f = main_window(fakes);
    calc::Shared& s = calc::sh();
    s.esecuzione_in_corso = running ? -1 : 0;
    double x = 0;
    for (auto _ : state) {
        s.testo_tape = "+";
        s.stackx = x += 1.25;
        s.stacky = -x;
        s.stackz = x / 3;
        f.formatta2_singolo();
    }
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ui::app().reset();
    calc::file_tape().chiudi();
}

void BM_TapeLineWithRedraw(benchmark::State& state) {
    lines(state, false);
}
void BM_TapeLineDuringRun(benchmark::State& state) {
    lines(state, true);
}

void BM_TapeFileAppend(benchmark::State& state) {
    svc::Fakes fakes = svc::install_fakes();
    calc::TapeFile file;
    file.apri(fakes.paths->program_folder() + "/tape.rg1");
    const std::string line = calc::linea_separatore();
    for (auto _ : state)
        file.aggiungi(line);
    state.counters["lines/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(BM_TapeLineWithRedraw);
BENCHMARK(BM_TapeLineDuringRun);
BENCHMARK(BM_TapeFileAppend);

}  // namespace
