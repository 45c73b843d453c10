// The editor's window: layout, languages, activation, start and closing.
#include "alarms/editor/form17.h"

#include <cmath>
#include <optional>
#include <string>

#include "alarms/editor/splash.h"
#include "alarms/model/archivio.h"
#include "alarms/model/richiamo.h"
#include "alarms/model/sospesi.h"
#include "alarms/model/suite.h"
#include "calc/engine/calendario.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace alarms {

namespace {

using ui::Kind;
namespace sp = ui::spec;

constexpr const char* kApp = "Tempallo\\scheduler";
constexpr const char* kSezione = "posizione";
constexpr std::int32_t kGrigio = 0xC0C0C0;
constexpr std::int32_t kVerde = 0x00FF00;
constexpr std::int32_t kGrigioScuro = 0x404040;
// Message box flags and answer: Retry and Cancel; Retry.
constexpr int kRiprovaAnnulla = 5, kRiprova = 4;

// clang-format off
const ui::ControlSpec kLayout[] = {
    {Kind::Frame, "Frame1", -1, "", 60, 0, 2790, 3252, "Alarm1"},
    {Kind::Frame, "Frame2", 0, "Frame1", 240, 240, 2175, 375, ""},
    {Kind::Option, "tra", -1, "Frame2", 120, 120, 615, 195, "Tra", sp::Checked},
    {Kind::Option, "alle", -1, "Frame2", 1200, 120, 735, 195, "Alle"},
    {Kind::TextBox, "ore", -1, "Frame1", 240, 720, 495, 285, "", sp::AlignRight},
    {Kind::TextBox, "minuti", -1, "Frame1", 1080, 720, 495, 285, "", sp::AlignRight},
    {Kind::TextBox, "secondi", -1, "Frame1", 1920, 720, 495, 285, "", sp::AlignRight},
    {Kind::Label, "Label4", -1, "Frame1", 800, 756, 252, 252, "h", sp::Transparent, nullptr, -1, kGrigioScuro},
    {Kind::Label, "Label5", -1, "Frame1", 1620, 756, 252, 252, "m", sp::Transparent, nullptr, -1, kGrigioScuro},
    {Kind::Label, "Label6", -1, "Frame1", 2460, 756, 252, 252, "s", sp::Transparent, nullptr, -1, kGrigioScuro},
    {Kind::CheckBox, "ricorre", -1, "Frame1", 720, 1200, 1572, 252, "Ricorrente", sp::Hidden},
    {Kind::TextBox, "anno_ca", -1, "Frame1", 120, 1500, 600, 285, ""},
    {Kind::VScroll, "VScroll2", -1, "Frame1", 720, 1500, 220, 400, ""},
    {Kind::ComboBox, "mese1", -1, "Frame1", 1020, 1500, 800, 315, ""},
    {Kind::ComboBox, "giorn1", -1, "Frame1", 1880, 1500, 620, 315, ""},
    {Kind::ComboBox, "Giorno1", -1, "Frame1", 60, 1920, 700, 288, "", sp::Hidden},
    {Kind::ComboBox, "Giorno2", -1, "Frame1", 800, 1920, 1560, 288, "", sp::Hidden},
    {Kind::ComboBox, "Giorno", -1, "Frame1", 60, 2280, 1320, 288, "", sp::Hidden},
    {Kind::ComboBox, "Mese", -1, "Frame1", 1410, 2280, 1320, 288, "", sp::Hidden},
    {Kind::TextBox, "Text", -1, "Frame1", 240, 2660, 2292, 492, "", sp::Multiline | sp::VScrollBars},
    {Kind::Button, "Command1", -1, "", 140, 3360, 1300, 372, ""},
    {Kind::Label, "Label3", -1, "", 1480, 3300, 132, 200, "R", sp::Transparent},
    {Kind::CheckBox, "Check2", -1, "", 1620, 3300, 192, 192, "", sp::Checked},
    {Kind::ComboBox, "Combo1", -1, "", 1840, 3300, 600, 288, ""},
    {Kind::Button, "Command5", -1, "", 2460, 3320, 372, 372, "\u266A", sp::Graphical},
    {Kind::Label, "Label2", -1, "", 1480, 3520, 132, 200, "A", sp::Transparent},
    {Kind::CheckBox, "Check3", -1, "", 1620, 3520, 192, 192, "", sp::Checked},
    {Kind::TextBox, "Text1", -1, "", 120, 3760, 2652, 288, ""},
    {Kind::Button, "Command4", -1, "", 120, 4200, 1812, 372, ""},
    {Kind::CheckBox, "Check4", -1, "", 2100, 4356, 132, 192, "", sp::Checked},
    {Kind::TextBox, "Text3", -1, "", 120, 4596, 2652, 288, ""},
    {Kind::Button, "Command2", -1, "", 140, 4980, 2052, 372, ""},
    {Kind::TextBox, "Text2", -1, "", 120, 5400, 2652, 288, ""},
    {Kind::Label, "Label1", -1, "", 240, 5760, 1932, 252, "", sp::Transparent},
    {Kind::CheckBox, "Check1", -1, "", 2400, 5780, 135, 195, "", sp::Checked},
    {Kind::ListBox, "List1", -1, "", 2880, 80, 4095, 4656, ""},
    {Kind::Button, "cancella", -1, "", 3000, 4920, 975, 375, "", sp::Graphical},
    {Kind::Button, "canc_tutti", -1, "", 4080, 4920, 800, 372, "C/T", sp::Graphical},
    {Kind::Button, "inserisci", -1, "", 4980, 4920, 954, 372, ""},
    {Kind::Button, "esci", -1, "", 6040, 4920, 810, 372, "", sp::Graphical | sp::Default},
    {Kind::Picture, "guida", -1, "", 2880, 5400, 384, 384, ""},
    {Kind::Picture, "calend", -1, "", 3480, 5436, 384, 384, ""},
};
// clang-format on

constexpr const char* kIntervalli[] = {"1",  "2",  "3",  "4",  "5",  "6",  "7",  "8",  "9",  "10",
                                       "15", "20", "25", "30", "35", "40", "45", "50", "55", "60"};

// The help picture: a question mark in a circle; the calendar picture: a
// page with a red band and rows of days.
void disegna_icone(ui::Control& guida, ui::Control& calend) {
    guida.circle(192, 192, 170, 0x800000);
    guida.current_x = 130;
    guida.current_y = 60;
    ui::DrawOp domanda;
    domanda.type = ui::DrawOp::Text;
    domanda.x1 = 120;
    domanda.y1 = 40;
    domanda.color = 0x800000;
    domanda.text = "?";
    domanda.font = ui::Font{"MS Sans Serif", 12, true};
    guida.add_draw_op(domanda);
    calend.box(30, 40, 354, 354, 0x000000, false);
    calend.box(30, 40, 354, 120, 0x0000C0, true);
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 4; ++k)
            calend.box(60 + k * 75, 150 + r * 65, 100 + k * 75, 185 + r * 65, 0x404040, true);
}

