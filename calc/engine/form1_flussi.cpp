// FIN mode's list of dated cash flows on the main window: the date key and
// the amount key that enter a movement, the yearly-rate key, "r&un", and the
// two financial reports (the amortisation plan of the time-value registers
// and the cash-flow list) to the printer or to the report window.
#include <cmath>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form25.h"
#include "calc/engine/form27.h"
#include "calc/engine/logica/dates.h"
#include "calc/engine/logica/flussi.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/prospetti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// Cursor number shown while run_flussi computes.
constexpr int kCursoreClessidra = 11;
// Error number thrown when the printer reports no destination.
constexpr int kErroreStampante = 482;

// max_movimenti is read but never written back by scrivi_lista; the other three arrays go both
// ways.
ListaFlussi lista_da(const Shared& s) {
    ListaFlussi l;
    l.importi = s.importi;
    l.date_movimenti = s.date_movimenti;
    l.giorni_movimenti = s.giorni_movimenti;
    l.max_movimenti = s.max_movimenti;
    return l;
}

void scrivi_lista(Shared& s, const ListaFlussi& l) {
    s.importi = l.importi;
    s.date_movimenti = l.date_movimenti;
    s.giorni_movimenti = l.giorni_movimenti;
}

FaseMovimento fase_da(const Shared& s) {
    return {s.movimento_corrente, s.fase_movimento};
}

// The movement index and phase are narrowed to 16 bits when stored.
void scrivi_fase(Shared& s, FaseMovimento f) {
    s.movimento_corrente = static_cast<std::int16_t>(f.movimento);
    s.fase_movimento = static_cast<std::int16_t>(f.fase);
}

// Checks each position from da to a inclusive through rt::mid. With 2 and 3 it finds the "/" of a
// date typed as "1/5/…" or as "12/05/…".
bool separatore_in(const std::string& testo, int da, int a) {
    for (int p = da; p <= a; ++p)
        if (rt::mid(testo, p, 1) == "/") return true;
    return false;
}

// A named function wrapping testo, so it can be passed to the report builders as their
// number-to-text callback.
std::string testo_numero(int n) {
    return testo(n);
}

// Sends the rows to the printer: the default one, else a PDF file whose path
// is shown. A document that could not be printed is a printer error.
void stampa_righe(const std::vector<RigaProspetto>& righe) {
    svc::Printer& stampante = *svc::get().printer;
    stampante.begin_document("Quorvant");
    stampante.set_font(kFontProspetto, kPuntiProspetto, false);
    stampante.set_start(kInizioProspetto, kInizioProspetto);
    for (const RigaProspetto& r : righe) {
        // The font is set again for every row, so bold applies to that row only.
        stampante.set_font(kFontProspetto, kPuntiProspetto, r.grassetto);
        stampante.print_line(r.pezzi);
    }
    svc::PrintOutcome esito = stampante.end_document();
    // An empty destination means nothing was printed; it throws error 482.
    if (esito.destination.empty()) throw rt::RuntimeError(kErroreStampante, "Printer error");
    // When the output went to a file, its path is shown.
    if (esito.to_file) ui::msgbox(esito.destination);
}

}  // namespace

// The date key: a date typed with "/" is checked and read; a number typed
// with its decimal point is a date too, a whole number a day count.
void Form1::tasto_data_flussi() {
    Shared& s = sh();
    s.testo_tape = testo(71);
    const ListaFlussi lista = lista_da(s);
    // A refused press (the previous movement lacks its amount, or the list is
    // full) changes nothing.
    EsitoIngresso prova = inserisci_data(lista, fase_da(s), 0);
    // A trial insert with date 0 checks the press before any state changes; the real insert comes
    // later, from the same list snapshot.
    if (!prova.ok()) {
        s.codice_errore = static_cast<std::int16_t>(*prova.errore);
        errore();
        return;
    }
    s.nuovo_numero = 1;
    s.immissione = 1;
    annulla_esp();
    // A "/" at position 2 or 3 of the typed text marks a typed date.
    const bool testo_data = separatore_in(s.testo_immissione, 2, 3);
    // A fractional x is read as a date even without "/"; only a whole number skips controllo_data.
    if (testo_data || ha_frazione(s.stackx)) {
        StatoDate st;
        st.slot[2].giorno = s.giorno[2];
        st.slot[2].mese = s.mese[2];
        st.slot[2].anno = s.anno[2];
        st.x = s.stackx;
        st.testo_immissione = s.testo_immissione;
        st.stato = s.stato;
        st.formato_usa = s.formato_usa;
        EsitoDate e = calc::controllo_data(st, false, true);
        if (!e.ok()) {
            s.codice_errore = static_cast<std::int16_t>(*e.errore);
            errore();
            return;
        }
        const SlotData& d = e.stato.slot[2];
        // The day comes back in a form that rt::cint converts to an integer; month and year are
        // stored as they are.
        s.giorno[2] = rt::cint(d.giorno);
        s.mese[2] = d.mese;
        s.anno[2] = d.anno;
        s.stackx = e.stato.x;
        testo_giorno = e.stato.testi.giorno;
        testo_mese = e.stato.testi.mese;
        testo_anno = e.stato.testi.anno;
    }
    // A fractional x without "/" is shown as its number text, not as day/month/year.
    c("fin_data")
        .set_caption(testo_data ? testo_giorno + "/" + testo_mese + "/" + testo_anno
                                : rt::cstr(s.stackx));
    s.testo_immissione.clear();
    c("visualizzatore").set_caption("");

    // Stores the date read from x into the current movement; the trial at the top guaranteed this
    // insert is accepted.
    EsitoIngresso e =
        inserisci_data(lista, fase_da(s), data_da_immissione(s.stackx, s.formato_usa));
    scrivi_lista(s, e.lista);
    scrivi_fase(s, e.fase);
    const int k = e.fase.movimento;
    c("fin_n").set_caption(rt::cstr(k));
    s.immissione = 0;
    // In phase 1 the movement's stored amount is loaded into x; an amount of 0 leaves the label
    // blank.
    if (s.fase_movimento == 1) {
        s.stackx = s.importi[k];
        if (s.stackx != 0) {
            s.da_formattare = s.stackx;
            formatta();
            c("movimento").set_caption(s.formattato);
        } else {
            c("movimento").set_caption("");
        }
    }
    // Shows the phase so the next key's expected input is visible.
    c("controll").set_caption(rt::cstr(s.fase_movimento));
    s.ritorno_cal = 0;
    aggiorna_memorie();
    tape_operazione();
}

