#include "alarms/runtime/tempallo.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>

#include "alarms/model/archivio.h"
#include "alarms/model/date_ole.h"
#include "alarms/model/editor_logic.h"
#include "alarms/model/richiamo.h"
#include "alarms/model/suite.h"
#include "alarms/runtime/avviso.h"
#include "alarms/runtime/regole.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace alarms::mon {

namespace {

using ui::Kind;
namespace sp = ui::spec;

constexpr std::int32_t kRosso = 0x0000FF;
// The full height is that of the window's inside; the compact one is the
// whole window's, title bar included, which leaves the inside just the row of
// the three labels and the compact button.
constexpr int kAltezza = 2004, kAltezzaCompatta = 600;
constexpr const char* kVersione = "Ver.: 4.2.1";
constexpr int kDoppioClic = 0x203, kRilascioDestro = 0x205;
// The tick of a shown window; the longest wait of a window nobody sees (a
// timer waits at most 65535 ms; the due time, read on the wall clock, is
// aimed at again after that long, so a clock that was set or a machine that
// slept is caught up with); without a file watch, the look at the file.
constexpr int kTick = 250, kAttesaMassima = 60000, kTickNascosto = 1000;  // ms
// How many times in a row an alarm window a signal ended is started again
// for the same occurrence.
constexpr int kCaduteRipetute = 3;
// How long a file of an older length must keep still before it is taken for
// an older file: another program may be writing it slowly, in parts with
// pauses between them.
constexpr int kQuiete = 5000;  // ms
constexpr const char* kMessaggioVecchio =
    "Tempallo.dat ha un formato precedente: convertirlo con radurove.\n"
    "Tempallo.dat has an older format: convert it with radurove.";

// clang-format off
const ui::ControlSpec kLayout[] = {
    {Kind::Label, "orologio", -1, "", 120, 0, 1452, 252, "", sp::Border | sp::AlignCenter},
    {Kind::Label, "mancanti", -1, "", 1680, 0, 1452, 252, "", sp::Border | sp::AlignCenter},
    {Kind::Label, "fissato", -1, "", 3240, 0, 1452, 252, "", sp::Border | sp::AlignCenter},
    {Kind::Button, "piccolo", -1, "", 4800, 40, 200, 200, ""},
    {Kind::Picture, "guida", -1, "", 240, 360, 384, 384, ""},
    {Kind::Button, "italiano", -1, "", 840, 480, 800, 252, "Italiano"},
    {Kind::Button, "inglese", -1, "", 1920, 480, 800, 252, "English"},
    {Kind::Button, "tedesco", -1, "", 3000, 480, 800, 252, "Deutsch"},
    {Kind::Button, "spagnolo", -1, "", 4080, 480, 800, 252, "Espa\u00F1ol"},
    {Kind::CheckBox, "Check1", -1, "", 120, 840, 255, 255, ""},
    {Kind::Label, "Label2", -1, "", 360, 840, 876, 252, "Suono"},
    {Kind::CheckBox, "Check3", -1, "", 1440, 840, 255, 255, ""},
    {Kind::Label, "Label3", -1, "", 1700, 760, 1120, 432, "Display on IconTray", sp::WordWrap},
    {Kind::CheckBox, "Check2", -1, "", 2880, 880, 2172, 192, "Run on Windows startup"},
    {Kind::Button, "inserisci", -1, "", 120, 1200, 1692, 372, "inserisci allarmi"},
    {Kind::Label, "Label1", -1, "", 1800, 1320, 1452, 252, kVersione, sp::AlignCenter | sp::Transparent, nullptr, -1, kRosso},
    {Kind::Button, "esci", -1, "", 3240, 1200, 1692, 372, "ESCI", sp::Graphical},
    {Kind::Picture, "IconInTray", -1, "", 2040, 2160, 372, 372, ""},
    {Kind::Timer, "Timer1", -1, "", 0, 0, 0, 0, ""},
    {Kind::Timer, "TimerAttesa", -1, "", 0, 0, 0, 0, ""},
    {Kind::Timer, "TimerQuiete", -1, "", 0, 0, 0, 0, ""},
    {Kind::Menu, "mMenu", -1, "", 0, 0, 0, 0, "Menu", sp::Hidden},
    {Kind::Menu, "mnu_open", -1, "mMenu", 0, 0, 0, 0, "Tempallo"},
    {Kind::Menu, "mnu_setup", -1, "mMenu", 0, 0, 0, 0, "Set Up"},
    {Kind::Menu, "mnu_start", -1, "mMenu", 0, 0, 0, 0, "Launch on StartUp"},
    {Kind::Menu, "sep1", -1, "mMenu", 0, 0, 0, 0, "-"},
    {Kind::Menu, "mnu_help", -1, "mMenu", 0, 0, 0, 0, "Help"},
    {Kind::Menu, "sep2", -1, "mMenu", 0, 0, 0, 0, "-"},
    {Kind::Menu, "mnu_exit", -1, "mMenu", 0, 0, 0, 0, "Exit"},
};
// clang-format on

constexpr const char* kVociMenu[] = {"mnu_open", "mnu_setup", "mnu_start", "sep1",
                                     "mnu_help", "sep2",      "mnu_exit"};

struct TestiLingua {
    const char* codice;
    const char* inserisci;
    const char* esci;
};
constexpr TestiLingua kTesti[] = {{"it", "inserisci allarmi", "ESCI"},
                                  {"en", "set alarms", "EXIT"},
                                  {"de", "Wecker stellen", "EXIT"},
                                  {"es", "inserta alarma", "SALIR"}};

svc::SettingsStore& store() {
    return *svc::get().store;
}

void salva(const char* chiave, const std::string& v) {
    try {
        store().save(kApp, kSezione, chiave, v);
    } catch (...) {
    }
}

bool vero(const std::string& v) {
    std::string t = rt::lcase(rt::trim(v));
    return t == "true" || t == "-1" || t == "si" || (rt::is_numeric(t) && rt::val(t) != 0);
}

std::string testo_bool(bool v) {
    return v ? "True" : "False";
}

// The file the monitor found at its start: its data folder, whatever the
// folder allows (closed to its user for a while, read-only), is where its
// appointments are, and no other folder ever takes its place.
std::string dati() {
    Stato& s = st();
    if (s.percorso.empty()) s.percorso = percorso_dati();
    return s.percorso;
}

Tempallo* finestra() {
    return ui::app().loaded_form<Tempallo>();
}

// The monitor's messages wait for their OK on their own: the watch, the due
// test and the alarm window go on meanwhile.
void avvisa(const std::string& testo_avviso) {
    ui::notice(testo_avviso, 48, "Tempallo");
}

// Told once for each older file that takes the place of a current or
// missing one.
void dici_vecchio(Stato& s) {
    if (s.detto_vecchio) return;
    s.detto_vecchio = true;
    avvisa(kMessaggioVecchio);
}

// Told once each time the file turns unreadable, in the language last read,
// with the file and the cause; while the box that tells it is open, the file
// turning unreadable again for the same cause opens no second one.
void dici_illeggibile(Stato& s) {
    s.illeggibile = true;
    if (s.detto_illeggibile) return;
    s.detto_illeggibile = true;
    avvisa_una_volta(testo(190) + "\n" + dati() + ": " + motivo(perche_illeggibile(dati())));
}

// A choice of the window that the file did not take: told, with the file
// and the cause, in a box of its own that the same problem does not open
// twice; the window keeps the choice.
void dici_non_salvato() {
    avvisa_una_volta<AvvisoScelta>(testo(194) + "\n" + testo_guasto());
}

// A record of what is still to be written that cannot be read, or is
// refused: told once while it stays so, with its file and why; gone with it.
void dici_record(Stato& s) {
    if (s.stato_sospesi != StatoSospesi::Illeggibili &&
        s.stato_sospesi != StatoSospesi::Rifiutati) {
        s.detto_record = false;
        if (auto* aperto = ui::app().loaded_form<AvvisoRecordSospesi>()) aperto->unload();
        return;
    }
    if (s.detto_record) return;
    s.detto_record = true;
    avvisa_una_volta<AvvisoRecordSospesi>(testo(150) + "\n" + s.percorso_sospesi + ": " +
                                          motivo(s.errore_sospesi));
}

// What an alarm window handed over, not written: said once, with the file and
// the cause, while its message is open; it will be written once the file
// takes it.
void dici_in_sospeso() {
    avvisa_una_volta<AvvisoInSospeso>(testo(199) + "\n" + testo_guasto());
}

// The record of the changes still to be written, read again when it changed
// (`forza`: in any case): true when the changes it holds changed. Read before
// the file, as their writers want (alarms/model/sospesi.h).
bool rileggi_sospesi(Stato& s, bool forza) {
    const std::string cartella = dati().substr(0, dati().rfind('/'));
    const std::string percorso = percorso_sospesi(cartella);
    const std::optional<FirmaFile> firma = percorso.empty() ? std::nullopt : firma_file(percorso);
    if (!forza && percorso == s.percorso_sospesi && firma == s.firma_sospesi &&
        s.stato_sospesi != StatoSospesi::Illeggibili)
        return false;
    s.percorso_sospesi = percorso;
    s.firma_sospesi = firma;
    LetturaSospesi l = leggi_sospesi(cartella);
    s.stato_sospesi = l.stato;
    s.errore_sospesi = l.errore;
    if (l.stato != StatoSospesi::Letti) l.cambi.clear();
    if (l.cambi == s.sospesi) return false;
    s.sospesi = std::move(l.cambi);
    return true;
}

// Whether `dopo` holds a change `prima` did not: one handed over since.
bool nuovi(const std::vector<Cambio>& prima, const std::vector<Cambio>& dopo) {
    for (const Cambio& c : dopo)
        if (std::find(prima.begin(), prima.end(), c) == prima.end()) return true;
    return false;
}

// The quiet time of a file of an older length, counted from its last write.
void arma_quiete(ui::Control& timer, const FirmaFile& firma) {
    const std::int64_t resto = kQuiete - ms_da_modifica(firma);
    timer.set_enabled(false);
    timer.set_interval(static_cast<int>(std::clamp<std::int64_t>(resto, 1, kQuiete)));
    timer.set_enabled(true);
}

// Whether a file of an older length has stopped changing: it kept still
// through its quiet time, or was last written longer ago than that.
bool fermo(const Stato& s, const FirmaFile& firma) {
    return (s.quieto && *s.quieto == firma) || ms_da_modifica(firma) >= kQuiete;
}

// Whether the file as last read keeps the watch running: a current file
// whose slot 1 holds a time, or whose header says an appointment is set.
// The header copy's flag is set as the watch reads it.
bool impostato(Osservato& o) {
    Testata& t = o.testata;
    if (o.vecchio) t.rizedez_impostato = 0;
    const Appuntamento& q = o.primo_rizedez;
    if (!o.vecchio && (q.scadenza != 0 || q.minuti != 0 || q.secondi != 0))
        t.rizedez_impostato = -1;
    return t.rizedez_impostato != 0;
}

// The file watch tells the monitor of each change of the appointment file,
// on the loop as an event of its own. It is a way to learn sooner, never the
// only way back: where it cannot be set, the ticks look at the file.
void osserva_file() {
    Stato& s = st();
    if (s.percorso.empty()) s.percorso = dati();
    const auto watch = svc::get().watch;
    if (!watch) return;
    try {
        s.osservato = watch->watch(s.percorso, [] {
            ui::app().dispatch([] {
                if (Tempallo* t = finestra()) t->file_cambiato();
            });
        });
    } catch (const std::exception&) {
        s.osservato = false;
    }
}

// A watch that does not stand is asked for again, once a second at most (no
// watch instance was left to the user, say, and one may be free now).
void osserva_di_nuovo() {
    Stato& s = st();
    if (s.osservato) return;
    const std::int64_t adesso = svc::get().clock->ticks_ms();
    if (adesso < s.riprova_osservazione) return;
    s.riprova_osservazione = adesso + kTickNascosto;
    osserva_file();
}

// The monitor's header fields into the file. A write of its own changes the
// file's signature and nothing of slot 1: the occurrence the alarm window
// was started for stays that occurrence.
bool scrivi_campi(const CampiMonitor& campi) {
    Stato& s = st();
    const std::optional<FirmaFile> prima = firma_file(dati());
    if (!scrivi_campi_monitor(dati(), campi)) return false;
    if (s.avviato && s.avviato->firma == prima) s.avviato->firma = firma_file(dati());
    return true;
}

bool stessa(const Occorrenza& a, const Occorrenza& b) {
    return a.slot == b.slot && a.firma == b.firma;
}

// Whether slot 1 as read now is the occurrence the alarm window was started
// for, in the file as it was then.
bool gia_avviato(const Stato& s) {
    return s.avviato && stessa(*s.avviato, Occorrenza{s.file.primo_rizedez, s.firma});
}

// What the monitor sees now of the reasons an alarm window may not take its
// occurrence.
Situazione situazione() {
    Situazione v;
    const std::string p = dati();
    v.file = firma_file(p);
    v.lettura = perche_illeggibile(p);
    struct stat cartella {};
    if (rt::stat_path(p.substr(0, p.rfind('/')), cartella) == 0)
        v.cartella = std::array<std::uint64_t, 4>{cartella.st_dev, cartella.st_ino,
                                                  cartella.st_mode, cartella.st_uid};
    const rt::Answer editor = guardia_di(kScheduler), allarme = guardia_di(kRizedez);
    v.editor = static_cast<int>(editor.is);
    v.errore_editor = editor.error;
    v.allarme = static_cast<int>(allarme.is);
    v.errore_allarme = allarme.error;
    v.segno_editor = segno_istanza(kScheduler);
    return v;
}

// After an alarm window that could not take its occurrence: whether what the
// monitor sees has changed since it ended (looked at on each tick, so that a
// change that comes and goes between two of them is not missed as long as a
// tick sees it).
void guarda_causa(Stato& s) {
    if (s.non_presa && !s.non_presa->cambiata && !(situazione() == s.non_presa->alla_fine))
        s.non_presa->cambiata = true;
}

// A guard of another program that could not be looked at: told once, until
// a guard answers again.
void dici_guardia(Stato& s, const char* programma, int errore) {
    if (s.detta_guardia) return;
    s.detta_guardia = true;
    avvisa(testo_guardia_ignota(programma, errore));
}

// The file as the monitor finds it at its start. One of an older length
// written a moment ago may still be being written: judged after its quiet
// time.
void leggi_avvio(Stato& s) {
    const std::string p = dati();
    rileggi_sospesi(s, true);
    auto firma = firma_file(p);
    auto letto = leggi_effettivo(p, s.sospesi);
    if (!letto) {
        s.illeggibile = true;
        return;
    }
    if (letto->vecchio && firma && !fermo(s, *firma)) {
        s.in_prova = firma;
        return;
    }
    s.file = *letto;
    s.firma = firma;
}

}  // namespace

