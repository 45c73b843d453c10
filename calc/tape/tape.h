#pragma once
// The Tape window: fourteen rows of a list that shows the tape log, with its
// value columns in four widths, its page boxes and scroll pages, or the
// program listing with the programming keys. It is loaded hidden at start;
// the main window's key "R" shows it in the tape view.
#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "calc/tape/tasti_programma.h"
#include "platform/ui/form.h"

namespace calc {

// State of the Tape window that other windows read: shown through "R", the
// program-comment window shown, the rows' border, writing key on.
struct StatoTape {
    std::int16_t tape_visibile = 0;
    std::int16_t commento_visibile = 0;
    std::int16_t bordo_righe = 1;
    std::int16_t scrittura_attiva = 0;
};
StatoTape& stato_tape();

// The tape file's path as the program writes it ("...\tape.rg1").
std::string percorso_tape();

// The message of a tape file that the load could not open: the file's path
// (native) and the reason for TapeIlleggibile's `errore`, in the language in
// use, after the note that the run does not write the tape.
std::string testo_tape_illeggibile(const std::string& percorso, int errore);

// A change the tape file did not take (a line, a separator taken away), told
// as the calculator tells a file it could not write: text 4025, the tape's
// path and why, in the language in use. Told once; the tape then pauses,
// and the next failures for the same reason are quiet until a line is
// written again. Never stops the calculation.
void avvisa_tape_non_scritto(const std::runtime_error& errore);

class Tape : public ui::Form {
  public:
    Tape();

    static constexpr int kRighe = 14;
    // Heights of the window: tape view, program view; the small layout.
    static constexpr int kAltezzaTape = 4530;
    static constexpr int kAltezzaProgramma = 6870;

    // Lifecycle.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Click() override;
    void Form_Unload(int& cancel) override;

    // Views and layouts.
    void trasforma();
    void piccolo();
    void lingTP();
    // The captions of the keys and of the window in the current language.
    void didascalie_lingua();
    void abilita();
    void disabilita();
    void inizio();

    // The rows.
    // Fills the rows of the tape view for scroll value `valore` of the
    // current scroll page: row i shows record N + 1 - valore - i of that page.
    void righe_tape(std::int64_t valore);
    void striscie1();
    void striscie();
    void mostra();
    // After a line was written: the scroll bar's maximum, the page label and
    // value 0 show the newest line at the bottom (salta_scorrimento first).
    void barra_dopo_scrittura();

    // Keys of the tape view.
    void Cancella_MouseDown(int button, int shift, double x, double y);
    void Stampa_MouseDown(int button, int shift, double x, double y);
    void Command1_MouseDown(int button, int shift, double x, double y);
    void Command2_MouseDown(int button, int shift, double x, double y);
    void Command3_MouseDown(int button, int shift, double x, double y);
    void Command5_MouseDown(int button, int shift, double x, double y);
    void Command6_MouseDown(int button, int shift, double x, double y);
    void Command7_Click();
    void VScroll1_Change();
    void VScroll1_Scroll();
    void VScroll2_Change();

    // Keys of the program view; they act in the program view's own work.
    void prog_MouseDown(int button, int shift, double x, double y);
    void Command4_MouseDown(int index, int button, int shift, double x, double y);
    void inizia_MouseDown(int button, int shift, double x, double y);
    void correggi_MouseDown(int button, int shift, double x, double y);
    void rimuovi_MouseDown(int button, int shift, double x, double y);
    void esegui_MouseDown(int button, int shift, double x, double y);
    void stopT_MouseDown(int button, int shift, double x, double y);
    void Salva_MouseDown(int button, int shift, double x, double y);
    void Carica_MouseDown(int button, int shift, double x, double y);
    void istruzioni_MouseDown(int button, int shift, double x, double y);

    // The listing text of program line `linea` (from 0) for the program's
    // print; the program store supplies it.
    std::function<std::string(std::int64_t linea)> listato;
    std::string listato_programma(std::int64_t linea);

