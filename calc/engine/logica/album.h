// The photo album's rules: where photo N lives, how many photos a folder
// holds, which file a photo number shows (with the fall-back to photo 1) and
// the slide show's next step. Files are reached only through the two
// questions of `Foto`, so the rules are tested without a disk.
#pragma once

#include <functional>
#include <string>

namespace calc::album {

// The two questions the album asks about a file: does it exist, and can it
// be loaded as a picture.
struct Foto {
    std::function<bool(const std::string&)> esiste;
    std::function<bool(const std::string&)> leggibile;
};

// Photo file N: the program folder (a final separator is dropped), the photo
// folder ("\foto1" … "\foto6"), "\quorfot", N without blanks, the extension.
std::string percorso_foto(const std::string& cartella_programma, const std::string& cartella_foto,
                          int numero, const char* estensione);

// True when photo N exists as ".jpg" or as ".bmp".
bool esiste_foto(const Foto& foto, const std::string& cartella_programma,
                 const std::string& cartella_foto, int numero);

// Number of photos: photos 1, 2, … while they exist; at least 1 (an empty
// folder still gives the scroll bar one position).
int conta_foto(const Foto& foto, const std::string& cartella_programma,
               const std::string& cartella_foto);

// The file that shows photo N: the ".jpg" when it exists and loads, else the
// ".bmp" when it exists and loads; empty when neither does.
std::string file_foto(const Foto& foto, const std::string& cartella_programma,
                      const std::string& cartella_foto, int numero);

// The last photo of an unbroken run from 1 (0 when photo 1 is missing).
int ultima_foto(const Foto& foto, const std::string& cartella_programma,
                const std::string& cartella_foto);

// Slide show: the photo after `attuale`; past the last one it starts again at 1.
int foto_successiva(int attuale, int massimo);

// The interval list's entries and the entry a stored interval selects: the
// entry with that number, or "10" when the list has none.
inline constexpr int kVociIntervallo[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20, 30, 40, 50, 60};
int voce_intervallo(int secondi);

// Timer interval in milliseconds for an entry's number; never below one second.
int intervallo_ms(double secondi);

}  // namespace calc::album
