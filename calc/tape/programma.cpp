/*
 * Keeps each program file twice, on disk and in memory as a vector of 30-byte Windows-1252
 * records. apri reads the file whole and splits it into records, and grezzo and leggi then answer
 * from memory alone. scrivi and tronca change the file first and the memory only once the file has
 * taken the change, and rimetti undoes a write that failed. annota records the file's device,
 * inode, size and change time after each change, so that riapri_se_cambiato can tell when another
 * process touched it and read it again. The helpers at the end read the header records and the
 * continuation records of lines.
 */
#include "calc/tape/programma.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "calc/engine/blocco_file.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"

namespace calc {

namespace {

// Signed copy of the record size, for arithmetic with int64 record numbers and byte offsets.
constexpr auto kRec = static_cast<std::int64_t>(FileProgramma::kRecord);
// The blank record returned past the end and used to fill gaps.
const std::string kVuoto(FileProgramma::kRecord, ' ');

// A text of 30 Windows-1252 bytes from UTF-8: cut or padded with blanks.
std::string in_record(std::string_view testo) {
    // Converted before the cut, so the 30 counts Windows-1252 bytes, one per character: a
    // 40-character text keeps its first 30.
    std::string b = rt::utf8_to_cp1252(testo);
    b.resize(FileProgramma::kRecord, ' ');
    return b;
}

}  // namespace

ErroreFileProgramma::ErroreFileProgramma(int numero, std::string percorso, int errore)
    : rt::RuntimeError(numero), percorso_(std::move(percorso)), errore_(errore) {}

ProgrammaIlleggibile::ProgrammaIlleggibile(std::string percorso, int errore)
    : ErroreFileProgramma(rt::kPathFileAccess, std::move(percorso), errore) {}

FileProgramma::~FileProgramma() {
    chiudi();
}

void FileProgramma::chiudi() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    dati_.clear();
    lunghezza_ = 0;
}

void FileProgramma::apri(const std::string& percorso, bool senza_collegamento) {
    chiudi();
    percorso_ = percorso;
    // Fails with EACCES before the file is opened when the runtime's unreadable check holds for
    // the path and look_up finds it there.
    if (rt::file_faults().unreadable && rt::file_faults().unreadable(percorso) &&
        rt::look_up(percorso).yes())
        throw ProgrammaIlleggibile(percorso, EACCES);
    fd_ = rt::open_file(percorso, O_RDWR | O_CREAT | (senza_collegamento ? O_NOFOLLOW : 0), 0644);
    if (fd_ < 0) throw ProgrammaIlleggibile(percorso, errno);
    struct stat st {};
    const bool letto = ::fstat(fd_, &st) == 0;
    // A directory or other non-regular file is refused with error number 0, since fstat itself
    // succeeded.
    if (!letto || !S_ISREG(st.st_mode)) {
        const int errore = letto ? 0 : errno;
        chiudi();
        throw ProgrammaIlleggibile(percorso, errore);
    }
    // Sized by fstat; if the file shrinks meanwhile the loop stops at a zero read and the resize
    // below keeps only the bytes read.
    std::string tutto(static_cast<std::size_t>(st.st_size), ' ');
    std::size_t letti = 0;
    while (letti < tutto.size()) {
        ssize_t n =
            ::pread(fd_, tutto.data() + letti, tutto.size() - letti, static_cast<off_t>(letti));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Read whole or not at all: a program taken in part would be
            // written back in part.
            const int errore = errno;
            chiudi();
            throw ProgrammaIlleggibile(percorso, errore);
        }
        if (n == 0) break;
        letti += static_cast<std::size_t>(n);
    }
    tutto.resize(letti);
    lunghezza_ = static_cast<std::int64_t>(letti);
    // Noted only after a whole read, so the fingerprint matches what memory holds.
    annota();
    dati_.reserve(tutto.size() / kRecord + 1);
    // A short last record is padded in memory only: 65 bytes give 3 records, the third 5 bytes and
    // 25 blanks, while lunghezza_ stays 65.
    for (std::size_t i = 0; i < tutto.size(); i += kRecord) {
        std::string r = tutto.substr(i, kRecord);
        r.resize(kRecord, ' ');
        dati_.push_back(std::move(r));
    }
}

