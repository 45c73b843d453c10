// Start of the calculator up to its main window shown in a real Qt window
// (on the offscreen platform unless QT_QPA_PLATFORM says otherwise): the
// start procedure, the first sync of every control and the first paint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>
#include <memory>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

// One application for the whole benchmark binary (the sync benchmark may
// have made it already).
void qt_application() {
    if (qApp) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quorvant_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void BM_StartShownOffscreen(benchmark::State& state) {
    qt_application();
    auto fakes = svc::install_fakes();
    auto view = std::make_unique<qtv::QtView>();
    ui::app().set_view(view.get());
    for (auto _ : state) {
        state.PauseTiming();
        ui::app().reset();
        ui::app().set_view(view.get());
        calc::reset_shared();
        QApplication::processEvents();
        state.ResumeTiming();
        calc::Main();
        ui::app().flush_views();
        auto& form = ui::app().form<calc::Form1>();
        if (QWidget* w = qtv::widget_for(form)) w->window()->repaint();
        QApplication::processEvents();
    }
    ui::app().reset();
    ui::app().set_view(nullptr);
    state.SetLabel("time per start, window painted");
}
BENCHMARK(BM_StartShownOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
