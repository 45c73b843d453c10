// The editor's list of slots and the display of the selected one.
#include <algorithm>
#include <cmath>

#include "alarms/editor/form17.h"
#include "alarms/editor/form17_quiet.h"
#include "alarms/model/date_ole.h"
#include "alarms/model/suite.h"
#include "calc/engine/calendario.h"
#include "platform/runtime/numtext.h"

namespace alarms {

// Gives `i` when it names an existing row of `lista`, else row 0. With 7 rows, 3 stays 3, while 9
// or -1 become 0. Indices stored in a slot pass through this before they select a row.
int Form17::indice_sicuro(const ui::Control& lista, int i) {
    return i >= 0 && i < lista.list_count() ? i : 0;
}

// Row 0 maps to slot 1, because slots are numbered from 1. No selection, or a row at or past
// kNumeroAllarmi, gives nullptr.
Appuntamento* Form17::slot_selezionato() {
    int row = c("List1").list_index();
    if (row < 0 || row >= kNumeroAllarmi) return nullptr;
    return &ed().tab.allarmi[row + 1];
}

void Form17::riempi_mesi(int anno) {
    (void)anno;
    ui::Control& m = c("mese1");
    for (int i = 0; i < 12; ++i)
        m.set_list(i, calc::nome_mese(i + 1, true));
}

void Form17::riempi_giorni(int anno, int mese) {
    ui::Control& g = c("giorn1");
    // Days past the month's end are blanked, not removed, so the list always keeps 31 rows. For a
    // 30-day month, rows 0 to 29 read 01 to 30 and row 30 is empty. A year outside 1 to 9999
    // blanks every row.
    int n = anno >= 1 && anno <= 9999 ? giorni_nel_mese(anno, mese) : 0;
    for (int i = 0; i < 31; ++i)
        g.set_list(i, i < n ? rt::format(i + 1, "00") : "");
}

// The date controls on the whole day of `data`.
void Form17::mostra_data(double data) {
    // A date that fails data_valida shows today instead. Month and day select rows mese - 1 and
    // giorno - 1, matching how riempi_mesi and riempi_giorni fill the lists.
    DataOra d = parti_ole(data_valida(data) ? data : oggi_ole());
    c("anno_ca").set_text(std::to_string(d.anno));
    c("mese1").set_list_index(d.mese - 1);
    c("giorn1").set_list_index(d.giorno - 1);
}

void Form17::seleziona_intervallo(std::int32_t minuti) {
    ui::Control& l = c("Combo1");
    // Looks for the row whose text equals the minutes in decimal, so 15 selects the row reading
    // 15. A value with no such row falls back to row 0.
    for (int i = 0; i < l.list_count(); ++i) {
        if (l.list(i) == std::to_string(minuti)) {
            l.set_list_index(i);
            return;
        }
    }
    l.set_list_index(0);
}

void Form17::riempi_lista() {
    Editor& e = ed();
    ui::Control& l = c("List1");
    l.clear();
    const std::string& lingua = suite().lingua;
    for (int n = 1; n <= e.tab.numero(); ++n) {
        try {
            l.add_item(riga_lista(n, e.tab.allarmi[n], lingua));
        } catch (...) {
            // A row that cannot be made is left out.
        }
    }
    // Marks the list as just refilled. List1_Click then swallows the next click, which a following
    // set_list_index raises, instead of reloading a slot.
    e.lista_riempita = -1;
}

void Form17::List1_Click() {
    Editor& e = ed();
    if (e.lista_riempita == -1) {
        e.lista_riempita = 0;
        return;
    }
    int row = c("List1").list_index();
    if (row < 0 || row >= e.tab.numero()) return;
    const int s = row + 1;
    // Taken as a copy because it is still read after riempi_lista below.
    const Appuntamento a = e.tab.allarmi[s];
    {
        // Inside this scope the handlers that write choices back into the table stay quiet, so
        // filling the controls leaves the slot unchanged.
        Quieto quieto(*this);
        c("ore").set_text(std::to_string(a.ore));
        c("minuti").set_text(std::to_string(a.minuti));
        c("secondi").set_text(std::to_string(a.secondi));
        c("tra").set_value(a.tra != 0 ? 1 : 0);
        if (c("tra").value() == 0) c("alle").set_value(1);
        c("ricorre").set_value(a.ricorrente != 0 ? 1 : 0);
        c("Text").set_text(rt::trim(a.testo));
        // The recurrence lists show the slot's own values in either mode
        // (never those of the row shown before); the relative mode hides
        // them and the date, which it does not use.
        const char* liste[] = {"Giorno", "Giorno1", "Giorno2"};
        const int tipo = a.tipo_ricorrenza;
        const bool ricorrenza = tipo >= 1 && tipo <= 3;
        if (ricorrenza || tipo == 0) {
            for (const char* nome : liste) {
                ui::Control& l = c(nome);
                // Only the list for the slot's type (1 Giorno, 2 Giorno1, 3 Giorno2) gets the day
                // index and stays enabled; the others go to row 0 and are disabled. With tipo 0,
                // all three go to row 0 and stay enabled. A tipo outside 0 to 3 leaves the lists
                // as they were.
                bool e_propria = ricorrenza && nome == liste[tipo - 1];
                l.set_list_index(e_propria ? indice_sicuro(l, a.indice_giorno) : 0);
                l.set_enabled(!ricorrenza || e_propria);
            }
            c("Mese").set_list_index(indice_sicuro(c("Mese"), a.indice_mese));
            c("Mese").set_enabled(true);
        }
        if (tipo == 0) mostra_data(a.data);
        if (a.tra != 0) {
            mostra_ricorrenza(false);
            mostra_date(false);
            c("ricorre").set_visible(false);
        } else {
            mostra_ricorrenza(true);
            // In absolute mode the date controls appear only when no recurrence type is set.
            mostra_date(!ricorrenza);
            c("ricorre").set_visible(true);
        }
        // The working values start from the slot. The 16-bit flags use -1 for on, and the interval
        // stays 1 unless the slot has both sound and repeat on.
        std::string suono_scelto = a.suono;
        std::int16_t suono_attivo = 0, ripeti = 0;
        std::int32_t intervallo = 1;
        if (a.suono_attivo != 0) {
            suono_attivo = -1;
            c("Check3").set_value(1);
            c("Label3").set_visible(true);
            c("Check2").set_visible(true);
            if (a.ripeti != 0) {
                ripeti = -1;
                intervallo = a.intervallo;
                c("Check2").set_value(1);
                c("Combo1").set_visible(true);
                seleziona_intervallo(a.intervallo);
            } else {
                c("Check2").set_value(0);
                c("Combo1").set_visible(false);
                c("Combo1").set_list_index(0);
            }
        } else {
            c("Check3").set_value(0);
            c("Label3").set_visible(false);
            c("Check2").set_visible(false);
            c("Combo1").set_visible(false);
        }
        c("Text1").set_text(a.suono);
        std::int16_t foto_attiva = a.foto_attiva != 0 ? -1 : 0;
        c("Check4").set_value(foto_attiva ? 1 : 0);
        std::string foto_scelta = a.foto;
        c("Text3").set_text(a.foto);
        c("Text2").set_text(a.programma + " " + a.argomento);
        // The slot that a later save or delete acts on.
        e.rizedez_corrente = static_cast<std::int16_t>(s);
        // A zero deadline marks a free slot. It gets the new-appointment defaults: the program
        // folder's sound and picture, sound and repeat on with interval 1, and the picture on.
        if (a.scadenza == 0) {
            // A free slot offers the defaults of a new appointment.
            suono_scelto = cartella_programma() + "/ringring.wav";
            intervallo = 1;
            suono_attivo = -1;
            ripeti = -1;
            foto_scelta = cartella_programma() + "/screen.jpg";
            foto_attiva = -1;
            c("Check3").set_value(1);
            c("Label3").set_visible(true);
            c("Check2").set_visible(true);
            c("Check2").set_value(1);
            c("Combo1").set_visible(true);
            seleziona_intervallo(1);
            c("Check4").set_value(1);
            c("Text3").set_text(foto_scelta);
            c("Text1").set_text(suono_scelto);
        }
        // These are the values the pickers change and modulo() reads when saving.
        e.suono_scelto = suono_scelto;
        e.suono_attivo_scelto = suono_attivo;
        e.ripeti_scelto = ripeti;
        e.intervallo_scelto = intervallo;
        e.foto_scelta = foto_scelta;
        e.foto_attiva_scelta = foto_attiva;
        e.programma_scelto = a.programma;
        e.argomento_scelto = a.argomento;
    }
    // Refilling sets the mark, so the reselection below does not load the slot a second time.
    riempi_lista();
    c("Frame1").set_caption("Alarm " + std::to_string(s));
    c("List1").set_list_index(s - 1);
    // An inactive slot shows today's date. This is done quietly, so the slot's stored date is not
    // overwritten.
    if (a.attivo == 0) {
        Quieto quieto(*this);
        mostra_data(oggi_ole());
    }
    // Also cleared here, in case the reselection raised no click to consume the mark.
    e.lista_riempita = 0;
}

// Unlike List1_Click, this edits slot 1 in place through a reference.
void Form17::mostra_rizedez() {
    Editor& e = ed();
    riempi_lista();
    Appuntamento& a = e.tab.allarmi[1];
    {
        Quieto quieto(*this);
        c("ore").set_text(std::to_string(a.ore));
        c("minuti").set_text(std::to_string(a.minuti));
        c("secondi").set_text(std::to_string(a.secondi));
        c("Text").set_text(rt::trim(a.testo));
        // A stored index of -1 is turned into 0 in the table itself.
        if (a.indice_giorno == -1) a.indice_giorno = 0;
        if (a.indice_mese == -1) a.indice_mese = 0;
        for (const char* nome : {"Giorno", "Giorno1", "Giorno2"})
            if (c(nome).list_index() < 0) c(nome).set_list_index(0);
        if (a.tipo_ricorrenza >= 1 && a.tipo_ricorrenza <= 3) {
            ui::Control& l = c(a.tipo_ricorrenza == 1   ? "Giorno"
                               : a.tipo_ricorrenza == 2 ? "Giorno1"
                                                        : "Giorno2");
            l.set_list_index(indice_sicuro(l, a.indice_giorno));
        }
        c("Mese").set_list_index(indice_sicuro(c("Mese"), a.indice_mese));
        e.rizedez_corrente = 1;
        // An empty first slot opens in relative mode.
        if (a.scadenza == 0 && a.tra == 0) a.tra = -1;
        c("tra").set_value(a.tra != 0 ? 1 : 0);
        if (c("tra").value() == 0) c("alle").set_value(1);
        // A relative slot without a date takes today's date.
        if (a.tra != 0 && a.data == 0) a.data = oggi_ole();
        mostra_data(a.data);
    }
    e.rizedez_corrente = 1;
    // The mark is cleared before row 0 is selected, so a click raised by that selection reaches
    // List1_Click instead of being swallowed.
    e.lista_riempita = 0;
    c("List1").set_list_index(0);
    c("Frame1").set_caption("Alarm 1");
}

}  // namespace alarms
