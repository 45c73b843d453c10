// The editor's controls while the user works: time boxes, "Tra"/"Alle", the
// date controls and the calendar, the recurrence lists, sound, repeat and
// picture boxes, and the buttons that open the pickers.
#include <algorithm>
#include <cmath>

#include "alarms/editor/form17.h"
#include "alarms/editor/form17_quiet.h"
#include "alarms/editor/pickers.h"
#include "alarms/model/date_ole.h"
#include "alarms/model/suite.h"
#include "calc/engine/calendario.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace alarms {

namespace {

// Keeps the editor's controls, the selected slot (from slot_selezionato) and the shared Editor
// fields (from ed()) in step while the user works. A counter that each Quieto raises makes the
// handlers that check editor_quieto return at once, so a value set from code in such a scope does
// not run the user's click path. The recurrence lists, the date controls and the calendar window
// decide between a dated appointment and a recurring one and write tipo_ricorrenza or ricorrente
// into the slot. The sound, repeat and picture boxes fill the Editor fields that a save reads.
int quieto_livello = 0;

}  // namespace

// True while at least one Quieto is alive; nested scopes are counted, so the handlers wake only
// when the outermost one ends.
bool editor_quieto() {
    return quieto_livello > 0;
}

// Each Quieto raises the level for its own lifetime and its destructor lowers it again; the form
// it is given is not used.
Quieto::Quieto(ui::Form&) {
    ++quieto_livello;
}

Quieto::~Quieto() {
    --quieto_livello;
}

// The four date controls are always shown or hidden together.
void Form17::mostra_date(bool visibili) {
    for (const char* nome : {"giorn1", "mese1", "anno_ca", "VScroll2"})
        c(nome).set_visible(visibili);
}

void Form17::mostra_ricorrenza(bool visibili) {
    for (const char* nome : {"Giorno", "Giorno1", "Giorno2", "Mese"})
        c(nome).set_visible(visibili);
}

// With no slot selected this does nothing, so only the controls change.
void Form17::imposta_tipo(std::int16_t tipo) {
    if (Appuntamento* a = slot_selezionato()) a->tipo_ricorrenza = tipo;
}

// Recurrence lists ------------------------------------------------------------

void Form17::giorno_Click() {
    // Index 0 is the "-" entry the constructor adds, and 1 to 7 are the weekdays. A weekday locks
    // the two other day lists, hides the date and sets type 1. Going back to "-" unlocks them, but
    // the date and type 0 come back only when no other recurrence list has a choice.
    if (editor_quieto()) return;
    suono_tasto();
    if (c("Giorno").list_index() > 0) {
        c("Giorno1").set_enabled(false);
        c("Giorno2").set_enabled(false);
        mostra_date(false);
        imposta_tipo(1);
        return;
    }
    c("Giorno1").set_enabled(true);
    c("Giorno2").set_enabled(true);
    if (c("Mese").list_index() > 0 || c("Giorno1").list_index() > 0 ||
        c("Giorno2").list_index() > 0)
        return;
    mostra_date(true);
    imposta_tipo(0);
}

void Form17::Giorno1_Click() {
    if (editor_quieto()) return;
    suono_tasto();
    if (c("Giorno1").list_index() > 0) {
        c("Giorno2").set_enabled(false);
        c("Giorno").set_enabled(false);
        mostra_date(false);
        imposta_tipo(2);
        return;
    }
    c("Giorno2").set_enabled(true);
    c("Giorno").set_enabled(true);
    if (c("Giorno").list_index() > 0 || c("Mese").list_index() > 0 || c("Giorno2").list_index() > 0)
        return;
    mostra_date(true);
    imposta_tipo(0);
}

