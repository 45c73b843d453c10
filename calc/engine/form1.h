#pragma once
// The main window of the calculator: the display band, the RPN key panel and
// the formula panel, and its menus. Its load steps apply the settings and a
// loaded state; its unload writes the settings and the window's place, closes
// the other windows, writes the state and formulas files and ends the program.
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "calc/engine/form1_parti.h"
#include "calc/engine/logica/pecore.h"
#include "platform/ui/form.h"
#include "platform/ui/placement.h"
#include "platform/ui/surface.h"

namespace calc {

struct AzioneTastiera;
namespace strumenti {
struct Strumento;
}
// True while an n or i search runs: it gives the loop turns, and the main
// window's keys are ignored meanwhile, so that none changes the registers or
// the stack that the search then writes over.
bool& ricerca_tvm_in_corso();

class Form1 : public ui::Form {
  public:
    Form1();

    // Lifecycle.
    void Form_Load() override;
    void Form_Unload(int& cancel) override;
    void Form_Click() override;
    void Form_DblClick();
    void Form_MouseMove(int button, int shift, double x, double y);

    // Applies the state variables to the window (after a state file was read).
    void inizializzazione();

    // Window state.
    std::int16_t calcolatrice_piccola = 0;  // -1 while the window has its compact height
    std::int16_t salta_registri = 0;        // -1: the next display change skips the registers

    // Procedures of the window.
    void ling1();
    void colora();
    void ripristina();
    void iniz_finanz();
    void iniz_calend();
    void iniz_trigon();
    void imposta();

    // Keys of the RPN panel.
    void off_Click();
    void entra_Click();
    void entra_GotFocus();
    void Command1_Click(int index);
    void Command1_MouseUp(int index, int button, int shift, double x, double y);
    void tasto_Click(int index);
    void command5_Click(int index);
    void command5_MouseUp(int index, int button, int shift, double x, double y);
    void Command2_Click(int index);
    void command2_MouseUp(int index, int button, int shift, double x, double y);
    void decimali_Click();
    void numero_periodi_Click();
    void interesse_Click();
    void valore_attuale_Click();
    void movimenti_periodici_Click();
    void valore_futuro_Click();
    void ammortamento_Click();
    void anticipati_Click();
    void carica_Click();
    void salva_Click();
    void apri_f_Click();
    void Command6_Click();
    void Pasqua_Click();
    void registratore_Click();
    void Sveglia_Click();
    void indgr_Click();
    void mantissa_Click();
    void visualizzatore_Change();
    void calend_DblClick();
    void Timer1_Timer();

    // Keys and boxes of the formula panel: forwarded to the panel part.
    void funzione_Click(int index);
    void funzione_MouseUp(int index, int button, int shift, double x, double y);
    void Command3_Click(int index);
    void command3_MouseUp(int index, int button, int shift, double x, double y);
    void operatore_Click(int index);
    void operatore_MouseUp(int index, int button, int shift, double x, double y);
    void registro_Click(int index);
    void registro_MouseUp(int index, int button, int shift, double x, double y);
    void cancella_uno_f_Click();
    void ugual_Click();
    void val_x_Change(int index);
    void val_x_GotFocus(int index);
    void val_x_LostFocus(int index);
    void val_x_MouseDown(int index, int button, int shift, double x, double y);
    void display_Change();
    void display_LostFocus();
    void display_KeyDown(int& key_code, int shift);
    void display_MouseDown(int button, int shift, double x, double y);
    void mem_inv_Change();
    void mem_inv_LostFocus();
    void risultat_Click();
    void risultat_DblClick();

    // Photo album and sheep game.
    void Option1_Click(int index);
    void Combo1_Click();
    void Command4_Click();
    void Command7_Click();
    void Command8_Click();
    void Image1_Click();
    void VScroll1_Change();
    void VScroll1_GotFocus();
    void VScroll1_Scroll();
    void Timer3_Timer();
    void sequenza();
    void fuoco_formula();
    std::int16_t diapositive_attive = 0;  // -1 while the slide show runs
    // Sheep game (calc/engine/form1_pecore.cpp): the flock, the start time
    // (seconds since midnight), the best time in seconds (-1: none yet), and
    // the field, sprite sheet and buffer of the hidden picture boxes Picbkg,
    // Picspr and Picbuf.
    void Form_Paint() override;
    void prepara_pecore();
    pecore::Gregge gregge;
    double inizio_pecore = 0;
    int tempo_migliore = -1;
    ui::Surface campo_pecore, sprite_pecore, buffer_pecore;

    // Menus.
    void guida_Click();
    void ita_Click();
    void deu_Click();
    void eng_Click();
    void spa_Click();
    void grde_Click();
    void grna_Click();
    void eur_Click();
    void usa_Click();
    void uscita_Click();
    void apertura_Click();
    void dirsal_Click();
    void piano_Click();
    void reg_s_Click();
    void sinistra_Click();
    void cal_Click();
    void GuI_Click();
    void Fine_Click();
    void M_colore_Click();
    void suo1_Click();
    void suo_Click();
    void suo2_Click();
    void tasti_Click();
    void info_Click();
    void aiuto_Click();

