#include "calc/tape/registra_tape.h"

#include "calc/engine/logica/colori_slot.h"
#include "calc/engine/registri.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/form23.h"
#include "calc/tape/form37.h"
#include "calc/tape/lato_tape.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"

namespace calc {

void registra_tape() {
    using registri::GruppoLingua;
    registri::registra_lato_tape(&crea_lato_tape);
    registri::registra_finestra("Tape", registri::finestra_di<Tape>());
    registri::registra_finestra("Form37", registri::finestra_di<Form37>());
    registri::registra_finestra("Form38", registri::finestra_di<Form38>());
    registri::registra_lingua(GruppoLingua::tape, &registri::se_caricata<Tape, &Tape::lingTP>);
    registri::registra_lingua(GruppoLingua::tape,
                              &registri::se_caricata<Tape, &Tape::didascalie_lingua>);
    registri::registra_colori(colori::kTape, &registri::se_caricata<Tape, &Tape::lingTP>);
    // The notes window picks its files in the open and save dialogs.
    registri::registra_passo_avvio(&dialoghi::installa_scelte_file);
    // Notes saved as the program's comment show in the comment window.
    registri::registra_passo_avvio(&installa_commento_note);
    TabellaReplay& t = tabella_replay();
    registra_replay_principale(t);
    registra_replay_dialoghi(t);
}

}  // namespace calc