std::string_view FileProgramma::grezzo(std::int64_t numero) const {
    if (fd_ < 0) rt::raise(rt::kBadFileNumber);
    if (numero < 1) rt::raise(rt::kBadRecordNumber);
    // A record past the end reads as blanks, not as an error.
    if (numero > record_presenti()) return kVuoto;
    return dati_[static_cast<std::size_t>(numero - 1)];
}

std::string FileProgramma::leggi(std::int64_t numero) const {
    return rt::cp1252_to_utf8(grezzo(numero));
}

void FileProgramma::scrivi(std::int64_t numero, std::string_view testo) {
    if (fd_ < 0) rt::raise(rt::kBadFileNumber);
    if (numero < 1) rt::raise(rt::kBadRecordNumber);
    std::string record = in_record(testo);
    const std::int64_t presenti = record_presenti();
    // The records between the end of the file and this one, as blanks.
    std::string blocco;
    // For a file of 3 records, writing record 6 builds blanks for 4 and 5 plus record 6, so inizio
    // is 4, da is 90 and 90 bytes go out; writing record 2 writes 30 bytes at 30.
    if (numero > presenti + 1) {
        blocco.reserve(static_cast<std::size_t>((numero - presenti) * kRec));
        for (std::int64_t r = presenti + 1; r < numero; ++r)
            blocco += kVuoto;
    }
    const std::int64_t inizio = numero > presenti ? presenti + 1 : numero;
    blocco += record;
    const std::int64_t da = (inizio - 1) * kRec;
    // A program file removed meanwhile (deleted, its folder gone, a link put
    // at its name) takes the record where nobody will read it: a write that
    // failed.
    bool scritto =
        rt::write_at(fd_, percorso_, blocco.data(), blocco.size(), static_cast<off_t>(da));
    // Taken at once, before still_named can change errno.
    int errore = errno;
    // A write that succeeded into a file no longer at its path counts as failed.
    if (scritto && !rt::still_named(fd_, percorso_)) {
        scritto = false;
        errore = motivo_nome_perso(percorso_);
    }
    if (!scritto) {
        rimetti(da, static_cast<std::int64_t>(blocco.size()));
        throw ErroreFileProgramma(errore == ENOSPC ? rt::kDiskFull : rt::kPathFileAccess, percorso_,
                                  errore);
    }
    lunghezza_ = std::max(lunghezza_, da + static_cast<std::int64_t>(blocco.size()));
    // Memory changes only after the file did, gap records becoming blanks as they did on disk.
    if (numero > presenti) dati_.resize(static_cast<std::size_t>(numero), kVuoto);
    dati_[static_cast<std::size_t>(numero - 1)] = std::move(record);
    annota();
}

void FileProgramma::tronca(std::int64_t record) {
    if (fd_ < 0) rt::raise(rt::kBadFileNumber);
    // Nothing for a negative count or one that keeps every record; tronca(0) on a 5-record file
    // empties it.
    if (record < 0 || record >= record_presenti()) return;
    while (::ftruncate(fd_, static_cast<off_t>(record * kRec)) != 0) {
        if (errno != EINTR) throw ErroreFileProgramma(rt::kPathFileAccess, percorso_, errno);
    }
    // Checked after the cut; when it throws, memory keeps the old records.
    if (!rt::still_named(fd_, percorso_))
        throw ErroreFileProgramma(rt::kPathFileAccess, percorso_, motivo_nome_perso(percorso_));
    dati_.resize(static_cast<std::size_t>(record));
    // min because of a short last record: 65 bytes cut at 3 records stay 65.
    lunghezza_ = std::min(lunghezza_, record * kRec);
    annota();
}

