#pragma once
// The program editor's windows. Form16 is the line editor: as a one-line
// prompt it asks the programming keys for their argument; in its editor
// layout it chooses a deletion, a replacement or an insertion and the lines
// it works on. Form17 asks how to correct the jump targets after an
// insertion, Form21 confirms a deletion.
#include <cstdint>
#include <string>

#include "platform/ui/form.h"

namespace calc {

class Tape;

class Form16 : public ui::Form {
  public:
    Form16();
    void Form_Load() override;
    void Form_KeyPress(int& key_ascii) override;
    void Command1_Click();
    void Command2_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Text1_Change();
    void Text2_Change();
    void Text3_Change();
    // Corrects the Go To and Go Sub targets after a deletion or an insertion
    // and registers every subprogram header again.
    static void cambia();

    // Prompt layout: the answer was given with OK.
    bool risposta_data = false;
    // The prompt accepts only label texts ("label" and more, no brackets).
    bool solo_etichette = false;

  private:
    void ok_editor();
    void ok_richiesta();
    void abilita_ok_se_pronto(bool intervallo);
};

class Form17 : public ui::Form {
  public:
    Form17();
    void Form_Load() override;
    void Form_KeyPress(int& key_ascii) override;
    void Command1_Click();
};

class Form21 : public ui::Form {
  public:
    Form21();
    void Form_KeyPress(int& key_ascii) override;
    void si_Click();
    void no_Click();
};

// Asks for a statement's argument with Form16 as a one-line prompt placed
// below the Tape window: `richiesta` is the prompt text, `preimpostato` the
// answer offered (selected from character `inizio_selezione`), `massimo` the
// longest answer. True when answered: the answer is in argomento_linea.
bool chiedi(Tape& tape, const std::string& richiesta, const std::string& preimpostato,
            int massimo = 20, int inizio_selezione = 0);
// The "For x" prompt: start and end; argomento_linea := "a To b".
bool chiedi_for(Tape& tape);
// A label text: begins with "label" in any case, is longer than five
// characters and holds no "(" or ")".
bool valida_etichetta(const std::string& testo);
// The height that keeps Form16's keys (their top at `cima_tasti`) inside the
// window: at least `altezza`.
int altezza_form16(const ui::Form& f, int altezza, int cima_tasti);
// Every "." not preceded by a digit becomes "0." ("-.5" -> "-0.5").
std::string completa_punto(const std::string& testo);

}  // namespace calc
