#include "alarms/runtime/rizedez.h"

#include <algorithm>
#include <cmath>

#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/model/editor_logic.h"
#include "alarms/model/richiamo.h"
#include "alarms/model/sospesi.h"
#include "alarms/model/suite.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace alarms::rz {

namespace {

using ui::Kind;
namespace sp = ui::spec;

const ui::Font k96{"MS Sans Serif", 9.6, false};
const ui::Font k96b{"MS Sans Serif", 9.6, true};
const ui::Font k138b{"MS Sans Serif", 13.8, true};
// The unit list a little smaller than the other boxes, and a little wider
// than designed (OK moved along), so its longest unit fits beside the arrow
// in every language.
const ui::Font k82b{"MS Sans Serif", 8.25, true};
constexpr std::int32_t kNero = 0x000000, kVerde = 0x00FF00, kCiano = 0xFFFF00,
                       kRossoScuro = 0x000080, kBlu = 0xFF0000, kArancio = 0xC0E0FF,
                       kBluScuro = 0xC00000, kCianoChiaro = 0xFFFFC0, kLuce3d = 0xE3E3E3,
                       kMenu = 0xF0F0F0, kFinestra = 0xFFFFFF;

// clang-format off
const ui::ControlSpec kLayout[] = {
    {Kind::Image, "Image1", -1, "", 0, 0, 4095, 3735, ""},
    {Kind::Button, "Command1", -1, "", 120, 120, 1092, 492, "CHIUDI"},
    {Kind::Button, "Command2", -1, "", 11040, 120, 1092, 492, "CHIUDI"},
    {Kind::Button, "Command3", -1, "", 5400, 8040, 1092, 492, "CHIUDI"},
    {Kind::Label, "Label3", -1, "", 1380, 60, 2340, 420, "", sp::Border, nullptr, kRossoScuro},
    {Kind::Label, "Label4", -1, "", 8640, 60, 2340, 420, "", sp::Border, nullptr, kRossoScuro},
    {Kind::TextBox, "rizedez", 0, "", 1440, 120, 2220, 300, "", sp::AlignCenter | sp::Locked, &k96, kNero, kVerde},
    {Kind::TextBox, "rizedez", 1, "", 8700, 120, 2220, 300, "", sp::AlignCenter | sp::Locked, &k96, kNero, kCiano},
    {Kind::TextBox, "Text2", -1, "", 3840, 120, 2292, 336, "Ripeti tra", sp::Locked | sp::AlignCenter, &k96b, kMenu, kBlu},
    {Kind::TextBox, "Text3", -1, "", 6120, 120, 615, 310, "1", sp::AlignRight, &k96b, kArancio},
    {Kind::ComboBox, "Combo1", -1, "", 6720, 120, 1350, 336, "", 0, &k82b, kFinestra, kBluScuro},
    {Kind::Button, "ok", -1, "", 8100, 90, 495, 320, "OK"},
    {Kind::TextBox, "Text1", -1, "", 3000, 1200, 6135, 855, "", sp::Multiline | sp::Locked, &k96b, kCianoChiaro},
    {Kind::Label, "Label5", -1, "", 3000, 720, 7500, 375, "Drrriiinnn..... Drrriiinnn..... Drrriiinnn.....", sp::Transparent, &k138b, -1, kVerde},
    {Kind::Label, "Label1", -1, "", 120, 720, 252, 252, "R", sp::Hidden | sp::AlignCenter | sp::Transparent},
    {Kind::Label, "Label2", -1, "", 480, 720, 200, 252, "", sp::Hidden | sp::AlignRight | sp::Transparent},
    {Kind::Label, "Label6", -1, "", 760, 720, 252, 252, "m.", sp::Hidden | sp::Transparent},
    {Kind::CheckBox, "Check1", -1, "", 1080, 720, 180, 192, "", sp::Checked},
    {Kind::Timer, "Timer1", -1, "", 0, 0, 0, 0, ""},
    {Kind::Timer, "Timer2", -1, "", 0, 0, 0, 0, ""},
};

const ui::ControlSpec kLayoutSplash[] = {
    {Kind::Label, "label1", -1, "", 240, 240, 2052, 492, "c l o s i n g . . . ", sp::AlignCenter | sp::Transparent, &k96b, -1, kBlu},
};
// clang-format on

struct Lingua {
    const char* codice;
    const char* titolo;
    const char* unita[5];
    const char* attesa;
    const char* chiudi;
};
constexpr Lingua kLingue[] = {
    {"it",
     "Rizedez",
     {"Anno/i", "Mese/i", "Giorno/i", "Ora/e", "Minuto/i"},
     "Attendere ...",
     "CHIUDI"},
    {"en",
     "Alarm",
     {"Year/es", "Month/es", "Day/s", "Hour/s", "Minute/s"},
     "Please wait ...",
     "EXIT"},
    {"de",
     "Alarm",
     {"Jahr/es", "Monat/es", "Tage/s", "Stunde/s", "Minute/s"},
     "Bitte warten ...",
     "EXIT"},
    {"es",
     "Alarma",
     {"A\u00F1o/s", "Mes/es", "Dia/s", "Hora/s", "Minuto/s"},
     "Esperar ...",
     "EXIT"},
};

// While the alarm window waits for what keeps it from going on, how often it
// tries again without a notice of its file.
constexpr int kRiprova = 1000;  // ms

void salva_chiave(const char* chiave, const std::string& valore) {
    try {
        svc::get().store->save(kApp, kSezione, chiave, valore);
    } catch (...) {
        // A store that cannot be written changes nothing of the alarm.
    }
}

// The monitor stops waiting: written on every way out after the
// single-instance test.
void libera_running() {
    salva_chiave("running", "no");
}

void esci() {
    libera_running();
    ui::app().end();
}

// The exit of an alarm window that could not take its occurrence (a file of
// an older format, kOccorrenzaNonPresa): the monitor, told by the exit code,
// starts it again once what it sees has changed. The flag is left as the monitor wrote it,
// so that the monitor waits for the process's end and reads that code,
// never a "done" in the moment before it.
void esci_senza_allarme() {
    ui::app().exit_code = kOccorrenzaNonPresa;
    ui::app().end();
}

Form2* finestra() {
    return ui::app().loaded_form<Form2>();
}

// A message of the kind F, told once while its window is open, and above
// every window of the program.
template <class F>
void avvisa(const std::string& testo) {
    avvisa_una_volta<F>(testo);
    ui::app().activate(ui::app().form<F>());
}

// A message whose problem has passed goes.
template <class F>
void chiudi_avviso() {
    if (F* aperto = ui::app().loaded_form<F>()) aperto->unload();
}

// The messages open, brought above the alarm shown after them.
void avvisi_sopra() {
    auto& a = ui::app();
    auto sopra = [&](auto* f) {
        if (f && f->visible()) a.activate(*f);
    };
    sopra(a.loaded_form<AvvisoGuardia>());
    sopra(a.loaded_form<AvvisoEditor>());
    sopra(a.loaded_form<AvvisoCartella>());
    sopra(a.loaded_form<AvvisoMonitor>());
    sopra(a.loaded_form<AvvisoLettura>());
    sopra(a.loaded_form<AvvisoSalvataggio>());
}

void aspetta(std::function<bool()> passo) {
    ui::app().form<Attesa>().aspetta(std::move(passo));
}

}  // namespace