void Form1::tasto_importo_flussi() {
    Shared& s = sh();
    s.testo_tape = testo(70);
    const ListaFlussi lista = lista_da(s);
    EsitoIngresso e = inserisci_importo(lista, fase_da(s), s.stackx);
    if (!e.ok()) {
        s.codice_errore = static_cast<std::int16_t>(*e.errore);
        errore();
        return;
    }
    s.nuovo_numero = 1;
    s.immissione = 1;
    annulla_esp();
    ui::Control& display = c("visualizzatore");
    // Entry text with "/" at position 3 is shown unchanged on the display; otherwise the amount is
    // formatted into the movimento label.
    if (rt::mid(s.testo_immissione, 3, 1) == "/") {
        display.set_caption(s.testo_immissione);
    } else {
        s.da_formattare = s.stackx;
        formatta();
        c("movimento").set_caption(s.formattato);
        display.set_caption("");
    }
    s.testo_immissione.clear();
    scrivi_lista(s, e.lista);
    scrivi_fase(s, e.fase);
    const int k = e.fase.movimento;
    c("fin_n").set_caption(rt::cstr(k));
    // After an amount, phase 1 shows the date already stored for movement k, blank when it is 0.
    if (s.fase_movimento == 1) {
        const double data = s.date_movimenti[k];
        c("fin_data").set_caption(data != 0 ? testo_data_movimento(data, s.formato_usa) : "");
    }
    c("controll").set_caption(rt::cstr(s.fase_movimento));
    aggiorna_memorie();
    tape_operazione();
}

// The yearly-rate key: in state 12 x is the yearly rate in percent and the
// daily rate is kept; after Ric (state 13) the yearly rate comes back in x.
void Form1::tasto_tasso_flussi() {
    Shared& s = sh();
    // FinRic recalls the yearly rate. A daily rate of 0 gives x = 0 and no operation line, and a
    // non-finite result raises error 0.
    if (s.stato == StatoTasti::FinRic) {
        s.stato = StatoTasti::Fin;
        s.ritorno_fin = 0;
        s.testo_tape = testo(74);
        const double d = s.tasso_giornaliero;
        const double annuo = d != 0 ? tasso_annuo_richiamato(d) : 0;
        if (!std::isfinite(annuo)) {
            s.codice_errore = 0;
            errore();
            return;
        }
        s.stackx = annuo;
        s.immissione = 0;
        s.nuovo_numero = 1;
        mostra_x();
        aggiorna_memorie();
        if (d != 0) tape_operazione();
        return;
    }
    s.testo_tape = "i";
    s.ritorno_fin = 0;
    std::optional<double> d = tasso_giornaliero_da_annuo(s.stackx);
    // A rate the conversion refuses raises error 14, and the daily rate keeps its old value.
    if (!d) {
        s.codice_errore = 14;
        errore();
        return;
    }
    s.immissione = 1;
    s.nuovo_numero = 1;
    mostra_x();
    // Stored only after x is shown, so the typed yearly rate stays on the display.
    s.tasso_giornaliero = *d;
    aggiorna_memorie();
    tape_operazione();
}

