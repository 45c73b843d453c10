// Bringing a window of 250 controls up to date after one caption changed, as
// the view does after every key: the rate of syncs per second.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>
#include <string>
#include <vector>

#include "platform/qt/qt_view.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace {

// 250 keys in a grid, as large as the calculator's main window.
class KeyGrid : public ui::Form {
  public:
    KeyGrid() : Form("KeyGrid") {
        for (int i = 0; i < 250; ++i) {
            ui::Control& key = add(ui::Kind::Button, "key", i);
            key.move(60 + (i % 10) * 430, 60 + (i / 10) * 250, 420, 240);
            key.set_caption(std::to_string(i));
        }
        move(0, 0, 4500 + frame_width(), 6400 + frame_height());
    }
};

void ensure_application() {
    if (qApp) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "quorvant_bench";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

void BM_QtSyncAfterOneCaption(benchmark::State& state) {
    ensure_application();
    svc::install_fakes();
    ui::app().reset();
    auto view = std::make_unique<qtv::QtView>();
    ui::app().set_view(view.get());
    auto& form = ui::app().form<KeyGrid>();
    form.show();
    ui::app().flush_views();
    ui::Control& display = form.c("key", 125);
    bool flip = false;
    for (auto _ : state) {
        display.set_caption(flip ? "1,234.56" : "7");
        flip = !flip;
        ui::app().flush_views();
    }
    state.counters["syncs_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    ui::app().reset();
    ui::app().set_view(nullptr);
}
BENCHMARK(BM_QtSyncAfterOneCaption);

}  // namespace
