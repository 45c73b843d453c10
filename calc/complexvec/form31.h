#pragma once
// The complex-number window: an eight-level RPN stack of complex numbers,
// entered in polar, rectangular or degree-minute-second form; arithmetic,
// powers, roots, logarithms, the exponential and 24 trigonometric and
// hyperbolic functions; memories A to D and the clipboard; tape lines,
// program lines and its records of the state file.
#include <cstdint>
#include <string>

#include "calc/complexvec/complesso.h"
#include "calc/complexvec/tasti_complessi.h"
#include "calc/engine/recordi_finestra.h"
#include "platform/ui/form.h"

namespace calc {

class Form31 : public ui::Form {
  public:
    Form31();

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;
    void ling31();

    // Entry, display and stack.
    void immetti();
    void mostra();
    void stac();
    void stac_opz();
    void trasforma();
    void sali();
    void scala();
    void fuoco();
    void errore();
    void formatta2_cv();
    void formatta2_singolo_cv();

    // Boxes and switches.
    void vettore_Change();
    void angolo_Change();
    void reale_Change();
    void immaginario_Change();
    void gradi_Change();
    void primi_Change();
    void secondi_Change();
    void casella_GotFocus(const char* nome);
    void vettore_LostFocus();
    void angolo_LostFocus();
    void reale_LostFocus();
    void immaginario_LostFocus();
    void gradi_LostFocus();
    void primi_LostFocus();
    void secondi_LostFocus();
    void Check1_Click();
    void Option1_Click();
    void Option2_Click();

    // Keys.
    void Command2_Click(int index);
    void entra_Click();
    void Command1_Click(int index);
    void esci_Click();

    // Menus.
    void primo_Click();
    void ingombro_Click();
    void suo_Click();
    void suo1_Click();
    void suo2_Click();

    // State of the window.
    cv::StatoCv st;
    std::int16_t immesso = 0, sollevamento = 0, modificato = 0, in_radurovemento = 0;
    std::int16_t errore_cv = 0, modo_memoria = 0, altre_funzioni = 0;
    std::int16_t finestra_compatta = 0, finestra_minima = 0, entra_muto = 0, flag_d = 0;
    double appoggio_cv = 0, fattore_gradi = 0;
    double gradi_val = 0, primi_val = 0, secondi_val = 0;

    bool polare();

  private:
    // The window's records as its load found them.
    RecordiFinestra recordi;
    // A key of Command2 after its frame; false when it was refused or failed.
    bool tasto2(int index);
    void azione2(int index, bool& chiusura, bool& rifiutato);
    // The key groups of azione2.
    void tasto_pila(int index);     // x-y, roll down, last x
    void tasto_memoria(int m);      // A to D after Mem or Ric
    void tasto_incolla(int index);  // the paste key of a box
    void tasto_copia(int index);    // the copy key of a box
    void split_dms();
    void mostra_pagina_funzioni();
    void applica_altezza();
    void riga_tape(const std::string& prima, const char* nome);
    void leggi_stato();
    void scrivi_stato();
    void esegui_funzione(int index);
    void errore_potenza(int numero, const std::string& descrizione);
};

}  // namespace calc
