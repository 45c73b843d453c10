// The operation keys of the RPN panel (the key array `tasto`): arithmetic,
// percentages, powers, logarithms, clear, exchange, roll, last x, integer and
// fractional part, the date delimiter, and the cash-flow list keys of the FIN
// layout.
#include <algorithm>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/stack_ops.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace op = tasti::operazione;

constexpr int kMassimoMovimenti = 600;  // capacity of the cash-flow tables

// What a successful key does to the key state.
enum class DopoTasto {
    Zero,        // 0 unless it was 10, 11 or 12
    Invariato,   // unchanged
    ZeroTriFin,  // 0 unless it was 11 or 12
    ZeroTri,     // 0 unless it was 11
    CanScambio,  // unchanged in 10, else 0 unless 11 or 12
};

// Maps each operation key to the rule aggiorna_stato applies. Any index not listed here, such as
// the percentages, reciprocal, exponential and logarithms, takes ZeroTriFin.
DopoTasto regola_stato(int tasto) {
    switch (tasto) {
        case op::Meno:
        case op::Per:
        case op::Giu:
            return DopoTasto::Zero;
        case op::Piu:
        case op::Diviso:
        case op::Ultimo:
        case op::ParteIntera:
        case op::ParteFrazionaria:
        case op::DuePunti:
            return DopoTasto::Invariato;
        case op::Cancella:
        case op::Scambio:
            return DopoTasto::CanScambio;
        case op::Potenza:
        case op::Radice:
            return DopoTasto::ZeroTri;
        default:
            return DopoTasto::ZeroTriFin;
    }
}

// Runs only after a key has done its work, because operazione calls it after the switch and
// returns earlier when tasto_calcolo fails. For example, Scambio keeps Cal and keeps Fin, but
// turns Ric into Normale. Potenza and Radice never get here in Fin, because they become list keys
// there.
void aggiorna_stato(int tasto) {
    StatoTasti& stato = sh().stato;
    switch (regola_stato(tasto)) {
        case DopoTasto::Zero:
            if (stato != StatoTasti::Cal && stato != StatoTasti::Tri && stato != StatoTasti::Fin)
                stato = StatoTasti::Normale;
            break;
        case DopoTasto::Invariato:
            break;
        case DopoTasto::CanScambio:
            // Only in calendar mode do clear and exchange leave the state alone. In every other
            // state they fall through to the same rule as the default keys.
            if (stato == StatoTasti::Cal) break;
            [[fallthrough]];
        case DopoTasto::ZeroTriFin:
            if (stato != StatoTasti::Tri && stato != StatoTasti::Fin) stato = StatoTasti::Normale;
            break;
        case DopoTasto::ZeroTri:
            if (stato != StatoTasti::Tri) stato = StatoTasti::Normale;
            break;
    }
}

// The message box of a failed power, exponential or overflowing operation:
// its first line, then "Errore " with the run-time error's number and
// description.
void riquadro_errore(int prima_riga, const EsitoCalcolo& e) {
    Shared& s = sh();
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    // When a program is running (esecuzione_in_corso is -1), the program also records an error. It
    // records 14 for the power message (4014) and 17 for any other message.
    if (s.esecuzione_in_corso == -1) s.errore_programma = prima_riga == 4014 ? 14 : 17;
    ui::msgbox(testo(prima_riga) + "\r\n" + testo(11501) + std::to_string(e.errore_runtime) + ": " +
               e.descrizione);
}

// The keys that act on the stack without computing: clear x, exchange x and
// y, roll down, last x. In calendar mode they work on the dates of x and y.
void tasto_cancella(Form1& f, const std::string& testo_tasto) {
    Shared& s = sh();
    s.testo_tape = testo_tasto;
    // In calendar mode, clearing empties the date parts of x, the entry text and the display, so
    // the next typed digits start a new date.
    if (s.stato == StatoTasti::Cal) {
        f.c("nom_giorno").set_visible(false);
        s.stackx = 0;
        s.giorno[0] = 0;
        s.mese[0] = 0;
        s.anno[0] = 0;
        s.testo_immissione.clear();
        // Both branches leave immissione at 1. As a result, a following last x overwrites the
        // cleared x instead of lifting the stack first (see tasto_ultimo).
        s.immissione = 1;
        f.c("visualizzatore").set_caption("");
    } else {
        f.tape_numero();
        s.stackx = 0;
        s.testo_immissione = "0";
        s.nuovo_numero = 1;
        s.immissione = 1;
        f.mostra_x();
    }
    f.annulla_esp();
}

