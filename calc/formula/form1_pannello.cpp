// The formula panel of the main window: opening and closing it, its levels,
// keys and boxes with their tape and program lines, the "=" with its
// progress bar and Stop, and the panel's function keys. The evaluation
// itself is calc/formula/valutatore.
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form1_parti.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/formula/form33.h"
#include "calc/formula/form34.h"
#include "calc/formula/numero15.h"
#include "calc/formula/pannello.h"
#include "calc/formula/valutatore.h"
#include "calc/tape/form7.h"
#include "calc/tape/form8.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace fx = calc::formula;
namespace fz = tasti::funzione;

// What the panel's next digit or register key does (modo_tasti_fun), set by
// the memory keys and by the decimals key.
namespace modo_tasti {
// Each mode is stored in modo_tasti_fun and read by the next digit or register key. Command3_Click
// takes a memory number for every mode from Mem to Ric and for Rcl. operatore_Click computes
// MemDiviso plus the operator's index, so MemDiviso to MemMeno must keep the operators' order.
enum : std::int16_t {
    Inserisci = 0,  // the key's text goes into the formula
    Mem = 1,        // the result into a memory, a register box or a stack level
    MemDiviso = 2,  // "mem" then an operator: the memory divided by the result,
    MemPer = 3,     // times it,
    MemPiu = 4,     // plus it,
    MemMeno = 5,    // minus it
    Ric = 6,        // a memory's value into the formula; a stack level or a
                    // lower register into a box
    Decimali = 7,   // the number of decimals
    Rcl = 8,        // a memory's or a register's name into the formula
    Sto = 9,        // a box into its stack level or its lower register
};
}  // namespace modo_tasti

// apri_f_Click records the visibility of all eight labels in etichette_rpn_ but hides only the
// first seven, and torna_rpn restores all eight from that record.
constexpr const char* kEtichetteRpn[] = {"esponente", "nom_giorno", "mantissa",       "fin_data",
                                         "movimento", "fin_n",      "visualizzatore", "controll"};
// disabilita shows these four together; the ends of an evaluation (ferma, uguale_Click,
// ugual_Click) hide them together.
constexpr const char* kBarre[] = {"barra", "portabarra", "barra1", "portabarra1"};

// Pieces of 20 characters of a text, as its continuation lines and tape lines.
std::vector<std::string> pezzi_di_20(const std::string& t) {
    std::vector<std::string> out;
    std::string resto = t;
    while (!resto.empty()) {
        // The last piece may be shorter than 20 characters.
        out.push_back(rt::left(resto, 20));
        resto = rt::mid(resto, 21);
    }
    return out;
}

// A progress report of the evaluator, answered by the main window.
class Barra : public fx::Avanzamento {
  public:
    // Holds a reference to the main window, so it must not outlive it; uguale_Click keeps it local
    // to one evaluation.
    explicit Barra(Form1& f) : f_(f) {}
    // Returns what mvbarra returns, which is true once interruzione is set, so Stop reaches the
    // evaluator through this answer.
    bool rapporto(int fase, double frazione, bool imposta, bool seconda, bool segue) override {
        return f_.mvbarra(fase, frazione, imposta, seconda, segue);
    }
    // The mark is taken only while in_valutazione is set. mvbarra adds the current fraction to
    // segno_fase to place the main bar.
    void segno(double twips) override {
        if (sh().in_valutazione != 0) f_.segno_fase = twips;
    }

  private:
    Form1& f_;
};

// A key index outside its array (a damaged program line) is a run-time error
// that ends a program run.
void fuori_intervallo(int index, int massimo) {
    // The valid range is 0 to massimo inclusive. Callers check before testing valutazione_in_corso
    // and outside their try block, so a bad index raises even during an evaluation and reaches the
    // caller.
    if (index < 0 || index > massimo) rt::raise(rt::kSubscript);
}

// Milliseconds from the service clock; mvbarra uses them to space its event-loop turns and bar
// steps.
std::int64_t adesso() {
    return svc::get().clock->ticks_ms();
}

// The formula panel of the main window, a part that the main window holds.
class Pannello final : public PannelloFormula {
  public:
    explicit Pannello(Form1& f) : f_(f) {}

    void apri_f_Click() override;
    void sali() override;
    void scendi() override;
    void azzera() override;
    void funzione_Click(int index) override;
    void funzione_MouseUp(int index, int button, int shift, double x, double y) override;
    void Command3_Click(int index) override;
    void command3_MouseUp(int index, int button, int shift, double x, double y) override;
    void operatore_Click(int index) override;
    void operatore_MouseUp(int index, int button, int shift, double x, double y) override;
    void registro_Click(int index) override;
    void registro_MouseUp(int index, int button, int shift, double x, double y) override;
    void cancella_uno_f_Click() override;
    void ugual_Click() override;
    void val_x_Change(int index) override;
    void val_x_GotFocus(int index) override;
    void val_x_LostFocus(int index) override;
    void val_x_MouseDown(int index, int button, int shift, double x, double y) override;
    void display_Change() override;
    void display_LostFocus() override;
    void display_KeyDown(int& key_code, int shift) override;
    void display_MouseDown(int button, int shift, double x, double y) override;
    void mem_inv_Change() override;
    void mem_inv_LostFocus() override;
    void risultat_Click() override;
    void uguale_Click() override;
    void disabilita() override;
    bool mvbarra(int fase, double frazione, bool imposta, bool seconda, bool segue) override;
    void tasto_pannello(int index) override;

  private:
    void tasto_modo(int index);
    void ferma();
    void display_grande();
    void cancella_livello();
    void cancella_tutto();
    void cambia_livello(bool su);
    void cambia_angolo();
    void cambia_nomi_stack();
    void casella_grande();
    void casella_inferiore();
    void torna_rpn();
    void file_formule(bool salva);
    void inserisci_testo(const std::string& testo);
    void registra_pezzi(const std::string& testo);
    void messaggio_controllo(int codice, int forma, int registro);

    // The main window that owns this panel; every control is reached through it by name.
    Form1& f_;
    // Label visibility taken on the way in from the RPN panel and used by torna_rpn on the way
    // back.
    std::array<bool, 8> etichette_rpn_{};
    // Counts reports when the window has no ad_ogni_rapporto hook, so that only one report in 32
    // reads the clock.
    int conta_rapporti_ = 0;
};

}  // namespace

// Opening and closing the panel ------------------------------------------------