// Giorno2's 28 entries after "-" are the four weeks of each weekday, filled in by LING17.
void Form17::Giorno2_Click() {
    if (editor_quieto()) return;
    suono_tasto();
    if (c("Giorno2").list_index() > 0) {
        c("Giorno1").set_enabled(false);
        c("Giorno").set_enabled(false);
        mostra_date(false);
        imposta_tipo(3);
        return;
    }
    c("Giorno1").set_enabled(true);
    c("Giorno").set_enabled(true);
    if (c("Mese").list_index() > 0 || c("Giorno1").list_index() > 0 || c("Giorno").list_index() > 0)
        return;
    mostra_date(true);
}

// With a month chosen, the type follows the day list in use, checked in the order Giorno1,
// Giorno2, Giorno; a month alone gives type 2, as Giorno1 does.
void Form17::mese_Click() {
    if (editor_quieto()) return;
    suono_tasto();
    if (c("Mese").list_index() <= 0) {
        if (c("Giorno").list_index() > 0 || c("Giorno1").list_index() > 0 ||
            c("Giorno2").list_index() > 0)
            return;
        mostra_date(true);
        imposta_tipo(0);
        return;
    }
    mostra_date(false);
    // Where no row of the list is selected, the first row is selected before the type is set.
    if (c("List1").list_index() < 0) c("List1").set_list_index(0);
    if (c("Giorno1").list_index() > 0)
        imposta_tipo(2);
    else if (c("Giorno2").list_index() > 0)
        imposta_tipo(3);
    else if (c("Giorno").list_index() > 0)
        imposta_tipo(1);
    else
        imposta_tipo(2);
}

// Ticked, the recurrence lists take the date's place. Unticked, the date comes back and all four
// lists go back to "-".
void Form17::Ricorre_Click() {
    if (editor_quieto()) return;
    suono_tasto();
    Appuntamento* a = slot_selezionato();
    if (c("ricorre").value() == 1) {
        if (a) a->ricorrente = 1;
        mostra_date(false);
        mostra_ricorrenza(true);
        return;
    }
    if (a) a->ricorrente = 0;
    mostra_date(true);
    for (const char* nome : {"Giorno", "Giorno1", "Giorno2", "Mese"})
        c(nome).set_list_index(0);
}

// Time boxes ------------------------------------------------------------------

void Form17::ore_Change() {
    ui::Control& t = c("ore");
    t.set_text(regola_ore(t.text()));
}

void Form17::minuti_Change() {
    ui::Control& t = c("minuti");
    t.set_text(regola_minuti(t.text()));
}

void Form17::secondi_Change() {
    ui::Control& t = c("secondi");
    // Seconds go through the same rule as minutes.
    t.set_text(regola_minuti(t.text()));
}

void Form17::seleziona_tutto(const char* box) {
    ui::Control& t = c(box);
    t.select_all();
}

// "Tra" and "Alle" ------------------------------------------------------------

void Form17::Tra_Click() {
    if (editor_quieto()) return;
    suono_tasto();
    c("ricorre").set_visible(false);
    {
        // The untick is made in a quiet scope, so Ricorre_Click returns at once instead of acting
        // as on a user's click.
        Quieto quieto(*this);
        c("ricorre").set_value(0);
    }
    if (Appuntamento* a = slot_selezionato()) a->ricorrente = 0;
    DataOra oggi = parti_ole(oggi_ole());
    // The lists start at index 0, so the 15th of a month selects index 14 and March selects index
    // 2.
    c("giorn1").set_list_index(oggi.giorno - 1);
    c("mese1").set_list_index(oggi.mese - 1);
    c("anno_ca").set_text(std::to_string(oggi.anno));
    for (const char* nome : {"Giorno", "Mese", "Giorno1", "Giorno2"}) {
        c(nome).set_list_index(0);
        c(nome).set_visible(false);
    }
    // Last: the lists' own handlers show the date again when no recurrence
    // is chosen, and a relative time uses no date.
    mostra_date(false);
}

