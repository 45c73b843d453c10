#pragma once
// The equation window: the degree-4 panel (five coefficient boxes, closed-form
// roots x1 to x4 with their copy and memory keys, the echo of the equation)
// and the degree-16 panel (seventeen coefficient boxes and the iterative
// solver, at once or root by root). Handlers carry the names the program
// lines and the runner use.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "calc/engine/recordi_finestra.h"
#include "calc/solvers/equazioni.h"
#include "calc/solvers/polinomio16.h"
#include "calc/solvers/stato_equazioni.h"
#include "platform/ui/form.h"

namespace calc {

class Form1;

class Form30 : public ui::Form {
  public:
    Form30();

    // Heights of the window (outer, twips).
    static constexpr int kAltezzaCompatta = 580;
    static constexpr int kAltezzaNormale = 4860;
    static constexpr int kAltezzaDopoSuperiore = 4965;
    static constexpr int kAltezzaSuperiore = 7320;

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;
    void ling30();

    // Degree-4 panel.
    void calcola_Click();
    void formatta_eq();
    void text1_GotFocus();
    void Text2_GotFocus();
    void Text3_GotFocus();
    void Text4_GotFocus();
    void Text5_GotFocus();
    void Text1_Change();
    void Text1_LostFocus();
    void Text2_LostFocus();
    void Text3_LostFocus();
    void Text4_LostFocus();
    void Text5_LostFocus();
    void incolla_a_Click();
    void incolla_b_Click();
    void incolla_c_Click();
    void incolla_d_Click();
    void incolla_e_Click();
    void copia1a_Click();
    void copia2a_Click();
    void copia3a_Click();
    void copia4a_Click();
    void copia1b_Click();
    void copia2b_Click();
    void copia3b_Click();
    void copia4b_Click();
    void mem1_Click();
    void mem2_Click();
    void mem3_Click();
    void mem4_Click();
    void mem_a_Click();
    void mem_b_Click();
    void mem_c_Click();
    void mem_d_Click();
    void Command1_Click();

    // Degree-16 panel.
    void run_Click();
    void scomponi_Click();
    void break_Click();
    void canc_m_Click();
    void Precisione_Click();
    void trasforma();
    void Text6_Change(int index);
    void Text6_GotFocus(int index);
    void Text6_LostFocus(int index);
    void Text7_DblClick(int index);
    void Text8_DblClick(int index);
    void Text8_Change(int index);
    void Text9_GotFocus();
    void Text10_GotFocus();
    void Text9_LostFocus();
    void Text10_LostFocus();

    // Frame and menus.
    void sempre_Click();
    void ingombro_Click();
    void suo_Click();
    void suo1_Click();
    void suo2_Click();
    void sup_Click();
    void esci1_Click();
    void esci_Click();

    // Root table: index 1 to 4.
    std::array<double, 5> radice_re{}, radice_im{}, copia_re{}, copia_im{};
    double immaginario_eq = 0;
    double valore_eq = 0;
    std::string testo_eq;
    std::array<std::int16_t, 6> coeff_modificato{};  // 1 to 5
    std::int16_t radice_scelta = 0;

    // Degree-16 panel.
    std::array<double, 34> coefficienti{};
    std::int16_t coeff_invariato = 0;
    std::int16_t interrotto = 0;
    std::int16_t scomposizione = 0;
    std::int16_t scomposizione_sospesa = 0;
    double radice_data_re = 0, radice_data_im = 0;
    equazioni::Polinomio16 risolutore;

    std::int16_t compatta = 0;  // -1 while only the title and menu bar show
    std::int16_t pannello_superiore = 0;

    // The window's records of the state file as they stand now, and applied
    // back (load).
    equazioni::StatoEquazioni stato() const;
    void applica(const equazioni::StatoEquazioni& s);

  private:
    // The window's records as its load found them.
    RecordiFinestra recordi;
    void fuoco_a();
    void suono();
    void errore_imprevisto(int numero, const std::string& descrizione);
    std::string formatta(double v);
    void eco();
    void mostra_radici(const equazioni::Soluzione& s);
    void coeff_lostfocus(int k);
    void incolla(int k);
    void copia(double v);
    void scegli(int k);
    void memorizza(int m);
    void cerca();
    void mostra_passo(const equazioni::Polinomio16::Passo& p);
    void svuota_righe_da_risolvere();
    // A typed root part (Text9, Text10) read into `parte` and shown formatted.
    void parte_data(const char* nome, double& parte);
    // The end of a run: the precision level goes back to 0, or (a stopped
    // step-by-step run) to the level chosen.
    void pulizia(bool azzera_precisione = true);
    void altezza_normale();
    void leggi_stato();
    void scrivi_stato();

    bool livello_da_codice_ = false;
    // The precision level the user chose: the list's when a run starts, or
    // picked since (a step-by-step run then shows its own level in the list).
    int livello_scelto_ = 0;
    bool in_corsa_ = false;
};

}  // namespace calc
