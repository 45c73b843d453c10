#pragma once
// A test of the calculator of this process from a fresh data folder: a start
// loads the main window as the program does, OFF ends the run. Also the
// formulas file's levels written out by hand, for expected contents.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"

namespace calc::prova {

class AvvioCalcolatrice : public ::testing::Test {
  public:
    void SetUp() override { fakes = avvio_pulito(); }
    void TearDown() override {
        rt::file_faults() = {};
        ui::app().reset();
        file_tape().chiudi();
        stato_tape() = StatoTape{};
    }
    // A start as the program starts, over the windows of the one before.
    Form1& avvia() {
        ui::app().reset();
        file_tape().chiudi();
        reset_shared();
        ui::app().dispatch([] { Main(); });
        return ui::app().form<Form1>();
    }
    void esci(Form1& f) {
        ui::app().dispatch([&] { f.off_Click(); });
    }

    svc::Fakes fakes;
};

// A level of the formulas file with formula `f` and empty boxes: the
// formula, "#", eight empty pairs "#|", "@".
inline std::string livello(const std::string& f = "") {
    return f + "##|#|#|#|#|#|#|#|@";
}

inline std::string ripeti(const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i)
        r += s;
    return r;
}

// A file's bytes as text, "(none)" for none.
inline std::string testo(const std::optional<rt::Bytes>& b) {
    return b ? std::string(b->begin(), b->end()) : "(none)";
}

}  // namespace calc::prova
