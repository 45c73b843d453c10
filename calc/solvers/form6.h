#pragma once
// The systems window: three equations a x + b y + c z = d solved by
// Cramer's rule, rows loaded from the quadruple memories A to C, the solution
// copied to stack x, y and z.
#include <cstdint>

#include "calc/solvers/celle_matrice.h"
#include "calc/solvers/matrici.h"
#include "calc/solvers/stato_matrici.h"
#include "calc/solvers/tasti_sistemi.h"

namespace calc {

class Form6 : public FinestraCelle {
  public:
    Form6();

    static constexpr int kAltezza = 2976;

    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Activate() override;
    void ling6();
    void Command1_Click(int index);

    void vettx_Change(int index) { cella_change(0, index); }
    void vetty_Change(int index) { cella_change(1, index); }
    void vettz_Change(int index) { cella_change(2, index); }
    void vettd_Change(int index) { cella_change(3, index); }
    void vettx_GotFocus(int index) { cella_gotfocus(0, index); }
    void vetty_GotFocus(int index) { cella_gotfocus(1, index); }
    void vettz_GotFocus(int index) { cella_gotfocus(2, index); }
    void vettd_GotFocus(int index) { cella_gotfocus(3, index); }
    void vettx_LostFocus(int index) { cella_lostfocus(0, index); }
    void vetty_LostFocus(int index) { cella_lostfocus(1, index); }
    void vettz_LostFocus(int index) { cella_lostfocus(2, index); }
    void vettd_LostFocus(int index) { cella_lostfocus(3, index); }

    void formatta2_singolo_si();
    void formatta2_si();

    double determinante = 0;

    matrici::StatoSistemi stato();
    void applica(const matrici::StatoSistemi& s);

  private:
    bool calcola();
};

}  // namespace calc
