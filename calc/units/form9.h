#pragma once
// The currency table window (Form9) and the user-table window (Form10): a
// question row that unfolds to twenty names and twenty rates or factors.
// The measures window reads their boxes for its unit lists and conversions.
#include <functional>
#include <optional>
#include <string>

#include "calc/units/tabelle.h"
#include "platform/ui/form.h"

namespace calc {

class Form9 : public ui::Form {
  public:
    Form9();
    void Form_Load() override;
    void Form_Activate() override;
    void ling9();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void command5_Click();
    // The boxes as a table, and a table into the boxes.
    misure::Tabella tabella();
    void mostra(const misure::Tabella& t);

    static constexpr int kAltezzaAperta = 5550;
    static constexpr int kAltezzaChiusa = 1020;
    static constexpr int kClientePiegato = 612;
};

class Form10 : public ui::Form {
  public:
    Form10();
    void Form_Load() override;
    void Form_Activate() override;
    void ling10();
    void Command1_Click(int index);
    void carica_Click();
    void cancella_Click();
    misure::Tabella tabella();
    void mostra(const misure::Tabella& t);

    static constexpr int kAltezzaAperta = 5550;
    static constexpr int kAltezzaChiusa = 1020;
    static constexpr int kClientePiegato = 672;
};

// The open and save dialogs of the table files: given whether it saves, the
// path the user chose ("*.vmc"), or nothing when the user cancelled. Until
// the project's file dialogs take this over, nothing is chosen.
using SceltaFileTabella = std::function<std::optional<std::string>(bool salva)>;
SceltaFileTabella& scelta_file_tabella();

// The steps after the open dialog chose a table: the tape line "CARICA MI",
// the 40 records into the user-table window, nome_tabella and zid98o.dmf,
// and the measures window's language routine. False when the file could not
// be read (text 4025 was shown).
bool carica_tabella_utente(const std::string& percorso);
// The steps after the save dialog chose a path: the tape line "SALVA MI",
// ".vmc" added when missing, an existing file only after "Yes", the boxes
// written, nome_tabella and zid98o.dmf. False when nothing was written.
bool salva_tabella_utente(std::string percorso);

}  // namespace calc