Stato& st() {
    static Stato s;
    return s;
}

void reset() {
    st() = Stato{};
}

// The stand-in of the icon -------------------------------------------------

IconaTempallo::IconaTempallo() : ui::Form("IconaTempallo") {
    const ui::ControlSpec layout[] = {
        {Kind::Menu, "mMenu", -1, "", 0, 0, 0, 0, "Menu"},
        {Kind::Menu, "voce", 0, "mMenu", 0, 0, 0, 0, "Tempallo"},
        {Kind::Menu, "voce", 1, "mMenu", 0, 0, 0, 0, "Set Up"},
        {Kind::Menu, "voce", 2, "mMenu", 0, 0, 0, 0, "Launch on StartUp"},
        {Kind::Menu, "voce", 3, "mMenu", 0, 0, 0, 0, "-"},
        {Kind::Menu, "voce", 4, "mMenu", 0, 0, 0, 0, "Help"},
        {Kind::Menu, "voce", 5, "mMenu", 0, 0, 0, 0, "-"},
        {Kind::Menu, "voce", 6, "mMenu", 0, 0, 0, 0, "Exit"},
        {Kind::Button, "apri", -1, "", 60, 60, 1800, 372, "Tempallo"},
    };
    build(layout);
    set_caption("Tempallo");
    border_style = 4;
    min_button = false;
    max_button = false;
    for (int i = 0; i < 7; ++i)
        c("voce", i).on_click = [i] {
            if (Tempallo* t = finestra()) t->scegli_menu(i);
        };
    c("apri").on_click = [] {
        if (Tempallo* t = finestra()) t->mnu_open_Click();
    };
    move(0, 0, 1920 + frame_width(), 492 + frame_height());
    set_visible(false);
}