void Form1::run_flussi() {
    Shared& s = sh();
    s.testo_tape = "run";
    // The entered-number line is written only while the tape is on.
    if (s.tape_acceso != 0) tape_numero();
    suono_fine_calcolo();
    c("controll").set_caption("");

    EsitoRun e;
    ui::app().mouse_pointer = kCursoreClessidra;
    // The flag is -1 for the length of the run. Any exception becomes error 0, so the flag and the
    // cursor are always reset.
    calcolo_flussi_in_corso = -1;
    try {
        e = esegui_run(lista_da(s), s.tasso_giornaliero, [] { ui::app().do_events(); });
    } catch (const std::exception&) {
        e = EsitoRun{};
        e.errore = 0;
    }
    calcolo_flussi_in_corso = 0;
    ui::app().mouse_pointer = 0;

    if (!e.ok()) {
        s.codice_errore = static_cast<std::int16_t>(*e.errore);
        errore();
        // Only some failures write the operation line, as riga_tape reports.
        if (e.riga_tape) tape_operazione();
        return;
    }
    scrivi_lista(s, e.lista);
    s.stackx = e.x;
    s.immissione = 0;
    s.nuovo_numero = 1;
    mostra_x();
    // A rate result replaces the daily rate. A first or last result makes that movement current
    // and shows it.
    switch (e.compito) {
        case CompitoRun::Tasso:
            s.tasso_giornaliero = e.tasso_giornaliero;
            break;
        case CompitoRun::Ultimo:
        case CompitoRun::Primo: {
            const int k = e.compito == CompitoRun::Ultimo ? e.ultimo : 1;
            c("movimento").set_caption(s.formattato);
            // For example, k = 1 sets movimento_corrente to 0, and k = 5 sets it to 5; the phase
            // restarts at 0.
            s.movimento_corrente = static_cast<std::int16_t>(k == 1 ? 0 : k);
            s.fase_movimento = 0;
            c("fin_n").set_caption(rt::cstr(k));
            c("fin_data").set_caption(testo_data_movimento(s.date_movimenti[k], s.formato_usa));
            break;
        }
    }
    aggiorna_memorie();
    tape_operazione();
}

void Form1::ammortamento_Click() {
    Shared& s = sh();
    controllo_ritorni();
    s.prospetto_annullato = 0;
    suono_tasto();
    passo_protetto([&] {
        ui::app().form<Form25>().show(true);
        // The dialog sets prospetto_annullato and prospetto_a_video; -1 in the first means
        // cancelled.
        if (s.prospetto_annullato == -1) return;
        // On screen, the report window is reopened fresh on rows 1 to 20, with prospetto_movimenti
        // 0 choosing the amortisation plan.
        if (s.prospetto_a_video == -1) {
            s.prospetto_movimenti = 0;
            s.prima_riga = 1;
            s.ultima_riga = 20;
            if (auto* aperta = ui::app().loaded_form<Form27>()) aperta->unload();
            ui::app().form<Form27>().show();
            return;
        }
        // The plan uses n, i, PV, PMT and the timing; FV is not passed.
        DatiAmmortamento d{s.periodi, s.tasso, s.val_attuale, s.rata, s.anticipato};
        std::vector<RigaProspetto> righe = intestazione_stampante(s.testo_intestazione);
        Prospetto p = ammortamento_stampa(d, testo_numero);
        righe.insert(righe.end(), p.righe.begin(), p.righe.end());
        stampa_righe(righe);
        // The rows are printed before any error is reported, so a partial plan still reaches the
        // printer.
        if (p.errore) {
            s.codice_errore = static_cast<std::int16_t>(*p.errore);
            errore();
        }
    });
}

void Form1::prospetto_flussi() {
    Shared& s = sh();
    // Works only outside writing mode and with modo_fin 1.
    if (s.modo_scrittura != 0 || s.modo_fin != 1) return;
    controllo_ritorni();
    s.prospetto_annullato = 0;
    passo_protetto([&] {
        ui::app().form<Form25>().show(true);
        if (s.prospetto_annullato == -1) return;
        if (s.ordina_per_data == 1) {
            ListaFlussi l = lista_da(s);
            // The sorted list is written back only when ordina_movimenti returns true.
            if (ordina_movimenti(l)) scrivi_lista(s, l);
        }
        if (s.prospetto_a_video == -1) {
            s.prima_riga = 1;
            s.ultima_riga = 20;
            // 1 makes the report window show the cash-flow list instead of the plan.
            s.prospetto_movimenti = 1;
            if (auto* aperta = ui::app().loaded_form<Form27>()) aperta->unload();
            ui::app().form<Form27>().show();
            return;
        }
        std::vector<RigaProspetto> righe = intestazione_stampante(s.testo_intestazione);
        Prospetto p =
            movimenti_stampa(lista_da(s), s.tasso_giornaliero, s.formato_usa, testo_numero);
        righe.insert(righe.end(), p.righe.begin(), p.righe.end());
        stampa_righe(righe);
    });
}

}  // namespace calc
