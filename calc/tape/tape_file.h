#pragma once
// The tape file tape.rg1: records of 112 bytes, one Windows-1252 byte per
// character, numbered from 1. Record 1 holds the count N as decimal text,
// left-aligned and blank-padded; record 2 is never written; records 3 to N+1
// hold the lines, oldest first (an empty tape has N = 1).
//
// The file stays open while the calculator runs and each change writes only
// the records it touches: a new line first, then the count in record 1, so
// the file is whole whenever the program stops. Each change first looks
// that the tape's name still leads to the file held: a new tape another
// calculator made there (an ordinary file) is opened and written; a tape
// removed meanwhile, or a link or anything else put at its name, takes
// nothing, and the change fails, told with why. Opening checks the count
// against the records really there and repairs the file to the lines it
// holds; a short or garbled file never costs a line. Something at the path
// that cannot be opened as an ordinary file (no rights, a folder, a pipe) is
// refused before anything is read or written, and never waited on.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/runtime/errors.h"

namespace calc {

// A change the tape file did not take: error 61 for a full disk, 75 else,
// with the file's path and why, an errno value (ENOENT for a tape removed
// while held, 0 for something put at its name that is no ordinary file,
// such as a link or a pipe, EISDIR for a folder).
class TapeNonScritto : public rt::RuntimeError {
  public:
    TapeNonScritto(int numero, std::string percorso, int errore);
    const std::string& percorso() const { return percorso_; }
    int errore() const { return errore_; }

  private:
    std::string percorso_;
    int errore_;
};

// A tape file that is there but cannot be opened, or cannot be made: error
// 75, with the file's path and the system's error number (EISDIR for a
// folder in its place, 0 for something else that is no ordinary file, such
// as a pipe).
class TapeIlleggibile : public TapeNonScritto {
  public:
    TapeIlleggibile(std::string percorso, int errore);
};

// Why the name `percorso` no longer leads to a file held open, as
// TapeNonScritto tells it: ENOENT where nothing is there (or another
// ordinary file), EISDIR for a folder, 0 for a link or anything else that
// is no ordinary file.
int motivo_nome_perso(const std::string& percorso);

class TapeFile {
  public:
    static constexpr std::size_t kRecord = 112;

    TapeFile() = default;
    ~TapeFile();
    TapeFile(const TapeFile&) = delete;
    TapeFile& operator=(const TapeFile&) = delete;

    struct Apertura {
        bool esisteva = false;  // the file was there before
        bool riparato = false;  // its count or last record had to be mended
    };
    // Opens the file at `percorso` (a native path), closing the one open
    // before. A missing file is created with the count "1". Raises
    // TapeIlleggibile when something is there that cannot be opened, or a
    // missing file cannot be created, with the path and why; and where
    // `senza_collegamento`, when a link stands at the name.
    Apertura apri(const std::string& percorso, bool senza_collegamento = false);
    void chiudi();
    bool aperto() const { return fd_ >= 0; }

    // A file the start could not open is left alone for the rest of the run:
    // it stays closed, so no line is written (aggiungi raises error 52) and
    // cancella writes nothing. `errore` is TapeIlleggibile's. The next start
    // tries again.
    void escludi(int errore);
    void riammetti() { escluso_ = false; }
    bool escluso() const { return escluso_; }
    int errore_esclusione() const { return errore_esclusione_; }
    const std::string& percorso() const { return percorso_; }

    // The count N (lines + 1) and the number of lines.
    std::int64_t conteggio() const { return conteggio_; }
    std::int64_t righe() const { return conteggio_ - 1; }

    // Appends a line as record N + 2 (padded with blanks or cut to 112
    // characters), then writes the new count into record 1, holding the
    // file's lock and taking the count from the file first, so that two
    // calculators on one data folder lose no line. Raises error 52 when the
    // file is not open, TapeNonScritto (61 or 75) when a write fails or the
    // tape's name no longer leads to the file held; the file then ends where
    // it ended and the count stays as it was.
    void aggiungi(std::string_view linea);

    // A failed change pauses the tape: its error was shown once, and the
    // next lines are tried quietly until one is written, or one fails for
    // another reason (`motivo`, an errno value as TapeNonScritto's).
    bool in_pausa() const { return pausa_; }
    int motivo_pausa() const { return motivo_pausa_; }
    void pausa(bool in_pausa, int motivo = 0) {
        pausa_ = in_pausa;
        motivo_pausa_ = motivo;
    }

    // Record `numero` as UTF-8 text of 112 characters (bytes never written
    // read as blanks); nothing when the file is closed or the record lies
    // outside 1 to N + 1.
    std::optional<std::string> leggi(std::int64_t numero) const;

    // Empties the tape: the file is replaced by one holding the count " 1".
    // Nothing is written while the file is left alone (escluso).
    void cancella();

    // Removes the newest line when it is exactly the blank separator line:
    // the record is blanked, then the count lowered. True when it was removed;
    // TapeNonScritto as aggiungi, nothing changed.
    bool togli_separatore();

  private:
    // Before a change: the tape's name still leads to the file held, or to
    // a new tape another calculator put there (an ordinary file), which is
    // opened; else TapeNonScritto, nothing written.
    void verifica_nome();
    void scrivi_record(std::int64_t numero, std::string_view testo);
    std::string leggi_grezzo(std::int64_t numero) const;
    void scrivi_conteggio(std::int64_t n, bool spazio_iniziale);

    int fd_ = -1;
    std::string percorso_;
    std::int64_t conteggio_ = 1;
    bool pausa_ = false;
    int motivo_pausa_ = 0;
    bool escluso_ = false;
    int errore_esclusione_ = 0;
};

// The tape file of the run, open from the main window's load to the end.
TapeFile& file_tape();

// Count text of record 1 as written after each line ("2") and after
// clearing (" 1"); a count in record 1 reads as the number at its start.
std::string testo_conteggio(std::int64_t n, bool spazio_iniziale);

}  // namespace calc