Stato& st() {
    static Stato s;
    return s;
}

void reset() {
    st() = Stato{};
}

Form1_al::Form1_al() : ui::Form("Form1_al") {
    build(kLayoutSplash);
    border_style = 3;
    control_box = false;
    min_button = false;
    max_button = false;
    set_caption("");
    move(0, 0, 2208 + frame_width(), 672 + frame_height());
    set_visible(false);
}

AvvisoRizedez::AvvisoRizedez(const std::string& nome) : Avviso(nome, "rizedez") {
    set_topmost(true);
}

Attesa::Attesa() : ui::Form("Attesa") {
    const ui::ControlSpec layout[] = {{Kind::Timer, "Timer1", -1, "", 0, 0, 0, 0, ""}};
    build(layout);
    ui::Control& t = c("Timer1");
    t.set_interval(kRiprova);
    t.set_enabled(false);
    t.on_timer = [this] { prova(); };
    set_visible(false);
}

void Attesa::aspetta(std::function<bool()> passo) {
    passo_ = std::move(passo);
    ++giro_;
    ui::Control& t = c("Timer1");
    t.set_enabled(false);
    t.set_enabled(true);
    if (osservato_) return;
    const auto watch = svc::get().watch;
    if (!watch) return;
    // The file told changed, its folder opened or closed: tried at once.
    try {
        osservato_ = true;
        watch->watch(percorso_dati(), [] {
            ui::app().dispatch([] {
                Attesa* a = ui::app().loaded_form<Attesa>();
                if (a && a->loaded()) a->prova();
            });
        });
    } catch (const std::exception&) {
        // The second's tries alone.
    }
}

