#pragma once
// The editor's rules without its window: the value of a typed text, the
// time boxes, the list rows, the slot a save makes of the controls, and the
// paths of the pickers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "alarms/model/appuntamento.h"

namespace alarms {

// The value of a text's leading number: blanks are ignored wherever they
// stand ("1 000" is 1000), "." is the only decimal point, an exponent part
// is allowed, reading stops at the first character that cannot continue the
// number; 0 without a leading number. A number beyond the Double range is
// infinite.
double valore_testo(std::string_view text);

// The hour box after a change: emptied when its value is below 0, or when it
// is not empty, not "0" and reads 0 (letters, "00", a lone "-").
std::string regola_ore(const std::string& text);
// The minute and second boxes: emptied above 59 or below 0, and as the hour
// box when they read 0 (spaces not removed for that test).
std::string regola_minuti(const std::string& text);

// Row of the list for slot n: "n) ", "R " or three spaces, the due date and
// time in the general format of the language, " - ", the message.
std::string riga_lista(int n, const Appuntamento& a, const std::string& lingua);

// What the editor's controls hold when SALVA is pressed.
struct ModuloEditor {
    std::string ore, minuti, secondi;
    bool tra = true;
    bool ricorre = false;
    std::string testo;
    std::string suono, foto, programma, argomento;
    std::int16_t suono_attivo = 0, foto_attiva = 0, ripeti = 0;
    std::int32_t intervallo = 1;
    int giorno = -1, giorno1 = -1, giorno2 = -1, mese = -1;  // list entries, -1 none
    bool data_visibile = true;                               // the date controls are shown
    int giorn1 = -1;                                         // day list entry
    std::string giorn1_testo;                                // its text ("" past the month's end)
    int mese1 = -1;                                          // month list entry
    std::string anno;                                        // the year box
};

// Refusals of a save: texts of the suite's table.
inline constexpr int kErroreGiorno = 185;  // no day chosen, or an empty entry
inline constexpr int kErroreAnno = 186;    // year not whole or outside 1900-9999
inline constexpr int kErroreOre = 187;     // hours above 32767

struct EsitoSalva {
    int errore = 0;  // 0: `slot` holds the saved appointment
    Appuntamento slot;
};
// The slot a save makes of `prima` and the controls at `adesso` (today is
// its whole day). Nothing of the table changes here.
EsitoSalva componi_slot(const Appuntamento& prima, const ModuloEditor& m, double adesso);

// The whole day the date controls show, when they show a valid one.
std::optional<double> data_dei_controlli(int giorn1, const std::string& giorn1_testo, int mese1,
                                         const std::string& anno, int* errore = nullptr);

// A stored path taken apart for the pickers: spaces around removed, the
// folder before the last "/" ("/" for a file of the root) and the name.
// Nothing for an empty text, one beginning with NUL or without a folder.
struct PercorsoDiviso {
    std::string percorso, cartella, nome;
};
std::optional<PercorsoDiviso> dividi_percorso(const std::string& path);
// Folder and file name joined with one "/".
std::string unisci_percorso(const std::string& cartella, const std::string& nome);
// A file a program picker takes as a program: an executable file, or a name
// ending in .exe, .com, .bat or .pif.
bool e_programma(const std::string& path);

}  // namespace alarms
