#pragma once
// The measures window: converts a value between the units of a category,
// exchanges values with the calculator's stack and memories, logs each step
// on the tape and records program lines that a run replays on the hidden
// window.
#include <cstdint>
#include <string>

#include "calc/units/tasti_misure.h"
#include "platform/ui/form.h"

namespace calc {

class Form28 : public ui::Form {
  public:
    Form28();

    // Lifecycle.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void Form_KeyPress(int& key_ascii) override;
    void Form_KeyDown(int& key_code, int shift) override;

    // Categories and unit lists.
    void Option3_Click(int index);
    void Mis1_DropDown();
    void Mis2_DropDown();
    void Mis1_Click();
    void Mis2_Click();
    void Mis1_Change();
    void Mis2_Change();
    void Mis1_KeyPress(int& key_ascii);
    void Mis2_KeyPress(int& key_ascii);
    void Mis1_KeyDown(int& key_code, int shift);
    void Mis2_KeyDown(int& key_code, int shift);
    void tipo_click();
    void Check1_Click();

    // The list of user tables beside the category and its enlarge key.
    void allarga_Click();
    void File1_DblClick();
    void File1_Scroll();
    void File1_Click();
    // The folder the table list shows.
    std::string cartella_tabelle;

    // Keypad, function keys and register keys.
    void Command1_Click(int index);
    void Command2_Click(int index);
    void Regx_Click();
    void Regy_Click();
    void regZ_Click();
    void regT_Click();
    void regr_Click();
    void regs_Click();
    void regu_Click();
    void regv_Click();

    // Boxes and labels: a click cancels a pending Ric or Mem.
    void Num_a_Click();
    void num_da_Click();
    void Label1_Click();
    void Label2_Click();
    void Label3_Click();
    void Label4_Click();

    // Menus.
    void ingombro_Click();
    void primo_Click();
    void suo_Click();
    void suo1_Click();
    void suo2_Click();

    // Texts and colours of the current language.
    void ling28();

    // Display routines: the from box from valore_da, the result box from
    // valore_a, the from box from the value being typed.
    void formatta_mis();
    void formatta2_mis();
    void formatta1_mis();
    // A tape line of testo_tape with x, y and z (when the tape is on).
    void formatta2_mi();

    // Conversion procedures of the fixed categories.
    void lunghezza();
    void area();
    void volume();
    void liquidi();
    void aridi();
    void peso();
    void velocita();
    void temperatura();
    void lavoro();
    void potenza();
    void pressione();
    // Number bases, currencies and the user table.
    void numeri();
    void Valute();
    void altro();

    // Window state.
    double valore_da = 0;
    double valore_a = 0;
    std::string testo_da;
    std::string cifra_mis;
    std::int16_t attesa_ric = 0;
    std::int16_t attesa_mem = 0;
    std::int16_t attesa_dec = 0;
    std::int16_t decimali_mis = 0;
    std::int16_t compatta_mis = 0;
    std::string messaggio_numero;
    std::string messaggio_troppo;
    std::int16_t indice_tabella = 0, lista_estesa = 0, selezione_interna = 0;

    // The kind of the unit chosen in a list, for the keypad and the boxes.
    enum class Tipo { altro, esadecimale, binario };
    Tipo tipo_da() const;
    Tipo tipo_a() const;
    // The chosen category (the first option that is set), -1 when none.
    int categoria() const;

    // Outer heights: whole, compact at load, compact by the menu.
    static constexpr int kAltezzaIntera = 6075;
    static constexpr int kAltezzaCompattaCaricata = 630;
    static constexpr int kAltezzaCompatta = 580;

  private:
    void fuoco();
    void suono();
    void annulla_attese();
    void riempi_lista(ui::Control& lista);
    void scegli_unita(bool da);
    void registro(const char* nome, double& valore, bool x);
    void cifra_memoria(int cifra);
    void calcola();
    void copia();
    void scambia();
    void incolla();
    void cancella_uno();
    void cambia_segno();
    void converti_categoria(int categoria);
    void tasto_lista(int& key_code);
    void imposta_suono(std::int16_t modo);
    Tipo tipo_di(const ui::Control& lista) const;
    // The table at the list's position becomes the one in use.
    void scegli_tabella();
    void riempi_tabelle();
    // The Altro category chosen through its option.
    void scegli_altro();
    // A rate or factor of a table window's row, read as a number; 0 when it
    // reads none.
    static double tasso(ui::Form& tabella, int riga);
    // Set by a conversion that gives no result (a rate of 0).
    bool senza_risultato_ = false;
    // Set by a unit list's numeric-pad key: that key's character is not typed
    // a second time.
    bool salta_carattere_ = false;
};

}  // namespace calc
