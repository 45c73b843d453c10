#include "alarms/model/archivio.h"

#include <memory>
#include <optional>

#include "alarms/model/suite.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"

namespace alarms {

namespace {

std::unique_ptr<svc::Locks::Held> tieni_file() {
    auto& locks = svc::get().locks;
    return locks ? locks->hold(kLuchettoFile) : nullptr;
}

// The file as it is now: no bytes for a missing file; nothing for a file
// that cannot be read, which no write may then replace (records past the
// table and the monitor's header fields would be lost).
std::optional<rt::Bytes> attuale(const std::string& percorso) {
    return rt::read_existing(percorso);
}

// The monitor's header fields of Tempallo.dat as it is now into `t`.
void prendi_campi_monitor(Testata& t, const rt::Bytes& dati) {
    if (dati.size() < kLunghezzaRecord || !lunghezza_attuale(dati.size())) return;
    Testata f = leggi_testata(dati.data(), kLunghezzaRecord);
    t.lingua = f.lingua;
    t.suono_tasti = f.suono_tasti;
}

}  // namespace

std::string percorso_dati() {
    return svc::get().paths->program_folder() + "/Tempallo.dat";
}

std::string percorso_backup() {
    return svc::get().paths->program_folder() + "/backup_di_Tempallo.dat";
}

Testata testata_nuova() {
    Testata t;
    t.lingua = lingua_iniziale();
    return t;
}

Lettura carica_tabella() {
    // Nothing at the path reads as empty; anything there that is not an
    // ordinary file that can be read (a folder, a pipe) as unreadable.
    Lettura l = leggi_tabella(rt::read_existing(percorso_dati()));
    if (l.stato == StatoFile::Vuoto) l.tabella.testata = testata_nuova();
    return l;
}

bool scrivi_tabella(Tabella& t, const std::string& percorso) {
    auto held = tieni_file();
    const std::string dati = percorso_dati();
    std::optional<rt::Bytes> corrente = attuale(dati);
    if (!corrente || !lunghezza_attuale(corrente->size())) return false;
    prendi_campi_monitor(t.testata, *corrente);
    std::optional<rt::Bytes> vecchio = percorso == dati ? std::move(corrente) : attuale(percorso);
    if (!vecchio) return false;
    return rt::write_file_atomic(percorso, bytes_tabella(t, *vecchio));
}

bool scrivi_slot(Tabella& t, int s) {
    if (s < 0 || s >= kSlot) return false;
    auto held = tieni_file();
    std::optional<rt::Bytes> letto = attuale(percorso_dati());
    if (!letto || !lunghezza_attuale(letto->size())) return false;
    rt::Bytes& b = *letto;
    prendi_campi_monitor(t.testata, b);
    // A file not yet whole gets every record, so it never has a length of
    // an older format.
    if (b.size() < kLunghezzaFile) return rt::write_file_atomic(percorso_dati(), bytes_tabella(t));
    scrivi_testata(t.testata, b.data());
    scrivi_appuntamento(t.allarmi[s], b.data() + (s + 1) * kLunghezzaRecord);
    return rt::write_file_atomic(percorso_dati(), b);
}

bool ordina_salva(Tabella& t) {
    ordina(t);
    return scrivi_tabella(t, percorso_dati());
}

bool imposta_numero_allarmi() {
    auto held = tieni_file();
    const std::string p = percorso_dati();
    auto letto = attuale(p);
    if (!letto) return false;
    rt::Bytes b = std::move(*letto);
    if (!lunghezza_attuale(b.size())) return false;
    if (b.size() < kLunghezzaRecord) {
        b.assign(kLunghezzaRecord, 0);
        scrivi_testata(testata_nuova(), b.data());
    }
    b[132] = static_cast<std::uint8_t>(kNumeroAllarmi & 0xFF);
    b[133] = static_cast<std::uint8_t>(kNumeroAllarmi >> 8);
    return rt::write_file_atomic(p, b);
}

}  // namespace alarms
