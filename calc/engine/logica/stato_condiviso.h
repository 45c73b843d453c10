#pragma once
// The calculator's shared state as data: every variable that more than one
// window, the tape recorder or the program runner reads or writes. The one
// instance of the run lives in the engine (sh() in calc/engine/shared.h); the
// codecs of the state, settings and formulas files read and write it as an
// argument. The members keep the widths the state and settings files store
// them at (Integer int16_t, Long int32_t, Single float, Double double). Arrays
// keep their bounds: an array written name(0 To n) has n + 1 elements.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "calc/engine/logica/stato_tasti.h"
#include "platform/runtime/numtext.h"

// The window kept on top: an opaque pointer here, used by the engine only.
namespace ui {
class Form;
}

namespace calc {

// A text of exactly N characters: an assignment pads with spaces on the right
// or cuts. Reads as the whole padded text.
template <std::size_t N>
class FixedText {
  public:
    FixedText() : text_(N, ' ') {}
    FixedText(std::string_view v) : text_(rt::fixed_width(v, N)) {}
    FixedText& operator=(std::string_view v) {
        text_ = rt::fixed_width(v, N);
        return *this;
    }
    FixedText& operator=(const std::string& v) { return *this = std::string_view(v); }
    FixedText& operator=(const char* v) { return *this = std::string_view(v); }
    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }
    static constexpr std::size_t width = N;
    bool operator==(std::string_view v) const { return text_ == v; }

  private:
    std::string text_;
};

struct Shared {
    // Stack and last x.
    double stackx = 0, stacky = 0, stackz = 0, stackt = 0;
    double stackr = 0, stacks = 0, stacku = 0, stackv = 0;
    double ult_x = 0;
    double stack_appoggio = 0;

    // Memories: memorie(0 To 21); quadruple memories A to D with their
    // components 1 to 4 at indexes 1 to 4 (element 0 unused).
    std::array<double, 22> memorie{};
    std::array<double, 5> mem_a{}, mem_b{}, mem_c{}, mem_d{};

    // Display and number entry.
    double da_formattare = 0;
    std::string formattato;
    float display_esponenziale = 0;
    std::int16_t decimali = 0;
    std::int16_t formato_sci = 0;
    std::int16_t nuovo_numero = 0;
    std::int16_t immissione = 0;
    std::int16_t registro_caricato = 0;
    std::string testo_immissione;
    std::string cifra;
    double mantissa = 0, esponente = 0;
    std::int16_t modo_esp = 0;
    std::array<std::string, 9> didascalie{};
    std::string titolo;

    // Key state, modes and errors.
    StatoTasti stato = StatoTasti::Normale;
    std::int16_t modo_fin = 0, modo_cal = 0, modo_tri = 0;
    std::int16_t ritorno_fin = 0;
    std::int16_t ritorno_cal = 0;
    std::int16_t anticipato = 0;
    std::int16_t tasto_ant = 0;
    std::int16_t codice_errore = 0;
    std::int32_t numero_errore = 0;
    std::int16_t errore_programma = 0;

    // Angle unit and date format.
    std::int16_t radianti = 0;
    double fattore_angolo = 0;
    std::int16_t gradi_dms = 0;
    std::int16_t formato_usa = 0;

    // Language, sound and windows.
    std::string lingua;
    std::int32_t offset_lingua = 0;
    std::int16_t modo_suono = 0;
    std::int16_t primo_piano = 0;
    ui::Form* finestra_primo_piano = nullptr;
    std::int16_t finestra_registri = 0;
    std::int16_t finestra_memorie = 0;
    std::int16_t finestra_note = 0;
    std::int16_t finestra_cv = 0, finestra_eq = 0, finestra_sis = 0, finestra_tri = 0,
                 finestra_mis = 0;
    std::int16_t finestra_tape = 0;
    std::int16_t fuoco_misure = 0;
    std::int16_t salva_in_uscita = 0;
    std::int16_t carica_in_apertura = 0;
    std::int16_t allinea_sinistra = 0;
    std::int16_t numero_foto = 0;
    std::int16_t secondi_diapositive = 0;
    std::string cartella_foto;
    // The application's help file ("Quorvant.hlp" or "Quorv_en.hlp").
    std::string file_guida;
    // Settings record 15: read at start and written back at exit unchanged.
    std::int16_t riservato_impostazioni = 0;

    // Time value of money, cash flows and dates.
    double residuo = 0;
    double periodi = 0, tasso = 0, val_attuale = 0, rata = 0, val_futuro = 0;
    std::int16_t modo_leasing = 0, canoni_anticipati = 0;
    std::array<double, 601> importi{}, date_movimenti{}, giorni_movimenti{};
    std::int16_t movimento_corrente = 0, fase_movimento = 0;
    std::int16_t max_movimenti = 0;
    double tasso_giornaliero = 0;
    std::array<std::int16_t, 4> giorno{};
    std::array<double, 4> mese{}, anno{}, correzione_mese{}, anno_corretto{}, numero_giorno{};
    std::int16_t indice_data = 0, data_errata = 0;
    double giorni = 0;

