#include "calc/tape/tape_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "calc/tape/tape_line.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"

namespace calc {

namespace {

constexpr auto kRec = static_cast<std::int64_t>(TapeFile::kRecord);

bool vuoto(char c) {
    return c == ' ' || c == '\0';
}

bool tutto_vuoto(const std::string& record) {
    return std::all_of(record.begin(), record.end(), vuoto);
}

// The count of record 1: digits between blanks (zero bytes read as blanks),
// at least 1. Anything else is not a count.
std::optional<std::int64_t> leggi_conteggio(const std::string& record) {
    std::size_t inizio = 0, fine = record.size();
    while (inizio < fine && vuoto(record[inizio]))
        ++inizio;
    while (fine > inizio && vuoto(record[fine - 1]))
        --fine;
    if (inizio == fine || fine - inizio > 12) return std::nullopt;
    std::int64_t n = 0;
    for (std::size_t i = inizio; i < fine; ++i) {
        if (record[i] < '0' || record[i] > '9') return std::nullopt;
        n = n * 10 + (record[i] - '0');
    }
    if (n < 1) return std::nullopt;
    return n;
}

[[noreturn]] void errore_scrittura(const std::string& percorso, int err) {
    throw TapeNonScritto(err == ENOSPC ? rt::kDiskFull : rt::kPathFileAccess, percorso, err);
}

// An exclusive lock on the open tape file for the scope: two calculators on
// one data folder append one after the other.
class Blocco {
  public:
    explicit Blocco(int fd) : fd_(fd) {
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~Blocco() { ::flock(fd_, LOCK_UN); }
    Blocco(const Blocco&) = delete;
    Blocco& operator=(const Blocco&) = delete;

  private:
    int fd_;
};

std::string record_nuovo(std::int64_t n, bool spazio_iniziale) {
    std::string record = testo_conteggio(n, spazio_iniziale);
    record.resize(TapeFile::kRecord, ' ');
    return record;
}

// TapeIlleggibile's number for what `st` describes when it is no ordinary
// file.
int errore_tipo(const struct stat& st) {
    return S_ISDIR(st.st_mode) ? EISDIR : 0;
}

// Whether an ordinary file is at `percorso`; TapeIlleggibile when something
// is there that cannot be opened as one, told by its type before any open,
// so that a pipe or a device is never opened at all.
bool esiste(const std::string& percorso) {
    struct stat st {};
    if (rt::stat_path(percorso, st) != 0) {
        if (errno == ENOENT) return false;
        throw TapeIlleggibile(percorso, errno);
    }
    if (!S_ISREG(st.st_mode)) throw TapeIlleggibile(percorso, errore_tipo(st));
    if (rt::unreadable_file(percorso)) throw TapeIlleggibile(percorso, EACCES);
    return true;
}

}  // namespace

TapeNonScritto::TapeNonScritto(int numero, std::string percorso, int errore)
    : rt::RuntimeError(numero), percorso_(std::move(percorso)), errore_(errore) {}

TapeIlleggibile::TapeIlleggibile(std::string percorso, int errore)
    : TapeNonScritto(rt::kPathFileAccess, std::move(percorso), errore) {}

int motivo_nome_perso(const std::string& percorso) {
    struct stat st {};
    if (rt::stat_path(percorso, st, false) != 0) return ENOENT;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    return S_ISREG(st.st_mode) ? ENOENT : 0;
}

std::string testo_conteggio(std::int64_t n, bool spazio_iniziale) {
    return (spazio_iniziale ? " " : "") + std::to_string(n);
}

TapeFile::~TapeFile() {
    chiudi();
}

void TapeFile::chiudi() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

TapeFile::Apertura TapeFile::apri(const std::string& percorso, bool senza_collegamento) {
    chiudi();
    percorso_ = percorso;
    conteggio_ = 1;
    Apertura esito;
    esito.esisteva = esiste(percorso);
    // A new tape that cannot be made (a read-only folder, a path too long
    // for the system) is told as one that cannot be opened, with why.
    errno = 0;
    if (!esito.esisteva && !rt::write_file_atomic(percorso, record_nuovo(1, false))) {
        const int errore = errno;
        throw TapeIlleggibile(percorso, errore != 0 ? errore : EACCES);
    }
    // Never waits in the open: something put in the file's place since the
    // look above is refused by its type below.
    fd_ = rt::open_file(percorso, O_RDWR | O_NONBLOCK | (senza_collegamento ? O_NOFOLLOW : 0));
    if (fd_ < 0) throw TapeIlleggibile(percorso, errno);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) {
        const int errore = errno;
        chiudi();
        throw TapeIlleggibile(percorso, errore);
    }
    if (!S_ISREG(st.st_mode)) {
        chiudi();
        throw TapeIlleggibile(percorso, errore_tipo(st));
    }
    if (!esito.esisteva) return esito;
    const std::int64_t dimensione = st.st_size;
    const std::int64_t record_presenti = (dimensione + kRec - 1) / kRec;
    const bool ultimo_corto = dimensione % kRec != 0;

    // The newest record that holds anything: lines written after the count
    // (a run's start marker before its first line, a program stopped between
    // the two writes) are lines all the same.
    std::int64_t ultimo_pieno = 2;
    for (std::int64_t r = record_presenti; r >= 3; --r) {
        if (!tutto_vuoto(leggi_grezzo(r))) {
            ultimo_pieno = r;
            break;
        }
    }
    auto scritto = leggi_conteggio(leggi_grezzo(1));
    std::int64_t n = std::max<std::int64_t>(ultimo_pieno - 1, 1);
    if (scritto && *scritto + 1 <= record_presenti) n = std::max(*scritto, n);
    conteggio_ = n;

