#include "calc/engine/formulas_file.h"

#include <string>

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"

namespace calc::formule_file {

namespace {

bool& da_lasciare() {
    static bool lasciare = false;
    return lasciare;
}

}  // namespace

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

void non_caricato() {
    const std::string nativo = rt::native_path(percorso());
    // Something is there when it is a file, or when it cannot even be read
    // as one.
    auto bytes = rt::read_existing(nativo);
    if (!bytes || rt::file_exists(nativo)) da_lasciare() = true;
}

bool lasciato() {
    return da_lasciare();
}

void salvato_dall_utente(const std::string& nativo) {
    if (nativo == rt::native_path(percorso())) da_lasciare() = false;
}

void nuovo_avvio() {
    da_lasciare() = false;
}

}  // namespace calc::formule_file
