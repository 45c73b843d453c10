#pragma once
// The appointment editor's window: the list of the 365 slots beside the
// controls that edit the selected one, SALVA, CANCELLA, C/T and the pickers.
#include <cstdint>
#include <string>

#include "alarms/model/appuntamento.h"
#include "alarms/model/editor_logic.h"
#include "platform/ui/form.h"

namespace alarms {

// The editor's module variables.
struct Editor {
    Tabella tab;
    std::int16_t rizedez_corrente = 0;
    std::int16_t lista_riempita = 0;
    std::string suono_scelto;
    std::int16_t suono_attivo_scelto = 0;
    std::string foto_scelta;
    std::int16_t foto_attiva_scelta = 0;
    std::string programma_scelto;
    std::string argomento_scelto;
    std::int16_t ripeti_scelto = 0;
    std::int32_t intervallo_scelto = 1;
    // The table was read whole at the start: only then is it written back.
    bool tabella_letta = false;
    // The table shows changes an alarm window made that the file has not
    // taken yet (alarms/model/sospesi.h): they go into the file before any
    // write of the editor's, so that the file's slots are the list's.
    bool sospesi = false;
};
Editor& ed();
void reset_editor();

// The editor's start: single instance, the monitor's program, the table,
// the language, the first slot, the window's place.
void Main();
// Another start asked for the window: the editor's while it is shown.
ui::Form* editor_richiesto();
// The key of the settings store the monitor waits on, cleared on every way
// out of the editor.
void libera_stp();
// Where there is no data folder to use (no home): said with the folder's
// problem and the file the appointments would be in.
void avvisa_supplente();
// Before a write of the file: the changes still to be written that the
// table shows written into it first. False where they could not be
// (testo_guasto tells why): the write must not run.
bool file_allineato();

class Form17 : public ui::Form {
  public:
    Form17();

    // Frame, language and activation.
    void LING17();
    void Form_Load() override {}
    void Form_Activate() override;
    void Form_Unload(int& cancel) override;
    void Check1_Click();
    void guida_Click();
    void esci_Click();

    // List and display.
    void riempi_lista();
    void List1_Click();
    void mostra_rizedez();

    // Saving and deleting.
    // SALVA: the controls into the selected slot, the backup, the slot and
    // the sorted table written. An input refused changes nothing; a write
    // that fails is told, and the slot stays in the table and the list, as
    // typed, to be written by a later SALVA or the closing.
    void inserisci_Click();
    void cancella_Click();
    void canc_tutti_Click();

    // Recurrence lists.
    void giorno_Click();
    void Giorno1_Click();
    void Giorno2_Click();
    void mese_Click();
    void Ricorre_Click();

    // Editing controls.
    void ore_Change();
    void minuti_Change();
    void secondi_Change();
    void seleziona_tutto(const char* box);
    void Tra_Click();
    void Alle_Click();
    void anno_ca_Change();
    void VScroll2_Change();
    void mese1_Click();
    void calend_Click();
    void giorno_ca_DblClick(int index);
    void Check2_Click();
    void Check3_Click();
    void Check4_Click();
    void Combo1_Click();
    void Command1_Click();
    void Command4_Click();
    void Command2_Click();
    void Command5_Click();

    // What a save reads from the controls.
    ModuloEditor modulo();

  private:
    void mostra_date(bool visibili);
    void mostra_ricorrenza(bool visibili);
    void imposta_tipo(std::int16_t tipo);
    Appuntamento* slot_selezionato();
    void mostra_data(double data);
    void riempi_giorni(int anno, int mese);
    void riempi_mesi(int anno);
    void seleziona_intervallo(std::int32_t minuti);
    void apri_picker(bool suono);
    void chiudi_calendario();
    static int indice_sicuro(const ui::Control& lista, int i);
};

}  // namespace alarms
