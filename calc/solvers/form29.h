#pragma once
// The triangle window: a triangle solved from three known values in one of
// five combinations, in degrees or radians; the polygon panel, which finds
// the area of a polygon from its sides and angles and closes it when its
// last side is unknown; exchange lists with the clipboard and the stack.
#include <array>
#include <cstdint>
#include <string>

#include "calc/engine/recordi_finestra.h"
#include "calc/solvers/stato_triangoli.h"
#include "calc/solvers/triangoli.h"
#include "platform/ui/form.h"

namespace calc {

class Form1;

class Form29 : public ui::Form {
  public:
    Form29();

    static constexpr int kAltezza = 6765;
    static constexpr int kAltezzaCompatta = 580;

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;
    void ling29();
    void inizia();

    // Triangle.
    void calcola_Click();
    void Option1_Click(int index);
    void gradi_Click();
    void Text1_LostFocus();
    void Text2_LostFocus();
    void Text3_LostFocus();
    void formatta();
    void segnala();
    void formatta1_tr();
    void formatta2_tr();
    void formatta3_tr();

    // Polygon panel.
    void Command1_Click();
    void Label30_Change();
    void pol_su_Click();
    void pol_giu_Click();
    void Text4_LostFocus();
    void Text5_LostFocus();
    void Text6_LostFocus();
    void Text4_Change();
    void Text5_Change();
    void Text6_Change();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void command5_Click();
    void Command6_Click();
    void Command7_Click();
    void formatta_4();
    void formatta_5();
    void formatta_6();

    // Frame.
    void Combo1_Click();
    void Combo2_Click();
    void chiudi_Click();
    void primo_Click();
    void ingombro_Click();
    void suo_Click();
    void suo1_Click();
    void suo2_Click();

    // Triangle state.
    double lato_a = 0, lato_b = 0, lato_c = 0, altezza_h = 0;
    float angolo_x = 0, angolo_y = 0;
    std::int16_t combinazione = 0;
    double fattore_tri = 0;
    std::string testo_errato = "Errato";
    double valore_tri = 0;
    std::int16_t decimali_tri = 0;
    std::string testo_tri;
    // Polygon state.
    triangoli::Poligono poligono;
    std::int16_t contatore_pol = 100;
    std::int16_t pannello_pol = 0;
    double area_pol = 0;
    std::int16_t ritorno_pol = 0;
    std::int16_t compatto_tri = 0;

    triangoli::StatoTriangoli stato();

  private:
    // The window's records as its load found them.
    RecordiFinestra recordi;
    bool radianti() const;
    void fuoco_1();
    void fuoco_attivo(const char* nome);
    void marca(int rifiutate);
    void disponi(int combinazione);
    void etichette_caselle();
    std::string formatta_valore(double v, int decimali);
    int vertice() const;
    void memorizza(int casella);
    void cambia_pannello();
    void disegna();
    void applica(const triangoli::StatoTriangoli& s);
};

}  // namespace calc
