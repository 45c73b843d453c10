#include "calc/engine/formulas_file.h"

#include <array>
#include <optional>
#include <string>

#include "calc/engine/blocco_file.h"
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

// The run's levels when its start ended without reading the file.
std::optional<Livelli>& all_avvio() {
    static std::optional<Livelli> noti;
    return noti;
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
    all_avvio() = livelli(sh());
}

bool salva_uscita() {
    const std::string nativo = rt::native_path(percorso());
    // The levels this run may write: all of them when it read the file at
    // start, else those it changed since.
    const bool tutti = letto() || !all_avvio();
    std::array<bool, 11> propri{};
    bool cambiato = tutti;
    if (!tutti) {
        const Livelli ora = livelli(sh());
        for (std::size_t j = 0; j < propri.size(); ++j)
            cambiato |= propri[j] = ora[j] != (*all_avvio())[j];
    }
    if (!cambiato && qualcosa_al_percorso(nativo)) return true;

    const auto tenuto = tieni_file(nativo);
    std::optional<rt::Bytes> vecchi = rt::read_existing(nativo);
    if (!vecchi) {
        da_lasciare() = true;
        return false;
    }
    return rt::write_file_atomic(nativo,
                                 tutti ? contenuto(sh()) : contenuto_unito(*vecchi, sh(), propri));
}

}  // namespace calc::formule_file