void IconaTempallo::Form_QueryUnload(int& cancel, ui::UnloadMode mode) {
    // The stand-in goes with the monitor or when the icon is switched off.
    if (mode == ui::UnloadMode::FormControlMenu) {
        cancel = 1;
        hide();
        if (Tempallo* t = finestra()) t->mnu_open_Click();
    }
}

// The window -----------------------------------------------------------------

Tempallo::Tempallo() : ui::Form("Tempallo") {
    build(kLayout);
    set_caption("Tempallo");
    border_style = 1;
    max_button = false;
    c("guida").print("?");
    c("IconInTray").set_visible(true);
    timer1_ = &c("Timer1");
    fissato_ = &c("fissato");
    orologio_ = &c("orologio");
    mancanti_ = &c("mancanti");
    ui::Control& t1 = *timer1_;
    t1.set_interval(kTick);
    t1.set_enabled(true);
    t1.on_timer = [this] { timer1_Timer(); };
    ui::Control& ta = c("TimerAttesa");
    ta.set_interval(250);
    ta.set_enabled(false);
    ta.on_timer = [this] { attesa_Timer(); };
    ui::Control& tq = c("TimerQuiete");
    tq.set_interval(kQuiete);
    tq.set_enabled(false);
    tq.on_timer = [this] { quiete_Timer(); };
    c("piccolo").on_click = [this] { piccolo_Click(); };
    c("guida").on_click = [this] { guida_Click(); };
    c("italiano").on_click = [this] { lingua_Click("it"); };
    c("inglese").on_click = [this] { lingua_Click("en"); };
    c("tedesco").on_click = [this] { lingua_Click("de"); };
    c("spagnolo").on_click = [this] { lingua_Click("es"); };
    c("Check1").on_click = [this] { Check1_Click(); };
    c("Check2").on_click = [this] { Check2_Click(); };
    c("Check3").on_click = [this] { Check3_Click(); };
    // The caption beside the box switches it too (it wraps on two lines).
    c("Label3").on_click = [this] { c("Check3").set_value(c("Check3").value() == 1 ? 0 : 1); };
    c("inserisci").on_click = [this] { inserisci_Click(); };
    c("esci").on_click = [this] { esci_Click(); };
    c("mnu_open").on_click = [this] { mnu_open_Click(); };
    c("mnu_setup").on_click = [this] { inserisci_Click(); };
    c("mnu_start").on_click = [this] { mnu_start_Click(); };
    c("mnu_help").on_click = [] { apri_guida(); };
    c("mnu_exit").on_click = [this] { mnu_exit_Click(); };
    move(0, 0, 5088 + frame_width(), kAltezza + frame_height() - 585 + 585);
    set_height(kAltezza + frame_height());
    set_visible(false);
}

