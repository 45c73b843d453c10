#include "calc/engine/settings_file.h"

#include <errno.h>

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/ui/application.h"

namespace calc {
namespace impostazioni {

std::string percorso() {
    return dir_windows() + "\\zi98d.dmc";
}

bool manca() {
    return rt::look_up(rt::native_path(percorso())).no();
}

namespace {

// An existing file that could not be read, or a refused one whose copy
// could not be kept, is never written over.
bool& protetto() {
    static bool si = false;
    return si;
}

// The start could not read the file: it is read as soon as it can be.
bool& da_rileggere() {
    static bool si = false;
    return si;
}

// Why the last read of the file failed, an errno value.
int& errore_lettura() {
    static int errore = 0;
    return errore;
}

// The records the run set itself while the file was not read (the menus'
// immediate writes), and has not written since: they are the run's, over
// what the file holds, and go into the file with the next write.
std::set<int>& propri() {
    static std::set<int> records;
    return records;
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

// The file the start could not read, read now into the shared state: its
// records, but for the run's own ones and for the panel and the level the
// main window shows. False, nothing changed and errno set, while it cannot
// be read.
bool leggi_in_ritardo() {
    const std::string nativo = rt::native_path(percorso());
    errno = 0;
    auto bytes = rt::read_existing(nativo);
    if (!bytes) {
        errore_lettura() = errno;
        return false;
    }
    rt::RecordBuffer file(kLunghezzaRecord, std::move(*bytes));
    std::set<int> della_sessione = propri();
    della_sessione.insert({kPannelloFun, kLivello});
    for (int record : della_sessione)
        scrivi_record(file, sh(), record);
    da_rileggere() = false;
    protetto() = leggi(file, sh()) > 0 && !conserva_file_rifiutato(nativo);
    return true;
}

// Writes through `scrivi`, and the records of the run's own not written
// yet, into the file as it is now (or into the exit's copy): false when the
// file could not be read, is not to be written over, or could not be
// written. A file the start could not read is read first; the records
// `records` written meanwhile are the run's.
template <class F>
bool aggiorna(const std::vector<int>& records, F&& scrivi) {
    if (da_rileggere()) {
        propri().insert(records.begin(), records.end());
        if (!leggi_in_ritardo()) {
            errno = errore_lettura();
            return false;
        }
        if (alla_rilettura()) ui::app().post(alla_rilettura());
    }
    if (protetto()) return false;
    const auto tutti = [&](rt::RecordBuffer& file) {
        scrivi(file);
        for (int record : propri())
            scrivi_record(file, sh(), record);
    };
    Raccolta& r = raccolta();
    if (r.attiva) {
        if (!r.file) r.file = leggi_file();
        if (!r.file) return false;
        tutti(*r.file);
        propri().clear();
        return true;
    }
    auto file = leggi_file();
    if (!file) return false;
    tutti(*file);
    if (!scrivi_file(*file)) return false;
    propri().clear();
    return true;
}

}  // namespace

bool crea() {
    valori_iniziali(sh());
    return rt::write_file_atomic(rt::native_path(percorso()), file_iniziale(sh()));
}

void carica() {
    const std::string nativo = rt::native_path(percorso());
    protetto() = false;
    da_rileggere() = false;
    errore_lettura() = 0;
    propri().clear();
    pannello_non_scritto() = false;
    raccolta() = Raccolta{};
    errno = 0;
    auto bytes = rt::read_existing(nativo);
    if (!bytes) {
        // Unreadable, or its folder closed to its user: the defaults for now,
        // the file read as soon as it can be, and never written over before.
        errore_lettura() = errno;
        da_rileggere() = true;
        leggi(rt::RecordBuffer(kLunghezzaRecord), sh());
        return;
    }
    rt::RecordBuffer file(kLunghezzaRecord, std::move(*bytes));
    if (leggi(file, sh()) > 0 && !conserva_file_rifiutato(nativo)) protetto() = true;
}

bool non_letto() {
    return da_rileggere();
}

int motivo_non_letto() {
    return errore_lettura();
}

bool rileggi() {
    if (!da_rileggere()) return false;
    if (!leggi_in_ritardo()) {
        errno = errore_lettura();
        return false;
    }
    // The run's own choices made meanwhile go into the file now; a write
    // that fails leaves them for the next one.
    if (!propri().empty()) aggiorna({}, [](rt::RecordBuffer&) {});
    return true;
}

std::function<void()>& alla_rilettura() {
    static std::function<void()> azione;
    return azione;
}

bool salva_uscita(std::int16_t tick_grna) {
    return aggiorna({}, [&](rt::RecordBuffer& file) { scrivi_uscita(file, sh(), tick_grna); });
}

bool salva_record(int record) {
    return aggiorna({record}, [&](rt::RecordBuffer& file) { scrivi_record(file, sh(), record); });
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
    std::vector<int> records;
    for (int r = kColoriFinestre; r <= kColoriFinestre + 23; ++r)
        records.push_back(r);
    return aggiorna(records, [&](rt::RecordBuffer& file) {
        for (int r = kColoriFinestre; r <= kColoriFinestre + 23; ++r)
            scrivi_record(file, sh(), r);
    });
}

void raccogli_uscita() {
    raccolta().attiva = true;
}

bool scrivi_raccolti() {
    Raccolta& r = raccolta();
    if (r.file && !scrivi_file(*r.file)) return false;
    r = Raccolta{};
    return true;
}

void chiudi_raccolta() {
    raccolta() = Raccolta{};
}

}  // namespace impostazioni

bool impostazioni_iniziali() {
    return impostazioni::crea();
}

}  // namespace calc