void tasto_scambio(Form1& f, Pila& p, const std::string& testo_tasto) {
    Shared& s = sh();
    f.tape_numero();
    s.testo_tape = testo_tasto;
    // The exchange works on the copy p, and scrivi_pila then writes it back to the shared stack
    // registers.
    scambia_xy(p);
    scrivi_pila(s, p);
    s.immissione = 0;
    s.nuovo_numero = 1;
    f.annulla_esp();
    if (s.stato != StatoTasti::Cal) {
        f.mostra_x();
        return;
    }
    f.c("nom_giorno").set_visible(false);
    // In calendar mode a value with a fraction shows as a date built from slot 0 of giorno, mese
    // and anno, and a whole value shows as a plain number.
    if (!ha_frazione(s.stackx) && !ha_frazione(s.stacky)) {
        s.giorno[0] = 0;
        s.mese[0] = 0;
        s.anno[0] = 0;
    }
    ui::Control& display = f.c("visualizzatore");
    // The date slots are swapped only when the new x has a fraction. For example, if x is 5 and y
    // is a date, then after the exchange slot 0 holds that date's day, month and year.
    if (ha_frazione(s.stackx)) {
        std::swap(s.giorno[0], s.giorno[1]);
        std::swap(s.mese[0], s.mese[1]);
        std::swap(s.anno[0], s.anno[1]);
        display.set_caption(
            testo_parti_data({static_cast<double>(s.giorno[0]), s.mese[0], s.anno[0]}));
    } else {
        display.set_caption(rt::format(s.stackx, "#,##0"));
    }
}

void tasto_giu(Form1& f, Pila& p, const std::string& testo_tasto) {
    Shared& s = sh();
    f.tape_numero();
    s.testo_tape = testo_tasto;
    // The roll also works on the copy. immissione 0 then makes a following last x lift the stack
    // before it restores x.
    ruota_giu(p);
    scrivi_pila(s, p);
    s.immissione = 0;
    s.nuovo_numero = 1;
    f.annulla_esp();
    f.mostra_x();
}

void tasto_ultimo(Form1& f, const std::string& testo_tasto) {
    Shared& s = sh();
    // Last x always turns the exponent display off, in both branches.
    s.display_esponenziale = 0;
    s.testo_tape = testo_tasto;
    if (s.stato == StatoTasti::Cal) {
        f.c("nom_giorno").set_visible(false);
        // In calendar mode, last x replaces x without lifting the stack.
        s.stackx = s.ult_x;
        s.nuovo_numero = 1;
        f.annulla_esp();
        ui::Control& display = f.c("visualizzatore");
        if (!ha_frazione(s.stackx)) {
            display.set_caption(rt::format(s.stackx, "#,###"));
        } else {
            // A fractional last x is split into its date parts, which are stored in slot 0 so that
            // later exchanges can swap them.
            PartiData d = dividi_data(s.stackx);
            s.giorno[0] = rt::cint(d.giorno);
            s.mese[0] = d.mese;
            s.anno[0] = d.anno;
            display.set_caption(testo_parti_data(d));
        }
        return;
    }
    // Outside calendar mode, the stack is lifted first unless an entry is already in progress
    // (immissione 1). When it is lifted, the old x is kept in y.
    if (s.immissione == 0) {
        f.scala();
        s.immissione = 1;
    }
    f.tape_numero();
    s.stackx = s.ult_x;
    s.immissione = 0;
    s.nuovo_numero = 1;
    f.annulla_esp();
    f.mostra_x();
}