std::string aggiungi_nome(const std::string& testo, const char* coda) {
    return testo + coda;
}

// Why the closing's write is not tried again, where it is not: the editor's
// guard, taken back quietly, is another start's or has no answer; an alarm
// window is open, or may be (it writes the file); the file is no longer the
// one the editor last read or wrote. The guard is then let go again; else
// it is held for the write.
std::string perche_non_riprovare() {
    const rt::Answer mia = prendi_istanza(kScheduler, false, false);
    if (mia.unknown()) return testo_guardia_ignota(kScheduler, mia.error);
    if (mia.no()) return testo(152) + "\n" + kScheduler;
    const rt::Answer allarme = guardia_di(kRizedez);
    const std::optional<rt::Seen> visto = visto_dati();
    std::string perche;
    if (allarme.yes()) {
        perche = testo(152) + "\n" + kRizedez;
    } else if (allarme.unknown()) {
        perche = testo_guardia_ignota(kRizedez, allarme.error);
    } else if (!visto || rt::changed_since(percorso_dati(), *visto)) {
        segna_cambiato(percorso_dati());
        perche = testo_guasto();
    }
    if (!perche.empty()) lascia_istanza(kScheduler);
    return perche;
}

// The table written at the closing; where it cannot be, the user is asked
// whether to try again. No alarm waits for the answer: the guard and the
// monitor's flag go before the question, and a retry writes over the file
// the editor last read or wrote alone, or says why it does not.
void salva_in_chiusura() {
    Editor& e = ed();
    bool scritto = !e.tabella_letta || (file_allineato() && ordina_salva(e.tab));
    while (!scritto) {
        lascia_istanza(kScheduler);
        libera_stp();
        const int risposta =
            messaggio(testo(189) + "\n" + testo(184) + "\n" + testo_guasto() + "\n" + testo(195),
                      48 + kRiprovaAnnulla, testo(177));
        if (risposta != kRiprova) return;
        const std::string perche = perche_non_riprovare();
        if (!perche.empty()) {
            messaggio(testo(189) + "\n" + perche, 48, testo(177));
            return;
        }
        // The changes still to be written go in first, and the file the
        // editor then wrote is the one the table may go over.
        scritto =
            file_allineato() && ordina_salva(e.tab, visto_dati().value_or(rt::Seen::nothing()));
    }
}

}  // namespace

