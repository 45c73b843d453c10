#pragma once
// What a tool window knows of its own records in the state file the main
// window shows, between its load and its closing.

namespace calc {

// A tool window's own records in the state file, as its load found them.
// A window whose load could not read them shows first-run values, which its
// closing must not write over the records it could not show: they stay for
// a later load.
class RecordiFinestra {
  public:
    // The load could not read the records; `errore` is the errno value the
    // failing read left (0 for none).
    void non_letti(int errore = 0) {
        non_letti_ = true;
        errore_ = errore;
    }
    // Whether the closing may write the records; when not, message 4025 says
    // that nothing was written, naming the state file and why.
    bool scrivibili() const;

  private:
    bool non_letti_ = false;
    int errore_ = 0;
};

}  // namespace calc
