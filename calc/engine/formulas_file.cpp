#include "calc/engine/formulas_file.h"

#include <optional>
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

bool& letto() {
    static bool fatto = false;
    return fatto;
}

// The run's formulas when its start ended without reading the file.
std::optional<std::string>& all_avvio() {
    static std::optional<std::string> formule;
    return formule;
}

// A file is at the path, or something that cannot even be read as one.
bool qualcosa_al_percorso(const std::string& nativo) {
    return !rt::read_existing(nativo) || rt::file_exists(nativo);
}

}  // namespace

std::string percorso() {
    return dir_windows() + "\\quorvant.fml";
}

bool carica() {
    auto bytes = rt::read_file(rt::native_path(percorso()));
    if (!bytes) return false;
    leggi_contenuto(*bytes, sh());
    letto() = true;
    return true;
}

bool salva() {
    return rt::write_file_atomic(rt::native_path(percorso()), contenuto(sh()));
}

void non_caricato() {
    if (qualcosa_al_percorso(rt::native_path(percorso()))) da_lasciare() = true;
}

bool lasciato() {
    return da_lasciare();
}

void salvato_dall_utente(const std::string& nativo) {
    if (nativo == rt::native_path(percorso())) da_lasciare() = false;
}

void nuovo_avvio() {
    da_lasciare() = false;
    letto() = false;
    all_avvio().reset();
}

void fine_avvio() {
    if (letto()) return;
    all_avvio() = componi(sh());
}

bool invariato() {
    return !letto() && all_avvio() && *all_avvio() == componi(sh()) &&
           qualcosa_al_percorso(rt::native_path(percorso()));
}

}  // namespace calc::formule_file
