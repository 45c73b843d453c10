#pragma once
// What the four programs of the suite share: the language and its string
// table, the key click, the Windows directory, always on top, the help
// viewer, the program and data folders, the single-instance guards and the
// files a first start puts in place.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/files.h"
#include "platform/services/services.h"

namespace ui {
class Form;
}

namespace alarms {

// Names of the programs, also the names of their single-instance guards.
inline constexpr const char* kScheduler = "scheduler";
inline constexpr const char* kRizedez = "rizedez";
inline constexpr const char* kTempallo = "Tempallo";
inline constexpr const char* kRadurove = "radurove";

// The exit code of an alarm window that could not take its occurrence (a
// file of an older format): the monitor starts it again once what it sees of
// the causes has changed. A file out of its reach, the editor holding the
// file and its own guard without an answer it waits for itself.
inline constexpr int kOccorrenzaNonPresa = 3;

// The suite's shared variables of one program.
struct Suite {
    std::string lingua;              // "it", "en", "de", "es" or what the header holds
    std::int32_t offset_lingua = 0;  // 0, 200, 400, 600
    std::int16_t suono_tasti = 0;    // the header's key click
    ui::Form* finestra_primo_piano = nullptr;
};
Suite& suite();
void reset_suite();

// String-table offset of a language code; nothing for another code.
bool offset_di_lingua(const std::string& lingua, std::int32_t& offset);
// The language a header's field stands for: one of the four codes (spaces
// around it removed); an empty field or another code reads as Italian.
std::string lingua_letta(const std::string& lingua);
// Sets lingua and offset_lingua from a header's language (lingua_letta); the
// message boxes' buttons follow it.
void imposta_lingua(const std::string& lingua);
// The language a new appointment file starts with: the calculator's, when
// its settings file names one of the four, else Italian.
std::string lingua_iniziale();
// The language the suite's programs show: the one Tempallo.dat's header
// names, read as they read it (an empty field or another code is Italian);
// where the file is not there, the one a new file gets (lingua_iniziale),
// and so too where it cannot be read or has an older format.
std::string lingua_della_suite();

// Entry of the suite's string table (offset included); empty when absent.
const std::string& res_suite(int entry);
// Text n of the current language.
const std::string& testo(int n);

// The per-user "Windows directory", without a final separator.
std::string dir_windows();
// The reason `errore` (an errno value, as rt::look_up and svc::Locks give
// it; 0 for something other than an ordinary file) in the suite's language,
// from the one table of reasons the calculator tells its own from.
std::string motivo(int errore);
// What a program says at its start of the data folder, in the suite's
// language: that it cannot be made (text 200), or cannot be used (text
// 191), the folder and why; empty where the data folder is the one expected.
std::string avviso_cartella();
// "It cannot be told whether this file is there", the file and the reason,
// in the suite's language.
std::string testo_file_ignoto(const std::string& path, int errore);
// finestra_primo_piano above the other windows, or back among them.
void in_primo_piano();
void non_in_primo_piano();
// The key click when the header's suono_tasti is set.
void suono_tasto();
// The suite's help file of the language: Tempallo.hlp for Italian,
// Tempallo_en.hlp for English, German and Spanish, nothing otherwise.
void apri_guida();

// The per-user program folder (the data folder of the suite) and the folder
// of the suite's executables, without a final separator.
std::string cartella_programma();
std::string cartella_eseguibili();

// A first start of any program of the suite: ringring.wav and screen.jpg
// into the data folder, the key sounds into the Windows directory; files
// already there stay.
void prepara_cartelle();
// The alarm sound made by the program: a ringing bell, RIFF/WAVE 16-bit mono.
std::string wave_ringring();

// The single-instance guard of a program, per user and data folder, whatever
// the data folder allows, taken at its start: yes when this process now runs
// as the only one. Otherwise the user has been told, in the language the
// suite shows (lingua_della_suite), and the program ends at once: no when
// another start of it runs (it is "already open", and its window comes to
// the front), no answer when the guard could not be taken or looked at
// (text 196 and why: never free). The one way a program takes its guard.
// Without `dire_senza_risposta`, no answer is not told (the caller tells it
// in a message it does not wait for, and tries again); without
// `dire_gia_aperto`, a no is not told either: the running copy alone comes to
// the front (a copy another program started, which that program may wait
// for, ends at once). `prima_di_dire`, where given, runs before the user is
// told anything: what others wait for goes before the message, which waits
// for the user.
rt::Answer prendi_istanza(const std::string& programma, bool dire_senza_risposta = true,
                          bool dire_gia_aperto = true,
                          const std::function<void()>& prima_di_dire = {});
// The guard taken again by the data folder as it is found now, before the
// program acts on the folder: one that could not be looked at at the start
// (a folder on the way closed, or it was not there), or was made again
// since, is held by its path alone until then. Yes: still the only one. No:
// another start of it holds the folder; the program has been ended, and the
// user told it is already open. No answer: the program does nothing on the
// folder for now (the caller tells it, text 196).
rt::Answer conferma_istanza(const std::string& programma);
// The guard this program took let go, before the program ends: what it
// still has to tell, it tells without holding back another program of the
// suite that waits for its guard.
void lascia_istanza(const std::string& programma);
// A mark of the last taking of a program's guard, which changes each time the
// guard is taken anew ("" never taken; nothing where the guard leaves none,
// or it cannot be looked at): one who looks now and then learns by it that
// the program took its guard between two looks.
std::optional<std::string> segno_istanza(const std::string& programma);
// Whether another program of the suite holds its guard: yes, no, or no
// answer.
rt::Answer guardia_di(const std::string& programma);
// Whether `programma` may be running: its guard held, or no answer about it.
bool in_esecuzione(const std::string& programma);
// "It cannot be told whether this program is open", the program and the
// reason, in the suite's language.
std::string testo_guardia_ignota(const std::string& programma, int errore);

// Moves a window as little as needed for all of it to lie on the screen (its
// top left corner on it when the window is larger than the screen).
void nello_schermo(ui::Form& finestra);

// A message box of the suite in the current language's texts.
int messaggio(const std::string& text, int buttons = 0, const std::string& title = {});

}  // namespace alarms
