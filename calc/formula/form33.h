#pragma once
// The integral and derivative window: the integral of the current level's
// formula between two limits (Gauss, also to an infinite upper limit,
// Simpson or the midpoint rule) with progress and cancel, or the derivative
// at w by a central difference. The result goes to x. Each sample point is
// evaluated by the formula panel with w's working copy set to it.
#include <cstdint>
#include <string>

#include "calc/formula/valutatore.h"
#include "platform/ui/form.h"

namespace calc {

class Form33 : public ui::Form {
  public:
    Form33();

    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void ling33();

    void esci_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void coeff_a_Change();
    void coeff_b_Change();
    void intervallo_Change();
    void coeff_a_LostFocus();
    void coeff_b_LostFocus();
    void intervallo_LostFocus();
    void coeff_ok_Click();

    // Opens the window for an integral (key "&int") or a derivative ("&der").
    static void apri(bool derivata);
    // The window's mode for a replayed line (it loads without a key).
    static void imposta_derivata(bool derivata);

    std::int16_t calcolo_in_corso = 0, campo_modificato = 0;
    std::string testo_w_salvato;
    std::int64_t ultimo_ridisegno = 0;

  private:
    void seleziona_tutto(const char* nome);
    void registra_casella(const char* nome);
    void calcola_derivata(double s);
    void calcola_integrale(double s);
    // The value of a text evaluated as the formula; false when it failed.
    bool valuta_testo(const std::string& testo, double& valore);
    // The formula box evaluated with w's working copy as it stands.
    formula::Esito valuta();
    // w set to x, the formula evaluated.
    formula::Esito punto(double x);
    void fine_calcolo(bool riuscito, double valore, const std::string& formula);
    void annulla();
    void pannello_libero();
    void risultato(double valore);
    bool chiusa_ = false;
};

// The angle-menu rule of the main window: one of "&decimali" and the
// degree-minute-second item is always checked.
void regola_menu_angoli();

}  // namespace calc