void Form17::Alle_Click() {
    if (editor_quieto()) return;
    suono_tasto();
    Appuntamento* a = slot_selezionato();
    // An hour above 23 can be kept for "Tra", but a time of day cannot have one, so the hour goes
    // back to 0 in both the slot and the box.
    if (a && a->ore > 23) {
        a->ore = 0;
        c("ore").set_text("0");
    }
    c("ricorre").set_visible(true);
    DataOra oggi = parti_ole(oggi_ole());
    c("anno_ca").set_text(std::to_string(oggi.anno));
    c("mese1").set_list_index(oggi.mese - 1);
    c("giorn1").set_list_index(oggi.giorno - 1);
    mostra_date(true);
    for (const char* nome : {"Giorno", "Mese", "Giorno1", "Giorno2"}) {
        c(nome).set_list_index(0);
        c(nome).set_visible(true);
    }
}

// Date controls ---------------------------------------------------------------

void Form17::anno_ca_Change() {
    double y = valore_testo(c("anno_ca").text());
    // Only a whole year from 1 to 9999 counts. "2024.5" or "0" blanks the month names, and the day
    // list is then filled with year 0.
    bool valido = y >= 1 && y <= 9999 && y == std::floor(y);
    ui::Control& m = c("mese1");
    for (int i = 0; i < 12; ++i)
        m.set_list(i, valido ? calc::nome_mese(i + 1, true) : "");
    mese1_Click();
}

void Form17::VScroll2_Change() {
    suono_tasto();
    // The scroll bar runs from -32767 to 32767 and is subtracted from this year, so a value of -2
    // shows the year after next.
    int anno = parti_ole(oggi_ole()).anno - c("VScroll2").value();
    c("anno_ca").set_text(std::to_string(anno));
}

void Form17::mese1_Click() {
    double y = valore_testo(c("anno_ca").text());
    bool valido = y >= 1 && y <= 9999 && y == std::floor(y);
    int m = c("mese1").list_index() + 1;
    // With no month selected the index is -1, so m is 0 and the days are left as they are.
    if (m < 1) return;
    riempi_giorni(valido ? static_cast<int>(y) : 0, m);
}

// The calendar picture shows a border and a white ground while the calendar
// window is open.
constexpr std::int32_t kCalendAperto = 0xFFFFFF;

void Form17::chiudi_calendario() {
    c("calend").border = false;
    c("calend").set_back_color(0xC0C0C0);
    // The exit callback is cleared before unloading, since the picture has already been reset
    // here.
    if (auto* cal = ui::app().loaded_form<calc::Form4>()) {
        cal->su_uscita = nullptr;
        cal->unload();
    }
}

void Form17::calend_Click() {
    suono_tasto();
    ui::Control& pic = c("calend");
    // The picture's border shows whether the calendar is open, so a click toggles the calendar.
    if (pic.border) {
        chiudi_calendario();
        return;
    }
    pic.border = true;
    pic.set_back_color(kCalendAperto);
    // The calendar window speaks the editor's language, clicks when the
    // editor does and stays above other windows while the editor does.
    calc::Form4& cal = ui::app().form<calc::Form4>();
    cal.opzioni = calc::OpzioniCalendario{
        suite().offset_lingua, static_cast<std::int16_t>(suite().suono_tasti != 0 ? 1 : 0),
        c("Check1").value() == 1};
    cal.salva_posizione = false;
    cal.giorno_scelto = [this](int i) { giorno_ca_DblClick(i); };
    cal.su_uscita = [this] {
        c("calend").border = false;
        c("calend").set_back_color(0xC0C0C0);
    };
    cal.set_top(top());
    // From 2400 units in, the calendar goes to the editor's left, otherwise to its right.
    cal.set_left(left() >= 2400 ? left() - cal.width() : left() + width());
    cal.show();
}

