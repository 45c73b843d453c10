#include "calc/engine/settings_file.h"

#include <optional>
#include <string>
#include <utility>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"

namespace calc {
namespace impostazioni {

std::string percorso() {
    return dir_windows() + "\\zi98d.dmc";
}

bool manca() {
    return rt::look_up(rt::native_path(percorso())).nothing();
}

namespace {

// An existing file that could not be read, or a refused one whose copy
// could not be kept, is never written over.
bool& protetto() {
    static bool si = false;
    return si;
}

// A failed write of the panel record was told, and none has succeeded since.
bool& pannello_non_scritto() {
    static bool si = false;
    return si;
}

// The file's records; nothing when the file cannot be read, also when its
// folder cannot be looked into for the moment, so that it is not replaced by
// one built from nothing.
std::optional<rt::RecordBuffer> leggi_file() {
    auto bytes = rt::read_existing(rt::native_path(percorso()));
    if (!bytes) return std::nullopt;
    return rt::RecordBuffer(kLunghezzaRecord, std::move(*bytes));
}

bool scrivi_file(const rt::RecordBuffer& file) {
    return rt::write_file_atomic(rt::native_path(percorso()), file.bytes());
}

// The exit's copy of the file while it gathers its records; `file` holds
// nothing until the first write.
struct Raccolta {
    bool attiva = false;
    std::optional<rt::RecordBuffer> file;
};

Raccolta& raccolta() {
    static Raccolta r;
    return r;
}

template <class F>
bool aggiorna(F&& scrivi) {
    if (protetto()) return false;
    Raccolta& r = raccolta();
    if (r.attiva) {
        if (!r.file) r.file = leggi_file();
        if (!r.file) return false;
        scrivi(*r.file);
        return true;
    }
    auto file = leggi_file();
    if (!file) return false;
    scrivi(*file);
    return scrivi_file(*file);
}

}  // namespace

bool crea() {
    valori_iniziali(sh());
    return rt::write_file_atomic(rt::native_path(percorso()), file_iniziale(sh()));
}

void carica() {
    const std::string nativo = rt::native_path(percorso());
    protetto() = false;
    pannello_non_scritto() = false;
    raccolta() = Raccolta{};
    auto bytes = rt::read_existing(nativo);
    if (!bytes) {
        // Unreadable, or its folder closed to its user: the defaults for this
        // run, and the file stays as it is.
        protetto() = true;
        leggi(rt::RecordBuffer(kLunghezzaRecord), sh());
        return;
    }
    rt::RecordBuffer file(kLunghezzaRecord, std::move(*bytes));
    if (leggi(file, sh()) > 0 && !conserva_file_rifiutato(nativo)) protetto() = true;
}

bool salva_uscita(std::int16_t tick_grna) {
    return aggiorna([&](rt::RecordBuffer& file) { scrivi_uscita(file, sh(), tick_grna); });
}

bool salva_record(int record) {
    return aggiorna([&](rt::RecordBuffer& file) { scrivi_record(file, sh(), record); });
}

void salva_pannello() {
    if (pannello_non_scritto()) {
        if (salva_record(kPannelloFun)) pannello_non_scritto() = false;
        return;
    }
    pannello_non_scritto() =
        !scrivi_o_avvisa(percorso(), [] { return salva_record(kPannelloFun); });
}

bool salva_colori_finestre() {
    return aggiorna([&](rt::RecordBuffer& file) {
        for (int r = kColoriFinestre; r <= kColoriFinestre + 23; ++r)
            scrivi_record(file, sh(), r);
    });
}

void raccogli_uscita() {
    raccolta().attiva = true;
}

bool scrivi_raccolti() {
    Raccolta r = std::exchange(raccolta(), Raccolta{});
    if (!r.file) return true;
    return scrivi_file(*r.file);
}

}  // namespace impostazioni

bool impostazioni_iniziali() {
    return impostazioni::crea();
}

}  // namespace calc
