#include "calc/engine/recordi_finestra.h"

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"

namespace calc {

bool RecordiFinestra::scrivibili() const {
    if (non_letti_) avvisa_file_non_aperto(percorso_stato_principale(), errore_);
    return !non_letti_;
}

}  // namespace calc
