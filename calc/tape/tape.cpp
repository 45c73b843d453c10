/*
 * Runs the Tape window: it builds its controls hidden, binds their mouse and scroll handlers, and
 * switches between a tape view and a program view whose keys are handled elsewhere. The tape view
 * reads log records from the tape file into fourteen rows, each with up to three value columns.
 * Most view state lives in the shared block from sh() and in the StatoTape from stato_tape(), so
 * other windows read and set it as well, with -1 meaning on and 0 off. Records are scrolled in
 * pages of 32767: pagina_tape is the page of the newest record and pagina_vista the page shown.
 * Setting salta_scorrimento to -1 before the code moves VScroll1 makes VScroll1_Change skip the
 * change event that this move raises.
 */
#include "calc/tape/tape.h"

#include <algorithm>
#include <array>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/tape/form23.h"
#include "calc/tape/form24.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_layout.h"
#include "calc/tape/tape_line.h"
#include "calc/tape/tape_print.h"
#include "calc/tape/tasti_programma.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

namespace tp = tasti_programma;

// These are the value columns in order; column k of a row is shown only when k is below the column
// count of the current width.
constexpr const char* kColonneValori[3] = {"Label10", "Label11", "Label12"};
// This is the number of records per scroll page. pagina_tape is the record count divided by it, so
// 70000 records give page 2.
constexpr std::int64_t kPaginaScorrimento = 32767;

// Tool tips of the keys: control, index, text number.
struct Suggerimento {
    const char* nome;
    int indice;
    int testo;
};
// Some keys share a text: GoTo and GoSub both use 17032, and all six comparison keys use 17029.
constexpr Suggerimento kSuggerimenti[] = {
    {"Command5", -1, 17003},
    {"Command1", -1, 17004},
    {"Command2", -1, 17005},
    {"Command3", -1, 17006},
    {tp::kTasti, tp::Apri, 17007},
    {tp::kTasti, tp::Equazione, 17008},
    {tp::kTasti, tp::ApriComplessi, 17009},
    {tp::kTasti, tp::ApriVettori, 17010},
    {tp::kTasti, tp::ApriTriangoli, 17011},
    {tp::kTasti, tp::ApriSistemi, 17012},
    {tp::kTasti, tp::ApriMatrici, 17013},
    {tp::kTasti, tp::ApriMisure, 17014},
    {tp::kTasti, tp::Europeo, 17015},
    {tp::kTasti, tp::Americano, 17016},
    {tp::kTasti, tp::Nascondi, 17017},
    {tp::kTasti, tp::Mostra, 17018},
    {tp::kTasti, tp::SenzaSuono, 17019},
    {tp::kTasti, tp::Suono, 17020},
    {tp::kTasti, tp::Tape, 17025},
    {"stopT", -1, 17021},
    {"rimuovi", -1, 17022},
    {"istruzioni", -1, 17023},
    {"Command6", -1, 17024},
    {tp::kTasti, tp::Passo, 17026},
    {tp::kTasti, tp::GoTo, 17032},
    {tp::kTasti, tp::GoSub, 17032},
    {tp::kTasti, tp::Print, 17027},
    {tp::kTasti, tp::Casuale, 17028},
    {tp::kTasti, tp::For, 17030},
    {tp::kTasti, tp::Ripeti, 17031},
    {tp::kTasti, tp::Maggiore, 17029},
    {tp::kTasti, tp::MaggioreUguale, 17029},
    {tp::kTasti, tp::Uguale, 17029},
    {tp::kTasti, tp::Diverso, 17029},
    {tp::kTasti, tp::Minore, 17029},
    {tp::kTasti, tp::MinoreUguale, 17029},
};

// Programming keys that writing mode turns on and off.
constexpr int kTastiScrittura[] = {
    tp::Maggiore,     tp::MaggioreUguale, tp::Uguale,        tp::Diverso,     tp::Minore,
    tp::MinoreUguale, tp::Ripeti,         tp::For,           tp::Next,        tp::GoTo,
    tp::Print,        tp::GoSub,          tp::Return,        tp::Fine,        tp::Casuale,
    tp::EseguiFile,   tp::Etichetta,      tp::ApriComplessi, tp::ApriVettori, tp::ApriTriangoli,
    tp::ApriSistemi,  tp::ApriMatrici,    tp::ApriMisure,    tp::Europeo,     tp::Americano,
    tp::Nascondi,     tp::Mostra,         tp::SenzaSuono,    tp::Suono,       tp::Apri,
    tp::Equazione,    tp::Grafico};