void Tempallo::aggiorna_caption() {
    std::string cap = "Tempallo";
    if (window_state == 1) {
        if (c("mancanti").caption().empty()) c("mancanti").set_caption("-");
        cap = c("mancanti").caption();
    }
    set_caption(cap);
    // Minimized or restored since the caption was last stored: a countdown
    // in the caption of a minimized window is kept in memory only.
    if (st().nome_minimizzata != (window_state == 1)) salva_nome();
}

void Tempallo::salva_nome() {
    st().nome_minimizzata = window_state == 1;
    salva("nome", caption());
}

void Tempallo::Form_Load() {
    aggiorna_caption();
    salva("running", "yes");
    ling1();
    c("Check1").set_value(st().file.testata.suono_tasti != 0 ? 1 : 0);
    c("Label1").set_caption(kVersione);
    set_visible(false);
}

void Tempallo::ling1() {
    Stato& s = st();
    imposta_lingua(s.file.testata.lingua);
    for (const TestiLingua& t : kTesti) {
        if (suite().lingua != t.codice) continue;
        c("inserisci").set_caption(t.inserisci);
        c("mnu_setup").set_caption(t.inserisci);
        c("esci").set_caption(t.esci);
        c("mnu_exit").set_caption(t.esci);
    }
    c("Label2").set_caption(testo(37));
    s.file.testata.numero_allarmi = kNumeroAllarmi;
    aggiorna_caption();
}

void Tempallo::rileggi(bool forza) {
    Stato& s = st();
    // Finding the data folder asks the file system each time: the ticks use
    // the path found first.
    if (s.percorso.empty()) s.percorso = dati();
    // The changes still to be written first, then the file they go onto.
    const bool altri_sospesi = rileggi_sospesi(s, forza);
    dici_record(s);
    // Written (by the monitor or the editor): what said they wait goes.
    if (s.sospesi.empty()) {
        if (auto* aperto = ui::app().loaded_form<AvvisoInSospeso>()) aperto->unload();
    }
    auto firma = firma_file(s.percorso);
    // Out of reach behind a folder closed to its user: unreadable.
    if (!firma && !manca_file(s.percorso)) return illeggibile();
    if (!firma) {
        // A missing file reads as empty.
        s.file = Osservato{};
        s.firma.reset();
        s.in_prova.reset();
        s.illeggibile = s.detto_illeggibile = s.detto_vecchio = false;
        return;
    }
    // An unreadable file is tried again each time: rights given back change
    // none of its signature.
    if (!forza && !s.illeggibile && !altri_sospesi) {
        if (s.firma && *firma == *s.firma) return;
        if (s.in_prova && *firma == *s.in_prova) return;  // still in its quiet time
    }
    auto letto = leggi_effettivo(s.percorso, s.sospesi);
    if (!letto) return illeggibile();
    s.illeggibile = s.detto_illeggibile = false;
    if (letto->vecchio && !fermo(s, *firma)) {
        // Perhaps a file half written: judged when it has kept still.
        s.in_prova = firma;
        arma_quiete(c("TimerQuiete"), *firma);
        return;
    }
    prendi(*letto, *firma);
}

void Tempallo::prendi(const Osservato& letto, const FirmaFile& firma) {
    Stato& s = st();
    s.file = letto;
    s.firma = firma;
    s.in_prova.reset();
    s.quieto.reset();
    c("TimerQuiete").set_enabled(false);
    if (s.file.vecchio) {
        dici_vecchio(s);
    } else {
        s.detto_vecchio = false;
    }
}

void Tempallo::illeggibile() {
    // The last state stays; a file of an older length waits no more.
    Stato& s = st();
    s.in_prova.reset();
    c("TimerQuiete").set_enabled(false);
    const bool nuovo = !s.detto_illeggibile;
    dici_illeggibile(s);
    // Found unreadable with no notice of it (a folder high on its way closed
    // to its user): the watch is set again from the path as it is now, so
    // that it tells when the file can be read again.
    if (nuovo && s.osservato) osserva_file();
}

void Tempallo::quiete_Timer() {
    Stato& s = st();
    c("TimerQuiete").set_enabled(false);
    if (!s.in_prova) return;
    auto firma = firma_file(s.percorso);
    if (firma && *firma == *s.in_prova) {
        s.quieto = firma;  // kept still: its length is what it is
        s.in_prova.reset();
    }
    file_cambiato();
}

void Tempallo::etichette_vuote() {
    for (const char* n : {"fissato", "mancanti", "orologio"}) {
        c(n).set_caption("");
        c(n).set_visible(false);
    }
}

void Tempallo::avvia_rizedez() {
    Stato& s = st();
    const std::string prog = cartella_eseguibili() + "/rizedez";
    // Remembered before anything else: whatever the disk does meanwhile, this
    // occurrence is not started twice.
    s.avviato = Occorrenza{s.file.primo_rizedez, s.firma};
    if (!s.ultimo_avvio || !stessa(*s.ultimo_avvio, *s.avviato)) s.cadute = 0;
    s.ultimo_avvio = s.avviato;
    s.prossimo_avvio = svc::get().clock->ticks_ms() + kTickNascosto;
    try {
        store().save("Tempallo\\rizedez", kSezione, "running", "si");
    } catch (...) {
    }
    try {
        s.running_scritto = store().get("Tempallo\\rizedez", kSezione, "running", " ") == "si";
    } catch (...) {
        s.running_scritto = false;
    }
    // Seen after the flag's write, which goes into the data folder too.
    s.all_avvio = situazione();
    s.non_presa.reset();
    // The alarm window works on the monitor's data folder, handed over.
    auto pid =
        svc::get().processes->start(prog, {cartella_programma()}, svc::WindowState::kMinimized);
    if (!pid) {
        // A program that cannot start: said once, the flag reset, no wait.
        try {
            store().save("Tempallo\\rizedez", kSezione, "running", "no");
        } catch (...) {
        }
        avvisa("Impossibile avviare rizedez.\nrizedez could not be started.");
        // A watch wakes the monitor for the next change of the file; without
        // one, the ticks go on looking at it.
        if (s.osservato) {
            c("Timer1").set_enabled(false);
            etichette_vuote();
        }
        return;
    }
    s.pid = *pid;
    s.attesa = Stato::Attesa::Rizedez;
    c("TimerAttesa").set_enabled(true);
}