void Pannello::apri_f_Click() {
    Shared& s = sh();
    try {
        suono_tasto();
        registra_in_scrittura("apri_f(0)");
        // The labels' visibility is kept for the way back to the RPN panel
        // (only when coming from it: a replayed "apri_f" may find the panel open).
        const bool da_rpn = s.pannello_fun == 0;
        // A value of -1 marks the panel shown; torna_rpn sets it back to 0.
        s.pannello_fun = -1;
        f_.c("sinistra").set_enabled(false);
        f_.c("Frame1").set_visible(false);
        for (int k = 0; k < 8; ++k) {
            ui::Control& l = f_.c(kEtichetteRpn[k]);
            if (da_rpn) etichette_rpn_[k] = l.visible();
            // The eighth label, "controll", keeps whatever visibility it had.
            if (k != 7) l.set_visible(false);
        }
        // Moves the tape box into the panel's layout; torna_rpn moves it back to its RPN place.
        f_.c("Registratore")
            .move(310, 660, f_.c("Registratore").width(), f_.c("Registratore").height());
        f_.c(tasti::kFunzioni, fz::DisplayGrande).set_visible(true);
        // Enter now presses "=" instead of the RPN entra key; torna_rpn swaps the two back.
        f_.c("ugual").is_default = true;
        f_.c("entra").is_default = false;
        f_.c("display").set_visible(true);
        f_.c("risultat").set_visible(true);
        // Focus moves only when no program view is shown; every key handler below follows the same
        // rule.
        if (s.vista_programma == 0) f_.c("display").set_focus();
        impostazioni::salva_pannello();
        f_.c("livel").set_text(rt::cstr(s.livello));
        // The Angolo caption names the unit that the key switches to. With radianti 1 the factor
        // is 1 and the caption is the degree sign. Otherwise the factor is 4·atan(1)/180 = π/180,
        // which turns degrees into radians, and the caption reads "rad".
        if (s.radianti == 1) {
            s.fattore_angolo = 1;
            f_.c(tasti::kFunzioni, fz::Angolo).set_caption("\u00B0");
        } else {
            s.fattore_angolo = 4 * std::atan(1.0) / 180;
            f_.c(tasti::kFunzioni, fz::Angolo).set_caption("rad");
        }
        f_.indgr_Click();
        f_.c("Frame2").set_visible(true);
        s.testo_tape = testo(1143);
        f_.tape_operazione();
        f_.help_context = 6000;
        f_.c("display").help_context = 6000;
    } catch (const std::exception& e) {
        f_.errore_imprevisto(e);
    }
}

// Levels -------------------------------------------------------------------------

void Pannello::sali() {
    Shared& s = sh();
    // The current formula is saved before the level changes, so each level keeps its own formula.
    s.formule[s.livello] = f_.c("display").text();
    // Levels run from 0 to 10 and wrap around: going up from 10 leads to 0.
    s.livello = s.livello >= 10 ? 0 : s.livello + 1;
    f_.c("livel").set_text(rt::cstr(s.livello));
    f_.c("display").set_text(s.formule[s.livello]);
    for (int k = 0; k < 8; ++k)
        f_.c("val_x", k).set_text(s.caselle[s.livello][k]);
}

void Pannello::scendi() {
    Shared& s = sh();
    s.formule[s.livello] = f_.c("display").text();
    // Going down from 0 wraps to 10.
    s.livello = s.livello <= 0 ? 10 : s.livello - 1;
    f_.c("livel").set_text(rt::cstr(s.livello));
    f_.c("display").set_text(s.formule[s.livello]);
    for (int k = 0; k < 8; ++k)
        f_.c("val_x", k).set_text(s.caselle[s.livello][k]);
}

// Marks the formula and every box of all eleven levels as unchecked. It then takes the eight boxes
// as they now stand into both the working copy (caselle_livello) and the current level's store,
// and clears the error flags.
void Pannello::azzera() {
    Shared& s = sh();
    for (int l = 0; l <= 10; ++l) {
        s.formula_controllata[l] = 0;
        for (int k = 0; k < 8; ++k) {
            s.caselle_controllate[l][k] = 0;
            s.inferiori_controllati[l][k] = 0;
        }
    }
    for (int k = 0; k < 8; ++k) {
        s.caselle_livello[k] = f_.c("val_x", k).text();
        s.caselle[s.livello][k] = f_.c("val_x", k).text();
        s.registri_calcolati[k] = 0;
    }
    f_.casella_modificata = 0;
    s.errore_segnalato = 0;
    f_.errore_formula = 0;
}

// Keys of the panel ------------------------------------------------------------------

// Puts text at the caret of the formula box, in place of the selection.
void Pannello::inserisci_testo(const std::string& t) {
    // Replaces the selection with t and puts the caret just after it. For example, with "12+3",
    // the caret at 2 and a selection of 1 ("+"), inserting "*" gives left "12" + "*" + the text
    // from position 4, "3", which is "12*3".
    Shared& s = sh();
    ui::Control& d = f_.c("display");
    std::string testo_box = d.text();
    int p = d.sel_start();
    int l = d.sel_length();
    std::string nuovo = rt::left(testo_box, static_cast<std::size_t>(p)) + t +
                        rt::mid(testo_box, static_cast<std::size_t>(p + l + 1));
    d.set_text(nuovo);
    if (s.vista_programma == 0) d.set_focus();
    // The caret moves by characters, not bytes, so only UTF-8 lead bytes are counted; the degree
    // sign, two bytes, counts as one character.
    int lunghezza = 0;
    for (unsigned char ch : t)
        if ((ch & 0xC0) != 0x80) ++lunghezza;
    d.set_sel_start(p + lunghezza);
    d.set_sel_length(0);
    // Remembers the insertion's length so that cancella_uno_f_Click removes it whole.
    f_.ultimo_inserimento = static_cast<std::int16_t>(lunghezza);
}

void Pannello::Command3_Click(int index) {
    Shared& s = sh();
    // The digit keys run from index 0 to TriploZero.
    fuori_intervallo(index, tasti::cifra_pannello::TriploZero);
    if (f_.valutazione_in_corso) return;
    try {
        suono_numero();
        ui::Control& tasto = f_.c(tasti::kCifrePannello, index);
        std::string didascalia = senza_accelerazione(tasto.caption());
        registra_in_scrittura([&] {
            s.testo_tape = didascalia;
            return std::vector<std::string>{"command3_click(" + rt::cstr(index) + ")"};
        });
        int modo = s.modo_tasti_fun;
        int n = 0;
        // In the memory, Ric and Rcl modes the digit names a memory. The decimal point arms
        // decina_memoria, and the next digit then adds 10: "." then "3" names memory 13.
        if ((modo >= modo_tasti::Mem && modo <= modo_tasti::Ric) || modo == modo_tasti::Rcl) {
            if (index == tasti::cifra_pannello::Virgola || didascalia == ".") {
                f_.decina_memoria = -1;
                // The point key usually only arms the tens and stops here. In MemDiviso with a
                // zero result it goes on to the division error below.
                if (modo != modo_tasti::MemDiviso || f_.risultato_formula != 0) return;
            }
            n = static_cast<int>(rt::val(didascalia));
            if (f_.decina_memoria == -1 && index != tasti::cifra_pannello::Virgola) {
                n += 10;
                f_.decina_memoria = 0;
            }
        }
        auto memorie_aggiornate = [&] {
            if (s.finestra_memorie != 0) {
                if (auto* f = ui::app().loaded_form<Form18>()) f->radurove();
            }
        };
        auto riga_tape = [&] {
            s.testo_tape = s.testo_tape + " " + rt::cstr(n);
            f_.tape_operazione();
        };
        // The memory number is capped at 20 and shifted by one, so digit 13 gives memorie[14]. The
        // reference is taken in every mode, including Inserisci, where n stays 0.
        double& m = s.memorie[static_cast<std::size_t>(std::min(n, 20) + 1)];
        switch (modo) {
            case modo_tasti::Inserisci:
                inserisci_testo(didascalia);
                s.testo_tape = didascalia;
                return;
            case modo_tasti::Mem:
                riga_tape();
                m = f_.risultato_formula;
                break;
            case modo_tasti::MemDiviso:
                // A zero result cannot divide the memory. Error code 1 is shown and the mode is
                // left as it was.
                if (f_.risultato_formula == 0) {
                    s.codice_errore = 1;
                    f_.errore();
                    return;
                }
                riga_tape();
                m = rt::div(m, f_.risultato_formula);
                break;
            case modo_tasti::MemPer:
                riga_tape();
                m = rt::mul(m, f_.risultato_formula);
                break;
            case modo_tasti::MemPiu:
                riga_tape();
                m = rt::add(m, f_.risultato_formula);
                break;
            case modo_tasti::MemMeno:
                riga_tape();
                m = rt::sub(m, f_.risultato_formula);
                break;
            case modo_tasti::Ric:
                // The mode returns to Inserisci before the memory's value is inserted as text.
                s.modo_tasti_fun = modo_tasti::Inserisci;
                riga_tape();
                inserisci_testo(formula::testo_numero(m));
                return;
            case modo_tasti::Decimali:
                // The number of decimals is the key's index, not its caption.
                s.decimali = static_cast<std::int16_t>(index);
                s.testo_tape = rt::cstr(index);
                f_.tape_operazione();
                // The last result is formatted again with the new decimals, and an open memories
                // window is refreshed.
                s.da_formattare = f_.risultato_formula;
                f_.formatta();
                f_.c("risultat").set_text(s.formattato);
                memorie_aggiornate();
                s.modo_tasti_fun = modo_tasti::Inserisci;
                return;
            // Inserts the memory's name, not its value. Rcl mode is not reset here, so later
            // digits also insert names.
            case modo_tasti::Rcl:
                inserisci_testo("Rcl" + rt::cstr(n));
                s.testo_tape = "Rcl " + rt::cstr(n);
                f_.tape_operazione();
                s.testo_tape = "Rcl";
                return;
            default:
                return;
        }
        // The memory modes end here: an open memories window (Form18) shows the new value and the
        // next digit inserts text again.
        memorie_aggiornate();
        s.modo_tasti_fun = modo_tasti::Inserisci;
    } catch (const std::exception& e) {
        f_.errore_imprevisto(e);
    }
}