// Places of the run and subprogram keys in the small layout and in the
// normal program view.
constexpr Posto kPostiPiccolo[] = {
    {"Carica", -1, 2140, 720},
    {"prog", -1, 1770, 80},
    {"stopT", -1, 80, 80},
    {"esegui", -1, 1140, 80},
    {tp::kTasti, tp::Passo, 600, 80},
    {tp::kTasti, tp::SottoA, 90, 400},
    {tp::kTasti, tp::SottoB, 505, 400},
    {tp::kTasti, tp::SottoC, 910, 400},
    {tp::kTasti, tp::SottoD, 1315, 400},
    {tp::kTasti, tp::SottoE, 1710, 400},
    {tp::kTasti, tp::SottoF, 2105, 400},
    {tp::kTasti, tp::SottoG, 2505, 400},
    {tp::kTasti, tp::SottoH, 90, 720},
    {tp::kTasti, tp::SottoI, 505, 720},
    {tp::kTasti, tp::SottoL, 910, 720},
    {tp::kTasti, tp::SottoM, 1315, 720},
    {tp::kTasti, tp::SottoN, 1710, 720},
    {"istruzioni", -1, 2420, 80},
    {"Command6", -1, 2720, 80},
};
// These places restore what piccolo moved. SottoL–SottoN and SottoG–SottoI form a second block at
// the same places that kPostiTape uses.
constexpr Posto kPostiNormale[] = {
    {"Carica", -1, 1080, 3840},
    {"prog", -1, 1860, 3840},
    {"stopT", -1, 1200, 6240},
    {"esegui", -1, 1800, 6240},
    {tp::kTasti, tp::Passo, 1600, 5220},
    {tp::kTasti, tp::SottoA, 90, 5520},
    {tp::kTasti, tp::SottoB, 505, 5520},
    {tp::kTasti, tp::SottoC, 910, 5520},
    {tp::kTasti, tp::SottoD, 1315, 5520},
    {tp::kTasti, tp::SottoE, 1710, 5520},
    {tp::kTasti, tp::SottoF, 2105, 5520},
    {tp::kTasti, tp::SottoL, 2520, 5200},
    {tp::kTasti, tp::SottoM, 2880, 5200},
    {tp::kTasti, tp::SottoN, 3240, 5200},
    {tp::kTasti, tp::SottoG, 2520, 5520},
    {tp::kTasti, tp::SottoH, 2880, 5520},
    {tp::kTasti, tp::SottoI, 3240, 5520},
    {"istruzioni", -1, 2600, 0},
    {"Command6", -1, 2900, 0},
};
// The keys that trasforma puts back for the tape view.
constexpr Posto kPostiTape[] = {
    {"Carica", -1, 1080, 3840},           {"prog", -1, 1860, 3840},
    {tp::kTasti, tp::SottoL, 2520, 5200}, {tp::kTasti, tp::SottoM, 2880, 5200},
    {tp::kTasti, tp::SottoN, 3240, 5200}, {tp::kTasti, tp::SottoG, 2520, 5520},
    {tp::kTasti, tp::SottoH, 2880, 5520}, {tp::kTasti, tp::SottoI, 3240, 5520},
};
// These are the four width keys. Through their MouseDown handlers, Command3 gives width 0,
// Command5 width 1, Command1 width 2 and Command2 width 3.
constexpr const char* kTastiLarghezza[] = {"Command3", "Command5", "Command1", "Command2"};

// Only left and top change; size and visibility stay as they are.
void colloca(ui::Form& f, std::span<const Posto> posti) {
    for (const Posto& p : posti) {
        ui::Control& c = f.c(p.nome, p.indice);
        c.set_left(p.left);
        c.set_top(p.top);
    }
}

// This is the record count of the tape file, on which all the record arithmetic below is based.
std::int64_t conteggio() {
    return file_tape().conteggio();
}

}  // namespace

// A function-local static gives a single StatoTape, built on the first call and shared by every
// caller.
StatoTape& stato_tape() {
    static StatoTape stato;
    return stato;
}

std::string percorso_tape() {
    std::string cartella = svc::get().paths->program_folder();
    // A separator is added only when the folder is empty or does not already end in one, so "dir"
    // and "dir\" both give "dir\tape.rg1", and an empty folder gives "\tape.rg1".
    if (cartella.empty() || (cartella.back() != '\\' && cartella.back() != '/')) cartella += "\\";
    return cartella + "tape.rg1";
}

// The window starts at the size of width 0 and the tape height. costruisci_tape must run before
// the c() calls below that configure its controls.
Tape::Tape() : ui::Form("Tape") {
    set_caption("Tape");
    border_style = 1;
    min_button = false;
    max_button = false;
    move(0, 0, kLarghezze[0].finestra, kAltezzaTape);
    costruisci_tape(*this);
    // VScroll2 works as a spin button resting at 2: VScroll2_Change treats 1 and 3 as its two
    // presses and puts it back to 2.
    c("VScroll2").min = 1;
    c("VScroll2").max = 3;
    c("VScroll2").set_value(2);
    c("VScroll1").large_change = 13;
    // This range holds only until barra_dopo_scrittura or VScroll1_Change sets the maximum from
    // the record count.
    c("VScroll1").max = 13;
    set_visible(false);
    // The handlers are bound last, after every control they reach exists.
    collega_eventi();
}

