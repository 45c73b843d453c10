#pragma once
// The colours window: chooses the colours of the main window and of six
// tool windows through hue, saturation and luminosity or red, green and
// blue. Shown modally from the main window's menu.
#include "calc/engine/logica/colori_logica.h"
#include "calc/engine/logica/colori_slot.h"
#include "platform/ui/form.h"

namespace calc {

class Colori : public ui::Form {
  public:
    Colori();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;

    void calcola();
    void RICALCOLA();
    void posiziona();
    void dipingi();
    void righe();

    void Option_Click(int opzione);  // Option1 to Option11
    void Option12_Click(int bersaglio);
    void Command1_Click();   // OK
    void Command9_Click();   // ANNULLA
    void command2_Click();   // ANNULLA TUTTO
    void Command10_Click();  // OFF

    const colori::Modello& modello() const { return m_; }

  private:
    void casella_hsl_cambiata(const char* nome);
    void casella_rgb_cambiata(const char* nome);
    void campo_muovi(double x, double y);
    void striscia_muovi(double y);
    // Chooses an option without running its click.
    void scegli(ui::Control& opzione);

    colori::Modello m_;
    bool guardia_hsl_ = false, guardia_rgb_ = false;
    bool silenzio_ = false;
    bool trascina_campo_ = false, trascina_striscia_ = false;
    Rgb saturati_{127, 127, 127};
};

}  // namespace calc