// Each click on a panel key returns focus to the formula box, so typing continues there.
void Pannello::command3_MouseUp(int, int, int, double, double) {
    if (sh().vista_programma == 0) f_.c("display").set_focus();
}
void Pannello::operatore_MouseUp(int, int, int, double, double) {
    if (sh().vista_programma == 0) f_.c("display").set_focus();
}
void Pannello::funzione_MouseUp(int, int, int, double, double) {
    if (sh().vista_programma == 0) f_.c("display").set_focus();
}
void Pannello::registro_MouseUp(int, int, int, double, double) {
    if (sh().vista_programma == 0) f_.c("display").set_focus();
}

void Pannello::operatore_Click(int index) {
    Shared& s = sh();
    // The operator keys run from index 0 to Meno.
    fuori_intervallo(index, tasti::operatore::Meno);
    if (f_.valutazione_in_corso) return;
    suono_tasto();
    if (s.vista_programma == 0) f_.c("display").set_focus();
    // After "mem", an operator sets the combined mode: index 0 "/" gives MemDiviso, 1 gives
    // MemPer, 2 gives MemPiu and 3 gives MemMeno. No text is inserted.
    if (s.modo_tasti_fun == modo_tasti::Mem) {
        // The memory modes follow the operators' order: / X + -.
        s.modo_tasti_fun = static_cast<std::int16_t>(modo_tasti::MemDiviso + index);
        return;
    }
    s.modo_tasti_fun = modo_tasti::Inserisci;
    static const char* const kSegni[] = {"/", "*", "+", "-"};
    // The tape shows the key's caption; the formula gets the matching sign from kSegni.
    s.testo_tape = f_.c(tasti::kOperatori, index).caption();
    registra_in_scrittura("operatore_click(" + std::to_string(index) + ")");
    inserisci_testo(kSegni[index]);
}

void Pannello::funzione_Click(int index) {
    Shared& s = sh();
    fuori_intervallo(index, tasti::funzione_pannello::Assoluto);
    if (f_.valutazione_in_corso) return;
    suono_tasto();
    if (s.vista_programma == 0) f_.c("display").set_focus();
    // The key does nothing while a memory, Ric, Rcl, Sto or Decimali mode waits for its digit or
    // register.
    if (s.modo_tasti_fun != modo_tasti::Inserisci) return;
    std::string didascalia = f_.c(tasti::kFunzioniPannello, index).caption();
    s.testo_tape = didascalia;
    registra_in_scrittura("funzione_click(" + std::to_string(index) + ")");
    inserisci_testo(didascalia);
}

void Pannello::registro_Click(int index) {
    Shared& s = sh();
    fuori_intervallo(index, tasti::registro::H);
    if (f_.valutazione_in_corso) return;
    try {
        suono_tasto();
        if (s.modo_scrittura == 0 && s.vista_programma == 0) f_.c("display").set_focus();
        f_.ultimo_inserimento = 1;
        registra_in_scrittura("registro_click(" + std::to_string(index) + ")");
        // Index k of the register keys is stack level x, y, z, t, r, s, u, v in that order when
        // the keys carry stack names.
        double* stack[] = {&s.stackx, &s.stacky, &s.stackz, &s.stackt,
                           &s.stackr, &s.stacks, &s.stacku, &s.stackv};
        bool nomi_stack = s.nomi_stack != 0;
        // The registers window shows the stack from its own refresh.
        auto aggiorna_registri = [] {};
        // Shows v in the box. The level's store keeps the box's text read back as a number, and
        // the working copy keeps v itself.
        auto metti_numero = [&](double v) {
            f_.c("val_x", index).set_text(formula::testo_numero(v));
            s.caselle[s.livello][index] = rt::cstr(rt::val(f_.c("val_x", index).text()));
            s.caselle_livello[index] = rt::cstr(v);
        };
        std::string didascalia = f_.c(tasti::kRegistri, index).caption();
        switch (s.modo_tasti_fun) {
            case modo_tasti::Inserisci:
                inserisci_testo(didascalia);
                f_.ultimo_inserimento = 1;
                s.testo_tape = didascalia;
                break;
            case modo_tasti::Mem:
                // With stack names, "mem" puts the formula result into that stack level. With
                // register names, the box gets the stack's x, not the result.
                if (nomi_stack) {
                    *stack[index] = f_.risultato_formula;
                    aggiorna_registri();
                } else {
                    metti_numero(s.stackx);
                }
                break;
            case modo_tasti::Ric:
                // With stack names, Ric copies the stack level into the box. With register names,
                // the box gets the level's lower register.
                if (nomi_stack) {
                    metti_numero(*stack[index]);
                } else {
                    f_.c("val_x", index).set_text(rt::trim(s.registri_inferiori[s.livello][index]));
                    s.testo_tape = "Reg(" + rt::cstr(index) + ") = LReg(" + rt::cstr(index) + ")";
                }
                break;
            case modo_tasti::Rcl:
                inserisci_testo("Rcl" + didascalia);
                // Four characters, so one backspace removes "Rcl" together with the one-letter
                // caption.
                f_.ultimo_inserimento = 4;
                s.testo_tape = "Rcl Reg(" + rt::cstr(index) + ")";
                break;
            case modo_tasti::Sto:
                // Sto stores the box into its stack level, or into its lower register, which then
                // counts as unchecked.
                if (nomi_stack) {
                    *stack[index] = rt::val(f_.c("val_x", index).text());
                    aggiorna_registri();
                } else {
                    s.registri_inferiori[s.livello][index] = f_.c("val_x", index).text();
                    s.inferiori_controllati[s.livello][index] = 0;
                }
                break;
            default:
                break;
        }
        // Every mode ends after one register key, Rcl included, unlike the digit keys.
        s.modo_tasti_fun = modo_tasti::Inserisci;
    } catch (const std::exception& e) {
        f_.errore_imprevisto(e);
    }
}

