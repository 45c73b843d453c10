#pragma once
// What a tool window knows of its own records in the state file the main
// window shows, between its load and its closing.
#include "calc/engine/avvisi_file.h"

namespace calc {

// A tool window's own records in the state file, as its load found them.
// A window whose load could not read them shows first-run values, which its
// closing must not write over the records it could not show: they stay for
// a later load.
class RecordiFinestra {
  public:
    // Made as the window loads: notes whether the settings file was still
    // unread then, and with it the user's choice to load at start.
    RecordiFinestra();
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
    // state file the start refused and could not keep aside; when not, the
    // message says that the file was not read at start and is not written
    // over.
    bool scrivibili() const;

  private:
    bool senza_scelta_ = false;  // loaded before the user's choice was known
    bool non_letti_ = false;
    int errore_ = 0;
};

}  // namespace calc
