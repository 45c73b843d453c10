#pragma once
// The two parts of the main window whose code lives above it: the formula
// panel (calc/formula) and the Tape side (calc/tape). The main window
// creates each part at construction from the registry (calc/engine/registri.h),
// binds the part's handlers in its event tables and forwards its own public
// members of the same names to the part. Handler names are those that program
// lines record: never rename them.

namespace calc {

// The formula panel: opening it, its levels, keys and boxes, "=" with its
// progress bar and Stop, and its function keys.
class PannelloFormula {
  public:
    virtual ~PannelloFormula() = default;

    virtual void apri_f_Click() = 0;
    virtual void sali() = 0;
    virtual void scendi() = 0;
    virtual void azzera() = 0;
    virtual void funzione_Click(int index) = 0;
    virtual void funzione_MouseUp(int index, int button, int shift, double x, double y) = 0;
    virtual void Command3_Click(int index) = 0;
    virtual void command3_MouseUp(int index, int button, int shift, double x, double y) = 0;
    virtual void operatore_Click(int index) = 0;
    virtual void operatore_MouseUp(int index, int button, int shift, double x, double y) = 0;
    virtual void registro_Click(int index) = 0;
    virtual void registro_MouseUp(int index, int button, int shift, double x, double y) = 0;
    virtual void cancella_uno_f_Click() = 0;
    virtual void ugual_Click() = 0;
    virtual void val_x_Change(int index) = 0;
    virtual void val_x_GotFocus(int index) = 0;
    virtual void val_x_LostFocus(int index) = 0;
    virtual void val_x_MouseDown(int index, int button, int shift, double x, double y) = 0;
    virtual void display_Change() = 0;
    virtual void display_LostFocus() = 0;
    virtual void display_KeyDown(int& key_code, int shift) = 0;
    virtual void display_MouseDown(int button, int shift, double x, double y) = 0;
    virtual void mem_inv_Change() = 0;
    virtual void mem_inv_LostFocus() = 0;
    virtual void risultat_Click() = 0;
    virtual void uguale_Click() = 0;
    virtual void disabilita() = 0;
    virtual bool mvbarra(int fase, double frazione, bool imposta, bool seconda, bool segue) = 0;
    virtual void tasto_pannello(int index) = 0;
};

// The Tape side: the tape file opened at load, the tape lines every key
// writes, the key "R" and the menu "Tape On/Off", the program recorder's
// entry point, and the state-file folder chosen in the save dialog.
class LatoTape {
  public:
    virtual ~LatoTape() = default;

    virtual void apri_tape() = 0;
    virtual void formatta2() = 0;
    virtual void formatta2_singolo() = 0;
    virtual void tape_1() = 0;
    virtual void tape_2() = 0;
    virtual void registratore_Click() = 0;
    virtual void reg_s_Click() = 0;
    virtual void inserisci() = 0;
    virtual void scegli_cartella_stato() = 0;
};

}  // namespace calc
