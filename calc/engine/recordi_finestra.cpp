#include "calc/engine/recordi_finestra.h"

#include "calc/engine/common.h"

namespace calc {

bool RecordiFinestra::scrivibili() const {
    if (non_letti_) avvisa_file_lasciato(percorso_stato_principale());
    return !non_letti_;
}

}  // namespace calc
