#include "calc/engine/form1_modi.h"

#include <cstdint>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"

namespace calc {

namespace {

// Each layout's switch, key state and help page.
struct Modo {
    std::int16_t Shared::*acceso;
    StatoTasti stato;
    int aiuto;
};

Modo modo_di(ModoPannello modo) {
    switch (modo) {
        case ModoPannello::tri:
            return {&Shared::modo_tri, StatoTasti::Tri, 18000};
        case ModoPannello::fin:
            return {&Shared::modo_fin, StatoTasti::Fin, 16000};
        case ModoPannello::cal:
            break;
    }
    return {&Shared::modo_cal, StatoTasti::Cal, 7000};
}

}  // namespace

void commuta_modo(Form1& f, ModoPannello modo, const std::function<void(bool acceso)>& dopo) {
    Shared& s = sh();
    const Modo m = modo_di(modo);
    // The other layouts go off, with the returns they left pending (TRI has
    // none of its own).
    if (modo != ModoPannello::tri) s.modo_tri = 0;
    if (modo != ModoPannello::fin) {
        s.modo_fin = 0;
        s.ritorno_fin = 0;
    }
    if (modo != ModoPannello::cal) {
        s.modo_cal = 0;
        s.ritorno_cal = 0;
    }
    ui::Control& pannello = f.c("Frame1");
    pannello.set_visible(false);
    f.ripristina();
    // The TRI layout moves copy and paste; the default layout has them here.
    f.c(tasti::kFunzioni, tasti::funzione::Copia).set_top(2295);
    f.c(tasti::kFunzioni, tasti::funzione::Incolla).set_top(2625);
    f.help_context = m.aiuto;
    f.c("entra").help_context = m.aiuto;
    const bool acceso = s.*m.acceso != 1;
    if (acceso) {
        s.*m.acceso = 1;
        s.stato = m.stato;
    } else {
        s.*m.acceso = 0;
        s.stato = StatoTasti::Normale;
        s.ritorno_fin = 0;
        s.ritorno_cal = 0;
        f.ripristina();
    }
    dopo(acceso);
    pannello.set_visible(true);
}

}  // namespace calc
