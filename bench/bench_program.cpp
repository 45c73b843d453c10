// Program lines run per second, headless: a counted loop of a few thousand
// passes (a label and Next per pass) run with the Run key, the tape off and
// the tape on (each Next then writes a tape line).
#include <benchmark/benchmark.h>

#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

constexpr int kPassi = 5000;

void run_lines(benchmark::State& state, bool tape_on) {
    svc::Fakes fakes = svc::install_fakes();
    ui::app().reset();
    calc::reset_shared();
    rt::set_number_marks({",", "."});
    calc::Shared& s = calc::sh();
    s.decimali = 2;
    s.lingua = "it";
    s.cartella_foto = "\\foto1";
    calc::Form1& f = ui::app().form<calc::Form1>();
    calc::Tape& t = ui::app().form<calc::Tape>();
    t.prog_MouseDown(ui::kLeftButton, 0, 0, 0);
    s.modo_scrittura = -1;
    for (const char* l : {"For x(1 To 5000)", "Label 1", "next()"}) {
        s.linea_programma = l;
        f.inserisci();
    }
    s.modo_scrittura = 0;
    if (tape_on) t.Command4_MouseDown(calc::tasti_programma::Tape, ui::kLeftButton, 0, 0, 0);
    s.esecuzione_in_corso = 0;
    const double righe = 1 + 2.0 * kPassi;
    for (auto _ : state) {
        t.esegui_MouseDown(ui::kLeftButton, 0, 0, 0);
        if (s.valori_for[1] != 4999) state.SkipWithError("the loop did not run");
    }
    state.counters["lines/s"] = benchmark::Counter(righe * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    ui::app().reset();
    calc::file_programmi().pra.chiudi();
    calc::file_programmi().prb.chiudi();
    calc::file_tape().chiudi();
}

void BM_ProgramLinesTapeOff(benchmark::State& state) {
    run_lines(state, false);
}
void BM_ProgramLinesTapeOn(benchmark::State& state) {
    run_lines(state, true);
}

}  // namespace

BENCHMARK(BM_ProgramLinesTapeOff)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgramLinesTapeOn)->Unit(benchmark::kMillisecond);