void Attesa::prova() {
    if (!passo_) return;
    const int giro = giro_;
    const std::function<bool()> passo = passo_;
    if (!passo() || giro_ != giro || !loaded()) return;
    smetti();
}

void Attesa::smetti() {
    passo_ = nullptr;
    c("Timer1").set_enabled(false);
    if (!osservato_) return;
    osservato_ = false;
    try {
        if (const auto watch = svc::get().watch) watch->unwatch(percorso_dati());
    } catch (const std::exception&) {
    }
}

void Attesa::Form_Unload(int& /*cancel*/) {
    smetti();
}

Form2::Form2() : ui::Form("Form2") {
    build(kLayout);
    set_caption("Rizedez");
    set_back_color(kLuce3d);
    c("Check1").set_back_color(kLuce3d);
    c("Text1").max_length = 120;
    c("Combo1").combo_style = 2;
    c("Image1").auto_size = true;
    window_state = 2;
    ui::Control& t1 = c("Timer1");
    t1.set_interval(500);
    t1.set_enabled(true);
    t1.on_timer = [this] { timer1_Timer(); };
    ui::Control& t2 = c("Timer2");
    t2.set_enabled(false);
    t2.set_interval(60000);
    t2.on_timer = [this] { Timer2_Timer(); };
    for (const char* b : {"Command1", "Command2", "Command3"})
        c(b).on_click = [this] { chiudi_Click(); };
    c("ok").on_click = [this] { ok_Click(); };
    move(1092, 924, 11640, 5388);
    set_visible(false);
}

void Form2::immagine() {
    const Appuntamento& a = st().tab.allarmi[1];
    if (a.foto_attiva != -1) return;
    ui::Control& img = c("Image1");
    std::string foto = rt::rtrim(a.foto);
    auto& pictures = svc::get().pictures;
    auto size = pictures ? pictures->size(foto) : std::nullopt;
    if (!size) {
        svc::get().sound->beep();
        return;
    }
    img.set_picture(foto);
    img.set_width(size->width * ui::Application::kTwipsPerPixel);
    img.set_height(size->height * ui::Application::kTwipsPerPixel);
    img.set_left((client_width() - img.width()) / 2);
    img.set_top((client_height() - img.height()) / 2);
}

void Form2::Form_Load() {
    immagine();
    ling2();
}

void Form2::ling2() {
    ui::Control& combo = c("Combo1");
    combo.clear();
    imposta_lingua(st().tab.testata.lingua);
    for (const Lingua& l : kLingue) {
        if (suite().lingua != l.codice) continue;
        set_caption(l.titolo);
        for (const char* u : l.unita)
            combo.add_item(u);
        ui::app().form<Form1_al>().c("label1").set_caption(l.attesa);
        for (const char* b : {"Command1", "Command2", "Command3"})
            c(b).set_caption(l.chiudi);
        combo.set_list_index(2);
    }
    c("Text2").set_text(testo(181));
}

