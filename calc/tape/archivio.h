#pragma once
// Saved programs and tapes on disk. A saved program is three files of one
// base name: X.prg (a copy of prog.pra), X.pr1 (of prog.prb) and X.txt (of
// the comment prog.txt, which may be missing); a saved tape X.rgs is a copy
// of tape.rg1. Every save writes temporary files beside the target and
// renames them only when all are written; every load checks the source's
// counts against its size first and swaps the working files in together, so
// a failed save or load leaves the old files whole.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace calc {

// A program folder's working files (native paths).
struct FileLavoro {
    std::string pra, prb, txt;
};
FileLavoro file_lavoro(const std::string& cartella);

// The path with its last three characters replaced ("a.prg" -> "a.pr1").
std::string con_estensione(std::string_view percorso, std::string_view tre);

// Where a failed save or load of a program or a tape stopped: the file
// (native path) that could not be read or written, and the errno value the
// failing call left; no path when the files were read but refused.
struct FileNonRiuscito {
    std::string percorso;
    int errore = 0;
};

// Saves the working program as X.prg, X.pr1 and X.txt (X: `destinazione`
// without its last three characters). Without a comment a stale X.txt goes.
// False when a file could not be read or written, a comment that is there
// but cannot be read included: the old saved files stay, and `mancato`
// (when given) says where it stopped.
bool salva_programma(const FileLavoro& lavoro, const std::string& destinazione,
                     FileNonRiuscito* mancato = nullptr);

// Loads X.prg, X.pr1 and X.txt over the working files. The program files'
// counts are checked first: X.prg's count must be a whole number of lines
// that both files hold; an X.txt that is there must be read. False when
// refused or when a copy failed: the working program stays as it was, and
// `mancato` (when given) says where it stopped. The caller closes the open
// program files before and reopens them after.
bool carica_programma(const FileLavoro& lavoro, const std::string& sorgente,
                      FileNonRiuscito* mancato = nullptr);

// Saves the tape file as `destinazione`; false when it could not be read or
// the copy could not be written, `mancato` (when given) naming that file
// and why.
bool salva_tape(const std::string& tape, const std::string& destinazione,
                FileNonRiuscito* mancato = nullptr);
// Loads a saved tape over the tape file when its count N satisfies
// 1 <= N <= size / 112 - 1; false otherwise (the tape stays whole), with
// `mancato` (when given) naming the file that could not be read or written
// and why, no file for a saved tape whose count is refused.
bool carica_tape(const std::string& sorgente, const std::string& tape,
                 FileNonRiuscito* mancato = nullptr);

// A path cut into pieces of `lunghezza` characters (the last may be
// shorter): 28 for program lines, 24 for tape lines; none for "".
std::vector<std::string> pezzi_percorso(std::string_view percorso, std::size_t lunghezza);

}  // namespace calc
