#pragma once
// Small procedures every window of the calculator calls: key sounds, the
// Windows directory, the file-exists test, the always-on-top switch, opening
// a document, a random integer and the help file. They keep no state of their
// own beyond the random generator's seeding; they read modo_suono, lingua and
// finestra_primo_piano of the shared state.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/runtime/files.h"

namespace ui {
class Control;
class Form;
}  // namespace ui

namespace calc {

class Form1;

// Key click: "\tasto.wav" of the Windows directory when modo_suono is 1, the
// system beep when it is 2, nothing otherwise.
void suono_tasto();
// The key click in the given sound mode, read as modo_suono is.
void suono_tasto(std::int16_t modo_suono);
// Digit click: "\numero.wav", the same way.
void suono_numero();
// A finished computation: "\yes.wav", the same way.
void suono_fine_calcolo();

// The Windows directory, without a final separator; never empty and never a
// root folder.
std::string dir_windows();

// What a look at the path finds, as rt::look_up tells it: an ordinary file
// (not hidden), nothing, or no answer and why. "*" and "?" in the file name
// match as wildcards: a file is there when one ordinary file matches,
// nothing when none does, no answer when the folder cannot be read. No
// answer is never "no file": the caller treats it as a file it could not
// read.
rt::Answer cerca_file(const std::string& path);

// Puts the window in finestra_primo_piano above every other window (or back
// into the normal order), showing it without activating it.
void in_primo_piano();
void non_in_primo_piano();

// Opens a web address, a mail link or a document with the desktop's handler,
// in a normal window. Every failure is swallowed.
void apri_documento(ui::Form* owner, const std::string& text);

// A random integer from lo to hi, both included. The generator is seeded from
// the clock on the first call only. A result outside the Integer range raises
// error 6.
std::int16_t numero_casuale(std::int16_t& hi, std::int16_t& lo);

// Opens the help file of the language in lingua: "Quorvant.hlp" for Italian,
// "Quorv_en.hlp" for English, German and Spanish, nothing for other codes.
void apri_guida();

// String-table offset of a language code: 0 it, 200 en, 400 de, 600 es, and
// 0 for any other code.
std::int32_t offset_di_lingua(const std::string& lingua);

// Text N of the current language (entry N + offset_lingua).
const std::string& testo(int n);

// The frame every tool window shares with the main window.

// The main window when loaded, else nullptr.
Form1* principale_caricata();
// A value through the main window's formatter, so that a window shows it as
// the display does; empty while no main window is loaded.
std::string valore_formattato(double v);
// A program line through the main window's recorder.
void registra_linea(const std::string& linea);
// The recording check of a recordable handler: while a program is being
// recorded, the line goes into it (as registra_linea) and true is returned,
// so that the handler can stop there instead of running; false, and nothing
// written, otherwise.
bool registra_in_scrittura(const std::string& linea);
// The same check for a line the user typed, which may not fit a program
// line: while recording, a line longer than `massima` bytes is refused with a
// beep, never stored cut, and true is still returned (the handler stops
// either way).
bool registra_in_scrittura(const std::string& linea, std::size_t massima);
// The same check for a handler that records several lines, or must do some
// work just before it records: while recording, `linee` is called and each
// line it gives goes into the program in order, and true is returned; false,
// and `linee` never called, otherwise.
bool registra_in_scrittura(const std::function<std::vector<std::string>()>& linee);
// Whether a handler may move the focus: not while a program is being
// recorded or run, when the focus stays where it is.
bool fuoco_libero();
// Focuses `casella` (a box or key, or a whole window) unless a program is
// being recorded or run.
void fuoco_se_libero(ui::Control& casella);
// A prepared tape line (through tape_1), only while the tape is on.
void tape_linea(const std::string& linea);
// A tape line of the main format (testo_tape through tape_operazione), only
// while the tape is on.
void tape_operazione_principale(const std::string& testo);
// The state-file path the main window's menu dirsal shows; empty without
// the main window.
std::string percorso_stato_principale();
// The main window (when loaded), then `finestra`, put above every other
// window or back into the normal order.
void sopra_con_principale(ui::Form* finestra, bool sopra);
// A tool window's always-on-top menu switched to `acceso`: the window goes
// above the others or back; the main window stays above when
// `principale_sopra`.
void commuta_primo_piano(ui::Form* finestra, bool acceso, bool principale_sopra);
// The check marks of the sound menu items suo1, suo and suo2 of a window
// from modo_suono.
void spunta_menu_suono(ui::Form& finestra);
// A sound menu item chosen: 0 none (suo2), 1 own sound (suo1), 2 the
// system's (suo). The choice is written to the settings file; a failure
// shows message 4025.
void scegli_suono(ui::Form& finestra, int modo);
// The window's position saved as <prefisso>_vert and <prefisso>_orr, unless
// the window is rolled up to its title bar (as salva_posto).
void salva_posto_finestra(ui::Form& finestra, const char* prefisso);
// The window's place saved into the settings store (application "Quorvant",
// section "posizione") as `chiave_top` and `chiave_left`. The place it was
// first shown at is the one the run showed for those keys: where the store
// could not be read when the window was placed, a window the user did not
// move writes nothing over the place the store holds.
void salva_posto(const ui::Form& finestra, const char* chiave_top, const char* chiave_left);
// A value of the settings store ("Quorvant", "posizione") as the window shows
// it once read, in the text its closing saves: where the store could not be
// read, a closing that saves it unchanged writes nothing over the value the
// store holds.
void nota_mostrato(const char* chiave, const std::string& testo);
// A window's flag under "Quorvant\posizione\<chiave>" (a number, "0" where
// the key is missing): -1 for any other than 0, else 0, noted as shown in
// the "-1" or "0" its closing saves.
std::int16_t leggi_flag_mostrato(const char* chiave);

}  // namespace calc
