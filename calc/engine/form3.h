#pragma once
// The notes window "Note": a free text pad kept beside the calculator while
// finestra_note is 1. A running program's Print statements append the display
// to it. Its menu opens and saves text files, copies, cuts, pastes and prints.
#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/files.h"
#include "platform/ui/form.h"

namespace calc {

class Form3 : public ui::Form {
  public:
    Form3();
    void Form_Activate() override;
    void Form_Resize() override;
    void Form_Unload(int& cancel) override;
    void Form_KeyDown(int& key_code, int shift) override;
    void ling3();

    void apri_Click();
    void salva_Click();
    void copia_Click();
    void taglia_Click();
    void incolla_Click();
    void stampa_Click();
    void esci_Click();
};

// A file chosen in a dialog: its path, and for a save what the dialog saw
// there when it asked the user, for the write to go over that alone
// (rt::Seen; anything for a path given without a look).
struct FileScelto {
    FileScelto(std::string p, rt::Seen v = {}) : percorso(std::move(p)), visto(v) {}
    std::string percorso;
    rt::Seen visto;
};
// The open and save dialogs of the notes: given whether it saves, the text
// file the user chose, or nothing when the user cancelled. The dialogs that
// choose files plug in here; until then nothing is chosen.
using SceltaFileNote = std::function<std::optional<FileScelto>(bool salva)>;
SceltaFileNote& scelta_file_note();

// Told the native path of each file the notes were written to, once it is
// written: a window that shows that file's text takes it again. The Tape
// side plugs in here (its program comment); until then nothing is told.
using NoteScritte = std::function<void(const std::string& nativo)>;
NoteScritte& dopo_salva_note();

// The lines of a text file into the notes box, each followed by CR LF (the
// tape line "CARICA text" first). False, the notes unchanged, when the file
// cannot be read.
bool carica_note(const std::string& percorso);
// The notes text and CR LF written to a text file (the tape line "SALVA
// text" once written), going over only what `visto` saw there. False, an
// existing file unchanged, when it cannot be written (EEXIST: a file that
// came there since the look).
bool salva_note(const std::string& percorso, const rt::Seen& visto = {});

}  // namespace calc
