#include "calc/engine/formulas_file.h"

#include <string>

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"

namespace calc::formule_file {

std::string percorso() {
    return dir_windows() + "\\quorvant.fml";
}

bool carica() {
    auto bytes = rt::read_file(rt::native_path(percorso()));
    if (!bytes) return false;
    leggi_contenuto(*bytes, sh());
    return true;
}

bool salva() {
    return rt::write_file_atomic(rt::native_path(percorso()), contenuto(sh()));
}

}  // namespace calc::formule_file