void Tempallo::controlla_rizedez() {
    Stato& s = st();
    if (s.attesa == Stato::Attesa::Rizedez) return;  // not re-entered
    if (!timer1_->enabled()) {
        timer1_->set_enabled(false);
        etichette_vuote();
        return;
    }
    osserva_di_nuovo();
    guarda_causa(s);
    // What an alarm window could not write, into the file once it takes it.
    scrivi_pendenti();
    if (s.solo_sguardo) return guarda();
    // A file that could not be read is looked at first: readable again, its
    // appointment rings at once when due.
    bool letto = s.illeggibile;
    if (letto) rileggi(false);
    const Appuntamento& p = s.file.primo_rizedez;
    // The other programs are asked about only when slot 1 is due. Nothing is
    // started on a file that cannot be read: the alarm window could not
    // read it either.
    const auto dovuto = [&] {
        return !s.illeggibile && !s.file.vecchio && p.attivo != 0 && adesso_ole() >= p.scadenza;
    };
    // Due: the file is looked at first, in case it went out of reach (its
    // folder closed) with no notice of it.
    if (dovuto() && !letto) {
        rileggi(false);
        letto = true;
    }
    if (dovuto() && s.attesa != Stato::Attesa::Editor && !gia_avviato(s) &&
        (!s.non_presa || s.non_presa->cambiata) &&
        svc::get().clock->ticks_ms() >= s.prossimo_avvio && altri_liberi()) {
        avvia_rizedez();
        return;
    }
    if (!letto) rileggi(false);
    if (!impostato(s.file)) {
        etichette_vuote();
        // Nothing set, as read from the file, with a watch standing on it:
        // the watch alone wakes the monitor. A file not read, or one no watch
        // stands on, is looked at on the ticks, as is one that has still to
        // take what an alarm window did (a folder made writable tells no
        // watch).
        if (!s.illeggibile && s.osservato && s.sospesi.empty()) {
            c("Timer1").set_enabled(false);
        } else {
            s.solo_sguardo = true;
        }
        return;
    }
    etichette(false);
}

Tempallo::Esito Tempallo::scrivi_pendenti(bool subito) {
    Stato& s = st();
    // Nothing to write; or the alarm window or the editor may be writing the
    // file now, which the editor does with them (an alarm window reads them
    // before the file); or a file of an older format, which is never written.
    if (s.sospesi.empty() || s.attesa != Stato::Attesa::Nessuna || s.file.vecchio || s.illeggibile)
        return Esito::NonProvati;
    const std::int64_t adesso = svc::get().clock->ticks_ms();
    if (!subito && adesso < s.prova_sospesi) return Esito::NonProvati;
    s.prova_sospesi = adesso + kTickNascosto;
    if (!altri_liberi()) return Esito::NonProvati;
    const std::optional<FirmaFile> prima = firma_file(dati());
    if (!scrivi_sospesi()) return Esito::Falliti;
    // The monitor's own write: the occurrence it started the alarm window for
    // stays that occurrence (the table it computes from is the same).
    if (s.avviato && s.avviato->firma == prima) s.avviato->firma = firma_file(dati());
    rileggi(true);
    return Esito::Scritti;
}

bool Tempallo::altri_liberi() {
    Stato& s = st();
    // The monitor's own guard first, by the data folder as it is now: one
    // started where the folder could not be looked at holds it by its path
    // alone until then. Another monitor there: this one is a second start.
    const rt::Answer mia = conferma_istanza(kTempallo);
    if (mia.unknown()) dici_guardia(s, kTempallo, mia.error);
    if (!mia.yes()) return false;
    for (const char* programma : {kScheduler, kRizedez}) {
        const rt::Answer g = guardia_di(programma);
        if (g.unknown()) dici_guardia(s, programma, g.error);
        if (!g.no()) return false;
    }
    s.detta_guardia = false;
    return true;
}

void Tempallo::guarda() {
    Stato& s = st();
    osserva_di_nuovo();
    rileggi(false);
    if (!s.illeggibile && impostato(s.file)) {
        s.solo_sguardo = false;
        return riprendi();
    }
    etichette_vuote();
    if (!s.illeggibile && s.osservato && s.sospesi.empty()) {
        // Read, nothing set, nothing to write into it, and a watch stands on
        // it now.
        s.solo_sguardo = false;
        timer1_->set_enabled(false);
    }
}

void Tempallo::etichette(bool tutte) {
    const Appuntamento& q = st().file.primo_rizedez;
    const std::string& l = suite().lingua;
    const double adesso = adesso_ole();
    auto metti = [](ui::Control& etichetta, const std::string& v) {
        if (etichetta.caption() != v) etichetta.set_caption(v);
        etichetta.set_visible(true);
    };
    // A slot 1 that is not in use is due at no time: no due time and no time
    // left, the clock alone.
    const bool in_uso = q.attivo != 0;
    // A window nobody sees is not redrawn: hidden, its labels wait; minimized,
    // only the time left goes on, as its caption.
    const bool vista = visible() && window_state != 1;
    if (vista || tutte) {
        metti(*fissato_, in_uso ? testo_ora(q.scadenza, l) : std::string());
        metti(*orologio_, testo_ora(adesso, l));
    }
    if (vista || tutte || (visible() && window_state == 1))
        metti(*mancanti_, in_uso ? testo_mancanti(q.scadenza, adesso, testo(135)) : std::string());
}

void Tempallo::timer1_Timer() {
    controlla_rizedez();
    aggiorna_caption();
    // After a tick the timer counts its interval from now: only a new one
    // need be set.
    if (!timer1_->enabled()) return;
    const int intervallo = prossimo_tick();
    if (timer1_->interval() != intervallo) timer1_->set_interval(intervallo);
}