void Tape::collega_eventi() {
    using Giu = void (Tape::*)(int, int, double, double);
    const std::pair<const char*, Giu> tasti[] = {
        {"Cancella", &Tape::Cancella_MouseDown}, {"Stampa", &Tape::Stampa_MouseDown},
        {"Command1", &Tape::Command1_MouseDown}, {"Command2", &Tape::Command2_MouseDown},
        {"Command3", &Tape::Command3_MouseDown}, {"Command5", &Tape::Command5_MouseDown},
        {"Command6", &Tape::Command6_MouseDown}, {"prog", &Tape::prog_MouseDown},
        {"inizia", &Tape::inizia_MouseDown},     {"correggi", &Tape::correggi_MouseDown},
        {"rimuovi", &Tape::rimuovi_MouseDown},   {"esegui", &Tape::esegui_MouseDown},
        {"stopT", &Tape::stopT_MouseDown},       {"Salva", &Tape::Salva_MouseDown},
        {"Carica", &Tape::Carica_MouseDown},     {"istruzioni", &Tape::istruzioni_MouseDown},
    };
    for (const auto& tasto : tasti) {
        auto gestore = tasto.second;
        // The member handler is captured by value, so each control calls its own handler on this
        // window with the four mouse arguments.
        c(tasto.first).on_mouse_down = [this, gestore](int b, int s, double x, double y) {
            (this->*gestore)(b, s, x, y);
        };
    }
    // Each programming key captures its own array index, which is how Command4_MouseDown tells the
    // keys apart.
    for (ui::Control* k : array(tp::kTasti)) {
        int i = k->index();
        k->on_mouse_down = [this, i](int b, int s, double x, double y) {
            Command4_MouseDown(i, b, s, x, y);
        };
    }
    c("Command7").on_click = [this] { Command7_Click(); };
    c("VScroll1").on_change = [this] { VScroll1_Change(); };
    c("VScroll1").on_scroll = [this] { VScroll1_Scroll(); };
    c("VScroll2").on_change = [this] { VScroll2_Change(); };
    on_click = [this] { Form_Click(); };
}

// Lifecycle -----------------------------------------------------------------

void Tape::Form_Load() {
    // This marks the Tape window as loaded for the other windows.
    sh().finestra_tape = -1;
    lingTP();
}

void Tape::Form_Activate() {
    Shared& s = sh();
    lingTP();
    set_back_color(rgb(s.colore_calcolatrice));
    // The program view gets striscie, which sets the row borders, and the tape view gets
    // striscie1, which also handles the value columns and page boxes.
    if (s.vista_programma == -1)
        striscie();
    else
        striscie1();
    didascalie_lingua();
}

void Tape::didascalie_lingua() {
    const Shared& s = sh();
    c("Carica").set_caption(testo(8502));
    c("Salva").set_caption(testo(8504));
    c("Cancella").set_caption(testo(1140));
    c("rimuovi").set_caption(testo(1140));
    c("Stampa").set_caption(testo(1141));
    set_caption(testo(s.vista_programma == -1 ? 1163 : 1162));
    c("correggi").set_caption(testo(s.modo_inserimento ? 1154 : 1151));
    // "inizia" gets text 1148 only when no run is under way and writing mode is off; otherwise it
    // keeps the caption set by abilita (1147) or disabilita (1148).
    if (s.esecuzione_in_corso != -1 && s.modo_scrittura != -1) c("inizia").set_caption(testo(1148));
}

void Tape::Form_Click() {
    ridai_fuoco();
}

void Tape::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    StatoTape& t = stato_tape();
    // An open insertion ends first, so that no marker stays in the program.
    if (s.modo_inserimento != 0) fine_inserimento();
    // Unloading clears the view, writing and comment flags, so the next showing starts from the
    // tape view.
    t.tape_visibile = 0;
    s.finestra_tape = 0;
    s.modo_scrittura = 0;
    s.vista_programma = 0;
    t.commento_visibile = 0;
    ridai_fuoco();
    // The tape is switched off only when tape_menu is 0.
    if (s.tape_menu == 0) s.tape_acceso = 0;
    // The six settings records 2555 through 2560 are saved on every unload.
    for (int r = 2555; r <= 2560; ++r)
        impostazioni::salva_record(r);
    // The comment window is unloaded only if it is loaded.
    if (Form23* commento = ui::app().loaded_form<Form23>()) commento->unload();
}

// Language and colours --------------------------------------------------------