void Form2::Form_Resize() {
    if (ridimensionamento_) return;
    ridimensionamento_ = true;
    struct Fine {
        bool& f;
        ~Fine() { f = false; }
    } fine{ridimensionamento_};
    const int w = client_width();
    if (window_state == 2) {
        c("Command1").set_left(120);
        for (const char* n : {"Label3", "Label4", "Label5", "Text2", "Command3"})
            c(n).set_visible(true);
        c("rizedez", 0).set_visible(true);
        c("rizedez", 1).set_visible(true);
        c("Text1").set_left(3000);
        c("Text1").set_width(static_cast<int>(w * 0.5));
        c("Text2").set_left(3840);
        c("Text3").set_left(6120);
        c("Combo1").set_left(6720);
        c("ok").set_left(8100);
        c("Command2").set_left(11040);
    } else if (window_state == 0) {
        if (width() < 4800) set_width(4800);
        if (height() < 3000) set_height(3000);
        for (const char* n : {"Label3", "Label4", "Label5", "Command3"})
            c(n).set_visible(false);
        c("rizedez", 0).set_visible(false);
        c("rizedez", 1).set_visible(false);
        Disposizione d = disposizione_normale(width(), c("Text2").width(), c("Text3").width(),
                                              c("Combo1").width(), c("Command2").width());
        c("Text1").set_width(d.text1_width);
        c("Text1").set_left(d.text1_left);
        c("Text2").set_visible(d.text2_visibile);
        if (d.text2_visibile) c("Text2").set_left(d.text2_left);
        c("Text3").set_left(d.text3_left);
        c("Combo1").set_left(d.combo1_left);
        c("ok").set_left(d.ok_left);
        c("Command2").set_left(d.command2_left);
    } else {
        return;
    }
    immagine();
    salva_chiave("WindowState", std::to_string(window_state));
}

void Form2::timer1_Timer() {
    c("rizedez", 1).set_text(testo_data_ora(adesso_ole(), suite().lingua));
}

void Form2::Timer2_Timer() {
    Stato& s = st();
    const Appuntamento& a = s.tab.allarmi[1];
    if (passo_ripeti(s.contatore_ripeti, a.intervallo) && c("Check1").value() == 1 &&
        a.suono_attivo != 0)
        suona_rizedez();
}

void Form2::chiudi_Click() {
    suono_tasto();
    st().in_attesa = 0;
    hide();
    fine_attesa();
}

void Form2::ok_Click() {
    Stato& s = st();
    suono_tasto();
    if (primo_libero(s.tab) == 0) {
        messaggio(testo(182) + "\r\n" + testo(183), 0, "rizedez");
        return;
    }
    s.in_attesa = 0;
    s.quantita_proroga = valore_testo(c("Text3").text());
    if (s.quantita_proroga > 0) s.proroga = -1;
    hide();
    fine_attesa();
}

void Form2::Form_QueryUnload(int& cancel, ui::UnloadMode mode) {
    // Closing the window while the alert waits answers like CHIUDI; the
    // window goes with the end of the run.
    if (st().in_attesa != 0 && !st().finito) {
        cancel = 1;
        st().in_attesa = 0;
        hide();
        ui::app().post([] { fine_attesa(); });
    }
}

void Form2::Form_Unload(int& /*cancel*/) {
    st().in_attesa = 0;
    // The place and size the window was shown with are the store's own where
    // the start could not read them: only a change of this run goes over them.
    try {
        auto& store = *svc::get().store;
        const ui::Corner aperta = place_when_shown();
        store.note_shown(kApp, kSezione, "verticale", std::to_string(aperta.top));
        store.note_shown(kApp, kSezione, "orrizzontale", std::to_string(aperta.left));
        store.note_shown(kApp, kSezione, "larghezza", std::to_string(st().mostrata.larghezza));
        store.note_shown(kApp, kSezione, "altezza", std::to_string(st().mostrata.altezza));
    } catch (...) {
    }
    salva_chiave("verticale", std::to_string(top()));
    salva_chiave("orrizzontale", std::to_string(left()));
    salva_chiave("larghezza", std::to_string(width()));
    salva_chiave("altezza", std::to_string(height()));
    salva_chiave("WindowState", std::to_string(window_state));
    libera_running();
}

void suona_rizedez() {
    try {
        svc::get().sound->play(rt::rtrim(st().tab.allarmi[1].suono));
    } catch (...) {
        // A sound that cannot play leaves the alert silent.
    }
}

void lancia_programma() {
    const Appuntamento& a = st().tab.allarmi[1];
    Lancio l = scegli_lancio(a.programma, a.argomento, dir_windows() + "/Rundll32.exe");
    auto& servizi = svc::get();
    bool ok = false;
    try {
        switch (l.tipo) {
            case Lancio::Indirizzo:
                servizi.shell->open(l.eseguibile);
                return;
            case Lancio::Spegnimento:
                ok = servizi.power && servizi.power->power_off();
                break;
            case Lancio::Programma:
                ok =
                    servizi.processes
                        ->start_in(l.cartella, l.eseguibile, l.argomenti, svc::WindowState::kNormal)
                        .has_value();
                break;
            case Lancio::Nessuno:
                break;
        }
    } catch (...) {
        ok = false;
    }
    if (!ok) servizi.sound->beep();
}