int Tempallo::prossimo_tick() {
    const Stato& s = st();
    // Only looking at a file not known: each second, seen or not.
    if (s.solo_sguardo) return kTickNascosto;
    if (visible() && window_state != 1) return kTick;
    // Nobody sees the window: it wakes for the due time, for the caption of
    // a minimized window (the time left), and, told by the file watch, for a
    // change of the file; so a monitor living as an icon costs what an idle
    // window costs. Without a watch, or while the file cannot be read, the
    // file is looked at each second.
    const double adesso = adesso_ole();
    // What an alarm window handed over is tried each second: a folder made
    // writable again (a mount) tells no watch.
    std::int64_t ms =
        s.osservato && !s.illeggibile && s.sospesi.empty() ? kAttesaMassima : kTickNascosto;
    const Appuntamento& p = s.file.primo_rizedez;
    // A file that cannot be read has no due time to aim at, nor has an
    // occurrence the alarm window was started for.
    if (p.attivo != 0 && !s.file.vecchio && !s.illeggibile && !gia_avviato(s)) {
        const double resto = (p.scadenza - adesso) * 86400000.0;
        // Due but not started (another program holds the file): looked at
        // again each second, as the wait for that program.
        ms = std::min<std::int64_t>(
            ms, resto > 0 ? static_cast<std::int64_t>(std::ceil(resto)) + 1 : kTickNascosto);
    }
    if (visible() && window_state == 1 && mancanti_->visible() && p.attivo != 0 && !s.file.vecchio)
        ms = std::min(ms, ms_al_cambio_mancanti(p.scadenza, adesso));
    return static_cast<int>(std::clamp<std::int64_t>(ms, 1, kAttesaMassima));
}

void Tempallo::punta() {
    if (!timer1_->enabled()) return;
    const int intervallo = prossimo_tick();
    if (timer1_->interval() != intervallo) {
        timer1_->set_interval(intervallo);
    } else {
        // The same interval, counted from now.
        timer1_->set_enabled(false);
        timer1_->set_enabled(true);
    }
}

void Tempallo::file_cambiato() {
    Stato& s = st();
    // A watch that no longer stands all the way (the kernel refused one of
    // its parts) leaves the file to the ticks.
    if (const auto watch = svc::get().watch; watch && s.osservato) {
        try {
            s.osservato = watch->standing(s.percorso);
        } catch (const std::exception&) {
            s.osservato = false;
        }
    }
    // During the alarm's wait the end of the wait reads the file; shown, the
    // next tick reads it anyway.
    if (s.attesa == Stato::Attesa::Rizedez) return;
    // Its folder opened, say: what waits to be written goes in at once.
    scrivi_pendenti(true);
    if (!timer1_->enabled()) return riprendi();
    if (s.solo_sguardo) {
        // Learnt sooner than the next look.
        guarda();
        aggiorna_caption();
        return punta();
    }
    if (visible() && window_state != 1) return;
    controlla_rizedez();
    aggiorna_caption();
    punta();
}

void Tempallo::riprendi() {
    Stato& s = st();
    // A file converted, written anew, or given its first appointment by an
    // editor the monitor did not start.
    rileggi(false);
    if (!impostato(s.file)) {
        // Out of reach, no watch standing, or changes to write into it:
        // looked at on the ticks.
        if (s.illeggibile || !s.osservato || !s.sospesi.empty()) {
            s.solo_sguardo = true;
            timer1_->set_interval(kTickNascosto);
            timer1_->set_enabled(true);
        }
        return;
    }
    // The file's language and key click, as the start takes them.
    ling1();
    suite().suono_tasti = s.file.testata.suono_tasti;
    s.caricamento = -1;  // the box shows the file's choice: nothing written
    c("Check1").set_value(s.file.testata.suono_tasti != 0 ? 1 : 0);
    s.caricamento = 0;
    timer1_->set_interval(kTick);
    timer1_->set_enabled(true);
    controlla_rizedez();
    if (!timer1_->enabled() || s.attesa == Stato::Attesa::Rizedez) return;
    // Every label from the slot just read: a window shown again later finds
    // them filled.
    etichette(true);
    aggiorna_caption();
    punta();
}

void Tempallo::di_nuovo_visibile() {
    if (!visible() || window_state == 1 || !timer1_->enabled()) return;
    if (fissato_->visible()) etichette(true);
    if (timer1_->interval() != kTick) timer1_->set_interval(kTick);
}

void Tempallo::fine_attesa_rizedez() {
    Stato& s = st();
    // An alarm window that says by its exit code that it could not take its
    // occurrence (a file of an older format) never handled it: it is
    // started for it again once what the monitor sees has changed
    // (what stopped it may have passed), not before: a cause that stays, and
    // that the monitor may not see, starts it once per change, never each
    // second. So is one a signal ended (killed, crashed), a few times in a
    // row at most.
    // One that ended otherwise, well or failing at its start, did what it
    // could; the file as it is tells the rest.
    try {
        const std::optional<int> codice = svc::get().processes->exit_code(s.pid);
        if (codice == kOccorrenzaNonPresa || (codice == -1 && ++s.cadute <= kCaduteRipetute))
            s.avviato.reset();
        if (codice == kOccorrenzaNonPresa) {
            const Situazione ora = situazione();
            s.non_presa = Stato::NonPresa{ora, !(ora == s.all_avvio)};
        }
    } catch (const std::exception&) {
    }
    s.attesa = Stato::Attesa::Nessuna;
    c("TimerAttesa").set_enabled(false);
    const std::vector<Cambio> prima = s.sospesi;
    rileggi(true);
    c("Timer1").set_enabled(true);
    // What it did and could not write, handed over: into the file now where
    // it takes it; else said, once, and written once it can be.
    if (nuovi(prima, s.sospesi) && scrivi_pendenti(true) == Esito::Falliti) dici_in_sospeso();
}

void Tempallo::attesa_Timer() {
    Stato& s = st();
    auto& processi = *svc::get().processes;
    if (s.attesa == Stato::Attesa::Rizedez) {
        const rt::ValueAnswer<std::string> r =
            store().get("Tempallo\\rizedez", kSezione, "running");
        bool vivo = processi.running(s.pid) || guardia_di(kRizedez).yes();
        // The flag says when the alarm window is done where it could be
        // stored and can be read now (a value there); else the alarm
        // window's process and guard alone do.
        if (vivo && (!r.yes() || r.value == "si" || !s.running_scritto)) return;
        fine_attesa_rizedez();
        controlla_rizedez();
        punta();
        return;
    }
    if (s.attesa == Stato::Attesa::Editor) {
        const rt::ValueAnswer<std::string> stp =
            store().get("Tempallo\\scheduler", kSezione, "stp");
        // Its process keeps the wait only until the editor has taken its
        // guard: an editor that ends lets its guard go before it says why, and
        // what it says waits for nobody here.
        // Where its guard leaves no mark, its guard seen held at a look tells
        // the same.
        const std::optional<std::string> segno = segno_istanza(kScheduler);
        const rt::Answer guardia = guardia_di(kScheduler);
        if (guardia.yes()) s.editor_visto = true;
        const bool preso = s.editor_visto || (segno && s.segno_editor && *segno != *s.segno_editor);
        bool vivo = guardia.yes() || (processi.running(s.pid) && !preso);
        if (vivo && (!stp.yes() || vero(stp.value) || !s.stp_scritto)) return;
        s.attesa = Stato::Attesa::Nessuna;
        c("TimerAttesa").set_enabled(false);
        ui::app().mouse_pointer = 0;
        rileggi(true);
        c("Timer1").set_enabled(true);
        punta();  // the file may hold a nearer due time
        return;
    }
    c("TimerAttesa").set_enabled(false);
}

