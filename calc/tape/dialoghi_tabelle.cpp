// The notes window chooses its files through the open and save dialogs.
#include "calc/engine/form3.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"

namespace calc::dialoghi {

void installa_scelte_file() {
    scelta_file_note() = [](bool salva) -> std::optional<FileScelto> {
        if (salva) return scegli_file_da_salvare("*.txt");
        return scegli_file_da_aprire("*.txt");
    };
}

}  // namespace calc::dialoghi
