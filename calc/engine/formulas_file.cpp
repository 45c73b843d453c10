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

// The run's levels as its start left them: as it read them from the file,
// or as they were when it did not read it.
std::optional<Livelli>& all_avvio() {
    static std::optional<Livelli> noti;
    return noti;
}

// A file is at the path, or something that cannot even be read as one, or
// the path cannot be looked at: anything but surely nothing.
bool qualcosa_al_percorso(const std::string& nativo) {
    return !rt::look_up(nativo).no();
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
    all_avvio().reset();
}

void fine_avvio() {
    all_avvio() = livelli(sh());
}

bool salva_uscita() {
    const std::string nativo = rt::native_path(percorso());
    // The levels this run changed since its start; every level when no
    // start was noted.
    const Livelli ora = livelli(sh());
    std::array<bool, 11> propri{};
    bool cambiato = false;
    for (std::size_t j = 0; j < propri.size(); ++j)
        cambiato |= propri[j] = !all_avvio() || ora[j] != (*all_avvio())[j];
    if (!cambiato && qualcosa_al_percorso(nativo)) return true;

    // Another calculator, or another program, may have changed other levels
    // since: they are taken from the file as it is now.
    const auto tenuto = tieni_file(nativo);
    // A file that cannot be read is not written over; a second try reads it
    // again.
    std::optional<rt::Bytes> vecchi = rt::read_existing(nativo);
    if (!vecchi) return false;
    return rt::write_file_atomic(nativo, contenuto_unito(*vecchi, sh(), propri));
}

}  // namespace calc::formule_file
