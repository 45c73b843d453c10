#pragma once
// What a tool window knows of its own records in the state file the main
// window shows, between its load and its closing.
#include <functional>
#include <string_view>

#include "calc/engine/avvisi_file.h"
#include "platform/runtime/records.h"

namespace calc {

// A tool window's own records in the state file, as its load found them,
// and the one way they go between the window and the file. A window loads
// them only while the session loads at start and saves them at its closing
// only while the session saves at exit: the settings, which the main
// window's marks show. A window whose load could not read them shows
// first-run values, which its closing must not write over the records it
// could not show: they stay for a later load. A state file the session did
// not read (stato::non_letto) takes no window's records.
class RecordiFinestra {
  public:
    // Made as the window loads: notes whether the settings file was still
    // unread then, and with it the user's choice to load at start.
    RecordiFinestra();
    // The session loads at start, with the main window there: a window
    // reads its records as it loads.
    static bool da_caricare();
    // The session saves at exit, with the main window there: a window
    // writes its records at its closing.
    static bool da_salvare();
    // The load could not read the records; `errore` is the errno value the
    // failing read left (0 for none: the file was read, its records refused).
    void non_letti(int errore = 0) {
        non_letti_ = true;
        errore_ = errore;
    }
    // Why the load could not read them, for avvisa_file_non_aperto.
    int motivo() const { return errore_ != 0 ? errore_ : kContenutoRifiutato; }
    // Whether the closing may write the records: not where its load could not
    // read them, nor where it skipped them because the settings file was not
    // read yet and the settings read since ask to load at start, nor into a
    // state file the session did not read; when not, the message says that
    // the file was not read at start and is not written over: once a
    // session for the file and the reason, and not for a file the session
    // did not read while the exit runs, which says it itself.
    bool scrivibili() const;

    // Reads the records of the window `finestra` (an owner's name of the
    // state map) from the state file the main window shows, with `leggi`,
    // the busy pointer shown meanwhile; nothing, and false, while the
    // session does not load at start (da_caricare). No file yet, or one that
    // holds nothing of the window (another window made it): false and
    // nothing shown, the window keeps its first-run look. A file that cannot
    // be read, whose place cannot be looked at (a closed folder, a folder or
    // a pipe in its place), or that `leggi` refuses: false after message
    // 4025 with the file and why, noted, so that the closing leaves the
    // file's records as they are.
    bool leggi(std::string_view finestra,
               const std::function<bool(const rt::RecordBuffer&)>& leggi);
    // At the window's closing, while the session saves at exit (da_salvare):
    // puts the window's records with `scrivi` into the state file as it
    // stands (the other windows' records stay) and replaces it whole;
    // message 4025, with the file and why, when that fails (during the exit
    // with the offer to try again). A file there that cannot be read is left
    // as it is, as is every file where the records are not `scrivibili`.
    void scrivi(const std::function<void(rt::RecordBuffer&)>& scrivi) const;

  private:
    bool senza_scelta_ = false;  // loaded before the user's choice was known
    bool non_letti_ = false;
    int errore_ = 0;
};

}  // namespace calc
