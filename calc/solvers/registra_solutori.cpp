/*
 * Registers the solver windows in the shared registries when registra_solutori runs. Six tool keys
 * map to opening routines, and the systems and matrix windows each get two keys that share one
 * routine. Each of the four windows is registered under its class name and gets its language
 * routine in the solver group. Three colour slots are bound to the same language routines. The
 * replay rows go into the replay table last.
 */
#include "calc/solvers/registra_solutori.h"

#include <optional>

#include "calc/engine/form1.h"
#include "calc/engine/logica/colori_slot.h"
#include "calc/engine/registri.h"
#include "calc/solvers/form29.h"
#include "calc/solvers/form30.h"
#include "calc/solvers/form5.h"
#include "calc/solvers/form6.h"
#include "calc/tape/replay.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Each window is loaded by its first touch, placed and shown.
template <class F>
void apri(Form1& principale, const std::optional<ui::Corner>& posto) {
    F& f = ui::app().form<F>();
    colloca(f, posto, principale);
    f.show();
}

// The systems window takes the language first.
void apri_sistemi(Form1& principale, const std::optional<ui::Corner>& posto) {
    Form6& f = ui::app().form<Form6>();
    f.ling6();
    colloca(f, posto, principale);
    f.show();
}

}  // namespace

void registra_solutori() {
    using registri::GruppoLingua;
    // Each entry binds a key text to an opening routine, and the keys are used exactly as written
    // here.
    registri::registra_strumento("Equazioni", &apri<Form30>);
    registri::registra_strumento("Sistemi", &apri_sistemi);
    registri::registra_strumento("SistemiPannello", &apri_sistemi);
    registri::registra_strumento("MatriciPannello", &apri<Form5>);
    registri::registra_strumento("Matrici", &apri<Form5>);
    registri::registra_strumento("Triangoli", &apri<Form29>);
    registri::registra_finestra("Form30", registri::finestra_di<Form30>());
    registri::registra_finestra("Form6", registri::finestra_di<Form6>());
    registri::registra_finestra("Form5", registri::finestra_di<Form5>());
    registri::registra_finestra("Form29", registri::finestra_di<Form29>());
    // se_caricata wraps each language routine together with its window class, so one row covers
    // one window.
    registri::registra_lingua(GruppoLingua::solutori,
                              &registri::se_caricata<Form29, &Form29::ling29>);
    registri::registra_lingua(GruppoLingua::solutori,
                              &registri::se_caricata<Form30, &Form30::ling30>);
    registri::registra_lingua(GruppoLingua::solutori, &registri::se_caricata<Form5, &Form5::ling5>);
    registri::registra_lingua(GruppoLingua::solutori, &registri::se_caricata<Form6, &Form6::ling6>);
    // The colour slots reuse the language routines of the equation, systems and triangle windows.
    // The matrix window has no colour row.
    registri::registra_colori(colori::kEq, &registri::se_caricata<Form30, &Form30::ling30>);
    registri::registra_colori(colori::kSis, &registri::se_caricata<Form6, &Form6::ling6>);
    registri::registra_colori(colori::kTri, &registri::se_caricata<Form29, &Form29::ling29>);
    // The replay rows of all four windows are added through one call on the table that
    // tabella_replay returns.
    registra_replay_solutori(tabella_replay());
}

}  // namespace calc
