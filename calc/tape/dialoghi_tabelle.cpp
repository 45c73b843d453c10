// The user-table window chooses its table files through the open and save
// dialogs.
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "calc/units/form9.h"

namespace calc::dialoghi {

void installa_scelta_tabelle() {
    scelta_file_tabella() = [](bool salva) {
        return salva ? scegli_file_da_salvare("*.vmc") : scegli_file_da_aprire("*.vmc");
    };
}

}  // namespace calc::dialoghi
