#pragma once
// The state-file dialogs: Form37 ("Carica") reads a *.95d file of the user's
// choice into the calculator state, Form38 ("Salva un file") writes the
// present state into one.
#include "platform/runtime/files.h"
#include "platform/ui/form.h"

namespace calc {

class Form37 : public ui::Form {
  public:
    Form37();
    void Form_Load() override;
    void Form_Activate() override;
    void File_Click();
    void File_DblClick();
    void carica_Click();
    void annulla_Click();
    // The load itself: nothing when testo_lungo names no *.95d file (true),
    // false when the file could not be loaded (the state unchanged).
    static bool carica_scelto();
};

class Form38 : public ui::Form {
  public:
    Form38();
    void Form_Load() override;
    void Form_Activate() override;
    void File1_Click();
    void File1_DblClick();
    void Text1_Change();
    void salva_Click();
    void annulla_Click();
    // What a look at `percorso` finds: an existing file, nothing, or no
    // answer (rt::look_up), with what it saw in `visto` for the save.
    static rt::Answer fileesiste(const std::string& percorso, rt::Seen& visto);
};

}  // namespace calc