namespace {

// The change time moves on every write, so a rewrite that keeps the size is still seen.
std::array<std::int64_t, 5> impronta(const struct stat& st) {
    return {static_cast<std::int64_t>(st.st_dev), static_cast<std::int64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size), static_cast<std::int64_t>(st.st_ctim.tv_sec),
            static_cast<std::int64_t>(st.st_ctim.tv_nsec)};
}

}  // namespace

void FileProgramma::annota() {
    struct stat st {};
    // A failed fstat leaves the previous fingerprint.
    if (fd_ >= 0 && ::fstat(fd_, &st) == 0) visto_ = impronta(st);
}

bool FileProgramma::riapri_se_cambiato() {
    if (fd_ < 0) return false;
    struct stat st {};
    // Gone from its path: the open file is the program still (a write into
    // it then fails, told).
    if (rt::stat_path(percorso_, st) != 0) return false;
    if (impronta(st) == visto_) return false;
    // apri sets percorso_ from its argument, so it gets a separate copy.
    const std::string percorso = percorso_;
    // The same file still at its path, changed in place by someone else: read again.
    if (rt::still_named(fd_, percorso_)) {
        apri(percorso);
        return true;
    }
    // Another file at the name: a program another calculator saved there (an
    // ordinary file) is opened, no link followed on the way in; a link or
    // anything else put at the name of a file removed meanwhile is not the
    // program, which stays the file held (a write into it then fails, told).
    struct stat nome {};
    // Only an ordinary file at the name is taken, and apri's O_NOFOLLOW refuses a link that
    // appears between this check and the open.
    if (rt::stat_path(percorso, nome, false) != 0 || !S_ISREG(nome.st_mode)) return false;
    apri(percorso, true);
    return true;
}

void FileProgramma::rimetti(std::int64_t da, std::int64_t quanti) {
    // The old bytes of the part of the file the write reached: they need no
    // new room on the disk.
    const std::int64_t fine_vecchia = std::min(da + quanti, lunghezza_);
    if (da < fine_vecchia) {
        std::string vecchi;
        vecchi.reserve(static_cast<std::size_t>(fine_vecchia - da));
        for (std::int64_t b = da; b < fine_vecchia; ++b)
            vecchi += dati_[static_cast<std::size_t>(b / kRec)][static_cast<std::size_t>(b % kRec)];
        // The result is not checked: this already runs on a failure path.
        rt::write_at(fd_, percorso_, vecchi.data(), vecchi.size(), static_cast<off_t>(da));
    }
    // What the write added past the old end goes: the next start must not
    // take a piece of a record for a record.
    if (da + quanti > lunghezza_) {
        while (::ftruncate(fd_, static_cast<off_t>(lunghezza_)) != 0 && errno == EINTR) {
        }
    }
}

// Case-sensitive: 'A' gives 2, 'N' gives 13, 'J' or 'a' gives 0.
int record_lettera(char lettera) {
    for (std::size_t i = 0; i < kLettere.size(); ++i)
        if (kLettere[i] == lettera) return static_cast<int>(i) + 2;
    return 0;
}

void FileProgrammi::apri(const std::string& percorso_pra, const std::string& percorso_prb) {
    pra.apri(percorso_pra);
    try {
        prb.apri(percorso_prb);
    } catch (const rt::RuntimeError&) {
        // prb failed, so pra is closed too and neither stays open.
        pra.chiudi();
        throw;
    }
}

FileProgrammi& file_programmi() {
    // One pair for the whole process, built on first use.
    static FileProgrammi f;
    return f;
}

std::unique_ptr<svc::Locks::Held> tieni_programma() {
    return tieni_file("prog.pra");
}

std::string percorso_programma(const std::string& nome) {
    std::string cartella = svc::get().paths->program_folder();
    // A missing separator is added as a backslash: "C:\data" gives "C:\data\prog.pra"; an empty
    // folder gives "\prog.pra".
    if (cartella.empty() || (cartella.back() != '\\' && cartella.back() != '/')) cartella += "\\";
    return cartella + nome;
}

