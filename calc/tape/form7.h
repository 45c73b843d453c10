#pragma once
// The open dialog "Carica": drive, folder and file lists, the chosen path,
// and for formula files the level to load into. What CARICA loads depends on
// the file list's pattern and on who opened it: a saved program or tape (the
// Tape window's key Carica), a formula file, a user table, or a text for the
// notes window.
#include <optional>
#include <string>

#include "calc/tape/archivio.h"
#include "platform/ui/form.h"

namespace calc {

class TabellaReplay;

class Form7 : public ui::Form {
  public:
    Form7();
    void Form_Load() override;
    void Form_Activate() override;
    void Form_KeyDown(int& key_code, int shift) override;
    void Form_Unload(int& cancel) override;

    void File1_Click();
    void File1_DblClick();
    void Image1_Click();
    void Image1_MouseDown(int button, int shift, double x, double y);
    void Image1_MouseUp(int button, int shift, double x, double y);
    void annulla_Click();
    void carica_Click();

    // The pattern of the file list (the kind of file CARICA loads).
    void modello(const std::string& m);
    // The level box of formula loads shown (caption "Carica formula").
    void modo_formule();

    // A load without messages, for the runner: the kind chosen as CARICA
    // chooses it; false when the file could not be loaded (nothing changed).
    bool carica_file();

  private:
    bool carica_programma_scelto(const std::string& percorso);
    bool carica_tape_scelto(const std::string& percorso);
    bool carica_formule_scelte(const std::string& percorso);
    bool carica_testo_scelto(const std::string& percorso);

    // Where the last program load stopped, for CARICA's message.
    FileNonRiuscito non_riuscito_;

  public:
    // Opened by a window that reads the chosen file itself (user tables,
    // notes): CARICA only hands the path back.
    bool restituisce = false;
};

// The open dialog shown modal with `modello` and the path chosen with it, or
// nothing when the user cancelled (user tables, notes).
std::optional<std::string> scegli_file_da_aprire(const std::string& modello);

// The replay rows of "form7" and "form37" lines.
void registra_replay_apri(TabellaReplay& t);

}  // namespace calc