    // Language, menus and options.
    void Form_Activate() override;
    // The window comes back: the display shows x and ENT takes the focus.
    void Form_GotFocus() override;
    // -1 after a key opened another window, so that its mouse-up leaves the
    // focus there; the window's activation clears it.
    std::int16_t finestra_appena_aperta = 0;
    // A language menu: lingua, settings record 14 at once, the language routine.
    void scegli_lingua(const char* codice);
    // The settings the start could not read, read since: the user's settings
    // put in force in this window and the open ones (language, colours,
    // menus, date format, photos); the panel and level in use stay.
    void applica_impostazioni();
    // The settings as the menus and the photo area show them, each on its own
    // (the load and applica_impostazioni run them as separate steps).
    void mostra_gradi();
    void mostra_formato();
    // The dates FIN mode shows (its date line, the display, the entry being
    // typed) put in the other order, x with them: the order changed.
    void scambia_date_mostrate();
    // Every mark the settings drive, taken from the shared state, the one
    // place they are kept: the language, degrees, date-format, save-at-exit,
    // load-at-start, Tape, left-justified and sound marks, the "S"/"C" mark
    // and the degrees indicator. Run at each late read and whenever a menu
    // opens, so that a mark never holds a value the session no longer has.
    void mostra_menu_impostazioni();
    void suono_Click();
    void mostra_numero_foto();
    void mostra_cartella_foto();
    // While the settings file the start could not read still cannot be read,
    // it is looked at again each second; read, its settings are put in force.
    void rilettura_Timer();
    // Focus back to ENT unless recording or showing the program.
    void ridai_fuoco_entra();

    // RPN panel: formatter, key state, entry, operations.
    // The formatter: da_formattare -> formattato; display_esponenziale := 0.
    void formatta();
    // Shows the number being typed in the display.
    void formatta1();
    // Reports the calculator error in codice_errore (the display or the
    // formula result box), or the current run-time error in a message box.
    void errore();
    // Reports a run-time error caught by a handler: it is the current error
    // while errore() runs.
    void errore_imprevisto(const std::exception& e);
    // Runs one step of a handler: a run-time error inside it is reported
    // through errore_imprevisto with `numero` as the second line of the box;
    // numero_errore is 0 again after the step.
    void passo_protetto(const std::function<void()>& passo, std::int32_t numero = 0);
    // errore_programma of an error reported without a code, so that a running
    // program stops; the step window shows text 4000 ("Errore") for it.
    static constexpr std::int16_t kErroreSenzaCodice = -1;
    // The display shows x through the formatter.
    void mostra_x();
    void scala();
    void annulla_esp();
    // Ends a Ric left waiting from FIN or CAL mode (the FIN half alone for
    // the date delimiter).
    void controllo_ritorni();
    void controllo_ritorno_fin();
    // The key state after a memory or dec key's digit.
    void ritorno_stato();
    // Function keys Mem, Ric, esp, CaS and backspace.
    void tasto_mem();
    void tasto_ric();
    void tasto_esp();
    void cambia_segno();
    void cancella_uno();
    // Tape hooks of the keys: the line of a number typed just before a key
    // (once per number) and the line of testo_tape with x, y and z.
    virtual void tape_numero();
    virtual void tape_operazione();
    // Tape lines.
    // The line of a typed number (once) and the line of testo_tape with x, y
    // and z; tape_1 appends linea_tape and redraws the Tape window's rows,
    // tape_2 only redraws them (calc/tape/form1_tape.cpp).
    void formatta2();
    void formatta2_singolo();
    void tape_1();
    void tape_2();
    // Stores linea_programma as a program line (writing mode).
    virtual void inserisci();
    // Calendar mode's date entry: adds cifra to the typed date, checks and
    // splits the typed date, shows the weekday.
    void immissione_date();
    void controllo_data();
    void nome_giorno();
    std::int16_t numero_su_tape = 0;  // -1 once the typed number is on the tape
    std::int16_t decina_memoria = 0;  // -1: the next memory digit names 10 + digit