void Pannello::cancella_uno_f_Click() {
    Shared& s = sh();
    if (f_.valutazione_in_corso) return;
    suono_tasto();
    ui::Control& d = f_.c("display");
    if (s.vista_programma == 0) d.set_focus();
    if (d.text().empty()) return;
    int p = d.sel_start();
    std::string t = d.text();
    // Removes ultimo_inserimento characters before the caret, one per pass, and stops at the
    // start. For example, "12+pi" with the caret at 5 and a count of 2 becomes "12+p", then "12+".
    // Any selection is ignored.
    for (int k = 0; k < f_.ultimo_inserimento && p > 0; ++k) {
        t = rt::left(t, static_cast<std::size_t>(p - 1)) +
            rt::mid(t, static_cast<std::size_t>(p + 1));
        --p;
    }
    d.set_text(t);
    d.set_sel_start(p);
    d.set_sel_length(0);
    // After a deletion the next backspace removes one character again.
    f_.ultimo_inserimento = 1;
}

void Pannello::risultat_Click() {
    // Focus goes back to the formula box only when that box is enabled, which it is not during an
    // evaluation.
    if (f_.c("display").enabled() && sh().vista_programma == 0) f_.c("display").set_focus();
}

// Boxes ---------------------------------------------------------------------------------

// Records a text as its continuation lines of 20 characters.
void Pannello::registra_pezzi(const std::string& t) {
    Shared& s = sh();
    s.testo_lungo = t;
    for (const std::string& pezzo : pezzi_di_20(t))
        registra_linea(pezzo);
}

void Pannello::display_Change() {
    Shared& s = sh();
    // Counts edits made during an evaluation; uguale_Click keeps the evaluation's checks only when
    // the count stays 0.
    if (f_.valutazione_in_corso) ++f_.modifiche_pannello;
    // Only an edit by the user marks the level unchecked. A change set by code (display_da_codice)
    // or made while loading formulas does not, and the code flag lasts for one change.
    if (s.display_da_codice == 0 && s.caricamento_formule == 0)
        s.formula_controllata[s.livello] = 0;
    s.display_da_codice = 0;
    f_.formula_modificata = -1;
    // Any edit invalidates every computed register.
    s.registri_calcolati.fill(0);
}

void Pannello::display_KeyDown(int&, int) {
    // Marks the box as touched by a key; display_LostFocus records a formula only when it was both
    // changed and touched.
    f_.formula_toccata = -1;
    f_.ultimo_inserimento = 1;
}

void Pannello::display_MouseDown(int, int, double, double) {
    f_.formula_toccata = -1;
    f_.ultimo_inserimento = 1;
}

void Pannello::display_LostFocus() {
    Shared& s = sh();
    std::string t = f_.c("display").text();
    s.formule[s.livello] = t;
    // Returns unless both flags are -1. When it returns early, the flags keep their values.
    if (f_.formula_modificata != -1 || f_.formula_toccata != -1) return;
    s.testo_tape = t;
    f_.tape_operazione();
    // The program line carries the number of 20-character pieces, and the pieces follow only when
    // registra_in_scrittura returns true.
    if (registra_in_scrittura("display(" + std::to_string(pezzi_di_20(t).size()) + ")"))
        registra_pezzi(t);
    f_.formula_modificata = 0;
    f_.formula_toccata = 0;
}

void Pannello::val_x_GotFocus(int index) {
    ui::Control& b = f_.c("val_x", index);
    // Selects the whole text on entry, so typing replaces the box's value.
    b.select_all();
}

void Pannello::val_x_MouseDown(int index, int, int, double, double) {
    // The W and W1 keys take the clicked box's letter: box 2 shows "b" and "b1".
    static const char* const kLettere[] = {"w", "a", "b", "c", "d", "f", "g", "h"};
    f_.c(tasti::kFunzioni, fz::W1).set_caption(std::string(kLettere[index]) + "1");
    f_.c(tasti::kFunzioni, fz::W).set_caption(kLettere[index]);
}

void Pannello::val_x_Change(int index) {
    Shared& s = sh();
    if (f_.valutazione_in_corso) ++f_.modifiche_pannello;
    // Changes made while loading formulas are not edits.
    if (s.caricamento_formule != 0) return;
    f_.casella_modificata = -1;
    s.campo_modificato = -1;
    // A box edit unchecks the formula of every level but only the current level's boxes.
    s.formula_controllata.fill(0);
    for (int j = 0; j < 8; ++j) {
        s.registri_calcolati[j] = 0;
        s.caselle_controllate[s.livello][j] = 0;
        s.caselle_livello[j] = f_.c("val_x", j).text();
    }
    s.caselle[s.livello][index] = f_.c("val_x", index).text();
}

void Pannello::val_x_LostFocus(int index) {
    Shared& s = sh();
    fuori_intervallo(index, tasti::registro::H);
    std::string t = f_.c("val_x", index).text();
    // campo_modificato is set by a box's change; only then does leaving the box write a tape line
    // and a program line.
    if (s.campo_modificato != 0) {
        s.testo_tape = t + " reg. " + rt::cstr(index);
        f_.tape_operazione();
        if (registra_in_scrittura("val_x(" + std::to_string(index) + ")[" +
                                  rt::cstr(pezzi_di_20(t).size()) + "]"))
            registra_pezzi(t);
        s.campo_modificato = 0;
    }
    // A box edit reaches the working copy and clears its check only outside formula loading.
    if (f_.casella_modificata == -1 && s.caricamento_formule == 0) {
        s.caselle_controllate[s.livello][index] = 0;
        s.caselle_livello[index] = t;
    }
    f_.casella_modificata = 0;
    s.caselle[s.livello][index] = t;
    // The box left last becomes the register that casella_grande, casella_inferiore and
    // mem_inv_LostFocus act on.
    s.registro_corrente = static_cast<std::int16_t>(index);
}

void Pannello::mem_inv_Change() {
    sh().campo_modificato = -1;
}

void Pannello::mem_inv_LostFocus() {
    Shared& s = sh();
    if (s.campo_modificato != 0) {
        std::string t = f_.c("mem_inv").text();
        std::string r = rt::cstr(s.registro_corrente);
        // The enlarged box is recorded as " reg. r = text", the lower one as " reg. r1 = text".
        s.testo_tape = " reg. " + r + (f_.casella_ingrandita != 0 ? " = " : "1 = ") + t;
        f_.tape_operazione();
        // Names the program line by which box was shown: reg_1 for the lower box, reg_0 otherwise.
        if (registra_in_scrittura(std::string(f_.inferiore_visibile != 0 ? "reg_1(" : "reg_0(") +
                                  r + ")[" + rt::cstr(pezzi_di_20(t).size()) + "]"))
            registra_pezzi(t);
    }
    s.campo_modificato = 0;
}