void Tempallo::inserisci_Click() {
    Stato& s = st();
    suono_tasto();
    if (s.attesa != Stato::Attesa::Nessuna) return;
    // An editor open already comes to the front: a second one would only say
    // so, and be waited for. One that may be open is not started either.
    const rt::Answer aperto = guardia_di(kScheduler);
    if (aperto.yes()) {
        richiama(kScheduler);
        return;
    }
    if (aperto.unknown()) {
        avvisa(testo_guardia_ignota(kScheduler, aperto.error));
        return;
    }
    s.segno_editor = segno_istanza(kScheduler);
    s.editor_visto = false;
    try {
        store().save("Tempallo\\scheduler", kSezione, "stp", "True");
    } catch (...) {
    }
    try {
        s.stp_scritto = vero(store().get("Tempallo\\scheduler", kSezione, "stp", "False"));
    } catch (...) {
        s.stp_scritto = false;
    }
    auto pid = svc::get().processes->start(cartella_eseguibili() + "/scheduler", {},
                                           svc::WindowState::kNormal);
    if (!pid) {
        try {
            store().save("Tempallo\\scheduler", kSezione, "stp", "0");
        } catch (...) {
        }
        avvisa("Impossibile avviare scheduler.\nscheduler could not be started.");
        return;
    }
    ui::app().mouse_pointer = 11;
    s.pid = *pid;
    s.attesa = Stato::Attesa::Editor;
    c("TimerAttesa").set_enabled(true);
}

void Tempallo::lingua_Click(const char* codice) {
    suono_tasto();
    Stato& s = st();
    s.file.testata.lingua = codice;
    imposta_lingua(codice);
    CampiMonitor campi;
    campi.lingua = std::string(codice);
    const bool scritto = scrivi_campi(campi);
    ling1();
    if (!scritto) dici_non_salvato();
}

void Tempallo::Check1_Click() {
    Stato& s = st();
    std::int16_t v = c("Check1").value() == 1 ? -1 : 0;
    s.file.testata.suono_tasti = v;
    suite().suono_tasti = v;
    if (s.caricamento) return;
    CampiMonitor campi;
    campi.suono_tasti = v;
    if (!scrivi_campi(campi)) dici_non_salvato();
}

void Tempallo::Check2_Click() {
    Stato& s = st();
    if (s.caricamento) {
        s.caricamento = 0;
        return;
    }
    c("mnu_start").set_checked(c("Check2").value() == 1);
    scegli_avvio();
}

void Tempallo::mnu_start_Click() {
    c("mnu_start").set_checked(!c("mnu_start").checked());
    scegli_avvio();
}

void Tempallo::scegli_avvio() {
    // The helper is told the choice itself: a store that cannot be written
    // changes nothing of what it puts in place.
    const std::string scelta = testo_bool(c("mnu_start").checked());
    salva("StartUp", scelta);
    svc::get().processes->start(cartella_eseguibili() + "/StartUp", {scelta});
}

void Tempallo::Iconizza(const std::string& tip) {
    auto& tray = svc::get().tray;
    if (tray && tray->available()) {
        tray->show(tip, [](int m) {
            ui::app().dispatch([m] {
                if (Tempallo* t = finestra()) t->IconInTray_MouseMove(m);
            });
        });
        return;
    }
    // No notification area: a small window with the same menu stands in.
    IconaTempallo& icona = ui::app().form<IconaTempallo>();
    copia_menu(icona);
    icona.show();
}

// The stand-in's menu shows the icon menu's captions (they follow the
// language) and the check mark of "Launch on StartUp".
void Tempallo::copia_menu(IconaTempallo& icona) {
    for (int i = 0; i < static_cast<int>(std::size(kVociMenu)); ++i) {
        const ui::Control& voce = c(kVociMenu[i]);
        ui::Control& copia = icona.c("voce", i);
        if (voce.separator()) continue;
        if (copia.caption() != voce.caption()) copia.set_caption(voce.caption());
        if (copia.checked() != voce.checked()) copia.set_checked(voce.checked());
    }
}

void Tempallo::mostra_icona() {
    auto& tray = svc::get().tray;
    if (tray && tray->available()) {
        if (!tray->shown()) Iconizza(caption());
        return;
    }
    IconaTempallo& icona = ui::app().form<IconaTempallo>();
    copia_menu(icona);
    if (!icona.visible()) icona.show();
}

void Tempallo::DistruggiIcona() {
    auto& tray = svc::get().tray;
    if (tray && tray->shown()) tray->hide();
    if (auto* icona = ui::app().loaded_form<IconaTempallo>()) icona->unload();
}

void Tempallo::Check3_Click() {
    Stato& s = st();
    if (c("Check3").value() == 1) {
        s.icona_attiva = -1;
        hide();
        Iconizza(caption());
    } else {
        s.icona_attiva = 0;
        DistruggiIcona();
        show();
        di_nuovo_visibile();
    }
    salva("IconTray", testo_bool(s.icona_attiva != 0));
}

void Tempallo::IconInTray_MouseMove(int message) {
    if (message == kDoppioClic) {
        mnu_open_Click();
    } else if (message == kRilascioDestro) {
        apri_menu();
    }
}

void Tempallo::apri_menu() {
    std::vector<svc::Tray::Item> voci;
    for (const char* n : kVociMenu)
        voci.push_back({c(n).caption(), c(n).checked()});
    auto& tray = svc::get().tray;
    if (!tray) return;
    scegli_menu(tray->popup(voci));
}

void Tempallo::scegli_menu(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(kVociMenu))) return;
    ui::Control& voce = c(kVociMenu[index]);
    if (voce.separator()) return;
    if (voce.on_click) {
        auto h = voce.on_click;
        h();
    }
    if (!loaded()) return;  // Exit
    if (auto* icona = ui::app().loaded_form<IconaTempallo>()) copia_menu(*icona);
}

void Tempallo::mnu_open_Click() {
    window_state = 0;
    timer1_->set_interval(kTick);
    if (timer1_->enabled()) etichette(true);
    show();
    punta();
    if (auto* icona = ui::app().loaded_form<IconaTempallo>()) icona->hide();
}