Editor& ed() {
    static Editor e;
    return e;
}

void reset_editor() {
    ed() = Editor{};
}

void libera_stp() {
    try {
        svc::get().store->save(kApp, kSezione, "stp", "0");
    } catch (...) {
        // The store cannot be written: nothing else can be done here.
    }
}

bool file_allineato() {
    Editor& e = ed();
    if (!e.sospesi) return true;
    if (!scrivi_sospesi()) return false;
    e.sospesi = false;
    return true;
}

void avvisa_supplente() {
    const std::string avviso = avviso_cartella();
    if (avviso.empty()) return;
    messaggio(avviso + "\n" + percorso_dati(), 48, testo(177));
}

Form17::Form17() : ui::Form("Form17") {
    build(kLayout);
    set_caption("Alarm Set");
    border_style = 3;
    min_button = false;
    max_button = false;
    auto_redraw = true;
    set_back_color(kGrigio);
    set_fore_color(kVerde);
    for (const char* nome : {"Frame1", "Frame2", "tra", "alle", "ricorre", "Label3", "Label2",
                             "Label1", "Check1", "Check2", "Check3", "Check4", "guida", "calend"}) {
        ui::Control* c = nome == std::string("Frame2") ? &this->c(nome, 0) : &this->c(nome);
        c->set_back_color(kGrigio);
    }
    c("Text").max_length = 120;
    for (const char* nome : {"mese1", "giorn1", "Giorno1", "Giorno2", "Giorno", "Mese", "Combo1"})
        c(nome).combo_style = 2;
    ui::Control& g = c("Giorno");
    g.add_item("-");
    for (int i = 0; i < 7; ++i)
        g.add_item("");
    ui::Control& g1 = c("Giorno1");
    g1.add_item("-");
    for (int i = 1; i <= 31; ++i)
        g1.add_item(std::to_string(i));
    ui::Control& g2 = c("Giorno2");
    g2.add_item("-");
    for (int i = 0; i < 28; ++i)
        g2.add_item("");
    ui::Control& m = c("Mese");
    m.add_item("-");
    for (int i = 0; i < 12; ++i)
        m.add_item("");
    for (int i = 0; i < 31; ++i)
        c("giorn1").add_item("");
    for (int i = 0; i < 12; ++i)
        c("mese1").add_item("");
    for (const char* n : kIntervalli)
        c("Combo1").add_item(n);
    ui::Control& v = c("VScroll2");
    v.min = -32767;
    v.max = 32767;
    disegna_icone(c("guida"), c("calend"));
    c("guida").set_tooltip("?");

    c("ore").on_change = [this] { ore_Change(); };
    c("minuti").on_change = [this] { minuti_Change(); };
    c("secondi").on_change = [this] { secondi_Change(); };
    c("ore").on_got_focus = [this] { seleziona_tutto("ore"); };
    c("minuti").on_got_focus = [this] { seleziona_tutto("minuti"); };
    c("secondi").on_got_focus = [this] { seleziona_tutto("secondi"); };
    c("Text").on_got_focus = [this] { seleziona_tutto("Text"); };
    c("tra").on_click = [this] { Tra_Click(); };
    c("alle").on_click = [this] { Alle_Click(); };
    c("anno_ca").on_change = [this] { anno_ca_Change(); };
    c("VScroll2").on_change = [this] { VScroll2_Change(); };
    c("mese1").on_click = [this] { mese1_Click(); };
    c("calend").on_click = [this] { calend_Click(); };
    c("Check1").on_click = [this] { Check1_Click(); };
    c("Check2").on_click = [this] { Check2_Click(); };
    c("Check3").on_click = [this] { Check3_Click(); };
    c("Check4").on_click = [this] { Check4_Click(); };
    c("Combo1").on_click = [this] { Combo1_Click(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Command2").on_click = [this] { Command2_Click(); };
    c("Command4").on_click = [this] { Command4_Click(); };
    c("Command5").on_click = [this] { Command5_Click(); };
    c("Giorno").on_click = [this] { giorno_Click(); };
    c("Giorno1").on_click = [this] { Giorno1_Click(); };
    c("Giorno2").on_click = [this] { Giorno2_Click(); };
    c("Mese").on_click = [this] { mese_Click(); };
    c("ricorre").on_click = [this] { Ricorre_Click(); };
    c("List1").on_click = [this] { List1_Click(); };
    c("inserisci").on_click = [this] { inserisci_Click(); };
    c("cancella").on_click = [this] { cancella_Click(); };
    c("canc_tutti").on_click = [this] { canc_tutti_Click(); };
    c("esci").on_click = [this] { esci_Click(); };
    c("guida").on_click = [this] { guida_Click(); };

    move(45, 45, 7056 + frame_width(), 6048 + frame_height());
    set_visible(false);
}

void Form17::LING17() {
    c("cancella").set_caption(testo(14800));
    c("tra").set_caption(testo(14801));
    c("alle").set_caption(testo(14802));
    c("ricorre").set_caption(testo(14803));
    c("inserisci").set_caption(testo(25));
    c("Label1").set_caption(testo(56));
    c("Command1").set_caption(aggiungi_nome(testo(37), " (.wav)"));
    c("Command4").set_caption(aggiungi_nome(testo(14804), " (.jpg, .bmp, .gif)"));
    c("Command2").set_caption(testo(14805));
    c("esci").set_caption(testo(91));
    ui::Control& g = c("Giorno");
    for (int i = 1; i <= 7; ++i)
        g.set_list(i, testo(157 + i));
    ui::Control& m = c("Mese");
    for (int i = 1; i <= 12; ++i)
        m.set_list(i, testo(164 + i));
    ui::Control& g2 = c("Giorno2");
    for (int w = 1; w <= 7; ++w)
        for (int k = 1; k <= 4; ++k)
            g2.set_list((w - 1) * 4 + k, std::to_string(k) + " " + testo(157 + w));
}

void Form17::Form_Activate() {
    LING17();
    suite().finestra_primo_piano = this;
    if (c("Check1").value() == 1) in_primo_piano();
}

void Form17::Check1_Click() {
    suite().finestra_primo_piano = this;
    if (c("Check1").value() == 1)
        in_primo_piano();
    else
        non_in_primo_piano();
}

void Form17::guida_Click() {
    suono_tasto();
    suite().finestra_primo_piano = this;
    apri_guida();
}

void Form17::esci_Click() {
    suono_tasto();
    unload();
    ui::app().end();
}

void Form17::Form_Unload(int& /*cancel*/) {
    auto& store = *svc::get().store;
    try {
        if (height() > 500) {
            // The place the window was shown at is the store's own where the
            // start could not read it: only a move of this run goes over it.
            const ui::Corner aperta = place_when_shown();
            store.note_shown(kApp, kSezione, "RS_vert", std::to_string(aperta.top));
            store.note_shown(kApp, kSezione, "RS_orr", std::to_string(aperta.left));
            store.save(kApp, kSezione, "RS_vert", std::to_string(top()));
            store.save(kApp, kSezione, "RS_orr", std::to_string(left()));
        }
    } catch (...) {
        // A place that cannot be stored is no reason to keep the window.
    }
    chiudi_calendario();
    hide();
    Form3& splash = ui::app().form<Form3>();
    splash.set_top(top() + height() / 2 - splash.height() / 2);
    splash.set_left(left() + width() / 2 - splash.width() / 2);
    splash.show();
    // A closing that cannot write offers to try again (the folder may be back)
    // before the appointments in the window go.
    salva_in_chiusura();
    libera_stp();
    splash.unload();
}

// Start ---------------------------------------------------------------------

namespace {

constexpr const char* kMessaggioVecchio =
    "Tempallo.dat ha un formato precedente: convertirlo con radurove.\n"
    "Tempallo.dat has an older format: convert it with radurove.";
constexpr const char* kMessaggioIlleggibile =
    "Impossibile leggere Tempallo.dat per intero: scheduler si chiude senza modificarlo.\n"
    "Tempallo.dat could not be read whole: scheduler closes without changing it.";
constexpr const char* kMessaggioRizedez =
    "Un allarme \u00E8 aperto (rizedez): chiuderlo prima di modificare gli appuntamenti.\n"
    "An alarm is open (rizedez): close it before changing the appointments.";

struct Didascalia {
    const char* lingua;
    const char* testo;
};
constexpr Didascalia kAttesa[] = {{"it", "Attendere ..."},
                                  {"en", "Please wait ..."},
                                  {"de", "Bitte warten ..."},
                                  {"es", "Esperar ..."}};

}  // namespace

ui::Form* editor_richiesto() {
    Form17* f = ui::app().loaded_form<Form17>();
    return f && f->visible() ? f : nullptr;
}

void Main() {
    auto& a = ui::app();
    auto passo = [](auto&& f) {
        try {
            f();
        } catch (const std::runtime_error&) {
            svc::get().sound->beep();
        }
    };
    ui::set_app_title("scheduler");
    passo([] { prepara_cartelle(); });
    // Where another editor may run, none: two would each write their own
    // table over the other's. The flag the monitor that started this editor
    // waits on goes before the box that says why: no alarm waits for it (the
    // monitor still starts no alarm window while another editor's guard is
    // held).
    if (!prendi_istanza(kScheduler, true, true, libera_stp).yes()) {
        a.end();
        return;
    }
    ascolta(kScheduler, [] { return editor_richiesto(); });
    // From here every way out lets the guard go and clears the flag the
    // monitor waits on, before it says why: nobody waits for that message,
    // and no alarm waits for it.
    auto esci = [&](const char* testo_messaggio, const std::string& perche = {}) {
        lascia_istanza(kScheduler);
        libera_stp();
        if (testo_messaggio)
            messaggio(testo_messaggio + (perche.empty() ? "" : "\n" + perche), 48, "scheduler");
        a.end();
    };
    // The texts said before the file gives its language: the one a new file
    // would get.
    imposta_lingua(lingua_iniziale());
    // Without the monitor's program the suite is gone. A look that cannot
    // tell is said, and the editor opens all the same.
    const std::string monitor = cartella_eseguibili() + "/Tempallo";
    const rt::Answer programma = rt::look_up(monitor);
    if (programma.no()) return esci(nullptr);
    if (programma.unknown())
        messaggio(testo_file_ignoto(monitor, programma.error), 48, "scheduler");
    const rt::Answer allarme = guardia_di(kRizedez);
    if (allarme.yes()) return esci(kMessaggioRizedez);
    // An alarm window that may be open, its guard without an answer: the
    // editor does not write the file under it.
    if (allarme.unknown()) return esci(testo_guardia_ignota(kRizedez, allarme.error).c_str());

    // What alarm windows could not write goes into the file now, where it
    // takes it (the editor holds the file from here); what it cannot take yet
    // is shown as it will be, and written before the editor's first write.
    LetturaSospesi sospesi = leggi_sospesi();
    if (sospesi.stato == StatoSospesi::Letti) scrivi_sospesi();
    Lettura letta = carica_effettiva(sospesi);
    if (letta.stato == StatoFile::Vecchio) return esci(kMessaggioVecchio);
    // A file out of reach (its folder closed, say): no list as if there were
    // no appointments, and nothing written.
    if (letta.stato == StatoFile::Illeggibile) return esci(kMessaggioIlleggibile, testo_guasto());

    Form17& f = a.form<Form17>();
    f.set_visible(false);
    a.mouse_pointer = 11;
    Editor& e = ed();
    e.tab = letta.tabella;
    e.tabella_letta = true;
    e.sospesi = sospesi.stato == StatoSospesi::Letti;
    if (!imposta_numero_allarmi()) svc::get().sound->beep();
    e.tab.testata.numero_allarmi = kNumeroAllarmi;

    imposta_lingua(e.tab.testata.lingua);
    suite().suono_tasti = e.tab.testata.suono_tasti;
    // No data folder to use: no appointment is read or saved.
    avvisa_supplente();
    for (const Didascalia& d : kAttesa)
        if (suite().lingua == d.lingua) a.form<Form3>().c("Label1").set_caption(d.testo);

    passo([&] { f.mostra_rizedez(); });
    passo([&] { f.c("List1").set_list_index(0); });
    passo([&] {
        auto& store = *svc::get().store;
        std::string v = store.get(kApp, kSezione, "RS_vert", "45");
        std::string o = store.get(kApp, kSezione, "RS_orr", "45");
        if (!rt::is_numeric(v) || !rt::is_numeric(o)) rt::raise(rt::kTypeMismatch);
        double top = valore_testo(v), left = valore_testo(o);
        if (!(std::fabs(top) < 1e7 && std::fabs(left) < 1e7)) rt::raise(rt::kOverflow);
        f.set_top(static_cast<int>(top));
        f.set_left(static_cast<int>(left));
    });
    nello_schermo(f);
    f.show();
    a.mouse_pointer = 0;
}

}  // namespace alarms
