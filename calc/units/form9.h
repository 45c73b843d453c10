#pragma once
// The currency table window (Form9) and the user-table window (Form10): a
// question row that unfolds to twenty names and twenty rates or factors.
// The measures window reads their boxes for its unit lists and conversions.
// Their save keys write nothing while a box holds a text the table file
// cannot keep as typed (misure::celle_non_tenute): the window stays unfolded
// and a message names each such box by its row and column on screen, and
// why. After a save the boxes show the texts as the file holds them. They
// open in a free place beside the measures window and the other windows.
#include <functional>
#include <optional>
#include <string>

#include "calc/units/tabelle.h"
#include "platform/ui/form.h"

namespace calc {

class Form9 : public ui::Form {
  public:
    Form9();
    // Shows the window; hidden, it first takes a free place beside the
    // measures window and the other shown windows.
    void apri();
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

  private:
    // cambi.vmc as the boxes showed it after the last read or save: the
    // cells that differ from it are what "salva" writes. Nothing when the
    // file could not be read at the load: the save is then refused.
    std::optional<misure::Tabella> letta_;
    // "Ripristina" since the last read or save: the next save writes the
    // whole table the boxes show.
    bool intera_ = false;
};

class Form10 : public ui::Form {
  public:
    Form10();
    // Shows the window as Form9::apri does.
    void apri();
    void Form_Load() override;
    void Form_Activate() override;
    void ling10();
    void Command1_Click(int index);
    void carica_Click();
    void cancella_Click();
    misure::Tabella tabella();
    void mostra(const misure::Tabella& t);
    // The table file at `percorso` into the boxes; a missing file gives empty
    // rows. A file that cannot be read: text 4025 with the file and why, empty
    // rows, and saves to that file are refused until a table is read or
    // saved; false then.
    bool carica_file(const std::string& percorso);
    // `t`, the table file at `percorso` as read or written, into the boxes.
    void adotta(const std::string& percorso, const misure::Tabella& t);
    // The boxes saved to `percorso`: over the table they were read from, only
    // the cells the user changed (what another calculator saved meanwhile
    // stays); over another file, or after "Cancella", the whole table. False
    // when nothing was written, after text 4025 with the file and why, or
    // the notice of a file not read and not written over. The write goes
    // over only what `visto` saw at the file when the user was asked.
    bool salva_file(const std::string& percorso, const rt::Seen& visto = {});
    // False for the file that could not be read at the last carica_file.
    bool puo_salvare(const std::string& percorso) const;
    // The file the last carica_file read or tried to read.
    const std::string& file_tentato() const { return tentato_; }

    static constexpr int kAltezzaAperta = 5550;
    static constexpr int kAltezzaChiusa = 1020;
    static constexpr int kClientePiegato = 672;

  private:
    struct Origine {
        std::string percorso;  // native path
        misure::Tabella letta;
    };
    // The file the boxes came from, as they showed it after reading or saving.
    std::optional<Origine> origine_;
    // "Cancella" since the table was read or saved: the next save writes the
    // whole table the boxes show.
    bool intera_ = false;
    std::string non_letto_;  // native path of a file that could not be read
    std::string tentato_;
};

// The open and save dialogs of the table files: given whether it saves, the
// path the user chose ("*.vmc"), or nothing when the user cancelled. Until
// the project's file dialogs take this over, nothing is chosen.
using SceltaFileTabella = std::function<std::optional<std::string>(bool salva)>;
SceltaFileTabella& scelta_file_tabella();

// The steps after the open dialog chose a table: the tape line "CARICA MI",
// the 40 records into the user-table window, nome_tabella and zid98o.dmf,
// and the measures window's language routine. False when the file could not
// be read (text 4025 was shown, with the file and why).
bool carica_tabella_utente(const std::string& percorso);
// The steps after the save dialog chose a path: the tape line "SALVA MI",
// ".vmc" added when missing, an existing file only after "Yes", the boxes
// written, nome_tabella and zid98o.dmf. False when nothing was written.
bool salva_tabella_utente(std::string percorso);

}  // namespace calc
