#include "calc/engine/recordi_finestra.h"

#include "calc/engine/common.h"
#include "platform/ui/application.h"

namespace calc {

bool RecordiFinestra::scrivibili() const {
    if (non_letti_) ui::msgbox(testo(4025));
    return !non_letti_;
}

}  // namespace calc