void scatta_rizedez() {
    Stato& s = st();
    s.contatore_ripeti = 60000;
    Appuntamento& a = s.tab.allarmi[1];
    s.classe = classifica(a, adesso_ole());
    if (s.classe != Classe::Singolo && s.classe != Classe::Ricorrente) return fine_attesa();
    s.in_attesa = -1;
    Form2& f = ui::app().form<Form2>();
    if (a.suono_attivo != 0) suona_rizedez();
    if (a.ripeti != 0) {
        f.c("Timer2").set_enabled(true);
        f.c("Label2").set_caption(std::to_string(a.intervallo));
        for (const char* n : {"Label1", "Label2", "Label6"})
            f.c(n).set_visible(true);
    } else {
        for (const char* n : {"Label1", "Label2", "Label6"})
            f.c(n).set_visible(false);
        f.c("Timer2").set_enabled(false);
    }
    a.programma = rt::trim(a.programma);
    if (!a.programma.empty() && a.programma[0] != '\0') {
        lancia_programma();
        s.in_attesa = 0;
        s.proroga = 0;
        return fine_attesa();
    }
    s.proroga = 0;
    s.in_finestra = true;
    suite().finestra_primo_piano = &f;
    in_primo_piano();
    f.show();
    f.c("rizedez", 0).set_text(testo_data_ora(a.scadenza, suite().lingua));
    if (s.classe == Classe::Ricorrente) f.timer1_Timer();
    f.c("Text1").set_text(rt::trim(a.testo));
    // What had to be said before the alarm shows beside it, above it.
    avvisi_sopra();
}

namespace {

// What this run did to the table, written onto the file as it is now: the
// occurrence's change where it lies now (none: nothing due, the table as it
// is), every slot in use marked in the header, the table sorted. An
// occurrence no longer in the file is left to whoever changed it: nothing is
// written.
bool scrivi_risultato(const std::optional<Cambio>& cambio) {
    return cambia_tabella([&](Tabella& t) {
        t.testata.numero_allarmi = kNumeroAllarmi;
        if (cambio && !applica_cambio(t, *cambio)) return false;
        assesta(t);
        return true;
    });
}

// Slot 1 handled in the table held, as the user chose or as its kind asks:
// the change that makes, nothing where nothing was due.
std::optional<Cambio> gestisci(Tabella& t, int unita) {
    Stato& s = st();
    const double oggi = oggi_ole(), adesso = adesso_ole();
    Cambio c{s.preso, std::nullopt, std::nullopt};
    switch (s.classe) {
        case Classe::Singolo:
            if (s.proroga == 0) {
                rimuovi_primo(t);
                return c;
            }
            proroga_primo(t, unita, s.quantita_proroga, adesso);
            c.al_suo_posto = t.allarmi[1];
            return c;
        case Classe::Ricorrente:
            if (s.proroga != 0) {
                const int libero = primo_libero(t);
                if (copia_proroga(t, unita, s.quantita_proroga, adesso))
                    c.copia = t.allarmi[libero];
            }
            avanza_ricorrente(t, oggi);
            c.al_suo_posto = t.allarmi[1];
            return c;
        case Classe::SoloAvanza:
            avanza_ricorrente(t, oggi);
            c.al_suo_posto = t.allarmi[1];
            return c;
        case Classe::Nessuna:
            break;
    }
    return std::nullopt;
}

// The run done: the windows go, the monitor is released, the program ends.
void finisci() {
    auto& app = ui::app();
    if (Form2* f = finestra()) f->unload();
    libera_running();
    if (auto* splash = app.loaded_form<Form1_al>()) splash->unload();
    app.end();
}

// The user's choice could not be written: the alert shown again as it was,
// its appointment unchanged, and beside it, above it, the message with the
// file and its cause, so that the choice can be made again once the file
// can be written. The monitor keeps waiting meanwhile: the appointment rings
// neither again nor later than the user chooses.
void di_nuovo_in_attesa(Form2& f, const Tabella& prima) {
    Stato& s = st();
    s.tab = prima;
    s.finito = false;
    s.proroga = 0;
    if (auto* splash = ui::app().loaded_form<Form1_al>()) splash->hide();
    s.in_attesa = -1;
    f.c("Timer1").set_enabled(true);
    f.c("Timer2").set_enabled(s.tab.allarmi[1].ripeti != 0);
    suite().finestra_primo_piano = &f;
    in_primo_piano();
    f.show();
    avvisa<AvvisoSalvataggio>(testo(193) + "\n" + testo_guasto());
    avvisi_sopra();
}

// What nobody chose could not be written (a program opened, a recurring
// appointment advanced): told, and written as soon as the file takes it,
// nobody having to answer anything; the program ends then. Meanwhile its
// guard keeps any other alarm window, the editor and the converter off the
// file, and the monitor, started again or not, starts no second alarm window
// for the occurrence: nothing is done twice.
void in_sospeso(const std::optional<Cambio>& cambio) {
    if (auto* splash = ui::app().loaded_form<Form1_al>()) splash->hide();
    avvisa<AvvisoSalvataggio>(testo(199) + "\n" + testo_guasto());
    aspetta([cambio] {
        // A file of an older format put in its place is never written over:
        // what this run did is left to that file's conversion.
        if (!scrivi_risultato(cambio) && carica_tabella().stato != StatoFile::Vecchio) return false;
        finisci();
        return true;
    });
}

}  // namespace