void Tape::lingTP() {
    Shared& s = sh();
    const bool programma = s.vista_programma == -1;
    // This copies the program or tape colours into the current ones, which trasforma, striscie and
    // striscie1 then read.
    s.colore_carta_attuale = programma ? s.colore_carta_prog : s.colore_carta_tape;
    s.colore_testo_attuale = programma ? s.colore_testo_prog : s.colore_testo_tape;
    c("Label5").set_back_color(rgb(programma ? s.colore_sfondo_prog : s.colore_sfondo_tape));
    const std::int32_t sfondo = rgb(s.colore_calcolatrice);
    const std::int32_t scritta = rgb(s.colore_testo_calcolatrice);
    set_back_color(sfondo);
    set_fore_color(scritta);
    for (const char* nome : {"Label1", "Label2", "Label3"}) {
        c(nome).set_back_color(sfondo);
        c(nome).set_fore_color(scritta);
    }
    // Label7 has kRighe + 1 elements. Only the extra one, index kRighe, takes the window
    // background here; the rows' page boxes get the paper colour in striscie1.
    for (int i = 0; i <= kRighe; ++i) {
        c("Label7", i).set_fore_color(scritta);
        if (i == kRighe) c("Label7", i).set_back_color(sfondo);
    }
    const std::int32_t carta = rgb(s.colore_carta_attuale);
    const std::int32_t inchiostro = rgb(s.colore_testo_attuale);
    for (int i = 0; i < kRighe; ++i) {
        for (const char* nome : {"Label9", "Label10", "Label11", "Label12"}) {
            c(nome, i).set_back_color(carta);
            c(nome, i).set_fore_color(inchiostro);
        }
    }
    // Tooltips are refreshed from the text table, so they follow the language in use.
    for (const Suggerimento& g : kSuggerimenti)
        c(g.nome, g.indice).set_tooltip(testo(g.testo));
}

// Views -------------------------------------------------------------------------

void Tape::trasforma() {
    Shared& s = sh();
    StatoTape& t = stato_tape();
    // Every run, writing and program-view flag is cleared and the tape is turned on, whatever the
    // window showed before.
    t.scrittura_attiva = 0;
    s.vista_programma = 0;
    s.modo_scrittura = 0;
    s.esecuzione_in_corso = 0;
    t.bordo_righe = 1;
    tape_escluso = 0;
    s.tape_acceso = -1;
    t.commento_visibile = 0;
    // The comment window is only hidden, so it keeps its state.
    if (Form23* commento = ui::app().loaded_form<Form23>()) commento->hide();
    s.colore_carta_attuale = s.colore_carta_tape;
    s.colore_testo_attuale = s.colore_testo_tape;

    c("Label1").set_visible(true);
    c("Label6").set_visible(true);
    c(tp::kTasti, tp::Apri).set_visible(false);
    c("Cancella").set_enabled(true);
    set_height(kAltezzaTape);
    c("Label5").set_visible(true);
    c("Label5").set_back_color(rgb(s.colore_sfondo_tape));

    const std::int32_t carta = rgb(s.colore_carta_attuale);
    const std::int32_t inchiostro = rgb(s.colore_testo_attuale);
    for (int i = 0; i < kRighe; ++i) {
        ui::Control& testo_riga = c("Label9", i);
        testo_riga.set_alignment(ui::Align::Right);
        // The row text is right-aligned and 60 narrower than the width-0 background.
        testo_riga.set_width(kLarghezze[0].sfondo - 60);
        testo_riga.set_visible(true);
        for (const char* nome : {"Label9", "Label10", "Label11", "Label12"}) {
            c(nome, i).set_back_color(carta);
            c(nome, i).set_fore_color(inchiostro);
            // Borders follow bordo_righe, which was just set to 1, so the rows always get a border
            // here.
            c(nome, i).border = t.bordo_righe != 0;
        }
    }

    c("VScroll1").set_visible(true);
    c("VScroll2").set_visible(true);
    // Only the keys that the tape view shares with the program view are moved back.
    colloca(*this, kPostiTape);
    set_caption(testo(1162));
    for (const char* nome : kTastiLarghezza)
        c(nome).set_enabled(true);
    c("istruzioni").set_visible(false);

    // The saved width is applied through its key handler, which also plays the key sound and gives
    // focus back. Any value outside 1 to 3 falls to width 0; it takes effect because
    // vista_programma was already cleared above.
    switch (larghezza_tape) {
        case 3:
            Command2_MouseDown(ui::kLeftButton, 0, 0, 0);
            break;
        case 2:
            Command1_MouseDown(ui::kLeftButton, 0, 0, 0);
            break;
        case 1:
            Command5_MouseDown(ui::kLeftButton, 0, 0, 0);
            break;
        default:
            Command3_MouseDown(ui::kLeftButton, 0, 0, 0);
            break;
    }

    // The program-only keys are hidden after the layout is done.
    for (int k : tp::kSottoprogrammiAF)
        c(tp::kTasti, k).set_visible(false);
    c(tp::kTasti, tp::Passo).set_visible(false);
    c("stopT").set_visible(false);
    c("esegui").set_visible(false);
    c("Stampa").set_visible(true);
    c("Cancella").set_visible(true);
    c("Command6").set_visible(false);
    for (const char* nome : kTastiLarghezza)
        c(nome).set_visible(true);
}

