#pragma once
// The alarm runtime's rules without windows: the date addition of the
// snooze, the next occurrence of a recurring appointment, the time-left
// text of the monitor, the repeat counter, what a firing does to the table,
// what an appointment's program opens, and the alarm window's layout.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "alarms/model/appuntamento.h"
#include "alarms/model/cambio.h"
#include "alarms/model/ricorrenza.h"

namespace alarms {

// Snooze units, the entries of the alarm window's unit list.
enum Unita : int { kAnni = 0, kMesi = 1, kGiorni = 2, kOre = 3, kMinuti = 4 };

// `data` plus `quantita` units (rounded half to even first). Years and
// months keep the day and the time of day, a day the target month lacks
// becomes its last day; days, hours and minutes are exact. Another unit
// leaves the date unchanged; a result out of the file's dates too.
double aggiungi_data(double data, int unita, double quantita);

// The day of the next occurrence of a recurring appointment that fired on
// `data`, `oggi` being today (a whole day). Every search ends; a month
// outside 1-12 counts as any month; a kind outside 0-3 is every day.
double prossima_ricorrenza(const Ricorrenza& r, double data, double oggi);

// The time of day of a serial in the long time format of a language
// ("08:30:00"; English "8:30:00 AM").
std::string testo_ora(double serial, const std::string& lingua);
// A span of less than a day as a duration, hours:minutes:seconds rounded to
// the second ("00:00:43"), the same in every language.
std::string testo_durata(double giorni);
// The monitor's time left: below one day the duration (an overdue time as
// the fraction of a day it is overdue by); else the rounded number of days,
// a blank and `giorni` (the language's word, lower case).
std::string testo_mancanti(double scadenza, double adesso, const std::string& giorni);
// Milliseconds from `adesso` until testo_mancanti gives another text (at
// least 1): the next whole second of a duration, the next half day of a
// count of days, or the step from days to a duration.
std::int64_t ms_al_cambio_mancanti(double scadenza, double adesso);

// The repeat timer, every 60000 ms: true when the sound plays again. The
// counter counts milliseconds in 64 bits; the interval is taken in 1-60.
bool passo_ripeti(std::int64_t& contatore, std::int32_t intervallo);

// What slot 1 is at `adesso`.
enum class Classe {
    Nessuna,     // not due: nothing is shown
    Singolo,     // a one-shot appointment due
    Ricorrente,  // a recurring appointment due
    SoloAvanza,  // a recurring one due 31/12/1899 00:00: advanced without an alert
};
Classe classifica(const Appuntamento& primo, double adesso);

// The due time a snooze gives: `scadenza` plus the amount; when that is not
// after `adesso` (an alarm answered late), the amount counts from `adesso`,
// so a snooze never falls due at once. Nothing when the amount adds nothing
// (no unit, or an amount that rounds to 0).
std::optional<double> scadenza_prorogata(double scadenza, int unita, double quantita,
                                         double adesso);
// A one-shot appointment handled: removed (the table moves up, slot n is
// cleared: rimuovi_slot) or snoozed (its due time moves on; a snooze that
// adds nothing leaves it).
void rimuovi_primo(Tabella& t);
void proroga_primo(Tabella& t, int unita, double quantita, double adesso);
// A recurring appointment snoozed: a one-shot copy of slot 1 in the first
// free slot, due at the snoozed time. False when no slot is free or the
// snooze adds nothing (no copy is written).
bool copia_proroga(Tabella& t, int unita, double quantita, double adesso);
// A recurring appointment moves to its next occurrence at its time of day.
void avanza_ricorrente(Tabella& t, double oggi);

// What an appointment's program opens.
struct Lancio {
    enum Tipo { Nessuno, Indirizzo, Spegnimento, Programma } tipo = Nessuno;
    std::string eseguibile;  // the program's path; the address for Indirizzo
    std::vector<std::string> argomenti;
    std::string cartella;  // working folder: the program's own
};
// `programma_spegnimento` is exactly what the program picker stores for the
// shutdown. A path that is not absolute opens nothing, nor does an argument
// that names no file.
Lancio scegli_lancio(const std::string& programma, const std::string& argomento,
                     const std::string& programma_spegnimento);

// The alarm window's normal layout for a window width (twips).
struct Disposizione {
    int text1_left, text1_width;
    bool text2_visibile;
    int text2_left, text3_left, combo1_left, ok_left, command2_left;
};
Disposizione disposizione_normale(int larghezza, int text2_width = 2292, int text3_width = 615,
                                  int combo1_width = 1212, int command2_width = 1092);

}  // namespace alarms