    if (ultimo_corto && record_presenti >= 3 && record_presenti <= n + 1) {
        // A cut last line is kept, filled up with blanks.
        std::string resto = leggi_grezzo(record_presenti);
        std::replace(resto.begin(), resto.end(), '\0', ' ');
        if (!rt::write_at(fd_, percorso_, resto.data(), resto.size(),
                          (record_presenti - 1) * kRec)) {
            errore_scrittura(percorso_, errno);
        }
        esito.riparato = true;
    }
    if (!scritto || *scritto != n) {
        scrivi_conteggio(n, false);
        esito.riparato = true;
    }
    return esito;
}

std::string TapeFile::leggi_grezzo(std::int64_t numero) const {
    std::string record(kRecord, '\0');
    std::size_t letti = 0;
    while (letti < kRecord) {
        ssize_t n = ::pread(fd_, record.data() + letti, kRecord - letti,
                            (numero - 1) * kRec + static_cast<off_t>(letti));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        letti += static_cast<std::size_t>(n);
    }
    return record;
}

void TapeFile::scrivi_record(std::int64_t numero, std::string_view testo) {
    std::string byte = rt::utf8_to_cp1252(testo);
    byte.resize(kRecord, ' ');
    if (!rt::write_at(fd_, percorso_, byte.data(), byte.size(), (numero - 1) * kRec))
        errore_scrittura(percorso_, errno);
}

void TapeFile::scrivi_conteggio(std::int64_t n, bool spazio_iniziale) {
    scrivi_record(1, testo_conteggio(n, spazio_iniziale));
}

void TapeFile::verifica_nome() {
    if (rt::still_named(fd_, percorso_)) return;
    // Another calculator cleared the tape meanwhile: a new file at the name,
    // opened as such (no link followed on the way in).
    struct stat st {};
    if (rt::stat_path(percorso_, st, false) == 0 && S_ISREG(st.st_mode)) {
        const std::string percorso = percorso_;
        apri(percorso, true);
        return;
    }
    // Removed, or something else put at the name: the line would reach
    // nobody, or a file that is not the tape.
    throw TapeNonScritto(rt::kPathFileAccess, percorso_, motivo_nome_perso(percorso_));
}

void TapeFile::aggiungi(std::string_view linea) {
    if (fd_ < 0) rt::raise(rt::kBadFileNumber);
    verifica_nome();
    Blocco blocco(fd_);
    struct stat st {};
    if (::fstat(fd_, &st) != 0) rt::raise(rt::kPathFileAccess);
    const std::int64_t dimensione = st.st_size;
    // The count as the file holds it now: another calculator may have added
    // lines since this one last wrote.
    const std::int64_t presenti = (dimensione + kRec - 1) / kRec;
    if (auto scritto = leggi_conteggio(leggi_grezzo(1)); scritto && *scritto + 1 <= presenti)
        conteggio_ = *scritto;
    const std::int64_t n = conteggio_ + 1;
    try {
        scrivi_record(n + 1, linea);
        scrivi_conteggio(n, false);
        // A tape removed meanwhile (its file deleted, its folder gone) took
        // the line where nobody will read it: a write that failed.
        if (!rt::still_named(fd_, percorso_))
            throw TapeNonScritto(rt::kPathFileAccess, percorso_, motivo_nome_perso(percorso_));
    } catch (...) {
        // No half line stays behind: the file goes back to its old end, and
        // record 1 keeps the old count (rewritten if the failed write cut it).
        if (::ftruncate(fd_, std::min(dimensione, n * kRec)) == 0) {
            try {
                scrivi_conteggio(conteggio_, false);
            } catch (...) {
            }
        }
        throw;
    }
    conteggio_ = n;
}

std::optional<std::string> TapeFile::leggi(std::int64_t numero) const {
    if (fd_ < 0 || numero < 1 || numero > conteggio_ + 1) return std::nullopt;
    std::string record = leggi_grezzo(numero);
    std::replace(record.begin(), record.end(), '\0', ' ');
    return rt::cp1252_to_utf8(record);
}

void TapeFile::escludi(int errore) {
    chiudi();
    escluso_ = true;
    errore_esclusione_ = errore;
}

void TapeFile::cancella() {
    if (escluso_) return;
    // A failed write leaves the old tape whole and open: the run goes on
    // with it (also when its folder cannot be looked into for the moment).
    if (!rt::write_file_atomic(percorso_, record_nuovo(1, true))) rt::raise(rt::kPathFileAccess);
    const std::string percorso = percorso_;
    apri(percorso);
}

bool TapeFile::togli_separatore() {
    if (fd_ < 0) return false;
    verifica_nome();
    if (conteggio_ < 2) return false;
    auto ultima = leggi(conteggio_ + 1);
    if (!ultima || *ultima != linea_separatore()) return false;
    scrivi_record(conteggio_ + 1, "");
    scrivi_conteggio(conteggio_ - 1, false);
    --conteggio_;
    return true;
}

TapeFile& file_tape() {
    static TapeFile file;
    return file;
}

}  // namespace calc