void Tape::larghezza(int quale) {
    suono_tasto();
    // In the program view only the key sound plays and the width is not changed.
    if (sh().vista_programma == -1) return;
    const LarghezzaTape& l = kLarghezze[quale];
    // The width is stored so that colonne_valori and trasforma can reuse it.
    larghezza_tape = static_cast<std::int16_t>(quale);
    set_width(l.finestra);
    c("Label5").set_width(l.sfondo);
    c("VScroll1").set_left(l.barra);
    // This moves all kRighe + 1 page boxes, including the extra one.
    for (int i = 0; i <= kRighe; ++i)
        c("Label7", i).set_left(l.pagine);
    c("Command7").set_left(l.riduci);
    c("Label1").set_visible(l.colonne >= 1);
    c("Label2").set_visible(l.colonne >= 2);
    c("Label3").set_visible(l.colonne >= 3);
    for (int i = 0; i < kRighe; ++i) {
        // Only width 0 resets the row text to 2115; the other widths leave the row text width as
        // it was.
        if (quale == 0) c("Label9", i).set_width(2115);
        // The columns follow each row's own visibility, so empty rows hidden by striscie1 stay
        // hidden.
        colonne_valori(i, c("Label9", i).visible());
    }
    c(tp::kTasti, tp::Apri).set_visible(false);
}

void Tape::colonne_valori(int riga, bool mostrata) {
    // For example, if the current width has colonne 2, then k = 0 and 1 show Label10 and Label11
    // and Label12 is hidden.
    const int colonne = kLarghezze[larghezza_tape].colonne;
    for (int k = 0; k < 3; ++k)
        c(kColonneValori[k], riga).set_visible(mostrata && k < colonne);
}

void Tape::Command3_MouseDown(int, int, double, double) {
    larghezza(0);
    ridai_fuoco();
}

void Tape::Command5_MouseDown(int, int, double, double) {
    larghezza(1);
    ridai_fuoco();
}

void Tape::Command1_MouseDown(int, int, double, double) {
    larghezza(2);
    ridai_fuoco();
}

void Tape::Command2_MouseDown(int, int, double, double) {
    larghezza(3);
    ridai_fuoco();
}

// Each press toggles between the small layout and the normal one.
void Tape::Command6_MouseDown(int, int, double, double) {
    suono_tasto();
    piccolo();
}

void Tape::piccolo() {
    Shared& s = sh();
    // The window is hidden while it is rearranged and then given back the visibility it had
    // before.
    const bool era_visibile = visible();
    const bool in_corsa = s.esecuzione_in_corso == -1;
    set_visible(false);
    // When finestra_piccola is 0 the window shrinks to 3100 by 1340 and only the run and
    // subprogram keys keep places.
    if (finestra_piccola == 0) {
        for (const char* nome :
             {"Cancella", "Stampa", "Command3", "Command5", "Command1", "Command2", "Label5"})
            c(nome).set_visible(false);
        for (int i = 0; i < kRighe; ++i)
            c("Label9", i).set_visible(false);
        set_width(3100);
        set_height(1340);
        colloca(*this, kPostiPiccolo);
        c("VScroll1").set_visible(false);
        finestra_piccola = -1;
        // During a run, Label4 moves to the top row and the prog and esegui keys are hidden.
        if (in_corsa) {
            c("Label4").set_left(1200);
            c("Label4").set_top(80);
            c("prog").set_visible(false);
            c("esegui").set_visible(false);
        }
    } else {
        set_width(kLarghezze[0].finestra);
        for (int i = 0; i < kRighe; ++i)
            c("Label9", i).set_visible(true);
        // If the comment window was shown, its key is pressed again on leaving the small layout.
        if (stato_tape().commento_visibile == -1) istruzioni_MouseDown(ui::kLeftButton, 0, 0, 0);
        for (const char* nome :
             {"Cancella", "Stampa", "Command3", "Command5", "Command1", "Command2", "Label5"})
            c(nome).set_visible(true);
        set_height(kAltezzaProgramma);
        finestra_piccola = 0;
        colloca(*this, kPostiNormale);
        c("VScroll1").set_visible(true);
        // Rows are restored with striscie, the program view's stripe function.
        striscie();
        if (in_corsa) {
            c("Label5").set_width(3250);
            c("Label4").set_left(1400);
            c("Label4").set_top(0);
            c("prog").set_visible(true);
            c("esegui").set_visible(true);
            c("Stampa").set_visible(false);
        }
    }
    set_visible(era_visibile);
}