// Progress bar and Stop ------------------------------------------------------------

void Pannello::disabilita() {
    Shared& s = sh();
    f_.c("display").set_enabled(false);
    f_.c("Frame2").set_enabled(false);
    // The main bar dark blue, the second dark red, in their bordered frames.
    f_.c("barra").set_back_color(0x800000);
    f_.c("barra1").set_back_color(0x000080);
    for (const char* b : kBarre)
        f_.c(b).set_visible(true);
    f_.c(tasti::kFunzioni, fz::Stop).set_visible(true);
    // A value of 0 tells the ends of an evaluation that the bar is up and must be hidden.
    s.barra_attiva = 0;
}

bool Pannello::mvbarra(int fase, double frazione, bool imposta, bool seconda, bool segue) {
    Shared& s = sh();
    // With the ad_ogni_rapporto hook every report goes on. Without it, only every 32nd report (32,
    // 64, …) reads the clock, and the others return false at once.
    if (f_.ad_ogni_rapporto) {
        f_.ad_ogni_rapporto();
    } else if ((++conta_rapporti_ & 31) != 0) {
        // The clock is read every few reports only.
        return false;
    }
    std::int64_t ora = adesso();
    // The event loop gets a turn every few tens of milliseconds, so the window
    // repaints and the Stop key answers.
    if (ora - f_.ultimo_turno >= 30) {
        f_.ultimo_turno = ora;
        ui::app().do_events();
        // A Stop pressed during this turn ends the evaluation without a bar step.
        if (f_.interruzione != 0) return true;
    }
    // intervallo_barra is in seconds, so with 5 the bar moves at most once every 5000 ms.
    if (ora - f_.ultimo_passo_barra < static_cast<std::int64_t>(s.intervallo_barra) * 1000)
        return f_.interruzione != 0;
    ui::Control& barra = f_.c("barra");
    if (!seconda) {
        if (s.in_valutazione != 0 || segue) {
            // The main bar grows to segno_fase plus 317.5 twips per unit of fraction, and it never
            // shrinks to follow. For example, segno_fase 317.5 and frazione 0.5 give 476.
            int candidata = static_cast<int>(f_.segno_fase + frazione * 317.5);
            if (candidata > barra.width()) barra.set_width(candidata);
        }
        // The phase caps the main bar: phase 2 allows at most 635.
        int massima = static_cast<int>(fase * 317.5);
        if (barra.width() > massima) barra.set_width(massima);
    }
    f_.ultimo_passo_barra = ora;
    // The first main-bar step after "=" (barra_attiva still -1) shows the bars and locks the panel
    // through disabilita.
    if (!seconda && s.barra_attiva != 0) disabilita();
    if (seconda && barra.visible()) {
        f_.c("portabarra1").set_visible(true);
        f_.c("barra1").set_visible(true);
    }
    ui::app().do_events();
    // The second bar spans 1385 at a fraction of 1, with at least 15: a fraction of 0.5 gives 692.
    f_.c("barra1").set_width(std::max(15, static_cast<int>(frazione * 1385)));
    // Once imposta is set, later steps come every second.
    if (imposta) s.intervallo_barra = 1;
    ui::app().do_events();
    return f_.interruzione != 0;
}

// The formula's message for a check or expansion error.
void Pannello::messaggio_controllo(int codice, int forma, int registro) {
    Shared& s = sh();
    std::string t = testo(codice);
    // A box error is prefixed with the box's stack name or register name, depending on nomi_stack;
    // a memory error is prefixed with text 4049 and the register name.
    if (forma == static_cast<int>(formula::Forma::box)) {
        const char* nome =
            s.nomi_stack != 0 ? formula::kNomiStack[registro] : formula::kNomiRegistri[registro];
        t = "Box " + std::string(nome) + " - " + t;
    } else if (forma == static_cast<int>(formula::Forma::memoria)) {
        t = testo(4049) + formula::kNomiRegistri[registro] + " - " + t;
    }
    svc::get().sound->beep();
    ui::msgbox(t);
}

// Evaluation ----------------------------------------------------------------------------

void Pannello::uguale_Click() {
    Shared& s = sh();
    const int l = s.livello;
    // Approximation, external calculation and integral runs drive the evaluation themselves; for
    // them the panel stays disabled at the end.
    const bool driver =
        s.approssimazione != 0 || s.calcolo_esterno != 0 || s.calcolo_integrale != 0;
    // Outside a driver, an unchecked level takes box 0 into its working copy before the
    // evaluation.
    if (!driver && s.formula_controllata[l] == 0) s.caselle_livello[0] = f_.c("val_x", 0).text();
    f_.punto_fallito = false;
    // A Stop still pending ends here through tasto_pannello, with no evaluation.
    if (f_.interruzione != 0) {
        tasto_pannello(fz::Stop);
        return;
    }
    // Both clocks start now. The first event-loop turn therefore comes after 30 ms and the first
    // bar step after intervallo_barra seconds.
    f_.ultimo_passo_barra = adesso();
    f_.ultimo_turno = f_.ultimo_passo_barra;

    fx::Livello lv = fx::livello_corrente(f_);
    fx::Ambiente amb = fx::ambiente_corrente(f_, driver);

    Barra barra(f_);
    f_.valutazione_in_corso = true;
    f_.modifiche_pannello = 0;
    fx::Esito e;
    fx::Valutatore v(lv, amb, &barra);
    {
        // Ended however the evaluation ends, a failure thrown through it too.
        struct Fine {
            bool& in_corso;
            ~Fine() { in_corso = false; }
        } fine{f_.valutazione_in_corso};
        // The evaluator reads and updates lv and reports through barra; it sees no shared state
        // except through amb.
        e = v.valuta();
    }

    // What the evaluation learnt stays, unless a text changed meanwhile.
    if (f_.modifiche_pannello == 0) fx::conserva_livello(lv);
    // The box's text may have changed during the evaluation's event-loop turns, so it is stored
    // again.
    s.formule[l] = f_.c("display").text();

    switch (e.tipo) {
        case fx::Tipo::valore:
            if (v.vuota()) {
                // ugual_Click sees errore_formula and leaves x unchanged.
                f_.errore_formula = -1;  // nothing to put into x
                s.errore_segnalato = 0;
            } else {
                f_.risultato_formula = e.valore;
            }
            break;
        case fx::Tipo::controllo:
            messaggio_controllo(e.codice, static_cast<int>(e.forma), e.registro);
            f_.errore_formula = -1;
            s.formula_controllata[l] = 0;
            // A check error hides the bar, unlocks the panel and restores the 5-second interval
            // itself, because it returns before the cleanup below.
            s.intervallo_barra = 5;
            f_.c(tasti::kFunzioni, fz::Stop).set_visible(false);
            for (const char* b : kBarre)
                f_.c(b).set_visible(false);
            f_.c("display").set_enabled(true);
            f_.c("Frame2").set_enabled(true);
            s.barra_attiva = 0;
            s.in_valutazione = 0;
            // A syntax check ends the evaluation through Stop.
            if (e.sintassi) tasto_pannello(fz::Stop);
            return;
        case fx::Tipo::riduzione:
            // A failed reduction or an unexpected failure returns without hiding the bar;
            // ugual_Click's cleanup after this call does that.
            f_.punto_fallito = true;
            s.codice_errore = static_cast<std::int16_t>(e.codice);
            f_.errore();
            s.errore_segnalato = -1;
            return;
        case fx::Tipo::imprevisto:
            f_.punto_fallito = true;
            s.codice_errore = 0;
            f_.errore();
            f_.c("risultat").set_text(testo(11502) + e.descrizione);
            s.errore_segnalato = -1;
            return;
        case fx::Tipo::interrotto:
            // ugual_Click then shows "interrotto" and clears the flag.
            f_.interruzione = -1;
            break;
    }
    // Cleanup: the bar goes away; a driver enables the panel at its end.
    if (s.barra_attiva == 0) {
        f_.c(tasti::kFunzioni, fz::Stop).set_visible(false);
        for (const char* b : kBarre)
            f_.c(b).set_visible(false);
        if (!driver) {
            f_.c("display").set_enabled(true);
            f_.c("Frame2").set_enabled(true);
        }
    }
    s.in_valutazione = 0;
}

