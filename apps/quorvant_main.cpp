// Quorvant: starts the calculator in its window and runs until it closes.
#include <QEvent>
#include <QObject>
#include <QWidget>
#include <cstdlib>

#include "apps/registra.h"
#include "calc/engine/form1.h"
#include "calc/engine/startup.h"
#include "calc/units/form40.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_convert.h"
#include "platform/runtime/heap.h"
#include "platform/ui/application.h"

namespace {

// Ends the program once the window it watches has been painted: the paint
// of the window and of all its controls is one pass, and the end is queued
// behind it (and ahead of anything the paint itself queues).
class EndAfterFirstPaint : public QObject {
  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            QMetaObject::invokeMethod(
                this, [] { std::_Exit(0); }, Qt::QueuedConnection);
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The calculator's first window, with its hidden Tape, fills about
    // 2.8 MiB of heap before it is painted.
    rt::prefault_heap(std::size_t{3} << 20);
    calc::registra_calcolatrice();
    return qtv::run_application(argc, argv, "Quorvant", [] {
        // The constants list lines its values up in the font it shows.
        calc::misura_costanti() = [](const std::string& testo) {
            return qtv::text_width_twips(ui::Font{}, testo);
        };
        calc::Main();
        // The start-up benchmark measures a start up to the first window
        // shown and painted: with QUORVANT_EXIT_WHEN_SHOWN set, the program
        // ends there, saving nothing.
        if (qEnvironmentVariableIsSet("QUORVANT_EXIT_WHEN_SHOWN")) {
            auto* main = ui::app().loaded_form<calc::Form1>();
            QWidget* w = main ? qtv::widget_for(*main) : nullptr;
            if (!w) std::_Exit(1);
            w->window()->installEventFilter(new EndAfterFirstPaint);
        }
    });
}
