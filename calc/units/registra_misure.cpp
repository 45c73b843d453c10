#include "calc/units/registra_misure.h"

#include <optional>

#include "calc/engine/form1.h"
#include "calc/engine/logica/colori_slot.h"
#include "calc/engine/registri.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "calc/tape/replay.h"
#include "calc/units/form28.h"
#include "calc/units/form40.h"
#include "calc/units/form9.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// The measures window is loaded by its first touch, placed, takes the
// language and is shown.
void apri_misure(Form1& principale, const std::optional<ui::Corner>& posto) {
    Form28& misure = ui::app().form<Form28>();
    colloca(misure, posto, principale);
    misure.ling28();
    misure.show();
}

// The user-table window picks its files in the open and save dialogs.
void installa_scelta_tabella() {
    scelta_file_tabella() = [](bool salva) {
        if (!salva) return scegli_file_da_aprire("*.vmc");
        // The table's save asks about the file itself.
        const auto scelto = scegli_file_da_salvare("*.vmc");
        return scelto ? std::optional<std::string>(scelto->percorso) : std::nullopt;
    };
}

}  // namespace

void registra_misure() {
    using registri::GruppoLingua;
    registri::registra_strumento("Misure", &apri_misure);
    registri::registra_finestra("Form28", registri::finestra_di<Form28>());
    registri::registra_finestra("Form40", registri::finestra_di<Form40>());
    registri::registra_lingua(GruppoLingua::misure,
                              &registri::se_caricata<Form28, &Form28::ling28>);
    registri::registra_lingua(GruppoLingua::misure, &registri::se_caricata<Form9, &Form9::ling9>);
    registri::registra_lingua(GruppoLingua::misure,
                              &registri::se_caricata<Form10, &Form10::ling10>);
    registri::registra_lingua(GruppoLingua::misure,
                              &registri::se_caricata<Form40, &Form40::ling40>);
    registri::registra_colori(colori::kMis, &registri::se_caricata<Form28, &Form28::ling28>);
    registri::registra_passo_avvio(&installa_scelta_tabella);
    registra_replay_misure(tabella_replay());
}

}  // namespace calc
