// SALVA, CANCELLA and C/T: the edited slot stored, one or all appointments
// deleted, the file rewritten. A refused input changes nothing; a failed
// write is told with the file and its cause: a delete then changes nothing,
// a SALVA keeps the appointment in the list for a later write.
#include "alarms/editor/form17.h"
#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/model/suite.h"
#include "platform/ui/application.h"

namespace alarms {

namespace {

// Message box flags: Yes and No, the stop icon, No the default button.
constexpr int kDomanda = 276;
constexpr int kSi = 6;

// The hourglass while a handler works, the default pointer afterwards.
struct Clessidra {
    Clessidra() { ui::app().mouse_pointer = 11; }
    ~Clessidra() { ui::app().mouse_pointer = 0; }
};

void avvisa(int n) {
    messaggio(testo(n), 48, testo(177));
}

// Text n, the file that could not be used and why, and text `poi` after
// them when given.
void avvisa_guasto(int n, int poi = 0) {
    std::string t = testo(n) + "\n" + testo_guasto();
    if (poi != 0) t += "\n" + testo(poi);
    messaggio(t, 48, testo(177));
}

}  // namespace

ModuloEditor Form17::modulo() {
    Editor& e = ed();
    ModuloEditor m;
    m.ore = c("ore").text();
    m.minuti = c("minuti").text();
    m.secondi = c("secondi").text();
    m.tra = c("tra").value() == 1;
    m.ricorre = c("ricorre").value() == 1;
    m.testo = c("Text").text();
    m.suono = e.suono_scelto;
    m.suono_attivo = e.suono_attivo_scelto;
    m.foto = e.foto_scelta;
    m.foto_attiva = e.foto_attiva_scelta;
    m.programma = e.programma_scelto;
    m.argomento = e.argomento_scelto;
    m.ripeti = e.ripeti_scelto;
    m.intervallo = e.intervallo_scelto;
    m.giorno = c("Giorno").list_index();
    m.giorno1 = c("Giorno1").list_index();
    m.giorno2 = c("Giorno2").list_index();
    m.mese = c("Mese").list_index();
    m.data_visibile = c("giorn1").visible();
    m.giorn1 = c("giorn1").list_index();
    m.giorn1_testo = m.giorn1 >= 0 ? c("giorn1").list(m.giorn1) : "";
    m.mese1 = c("mese1").list_index();
    m.anno = c("anno_ca").text();
    return m;
}

void Form17::inserisci_Click() {
    Editor& e = ed();
    suono_tasto();
    Clessidra clessidra;
    int row = c("List1").list_index();
    if (row < 0 || row >= e.tab.numero()) {
        avvisa(188);
        return;
    }
    const int s = row + 1;
    EsitoSalva esito = componi_slot(e.tab.allarmi[s], modulo(), adesso_ole());
    if (esito.errore != 0) {
        avvisa(esito.errore);
        return;
    }
    Tabella prima = e.tab;
    e.rizedez_corrente = static_cast<std::int16_t>(s);
    e.tab.allarmi[s] = esito.slot;
    aggiorna_attivi(e.tab);
    // The backup holds the table as it was before this save; the table is
    // sorted for the file, and in the editor only once it was written.
    Tabella ordinata = e.tab;
    if (!file_allineato() || !scrivi_tabella(prima, percorso_backup()) || !scrivi_slot(e.tab, s) ||
        !ordina_salva(ordinata)) {
        // The appointment stays in the list, on its row, as typed: a later
        // SALVA (of it or of any row) or the closing writes it.
        riempi_lista();
        c("List1").set_list_index(s - 1);
        avvisa_guasto(184, 192);
        return;
    }
    e.tab = ordinata;
    int n = e.tab.numero();
    int k = n;
    for (int i = 1; i <= n; ++i) {
        if (e.tab.allarmi[i].attivo == 0) {
            k = i;
            break;
        }
    }
    if (k < 1) return;
    ui::Control& l = c("List1");
    // Reselecting the row loads its slot again even when it stays the same.
    e.lista_riempita = 0;
    if (l.list_index() == k - 1)
        List1_Click();
    else
        l.set_list_index(k - 1);
}

void Form17::cancella_Click() {
    Editor& e = ed();
    suono_tasto();
    suite().finestra_primo_piano = this;
    non_in_primo_piano();
    int risposta = messaggio(testo(178) + "\r" + testo(180), kDomanda, testo(177));
    if (c("Check1").value() == 1) in_primo_piano();
    if (risposta != kSi) return;
    const int s = e.rizedez_corrente;
    if (s < 1 || s > e.tab.numero()) {
        avvisa(188);
        return;
    }
    Clessidra clessidra;
    Tabella prima = e.tab;
    cancella_slot(e.tab, s);
    if (!file_allineato() || !scrivi_tabella(e.tab, percorso_dati())) {
        e.tab = prima;
        avvisa_guasto(184);
        return;
    }
    riempi_lista();
    c("List1").set_list_index(s - 1);
}

void Form17::canc_tutti_Click() {
    Editor& e = ed();
    suono_tasto();
    suite().finestra_primo_piano = this;
    non_in_primo_piano();
    int risposta = messaggio(testo(179) + "\r" + testo(180), kDomanda, testo(177));
    if (c("Check1").value() == 1) in_primo_piano();
    if (risposta != kSi) return;
    Clessidra clessidra;
    Tabella prima = e.tab;
    cancella_tutti(e.tab);
    if (!file_allineato() || !scrivi_tabella(e.tab, percorso_dati())) {
        e.tab = prima;
        avvisa_guasto(184);
        return;
    }
    c("ore").set_text("0");
    c("minuti").set_text("0");
    c("secondi").set_text("0");
    c("tra").set_value(1);
    for (const char* nome : {"Giorno", "Giorno1", "Giorno2", "Mese"})
        c(nome).set_list_index(0);
    c("Text").set_text("");
    riempi_lista();
    if (!ordina_salva(e.tab)) avvisa_guasto(184);
    mostra_rizedez();
    c("giorn1").set_list_index(parti_ole(oggi_ole()).giorno - 1);
    c("List1").set_list_index(0);
}

}  // namespace alarms