void Form17::giorno_ca_DblClick(int index) {
    suono_tasto();
    auto* cal = ui::app().loaded_form<calc::Form4>();
    if (!cal) return;
    int giorno = static_cast<int>(valore_testo(cal->c("giorno_ca", index).text()));
    int mese = cal->mese_mostrato();
    std::string anno = cal->c("anno_ca").text();
    // A blank or out-of-range day box gives a value outside 1 to 31 and leaves the day list as it
    // is; the year text is copied as it stands.
    if (giorno >= 1 && giorno <= 31) c("giorn1").set_list_index(giorno - 1);
    if (mese >= 1 && mese <= 12) c("mese1").set_list_index(mese - 1);
    c("anno_ca").set_text(anno);
}

// Sound, repeat and picture ---------------------------------------------------

void Form17::Check3_Click() {
    if (editor_quieto()) return;
    Editor& e = ed();
    if (c("Check3").value() == 1) {
        // -1 means on and 0 means off, the same as ripeti_scelto and foto_attiva_scelta. The
        // interval list is shown only while repeat is also ticked.
        e.suono_attivo_scelto = -1;
        e.suono_scelto = c("Text1").text();
        c("Check2").set_visible(true);
        c("Label3").set_visible(true);
        if (c("Check2").value() == 1) c("Combo1").set_visible(true);
    } else {
        e.suono_attivo_scelto = 0;
        c("Check2").set_visible(false);
        c("Combo1").set_visible(false);
        c("Label3").set_visible(false);
    }
}

void Form17::Check2_Click() {
    if (editor_quieto()) return;
    Editor& e = ed();
    if (c("Check2").value() == 1) {
        e.ripeti_scelto = -1;
        if (Appuntamento* a = slot_selezionato())
            e.intervallo_scelto = std::clamp<std::int32_t>(a->intervallo, 1, 60);
        c("Combo1").set_visible(true);
    } else {
        e.ripeti_scelto = 0;
        c("Combo1").set_visible(false);
    }
}

void Form17::Check4_Click() {
    if (editor_quieto()) return;
    Editor& e = ed();
    if (c("Check4").value() == 1) {
        e.foto_attiva_scelta = -1;
        e.foto_scelta = c("Text3").text();
    } else {
        e.foto_attiva_scelta = 0;
    }
}

void Form17::Combo1_Click() {
    if (editor_quieto()) return;
    Editor& e = ed();
    // The entries come from kIntervalli (1 to 60). Choosing one also turns repeat on, both in the
    // Editor and in Check2.
    e.intervallo_scelto = static_cast<std::int32_t>(valore_testo(c("Combo1").text()));
    e.ripeti_scelto = -1;
    c("Check2").set_value(1);
}

// Buttons ---------------------------------------------------------------------

void Form17::Command1_Click() {
    suono_tasto();
    apri_picker(true);
}

void Form17::Command4_Click() {
    suono_tasto();
    apri_picker(false);
}

void Form17::apri_picker(bool suono) {
    Editor& e = ed();
    suite().finestra_primo_piano = this;
    // Topmost is dropped while the picker is open and restored afterwards, if Check1 is ticked.
    if (c("Check1").value() == 1) non_in_primo_piano();
    std::string& scelto = suono ? e.suono_scelto : e.foto_scelta;
    // The picker starts from the box's current text, and apri_form2 gets the Editor field itself.
    scelto = c(suono ? "Text1" : "Text3").text();
    apri_form2(suono, scelto);
    suite().finestra_primo_piano = this;
    if (c("Check1").value() == 1) in_primo_piano();
}

void Form17::Command2_Click() {
    suono_tasto();
    suite().finestra_primo_piano = this;
    if (c("Check1").value() == 1) non_in_primo_piano();
    apri_programmi();
    suite().finestra_primo_piano = this;
    if (c("Check1").value() == 1) in_primo_piano();
}

void Form17::Command5_Click() {
    try {
        // Any failure to play is ignored.
        svc::get().sound->play(c("Text1").text());
    } catch (...) {
        // Nothing to play is no error.
    }
}

}  // namespace alarms