std::int64_t conteggio_valido(const FileProgramma& pra) {
    std::string t = rt::trim(pra.leggi(1));
    // At most six digits, so stoll cannot overflow, and no sign, point or inner blank passes.
    if (t.empty() || t.size() > 6 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    std::int64_t n = std::stoll(t);
    if (n > static_cast<std::int64_t>(kMassimoLinee) + 1) return -1;
    if (n > 0 && 31 + n > pra.record_presenti()) return -1;
    return n;
}

std::int64_t conteggio_sicuro(const FileProgramma& pra) {
    std::int64_t n = conteggio_valido(pra);
    if (n >= 0) return n;
    // Fallback from the records past 31, clamped: a 40-record file gives 9, a 20-record file 0.
    return std::clamp<std::int64_t>(pra.record_presenti() - 31, 0,
                                    static_cast<std::int64_t>(kMassimoLinee) + 1);
}

std::int32_t intestazione(const FileProgramma& pra, int record, std::int64_t linee) {
    std::string t = rt::trim(pra.leggi(record));
    if (t.empty() || t.size() > 6 ||
        !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return kNessunSottoprogramma;
    std::int64_t h = std::stoll(t);
    // Index must name an existing line, 0 to linee - 1.
    if (h >= linee) return kNessunSottoprogramma;
    return static_cast<std::int32_t>(h);
}

int pezzi_di(std::string_view grezza) {
    LineaAnalizzata a = analizza(grezza);
    const std::string nome = rt::trim(a.nome);
    auto numero_in = [](const std::string& t) {
        std::string x = rt::trim(t);
        if (!rt::is_numeric(x)) return 0;
        double v = rt::val(x);
        // Counts are positive and below 32767, rounded half to even: "2.5" gives 2, text that is
        // not a number gives 0.
        return v > 0 && v < 32767 ? static_cast<int>(rt::round_even(v)) : 0;
    };
    if (nome == "display" || nome == "form7.file1" || nome == "form37.file" ||
        nome == "form39.file1" || (nome.starts_with("form30.text_") && nome.size() == 13))
        return numero_in(a.argomento);
    if (nome.starts_with("val_x") || nome.starts_with("reg_0") || nome.starts_with("reg_1")) {
        std::string t = rt::trim(grezza);
        auto aperta = t.find('[');
        // The count is what lies between the first "[" and the last character of the trimmed line:
        // "val_x[3]" gives 3.
        if (aperta == std::string::npos || t.size() < aperta + 2) return 0;
        return numero_in(t.substr(aperta + 1, t.size() - aperta - 2));
    }
    return 0;
}

std::vector<bool> linee_pezzo(const FileProgramma& pra, std::int64_t linee) {
    std::vector<bool> v(static_cast<std::size_t>(std::max<std::int64_t>(linee, 0)), false);
    for (std::int64_t k = 0; k < linee; ++k) {
        const int n = pezzi_di(pra.grezzo(32 + k));
        for (std::int64_t j = k + 1; j <= k + n && j < linee; ++j)
            v[static_cast<std::size_t>(j)] = true;
        k += n;
    }
    return v;
}

LineaAnalizzata analizza(std::string_view linea) {
    LineaAnalizzata a;
    auto aperta = linea.find('(');
    // No "(": the whole line is the name and the argument stays empty.
    if (aperta == std::string_view::npos) {
        a.nome = std::string(linea);
        return a;
    }
    a.nome = std::string(linea.substr(0, aperta));
    auto chiusa = linea.find(')', aperta + 1);
    // Without a ")" the argument runs to the end of the line.
    a.argomento = std::string(linea.substr(aperta + 1, chiusa == std::string_view::npos
                                                           ? std::string_view::npos
                                                           : chiusa - aperta - 1));
    // Decimal commas read as points: "display(2,5)" has argument "2.5".
    std::replace(a.argomento.begin(), a.argomento.end(), ',', '.');
    return a;
}

}  // namespace calc