    // Financial reports: the heading dialog's answers and the report window's rows.
    std::string testo_intestazione;
    std::int16_t prospetto_annullato = 0, prospetto_a_video = 0, ordina_per_data = 0,
                 prospetto_movimenti = 0;
    std::int32_t prima_riga = 0, ultima_riga = 0;

    // Formula panel.
    std::int16_t pannello_fun = 0;
    std::int16_t livello = 0;
    std::array<std::string, 12> formule{};
    std::array<std::array<std::string, 8>, 11> caselle{}, registri_inferiori{};
    std::array<std::string, 8> caselle_livello{};
    std::array<std::int16_t, 11> formula_controllata{};
    std::array<std::array<std::int16_t, 8>, 11> caselle_controllate{}, inferiori_controllati{};
    std::int16_t nomi_stack = 0;
    std::array<std::int16_t, 8> registri_calcolati{};
    std::int16_t registro_corrente = 0, modo_tasti_fun = 0, campo_modificato = 0;
    std::int16_t intervallo_barra = 0;
    std::int16_t in_valutazione = 0, barra_attiva = 0, approssimazione = 0, calcolo_esterno = 0,
                 calcolo_integrale = 0, errore_integrale = 0, errore_segnalato = 0,
                 conta_grafico = 0, display_da_codice = 0, caricamento_formule = 0,
                 grafico_funzione = 0;

    // Tape and program.
    std::int16_t tape_acceso = 0;
    std::int16_t tape_menu = 0;
    std::string testo_tape;
    FixedText<112> linea_tape;
    FixedText<28> cella_tape;
    float linee_tape = 0;
    std::int16_t pagina_tape = 0;
    std::int16_t modo_scrittura = 0;
    FixedText<30> linea_programma;
    float posizione_inserimento = 0;
    std::int16_t vista_programma = 0;
    std::int16_t esecuzione_in_corso = 0;
    std::string testo_lungo, argomento_linea;
    std::string percorso_file;
    std::int16_t salta_scorrimento = 0;

    // Program store, editor and runner.
    float numero_linee = 0;
    std::int16_t modo_sostituzione = 0, modo_inserimento = 0, modifica_in_corso = 0;
    std::int16_t linee_spostate = 0, linee_modificate = 0;
    FixedText<30> valore_intestazione;
    std::string testo_appoggio;
    std::string percorso_listato;
    std::int16_t passo_passo = 0;
    std::int16_t avvio_da_riga = 0;
    float riga_avvio = 0;
    std::array<std::int16_t, 101> valori_for{};
    std::int16_t apertura_da_tape = 0;

    // Photo album, sheep game and keyboard card.
    std::int16_t modo_pecore = 0;
    std::int16_t tastiera_aperta = 0, tastiera_piccola = 0;

    // Colours: RGB numbers held in Singles.
    float colore_display = 0, colore_calcolatrice = 0, colore_testo_display = 0,
          colore_testo_calcolatrice = 0;
    float colore_tasti1 = 0, colore_tasti2 = 0, colore_tasti3 = 0, colore_tasti4 = 0,
          colore_tasti5 = 0, colore_tasti6 = 0;
    float colore_cv_sfondo = 0, colore_cv_testo = 0, colore_cv_off = 0, colore_cv_canc = 0;
    float colore_eq_sfondo = 0, colore_eq_testo = 0, colore_eq_off = 0, colore_eq_canc = 0;
    float colore_sis_sfondo = 0, colore_sis_testo = 0, colore_sis_off = 0, colore_sis_canc = 0;
    float colore_tri_sfondo = 0, colore_tri_testo = 0, colore_tri_off = 0;
    float colore_mis_sfondo = 0, colore_mis_testo = 0, colore_mis_off = 0;
    float colore_carta_tape = 0, colore_testo_tape = 0, colore_carta_prog = 0,
          colore_testo_prog = 0, colore_sfondo_tape = 0, colore_sfondo_prog = 0;
    float colore_carta_attuale = 0, colore_testo_attuale = 0;

    // Shared with the tool windows.
    std::int16_t radianti_tri = 0;
    std::array<double, 4> stack_vx{}, stack_vy{}, stack_vz{};
    std::array<double, 3> vettore_x{}, vettore_y{}, vettore_z{}, vettore_d{};
    // Last X of the matrix window, by column a, b, c.
    std::array<double, 3> ult_vx{}, ult_vy{}, ult_vz{};
    // The vector window's quaternions: the stack, and element 1 the entry and
    // element 0 the last quaternion. They outlive the window.
    std::array<double, 4> stack_qr{}, stack_qi{}, stack_qj{}, stack_qk{};
    std::array<double, 2> quaterna_r{}, quaterna_i{}, quaterna_j{}, quaterna_k{};
    std::string nome_tabella, percorso_tabella;
    FixedText<25> record_vmc;

    // The random generator of numero_casuale has been seeded.
    bool casuale_inizializzato = false;
};

}  // namespace calc