void fine_attesa() {
    Stato& s = st();
    if (s.finito) return;
    s.finito = true;
    auto& app = ui::app();
    Form2* f = finestra();
    Form1_al& splash = app.form<Form1_al>();
    if (f && f->window_state != 1) {
        splash.set_top(f->top() + f->height() / 2 - splash.height() / 2);
        splash.set_left(f->left() + f->width() / 2 - splash.width() / 2);
    } else {
        splash.set_top(app.screen_height() / 2 - splash.height() / 2);
        splash.set_left(app.screen_width() / 2 - splash.width() / 2);
    }
    if (s.classe != Classe::Nessuna) splash.show();
    const Tabella prima = s.tab;
    // The user chose in the alarm window (not a program opened in its place).
    const bool scelta = f && s.in_finestra;
    const std::optional<Cambio> cambio = gestisci(s.tab, f ? f->c("Combo1").list_index() : -1);
    s.proroga = 0;
    if (f) {
        f->hide();
        f->c("Timer1").set_enabled(false);
        f->c("Timer2").set_enabled(false);
    }
    if (s.tabella_letta && !scrivi_risultato(cambio)) {
        // Nothing was due: the table would only have been sorted, and nothing
        // is lost. What it did is handed to the record the monitor writes
        // from once the file takes it: the alert ends as chosen, and the next
        // appointment rings meanwhile (the monitor says it, once).
        if (!cambio || affida_cambio(*cambio)) return finisci();
        if (scelta) return di_nuovo_in_attesa(*f, prima);
        return in_sospeso(cambio);
    }
    finisci();
}

ui::Form* richiesto() {
    Form2* f = finestra();
    return f && f->visible() && st().in_attesa != 0 ? f : nullptr;
}

