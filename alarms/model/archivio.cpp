#include "alarms/model/archivio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>

#include "alarms/model/suite.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"

namespace alarms {

namespace {

// The file and the cause of the last failure: an errno value, a file of an
// older length, or a file another program changed since.
struct Guasto {
    std::string file;
    int errore = 0;
    bool vecchio = false;
    bool cambiato = false;
};

Guasto& guasto() {
    static Guasto g;
    return g;
}

std::optional<rt::Seen>& visto() {
    static std::optional<rt::Seen> v;
    return v;
}

// What a look at Tempallo.dat sees, as visto_dati keeps it.
std::optional<rt::Seen> guarda(const std::string& dati) {
    rt::Seen v;
    if (rt::look_up(dati, v).unknown()) return std::nullopt;
    return v;
}

// The file as it is now: no bytes for a missing file; nothing for a file
// that cannot be read, which no write may then replace (records past the
// table and the monitor's header fields would be lost).
std::optional<rt::Bytes> attuale(const std::string& percorso) {
    errno = 0;
    auto letto = rt::read_existing(percorso);
    if (!letto) segna_guasto(percorso, true, errno);
    return letto;
}

// A file read whole but of an older format, which no write replaces.
bool attuale_vecchio(const std::string& percorso, const rt::Bytes& b) {
    if (lunghezza_attuale(b.size())) return false;
    segna_vecchio(percorso);
    return true;
}

bool scritto(const std::string& percorso, const rt::Bytes& b, const rt::Seen& su = {}) {
    errno = 0;
    if (rt::write_file_atomic(percorso, b, su)) {
        // Under the suite's lock: the file seen is the one just written.
        if (percorso == percorso_dati()) visto() = guarda(percorso);
        return true;
    }
    if (errno == EEXIST && su.is != rt::Seen::Is::anything)
        segna_cambiato(percorso);
    else
        segna_guasto(percorso, false, errno);
    return false;
}

// The monitor's header fields of Tempallo.dat as it is now into `t`.
void prendi_campi_monitor(Testata& t, const rt::Bytes& dati) {
    if (dati.size() < kLunghezzaRecord || !lunghezza_attuale(dati.size())) return;
    Testata f = leggi_testata(dati.data(), kLunghezzaRecord);
    t.lingua = f.lingua;
    t.suono_tasti = f.suono_tasti;
}

// A file "not found" whose data folder is not there and cannot be made:
// the cause is why it cannot be (a read-only file system, no right to make
// it), not the file.
int perche_manca(const std::string& path) {
    try {
        const svc::Paths::FolderProblem m = svc::get().paths->folder_missing();
        if (!m.empty() && path.compare(0, m.folder.size() + 1, m.folder + "/") == 0) return m.error;
    } catch (const std::exception&) {
        // No paths service: the file's own cause.
    }
    return ENOENT;
}

}  // namespace

bool tieni_luchetto(std::unique_ptr<svc::Locks::Held>& tenuto, const std::string& path) {
    auto& locks = svc::get().locks;
    if (!locks) return true;
    errno = 0;
    tenuto = locks->hold(kLuchettoFile);
    if (tenuto) return true;
    segna_guasto(path, false, errno);
    return false;
}

std::string testo_guasto() {
    const Guasto& g = guasto();
    return g.file + ": " + (g.vecchio ? testo(197) : g.cambiato ? testo(151) : motivo(g.errore));
}

int perche_illeggibile(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    ::close(fd);
    return EIO;
}

void segna_guasto(const std::string& path, bool lettura, int errore) {
    int motivo_guasto = errore != 0 ? errore : EIO;
    if (lettura) {
        // The cause as the path shows it now; the errno of the read only
        // where the path shows none (a file that went bad while read).
        motivo_guasto = perche_illeggibile(path);
        if (motivo_guasto == EIO && errore != 0) motivo_guasto = errore;
    }
    if (motivo_guasto == ENOENT) motivo_guasto = perche_manca(path);
    guasto() = {path, motivo_guasto, false, false};
}

void segna_vecchio(const std::string& path) {
    guasto() = {path, 0, true, false};
}

void segna_cambiato(const std::string& path) {
    guasto() = {path, 0, false, true};
}

std::optional<rt::Seen> visto_dati() {
    return visto();
}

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
    // ordinary file that can be read (a folder, a pipe) as unreadable. Looked
    // at before the read: a file put in its place meanwhile is one this
    // program has not read.
    const std::string dati = percorso_dati();
    const std::optional<rt::Seen> prima = guarda(dati);
    std::optional<rt::Bytes> letti = attuale(dati);
    if (letti) visto() = prima;
    Lettura l = leggi_tabella(letti);
    if (l.stato == StatoFile::Vuoto) l.tabella.testata = testata_nuova();
    return l;
}

