#pragma once
// The About window: the program's name and version, the makers' mark and
// links, and the sheep game's credits. Shown modally from the menu.
#include <string>

#include "platform/ui/form.h"

namespace calc {

// The texts the build sets (web pages, e-mail addresses, mark, credits) and
// the version numbers.
struct DatiInformazioni {
    int maggiore, minore, revisione;
    std::string web[4];
    std::string mail[2];
    std::string marchio, crediti, mail_crediti;
};
const DatiInformazioni& dati_informazioni();

class Form15 : public ui::Form {
  public:
    Form15();
    void Form_Load() override;
    void Form_Activate() override;
    void ok_Click();
    // A link label: a web page opens as it stands, an address as a mail.
    void link_Click(const std::string& etichetta);
};

}  // namespace calc