void Pannello::ugual_Click() {
    Shared& s = sh();
    // A second "=" during an evaluation is ignored; Stop is the only key that answers then.
    if (f_.valutazione_in_corso) return;
    try {
        suono_tasto();
        f_.c("risultat").set_text("");
        f_.errore_formula = 0;
        // A value of -1 means no bar is shown yet; mvbarra shows it on the first main-bar step.
        s.barra_attiva = -1;
        // When registra_in_scrittura returns true the key is only recorded and no evaluation runs.
        if (registra_in_scrittura("ugual_click()")) return;
        uguale_Click();
        s.intervallo_barra = 5;
        if (s.barra_attiva == 0) {
            f_.c(tasti::kFunzioni, fz::Stop).set_visible(false);
            for (const char* b : kBarre)
                f_.c(b).set_visible(false);
            f_.c("display").set_enabled(true);
            f_.c("Frame2").set_enabled(true);
            s.barra_attiva = -1;
        }
        s.in_valutazione = 0;
        if (s.vista_programma == 0) f_.c("display").set_focus();
        if (f_.interruzione != 0) {
            f_.c("risultat").set_text("interrotto");
            f_.interruzione = 0;
            return;
        }
        // An error already shown leaves the stack unchanged and clears both flags for the next
        // "=".
        if (s.errore_segnalato != 0 || f_.errore_formula != 0) {
            s.errore_segnalato = 0;
            f_.errore_formula = 0;
            return;
        }
        // The old x becomes the last x before the result takes its place.
        s.ult_x = s.stackx;
        s.stackx = f_.risultato_formula;
        s.da_formattare = s.stackx;
        f_.formatta();
        f_.c("risultat").set_text(s.formattato);
        f_.c("visualizzatore").set_caption(s.formattato);
        const int l = s.livello;
        s.formule[l] = f_.c("display").text();
        // Tape lines.
        auto riga = [&](const std::string& t) {
            s.testo_tape = t;
            f_.tape_operazione();
        };
        riga("Level " + rt::cstr(l));
        // The tape lists the formula and all sixteen registers only when tape_acceso is -1.
        if (s.tape_acceso == -1) {
            riga("display = ");
            for (const std::string& p : pezzi_di_20(s.formule[l]))
                riga(p);
            auto registro = [&](const std::string& nome, const std::string& t) {
                bool zero = false;
                try {
                    // A text that is not a number raises rt::RuntimeError; it then counts as
                    // non-zero and is listed in pieces.
                    zero = rt::val(t) == 0;
                } catch (const rt::RuntimeError&) {
                }
                if (zero) {
                    riga("Register " + nome + " = 0");
                    return;
                }
                riga("Register " + nome + " = ");
                for (const std::string& p : pezzi_di_20(t))
                    riga(p);
            };
            for (int k = 0; k < 8; ++k)
                registro(formula::kNomiRegistri[k], s.caselle[l][k]);
            for (int k = 0; k < 8; ++k)
                registro(std::string(formula::kNomiRegistri[k]) + "1", s.registri_inferiori[l][k]);
            riga(f_.c("ugual").caption());
        }
    } catch (const std::exception& e) {
        // The flag is cleared here too, so a failure cannot leave every panel key locked.
        f_.valutazione_in_corso = false;
        f_.errore_imprevisto(e);
    }
}

// Function keys of the panel ------------------------------------------------------

void Pannello::tasto_pannello(int index) {
    // While a formula is evaluated only Stop answers.
    if (f_.valutazione_in_corso && index != fz::Stop) return;
    // Each function key index maps to one helper, a main-window key, a window or a dialog.
    switch (index) {
        case fz::RichiamaRegistri:
        case fz::RichiamaMemorie:
        case fz::RichiamaGiu:
        case fz::StackGiu:
            return tasto_modo(index);
        case fz::Stop:
            return ferma();
        case fz::DisplayGrande:
            return display_grande();
        case fz::ParentesiAperta:
            return inserisci_testo("(");
        case fz::ParentesiChiusa:
            return inserisci_testo(")");
        case fz::PiGreco:
            inserisci_testo("pi");
            f_.ultimo_inserimento = 2;
            return;
        case fz::Decimali:
            // The next digit key sets the number of decimals.
            sh().modo_tasti_fun = modo_tasti::Decimali;
            if (sh().vista_programma == 0) f_.c("display").set_focus();
            return;
        case fz::Canc:
            return cancella_livello();
        case fz::CancellaTutto:
            return cancella_tutto();
        case fz::LivelloSu:
        case fz::LivelloGiu:
            return cambia_livello(index == fz::LivelloSu);
        case fz::Angolo:
            return cambia_angolo();
        case fz::NomiStack:
            return cambia_nomi_stack();
        case fz::W:
            return casella_grande();
        case fz::W1:
            return casella_inferiore();
        case fz::Rpn:
            return torna_rpn();
        // Windows and files.
        case fz::PannelloRegistri:
            // The panel's window keys call the main window's function keys for the same windows.
            return f_.command5_Click(fz::Registri);
        case fz::PannelloMemorie:
            return f_.command5_Click(fz::Memorie);
        case fz::Integrale:
        case fz::Derivata:
            Form33::apri(index == fz::Derivata);
            return;
        case fz::Grafico:
            Form34::apri();
            return;
        case fz::Salva:
        case fz::Apri:
            return file_formule(index == fz::Salva);
        case fz::Spegni:
            return f_.off_Click();
        default:
            // SistemiPannello, Costanti and MatriciPannello open windows of
            // other modules.
            return;
    }
}

// The memory keys: what the next digit or register key does.
void Pannello::tasto_modo(int index) {
    // Sets the mode that the next digit or register key reads; the tape text names the mode.
    Shared& s = sh();
    switch (index) {
        case fz::RichiamaRegistri:
            s.testo_tape = "Ric";
            s.display_esponenziale = 0;
            s.modo_tasti_fun = modo_tasti::Ric;
            return;
        case fz::RichiamaMemorie:
            s.testo_tape = "mem";
            // "mem" is ignored in modo_scrittura, which leaves the mode as it was.
            if (s.modo_scrittura == 0) {
                s.display_esponenziale = 0;
                s.modo_tasti_fun = modo_tasti::Mem;
            }
            return;
        case fz::RichiamaGiu:
            s.testo_tape = "Rcl";
            if (s.vista_programma == 0) f_.c("display").set_focus();
            s.modo_tasti_fun = modo_tasti::Rcl;
            return;
        // StackGiu, the only other index tasto_pannello sends here, gives Sto.
        default:
            s.testo_tape = "Sto";
            if (s.vista_programma == 0) f_.c("display").set_focus();
            s.modo_tasti_fun = modo_tasti::Sto;
            return;
    }
}

