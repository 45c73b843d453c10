/*
 * Keeps, for each data folder, a file of changes not yet written into the appointment table; it
 * lies in the runtime folder and is named by the folder's device and inode. codifica_sospesi and
 * decodifica_sospesi define its binary form: a 32-byte head, then for each change a flag byte and
 * one to three slot records, then a closing FNV-1a sum. affida_cambio appends one change under a
 * lock. scrivi_sospesi applies them through cambia_tabella and then drops those applied, and
 * carica_effettiva lays them over a freshly loaded table.
 */
#include "alarms/model/sospesi.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "alarms/model/archivio.h"
#include "alarms/model/suite.h"
#include "calc/engine/logica/motivi.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"

namespace alarms {

namespace {

constexpr char kMagia[8] = {'Q', 'V', 'S', 'O', 'S', 'P', 'E', 'S'};
constexpr std::uint16_t kVersione = 1;
// The head is magic 8, version 2, a zero field 2, device 8, inode 8 and count 4, which makes 32
// bytes; the tail is the 8-byte checksum.
constexpr std::size_t kTesta = 8 + 2 + 2 + 8 + 8 + 4, kCoda = 8;
// Flag bits of a change's first byte, telling which optional slots follow its taken one.
constexpr std::uint8_t kAlSuoPosto = 1, kCopia = 2;

std::uint64_t fnv1a(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (std::size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

// Little-endian, lowest byte first: version 1 in two bytes writes 01 00.
void metti(rt::Bytes& b, std::uint64_t v, int byte) {
    for (int k = 0; k < byte; ++k)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
}

std::uint64_t prendi(const rt::Bytes& b, std::size_t at, int byte) {
    std::uint64_t v = 0;
    for (int k = byte - 1; k >= 0; --k)
        v = v << 8 | b[at + static_cast<std::size_t>(k)];
    return v;
}

void metti_slot(rt::Bytes& b, const Appuntamento& a) {
    const std::size_t at = b.size();
    b.resize(at + kLunghezzaRecord);
    scrivi_appuntamento(a, b.data() + at);
}

// Where the record of the data folder in use lies: its file in the runtime
// folder, and what the data folder is.
struct Luogo {
    std::string percorso;
    std::uint64_t dispositivo = 0, inode = 0;
};

std::optional<Luogo> luogo(const std::string& dati = {}) {
    const std::string cartella = svc::get().paths->runtime_folder();
    if (cartella.empty()) return std::nullopt;
    struct stat st {};
    if (rt::stat_path(dati.empty() ? cartella_programma() : dati, st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    Luogo l{"", static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    char nome[48];
    // The name is the device and inode in hex, so every path to the same folder finds one file:
    // device 0x803 and inode 0x1f4 give "/803-1f4".
    std::snprintf(nome, sizeof nome, "/%llx-%llx", static_cast<unsigned long long>(l.dispositivo),
                  static_cast<unsigned long long>(l.inode));
    l.percorso = cartella + nome;
    return l;
}

// The record at `l` as it is now: none (no bytes), the one read, or nothing
// when it cannot be read or is no record of that folder (errno says why: 0
// for a refused one).
std::optional<Sospesi> attuale(const Luogo& l) {
    // errno is cleared so that a failed read which sets none is reported as EIO, keeping 0 free to
    // mean refused.
    errno = 0;
    std::optional<rt::Bytes> b = rt::read_existing(l.percorso);
    if (!b) {
        if (errno == 0) errno = EIO;
        return std::nullopt;
    }
    if (b->empty()) return Sospesi{l.dispositivo, l.inode, {}};
    std::optional<Sospesi> s = decodifica_sospesi(*b);
    // A record naming another device or inode is refused like a damaged one.
    if (!s || s->dispositivo != l.dispositivo || s->inode != l.inode) {
        errno = 0;
        return std::nullopt;
    }
    return s;
}

// The record written whole, or removed where nothing is left in it.
bool scrivi(const Luogo& l, const Sospesi& s) {
    // With no change left the file is removed, and its absence already counts as success.
    if (s.cambi.empty()) return rt::look_up(l.percorso).no() || rt::remove_file(l.percorso);
    return rt::write_file_atomic(l.percorso, codifica_sospesi(s), 0600);
}

}  // namespace

rt::Bytes codifica_sospesi(const Sospesi& s) {
    rt::Bytes b(kMagia, kMagia + 8);
    metti(b, kVersione, 2);
    metti(b, 0, 2);
    metti(b, s.dispositivo, 8);
    metti(b, s.inode, 8);
    metti(b, s.cambi.size(), 4);
    for (const Cambio& c : s.cambi) {
        b.push_back(
            static_cast<std::uint8_t>((c.al_suo_posto ? kAlSuoPosto : 0) | (c.copia ? kCopia : 0)));
        metti_slot(b, c.preso);
        if (c.al_suo_posto) metti_slot(b, *c.al_suo_posto);
        if (c.copia) metti_slot(b, *c.copia);
    }
    metti(b, fnv1a(b.data(), b.size()), 8);
    return b;
}

std::optional<Sospesi> decodifica_sospesi(const rt::Bytes& b) {
    if (b.size() < kTesta + kCoda || std::memcmp(b.data(), kMagia, 8) != 0) return std::nullopt;
    // The zero field must stay zero, and a head of another version is not read.
    if (prendi(b, 8, 2) != kVersione || prendi(b, 10, 2) != 0) return std::nullopt;
    const std::size_t fine = b.size() - kCoda;
    // The sum covers everything before the tail and is checked before any content is used.
    if (prendi(b, fine, 8) != fnv1a(b.data(), fine)) return std::nullopt;
    Sospesi s;
    s.dispositivo = prendi(b, 12, 8);
    s.inode = prendi(b, 20, 8);
    const std::uint64_t quanti = prendi(b, 28, 4);
    // The count is bounded before the loop; affida_cambio keeps the same bound, so every record it
    // writes passes here.
    if (quanti > kMassimoSospesi) return std::nullopt;
    std::size_t at = kTesta;
    auto slot = [&](Appuntamento& a) {
        // at never passes fine: each slot needs kLunghezzaRecord bytes before the tail.
        if (fine - at < kLunghezzaRecord) return false;
        a = leggi_appuntamento(b.data() + at, kLunghezzaRecord);
        controlla_date(a);
        at += kLunghezzaRecord;
        return true;
    };
    for (std::uint64_t i = 0; i < quanti; ++i) {
        if (at >= fine) return std::nullopt;
        const std::uint8_t tiene = b[at++];
        if ((tiene & ~(kAlSuoPosto | kCopia)) != 0) return std::nullopt;
        Cambio c;
        if (!slot(c.preso)) return std::nullopt;
        if (tiene & kAlSuoPosto) {
            if (!slot(c.al_suo_posto.emplace())) return std::nullopt;
        }
        if (tiene & kCopia) {
            if (!slot(c.copia.emplace())) return std::nullopt;
        }
        s.cambi.push_back(std::move(c));
    }
    // Bytes left before the tail refuse the record, so the count must account for every byte.
    if (at != fine) return std::nullopt;
    return s;
}

LetturaSospesi leggi_sospesi(const std::string& cartella) {
    LetturaSospesi l;
    const std::optional<Luogo> dove = luogo(cartella);
    if (!dove) return l;
    l.percorso = dove->percorso;
    std::optional<Sospesi> s = attuale(*dove);
    if (!s) {
        // errno 0 from attuale means bytes were read but refused, reported with
        // calc::kContenutoRifiutato; any other errno marks the file unreadable.
        l.stato = errno == 0 ? StatoSospesi::Rifiutati : StatoSospesi::Illeggibili;
        l.errore = errno == 0 ? calc::kContenutoRifiutato : errno;
        return l;
    }
    l.cambi = std::move(s->cambi);
    l.stato = l.cambi.empty() ? StatoSospesi::Nessuno : StatoSospesi::Letti;
    return l;
}

std::string percorso_sospesi(const std::string& cartella) {
    const std::optional<Luogo> dove = luogo(cartella);
    return dove ? dove->percorso : std::string();
}

bool affida_cambio(const Cambio& cambio) {
    const std::optional<Luogo> dove = luogo();
    if (!dove) return false;
    std::unique_ptr<svc::Locks::Held> tenuto;
    // The lock on the record's path stays taken while tenuto lives, across the read and the write
    // below.
    if (!tieni_luchetto(tenuto, dove->percorso)) return false;
    std::optional<Sospesi> s = attuale(*dove);
    // An unreadable or refused record is never overwritten, and a full one takes no more changes.
    if (!s || s->cambi.size() >= kMassimoSospesi) return false;
    s->cambi.push_back(cambio);
    return scrivi(*dove, *s);
}

bool scrivi_sospesi() {
    const std::string dati = percorso_dati();
    // A folder that takes no new file now (read-only, closed) is not tried:
    // the write would fail for the same cause, after reading the whole file.
    const std::string cartella = dati.substr(0, dati.rfind('/'));
    // A new file needs write and search rights on the folder; the failure is recorded through
    // segna_guasto with its errno.
    if (::access(cartella.c_str(), W_OK | X_OK) != 0) {
        segna_guasto(dati, false, errno);
        return false;
    }
    std::optional<Luogo> dove;
    std::vector<Cambio> provati;
    return cambia_tabella(
        [&](Tabella& t) {
            // Read under the lock: no change is handed over meanwhile.
            dove = luogo();
            std::optional<Sospesi> s = dove ? attuale(*dove) : std::nullopt;
            if (!s) return false;
            // The tried changes are kept so that only these are dropped afterwards.
            provati = s->cambi;
            return sovrapponi(t, provati);
        },
        [&] {
            // In the file now, or given up: each forgotten once, those handed
            // over meanwhile (none, under the lock) kept.
            if (!dove || provati.empty()) return;
            std::optional<Sospesi> s = attuale(*dove);
            if (!s) return;
            for (const Cambio& c : provati) {
                // Erases one equal entry per tried change, so duplicates are forgotten one at a
                // time.
                auto it = std::find(s->cambi.begin(), s->cambi.end(), c);
                if (it != s->cambi.end()) s->cambi.erase(it);
            }
            scrivi(*dove, *s);
        });
}

Lettura carica_effettiva(LetturaSospesi& sospesi) {
    sospesi = leggi_sospesi();
    Lettura l = carica_tabella();
    // Pending changes are laid only on a table read whole or empty, and only in memory; the record
    // file is not touched here.
    if (sospesi.stato == StatoSospesi::Letti &&
        (l.stato == StatoFile::Intero || l.stato == StatoFile::Vuoto))
        sovrapponi(l.tabella, sospesi.cambi);
    return l;
}

}  // namespace alarms
