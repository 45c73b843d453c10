// The main window's formatter, the display of the number being typed and the
// error display.
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

// Formats da_formattare into formattato with the current decimals, in scientific form when
// formato_sci is set, and clears the exponent flag that formatta1 may have set while a number was
// typed.
void Form1::formatta() {
    Shared& s = sh();
    s.display_esponenziale = 0;
    s.formattato = formatta_valore(s.da_formattare, s.decimali, s.formato_sci != 0);
}

void Form1::mostra_x() {
    Shared& s = sh();
    s.da_formattare = s.stackx;
    formatta();
    c("visualizzatore").set_caption(s.formattato);
}

// Formats the number being typed from testo_immissione and stackx, given the display's current
// caption and whether the exponent is already shown; once an exponent appears the flag stays set
// until formatta clears it.
void Form1::formatta1() {
    Shared& s = sh();
    ui::Control& display = c("visualizzatore");
    DisplayImmissione d = formatta_immissione(s.testo_immissione, s.stackx, s.formato_sci == 1,
                                              display.caption(), s.display_esponenziale != 0);
    if (d.esponenziale) s.display_esponenziale = 1;
    display.set_caption(d.testo);
}

void Form1::errore_imprevisto(const std::exception& e) {
    if (const auto* r = dynamic_cast<const rt::RuntimeError*>(&e)) {
        // The error's own number becomes the current error that errore reports.
        errore_corrente_ = r->number();
    } else {
        // Errors of the standard library (out of memory, a bad index) carry
        // no number of their own.
        errore_corrente_ = rt::kInvalidCall;
    }
    descrizione_corrente_ = e.what();
    errore();
    // The current error is cleared after the report, so a later call to errore no longer takes the
    // message-box path for it.
    errore_corrente_ = 0;
    descrizione_corrente_.clear();
}

void Form1::passo_protetto(const std::function<void()>& passo, std::int32_t numero) {
    Shared& s = sh();
    // While the step runs, numero_errore names it, so an exception's report carries that step; it
    // is reset to 0 whether or not the step threw.
    s.numero_errore = numero;
    try {
        passo();
    } catch (const std::exception& e) {
        errore_imprevisto(e);
    }
    s.numero_errore = 0;
}

void Form1::errore() {
    Shared& s = sh();
    // A second error during an approximation or external calculation, after one was already
    // reported, stays silent: no sound and no display.
    if (s.errore_segnalato == -1 && (s.approssimazione == -1 || s.calcolo_esterno == -1)) return;
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));

    const bool in_esecuzione = s.esecuzione_in_corso == -1;
    if (s.pannello_fun == -1) {
        s.errore_segnalato = -1;
        s.errore_integrale = -1;
        s.calcolo_integrale = 0;
        s.calcolo_esterno = 0;
        std::string testo_risultato;
        std::int16_t codice = s.codice_errore;
        // numero_errore outranks codice_errore; with neither set, the result box shows the generic
        // text 4000.
        if (s.numero_errore != 0) {
            testo_risultato =
                rt::str(s.numero_errore) + ": " + rt::error_description(s.numero_errore);
            s.numero_errore = 0;
        } else if (s.codice_errore != 0) {
            testo_risultato = testo(4000 + s.codice_errore);
            s.codice_errore = 0;
        } else {
            testo_risultato = testo(4000);
        }
        c("risultat").set_text(testo_risultato);
        // codice was taken before codice_errore was cleared, so a code of 3 is kept as
        // errore_programma 3.
        if (in_esecuzione) s.errore_programma = codice != 0 ? codice : kErroreSenzaCodice;
        s.intervallo_barra = 5;
        c("display").set_enabled(true);
        c("Frame2").set_enabled(true);
        for (const char* barra : {"barra", "portabarra", "barra1", "portabarra1"})
            c(barra).set_visible(false);
        s.barra_attiva = 0;
        s.in_valutazione = 0;
        if (s.vista_programma == 0) c("display").set_focus();
        return;
    }

    const bool corrente = errore_corrente_ != 0;
    // The coded text goes to the display when a code is set, or when neither a step number nor a
    // current exception is pending; for example code 0 with nothing pending shows text 4000.
    if ((s.numero_errore == 0 || s.codice_errore != 0) && (!corrente || s.codice_errore != 0)) {
        if (s.pannello_fun == 0) s.ult_x = s.stackx;
        c("visualizzatore").set_caption(testo(4000 + s.codice_errore));
        s.nuovo_numero = 1;
        s.immissione = 1;
        s.errore_programma = s.codice_errore;
        if (s.codice_errore == 0 && in_esecuzione) s.errore_programma = kErroreSenzaCodice;
        s.codice_errore = 0;
        return;
    }

    // Otherwise a message box joins text 11502, the step's text and the exception's number and
    // description.
    std::string messaggio = testo(11502);
    if (s.numero_errore != 0) messaggio += "\r\n" + testo(s.numero_errore);
    messaggio += "\r\n" + rt::str(errore_corrente_) + ": " + descrizione_corrente_;
    s.numero_errore = 0;
    if (in_esecuzione && s.errore_programma == 0) s.errore_programma = kErroreSenzaCodice;
    ui::msgbox(messaggio);
}

}  // namespace calc
