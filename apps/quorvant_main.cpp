// Quorvant: starts the calculator in its window and runs until it closes.
#include "calc/engine/startup.h"
#include "calc/units/form40.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_convert.h"

int main(int argc, char** argv) {
    return qtv::run_application(argc, argv, "Quorvant", [] {
        // The constants list lines its values up in the font it shows.
        calc::misura_costanti() = [](const std::string& testo) {
            return qtv::text_width_twips(ui::Font{}, testo);
        };
        calc::Main();
    });
}
