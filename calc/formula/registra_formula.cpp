/*
 * Fills this folder's registry rows in one call: the panel factory, the language routines of
 * `Form33` and `Form34` wrapped by `registri::se_caricata`, and the replay rows, which go into the
 * table `tabella_replay` returns.
 */
#include "calc/formula/registra_formula.h"

#include "calc/engine/form1_parti.h"
#include "calc/engine/registri.h"
#include "calc/formula/form33.h"
#include "calc/formula/form34.h"
#include "calc/formula/pannello.h"
#include "calc/tape/replay.h"

namespace calc {

void registra_formula() {
    using registri::GruppoLingua;
    registri::registra_pannello_formula(&crea_pannello);
    registri::registra_lingua(GruppoLingua::formula,
                              &registri::se_caricata<Form33, &Form33::ling33>);
    registri::registra_lingua(GruppoLingua::formula,
                              &registri::se_caricata<Form34, &Form34::ling34>);
    registra_replay_formula(tabella_replay());
}

}  // namespace calc