void Tape::abilita() {
    Shared& s = sh();
    c("inizia").set_caption(testo(1147));
    for (int k : kTastiScrittura)
        c(tp::kTasti, k).set_enabled(true);
    for (const char* nome :
         {"rimuovi", "Cancella", "Salva", "inizia", "correggi", "prog", "Stampa"})
        c(nome).set_enabled(true);
    c("Carica").set_enabled(false);
    // Writing mode turns on; every key in kTastiScrittura and the edit keys are enabled, while
    // Carica stays disabled.
    s.modo_scrittura = -1;
}

void Tape::disabilita() {
    Shared& s = sh();
    c("inizia").set_caption(testo(1148));
    for (int k : kTastiScrittura)
        c(tp::kTasti, k).set_enabled(false);
    for (const char* nome : {"rimuovi", "Cancella", "correggi"})
        c(nome).set_enabled(false);
    for (const char* nome : {"Salva", "inizia", "Carica"})
        c(nome).set_enabled(true);
    // Leaving writing mode also clears scrittura_attiva. Salva, inizia and Carica stay available.
    stato_tape().scrittura_attiva = 0;
    s.modo_scrittura = 0;
}

void Tape::inizio() {
    Shared& s = sh();
    Form1& f = ui::app().form<Form1>();
    // When the formula panel is shown, pressing the Rpn key brings back the RPN panel before the
    // modes are reset.
    if (s.pannello_fun == -1) f.command5_Click(tasti::funzione::Rpn);
    s.modo_leasing = 0;
    s.tasto_ant = 1;
    // Only one mode is reinitialised, checked in the order trigonometry, then finance, then
    // calendar.
    if (s.modo_tri == 1) {
        f.iniz_trigon();
    } else if (s.modo_fin == 1) {
        f.iniz_finanz();
    } else if (s.modo_cal == 1) {
        f.iniz_calend();
    }
}

void Tape::ridai_fuoco() {
    Form1* f = ui::app().loaded_form<Form1>();
    // Nothing happens while Form1 is not loaded, and each control is looked up with find and
    // checked before it gets focus.
    if (f == nullptr || !f->loaded()) return;
    if (sh().pannello_fun == -1) {
        if (ui::Control* d = f->find("display")) d->set_focus();
    } else if (f->height() > 2000) {
        if (ui::Control* e = f->find("entra")) e->set_focus();
    }
}

void Tape::Command7_Click() {
    // When no run is under way, focus goes to prog. window_state 1 is then set and reported to the
    // application through changed().
    if (sh().esecuzione_in_corso != -1) c("prog").set_focus();
    window_state = 1;
    ui::app().changed(*this);
}

// Rows ----------------------------------------------------------------------------

void Tape::righe_tape(std::int64_t valore) {
    TapeFile& file = file_tape();
    const std::int64_t n = conteggio();
    // scarto counts the records between the newest page and the page shown. With n = 40000,
    // pagina_tape 1, pagina_vista 0 and valore 5, row 0 reads record 40000 + 1 - 5 - 0 - 32767 =
    // 7229.
    const std::int64_t scarto = kPaginaScorrimento * (sh().pagina_tape - pagina_vista);
    for (int i = 0; i < kRighe; ++i) {
        const std::int64_t record = n + 1 - valore - i - scarto;
        std::optional<std::string> linea;
        // Records 1 and 2 are never shown. A record number below 3, or a failed read, blanks the
        // whole row, page box included.
        if (record >= 3) linea = file.leggi(record);
        if (!linea) {
            for (const char* nome : {"Label9", "Label10", "Label11", "Label12", "Label7"})
                c(nome, i).set_caption("");
            continue;
        }
        auto parti = parti_linea(*linea);
        // A tape line keeps the names the user gave (units, constants):
        // its "&" shows as typed.
        c("Label9", i).set_caption("", parti[0]);
        for (int k = 0; k < 3; ++k)
            c(kColonneValori[k], i).set_caption("", parti[k + 1]);
        c("Label7", i).set_caption(std::to_string(pagina_record(record)));
    }
}

// For example, n = 50 gives page 0 and a maximum of 50, n = 5 gives max(5, 13) = 13, and n = 40000
// gives page 1, a maximum of 32767 and Label6 "1".
void Tape::barra_dopo_scrittura() {
    Shared& s = sh();
    const std::int64_t n = conteggio();
    s.linee_tape = static_cast<float>(n);
    s.pagina_tape = static_cast<std::int16_t>(n / kPaginaScorrimento);
    pagina_vista = s.pagina_tape;
    righe_tape(0);
    // The flag is set before the bar moves, so the change raised by set_value(0) is skipped;
    // striscie1 clears it again at the end.
    s.salta_scorrimento = -1;
    ui::Control& barra = c("VScroll1");
    if (s.pagina_tape != 0) {
        barra.max = static_cast<int>(kPaginaScorrimento);
        c("Label6").set_caption(std::to_string(s.pagina_tape));
    } else {
        barra.max = static_cast<int>(std::max<std::int64_t>(n, 13));
        c("Label6").set_caption("");
    }
    barra.set_value(0);
    striscie1();
}