void Tempallo::piccolo_Click() {
    Stato& s = st();
    suono_tasto();
    suite().finestra_primo_piano = this;
    if (s.compatta) {
        set_height(kAltezza + frame_height());
        nello_schermo(*this);  // the full height still on the screen
        s.compatta = 0;
        non_in_primo_piano();
    } else {
        set_height(kAltezzaCompatta);
        s.compatta = -1;
        in_primo_piano();
    }
}

void Tempallo::guida_Click() {
    suono_tasto();
    apri_guida();
}

void Tempallo::Form_Resize() {
    salva("running", "no");
    // Restored: the labels up to date at once, the watch at its full pace.
    di_nuovo_visibile();
    aggiorna_caption();
}

void Tempallo::esci_Click() {
    suono_tasto();
    unload();
}

void Tempallo::mnu_exit_Click() {
    st().uscita = -1;
    unload();
}

void Tempallo::Form_QueryUnload(int&, ui::UnloadMode mode) {
    st().modo_chiusura = mode;
}

void Tempallo::Form_Unload(int& cancel) {
    Stato& s = st();
    if (height() > 500) {
        // The place the window was shown at is the store's own where the
        // start could not read it: only a move of this run goes over it.
        const ui::Corner aperta = place_when_shown();
        try {
            store().note_shown(kApp, kSezione, "verticale", std::to_string(aperta.top));
            store().note_shown(kApp, kSezione, "orrizzontale", std::to_string(aperta.left));
        } catch (...) {
        }
        salva("verticale", std::to_string(top()));
        salva("orrizzontale", std::to_string(left()));
    }
    salva("pic", testo_bool(s.compatta != 0));
    salva("running", "no");
    salva("Windowstate", "1");
    salva_nome();
    ui::app().mouse_pointer = 0;
    CampiMonitor campi;
    campi.lingua = s.file.testata.lingua;
    campi.suono_tasti = s.file.testata.suono_tasti;
    if (!s.file.vecchio) scrivi_campi(campi);
    // A close that comes from the session ending is never cancelled.
    bool sessione = s.modo_chiusura == ui::UnloadMode::AppWindows ||
                    s.modo_chiusura == ui::UnloadMode::TaskManager;
    if (s.icona_attiva != 0 && s.uscita != -1 && !sessione) {
        hide();
        // The monitor stays in reach: its icon, or the stand-in where the
        // desktop has no notification area.
        mostra_icona();
        cancel = 1;
        s.modo_chiusura = ui::UnloadMode::Code;
        return;
    }
    DistruggiIcona();
    if (s.osservato) {
        try {
            svc::get().watch->unwatch(s.percorso);
        } catch (const std::exception&) {
        }
        s.osservato = false;
    }
    ui::app().end();
}

ui::Form* richiesto() {
    Tempallo* t = finestra();
    if (!t) return nullptr;
    t->mnu_open_Click();
    return t;
}

void Main() {
    auto& a = ui::app();
    ui::set_app_title("Tempallo");
    auto passo = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
            svc::get().sound->beep();
        }
    };
    passo([] { prepara_cartelle(); });
    // A second monitor would ring every appointment twice: none runs where
    // none can be sure to be the only one.
    if (!prendi_istanza(kTempallo).yes()) {
        a.end();
        return;
    }
    ascolta(kTempallo, [] { return richiesto(); });
    Stato& s = st();
    passo([&] { leggi_avvio(s); });
    passo([&] {
        CampiMonitor campi;
        campi.numero_allarmi = true;
        if (s.file.vecchio || s.illeggibile || !scrivi_campi(campi)) return;
        // The header as written: a new file has just got its language.
        if (auto letto = leggi_inizio(dati())) s.file = *letto;
        s.firma = firma_file(dati());
    });
    // A file that cannot be read has no language of its own: the one a new
    // file would get.
    imposta_lingua(s.illeggibile ? lingua_iniziale() : s.file.testata.lingua);
    suite().suono_tasti = s.file.testata.suono_tasti;
    osserva_file();
    Tempallo& f = a.form<Tempallo>();
    if (s.illeggibile) dici_illeggibile(s);
    // No data folder at all (no home), or one that cannot be made: no
    // appointment rings, and why is said once.
    if (const std::string avviso = avviso_cartella(); !avviso.empty()) avvisa(avviso);
    if (s.file.vecchio) dici_vecchio(s);
    if (s.in_prova) arma_quiete(f.c("TimerQuiete"), *s.in_prova);
    // What alarm windows could not write before this start: written now
    // where the file takes it, else said, once.
    dici_record(s);
    if (f.scrivi_pendenti(true) == Tempallo::Esito::Falliti) dici_in_sospeso();
    passo([&] {
        double v = valore_testo(store().get(kApp, kSezione, "verticale", "45"));
        double o = valore_testo(store().get(kApp, kSezione, "orrizzontale", "45"));
        if (std::isfinite(v) && std::isfinite(o) && std::fabs(v) < 1e6 && std::fabs(o) < 1e6) {
            f.set_top(static_cast<int>(v));
            f.set_left(static_cast<int>(o));
        }
    });
    f.c("mnu_start").set_checked(vero(store().get(kApp, kSezione, "StartUp", "False")));
    s.compatta = vero(store().get(kApp, kSezione, "pic", "False")) ? -1 : 0;
    // The stored state's whole part, compared as a number: a value beyond int
    // is never cast.
    const double stato = valore_testo(store().get(kApp, kSezione, "Windowstate", "0"));
    f.window_state = stato >= 1 && stato < 2 ? 1 : 0;
    s.icona_attiva = vero(store().get(kApp, kSezione, "IconTray", "False")) ? -1 : 0;
    s.caricamento = -1;
    f.c("Check2").set_value(f.c("mnu_start").checked() ? 1 : 0);
    s.caricamento = 0;
    const Appuntamento& p = s.file.primo_rizedez;
    if (p.attivo != 0)
        f.c("mancanti").set_caption(testo_mancanti(p.scadenza, adesso_ole(), testo(135)));
    f.set_caption("Tempallo");
    f.set_height(s.compatta ? kAltezzaCompatta : kAltezza + f.frame_height());
    nello_schermo(f);
    if (s.icona_attiva) {
        f.c("Check3").set_value(1);
    } else {
        f.show();
    }
    a.mouse_pointer = 0;
}

}  // namespace alarms::mon
