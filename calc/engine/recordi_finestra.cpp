#include "calc/engine/recordi_finestra.h"

#include "calc/engine/common.h"
#include "calc/engine/state_file.h"

namespace calc {

bool RecordiFinestra::scrivibili() const {
    // Also where this window found nothing of its own: a file the start
    // refused and could not keep aside takes no window's records.
    const std::string percorso = percorso_stato_principale();
    const bool scrivibili = !non_letti_ && !stato::lasciato(percorso);
    if (!scrivibili) avvisa_file_lasciato(percorso);
    return scrivibili;
}

}  // namespace calc
