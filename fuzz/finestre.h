#pragma once
// The calculator's windows for the targets whose reader is a window: the
// fake services in a fresh data folder, the shared state as a first start
// leaves it, and the main window and the Tape window loaded. A run-time
// error a handler raises is the program's own way of failing (the window
// shows it); any other exception escaping a handler is a fault and stops
// the target.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "apps/registra.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace fuzz {

struct Finestre {
    svc::Fakes fakes;
    std::string cartella;
    calc::Form1* f = nullptr;
    calc::Tape* t = nullptr;
};

inline Finestre& finestre() {
    static Finestre* w = [] {
        calc::registra_calcolatrice();
        auto* w = new Finestre;
        w->fakes = svc::install_fakes();
        w->fakes.dialogs->default_answer = 1;
        ui::app().reset();
        ui::app().error_reporter = [](const std::exception& e) {
            if (dynamic_cast<const rt::RuntimeError*>(&e)) return;
            std::fprintf(stderr, "exception out of a handler: %s\n", e.what());
            abort();
        };
        calc::reset_shared();
        rt::set_number_marks({",", "."});
        calc::Shared& s = calc::sh();
        s.decimali = 2;
        s.max_movimenti = 600;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        w->cartella = w->fakes.paths->program_folder();
        w->f = &ui::app().form<calc::Form1>();
        w->t = &ui::app().form<calc::Tape>();
        // The windows stay loaded to the end; their data folder goes at exit.
        std::atexit([] {
            std::error_code e;
            std::filesystem::remove_all(finestre().fakes.paths->root, e);
        });
        return w;
    }();
    // Messages shown pile up otherwise.
    w->fakes.dialogs->shown.clear();
    return *w;
}

}  // namespace fuzz