// Stop: the evaluation in progress ends at its next report.
void Pannello::ferma() {
    // Ignored in modo_scrittura. Otherwise the flag is returned by mvbarra at the next report,
    // while the bar is hidden and the panel unlocked at once.
    Shared& s = sh();
    if (s.modo_scrittura != 0) return;
    f_.interruzione = -1;
    f_.c(tasti::kFunzioni, fz::Stop).set_visible(false);
    for (const char* b : kBarre)
        f_.c(b).set_visible(false);
    f_.c("display").set_enabled(true);
    f_.c("Frame2").set_enabled(true);
    s.barra_attiva = 0;
    s.in_valutazione = 0;
}

void Pannello::display_grande() {
    // Toggles between a tall box (3000) and the normal height (360); the tape box is hidden while
    // the box is tall.
    f_.display_grande = f_.display_grande != 0 ? 0 : -1;
    f_.c("display").set_height(f_.display_grande != 0 ? 3000 : 360);
    f_.c("Registratore").set_visible(f_.display_grande == 0);
}

// Canc: the formula and the boxes of the current level.
void Pannello::cancella_livello() {
    // Clears the current level's formula, boxes and lower registers with their checks; the other
    // levels are kept.
    Shared& s = sh();
    f_.c("display").set_text("");
    s.formule[s.livello].clear();
    s.formula_controllata[s.livello] = 0;
    s.campo_modificato = 0;
    for (int j = 0; j < 8; ++j) {
        f_.c("val_x", j).set_text("");
        s.registri_inferiori[s.livello][j].clear();
        s.caselle[s.livello][j].clear();
        s.caselle_controllate[s.livello][j] = 0;
        s.inferiori_controllati[s.livello][j] = 0;
        s.registri_calcolati[j] = 0;
    }
    s.campo_modificato = 0;
}

// C/T: every level, after a question unless a program runs it.
void Pannello::cancella_tutto() {
    Shared& s = sh();
    if (s.vista_programma == 0) {
        std::string domanda =
            "Sicuro ?\r\n      Sure ?\r\n            Sicher ?\r\n                  Siguro "
            "?";
        // Any answer but 1 leaves every level as it was.
        if (ui::msgbox(domanda, 1) != 1) return;
    }
    s.campo_modificato = 0;
    for (int l = 0; l <= 10; ++l) {
        s.formule[l].clear();
        s.formula_controllata[l] = 0;
        for (int j = 0; j < 8; ++j) {
            s.registri_inferiori[l][j].clear();
            s.caselle[l][j].clear();
            s.caselle_controllate[l][j] = 0;
            s.inferiori_controllati[l][j] = 0;
        }
    }
    for (int j = 0; j < 8; ++j)
        f_.c("val_x", j).set_text("");
    s.caselle[s.livello].fill("");
    s.registri_calcolati.fill(0);
    f_.c("display").set_text("");
    // After the clear, level 0 is current.
    s.livello = 0;
    f_.c("livel").set_text("0");
    s.campo_modificato = 0;
}

void Pannello::cambia_livello(bool su) {
    Shared& s = sh();
    auto& a = ui::app();
    // Marks the display's changes as coming from code, so switching levels does not uncheck the
    // new level's formula. The flag is set again before the second set_text because each change
    // clears it.
    s.display_da_codice = -1;
    a.mouse_pointer = 11;
    if (su)
        sali();
    else
        scendi();
    s.display_da_codice = -1;
    f_.c("display").set_text(s.formule[s.livello]);
    s.display_da_codice = 0;
    for (int j = 0; j < 8; ++j) {
        s.caselle_livello[j] = f_.c("val_x", j).text();
        // The computed registers belong to the level just left, so they are all cleared.
        s.registri_calcolati[j] = 0;
    }
    a.mouse_pointer = 0;
}

// Radians and degrees in turn.
void Pannello::cambia_angolo() {
    Shared& s = sh();
    if (s.radianti == 1) {
        s.radianti = 0;
        s.fattore_angolo = 4 * std::atan(1.0) / 180;
        f_.c(tasti::kFunzioni, fz::Angolo).set_caption("rad");
    } else {
        s.radianti = 1;
        s.fattore_angolo = 1;
        f_.c(tasti::kFunzioni, fz::Angolo).set_caption("\u00B0");
    }
    f_.indgr_Click();
    // In TRI state the valore_futuro key shows the same caption as the Angolo key.
    if (s.stato == StatoTasti::Tri)
        f_.c("valore_futuro").set_caption(f_.c(tasti::kFunzioni, fz::Angolo).caption());
    // A different angle factor changes results, so every level is unchecked.
    azzera();
}

// The register keys name the stack levels or the registers, in turn.
void Pannello::cambia_nomi_stack() {
    Shared& s = sh();
    static const char* const kNomiStack[] = {"x", "y", "z", "t", "r", "s", "u", "v"};
    static const char* const kNomiRegistri[] = {"w", "A", "B", "C", "D", "F", "G", "H"};
    // Toggles between -1 (stack names) and 0 (register names).
    s.nomi_stack = s.nomi_stack != 0 ? 0 : -1;
    bool pila = s.nomi_stack != 0;
    f_.c(tasti::kFunzioni, fz::RichiamaRegistri).set_caption(pila ? "RcSt" : "RcRg");
    for (int k = 0; k < 8; ++k)
        f_.c(tasti::kRegistri, k).set_caption(pila ? kNomiStack[k] : kNomiRegistri[k]);
    // Texts 29 and 28 are the NomiStack key's captions for the two namings.
    f_.c(tasti::kFunzioni, fz::NomiStack).set_caption(testo(pila ? 29 : 28));
}

// The current register's box, large, in place of the eight; and back.
void Pannello::casella_grande() {
    Shared& s = sh();
    int r = s.registro_corrente;
    ui::Control& grande = f_.c("mem_inv");
    grande.set_visible(false);
    f_.inferiore_visibile = 0;
    // Closing copies the large box back into its register box and records it through
    // val_x_LostFocus. With campo_modificato cleared first, no tape line or program line is
    // written.
    if (f_.casella_ingrandita != 0) {
        f_.casella_ingrandita = 0;
        f_.c("val_x", r).set_text(grande.text());
        grande.set_text("");
        for (int k = 0; k < 8; ++k)
            f_.c("val_x", k).set_visible(true);
        s.campo_modificato = 0;
        val_x_LostFocus(r);
    } else {
        // Opening hides the eight boxes and shows the register's text in the large box.
        f_.casella_ingrandita = -1;
        for (int k = 0; k < 8; ++k)
            f_.c("val_x", k).set_visible(false);
        grande.set_text(f_.c("val_x", r).text());
        grande.set_visible(true);
    }
    s.campo_modificato = 0;
}

