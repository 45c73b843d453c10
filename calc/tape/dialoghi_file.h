#pragma once
// What the file dialogs (open, save, state files) share: the lists that start
// in the program folder, the up-folder and new-folder pictures, the path as
// the label shows it, the path written to the tape and into program lines in
// pieces, and the Delete key that works while a list has the focus.
#include <string>

namespace ui {
class Control;
class Form;
}  // namespace ui

namespace calc {
class Form1;
struct FileToccati;
}  // namespace calc

namespace calc::dialoghi {

// After a formula load: the main window shows level `livello`'s formula and
// boxes, which become the working boxes, none of them computed yet.
void mostra_livello(Form1& principale, int livello);

// The program folder as a native path.
std::string cartella_programma();
// `cartella` + "/" (unless it ends with one) + `nome`.
std::string unisci(const std::string& cartella, const std::string& nome);
// A typed name taken in the program folder unless it is already absolute.
std::string assoluto(const std::string& percorso);
// True when `percorso` ends with `estensione`, without regard to case.
bool finisce_con(const std::string& percorso, const std::string& estensione);

// Drive, folder and file lists of `form` wired together and opened in the
// program folder with `modello`: the drive's change moves the folder list
// (a drive that cannot be read gives text 4050, with a beep when `beep`);
// a click on a folder entry opens it; the folder's change refills the files.
// `dopo_cartella` runs after the files followed a new folder.
struct Liste {
    const char* drive;
    const char* cartelle;
    const char* file;
};
void prepara_liste(ui::Form& form, const Liste& liste, const std::string& modello, bool beep,
                   void (*dopo_cartella)(ui::Form&) = nullptr);
// The folder list moves up to its parent (nothing at the root).
void su_di_una(ui::Control& cartelle);
// The picture of the up-folder and new-folder keys: a raised bevel, with an
// arrow up or a folder sign; `premuto` draws it pressed.
void disegna_bottone(ui::Control& immagine, bool premuto, bool nuova_cartella);

// The path as a label shows it: from 36 characters on, the first 35, CR LF
// and the rest.
std::string didascalia(const std::string& percorso);
// The path on the tape in pieces of 24 characters, one line each, while the
// tape is on.
void percorso_sul_tape(const std::string& percorso);
// A tape line of `testo` through the main window, while the tape is on.
void riga_tape(const std::string& testo);
// In writing mode: `testa` + "(" + n + ")" then n lines of 28 characters of
// the path.
void registra_percorso(const std::string& testa, const std::string& percorso);

// The Delete key: acts only while the file list or the folder list has the
// focus. A selected file is deleted after OK to text 8506; otherwise the
// shown folder, when empty, after OK to text 8505, and the list moves up.
// Errors are ignored.
void tasto_cancella(ui::Form& form, const Liste& liste);

// The question a save asks before it changes files that are there (`t`),
// and, for a text, when a saved program takes the text as its comment
// (`programma`, else empty): texts 4046 and 4047 where it writes over only
// the file named; otherwise the files it writes over (4052, 4053), those it
// removes (4054, 4055) and the program (4057), each by its name on a line of
// its own after four blanks, and last 4056.
std::string domanda_salvataggio(const FileToccati& t, const std::string& programma = {});

// Runs `f` with the hourglass pointer, restored however `f` ends.
template <class F>
auto con_clessidra(F&& f) -> decltype(f());

}  // namespace calc::dialoghi

#include "platform/ui/application.h"

namespace calc::dialoghi {
template <class F>
auto con_clessidra(F&& f) -> decltype(f()) {
    struct Ripristina {
        int prima = ui::app().mouse_pointer;
        ~Ripristina() { ui::app().mouse_pointer = prima; }
    } r;
    ui::app().mouse_pointer = 11;
    return f();
}
}  // namespace calc::dialoghi

namespace calc::dialoghi {
// The notes window's choice of a text ("*.txt") goes through the open and
// save dialogs (the user-table window's is installed by the measures folder).
void installa_scelte_file();
}  // namespace calc::dialoghi
