#include "calc/engine/state_file.h"

#include <errno.h>

#include <optional>
#include <set>
#include <string>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"

namespace calc::stato {

Riservati& riservati() {
    static Riservati valori;
    return valori;
}

bool carica_95d(const std::string& percorso) {
    auto bytes = rt::read_file(rt::native_path(percorso));
    if (!bytes) return false;
    return leggi_95d(rt::RecordBuffer(kLunghezzaRecord, std::move(*bytes)), sh(), riservati());
}

bool salva_95d(const std::string& percorso, const rt::Seen& visto) {
    rt::RecordBuffer file(kLunghezzaRecord);
    scrivi_95d(file, sh(), riservati());
    return rt::write_file_atomic(rt::native_path(percorso), file.bytes(), visto);
}

namespace {

// The files of this run that must not be written over: refused ones whose
// copy could not be kept.
std::set<std::string>& protetti() {
    static std::set<std::string> percorsi;
    return percorsi;
}

// The state file the run was not told to use (non_indicato), native.
std::string& non_indicato_() {
    static std::string percorso;
    return percorso;
}

// The state file whose main records the start did not load, native.
std::string& principale_non_caricato() {
    static std::string percorso;
    return percorso;
}

}  // namespace

void non_caricato_all_avvio(const std::string& percorso) {
    const std::string nativo = percorso.empty() ? std::string() : rt::native_path(percorso);
    principale_non_caricato() = nativo.empty() || rt::look_up(nativo).no() ? "" : nativo;
}

bool principale_lasciato(const std::string& percorso) {
    const std::string nativo = rt::native_path(percorso);
    return !nativo.empty() && nativo == principale_non_caricato();
}

void non_indicato(const std::string& percorso) {
    non_indicato_() = percorso.empty() ? std::string() : rt::native_path(percorso);
}

bool carica(const std::string& percorso) {
    const std::string nativo = rt::native_path(percorso);
    auto bytes = rt::read_existing(nativo);
    if (!bytes) {
        // There but unreadable: the run goes on with first-run values, which
        // must never be written over the records it could not read.
        protetti().insert(nativo);
        return false;
    }
    if (bytes->empty()) {
        const rt::Answer trovato = rt::look_up(nativo);
        if (trovato.no()) return false;
        if (trovato.unknown()) {
            // Gone from sight since: not read, so not written over either.
            protetti().insert(nativo);
            errno = trovato.error;
            return false;
        }
    }
    rt::RecordBuffer file(kLunghezzaRecord, std::move(*bytes));
    if (leggi(file, sh(), riservati())) {
        // Read whole: what the run holds now is the file's own, so it may be
        // written again even where an earlier read had failed.
        protetti().erase(nativo);
        return true;
    }
    // Refused: its bytes stay beside it before anything writes a new one.
    if (!conserva_file_rifiutato(nativo)) protetti().insert(nativo);
    return false;
}

bool lasciato(const std::string& percorso) {
    const std::string nativo = rt::native_path(percorso);
    return protetti().count(nativo) != 0 || (!nativo.empty() && nativo == non_indicato_());
}

bool non_letto(const std::string& percorso) {
    return lasciato(percorso) || principale_lasciato(percorso);
}

bool salva(const std::string& percorso) {
    if (lasciato(percorso)) return false;
    const std::string nativo = rt::native_path(percorso);
    // An existing file that cannot be read is not replaced by one built
    // from nothing.
    std::optional<rt::Bytes> bytes = rt::read_existing(nativo);
    if (!bytes) return false;
    rt::RecordBuffer file(kLunghezzaRecord, std::move(*bytes));
    scrivi(file, sh(), riservati());
    return rt::write_file_atomic(nativo, file.bytes());
}

}  // namespace calc::stato
