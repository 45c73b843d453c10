#pragma once
// The program files. prog.pra holds the raw lines that the runner replays and
// prog.prb their listing texts; both are files of 30-byte records numbered
// from 1, one Windows-1252 byte per character. Record 1 of prog.pra holds the
// number of lines as decimal text, records 2 to 13 the subprogram table (the
// header line of A, B, C, D, E, F, G, H, I, L, M, N, or 33000 for none), and
// line k lies in record 32 + k of both files.
//
// A file stays open while the program view shows it. Its records are kept in
// memory as well and every write goes straight to the file, so the runner
// reads lines without a system call and the file is whole whenever the
// program stops. Records never written read as blanks; a gap left before a
// written record is filled with blanks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/errors.h"
#include "platform/services/services.h"

namespace calc {

// A program file that could not be read or written: the error `numero`
// (61 for a full disk, 75 else), with the file's path and the system's error
// number (0 for a path that holds no ordinary file).
class ErroreFileProgramma : public rt::RuntimeError {
  public:
    ErroreFileProgramma(int numero, std::string percorso, int errore);
    const std::string& percorso() const { return percorso_; }
    int errore() const { return errore_; }

  private:
    std::string percorso_;
    int errore_;
};

// A program file that could not be opened or read whole: error 75.
class ProgrammaIlleggibile : public ErroreFileProgramma {
  public:
    ProgrammaIlleggibile(std::string percorso, int errore);
};

class FileProgramma {
  public:
    static constexpr std::size_t kRecord = 30;

    FileProgramma() = default;
    ~FileProgramma();
    FileProgramma(const FileProgramma&) = delete;
    FileProgramma& operator=(const FileProgramma&) = delete;

    // Opens (creating when missing) the file at the native path `percorso`,
    // closing the one open before, and reads it whole. Raises
    // ProgrammaIlleggibile when it cannot (nothing is then open), and where
    // `senza_collegamento` when a link stands at the name.
    void apri(const std::string& percorso, bool senza_collegamento = false);
    void chiudi();
    bool aperto() const { return fd_ >= 0; }
    const std::string& percorso() const { return percorso_; }
    // Records present in the file (a short last record counts).
    std::int64_t record_presenti() const { return static_cast<std::int64_t>(dati_.size()); }

    // Record `numero` as UTF-8 text of 30 characters (blanks beyond the end).
    // Error 52 when the file is closed, 63 for a record number below 1.
    std::string leggi(std::int64_t numero) const;
    // The raw Windows-1252 bytes of a record (30 blanks beyond the end).
    std::string_view grezzo(std::int64_t numero) const;
    // Writes `testo` (UTF-8, padded with blanks or cut to 30 characters) into
    // record `numero`. Error 52 when closed, 63 for a record below 1, 61 or 75
    // (ErroreFileProgramma) when the write fails (memory and file then keep
    // the old record, and the file its old length).
    void scrivi(std::int64_t numero, std::string_view testo);
    // Cuts the file after its first `record` records (nothing when it holds
    // no more). Error 52 when closed, 75 (ErroreFileProgramma) when the file
    // cannot be cut.
    void tronca(std::int64_t record);
    // Another process changed the file since this one last read or wrote
    // it (or put another ordinary file at its path): it is opened again and
    // true returned. ProgrammaIlleggibile when it cannot be opened again. A
    // link or anything else put at the name of the file held is not opened:
    // false, and the next write fails, told.
    bool riapri_se_cambiato();

  private:
    // After a failed write at byte `da` of `quanti` bytes: the old bytes
    // back and the file cut to its old length.
    void rimetti(std::int64_t da, std::int64_t quanti);
    // Notes the file as this process leaves it.
    void annota();

    int fd_ = -1;
    std::string percorso_;
    std::vector<std::string> dati_;
    std::int64_t lunghezza_ = 0;  // bytes in the file
    // The file as this process last left it: device, inode, size, change time.
    std::array<std::int64_t, 5> visto_{};
};

// The twelve subprogram letters in the order of their table records 2 to 13.
inline constexpr std::array<char, 12> kLettere = {'A', 'B', 'C', 'D', 'E', 'F',
                                                  'G', 'H', 'I', 'L', 'M', 'N'};
// Table record of a letter (2 to 13), 0 for any other character.
int record_lettera(char lettera);
// The value of a table record that names no subprogram.
inline constexpr std::int32_t kNessunSottoprogramma = 33000;
// The largest program the append path accepts lines into.
inline constexpr float kMassimoLinee = 32750;

// The program files of the Tape window: file 2 (prog.pra) and 3 (prog.prb).
struct FileProgrammi {
    FileProgramma pra, prb;
    // Opens both files (native paths) or neither: an edit must never change
    // one of the pair and not the other. ProgrammaIlleggibile when one cannot
    // be opened.
    void apri(const std::string& percorso_pra, const std::string& percorso_prb);
};
FileProgrammi& file_programmi();

// The lock of the program files, named by prog.pra: two calculators on one
// data folder record their lines one after the other, each on the files as
// the other left them. Nothing when locks cannot be taken.
std::unique_ptr<svc::Locks::Held> tieni_programma();

// The program folder's path of a program file ("...\prog.pra"), as the
// program writes paths.
std::string percorso_programma(const std::string& nome);

// The number of lines in record 1 of prog.pra, checked against the records
// the file holds: a count that is not a whole number from 0 to 32751, or
// that names more lines than the file has, is not a count (-1).
std::int64_t conteggio_valido(const FileProgramma& pra);
// The count when it is valid, else the lines the file really holds.
std::int64_t conteggio_sicuro(const FileProgramma& pra);
// Table record 2 to 13 as a header line: its index when it names a line of
// the program, else 33000.
std::int32_t intestazione(const FileProgramma& pra, int record, std::int64_t linee);

// Parses a raw line into its name (the characters before the first "(") and
// argument (after it up to the first ")", each "," read as ".").
struct LineaAnalizzata {
    std::string nome;
    std::string argomento;
};
LineaAnalizzata analizza(std::string_view linea);

// The number of continuation records a raw line carries: its argument for
// "display", "form30.text_1" to "form30.text_5", "form7.file1",
// "form37.file" and "form39.file1" lines, its brackets for "val_x", "reg_0"
// and "reg_1" lines; 0 for every other line.
int pezzi_di(std::string_view grezza);
// For each of the first `linee` lines: true when it is a continuation record
// of the line before it (never a header, label or statement).
std::vector<bool> linee_pezzo(const FileProgramma& pra, std::int64_t linee);

}  // namespace calc