void Tape::striscie1() {
    Shared& s = sh();
    // In the small layout the rows are hidden, so nothing is done.
    if (finestra_piccola != 0) return;
    const std::int32_t carta = rgb(s.colore_carta_attuale);
    const std::int32_t inchiostro = rgb(s.colore_testo_attuale);
    bool trovata = false;
    // The walk goes from the last row back to the first. Trailing empty rows are hidden with their
    // columns and page box until the first filled row; every row from there down to 0 is shown,
    // even an empty one.
    for (int i = kRighe - 1; i >= 0; --i) {
        ui::Control& testo_riga = c("Label9", i);
        if (!trovata && testo_riga.caption().empty()) {
            testo_riga.set_visible(false);
            colonne_valori(i, false);
            c("Label7", i).set_visible(false);
            continue;
        }
        trovata = true;
        for (ui::Control* l : {&testo_riga, &c("Label7", i)}) {
            l->set_visible(true);
            l->set_back_color(carta);
            l->set_fore_color(inchiostro);
        }
        for (const char* nome : kColonneValori) {
            c(nome, i).set_back_color(carta);
            c(nome, i).set_fore_color(inchiostro);
        }
        colonne_valori(i, true);
    }
    s.salta_scorrimento = 0;
}

void Tape::striscie() {
    Shared& s = sh();
    if (finestra_piccola != 0) return;
    const std::int32_t carta = rgb(s.colore_carta_attuale);
    const std::int32_t inchiostro = rgb(s.colore_testo_attuale);
    bool trovata = false;
    for (int i = kRighe - 1; i >= 0; --i) {
        ui::Control& testo_riga = c("Label9", i);
        // Captions are trimmed here, so a row holding only spaces counts as empty. Only the row
        // text is touched, not the value columns.
        if (!trovata && rt::trim(testo_riga.caption()).empty()) {
            testo_riga.set_visible(false);
            continue;
        }
        trovata = true;
        testo_riga.set_visible(true);
        testo_riga.set_back_color(carta);
        testo_riga.set_fore_color(inchiostro);
        testo_riga.border = stato_tape().bordo_righe != 0;
    }
    s.salta_scorrimento = 0;
}

void Tape::mostra() {
    Shared& s = sh();
    ui::Control& barra = c("VScroll1");
    // A maximum of 0, left by Cancella, becomes 15 before the value is read.
    if (barra.max == 0) barra.max = 15;
    TapeFile& file = file_tape();
    // The file is reopened only when it is neither open nor excluded.
    if (!file.aperto() && !file.escluso()) {
        // The tape file was closed meanwhile: open it again and go on.
        file.apri(rt::native_path(percorso_tape()));
        s.linee_tape = static_cast<float>(file.conteggio());
    }
    righe_tape(barra.value());
    for (int i = 0; i < kRighe; ++i)
        c("Label7", i).set_visible(!c("Label9", i).caption().empty());
}

// Scrolling -------------------------------------------------------------------------

void Tape::VScroll1_Scroll() {
    // Dragging the bar refills the rows in the same way as a change does.
    VScroll1_Change();
}

void Tape::VScroll1_Change() {
    Shared& s = sh();
    // In the program view or in writing mode the bar scrolls the program instead.
    if (s.modo_scrittura == -1 || s.vista_programma == -1) {
        scorri_programma();
        return;
    }
    const std::int64_t n = conteggio();
    // A change raised while the flag is -1 comes from the code's own set_value; it is absorbed and
    // the flag is cleared. With one record or none there is nothing to scroll.
    if (s.salta_scorrimento == -1 || n <= 1) {
        s.salta_scorrimento = 0;
        return;
    }
    s.salta_scorrimento = -1;
    ui::Control& barra = c("VScroll1");
    // With a single page the maximum is n - 1 and the value is clamped to it. Otherwise, value 0
    // moves to the next newer page at value max - 1, and the maximum moves to the next older page
    // at value 1; higher pagina_vista gives a smaller scarto and so newer records.
    if (n <= kPaginaScorrimento) {
        barra.max = static_cast<int>(n - 1);
        if (barra.value() > barra.max) barra.set_value(barra.max);
    } else if (barra.value() == 0 && pagina_vista < s.pagina_tape) {
        ++pagina_vista;
        barra.set_value(barra.max - 1);
    } else if (barra.value() == barra.max && pagina_vista > 0) {
        --pagina_vista;
        barra.set_value(1);
    }
    // The set_value calls above raise change events that the flag swallows, and each swallowed
    // event clears the flag, so it is set again for the refill.
    s.salta_scorrimento = -1;
    c("Label6").set_caption(s.pagina_tape > 0 ? std::to_string(pagina_vista) : "");
    s.percorso_file = percorso_tape();
    righe_tape(barra.value());
    striscie1();
    s.salta_scorrimento = 0;
}

