#pragma once
// The program-comment window "Info": the free comment of the program being
// written, kept in prog.txt beside the program files. The Tape window's key
// "?" shows it and, when it hides it, writes the comment file.
#include <string>

#include "platform/ui/form.h"

namespace calc {

class Form23 : public ui::Form {
  public:
    Form23();
    void Form_Unload(int& cancel) override;

    // Writes the box into the comment file, as the key "?" does when it
    // hides the window; false when nothing was written: the file could not
    // be written, or it was there but could not be read when the box was
    // filled (the box then does not hold that comment, which stays).
    bool scrivi_commento();
    // The box was filled while a comment file was there that could not be
    // read; cleared by the next refill and when the program is cleared.
    bool commento_non_letto = false;
};

// The comment file of the program files (prog.txt), as a native path.
std::string file_commento();
// Writes the comment box into the comment file (text and CR LF); false when
// it could not be written.
bool salva_commento(const std::string& testo);
// The comment box refilled from the comment file: each line and CR LF;
// emptied when there is none, and when it cannot be read.
void ricarica_commento();

}  // namespace calc
