#pragma once
// What the four programs of the suite share: the language and its string
// table, the key click, the Windows directory, the file-exists test, always
// on top, the help viewer, the program and data folders, the single-instance
// guards and the files a first start puts in place.
#include <cstdint>
#include <string>

namespace ui {
class Form;
}

namespace alarms {

// Names of the programs, also the names of their single-instance guards.
inline constexpr const char* kScheduler = "scheduler";
inline constexpr const char* kRizedez = "rizedez";
inline constexpr const char* kTempallo = "Tempallo";
inline constexpr const char* kRadurove = "radurove";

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
// Sets lingua and offset_lingua from a header's language (lingua_letta).
void imposta_lingua(const std::string& lingua);
// The language a new appointment file starts with: the calculator's, when
// its settings file names one of the four, else Italian.
std::string lingua_iniziale();

// Entry of the suite's string table (offset included); empty when absent.
const std::string& res_suite(int entry);
// Text n of the current language.
const std::string& testo(int n);

// The per-user "Windows directory", without a final separator.
std::string dir_windows();
// True when the path names an ordinary file.
bool esiste_file(const std::string& path);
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

// Single-instance guard of a program: true when this process now runs as
// the only one; whether another program of the suite runs.
bool prendi_istanza(const std::string& programma);
bool in_esecuzione(const std::string& programma);

// Moves a window as little as needed for all of it to lie on the screen (its
// top left corner on it when the window is larger than the screen).
void nello_schermo(ui::Form& finestra);

// A message box of the suite in the current language's texts.
int messaggio(const std::string& text, int buttons = 0, const std::string& title = {});

}  // namespace alarms
