#pragma once
// What the program tells the user about its own files: a refused file kept
// beside itself before a new one is written, a file left as it was because
// it could not be loaded, a data folder that could not be written, and which
// file could not be read or written and why. The texts follow the language
// in use.
#include <functional>
#include <string>

#include "calc/engine/logica/motivi.h"

namespace calc {

// "The file ... was kept as:" with the copy's path, in the language in use.
std::string testo_copia_conservata(const std::string& copia);
// "The data folder cannot be written" with the reason and where the data
// goes instead.
std::string testo_cartella_non_scrivibile(const std::string& problema, const std::string& altrove);
// "The file was not read at start and was not written over" with its path:
// a file the run could not load, which the exit leaves as it is.
std::string testo_file_lasciato(const std::string& percorso);
// Shows testo_file_lasciato for the file at the program's path `percorso`.
void avvisa_file_lasciato(const std::string& percorso);
// The same, for a file that the closings of the tool windows leave as it is
// for the reason `causa` (the caller's own number): the first closing of the
// session that finds that file left for that reason tells it, the later ones
// say nothing. A new run (in_uscita(false)) forgets what was told.
void avvisa_file_lasciato_una_volta(const std::string& percorso, int causa);

// The reason `errore` (an errno value; 0 for a path that holds no ordinary
// file; kContenutoRifiutato) in the language in use; a reason the texts do
// not name is "Path/File access error".
std::string testo_motivo(int errore);
// The lines a message puts after its own text for a file it could not read
// or write: the file's path, then the reason `errore` as testo_motivo gives
// it.
std::string testo_file_e_motivo(const std::string& percorso, int errore);
// Why the file at the native path `nativo` could not be read or written,
// as an errno value for testo_motivo: what its path holds where that tells
// (a folder, no ordinary file, a file this process may not read, a folder
// on the way it may not search), else `errore`, the one the failing call
// left (a full disk, a read-only folder ...); -1, which testo_motivo gives
// as "Path/File access error", when nothing tells.
int motivo_file(const std::string& nativo, int errore);
// Text 4025 ("Impossibile aprire il file!") followed by the file at the
// native path `nativo` and why (motivo_file with `errore`).
std::string testo_file_non_aperto(const std::string& nativo, int errore);
// Shows testo_file_non_aperto for the file at the program's path `percorso`
// (native, or with "\" separators), `errore` as above; text 4025 alone for
// no path.
void avvisa_file_non_aperto(const std::string& percorso, int errore);
// Runs `scrivi`, which writes the file at the program's path `percorso`; a
// write that fails (false, or an exception thrown) is told as
// avvisa_file_non_aperto tells it, with the errno value the write left.
// False then.
bool scrivi_o_avvisa(const std::string& percorso, const std::function<bool()>& scrivi);
// The same for `leggi`, which reads the file.
inline bool leggi_o_avvisa(const std::string& percorso, const std::function<bool()>& leggi) {
    return scrivi_o_avvisa(percorso, leggi);
}

// The start could not read the settings file at the native path `nativo`
// (`errore` as above): text 4025, the file and why, then what the session
// does meanwhile.
std::string testo_impostazioni_non_lette(const std::string& nativo, int errore);
// The exit cannot read that file either: the file was not read at start and
// is not written over (text 11549), why it still cannot be read, and, when
// `lavoro_perso`, that the session's formulas and state are not saved
// because whether the user's settings ask for it is not known.
std::string testo_impostazioni_lasciate(const std::string& nativo, int errore, bool lavoro_perso);
// `testo` followed by the offer to try again before the program closes, for
// a message with Retry and Cancel.
std::string con_riprova(const std::string& testo);
// Shows con_riprova(testo) with Retry and Cancel: true for Retry.
bool chiedi_riprova(const std::string& testo);

// The exit of the run has begun (true) or a new run starts (false). While
// the exit runs, a write of what it saves that fails offers to try again,
// and the windows it closes leave the state file the session did not read
// to the exit, which says once that it is not written over.
void in_uscita(bool si);
bool in_uscita();
// Runs `scrivi` as scrivi_o_avvisa does. During the exit its failure is
// told with the offer to try again (Retry and Cancel), and Retry runs it
// again. False when it failed in the end.
bool scrivi_o_riprova(const std::string& percorso, const std::function<bool()>& scrivi);

// Keeps the bytes of the refused file `nativo` as its ".bad" copy and says
// so in a message box. False when no copy could be made: the caller must
// then not write over the file.
bool conserva_file_rifiutato(const std::string& nativo);

}  // namespace calc