bool scrivi_tabella(Tabella& t, const std::string& percorso, const rt::Seen& su) {
    const std::string dati = percorso_dati();
    std::unique_ptr<svc::Locks::Held> held;
    if (!tieni_luchetto(held, percorso)) return false;
    if (rt::changed_since(percorso, su)) {
        segna_cambiato(percorso);
        return false;
    }
    std::optional<rt::Bytes> corrente = attuale(dati);
    if (!corrente || attuale_vecchio(dati, *corrente)) return false;
    prendi_campi_monitor(t.testata, *corrente);
    std::optional<rt::Bytes> vecchio = percorso == dati ? std::move(corrente) : attuale(percorso);
    if (!vecchio) return false;
    return scritto(percorso, bytes_tabella(t, *vecchio), su);
}

bool scrivi_slot(Tabella& t, int s) {
    if (s < 0 || s >= kSlot) return false;
    const std::string dati = percorso_dati();
    std::unique_ptr<svc::Locks::Held> held;
    if (!tieni_luchetto(held, dati)) return false;
    std::optional<rt::Bytes> letto = attuale(dati);
    if (!letto || attuale_vecchio(dati, *letto)) return false;
    rt::Bytes& b = *letto;
    prendi_campi_monitor(t.testata, b);
    // A file not yet whole gets every record, so it never has a length of
    // an older format.
    if (b.size() < kLunghezzaFile) return scritto(dati, bytes_tabella(t));
    scrivi_testata(t.testata, b.data());
    scrivi_appuntamento(t.allarmi[s], b.data() + (s + 1) * kLunghezzaRecord);
    return scritto(dati, b);
}

bool ordina_salva(Tabella& t, const rt::Seen& su) {
    ordina(t);
    return scrivi_tabella(t, percorso_dati(), su);
}

bool cambia_tabella(const std::function<bool(Tabella&)>& cambia, const std::function<void()>& poi) {
    const std::string dati = percorso_dati();
    std::unique_ptr<svc::Locks::Held> held;
    if (!tieni_luchetto(held, dati)) return false;
    std::optional<rt::Bytes> corrente = attuale(dati);
    if (!corrente || attuale_vecchio(dati, *corrente)) return false;
    Lettura l = leggi_tabella(corrente);
    if (l.stato == StatoFile::Vuoto) l.tabella.testata = testata_nuova();
    if (cambia(l.tabella) && !scritto(dati, bytes_tabella(l.tabella, *corrente))) return false;
    if (poi) poi();
    return true;
}

bool imposta_numero_allarmi() {
    const std::string p = percorso_dati();
    std::unique_ptr<svc::Locks::Held> held;
    if (!tieni_luchetto(held, p)) return false;
    auto letto = attuale(p);
    if (!letto) return false;
    rt::Bytes b = std::move(*letto);
    if (attuale_vecchio(p, b)) return false;
    if (b.size() < kLunghezzaRecord) {
        b.assign(kLunghezzaRecord, 0);
        scrivi_testata(testata_nuova(), b.data());
    }
    b[132] = static_cast<std::uint8_t>(kNumeroAllarmi & 0xFF);
    b[133] = static_cast<std::uint8_t>(kNumeroAllarmi >> 8);
    return scritto(p, b);
}

}  // namespace alarms