// The keys that compute a new x from x (and y). False when the key failed
// and reported its error: the key state and the tape stay as they were.
bool tasto_calcolo(Form1& f, int index, Pila& p, const std::string& testo_tasto) {
    Shared& s = sh();
    f.tape_numero();
    s.testo_tape = testo_tasto;
    // Last x is saved before the computation, so it holds the operand even when the key fails.
    s.ult_x = s.stackx;
    EsitoCalcolo e = calcola_operazione(index, p.x, p.y);
    // A non-negative codice_errore means the computation was refused. errore() reports it with
    // that code, and the stack stays unchanged.
    if (e.codice_errore >= 0) {
        s.codice_errore = static_cast<std::int16_t>(e.codice_errore);
        f.errore();
        return false;
    }
    if (e.errore_runtime != 0) {
        // The stack keeps its values; only last x holds the old x.
        riquadro_errore(index == op::Potenza ? 4014 : 11500, e);
        return false;
    }
    p.x = e.valore;
    // For a two-operand key, the result replaces x and abbassa drops the stack one level, so y is
    // consumed by the operation.
    if (due_operandi(index)) abbassa(p);
    scrivi_pila(s, p);
    // Integer part and fractional part leave the exponent entry as it is; every other computing
    // key cancels it.
    if (index != op::ParteIntera && index != op::ParteFrazionaria) f.annulla_esp();
    s.immissione = 0;
    s.nuovo_numero = 1;
    f.mostra_x();
    return true;
}

}  // namespace

void Form1::tasto_Click(int index) {
    Shared& s = sh();
    // The focus goes back to ENT so that typing keeps working, except while writing a program or
    // viewing one.
    if (s.modo_scrittura == 0 && s.vista_programma == 0) c("entra").set_focus();
    suono_tasto();
    // When registra_in_scrittura returns true, the key does not run here. The lambda supplies the
    // line text "tasto_click(index)" and also sets the tape text from the key's caption.
    if (registra_in_scrittura([&] {
            // The listing of the line rewrites the tape text set here.
            s.testo_tape = senza_accelerazione(c(tasti::kOperazioni, index).caption());
            return std::vector<std::string>{"tasto_click(" + std::to_string(index) + ")"};
        }))
        return;
    // The operation runs inside passo_protetto, the same way any other step does.
    passo_protetto([&] { operazione(index); });
}

void Form1::operazione(int index) {
    Shared& s = sh();
    // The date delimiter enters "/" into the date entry but writes ":" on the tape. Before that it
    // only restores a pending FIN return and drops the CAL return.
    if (index == op::DuePunti) {
        controllo_ritorno_fin();
        s.ritorno_cal = 0;
        s.cifra = "/";
        s.testo_tape = ":";
        immissione_date();
        tape_operazione();
        return;
    }
    // Every other key first restores a FIN or CAL layout that was left for Ric and is waiting to
    // come back.
    controllo_ritorni();
    const bool aritmetica = index >= op::Meno && index <= op::Diviso;
    if (aritmetica && s.stato == StatoTasti::Mem) {
        // After Mem, an arithmetic key chooses the memory operation instead of computing. Indexing
        // by index itself requires Meno to be 0, with Piu, Per and Diviso following it in that
        // order.
        static const StatoTasti kMemoria[] = {StatoTasti::MemMeno, StatoTasti::MemPiu,
                                              StatoTasti::MemPer, StatoTasti::MemDiviso};
        s.stato = kMemoria[index];
        return;
    }
    // After Dec, an arithmetic key is an error with code 0, and the state returns to Normale.
    if (aritmetica && s.stato == StatoTasti::Dec) {
        s.stato = StatoTasti::Normale;
        s.codice_errore = 0;
        errore();
        return;
    }
    // In the FIN layout, Potenza, Radice and LogDecimale become the cash-flow list keys: next,
    // previous and clear all.
    if (s.stato == StatoTasti::Fin &&
        (index == op::Potenza || index == op::Radice || index == op::LogDecimale)) {
        lista_movimenti(index);
        return;
    }

    // The tape writes the caption without its accelerator, "x" for "X".
    const std::string testo_tasto =
        index == op::Per ? std::string("x")
                         : senza_accelerazione(c(tasti::kOperazioni, index).caption());
    // Helpers change this copy of the stack and write it back themselves through scrivi_pila.
    Pila p = pila_da(s);
    switch (index) {
        case op::Cancella:
            tasto_cancella(*this, testo_tasto);
            break;
        case op::Scambio:
            tasto_scambio(*this, p, testo_tasto);
            break;
        case op::Giu:
            tasto_giu(*this, p, testo_tasto);
            break;
        case op::Ultimo:
            tasto_ultimo(*this, testo_tasto);
            break;
        default:
            // Indexes outside Meno to ParteFrazionaria do nothing at all: no state change and no
            // tape line.
            if (index < op::Meno || index > op::ParteFrazionaria) return;
            if (!tasto_calcolo(*this, index, p, testo_tasto)) return;
            break;
    }
    aggiorna_stato(index);
    tape_operazione();
}

