#pragma once
// The matrix window: a reverse-Polish calculator of 3x3 matrices. Matrix X is
// the grid of cells, matrix Y the locked boxes above it; eighteen keys
// combine and move them, compute the determinant and the inverse, exchange
// rows with the quadruple memories and copy the determinant to stack x.
#include <array>
#include <cstdint>

#include "calc/solvers/celle_matrice.h"
#include "calc/solvers/matrici.h"
#include "calc/solvers/stato_matrici.h"
#include "calc/solvers/tasti_matrici.h"

namespace calc {

class Form5 : public FinestraCelle {
  public:
    Form5();

    static constexpr int kAltezza = 5055;
    static constexpr int kAltezzaCompatta = 3660;

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;
    void Form_Deactivate() override {}
    void ling5();
    void ingombro_Click();
    void Command1_Click(int index);

    void vettx_Change(int index) { cella_change(0, index); }
    void vetty_Change(int index) { cella_change(1, index); }
    void vettz_Change(int index) { cella_change(2, index); }
    void vettx_GotFocus(int index) { cella_gotfocus(0, index); }
    void vetty_GotFocus(int index) { cella_gotfocus(1, index); }
    void vettz_GotFocus(int index) { cella_gotfocus(2, index); }
    void vettx_LostFocus(int index) { cella_lostfocus(0, index); }
    void vetty_LostFocus(int index) { cella_lostfocus(1, index); }
    void vettz_LostFocus(int index) { cella_lostfocus(2, index); }

    // Tape writers: grid rows and key row before a key, result rows, stack
    // rows, the determinant row.
    void formatta2_ma();
    void formatta2_singolo_ma();
    void stac_ma();
    void det_ma();

    double determinante = 0;
    std::int16_t richiamo = 0;
    std::array<double, 9> inversa{};
    std::int16_t compatta = 0;

    matrici::StatoMatrici stato();
    void applica(const matrici::StatoMatrici& s);

    // X, Y (top row first) and last X as matrices.
    static matrici::Matrice matrice_x();
    static matrici::Matrice matrice_y();
    static matrici::Matrice ultima_x();

  private:
    // The key groups of Command1_Click.
    void tasto_aritmetica(int index);  // the product, x, /, + and -
    void tasto_pila(int index);        // last X, x-y, giu
    void tasto_memoria(int riga);      // A, B, C: store or recall a row
    void tasto_determinante(bool inversa_richiesta);
    void mostra_x();
    void y_da_x();
    void salva_ultima();
    void scrivi_x(const matrici::Matrice& m);
    void scrivi_y(const matrici::Matrice& m);
    void fuoco();
    void disponi();
    std::array<std::string, 3> testi_riga(int riga);
};

}  // namespace calc
