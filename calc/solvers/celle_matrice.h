#pragma once
// What the matrix window and the systems window share: a grid of cells whose
// typed values are taken into the shared arrays vettore_x, vettore_y,
// vettore_z (and vettore_d) when a cell is left, the program lines of the
// cells, the main window's formatter, tape and recorder, and the state file.
#include <array>
#include <cstdint>
#include <string>

#include "calc/engine/recordi_finestra.h"
#include "platform/ui/form.h"

namespace calc {

class Form1;

class FinestraCelle : public ui::Form {
  public:
    // Taken-in flag of each cell: [column a..d][row 0..2].
    std::array<std::array<std::int16_t, 3>, 4> acquisito{};
    std::int16_t caricamento = 0;  // -1 while the state records are restored

  protected:
    // `prefisso` of the cells' program lines ("form5.vett", "form6.vett");
    // `colonne` 3 or 4; `matrice`: column a follows campo_modificato and an
    // empty cell records nothing.
    FinestraCelle(const char* nome, const char* prefisso, int colonne, bool matrice);

    static const char* nome_cella(int colonna);  // "vettx", "vetty", "vettz", "vettd"
    static double& elemento(int colonna, int riga);
    ui::Control& cella(int colonna, int riga) { return c(nome_cella(colonna), riga); }

    void cella_change(int colonna, int riga);
    void cella_gotfocus(int colonna, int riga);
    void cella_lostfocus(int colonna, int riga);
    // Events of every cell to the three handlers above.
    void collega_celle();

    // A row from a quadruple memory (components 1 to `colonne`).
    void richiama_riga(int riga, const std::array<double, 5>& memoria);

    std::string formatta(double v);
    // The window's records as its load found them, read and written as the
    // session's load and save settings say.
    RecordiFinestra recordi;
    // The run-time failure of a key: error sound and the unexpected-error
    // message; a running program stops.
    void errore_imprevisto(int numero, const std::string& descrizione);

  private:
    std::string prefisso_;
    int colonne_;
    bool matrice_;
};

}  // namespace calc