// Cash-flow list keys of the FIN layout ----------------------------------------

void Form1::lista_movimenti(int index) {
    Shared& s = sh();
    // Both the configured maximum and the index read from fin_n are kept within 0 to 600, so the
    // tables are never indexed past their capacity.
    const int massimo = std::clamp<int>(s.max_movimenti, 0, kMassimoMovimenti);
    double letto = rt::int_part(rt::val(c("fin_n").caption()));
    // The number shown in fin_n is truncated. A negative value reads as 0 and anything above 600
    // reads as 600. For example, "7" becomes 7, so next shows movement 8 if 7 is below the
    // maximum.
    const int i = letto < 0 ? 0 : static_cast<int>(std::min<double>(letto, kMassimoMovimenti));
    if (index == op::Potenza) {
        c("controll").set_caption("");
        // Next is refused with error 14 at the last movement allowed by max_movimenti.
        if (i >= massimo) {
            s.codice_errore = 14;
            errore();
            return;
        }
        mostra_movimento(i + 1, index);
        return;
    }
    if (index == op::Radice) {
        c("controll").set_caption("");
        // Previous is refused at movement 1 or below. After the error is shown, the program's
        // error code is cleared.
        if (i <= 1) {
            s.codice_errore = 14;
            errore();
            s.errore_programma = 0;
            return;
        }
        mostra_movimento(i - 1, index);
        return;
    }
    // Clear all, after a question in the four languages.
    if (s.vista_programma == 0) {
        const std::string domanda =
            "Sicuro ?\r\n      Sure ?\r\n            Sicher ?\r\n                  Siguro ?";
        if (ui::msgbox(domanda, 1) != 1) return;
    }
    // The tables are used from index 1 to massimo, so slot 0 is never cleared here.
    for (int k = 1; k <= massimo; ++k) {
        s.date_movimenti[k] = 0;
        s.importi[k] = 0;
    }
    s.fase_movimento = 0;
    s.movimento_corrente = 0;
    s.tasso_giornaliero = 0;
    for (const char* nome : {"fin_n", "fin_data", "movimento", "visualizzatore"})
        c(nome).set_caption("");
    s.testo_tape = senza_accelerazione(c(tasti::kOperazioni, index).caption());
    tape_operazione();
}

void Form1::mostra_movimento(int n, int tasto) {
    Shared& s = sh();
    // n counts from 1, while movimento_corrente holds n - 1.
    s.movimento_corrente = static_cast<std::int16_t>(n - 1);
    s.testo_immissione = rt::cstr(s.importi[n]);
    s.stackx = rt::val(s.testo_immissione);
    // mostra_x must run before the next line reads formattato, because it is mostra_x that sets
    // the text the movement label copies.
    mostra_x();
    c("movimento").set_caption(s.formattato);
    c("fin_n").set_caption(rt::cstr(n));
    double data = s.date_movimenti[n];
    // A date with a fraction shows as day/month/year, or as month/day/year when formato_usa is 1.
    // A whole value shows as a plain number.
    if (!ha_frazione(data)) {
        c("fin_data").set_caption(rt::cstr(data));
    } else {
        PartiData d = dividi_data(data);
        std::string g = rt::format(d.giorno, "0#"), m = rt::format(d.mese, "0#");
        std::string a = rt::format(d.anno, "####");
        c("fin_data")
            .set_caption(s.formato_usa == 1 ? m + "/" + g + "/" + a : g + "/" + m + "/" + a);
    }
    s.fase_movimento = 0;
    s.testo_tape = senza_accelerazione(c(tasti::kOperazioni, tasto).caption());
    tape_operazione();
}

}  // namespace calc