// The current register's lower box, large, in place of the eight; and back.
void Pannello::casella_inferiore() {
    Shared& s = sh();
    int r = s.registro_corrente;
    ui::Control& grande = f_.c("mem_inv");
    f_.casella_ingrandita = 0;
    if (f_.inferiore_visibile != 0) {
        f_.inferiore_visibile = 0;
        // Closing stores the text as the level's lower register, which counts as unchecked again.
        s.registri_inferiori[s.livello][r] = grande.text();
        s.inferiori_controllati[s.livello][r] = 0;
        grande.set_text("");
        grande.set_visible(false);
        for (int k = 0; k < 8; ++k)
            f_.c("val_x", k).set_visible(true);
    } else {
        f_.inferiore_visibile = -1;
        grande.set_text(s.registri_inferiori[s.livello][r]);
        for (int k = 0; k < 8; ++k)
            f_.c("val_x", k).set_visible(false);
        grande.set_visible(true);
    }
    s.campo_modificato = 0;
}

// Back to the RPN panel, its labels as they were.
void Pannello::torna_rpn() {
    Shared& s = sh();
    // Undoes apri_f_Click in reverse: the left key enabled, the RPN frame shown, entra the default
    // again and the labels as recorded.
    f_.c("sinistra").set_enabled(true);
    f_.c(tasti::kFunzioni, fz::DisplayGrande).set_visible(false);
    f_.c("Frame1").set_visible(true);
    if (s.modo_scrittura == 0 && s.vista_programma == 0) f_.c("entra").set_focus();
    f_.c("ugual").is_default = false;
    f_.c("entra").is_default = true;
    f_.c("Frame2").set_visible(false);
    for (int k = 0; k < 8; ++k)
        f_.c(kEtichetteRpn[k]).set_visible(etichette_rpn_[k]);
    f_.c("display").set_visible(false);
    f_.c("risultat").set_visible(false);
    f_.c("Registratore")
        .move(3960, 720, f_.c("Registratore").width(), f_.c("Registratore").height());
    s.pannello_fun = 0;
    impostazioni::salva_pannello();
    s.testo_tape = testo(1142);
    f_.tape_operazione();
    f_.help_context = 5000;
    f_.c("entra").help_context = 5000;
}

// Formula files: the save or open dialog with the formula fields.
void Pannello::file_formule(bool salva) {
    Shared& s = sh();
    // Topmost is given up for the dialog when saving, or when opening with no program view, and is
    // taken again afterwards when primo_piano is set.
    const bool lascia_primo_piano = s.primo_piano != 0 && (salva || s.vista_programma == 0);
    if (lascia_primo_piano) {
        s.finestra_primo_piano = &f_;
        non_in_primo_piano();
    }
    if (salva) {
        Form8& d = ui::app().form<Form8>();
        d.modello("*.fml");
        d.modo_formule();
        d.show(true);
    } else {
        Form7& d = ui::app().form<Form7>();
        d.modello("*.fml");
        d.modo_formule();
        // A running program with the program view loads through its
        // own lines: the dialog only keeps the formula pattern.
        if (s.modo_scrittura == 0 && s.vista_programma != 0 && s.esecuzione_in_corso != 0) return;
        d.show(true);
    }
    if (s.primo_piano != 0) {
        s.finestra_primo_piano = &f_;
        in_primo_piano();
    }
}

std::unique_ptr<PannelloFormula> crea_pannello(Form1& principale) {
    // The caller owns the panel; the panel keeps a reference to principale.
    return std::make_unique<Pannello>(principale);
}

namespace formula {

// Builds the evaluator's view of the current level from shared state. The formula comes from the
// display box, not from formule, so unsaved edits are included.
Livello livello_corrente(Form1& f) {
    Shared& s = sh();
    const int l = s.livello;
    Livello lv;
    lv.formula = f.c("display").text();
    for (int k = 0; k < 8; ++k) {
        lv.caselle[k] = s.caselle[l][k];
        lv.lavoro[k] = s.caselle_livello[k];
        lv.inferiori[k] = s.registri_inferiori[l][k];
        // The int flags, where -1 is true, become bools; conserva_livello turns them back into -1
        // and 0.
        lv.calcolati[k] = s.registri_calcolati[k] != 0;
        lv.caselle_controllate[k] = s.caselle_controllate[l][k] != 0;
        lv.inferiori_controllati[k] = s.inferiori_controllati[l][k] != 0;
    }
    lv.formula_controllata = s.formula_controllata[l] != 0;
    return lv;
}

Ambiente ambiente_corrente(Form1& f, bool driver) {
    Shared& s = sh();
    Ambiente amb;
    amb.stack = {s.stackx, s.stacky, s.stackz, s.stackt, s.stackr, s.stacks, s.stacku, s.stackv};
    amb.memorie = s.memorie;
    amb.fattore_angolo = s.fattore_angolo;
    // Degrees-minutes-seconds apply only in degrees mode with gradi_dms set.
    amb.dms = s.radianti == 0 && s.gradi_dms != 0;
    amb.driver = driver;
    return amb;
}

// Writes the evaluator's working copies and check flags back to the current level, as set by
// livello_corrente's mapping.
void conserva_livello(const Livello& lv) {
    Shared& s = sh();
    const int l = s.livello;
    for (int k = 0; k < 8; ++k) {
        s.caselle_livello[k] = lv.lavoro[k];
        s.registri_calcolati[k] = lv.calcolati[k] ? -1 : 0;
        s.caselle_controllate[l][k] = lv.caselle_controllate[k] ? -1 : 0;
        s.inferiori_controllati[l][k] = lv.inferiori_controllati[k] ? -1 : 0;
    }
    s.formula_controllata[l] = lv.formula_controllata ? -1 : 0;
}

// Expands the current formula as a driver would, with no progress reports, and always keeps what
// the expansion learnt.
Esito prepara_formula_corrente(Form1& f, Espansa& out) {
    Livello lv = livello_corrente(f);
    Ambiente amb = ambiente_corrente(f, true);
    Valutatore v(lv, amb);
    Esito e = v.prepara(out);
    conserva_livello(lv);
    return e;
}

// Maps a runtime error number to its description text; any number not in the table gets text
// 11504.
std::string descrizione_errore(int numero) {
    // Error number, text number of its description.
    static constexpr std::pair<int, int> kDescrizioni[] = {
        {rt::kInvalidCall, 11505},
        {rt::kOverflow, 11506},
        {rt::kOutOfMemory, 11507},
        {rt::kSubscript, 11508},
        {rt::kDivisionByZero, 11509},
        {rt::kTypeMismatch, 11510},
        {rt::kBadFileNumber, 11511},
        {rt::kFileNotFound, 11512},
        {rt::kBadFileMode, 11513},
        {rt::kFileAlreadyOpen, 11514},
        {rt::kDeviceIo, 11515},
        {rt::kFileAlreadyExists, 11516},
        {rt::kBadRecordLength, 11517},
        {rt::kDiskFull, 11518},
        {rt::kInputPastEnd, 11519},
        {rt::kBadRecordNumber, 11520},
        {rt::kPermissionDenied, 11521},
        {rt::kPathFileAccess, 11522},
        {rt::kPathNotFound, 11523},
        {rt::kNoControlArrayElement, 11524},
        {rt::kInvalidPropertyValue, 11525},
        {rt::kInvalidPicture, 11526},
    };
    for (const auto& [n, t] : kDescrizioni)
        if (n == numero) return testo(t);
    return testo(11504);
}

}  // namespace formula
}  // namespace calc