namespace {

// The file read and slot 1 fired: true when done (the alarm shown or
// handled, or the run ended); false while the file cannot be read, which is
// said (once for the wait, its message closed or not) and tried again.
bool leggi() {
    auto& a = ui::app();
    Stato& s = st();
    // The editor owns the file while it runs, or may, when its guard cannot
    // be looked at (said, once for the wait): waited for, as the file is, and
    // the file read once it has closed; the editor, finding this alarm window
    // open, closes at once.
    const rt::Answer editor = guardia_di(kScheduler);
    if (!editor.no()) {
        if (editor.unknown() && !s.detta_editor) {
            s.detta_editor = true;
            imposta_lingua(lingua_iniziale());
            avvisa<AvvisoEditor>(testo_guardia_ignota(kScheduler, editor.error));
        }
        return false;
    }
    chiudi_avviso<AvvisoEditor>();
    // The file with the changes still to be written into it (those of an
    // alarm window before this one on a read-only folder): the occurrence
    // taken is the first one still due.
    LetturaSospesi sospesi;
    Lettura l = carica_effettiva(sospesi);
    if (l.stato == StatoFile::Illeggibile) {
        if (!s.detta_lettura) {
            s.detta_lettura = true;
            imposta_lingua(lingua_iniziale());
            avvisa<AvvisoLettura>(testo(190) + "\n" + testo_guasto());
        }
        return false;
    }
    // Read now: its message, which says no alarm will ring, has passed.
    chiudi_avviso<AvvisoLettura>();
    if (l.stato == StatoFile::Vecchio) {
        esci_senza_allarme();
        return true;
    }
    s.tab = l.tabella;
    s.tab.testata.numero_allarmi = kNumeroAllarmi;
    s.preso = s.tab.allarmi[1];
    s.tabella_letta = true;
    suite().suono_tasti = s.tab.testata.suono_tasti;
    imposta_lingua(s.tab.testata.lingua);

    auto& store = *svc::get().store;
    Form2& f = a.form<Form2>();
    // The stored state's whole part, compared as a number: a value beyond int
    // is never cast.
    const double stato = valore_testo(store.get(kApp, kSezione, "WindowState", "2"));
    f.window_state = std::abs(stato) < 1 ? 0 : 2;
    // The place is read also for a maximised window, so that a store the
    // start could not read keeps it (Form_Unload).
    auto numero = [&](const char* k, const char* d) {
        double v = valore_testo(store.get(kApp, kSezione, k, d));
        return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : 0;
    };
    const int h = std::min(numero("altezza", "3000"), 9216);
    const int w = std::min(numero("larghezza", "4000"), 12192);
    const int x = numero("orrizzontale", "45"), y = numero("verticale", "45");
    if (f.window_state != 2) {
        f.move(x, y, w, h);
        nello_schermo(f);
    }
    s.mostrata = {f.width(), f.height()};
    scatta_rizedez();
    return true;
}

// With its guard held: what the start has to say about its folder and the
// monitor's program, said beside the alarm; then the file read and the
// occurrence fired, or waited for.
void con_la_guardia() {
    ascolta(kRizedez, [] { return richiesto(); });
    // No data folder to use: the file in it cannot be read, and the folder
    // put in its place holds none of its appointments.
    if (!svc::get().paths->folder_problem().empty()) {
        imposta_lingua(lingua_iniziale());
        avvisa<AvvisoCartella>(avviso_cartella());
    }
    // Without the monitor's program the suite is gone: nothing rings. A look
    // that cannot tell is said, and the alarm rings all the same.
    const std::string monitor = cartella_eseguibili() + "/Tempallo";
    const rt::Answer programma = rt::look_up(monitor);
    if (programma.no()) return esci();
    if (programma.unknown()) {
        imposta_lingua(lingua_iniziale());
        avvisa<AvvisoMonitor>(testo_file_ignoto(monitor, programma.error));
    }
    if (!leggi()) aspetta(leggi);
}

// The guard taken: the run goes on. Another alarm window holding it (said,
// and brought to the front): that one takes the occurrence. No answer: said
// beside, once, and tried again; another alarm window may ring it meanwhile, so
// none rings here until the guard is this one's.
bool prendi_la_guardia() {
    // Started by the monitor, which waits for it: no box of its own when
    // another alarm window runs, which takes the occurrence.
    const rt::Answer istanza = prendi_istanza(kRizedez, false, !st().dal_monitore);
    if (istanza.unknown()) {
        if (!st().detta_guardia) {
            st().detta_guardia = true;
            avvisa<AvvisoGuardia>(testo_guardia_ignota(kRizedez, istanza.error));
        }
        return false;
    }
    chiudi_avviso<AvvisoGuardia>();
    if (istanza.no()) {
        ui::app().end();
        return true;
    }
    con_la_guardia();
    return true;
}

}  // namespace

void Main(bool dal_monitore) {
    st().dal_monitore = dal_monitore;
    ui::set_app_title("rizedez");
    try {
        prepara_cartelle();
    } catch (...) {
    }
    if (!prendi_la_guardia()) aspetta(prendi_la_guardia);
}

}  // namespace alarms::rz
