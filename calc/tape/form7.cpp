/*
 * One open dialog that serves several callers: the File1 pattern and the shared apertura_da_tape
 * choose what carica_file loads, and restituisce makes CARICA only hand the chosen path back.
 * File1_Click puts the full path into the shared testo_lungo. carica_Click then either records the
 * load (writing mode), returns the path, or runs carica_file, which dispatches to one of four
 * loaders that record in non_riuscito_ where they failed. Form_Unload puts the pattern back to
 * *.txt, hides the level box and clears testo_lungo and apertura_da_tape, so an opener sets
 * pattern and mode again on every showing. scegli_file_da_aprire shows it modally and gets the
 * answer through scelta.
 */
#include "calc/tape/form7.h"

#include <errno.h>

#include <algorithm>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form3.h"
#include "calc/engine/shared.h"
#include "calc/tape/archivio.h"
#include "calc/tape/dialoghi_file.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/file_formule.h"
#include "calc/tape/form23.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

// clang-format off
const ControlSpec kControlli[] = {
    {Kind::DriveList, "Drive1", -1, "", 120, 120, 2055, 315, ""},
    {Kind::Picture, "Image1", -1, "", 2280, 120, 375, 315, ""},
    {Kind::DirList, "Dir1", -1, "", 120, 540, 2535, 1935, ""},
    {Kind::FileList, "File1", -1, "", 2760, 120, 2535, 2355, ""},
    {Kind::Label, "Label1", -1, "", 120, 2580, 5175, 435, ""},
    {Kind::Label, "Label2", -1, "", 120, 3180, 1215, 255, "", sp::Hidden},
    {Kind::TextBox, "Numero", -1, "", 1380, 3135, 615, 315, "", sp::Hidden},
    {Kind::Button, "carica", -1, "", 2160, 3120, 1500, 375, "CARICA", sp::Default},
    {Kind::Button, "annulla", -1, "", 3795, 3120, 1500, 375, "ANNULLA", sp::Cancel},
};
// clang-format on

constexpr dialoghi::Liste kListe{"Drive1", "Dir1", "File1"};

// The path a modal opener gets back (user tables).
std::optional<std::string>& scelta() {
    // One slot for every showing; scegli_file_da_aprire empties it both before the modal show and
    // after reading it.
    static std::optional<std::string> s;
    return s;
}

}  // namespace

Form7::Form7() : ui::Form("Form7") {
    set_caption("Apre");
    border_style = 3;
    min_button = false;
    max_button = false;
    // With key_preview on, the form sees the Delete key before the focused control does.
    key_preview = true;
    move(2400, 1800, 5415 + frame_width(), 3615 + frame_height());
    build(kControlli);
    c("File1").pattern = "*.txt";
    c("File1").on_click = [this] { File1_Click(); };
    c("File1").on_dbl_click = [this] { File1_DblClick(); };
    ui::Control& im = c("Image1");
    im.on_click = [this] { Image1_Click(); };
    im.on_mouse_down = [this](int b, int s, double x, double y) { Image1_MouseDown(b, s, x, y); };
    im.on_mouse_up = [this](int b, int s, double x, double y) { Image1_MouseUp(b, s, x, y); };
    c("carica").on_click = [this] { carica_Click(); };
    c("annulla").on_click = [this] { annulla_Click(); };
}

void Form7::Form_Load() {
    c("Label2").set_caption(testo(17002));
    c("carica").set_caption(testo(8500));
    c("annulla").set_caption(testo(8501));
    set_caption(testo(8502));
    // The level box starts at the shared livello, trimmed of the padding cstr gives it.
    c("Numero").set_text(rt::trim(rt::cstr(sh().livello)));
    dialoghi::disegna_bottone(c("Image1"), false, false);
    dialoghi::prepara_liste(*this, kListe, c("File1").pattern, true);
}

void Form7::Form_Activate() {
    Shared& s = sh();
    s.finestra_primo_piano = this;
    in_primo_piano();
}

void Form7::modello(const std::string& m) {
    ui::set_files_pattern(c("File1"), m);
}

void Form7::modo_formule() {
    set_caption("Carica formula");
    c("Label2").set_visible(true);
    c("Numero").set_visible(true);
}

