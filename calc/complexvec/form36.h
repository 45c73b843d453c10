#pragma once
// The vector window: a four-level RPN stack of 3-D vectors in cartesian or
// spherical form (the calculator's angle unit, degree-minute-second entry),
// vector and scalar products, sums, differences, memories A to D, and a
// quaternion mode with its own stack; tape blocks, program lines and its
// records of the state file.
#include <array>
#include <cstdint>
#include <string>

#include "calc/complexvec/tasti_vettori.h"
#include "calc/complexvec/vettori.h"
#include "calc/engine/recordi_finestra.h"
#include "platform/ui/form.h"

namespace calc {

class Form36 : public ui::Form {
  public:
    Form36();

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;
    void ling36();
    void ingombro_Click();

    // The key procedure of all 42 keys.
    void Command1_Click(int index);
    void sali();
    void scendi();
    void q_sali();
    void q_scendi();
    void formatta2_ve();
    void formatta2_singolo_ve();

    // Entry boxes.
    void vettx_Change(int index);
    void vetty_Change(int index);
    void vettz_Change(int index);
    void vettx_LostFocus(int index);
    void vetty_LostFocus(int index);
    void vettz_LostFocus(int index);
    void sreal_Change();
    void svettx_Change();
    void svetty_Change();
    void svettz_Change();
    void sreal_LostFocus();
    void svettx_LostFocus();
    void svetty_LostFocus();
    void svettz_LostFocus();
    void casella_GotFocus(const std::string& nome, int index);

    // Coordinate forms, units and degree entry.
    void Option1_Click();
    void Option2_Click();
    void vettoriale(double x, double y, double z);
    void cartesiana(double r, double phi, double beta);
    void grad_v_Click();
    void radian_v_Click();
    void rad_grad();
    void grad_rad();
    void Check1_Click();
    void grad1_LostFocus();
    void prim1_LostFocus();
    void sec1_LostFocus();
    void grad2_LostFocus();
    void prim2_LostFocus();
    void sec2_LostFocus();

    // State of the window.
    std::int16_t immesso_x = 0, immesso_y = 0, immesso_z = 0;
    std::int16_t immesso_s = 0, immesso_i = 0, immesso_j = 0, immesso_k = 0;
    std::int16_t entrata_modificata = 0, in_caricamento = 0, modo_quaterne = 0;
    std::int16_t salta_click = 0, finestra_minima_ve = 0;
    double modulo_ve = 0, beta_ve = 0, fi_ve = 0;
    ve::Terna operando_a{}, operando_b{};
    double scalare_a = 0, scalare_b = 0;
    double riservato = 0;
    std::array<double, 12> riservati{};
    std::array<std::array<std::string, 4>, 4> testi_ve;
    std::array<std::string, 4> etichette_ve;

    bool polare();
    bool gradi();

  private:
    // The window's records as its load found them.
    RecordiFinestra recordi;
    void cattura_livelli();
    void azione(int index, bool& finito);
    void tasto_quaterna(int index, bool& finito);
    void tasto_finestra(int index, bool& finito);  // the exit and panel keys
    void tasto_vettore(int index);                 // the vector panel's other keys
    void applica_regola_dms();
    void mostra_dms(int quale);
    void entrata_dms(int quale, const char* casella);
    void mostra_entrata();
    void mostra_livello(int k);
    void mostra_quaterna_entrata();
    void mostra_quaterna_livello(int k);
    void fuoco_vettore();
    void fuoco_quaterna();
    void applica_layout();
    void tasto_unita_principale();
    void lascia_componente(int componente);
    void lascia_parte(int parte);
    void scrivi_stato();
    bool leggi_stato();
};

}  // namespace calc
