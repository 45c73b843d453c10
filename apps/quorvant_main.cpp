// Quorvant: starts the calculator in its window and runs until it closes.
#include "calc/engine/startup.h"
#include "platform/qt/qt_app.h"

int main(int argc, char** argv) {
    return qtv::run_application(argc, argv, "Quorvant", [] { calc::Main(); });
}
