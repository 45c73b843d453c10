#include "calc/engine/state_file.h"

#include <errno.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/blocco_file.h"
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

// The state file as the run last read or wrote it: its bytes, and the main
// records as the run held them then, written onto those bytes. A record the
// run writes differently now is one it changed since.
struct Base {
    std::string percorso;  // native
    rt::Bytes file;
    rt::Bytes stato;
};

std::optional<Base>& base() {
    static std::optional<Base> letta;
    return letta;
}

void tieni_base(const std::string& nativo, const rt::Bytes& file) {
    rt::RecordBuffer stato(kLunghezzaRecord, file);
    scrivi(stato, sh(), riservati());
    base() = Base{nativo, file, stato.take_bytes()};
}

// Whether record `n` (from 0) differs between a and b, a byte past the end
// of one counting as different.
bool record_diverso(const rt::Bytes& a, const rt::Bytes& b, std::size_t n) {
    const std::size_t inizio = n * kLunghezzaRecord;
    const std::size_t fine_a = std::min(a.size(), inizio + kLunghezzaRecord);
    const std::size_t fine_b = std::min(b.size(), inizio + kLunghezzaRecord);
    if (fine_a - std::min(fine_a, inizio) != fine_b - std::min(fine_b, inizio)) return true;
    return fine_a > inizio &&
           !std::equal(a.begin() + inizio, a.begin() + fine_a, b.begin() + inizio);
}

// `ora` with the main records this run changed since `b` written onto it;
// none when it changed none. A file that holds no whole state (a file a tool
// window made, bytes the load would refuse) has no main records to keep, and
// gets every one.
std::optional<rt::Bytes> da_scrivere(const rt::Bytes& ora, const Base& b) {
    rt::RecordBuffer adesso(kLunghezzaRecord, b.file);
    scrivi(adesso, sh(), riservati());
    const std::size_t records =
        (std::max(adesso.bytes().size(), b.stato.size()) + kLunghezzaRecord - 1) / kLunghezzaRecord;
    std::vector<std::size_t> cambiati;
    for (std::size_t n = 0; n < records; ++n)
        if (record_diverso(adesso.bytes(), b.stato, n)) cambiati.push_back(n);
    if (cambiati.empty()) return std::nullopt;
    rt::RecordBuffer tutto(kLunghezzaRecord, ora);
    scrivi(tutto, sh(), riservati());
    Shared prova = sh();
    Riservati riservati_prova = riservati();
    if (!leggi(rt::RecordBuffer(kLunghezzaRecord, ora), prova, riservati_prova))
        return tutto.take_bytes();
    rt::Bytes unito = ora;
    for (std::size_t n : cambiati) {
        // A main record: `tutto` holds it, as the run writes it onto `ora`.
        const std::size_t inizio = n * kLunghezzaRecord;
        const std::size_t fine = std::min(tutto.bytes().size(), inizio + kLunghezzaRecord);
        if (unito.size() < fine) unito.resize(fine, 0);
        std::copy(tutto.bytes().begin() + inizio, tutto.bytes().begin() + fine,
                  unito.begin() + inizio);
    }
    return unito;
}

}  // namespace

void nuovo_avvio() {
    base().reset();
    principale_non_caricato().clear();
}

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
    if (base() && base()->percorso == nativo) base().reset();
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
    rt::RecordBuffer file(kLunghezzaRecord, *bytes);
    if (leggi(file, sh(), riservati())) {
        // Read whole: what the run holds now is the file's own, so it may be
        // written again even where an earlier read had failed.
        protetti().erase(nativo);
        tieni_base(nativo, *bytes);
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
    // Read and written under the file's lock: another calculator's exit, or
    // its tool window's closing, merges its records after this one.
    const auto tenuto = tieni_file(nativo);
    // An existing file that cannot be read is not replaced by one built
    // from nothing.
    std::optional<rt::Bytes> bytes = rt::read_existing(nativo);
    if (!bytes) return false;
    // Another run may have saved the file since this one read it: it gets
    // only the records this run changed, and nothing when it changed none.
    std::optional<rt::Bytes> nuovo;
    if (base() && base()->percorso == nativo && !bytes->empty()) {
        nuovo = da_scrivere(*bytes, *base());
        if (!nuovo) return true;
    } else {
        rt::RecordBuffer file(kLunghezzaRecord, std::move(*bytes));
        scrivi(file, sh(), riservati());
        nuovo = file.take_bytes();
    }
    if (!rt::write_file_atomic(nativo, *nuovo)) return false;
    tieni_base(nativo, *nuovo);
    return true;
}

}  // namespace calc::stato