    // Finance, dates and trigonometry keys.
    // Common frame of the five time-value keys: focus, sound, the program
    // line in writing mode (false: the key stops there).
    bool inizio_tasto_tvm(const char* nome);
    // Store, recall or solve register `registro` (0 n, 1 i, 2 PV, 3 PMT, 4 FV).
    void tasto_registro(int registro);
    // sin, cos, tan and arc tangent of the TRI layout (0 to 3).
    void tasto_trigonometrico(int funzione);
    void cambia_unita_angolo();
    // FIN mode's dated cash flows (calc/engine/form1_flussi.cpp): the date
    // or day-count key, the amount key, the yearly-rate key (states 12 and
    // 13) and "r&un"; the cash-flow report of key 24.
    void tasto_data_flussi();
    void tasto_importo_flussi();
    void tasto_tasso_flussi();
    void run_flussi();
    void prospetto_flussi();
    // Keyboard (calc/engine/form1_tastiera.cpp): characters and keys press
    // the window's keys; Home, End, Page Up and Page Down walk the cash flows.
    void Form_KeyPress(int& key_ascii) override;
    void Form_KeyDown(int& key_code, int shift) override;
    bool own_alt_key(int key_code) const override;
    void esegui_azione(const AzioneTastiera& azione);
    void mostra_movimento_tastiera(int n);
    bool decimale_tastierino_ = false;  // the keypad's decimal key is down
    // Refreshes the registers and memories windows that are shown.
    void aggiorna_finestre_valori();
    // -1 while "r&un" searches: the keys of the window are ignored meanwhile.
    std::int16_t calcolo_flussi_in_corso = 0;
    // CAL mode: the D/gg key, today's label, the weekday label of slot 2.
    void tasto_giorni();
    void calenda();
    void nome_gio();
    // The parts of the last date text read (day, month and year texts).
    std::string testo_giorno, testo_mese, testo_anno;

    // Formula panel (the panel part, calc/formula/form1_pannello.cpp).
    void sali();
    void scendi();
    // Clears every check flag and takes the register boxes over.
    void azzera();
    // Evaluates the current level's formula into risultato_formula.
    void uguale_Click();
    // Shows the progress bar and the Stop key, disables the panel.
    void disabilita();
    // A progress report of the running evaluation: true when Stop was pressed.
    bool mvbarra(int fase, double frazione, bool imposta, bool seconda, bool segue);
    // The function keys of the formula panel (command5 while it is shown).
    void tasto_pannello(int index);
    double risultato_formula = 0;
    std::int16_t errore_formula = 0;
    // The last evaluation failed at its point (a reduction error or an
    // unexpected failure): a driver's point that has no value.
    bool punto_fallito = false;
    std::int16_t interruzione = 0;
    std::int16_t display_grande = 0, casella_ingrandita = 0, inferiore_visibile = 0;
    std::int16_t ultimo_inserimento = 1;
    std::int16_t formula_modificata = 0, formula_toccata = 0, casella_modificata = 0;
    // Ticks of the last report that acted, of the last event-loop turn.
    std::int64_t ultimo_passo_barra = 0, ultimo_turno = 0;
    double segno_fase = 0;
    // True while an evaluation runs: nothing starts another meanwhile.
    bool valutazione_in_corso = false;
    // Edits of the formula or the boxes made while an evaluation ran.
    int modifiche_pannello = 0;
    // Called at each progress report (tests slow an evaluation down with it).
    std::function<void()> ad_ogni_rapporto;

    // The window's parts that live above it, created at construction.
    PannelloFormula& pannello();
    LatoTape& lato_tape();

  private:
    // Settings the start could not read, at the exit: read now and put in
    // force, or the user told which work is not saved and why, with the
    // offer to try again; asked once.
    void impostazioni_per_uscita();
    bool impostazioni_chieste_ = false;
    std::unique_ptr<PannelloFormula> pannello_;
    std::unique_ptr<LatoTape> lato_tape_;

    // Function keys.
    // The action of function key `index` after the dispatcher's common frame.
    void tasto_funzione(int index);
    // A key that opens a tool window, by its row of the table of tool keys.
    void tasto_strumento(const strumenti::Strumento& riga);
    void tasto_modo(int index);  // TRI, FIN, CAL
    void apri_strumento(int index, const std::optional<ui::Corner>& posto);
    void tasto_memorie();          // memories window
    void tasto_registri();         // registers window
    void tasto_note();             // notes window
    void tasto_angolo(int index);  // c.gra, c.rad and the two DMS keys
    void tasto_copia();
    void tasto_incolla();
    bool incolla_data();
    void tasto_sci();
    void tasto_leasing();
    void tasto_canoni();  // advance payments of leasing
    void tasto_compatta();
    void tasto_costanti();  // the constants list

    // Steps of the digit keys, the memory keys and the operation keys.
    void cifra_normale(int index);
    void cifra_esponente();
    void cifra_memoria(int index);
    void cifra_decimali(int index);
    void cifra_data(int index);
    void operazione(int index);
    void lista_movimenti(int index);
    void mostra_movimento(int n, int tasto);
    void aggiorna_memorie();
    // The run-time error being reported (0: none).
    int errore_corrente_ = 0;
    std::string descrizione_corrente_;

    void collega_eventi();
    void apri_tape();
    void raccogli_didascalie();
    void scarica_altre_finestre();
};

// Month and day of a date text "dd/mm/yyyy" swapped ("31/08/1869" ->
// "08/31/1869") when it has "/" at position 3; other texts unchanged.
std::string scambia_giorno_mese(const std::string& data);

}  // namespace calc
