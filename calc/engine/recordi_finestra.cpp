#include "calc/engine/recordi_finestra.h"

#include "calc/engine/common.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"

namespace calc {

RecordiFinestra::RecordiFinestra()
    : senza_scelta_(impostazioni::non_letto() && sh().carica_in_apertura == 0) {}

bool RecordiFinestra::scrivibili() const {
    // Also where this window found nothing of its own: a file the start
    // refused and could not keep aside takes no window's records.
    const std::string percorso = percorso_stato_principale();
    const bool saltati = senza_scelta_ && sh().carica_in_apertura != 0;
    const bool scrivibili = !non_letti_ && !saltati && !stato::lasciato(percorso);
    if (!scrivibili) avvisa_file_lasciato(percorso);
    return scrivibili;
}

}  // namespace calc
