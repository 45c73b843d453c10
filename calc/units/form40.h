#pragma once
// The constants window: named constants of the file Constants, added and
// changed by the user; a double click copies a value, logs it on the tape and
// records it in a program.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "calc/units/costanti.h"
#include "platform/ui/form.h"

namespace calc {

class Form40 : public ui::Form {
  public:
    Form40();
    void Form_Load() override;
    void Form_Activate() override;
    // The caption and the keys in the current language.
    void ling40();
    void Form_Unload(int& cancel) override;
    void radurove();
    void List1_Click();
    void List1_DblClick();
    void Text1_Change();
    void Text2_Change();
    void aggiungi_Click();
    void cambia_Click();
    void esci_Click();
    void Label1_Click();

    // A list line: its text, the record it came from and where its name and
    // value are joined (the length in bytes of the padded name).
    struct Riga {
        std::string testo;
        int record;
        std::size_t giunzione;
    };
    const std::vector<Riga>& righe() const { return righe_; }

  private:
    double larghezza(const std::string& testo);
    std::vector<Riga> righe_;
};

// The width of a text in the constants window's font (twips); by default the
// forms runtime's measure of the list's font.
misure::MisuraTesto& misura_costanti();

// The address the window's label opens.
std::string indirizzo_costanti();

// Runs a program line of the constants window ("form40.esci",
// "form40.list1"); false when the name is not the window's. A position
// without a line raises error 9.
bool esegui_linea_form40(std::string_view nome, std::string_view argomento);
// The listing text of a recorded line of the constants window.
std::string testo_listato_form40(std::string_view nome, std::string_view argomento);

}  // namespace calc
