#include "alarms/runtime/monitor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <memory>
#include <utility>

#include "alarms/model/archivio.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"

namespace alarms {

std::optional<FirmaFile> firma_file(const std::string& path) {
    struct stat st {};
    if (rt::stat_path(path, st) != 0) return std::nullopt;
    FirmaFile f;
    f.dispositivo = static_cast<std::uint64_t>(st.st_dev);
    f.inode = static_cast<std::uint64_t>(st.st_ino);
    f.dimensione = static_cast<std::uint64_t>(st.st_size);
    f.modifica_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.stato_ns = static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return f;
}

bool manca_file(const std::string& path) {
    return rt::look_up(path).no();
}

Osservato osserva(const std::optional<rt::Bytes>& inizio, std::uint64_t lunghezza) {
    Osservato o;
    if (!inizio || lunghezza == 0) return o;
    if (!lunghezza_attuale(static_cast<std::size_t>(lunghezza))) {
        o.vecchio = true;
        return o;
    }
    const rt::Bytes& b = *inizio;
    o.testata = leggi_testata(b.data(), std::min(b.size(), kLunghezzaRecord));
    if (b.size() > 2 * kLunghezzaRecord) {
        o.primo_rizedez =
            leggi_appuntamento(b.data() + 2 * kLunghezzaRecord, b.size() - 2 * kLunghezzaRecord);
        controlla_date(o.primo_rizedez);
    }
    return o;
}

std::int64_t ms_da_modifica(const FirmaFile& firma) {
    const auto adesso = std::chrono::duration_cast<std::chrono::nanoseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    return (static_cast<std::int64_t>(adesso) - firma.modifica_ns) / 1000000;
}

namespace {

// The file's first `quanti` bytes (all of them, where it is shorter) and its
// length, read-only; no bytes for a missing file; nothing where it cannot be
// read (as leggi_inizio).
std::optional<std::pair<rt::Bytes, std::uint64_t>> leggi_parte(const std::string& path,
                                                               std::size_t quanti) {
    if (rt::file_faults().unreadable && rt::file_faults().unreadable(path)) return std::nullopt;
    // Anything but an ordinary file (a folder, a pipe) is refused unopened;
    // one put in its place in the meantime never holds the open up, and is
    // refused after it.
    struct stat prima {};
    if (::stat(path.c_str(), &prima) != 0) {
        if (errno == ENOENT) return std::pair<rt::Bytes, std::uint64_t>{};
        return std::nullopt;
    }
    if (!S_ISREG(prima.st_mode)) return std::nullopt;
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::pair<rt::Bytes, std::uint64_t>{};
        return std::nullopt;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // A part (the first records) as far as the file reaches then; the whole
    // file as long as it is.
    rt::Bytes b(quanti != std::numeric_limits<std::size_t>::max()
                    ? quanti
                    : static_cast<std::size_t>(st.st_size));
    std::size_t letti = 0;
    while (letti < b.size()) {
        ssize_t n = ::read(fd, b.data() + letti, b.size() - letti);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        letti += static_cast<std::size_t>(n);
    }
    ::close(fd);
    b.resize(letti);
    return std::pair<rt::Bytes, std::uint64_t>{std::move(b),
                                               static_cast<std::uint64_t>(st.st_size)};
}

}  // namespace

std::optional<Osservato> leggi_inizio(const std::string& path) {
    auto letto = leggi_parte(path, 3 * kLunghezzaRecord);
    if (!letto) return std::nullopt;
    return osserva(letto->first, letto->second);
}

std::optional<Osservato> leggi_effettivo(const std::string& path,
                                         const std::vector<Cambio>& cambi) {
    if (cambi.empty()) return leggi_inizio(path);
    auto letto = leggi_parte(path, std::numeric_limits<std::size_t>::max());
    if (!letto) return std::nullopt;
    // Read whole, or it changed while read: what the file is now is told by
    // its next read.
    if (letto->first.size() != letto->second) return std::nullopt;
    Osservato o = osserva(letto->first, letto->second);
    if (o.vecchio || letto->second == 0) return o;
    Lettura l = leggi_tabella(letto->first);
    sovrapponi(l.tabella, cambi);
    o.testata = l.tabella.testata;
    o.primo_rizedez = l.tabella.allarmi[1];
    return o;
}

bool scrivi_campi_monitor(const std::string& path, const CampiMonitor& campi) {
    std::unique_ptr<svc::Locks::Held> held;
    if (!tieni_luchetto(held, path)) return false;
    errno = 0;
    auto letto = rt::read_existing(path);
    if (!letto) {
        segna_guasto(path, true, errno);
        return false;
    }
    rt::Bytes b = std::move(*letto);
    if (!lunghezza_attuale(b.size())) {
        segna_vecchio(path);
        return false;
    }
    if (b.size() < kLunghezzaRecord) {
        b.assign(kLunghezzaRecord, 0);
        scrivi_testata(testata_nuova(), b.data());
    }
    Testata t = leggi_testata(b.data(), kLunghezzaRecord);
    if (campi.lingua) t.lingua = *campi.lingua;
    if (campi.suono_tasti) t.suono_tasti = *campi.suono_tasti;
    if (campi.numero_allarmi) t.numero_allarmi = kNumeroAllarmi;
    scrivi_testata(t, b.data());
    errno = 0;
    if (rt::write_file_atomic(path, b)) return true;
    segna_guasto(path, false, errno);
    return false;
}

std::string argomento_exec(const std::string& argomento) {
    // Quoted, with the four characters that are special inside the quotes
    // escaped by a backslash.
    std::string quoted = "\"";
    for (char c : argomento) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    // A literal percent sign is doubled: alone it starts a field code.
    std::string campi;
    for (char c : quoted) {
        campi += c;
        if (c == '%') campi += '%';
    }
    // The key's value is a string: its own escapes apply on top, so every
    // backslash of the quoting is written twice.
    std::string valore;
    for (char c : campi) {
        switch (c) {
            case '\\':
                valore += "\\\\";
                break;
            case '\n':
                valore += "\\n";
                break;
            case '\t':
                valore += "\\t";
                break;
            case '\r':
                valore += "\\r";
                break;
            default:
                valore += c;
        }
    }
    return valore;
}

std::string voce_avvio(const std::string& eseguibile) {
    return "[Desktop Entry]\nType=Application\nName=Tempallo\nExec=" + argomento_exec(eseguibile) +
           "\nX-GNOME-Autostart-enabled=true\n";
}

bool aggiorna_avvio(bool acceso, const std::string& cartella_autostart,
                    const std::string& eseguibile) {
    const std::string voce = cartella_autostart + "/tempallo.desktop";
    if (!acceso) {
        // An entry that cannot be looked at is not taken for none: the
        // change fails.
        const rt::Answer l = rt::look_up(voce);
        return l.no() || (l.yes() && rt::remove_file(voce));
    }
    if (!rt::make_folders(cartella_autostart)) return false;
    return rt::write_file_atomic(voce, voce_avvio(eseguibile));
}

}  // namespace alarms
