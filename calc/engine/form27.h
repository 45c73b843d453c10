#pragma once
// The report window: the amortisation plan or the cash-flow list, 21 rows at
// a time under a header, scrolled with the bar at its right. Each scroll
// draws the rows again from the registers and the list as they are then.
#include <vector>

#include "calc/engine/logica/prospetti.h"
#include "platform/ui/form.h"

namespace calc {

// Puts `finestra` and the main window on top of the others, or releases
// both, as primo_piano says.
void primo_piano_con_principale(ui::Form& finestra);

class Form27 : public ui::Form {
  public:
    Form27();
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void verticale_Change();
    void chiudi_Click();

    // Clears the window and draws its header; kind 0 the amortisation plan,
    // 1 the cash-flow list.
    void intestazione_stampa(int tipo);
    // The rows prima_riga to ultima_riga of each report.
    void stampa_ammortamento();
    void stampa_movimenti();

  private:
    void disegna(const std::vector<RigaProspetto>& righe);
    double riga_y_ = 0;
};

}  // namespace calc
