#pragma once
// The Tape side of the main window, a part that the main window holds: the
// tape file opened at load, the tape lines every key writes, the key "R" and
// the menu "Tape On/Off", the program recorder's entry point (in
// calc/tape/form1_programma.cpp) and the state-file folder chosen in the save
// dialog.
#include <memory>

#include "calc/engine/form1_parti.h"

namespace calc {

class Form1;

class LatoTapeFinestra final : public LatoTape {
  public:
    explicit LatoTapeFinestra(Form1& f) : f_(f) {}

    void apri_tape() override;
    void formatta2() override;
    void formatta2_singolo() override;
    void tape_1() override;
    void tape_2() override;
    void registratore_Click() override;
    void reg_s_Click() override;
    void inserisci() override;
    void scegli_cartella_stato() override;

  private:
    Form1& f_;
};

// The main window's Tape side part (registered by registra_tape).
std::unique_ptr<LatoTape> crea_lato_tape(Form1& principale);

}  // namespace calc
