// The main window's keyboard: characters and keys pressed while it has the
// focus become presses of its keys (the map is calc/engine/tastiera), the
// cash-flow list is walked with Home, End, Page Up and Page Down, and the
// focus goes back to ENT after a mouse click so that typing keeps working.
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form2.h"
#include "calc/engine/form32.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/tastiera.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

constexpr int kAltezzaIntera = 6915;
constexpr int kAltezzaCompatta = 1720;

ContestoTastiera contesto() {
    const Shared& s = sh();
    ContestoTastiera c;
    c.pannello_fun = s.pannello_fun == -1;
    c.stato = s.stato;
    c.lingua = s.lingua;
    c.modo_leasing = s.modo_leasing;
    c.ritorno_fin = s.ritorno_fin;
    c.tastiera_aperta = s.tastiera_aperta == -1;
    return c;
}

}  // namespace

void Form1::Form_KeyPress(int& key_ascii) {
    if (calcolo_flussi_in_corso != 0) {
        key_ascii = 0;
        return;
    }
    // The keypad's decimal key types the decimal mark, whichever character
    // the keyboard layout gives it.
    if (decimale_tastierino_) {
        decimale_tastierino_ = false;
        if ((key_ascii == '.' || key_ascii == ',') && sh().pannello_fun != -1) {
            esegui_azione({Azione::cifra, tasti::cifra::Virgola});
            return;
        }
    }
    AzioneTastiera a = azione_carattere(key_ascii, contesto());
    if (a.scarta) key_ascii = 0;
    esegui_azione(a);
}

bool Form1::own_alt_key(int key_code) const {
    return azione_alt(key_code, contesto()).azione != Azione::nessuna;
}

void Form1::Form_KeyDown(int& key_code, int shift) {
    if (calcolo_flussi_in_corso != 0) {
        key_code = 0;
        return;
    }
    if (shift & ui::kAltMask) {
        // A combination of the keyboard card presses the key it names, as
        // a click on that key does.
        AzioneTastiera a = azione_alt(key_code, contesto());
        if (a.azione != Azione::nessuna) {
            key_code = 0;
            const char* nome =
                a.azione == Azione::operazione ? tasti::kOperazioni : tasti::kFunzioni;
            ui::Control* tasto = find(nome, a.indice);
            // A key the panel does not show (the vector key) acts all the same.
            if (tasto && tasto->shown())
                tasto->click();
            else
                esegui_azione(a);
            return;
        }
    }
    decimale_tastierino_ = key_code == ui::key::Decimal;
    AzioneTastiera a = azione_tasto(key_code, contesto());
    if (a.scarta) key_code = 0;
    esegui_azione(a);
}

void Form1::esegui_azione(const AzioneTastiera& a) {
    Shared& s = sh();
    switch (a.azione) {
        case Azione::nessuna:
            return;
        case Azione::cifra:
            Command1_Click(a.indice);
            break;
        case Azione::operazione:
            tasto_Click(a.indice);
            break;
        case Azione::funzione:
            if (s.pannello_fun == -1) suono_tasto();
            command5_Click(a.indice);
            break;
        case Azione::trigonometrica:
            Command2_Click(a.indice);
            break;
        case Azione::numero_periodi:
            numero_periodi_Click();
            break;
        case Azione::interesse:
            interesse_Click();
            break;
        case Azione::valore_attuale:
            valore_attuale_Click();
            break;
        case Azione::movimenti_periodici:
            movimenti_periodici_Click();
            break;
        case Azione::valore_futuro:
            valore_futuro_Click();
            break;
        case Azione::anticipati:
            anticipati_Click();
            break;
        case Azione::entra:
            entra_Click();
            break;
        case Azione::compatta:
            suono_tasto();
            if (calcolatrice_piccola != 0) {
                set_height(kAltezzaIntera);
                calcolatrice_piccola = 0;
            } else {
                set_height(kAltezzaCompatta);
                calcolatrice_piccola = -1;
            }
            return;
        case Azione::carta_ridotta:
            suono_tasto();
            s.tastiera_piccola = s.tastiera_piccola != 0 ? 0 : -1;
            if (auto* carta = ui::app().loaded_form<Form32>())
                carta->set_height(s.tastiera_piccola != 0 ? Form32::kAltezzaRidotta
                                                          : Form32::kAltezzaIntera);
            return;
        case Azione::guida:
            apri_guida();
            return;
        case Azione::salva_stato:
            salva_Click();
            break;
        case Azione::carica_stato:
            carica_Click();
            break;
        case Azione::movimento_primo:
        case Azione::movimento_ultimo:
        case Azione::movimenti_avanti:
        case Azione::movimenti_indietro: {
            const double letto = rt::int_part(rt::val(c("fin_n").caption()));
            const int corrente = letto > 0 && letto <= 600 ? static_cast<int>(letto) : 0;
            std::optional<int> n =
                passo_lista(a.azione, corrente, s.date_movimenti, s.max_movimenti);
            suono_tasto();
            if (n) mostra_movimento_tastiera(*n);
            break;
        }
    }
    aggiorna_finestre_valori();
}

// Shows movement n as the list keys do, without their tape line.
void Form1::mostra_movimento_tastiera(int n) {
    Shared& s = sh();
    c("controll").set_caption("");
    s.movimento_corrente = static_cast<std::int16_t>(n - 1);
    s.testo_immissione = rt::cstr(s.importi[n]);
    s.stackx = s.importi[n];
    mostra_x();
    c("movimento").set_caption(s.formattato);
    c("fin_n").set_caption(rt::cstr(n));
    const double data = s.date_movimenti[n];
    c("fin_data")
        .set_caption(ha_frazione(data) ? testo_parti_data(dividi_data(data), s.formato_usa == 1)
                                       : rt::cstr(data));
    s.fase_movimento = 0;
}

void Form1::Command1_MouseUp(int, int, int, double, double) {
    const Shared& s = sh();
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
}

void Form1::command2_MouseUp(int, int, int, double, double) {
    const Shared& s = sh();
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
}

void Form1::command5_MouseUp(int, int, int, double, double) {
    const Shared& s = sh();
    if (finestra_appena_aperta != 0) return;
    if (s.modo_scrittura != 0 || s.vista_programma != 0) return;
    if (s.pannello_fun == -1)
        c("display").set_focus();
    else
        c("entra").set_focus();
}

// The window itself takes the focus again: the display shows x as the
// formatter shows it, and ENT takes the focus so that typing works at once.
void Form1::Form_GotFocus() {
    const Shared& s = sh();
    mostra_x();
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
}

void Form1::mantissa_Click() {
    const Shared& s = sh();
    if (s.finestra_registri != 1) return;
    if (auto* f = ui::app().loaded_form<Form2>()) f->forma_reg();
    if (s.vista_programma == 0) set_focus();
}

}  // namespace calc
