#pragma once
// The Tape window: fourteen rows of a list that shows the tape log, with its
// value columns in four widths, its page boxes and scroll pages, or the
// program listing with the programming keys. It is loaded hidden at start;
// the main window's key "R" shows it in the tape view.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/form.h"

namespace calc {

// State of the Tape window that other windows read: shown through "R", the
// program-comment window shown, the rows' border, writing key on.
struct StatoTape {
    std::int16_t tape_visibile = 0;
    std::int16_t commento_visibile = 0;
    std::int16_t bordo_righe = 1;
    std::int16_t scrittura_attiva = 0;
};
StatoTape& stato_tape();

// The tape file's path as the program writes it ("...\tape.rg1").
std::string percorso_tape();

class Tape : public ui::Form {
  public:
    Tape();

    static constexpr int kRighe = 14;
    // Heights of the window: tape view, program view; the small layout.
    static constexpr int kAltezzaTape = 4530;
    static constexpr int kAltezzaProgramma = 6870;

    // Lifecycle.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Click() override;
    void Form_Unload(int& cancel) override;

    // Views and layouts.
    void trasforma();
    void piccolo();
    void lingTP();
    void abilita();
    void disabilita();
    void inizio();

    // The rows.
    // Fills the rows of the tape view for scroll value `valore` of the
    // current scroll page: row i shows record N + 1 - valore - i of that page.
    void righe_tape(std::int64_t valore);
    void striscie1();
    void striscie();
    void mostra();
    // After a line was written: the scroll bar's maximum, the page label and
    // value 0 show the newest line at the bottom (salta_scorrimento first).
    void barra_dopo_scrittura();

    // Keys of the tape view.
    void Cancella_MouseDown(int button, int shift, double x, double y);
    void Stampa_MouseDown(int button, int shift, double x, double y);
    void Command1_MouseDown(int button, int shift, double x, double y);
    void Command2_MouseDown(int button, int shift, double x, double y);
    void Command3_MouseDown(int button, int shift, double x, double y);
    void Command5_MouseDown(int button, int shift, double x, double y);
    void Command6_MouseDown(int button, int shift, double x, double y);
    void Command7_Click();
    void VScroll1_Change();
    void VScroll1_Scroll();
    void VScroll2_Change();

    // Keys of the program view; they act in the program view's own work.
    void prog_MouseDown(int button, int shift, double x, double y);
    void Command4_MouseDown(int index, int button, int shift, double x, double y);
    void inizia_MouseDown(int button, int shift, double x, double y);
    void correggi_MouseDown(int button, int shift, double x, double y);
    void rimuovi_MouseDown(int button, int shift, double x, double y);
    void esegui_MouseDown(int button, int shift, double x, double y);
    void stopT_MouseDown(int button, int shift, double x, double y);
    void Salva_MouseDown(int button, int shift, double x, double y);
    void Carica_MouseDown(int button, int shift, double x, double y);
    void istruzioni_MouseDown(int button, int shift, double x, double y);

    // The listing text of program line `linea` (from 0) for the program's
    // print; the program store supplies it.
    std::function<std::string(std::int64_t linea)> listato;
    std::string listato_programma(std::int64_t linea);

    // Focus back to the main window: its formula box when the formula panel
    // is shown, else its ENT key when the window is not shrunk.
    void ridai_fuoco();

    // Window state.
    std::int16_t larghezza_tape = 0;  // 0 normal, 1 x, 2 x and y, 3 x, y and z
    std::int16_t finestra_piccola = 0;
    std::int16_t tape_escluso = 0;
    std::int16_t valore_tape = 0, massimo_tape = 0;
    std::int16_t valore_programma = 0, massimo_programma = 0;
    // The scroll page shown; pagina_tape after every write.
    std::int16_t pagina_vista = 0;

  private:
    void collega_eventi();
    // One width of the tape view (0 to 3) with its key sound.
    void larghezza(int quale);
    // Shows and colours the value columns of row i for the current width.
    void colonne_valori(int riga, bool mostrata);
};

// Builds the controls of the Tape window (tape_layout.cpp).
void costruisci_tape(ui::Form& form);

}  // namespace calc