void Form7::Form_KeyDown(int& key_code, int) {
    // Only Delete is handled; other keys pass through unchanged.
    if (key_code != ui::key::Delete) return;
    dialoghi::tasto_cancella(*this, kListe);
}

void Form7::Form_Unload(int&) {
    Shared& s = sh();
    c("Label2").set_visible(false);
    c("Numero").set_visible(false);
    c("File1").pattern = "*.txt";
    s.testo_lungo = "";
    s.apertura_da_tape = 0;
}

void Form7::File1_Click() {
    Shared& s = sh();
    ui::Control& f = c("File1");
    const int i = f.list_index();
    // Nothing selected (-1) or an index past the list keeps the previous path and caption.
    if (i < 0 || i >= f.list_count()) return;
    s.testo_lungo = dialoghi::unisci(f.path, f.list(i));
    c("Label1").set_caption("", dialoghi::didascalia(s.testo_lungo));
    dialoghi::percorso_sul_tape(s.testo_lungo);
    dialoghi::registra_percorso("form7.file1", s.testo_lungo);
}

void Form7::File1_DblClick() {
    carica_Click();
}

void Form7::Image1_Click() {
    suono_tasto();
    dialoghi::su_di_una(c("Dir1"));
}

void Form7::Image1_MouseDown(int, int, double, double) {
    dialoghi::disegna_bottone(c("Image1"), true, false);
}

void Form7::Image1_MouseUp(int, int, double, double) {
    dialoghi::disegna_bottone(c("Image1"), false, false);
}

void Form7::annulla_Click() {
    suono_tasto();
    sh().testo_lungo = "";
    dialoghi::riga_tape(testo(8501));
    unload();
}

void Form7::carica_Click() {
    Shared& s = sh();
    suono_tasto();
    // The level text is part of the recorded line even when the level box is hidden.
    if (registra_in_scrittura("form7.carica(" + c("Numero").text() + ")")) {
        unload();
        return;
    }
    // Hand-back mode applies unless the dialog was opened from the Tape (apertura_da_tape -1),
    // which always loads.
    if (restituisce && s.apertura_da_tape != -1) {
        // The opener reads the chosen file itself.
        const rt::Answer trovato =
            s.testo_lungo.empty() ? rt::Answer{rt::Answer::Is::no, 0} : rt::look_up(s.testo_lungo);
        if (!trovato.yes()) {
            avvisa_file_non_aperto(s.testo_lungo, trovato.unknown() ? trovato.error : ENOENT);
            return;
        }
        // The path is stored before unload, so scegli_file_da_aprire finds it once the modal show
        // returns.
        scelta() = s.testo_lungo;
        unload();
        return;
    }
    // Taken before the load so that on success the Tape mode can be cleared afterwards.
    const bool da_tape = s.apertura_da_tape == -1;
    // Cleared so that a failure names the file of this attempt only.
    non_riuscito_ = {};
    bool fatto = false;
    try {
        fatto = dialoghi::con_clessidra([this] { return carica_file(); });
    } catch (const ErroreFileProgramma& e) {
        // The program files could not be opened again after the load.
        ui::msgbox(testo_programma_non_aperto(e));
        return;
    }
    if (!fatto) {
        // The dialog stays open for another choice; the pointer is back. A
        // program names the file it stopped at, and why.
        avvisa_file_non_aperto(non_riuscito_.percorso, non_riuscito_.errore);
        return;
    }
    if (da_tape) s.apertura_da_tape = 0;
    unload();
    // The -1 a formula load sets in caricamento_formule lasts until after the dialog is unloaded.
    s.caricamento_formule = 0;
}

bool Form7::carica_file() {
    Shared& s = sh();
    // A bare name (from a program line) lies in the program folder.
    const std::string percorso = s.testo_lungo.empty() ? "" : dialoghi::assoluto(s.testo_lungo);
    const std::string& m = c("File1").pattern;
    // Tapes and programs load only when opened from the Tape; a "*.prg" pattern with
    // apertura_da_tape 0 falls through to the text load.
    if (s.apertura_da_tape == -1) {
        if (dialoghi::finisce_con(m, "*.rgs")) return carica_tape_scelto(percorso);
        if (dialoghi::finisce_con(m, "*.prg")) return carica_programma_scelto(percorso);
    }
    if (dialoghi::finisce_con(m, "*.fml")) return carica_formule_scelte(percorso);
    return carica_testo_scelto(percorso);
}

