/*
 * Fills the registries for the complex-number window Form31 and the vector window Form36. It
 * registers two tool keys with their opening routines, both windows under their names, a language
 * routine for each window in the complessi group and one colour row. It then adds the replay rows.
 */
#include "calc/complexvec/registra_complessi.h"

#include <optional>

#include "calc/complexvec/form31.h"
#include "calc/complexvec/form36.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/colori_slot.h"
#include "calc/engine/registri.h"
#include "calc/tape/replay.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Each window is loaded by its first touch, placed and shown.
void apri_complessi(Form1& principale, const std::optional<ui::Corner>& posto) {
    Form31& f = ui::app().form<Form31>();
    colloca(f, posto, principale);
    f.show();
}

// The vectors window takes the language once placed.
void apri_vettori(Form1& principale, const std::optional<ui::Corner>& posto) {
    Form36& f = ui::app().form<Form36>();
    colloca(f, posto, principale);
    // The language routine runs after placing and before show, so the window is already translated
    // when it first appears.
    f.ling36();
    f.show();
}

}  // namespace

void registra_complessi() {
    using registri::GruppoLingua;
    registri::registra_strumento("Conversioni", &apri_complessi);
    registri::registra_strumento("Vettori", &apri_vettori);
    registri::registra_finestra("Form31", registri::finestra_di<Form31>());
    registri::registra_finestra("Form36", registri::finestra_di<Form36>());
    registri::registra_lingua(GruppoLingua::complessi,
                              &registri::se_caricata<Form31, &Form31::ling31>);
    registri::registra_lingua(GruppoLingua::complessi,
                              &registri::se_caricata<Form36, &Form36::ling36>);
    // The colour row reuses Form31's language routine, so a kCv colour change reruns it; Form36
    // gets no colour row.
    registri::registra_colori(colori::kCv, &registri::se_caricata<Form31, &Form31::ling31>);
    registra_replay_complessi(tabella_replay());
}

}  // namespace calc