void Tape::VScroll2_Change() {
    Shared& s = sh();
    ui::Control& spin = c("VScroll2");
    const int valore = spin.value();
    // 2 is the resting value, so returning here also absorbs the change raised by set_value(2)
    // below.
    if (valore == 2) return;
    spin.set_value(2);
    // A value of 1 writes a separator line through Form1::tape_1. Any other value removes a
    // separator.
    if (valore == 1) {
        s.linea_tape = linea_separatore();
        ui::app().form<Form1>().tape_1();
        return;
    }
    bool tolto = false;
    try {
        // A failed removal is reported and leaves tolto false, so nothing is refreshed.
        tolto = file_tape().togli_separatore();
    } catch (const TapeNonScritto& errore) {
        avvisa_tape_non_scritto(errore);
    }
    if (tolto) {
        // After a removal the line count is updated, the view goes back to value 0 and
        // Form1::tape_2 runs.
        s.linee_tape = static_cast<float>(conteggio());
        c("VScroll1").set_value(0);
        ui::app().form<Form1>().tape_2();
    }
}

// Clearing and printing ----------------------------------------------------------------

void Tape::Cancella_MouseDown(int, int, double, double) {
    Shared& s = sh();
    suono_tasto();
    // The rows are blanked and hidden in both views.
    for (int i = 0; i < kRighe; ++i) {
        for (const char* nome : {"Label9", "Label10", "Label11", "Label12", "Label7"}) {
            c(nome, i).set_caption("");
            c(nome, i).set_visible(false);
        }
    }
    if (s.vista_programma != -1) {
        s.percorso_file = percorso_tape();
        // The tape view clears the file and resets the count to 1, the pages and the bar. The flag
        // keeps the bar changes from refilling the rows, and mostra later raises the maximum of 0
        // to 15.
        file_tape().cancella();
        s.linee_tape = 1;
        s.pagina_tape = 0;
        pagina_vista = 0;
        s.salta_scorrimento = -1;
        c("VScroll1").max = 0;
        c("VScroll1").set_value(0);
        s.salta_scorrimento = 0;
        c("Label6").set_caption("");
    } else {
        // In the program view, clearing goes to the program branch.
        cancella_programma();
    }
    ridai_fuoco();
}

void Tape::Stampa_MouseDown(int, int, double, double) {
    Shared& s = sh();
    DatiStampa& d = dati_stampa();
    suono_tasto();
    // These fields are reset before the dialog; Form24 fills in the range and the cancel flag.
    d.pagine_stampa = 0;
    d.stampa_annullata = 0;
    const bool programma = s.vista_programma == -1;
    const std::int64_t n = conteggio();
    if (programma) {
        d.stampa_da = 2;
        d.stampa_a = s.numero_linee + 1;
    } else {
        d.stampa_da = 2;
        d.stampa_a = static_cast<double>(n);
        d.pagine_stampa = static_cast<double>(pagine_tape(n - 1));
    }
    Form24& scelta = ui::app().form<Form24>();
    scelta.move((ui::app().screen_width() - scelta.width()) / 2,
                (ui::app().screen_height() - scelta.height()) / 2, scelta.width(), scelta.height());
    // The dialog is centred on the screen, and the cancel flag is read right after show(true), so
    // the dialog must be finished by then.
    scelta.show(true);
    if (d.stampa_annullata == -1) {
        d.stampa_annullata = 0;
        return;
    }

    std::vector<RigaStampa> righe;
    if (programma) {
        // The program print gets title text 1144 and takes each line's text from
        // listato_programma.
        righe = stampa_programma(static_cast<std::int64_t>(d.stampa_da),
                                 static_cast<std::int64_t>(d.stampa_a), testo(1144),
                                 [this](std::int64_t linea) { return listato_programma(linea); });
    } else {
        // The tape print reads each record chosen by record_da_stampare straight from the tape
        // file.
        righe = stampa_tape(record_da_stampare(n, d.stampa_da, d.stampa_a),
                            [](std::int64_t r) { return file_tape().leggi(r); });
    }
    // Without a printer a message is shown, nothing is printed and focus is not given back.
    if (!svc::get().printer) {
        ui::msgbox("Printer error");
        return;
    }
    svc::PrintOutcome esito = stampa_righe(*svc::get().printer, righe);
    // An empty destination counts as a failure. Output sent to a file is reported by showing where
    // it went.
    if (esito.destination.empty()) {
        ui::msgbox("Printer error");
    } else if (esito.to_file) {
        ui::msgbox(esito.destination);
    }
    ridai_fuoco();
}

std::string Tape::listato_programma(std::int64_t linea) {
    // Without a listato callback every program line prints as empty text.
    return listato ? listato(linea) : std::string();
}

// Program view: its keys are in tape_programma.cpp, editor.cpp and
// esecuzione.cpp; the saving, loading and comment keys come with their
// windows.

}  // namespace calc
