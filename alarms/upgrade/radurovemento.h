#pragma once
// The upgrade tool's window and start: one question, Italian above English,
// YES converts the older file found in the data folder, No leaves it.
#include <optional>
#include <string>

#include "alarms/upgrade/conversione.h"
#include "platform/ui/form.h"

namespace alarms {

// The question texts.
inline constexpr const char* kDomandaTempalloIt =
    "Aggiorno il file Tempallo.dat al nuovo formato ?";
inline constexpr const char* kDomandaTempalloEn =
    "Have I to adjourn the Tempallo.dat file to the new format ?";
inline constexpr const char* kDomandaAprIt = "Aggiorno il file Apr98z.dmc al nuovo formato ?";
inline constexpr const char* kDomandaAprEn =
    "Have I to adjourn the Apr98z.dmc file to the new format ?";

class Radurovemento : public ui::Form {
  public:
    Radurovemento();
    void Command1_Click();
    void Command2_Click();
    // What YES runs, set by the start.
    Rilevamento rilevamento;
};

// The start of radurove.
void MainRadurove();
// Another start asked for the window: the tool's while it is shown.
ui::Form* radurove_richiesto();

// The conversion YES runs, on the files of the data folder. Returns the
// message that tells the user what happened.
std::string esegui_conversione(Conversione c);

}  // namespace alarms
