#pragma once
// Saved programs and tapes on disk. A saved program is three files of one
// base name: X.prg (a copy of prog.pra), X.pr1 (of prog.prb) and X.txt (of
// the comment prog.txt, which may be missing); a saved tape X.rgs is a copy
// of tape.rg1. Every save writes temporary files beside the target and
// renames them only when all are written; every load checks the source's
// counts against its size first and swaps the working files in together, so
// a failed save or load leaves the old files whole. A save changes no file
// already at a name of its set that the user was not asked about.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/runtime/files.h"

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

// What a save finds at the names of its set and changes: the files it
// writes over and those it removes, in the order of the set. `nominato` is
// the file the user named (the set's first). `visti`: what the look saw at
// each name of the set, for the write to go over that alone.
struct FileToccati {
    std::string nominato;
    std::vector<std::string> sovrascritti, rimossi;
    std::vector<std::pair<std::string, rt::Seen>> visti;
    bool vuoto() const { return sovrascritti.empty() && rimossi.empty(); }
    // What was seen at `percorso`: where no look recorded it, any file for
    // one of the changes named, else no file.
    rt::Seen visto(const std::string& percorso) const;
};
// What writing the set `file` (each path, and true where the save writes
// it, false where it removes it) does to the files there now; its first
// path is the file named. Nothing when a path's place cannot be looked at
// (a folder or no ordinary file in it, a folder on the way closed):
// `mancato` (when given) names it and why.
std::optional<FileToccati> toccati(const std::vector<std::pair<std::string, bool>>& file,
                                   FileNonRiuscito* mancato = nullptr);
// The first file that `fatti` writes over or removes and `consentiti` does
// not (the same file, the same change); empty when there is none.
std::string non_consentito(const FileToccati& fatti, const FileToccati& consentiti);

// What saving the working program as `destinazione` (X.prg) does to the
// files there now: X.prg and X.pr1 written over where they are, X.txt
// written over where the program has a comment and removed where it has
// none. Nothing when that cannot be told, `mancato` (when given) naming the
// file and why.
std::optional<FileToccati> toccati_programma(const FileLavoro& lavoro,
                                             const std::string& destinazione,
                                             FileNonRiuscito* mancato = nullptr);

// Saves the working program as X.prg, X.pr1 and X.txt (X: `destinazione`
// without its last three characters). Without a comment an X.txt there
// goes, so that the set loads back as it was saved. Only the changes in
// `consentiti` (what the user was asked about and said yes to) are made to
// files already there: a save that would write over or remove any other
// writes nothing and names it (EEXIST). False when a file could not be read
// or written, a comment that is there but cannot be read included: the old
// saved files stay, and `mancato` (when given) says where it stopped.
bool salva_programma(const FileLavoro& lavoro, const std::string& destinazione,
                     const FileToccati& consentiti = {}, FileNonRiuscito* mancato = nullptr);

// The saved program that takes the text file `commento` as its comment at
// its load: X.prg for X.txt, the program's extension in the letter case of
// the comment's (X.TXT goes with X.PRG); empty when no such program is
// there, or `commento` does not end in "txt" (in any case).
std::string programma_del_commento(const std::string& commento);

// Loads X.prg, X.pr1 and X.txt over the working files. The program files'
// counts are checked first: X.prg's count must be a whole number of lines
// that both files hold; an X.txt that is there must be read. False when
// refused or when a copy failed: the working program stays as it was, and
// `mancato` (when given) says where it stopped. The caller closes the open
// program files before and reopens them after.
bool carica_programma(const FileLavoro& lavoro, const std::string& sorgente,
                      FileNonRiuscito* mancato = nullptr);

// Saves the tape file as `destinazione`, going over only what `visto` saw
// there when the user was asked (rt::Seen); false when it could not be read
// or the copy could not be written (EEXIST: a file that came there since),
// `mancato` (when given) naming that file and why.
bool salva_tape(const std::string& tape, const std::string& destinazione, const rt::Seen& visto,
                FileNonRiuscito* mancato = nullptr);

// Writes `insieme` as one set (rt::write_files_together): a failure or a
// kill leaves the old set or the new one. False when it could not, with
// `mancato` (when given) naming a file that came at a name of the set since
// it was looked at (EEXIST), else the first file whose path holds what
// cannot be replaced (a folder, no ordinary file), else the set's first.
bool scrivi_insieme(const std::vector<rt::FileChange>& insieme, FileNonRiuscito* mancato = nullptr);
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
