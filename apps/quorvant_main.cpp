// Quorvant: starts the calculator in its window and runs until it closes.
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "apps/registra.h"
#include "calc/engine/form1.h"
#include "calc/engine/startup.h"
#include "calc/units/form40.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_convert.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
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
            QTimer::singleShot(0, [] {
                ui::app().flush_views();
                if (auto* main = ui::app().loaded_form<calc::Form1>())
                    if (QWidget* w = qtv::widget_for(*main)) w->window()->repaint();
                std::_Exit(0);
            });
        }
    });
}
