// The suite's string table: text N of a language is entry N + 0 (Italian),
// + 200 (English), + 400 (German), + 600 (Spanish). The suite's numbers
// mean other texts than the calculator's.
#include <array>
#include <map>
#include <string>

#include "alarms/model/suite.h"

namespace alarms {

namespace {

// One row of the table: a text's number and its four translations. Rows may come in any order in
// kTesti (135 sits after 180), since tabella() keys them by number.
struct Riga {
    // The text's number in the Italian part of the table, for example 157, which becomes entry 157
    // for Italian, 357 for English, 557 for German and 757 for Spanish.
    int numero;
    // The index here is the language's place, 0 to 3. It is the same order as offset_di_lingua's
    // codes, so index l and offset 200 * l name the same language.
    std::array<const char*, 4> testi;  // it, en, de, es
};

// clang-format off
constexpr Riga kTesti[] = {
    {25, {"&SALVA", "&SAVE", "&SAVE", "&GUARDAR"}},
    {37, {"Suono", "Sound", "Ton", "Sonido"}},
    {56, {"Sempre in &primo piano", "Always on top", "Immer im Vordergrund", "Siempre en primer plano"}},
    {91, {"&esci", "e&xit", "e&xit", "&salir"}},
    // A second start of a program: the running one stays alone.
    {156, {"Impossibile caricare di nuovo il programma.", "Cannot load program again.",
           "Das Programm kann nicht erneut geladen werden.",
           "No se puede cargar el programa otra vez."}},
    {157, {"Il programma richiesto \u00E8 gi\u00E0 aperto.", "The requested application is already open.",
           "Das angeforderte Programm ist bereits ge\u00F6ffnet.",
           "El programa solicitado ya est\u00E1 abierto."}},
    {158, {"luned\u00EC", "monday", "Montag", "lunes"}},
    {159, {"marted\u00EC", "tusday", "Dienstag", "Martes"}},
    {160, {"mercoled\u00EC", "wendsday", "Mittwoch", "mi\u00E9rcoles"}},
    {161, {"gioved\u00EC", "thursday", "Donnerstag", "jueves"}},
    {162, {"venerd\u00EC", "friday", "Freitag", "viernes"}},
    {163, {"sabato", "saturday", "Samstag", "s\u00E1bado"}},
    {164, {"domenica", "sunday", "Sonntag", "domingo"}},
    {165, {"Gennaio", "January", "Januar", "Enero"}},
    {166, {"Febbraio", "February", "Februar", "Febrero"}},
    {167, {"Marzo", "March", "M\u00E4rz", "Marzo"}},
    {168, {"Aprile", "April", "April", "Abril"}},
    {169, {"Maggio", "May", "Mai", "Mayo"}},
    {170, {"Giugno", "June", "Juni", "Junio"}},
    {171, {"Luglio", "July", "Juli", "Julio"}},
    {172, {"Agosto", "August", "August", "Agosto"}},
    {173, {"Settembre", "September", "September", "Septiembre"}},
    {174, {"Ottobre", "October", "Oktober", "Octubre"}},
    {175, {"Novembre", "November", "November", "Noviembre"}},
    {176, {"Dicembre", "December", "Dezember", "Diciembre"}},
    {177, {"ATTENZIONE!", "ATTENTION!", "ACHTUNG!", "ATENCION!"}},
    {178, {"Stai cancellando un appuntamento!", "You are deleting one appointment!",
           "Du streichst ein Datum aus!", " Est\u00E0s cancelando una fecha!"}},
    {179, {"Stai cancellando TUTTI gli appunamenti!", "You are deleting ALL appointments!",
           "Du streichst ALLES !", "Est\u00E0s cancelando todos fechas!"}},
    {180, {"Continui?", "OK ?", "Fortfahren?", "Contin\u00FAa?"}},
    {135, {"Giorni", "Days", "Tages", "Dias"}},
    {181, {"RIPETI TRA", "REPEAT IN", "WIDERHOLEN IN", "REPETIR ENTRE"}},
    {182, {"Impossibile prorogare!", "Impossible to postpone!", "Nicht erlaubt!", "Imposible aplazar!"}},
    {183, {"Numero massimo di richiami gi\u00E0 inserito.", "Maximal numbers of appointments already inserted.",
           "Maximal Zahl von Datum schon eingetragen.", "Maximal n\u00FAmero de fechas ya inserido."}},
    // Messages of the editor for what it refuses and for files it cannot use.
    {184, {"Impossibile salvare gli appuntamenti: il file resta com'era.",
           "The appointments could not be saved: the file stays as it was.",
           "Die Termine konnten nicht gespeichert werden: die Datei bleibt unver\u00E4ndert.",
           "No se pudieron guardar las citas: el archivo queda como estaba."}},
    {185, {"Manca il giorno della data.", "The date has no day.", "Dem Datum fehlt der Tag.",
           "Falta el d\u00EDa de la fecha."}},
    {186, {"L'anno deve essere un numero intero da 1900 a 9999.",
           "The year must be a whole number from 1900 to 9999.",
           "Das Jahr muss eine ganze Zahl von 1900 bis 9999 sein.",
           "El a\u00F1o debe ser un n\u00FAmero entero de 1900 a 9999."}},
    {187, {"Le ore non possono superare 32767.", "The hours cannot exceed 32767.",
           "Die Stunden d\u00FCrfen 32767 nicht \u00FCberschreiten.",
           "Las horas no pueden superar 32767."}},
    {188, {"Scegliere prima un appuntamento nella lista.", "Choose an appointment in the list first.",
           "Zuerst einen Termin in der Liste w\u00E4hlen.", "Elija primero una cita de la lista."}},
    {189, {"Gli appuntamenti non sono stati salvati in chiusura.",
           "The appointments were not saved on closing.",
           "Die Termine wurden beim Schlie\u00DFen nicht gespeichert.",
           "Las citas no se guardaron al cerrar."}},
    {190, {"Impossibile leggere Tempallo.dat: nessun allarme suoner\u00E0 "
           "finch\u00E9 il file non sar\u00E0 di nuovo leggibile.",
           "Tempallo.dat cannot be read: no alarm will ring until the file can be read again.",
           "Tempallo.dat kann nicht gelesen werden: kein Alarm ert\u00F6nt, "
           "bis die Datei wieder lesbar ist.",
           "No se puede leer Tempallo.dat: ninguna alarma sonar\u00E1 "
           "hasta que el archivo se pueda leer de nuevo."}},
    {191, {"La cartella dei dati non si pu\u00F2 usare, gli allarmi che contiene non suonano: ",
           "The data folder cannot be used, the alarms it holds will not ring: ",
           "Der Datenordner kann nicht verwendet werden, seine Alarme ert\u00F6nen nicht: ",
           "No se puede usar la carpeta de datos, sus alarmas no sonar\u00E1n: "}},
    // What a write that failed leaves: the editor's appointment in its list,
    // the alarm window open, the monitor's choice in its window alone.
    {192, {"L'appuntamento resta nella lista: salvarlo di nuovo quando il file si potr\u00E0 scrivere.",
           "The appointment stays in the list: save it again once the file can be written.",
           "Der Termin bleibt in der Liste: erneut speichern, sobald die Datei geschrieben werden kann.",
           "La cita queda en la lista: gu\u00E1rdela de nuevo cuando se pueda escribir el archivo."}},
    {193, {"La scelta non \u00E8 stata salvata: l'allarme resta aperto; ripetere la scelta quando "
           "il file si potr\u00E0 scrivere.",
           "The choice was not saved: the alarm stays open; choose again once the file can be written.",
           "Die Wahl wurde nicht gespeichert: der Alarm bleibt offen; erneut w\u00E4hlen, sobald die "
           "Datei geschrieben werden kann.",
           "La elecci\u00F3n no se guard\u00F3: la alarma queda abierta; elija de nuevo cuando se "
           "pueda escribir el archivo."}},
    {194, {"La scelta non \u00E8 stata salvata: vale solo per questa finestra.",
           "The choice was not saved: it holds for this window only.",
           "Die Wahl wurde nicht gespeichert: sie gilt nur f\u00FCr dieses Fenster.",
           "La elecci\u00F3n no se guard\u00F3: vale solo para esta ventana."}},
    // The editor's closing that could not write: try again, or close without.
    {195, {"Riprovare a salvarli? La cartella dei dati potrebbe essere di nuovo disponibile. "
           "Annulla chiude senza salvare.",
           "Try to save them again? The data folder may be available again. "
           "Cancel closes without saving.",
           "Erneut speichern? Der Datenordner ist vielleicht wieder verf\u00FCgbar. "
           "Abbrechen schlie\u00DFt ohne zu speichern.",
           "\u00BFIntentar guardarlas de nuevo? La carpeta de datos puede estar disponible otra vez. "
           "Cancelar cierra sin guardar."}},
    // A question the program could not have answered: never taken for "no".
    {196, {"Non si pu\u00F2 sapere se questo programma \u00E8 aperto:",
           "It cannot be told whether this program is open:",
           "Es l\u00E4sst sich nicht feststellen, ob dieses Programm ge\u00F6ffnet ist:",
           "No se puede saber si este programa est\u00E1 abierto:"}},
    {197, {"ha la lunghezza di un formato precedente", "it has the length of an older format",
           "sie hat die L\u00E4nge eines \u00E4lteren Formats",
           "tiene la longitud de un formato anterior"}},
    {198, {"Non si pu\u00F2 sapere se il file c'\u00E8:", "It cannot be told whether the file is there:",
           "Es l\u00E4sst sich nicht feststellen, ob die Datei da ist:",
           "No se puede saber si el archivo est\u00E1:"}},
    // What the alarm window did with no window to choose in (a program
    // opened, a recurring appointment advanced) and could not write: kept,
    // and written as soon as it can.
    {199, {"Quanto fatto per l'allarme non \u00E8 stato salvato: sar\u00E0 scritto appena il file "
           "si potr\u00E0 scrivere.",
           "What was done for the alarm was not saved: it will be written as soon as the file can "
           "be written.",
           "Was f\u00FCr den Alarm getan wurde, ist nicht gespeichert: es wird geschrieben, sobald "
           "die Datei geschrieben werden kann.",
           "Lo hecho para la alarma no se guard\u00F3: se escribir\u00E1 en cuanto se pueda "
           "escribir el archivo."}},
    // The data folder is not there and cannot be made (a read-only home, no
    // home): the reason follows.
    {200, {"La cartella dei dati non si pu\u00F2 creare, nessun appuntamento vi si pu\u00F2 salvare: ",
           "The data folder cannot be made, no appointment can be saved in it: ",
           "Der Datenordner kann nicht angelegt werden, kein Termin kann darin gespeichert werden: ",
           "No se puede crear la carpeta de datos, no se puede guardar ninguna cita en ella: "}},
    // What the alarm window did and the file could not take is kept in a
    // record of the runtime folder: one that cannot be read is told.
    {150, {"Le modifiche ancora da scrivere in Tempallo.dat non si possono leggere: un allarme "
           "gi\u00E0 gestito potrebbe suonare di nuovo.",
           "The changes still to be written into Tempallo.dat cannot be read: an alarm already "
           "handled may ring again.",
           "Die noch in Tempallo.dat zu schreibenden \u00C4nderungen k\u00F6nnen nicht gelesen "
           "werden: ein schon behandelter Alarm kann erneut ert\u00F6nen.",
           "No se pueden leer los cambios que a\u00FAn hay que escribir en Tempallo.dat: una alarma "
           "ya atendida puede sonar de nuevo."}},
    // The editor's closing, asked to try its write again, finds the file
    // changed since, or another program of the suite using it: it leaves it.
    {151, {"\u00E8 stato cambiato nel frattempo da un altro programma",
           "it was changed meanwhile by another program",
           "sie wurde inzwischen von einem anderen Programm ge\u00E4ndert",
           "otro programa lo cambi\u00F3 mientras tanto"}},
    {152, {"Un programma della suite che usa il file \u00E8 aperto:",
           "A program of the suite that uses the file is open:",
           "Ein Programm der Suite, das die Datei verwendet, ist ge\u00F6ffnet:",
           "Un programa de la suite que usa el archivo est\u00E1 abierto:"}},
    {14800, {"CANCELLA", "CANCEL", "ausl\u00F6schen", "CANCELAR"}},
    {14801, {"Tra", "In", "In", "En"}},
    {14802, {"Alle", "At", "Um", "A le"}},
    {14803, {"Ricorrente", "Recurring", "wiederkehrend", "Recurrente"}},
    {14804, {"Foto", "Photo", "Photo", "Foto"}},
    {14805, {"Apri programma/file", "Open program/file", "\u00D6ffne programm/file", "Abri programa/file"}},
    {14806, {"Inserisci tasto chiusura computer", "Insert Key to shut down the computer",
             "Einf\u00FCgt Ausschalt-Taste", "Introduce tecla por cerrar el computer"}},
};
// clang-format on

const std::map<int, std::string>& tabella() {
    // Built once, on the first call from res_suite, and kept for the rest of the run. Each row of
    // kTesti puts four entries into the map.
    static const std::map<int, std::string> t = [] {
        // Keyed by entry number. A lookup by a number no row gives, for example a text below 25 or
        // between 200 and 14800, finds nothing.
        std::map<int, std::string> m;
        // Row 14800 in German, for example, becomes entry 14800 + 400 = 15200. Where two rows'
        // entries fall on the same number, the later row in kTesti wins, since m[] assignment
        // overwrites.
        for (const Riga& r : kTesti)
            for (int l = 0; l < 4; ++l)
                m[r.numero + 200 * l] = r.testi[l];
        // Each text pointer is copied into a std::string here. The references that res_suite hands
        // out therefore point into this map, which is never changed after it is built.
        return m;
    }();
    // The same map on every call, so res_suite's two calls (find and end) compare iterators of one
    // map.
    return t;
}

}  // namespace

// Takes an entry with the language's offset already added. testo adds that offset; other callers
// pass the full entry number themselves.
const std::string& res_suite(int entry) {
    // A static empty string, so that an absent entry can be returned by reference too. That
    // reference stays valid for the whole run, like those into the map.
    static const std::string vuoto;
    // An exact lookup with no fallback to Italian. A language whose row is missing shows an empty
    // text rather than another language's text.
    auto it = tabella().find(entry);
    // Empty for an absent entry: a caller that joins texts, as testo_file_ignoto does, then shows
    // only the rest of its message.
    return it == tabella().end() ? vuoto : it->second;
}

// Text n in the language the suite now shows, where n is the Italian number from kTesti.
const std::string& testo(int n) {
    // offset_lingua is 0 until imposta_lingua sets it, and again after reset_suite, so texts read
    // before then come out in Italian. With English set (offset 200), testo(157) reads entry 357,
    // "The requested application is already open."
    return res_suite(n + suite().offset_lingua);
}

}  // namespace alarms
