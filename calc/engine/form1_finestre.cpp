// The main window's menus that open its small information windows: the
// keyboard card, the About window and the colours window.
#include <cmath>
#include <exception>
#include <optional>

#include "calc/engine/colori.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form15.h"
#include "calc/engine/form32.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";
}  // namespace

void Form1::tasti_Click() {
    Shared& s = sh();
    suono_tasto();
    ui::Control& menu = c("tasti");
    menu.set_checked(!menu.checked());
    if (!menu.checked()) {
        s.tastiera_aperta = 0;
        if (auto* f = ui::app().loaded_form<Form32>()) f->unload();
        return;
    }
    s.tastiera_aperta = -1;
    // The card opens at its full height, whatever size it was closed at.
    s.tastiera_piccola = 0;
    Form32& f = ui::app().form<Form32>();
    f.set_caption(testo(35));
    auto& store = *svc::get().store;
    // A stored place no window can have leaves the window where it is.
    auto posto = [&](const char* chiave, const char* valore_iniziale) -> std::optional<int> {
        const double v = rt::val(store.get(kApp, kSezione, chiave, valore_iniziale));
        if (!(std::abs(v) <= 1e9)) return std::nullopt;
        return static_cast<int>(v);
    };
    const auto top = posto("TA_vert", "30");
    const auto left = posto("TA_orr", "4485");
    if (store.get(kApp, kSezione, "TA_vert", "").empty() &&
        store.get(kApp, kSezione, "TA_orr", "").empty() &&
        !ui::place_covers_nothing(f, *left, *top)) {
        // No place of its own yet, and the first place would cover an open
        // window: beside the main window and the open ones.
        ui::place_beside(f, *this);
    } else {
        if (top) f.set_top(*top);
        if (left) f.set_left(*left);
    }
    s.finestra_primo_piano = &f;
    in_primo_piano();
}

void Form1::info_Click() {
    Shared& s = sh();
    Form15& f = ui::app().form<Form15>();
    f.set_left(left());
    f.set_top(top());
    s.finestra_primo_piano = this;
    if (s.primo_piano != 0) non_in_primo_piano();
    f.show(true);
    s.finestra_primo_piano = this;
    if (s.primo_piano != 0) in_primo_piano();
}

void Form1::M_colore_Click() {
    ui::Application& a = ui::app();
    try {
        a.form<Colori>().show(true);
        colora();
    } catch (const std::exception&) {
    }
    a.mouse_pointer = 0;
}

}  // namespace calc
