#pragma once
// The print-range window "Print": everything, or a range of tape pages or of
// program lines. It is shown modally by the Tape window's print key and
// leaves its answer in the print variables.
#include <cstdint>

#include "platform/ui/form.h"

namespace calc {

// Shared between the Tape window and the range window.
struct DatiStampa {
    double pagine_stampa = 0;           // pages of the tape offered; 0 for the program
    double stampa_da = 0;               // 2 by default; the typed start + 2 after a range
    double stampa_a = 0;                // the default end, or the typed end + 1
    std::int16_t stampa_annullata = 0;  // -1 when left with "EXIT"
};
DatiStampa& dati_stampa();

class Form24 : public ui::Form {
  public:
    Form24();
    void Form_Load() override;
    void Option1_Click();
    void Option2_Click();
    void Command1_Click();
    void esci_Click();

  private:
    void mostra_intervallo(bool mostra);
};

}  // namespace calc
