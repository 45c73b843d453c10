#pragma once
// The program-comment window "Info": the free comment of the program being
// written, kept in prog.txt beside the program files. The Tape window's key
// "?" shows it and, when it hides it, writes the comment file. Only a text
// the user changed since the box was filled is written, and never silently
// over a comment file put there since the box read it.
#include <string>

#include "platform/runtime/files.h"
#include "platform/ui/form.h"

namespace calc {

class Form23 : public ui::Form {
  public:
    Form23();
    void Form_Unload(int& cancel) override;

    // Writes the box into the comment file, as the key "?" does when it
    // hides the window, where the user changed it since it was filled or
    // last written. A comment file there other than the one the box read
    // (notes saved as the comment, another program) is written over only
    // after the save's question, answered Yes; No leaves it, and the text
    // stays in the box. False when the write was due and failed: the file
    // could not be looked at or written, or it was there but could not be
    // read when the box was filled (the box then does not hold that
    // comment, which stays); errno says why.
    bool scrivi_commento();
    // The box filled from the comment file as it is now: its lines, each
    // with CR LF; empty when there is none, and when it cannot be read.
    void riempi();
    // The box emptied, the comment file gone with the program (what is
    // there now is what the box read).
    void svuota();
    // Whether the box holds a text the user changed since it was filled or
    // last written.
    bool cambiato();
    // The box was filled while a comment file was there that could not be
    // read; cleared by the next refill and when the program is cleared.
    bool commento_non_letto = false;

  private:
    // What the box held when it was filled or last written, and what was at
    // the comment file then (nothing before the box is first filled).
    std::string testo_letto_;
    rt::Seen visto_ = rt::Seen::nothing();
};

// The comment file of the program files (prog.txt), as a native path.
std::string file_commento();
// Writes the comment box into the comment file (text and CR LF), going over
// only what `visto` saw there; false when it could not be written (EEXIST:
// another file came there since).
bool salva_commento(const std::string& testo, const rt::Seen& visto = {});
// The comment box refilled from the comment file: each line and CR LF;
// emptied when there is none, and when it cannot be read.
void ricarica_commento();
// The notes were saved as the file at `nativo`: when that is the comment
// file, a loaded comment box the user left as it was shows it (one with the
// user's changes keeps them, and its write then asks first). Plugged into
// the notes window by installa_commento_note.
void note_salvate(const std::string& nativo);
void installa_commento_note();

}  // namespace calc
