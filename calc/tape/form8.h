#pragma once
// The save dialog "Salva": drive, folder and file lists, the name to save
// under, and for formula files the first and last level. What SALVA writes
// depends on the file list's pattern and on who opened it: a saved program
// or tape (the Tape window's key Salva), a formula file, a user table, or
// the notes text. In its Directory mode the key O.K. chooses the state
// file's path instead, kept in direct.cdm.
#include <optional>
#include <string>

#include "calc/engine/form3.h"
#include "platform/ui/form.h"

namespace calc {

class Form8 : public ui::Form {
  public:
    Form8();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int& key_code, int shift) override;
    void Form_Unload(int& cancel) override;

    void File1_Click();
    void File1_DblClick();
    void Text1_Change();
    void Image1_Click();
    void Image1_MouseDown(int button, int shift, double x, double y);
    void Image1_MouseUp(int button, int shift, double x, double y);
    void Image2_Click();
    void Image2_MouseDown(int button, int shift, double x, double y);
    void Image2_MouseUp(int button, int shift, double x, double y);
    void annulla_Click();
    void salva_Click();
    void ok_Click();

    // The pattern of the file list (the kind of file SALVA writes); a tape
    // or program pattern saves the Tape window's tape or program only when
    // the Tape window opened the dialog (`da_tape`), else a text.
    void modello(const std::string& m, bool da_tape = false);
    // The level boxes of formula saves shown (caption "Salva formule").
    void modo_formule();
    // The state-file folder mode (caption "Directory", key O.K.).
    void modo_directory();

    // Opened by a window that writes the file itself (user tables, notes):
    // SALVA only hands the path back.
    bool restituisce = false;

  private:
    // Opened by the Tape window's SALVA: kept by the dialog itself, so that
    // the open dialog's closing, which the Tape window may have opened too,
    // does not turn this save into another.
    bool da_tape_ = false;
    // The folder of the lists followed by the separator.
    std::string cartella_con_separatore();
};

// The save dialog shown modal with `modello` and the path typed or chosen in
// it, with what it saw there when it asked the user (a text) or nothing it
// looked at (a user table, whose window asks itself); nothing when the user
// cancelled.
std::optional<FileScelto> scegli_file_da_salvare(const std::string& modello);

}  // namespace calc