bool Form7::carica_programma_scelto(const std::string& percorso) {
    Shared& s = sh();
    dialoghi::riga_tape(testo(8500) + " Program");
    if (percorso.empty()) return false;
    Tape& t = ui::app().form<Tape>();
    FileProgrammi& f = file_programmi();
    // Both program files are closed for the load and reopened by apri_programma whether or not the
    // load succeeded.
    f.pra.chiudi();
    f.prb.chiudi();
    const bool caricato = carica_programma(file_lavoro(dialoghi::cartella_programma()),
                                           rt::native_path(percorso), &non_riuscito_);
    t.apri_programma();
    if (!caricato) return false;
    s.colore_carta_attuale = s.colore_carta_prog;
    ui::Control& barra = t.c("VScroll1");
    // salta_scorrimento is held at -1 while the bar moves to its last line and set back to 0
    // after.
    s.salta_scorrimento = -1;
    // The bar's top is the last line index, never below 0: 120 lines give 119, no lines give 0.
    barra.max = std::max(0, static_cast<int>(s.numero_linee) - 1);
    barra.set_value(barra.max);
    s.salta_scorrimento = 0;
    t.prog_in();
    t.striscie();
    ricarica_commento();
    return true;
}

bool Form7::carica_tape_scelto(const std::string& percorso) {
    Shared& s = sh();
    dialoghi::riga_tape(testo(8500) + " TAPE");
    if (percorso.empty()) return false;
    TapeFile& ft = file_tape();
    // The tape's own path is taken before closing it, and the tape is reopened on that path
    // whatever the load's outcome.
    const std::string nastro = rt::native_path(percorso_tape());
    ft.chiudi();
    const bool caricato = carica_tape(rt::native_path(percorso), nastro, &non_riuscito_);
    ft.apri(nastro);
    if (!caricato) return false;
    s.percorso_file = percorso_tape();
    s.colore_carta_attuale = s.colore_carta_tape;
    // The Tape window is refreshed only when loaded_form returns one; the program load instead
    // uses form<Tape>() throughout.
    if (Tape* t = ui::app().loaded_form<Tape>()) {
        t->barra_dopo_scrittura();
        s.salta_scorrimento = 0;
        t->striscie();
    }
    return true;
}

bool Form7::carica_formule_scelte(const std::string& percorso) {
    Shared& s = sh();
    ui::Control& numero = c("Numero");
    dialoghi::riga_tape(testo(8500) + " on level " + numero.text());
    // Above 10 is shown and used as 10, so "12" loads into level 10; a negative value is refused.
    if (rt::val(numero.text()) > 10) numero.set_text("10");
    const double v = rt::val(numero.text());
    if (percorso.empty() || v < 0) return false;
    // round_even takes halves to the even neighbour: 2.5 gives level 2, 3.5 gives 4.
    const int livello = static_cast<int>(rt::round_even(v));
    if (livello < 0 || livello > 10) return false;
    if (!file_formule::carica(rt::native_path(percorso), livello, &non_riuscito_)) return false;
    s.caricamento_formule = -1;
    c("Label2").set_visible(false);
    numero.set_visible(false);
    if (Form1* f = principale_caricata())
        dialoghi::mostra_livello(*f, std::clamp<int>(s.livello, 0, 10));
    return true;
}

bool Form7::carica_testo_scelto(const std::string& percorso) {
    // Text files go to the notes; an empty path fails without calling carica_note.
    return !percorso.empty() && carica_note(percorso);
}

std::optional<std::string> scegli_file_da_aprire(const std::string& modello) {
    scelta().reset();
    Form7& f = ui::app().form<Form7>();
    // restituisce is set before the show, so CARICA only returns the path.
    f.restituisce = true;
    f.modello(modello);
    f.show(true);
    // The result is copied out before the slot is emptied for the next caller.
    auto r = scelta();
    scelta().reset();
    return r;
}

}  // namespace calc