    // Program store, listing and view (tape_programma.cpp, traduttore.cpp).
    // Opens prog.pra and prog.prb (an empty program when missing) and reads
    // numero_linee from record 1.
    void apri_programma();
    // Writes valore_intestazione into the table record of the header letter
    // that linea_programma begins with.
    void etichette();
    // Fills the fourteen program rows from prog.prb for the scroll value.
    void prog_in();
    // Reopens the program files after a bad-file-number error (52).
    void err_prog(int errore);
    // Runs `passo`; on a bad file number (52) the program files reopen and it
    // is tried once more. Any other error, or a second failure, goes on.
    void con_riapertura(const std::function<void()>& passo);
    // The listing text of the raw line in linea_programma, in place.
    void traduci();
    void traduci_form();
    void logiche();
    // The program view's branch of the scroll handler and of Cancella.
    void scorri_programma();
    void cancella_programma();
    // End of every edit but a running replacement or insertion.
    void fine_modifica();
    // Ends an open insertion: the marker leaves, the later lines move back
    // up, the jump targets follow (Form17 asks how when lines were inserted).
    void fine_inserimento();
    // The program line k as raw text and as listing text.
    std::string riga_programma(std::int64_t k);
    // Key T: the tape of a run on (red) or off (light green).
    void scambia_tape();
    std::string listato_riga(std::int64_t k);
    // Runs one line parsed into nome_linea / argomento_linea at pointer p
    // (program runner, esecuzione.cpp); the statements of the programming
    // keys are tried before the replay table.
    std::string nome_linea;

    // Run state.
    std::int16_t stop_programma = 0;
    std::int16_t suono_salvato = 0;
    std::int16_t europeo_salvato = 0;
    std::int16_t in_sottoprogramma = 0;
    std::int16_t livello_sottoprogramma = 0;
    std::int16_t livello_gosub = 0;
    std::int16_t livello_for = 0;
    std::array<std::int16_t, 101> ritorni_sottoprogramma{}, ritorni_gosub{}, conteggi_for{},
        righe_for{};
    std::int16_t vista_quaterne = 0;
    std::int16_t primo_passo = 0;
    bool note_usate = false;
    // Runs under way (the Run key, a subprogram key): keys pressed while a
    // program runs leave esecuzione_in_corso as the run set it.
    int corse_aperte = 0;
    // A program loaded by a running one: 1 the run ends, 2 a new run starts.
    std::int16_t esito_caricamento = 0;
    double valore_argomento = 0;
    // Editor state.
    std::int16_t cancellazione_fatta = 0;
    float ultima_cancellata = 0;
    float prima_cancellata = 0;
    std::int16_t scelta_riferimenti = 0;
    // The records of prog.pra and prog.prb past the line count when the
    // editor opened: an insertion gives back what it wrote past its end.
    struct Coda {
        std::int64_t presenti = 0;  // records the file held
        std::int64_t primo = 0;     // number of the first record kept
        std::vector<std::string> record;
    };
    Coda coda_pra, coda_prb;
    // Continuation records still to come after a recorded head line: they
    // are stored as lines but never taken for subprogram headers.
    std::int16_t pezzi_attesi = 0;

    // Focus back to the main window: its formula box when the formula panel
    // is shown, else its ENT key when the window is not shrunk.
    void ridai_fuoco();

    // Window state.
    std::int16_t larghezza_tape = 0;  // 0 normal, 1 x, 2 x and y, 3 x, y and z
    std::int16_t finestra_piccola = 0;
    std::int16_t tape_escluso = 0;
    std::int16_t valore_tape = 0, massimo_tape = 0;
    std::int16_t valore_programma = 0, massimo_programma = 0;
    // The scroll page shown; pagina_tape after every write.
    std::int16_t pagina_vista = 0;

  private:
    // What a programming key records while a program is written.
    void scrivi_tasto_programma(int index, bool sottoprogramma);
    struct Corsa;
    // One run from its start to its end; true when a program loaded by the
    // run asks for a new run.
    bool corsa_completa();
    // The run itself, and the end of a run that failed on an error.
    bool corsa();
    void corsa_fallita(const std::exception& errore);
    void fine_corsa_normale(bool marcatore);
    void fine_corsa_stop();
    void registra_chiamata();
    void collega_eventi();
    // One width of the tape view (0 to 3) with its key sound.
    void larghezza(int quale);
    // Shows and colours the value columns of row i for the current width.
    void colonne_valori(int riga, bool mostrata);
};

// Builds the controls of the Tape window (tape_layout.cpp).
void costruisci_tape(ui::Form& form);

}  // namespace calc
