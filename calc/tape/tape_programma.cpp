// The Tape window's program view: switching between the tape and the
// program, the program rows, the subprogram table, the writing key and the
// programming keys, the last-line removal and the clearing of the program.
#include <errno.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/form16.h"
#include "calc/tape/form23.h"
#include "calc/tape/form39.h"
#include "calc/tape/programma.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tasti_programma.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/file_lists.h"
#include "platform/ui/placement.h"

namespace calc {

namespace {

namespace tp = tasti_programma;

// Application name under which stored window places are read.
constexpr const char* kApp = "Quorvant";

constexpr std::int32_t kVerdeChiaro = 0xC0FFC0;
constexpr std::int32_t kRosso = 0x0000FF;

// Scroll bar maximum and, when the value lies beyond it, the value.
void imposta_massimo(ui::Control& barra, int massimo) {
    // A negative maximum, as for an empty program (numero_linee - 1 = -1), becomes 0.
    barra.max = std::max(0, massimo);
    if (barra.value() > barra.max) {
        // The flag makes the next scorri_programma call only reset it rather than redraw, so
        // moving the value here does not trigger a second redraw.
        sh().salta_scorrimento = -1;
        barra.set_value(barra.max);
    }
}

int come_int(float v) {
    // Clamps to -32768..32767 before the cast, so a large float line count still converts to an
    // int in range.
    return static_cast<int>(std::clamp<float>(v, -32768, 32767));
}

// The message of a program that cannot grow.
void programma_pieno() {
    ui::msgbox(testo(1149) + "\r\n" + testo(1150));
}

}  // namespace

// Files --------------------------------------------------------------------------

void Tape::apri_programma() {
    Shared& s = sh();
    FileProgrammi& f = file_programmi();
    // Both paths are set back to the program folder, because the tape view leaves its own file in
    // percorso_file.
    s.percorso_file = percorso_programma("prog.pra");
    s.percorso_listato = percorso_programma("prog.prb");
    const std::string pra = rt::native_path(s.percorso_file);
    // Only a file that was surely not there starts as a new program; one
    // whose place could not be looked at but opens now keeps its lines.
    const bool nuovo = rt::look_up(pra).no();
    f.apri(pra, rt::native_path(s.percorso_listato));
    // A new or empty file gets its starting records: record 1 holds the line count 0, and records
    // 2 to 19 are each filled with 33000.
    if (nuovo || f.pra.record_presenti() == 0) {
        s.numero_linee = 0;
        f.pra.scrivi(1, "0");
        for (int r = 2; r <= 19; ++r)
            f.pra.scrivi(r, "33000");
        return;
    }
    // A count that fails validation (negative) is replaced by conteggio_sicuro's count and the
    // user is warned, so the view still opens with what can be read.
    std::int64_t n = conteggio_valido(f.pra);
    if (n < 0) {
        n = conteggio_sicuro(f.pra);
        avvisa_file_non_aperto(pra, kContenutoRifiutato);
    }
    s.numero_linee = static_cast<float>(n);
}

void Tape::err_prog(int errore) {
    // Only a bad-file-number error reopens the files; any other code leaves them as they are.
    if (errore != rt::kBadFileNumber) return;
    Shared& s = sh();
    FileProgrammi& f = file_programmi();
    f.pra.chiudi();
    f.prb.chiudi();
    // The program files live in the program folder, whatever path the tape
    // view left in percorso_file.
    s.percorso_file = percorso_programma("prog.pra");
    s.percorso_listato = percorso_programma("prog.prb");
    // Both files are closed above before this reopens them from the program folder.
    f.apri(rt::native_path(s.percorso_file), rt::native_path(s.percorso_listato));
}

// Runs passo. On a bad-file-number error it reopens the program files and runs passo once more. A
// second failure, or any other error, goes to the caller.
void Tape::con_riapertura(const std::function<void()>& passo) {
    try {
        passo();
    } catch (const rt::RuntimeError& e) {
        if (e.number() != rt::kBadFileNumber) throw;
        err_prog(e.number());
        passo();
    }
}

std::string Tape::riga_programma(std::int64_t k) {
    // Program line k is record 32 + k of prog.pra; listato_riga uses the same numbering in
    // prog.prb.
    return file_programmi().pra.leggi(32 + k);
}

std::string Tape::listato_riga(std::int64_t k) {
    return file_programmi().prb.leggi(32 + k);
}

// Subprogram table and rows -------------------------------------------------------

void Tape::etichette() {
    Shared& s = sh();
    std::string t = rt::trim(s.linea_programma.str());
    // Only a trimmed line whose second character is a blank names a subprogram. Its first
    // character picks the record, and a record of 0 ends the call without writing.
    if (t.size() < 2 || t[1] != ' ') return;
    int record = record_lettera(t[0]);
    if (record == 0) return;
    // valore_intestazione is stored in the record of that letter.
    file_programmi().pra.scrivi(record, s.valore_intestazione.str());
}

void Tape::prog_in() {
    Shared& s = sh();
    ui::Control& barra = c("VScroll1");
    // The bar's maximum is the last line index. Row i shows line value - i, so row 0 holds the
    // line the bar points at and the rows below count back.
    imposta_massimo(barra, come_int(s.numero_linee - 1));
    const int v = barra.value();
    for (int i = 0; i < kRighe; ++i)
        c("Label9", i).set_caption("");
    if (s.numero_linee <= 0) return;
    const FileProgramma& prb = file_programmi().prb;
    // Both ends of the marked range are trimmed texts; the '<' marking needs both to be non-empty.
    const std::string da = rt::trim(s.testo_appoggio), a = rt::trim(s.testo_lungo);
    for (int i = 0; i < kRighe; ++i) {
        const std::int64_t k = static_cast<std::int64_t>(v) - i;
        // Rows for lines before 0, or with an empty listing, stay blank.
        if (k < 0) continue;
        std::string listato = rt::trim(prb.leggi(32 + k));
        if (listato.empty()) continue;
        std::int64_t numero = k;
        // While an insertion is pending, lines past posizione_inserimento show their number minus
        // linee_spostate.
        if (s.posizione_inserimento >= 0 && k > s.posizione_inserimento)
            numero = k - s.linee_spostate;
        std::string riga = rt::left(" " + std::to_string(numero) + ") - " + listato, 30);
        if (s.modifica_in_corso == -1) {
            if (s.modo_sostituzione == 0 && s.modo_inserimento == 0 && !da.empty() && !a.empty() &&
                k >= rt::val(da) && k <= rt::val(a)) {
                riga = rt::left("<" + riga, 30);
            } else if (s.modo_sostituzione != 0 && k == s.posizione_inserimento) {
                riga = rt::left(">" + riga, 30);
            } else if (s.modo_inserimento != 0 &&
                       riga.starts_with(" " + std::to_string(numero) + ") - >")) {
                // In insert mode, a line whose listing starts with '>' is shown only as '>' and
                // its record number, for example ">7)".
                riga = ">" + std::to_string(k) + ")";
            }
        }
        c("Label9", i).set_caption("", riga);
    }
}

void Tape::scorri_programma() {
    Shared& s = sh();
    // A set flag is used up by one call. A program with no lines or one line has nothing to
    // scroll.
    if (s.salta_scorrimento == -1 || s.numero_linee <= 1) {
        s.salta_scorrimento = 0;
        return;
    }
    // Set while redrawing, so value changes made inside prog_in do not start another redraw.
    s.salta_scorrimento = -1;
    c("Label6").set_caption("");
    try {
        prog_in();
    } catch (const rt::RuntimeError& e) {
        // Any other error abandons the redraw and leaves the rows as prog_in left them. A bad file
        // number reopens the files and redraws once.
        if (e.number() != rt::kBadFileNumber) {
            s.salta_scorrimento = 0;
            return;
        }
        err_prog(e.number());
        prog_in();
    }
    striscie();
    s.salta_scorrimento = 0;
}

// Views ------------------------------------------------------------------------------

void Tape::prog_MouseDown(int, int, double, double) {
    Shared& s = sh();
    StatoTape& t = stato_tape();
    suono_tasto();
    ui::Control& barra = c("VScroll1");
    // vista_programma -1 means the program view is showing, so the key returns to the tape view;
    // otherwise it opens the program view. Each direction saves the bar's value and maximum for
    // its own view and restores those of the other.
    if (s.vista_programma == -1) {
        // Back to the tape view.
        trasforma();
        valore_programma = static_cast<std::int16_t>(barra.value());
        massimo_programma = static_cast<std::int16_t>(barra.max);
        s.salta_scorrimento = -1;
        const std::int64_t n = file_tape().conteggio();
        // With no saved maximum, the tape bar takes the record count minus one, reduced by 32767
        // for each whole 32767 records. Example: 40000 records give 40000 - 1 - 32767 = 7232.
        barra.max =
            massimo_tape != 0 ? massimo_tape : static_cast<int>(n - 1 - 32767 * (n / 32767));
        s.salta_scorrimento = -1;
        // The saved tape position is cut to the new maximum.
        barra.set_value(std::min<int>(valore_tape, barra.max));
        rt::remove_file(rt::native_path(percorso_programma("prog.pr2")));
        rt::remove_file(rt::native_path(percorso_programma("prog.pr3")));
        s.percorso_file = percorso_tape();
        file_programmi().pra.chiudi();
        file_programmi().prb.chiudi();
        // The tape is redrawn only when its file is open.
        if (file_tape().aperto()) {
            mostra();
            striscie1();
        }
        s.salta_scorrimento = 0;
        ridai_fuoco();
        return;
    }

    inizio();
    s.vista_programma = -1;
    t.bordo_righe = 0;
    // The program's print lists each raw line as the translator reads it now.
    listato = [this](std::int64_t k) {
        sh().linea_programma = riga_programma(k);
        traduci();
        return sh().linea_programma.str();
    };
    // The tape bar's place is saved, so leaving the program view can restore it.
    valore_tape = static_cast<std::int16_t>(barra.value());
    massimo_tape = static_cast<std::int16_t>(barra.max);
    s.salta_scorrimento = -1;
    // Entering the program view switches tape recording off. tape_escluso -1 with tape_acceso 0 is
    // the state scambia_tape pairs with the green key colour set below.
    tape_escluso = -1;
    s.tape_acceso = 0;
    t.scrittura_attiva = 0;
    barra.max = massimo_programma;
    barra.set_value(valore_programma);
    s.colore_carta_attuale = s.colore_carta_prog;
    s.colore_testo_attuale = s.colore_testo_prog;
    s.passo_passo = 0;

    c("istruzioni").set_visible(true);
    c("Label1").set_visible(false);
    c("Label2").set_visible(false);
    c("Label3").set_visible(false);
    c("Label6").set_visible(false);
    // The program view uses a fixed narrow layout. Moving the page boxes to left 8000, past the
    // 3675-wide window, puts them out of sight without changing their visibility.
    c("Label5").set_width(3250);
    c("Command7").set_left(3345);
    barra.set_left(3325);
    set_width(3675);
    c(tp::kTasti, tp::Apri).set_visible(true);
    c("Label7", kRighe).set_left(8000);

    const std::int32_t carta = rgb(s.colore_carta_attuale);
    const std::int32_t inchiostro = rgb(s.colore_testo_attuale);
    // Every row is reset: hidden, blank, left-aligned, 3180 wide and in the program colours. Its
    // value columns Label10 to Label12 are hidden too.
    for (int i = 0; i < kRighe; ++i) {
        ui::Control& riga = c("Label9", i);
        riga.set_visible(false);
        for (const char* nome : {"Label10", "Label11", "Label12"})
            c(nome, i).set_visible(false);
        c("Label7", i).set_left(8000);
        riga.set_caption("");
        riga.set_alignment(ui::Align::Left);
        riga.set_width(3180);
        riga.set_back_color(carta);
        riga.set_fore_color(inchiostro);
        riga.border = false;
    }
    c("Label5").set_back_color(rgb(s.colore_sfondo_prog));

    for (int k : tp::kSottoprogrammiAF)
        c(tp::kTasti, k).set_visible(true);
    for (const char* nome : {"stopT", "esegui", "Carica", "Command6"})
        c(nome).set_visible(true);
    c(tp::kTasti, tp::Passo).set_visible(true);
    c(tp::kTasti, tp::Tape).set_back_color(kVerdeChiaro);
    c("inizia").set_caption(testo(1148));
    c(tp::kTasti, tp::Passo).set_caption("Step");
    set_caption(testo(1163));
    for (const char* nome : {"Command3", "Command5", "Command1", "Command2"})
        c(nome).set_enabled(false);
    c("VScroll2").set_visible(false);

    // Flips finestra_piccola between 0 and -1 before piccolo runs.
    finestra_piccola = finestra_piccola == 0 ? -1 : 0;
    piccolo();
    disabilita();

    bool aperto = true;
    try {
        apri_programma();
    } catch (const rt::RuntimeError& e) {
        ui::msgbox(testo_programma_non_aperto(e));
        aperto = false;
    }
    s.salta_scorrimento = -1;
    // The maximum is set only after apri_programma, because numero_linee is known only then. The
    // flag set above keeps this change from starting a redraw before prog_in.
    imposta_massimo(barra, come_int(s.numero_linee - 1));
    try {
        prog_in();
    } catch (const rt::RuntimeError&) {
        // The files could not be opened, as the user was just told: the
        // rows stay empty rather than a second message for the same fault.
        if (aperto) throw;
    }
    striscie();
    s.salta_scorrimento = 0;
    ricarica_commento();
    ridai_fuoco();
}

void Tape::istruzioni_MouseDown(int, int, double, double) {
    suono_tasto();
    StatoTape& st = stato_tape();
    Form23& f = ui::app().form<Form23>();
    // commento_visibile -1 means the comment window is showing: the key hides it and writes it
    // out. Otherwise the key places the window 5 twips right of and 1000 twips below the Tape
    // window's top-left corner and shows it.
    if (st.commento_visibile == -1) {
        f.hide();
        st.commento_visibile = 0;
        const int prima = ui::app().mouse_pointer;
        ui::app().mouse_pointer = 11;
        // errno is cleared and read at once, so the code reported belongs to scrivi_commento and
        // not to an earlier call.
        errno = 0;
        const bool scritto = f.scrivi_commento();
        const int errore = errno;
        // The pointer is restored whether or not the write succeeded.
        ui::app().mouse_pointer = prima;
        if (!scritto) avvisa_file_non_aperto(file_commento(), errore);
    } else {
        f.move(left() + 5, top() + 1000, f.width(), f.height());
        f.show();
        st.commento_visibile = -1;
    }
}

void Tape::cancella_programma() {
    Shared& s = sh();
    FileProgrammi& f = file_programmi();
    s.linea_programma = "";
    s.numero_linee = 0;
    c("correggi").set_enabled(false);
    f.pra.chiudi();
    f.prb.chiudi();
    // The files are closed before they are deleted. The text file prog.txt and the loaded comment
    // window's contents are cleared as well.
    rt::remove_file(rt::native_path(s.percorso_file));
    rt::remove_file(rt::native_path(s.percorso_listato));
    rt::remove_file(rt::native_path(percorso_programma("prog.txt")));
    if (Form23* commento = ui::app().loaded_form<Form23>()) commento->svuota();
    try {
        // When the deletions succeeded, reopening goes through apri_programma's new-program
        // branch. A failure here is only shown, and the bar is still reset below.
        apri_programma();
    } catch (const rt::RuntimeError& e) {
        ui::msgbox(testo_programma_non_aperto(e));
    }
    ui::Control& barra = c("VScroll1");
    // The flag brackets the bar change, so a scorri_programma call it causes only resets the flag.
    s.salta_scorrimento = -1;
    barra.max = 0;
    barra.set_value(0);
    s.salta_scorrimento = 0;
}

// Writing key and programming keys ----------------------------------------------------

void Tape::inizia_MouseDown(int, int, double, double) {
    Shared& s = sh();
    StatoTape& t = stato_tape();
    suono_tasto();
    // A toggle: active writing mode ends. Otherwise writing starts, unless the program already has
    // kMassimoLinee lines; then only the full message shows and focus is not given back.
    if (t.scrittura_attiva != 0) {
        s.modo_scrittura = 0;
        t.scrittura_attiva = 0;
        disabilita();
    } else if (s.numero_linee >= kMassimoLinee) {
        programma_pieno();
        return;
    } else {
        pezzi_attesi = 0;
        s.modo_scrittura = -1;
        abilita();
        t.scrittura_attiva = -1;
    }
    ridai_fuoco();
}

namespace {

struct Confronto6 {
    int indice;
    const char* richiesta;
    const char* nome;
};
// Indexed directly with the key index, so the entries must follow the order of tp::Maggiore to
// tp::MinoreUguale, starting at index 0. richiesta is the prompt; nome is the start of the
// recorded line.
constexpr Confronto6 kConfronti[] = {
    {tp::Maggiore, " If stacx >", "if stacx > stacy("},
    {tp::MaggioreUguale, " If stacx >=", "if stacx >= stacy("},
    {tp::Uguale, "If stacx =", "if stacx = stacy("},
    {tp::Diverso, "If stacx <>", "if stacx <> stacy("},
    {tp::Minore, "If stacx <", "if stacx < stacy("},
    {tp::MinoreUguale, "If stacx =<", "if stacx =< stacy("},
};

struct Semplice {
    int indice;
    const char* nome;
};
// Keys that record their name with the current argument in parentheses.
constexpr Semplice kSemplici[] = {
    {tp::Next, "next("},
    {tp::Casuale, "ran("},
    {tp::EseguiFile, "exF("},
    {tp::Europeo, "eur("},
    {tp::Americano, "usa("},
    {tp::Nascondi, "hide quorvant("},
    {tp::Mostra, "show quorvant("},
    {tp::SenzaSuono, "no sound("},
    {tp::Suono, "sound on("},
};

struct Apertura {
    int indice;
    const char* sigla;  // the line's name
    const char* catena;
    const char* vert;
    const char* orr;
};
// Indexed with index - tp::ApriComplessi, so the order must follow the key indices. catena names
// the replay window; vert and orr are the stored setting names for its top and left.
constexpr Apertura kAperture[] = {
    {tp::ApriComplessi, "CV h", "form31", "CC_vert", "CC_orr"},
    {tp::ApriVettori, "VE h", "form36", "VE_vert", "VE_orr"},
    {tp::ApriTriangoli, "TR h", "form29", "TI_vert", "TI_orr"},
    {tp::ApriSistemi, "SI h", "form6", "SIS_vert", "SIS_orr"},
    {tp::ApriMatrici, "MA h", "form5", "MAT_vert", "MAT_orr"},
    {tp::ApriMisure, "MI h", "form28", "MI_vert", "MI_orr"},
};

// A tool window loaded and placed from its stored place, or beside the main
// window and the open windows while it has none; nullptr when the window is
// not part of this build.
ui::Form* carica_e_colloca(const char* catena, const char* vert, const char* orr) {
    const FinestraReplay* f = tabella_replay().finestra(catena);
    // A window without a replay entry or loader is neither loaded nor placed.
    if (f == nullptr || f->carica == nullptr) return nullptr;
    ui::Form& form = f->carica();
    svc::SettingsStore& st = *svc::get().store;
    const Form1* principale = principale_caricata();
    // The window goes beside the main window only when neither coordinate is stored. One stored
    // coordinate is enough to use stored places, with 150 for a missing top and 0 for a missing
    // left.
    if (principale && st.get(kApp, "posizione", vert, "").empty() &&
        st.get(kApp, "posizione", orr, "").empty()) {
        ui::place_beside(form, *principale);
        return &form;
    }
    std::string top = st.get(kApp, "posizione", vert, "150");
    std::string left = st.get(kApp, "posizione", orr, "0");
    // A stored place no window can have leaves the window where it is.
    const double alto = rt::val(top), sinistra = rt::val(left);
    // Values beyond ±1e9 are not applied, which also keeps the int cast in range.
    if (std::abs(alto) <= 1e9) form.set_top(static_cast<int>(alto));
    if (std::abs(sinistra) <= 1e9) form.set_left(static_cast<int>(sinistra));
    return &form;
}

}  // namespace

void Tape::Command4_MouseDown(int index, int, int, double, double) {
    Shared& s = sh();
    suono_tasto();
    // Marked as running while the key acts; the mark is cleared at the end unless a program run is
    // open.
    s.esecuzione_in_corso = -1;
    // The letter of a subprogram key, -1 for the other keys.
    int lettera = -1;
    // lettera is the key's position in kSottoprogrammi, and its subprogram record is lettera + 2.
    for (std::size_t k = 0; k < tp::kSottoprogrammi.size(); ++k)
        if (tp::kSottoprogrammi[k] == index) lettera = static_cast<int>(k);

    // In writing mode, every key records a program line instead of acting.
    if (s.modo_scrittura != 0) {
        scrivi_tasto_programma(index, lettera >= 0);
    } else if (lettera >= 0) {
        std::optional<std::int32_t> h;
        try {
            con_riapertura([&] {
                // The read goes through con_riapertura, so a closed file is reopened once before
                // the run is given up.
                h = intestazione(file_programmi().pra, lettera + 2,
                                 static_cast<std::int64_t>(s.numero_linee));
            });
        } catch (const rt::RuntimeError& e) {
            // The program files cannot be read: the run fails before it starts.
            ui::msgbox(testo_corsa_fallita(e));
            s.esecuzione_in_corso = 0;
        }
        // A subprogram found in the file starts at its stored line + 2 and runs through
        // esegui_MouseDown. kNessunSottoprogramma brings a message naming the letter and leaves
        // writing mode. When the read failed, h stays empty and neither branch runs.
        if (h && *h != kNessunSottoprogramma) {
            s.riga_avvio = static_cast<float>(*h + 2);
            s.avvio_da_riga = -1;
            esegui_MouseDown(ui::kLeftButton, 0, 0, 0);
        } else if (h) {
            ui::msgbox(std::string(1, kLettere[static_cast<std::size_t>(lettera)]) + ": " +
                       testo(198));
            s.esecuzione_in_corso = 0;
            s.modo_scrittura = 0;
        }
    } else if (index == tp::Passo) {
        // The Step key toggles single-stepping; while passo_passo is -1 the key shows "Cont".
        s.passo_passo = s.passo_passo == 0 ? -1 : 0;
        c(tp::kTasti, tp::Passo).set_caption(s.passo_passo == -1 ? "Cont" : "Step");
    } else if (index == tp::Tape) {
        scambia_tape();
    }

    if (ui::Control* p = find("Command6")) p->set_focus();
    if (s.esecuzione_in_corso == 0) ridai_fuoco();
    // The key is no run: once its focus is placed, the windows act as usual
    // again (a typed number keeps its tape line), unless a program runs.
    if (corse_aperte == 0) s.esecuzione_in_corso = 0;
}

void Tape::scrivi_tasto_programma(int index, bool sottoprogramma) {
    Shared& s = sh();
    // t is taken before any prompt, so keys that ask nothing record the argument already typed.
    // Keys that prompt read argomento_linea again after chiedi.
    const std::string t = rt::trim(s.argomento_linea);
    // Each recorded line is put in linea_programma and inserted into the program by
    // Form1::inserisci.
    auto registra = [&](const std::string& linea) {
        s.linea_programma = linea;
        ui::app().form<Form1>().inserisci();
    };
    if (index >= tp::Maggiore && index <= tp::MinoreUguale) {
        const Confronto6& k = kConfronti[index];
        if (chiedi(*this, k.richiesta, "0")) registra(k.nome + rt::trim(s.argomento_linea) + ")");
    } else if (index == tp::Ripeti) {
        // Asks again until the user cancels or types a whole number: 2.5 asks again, and 3 records
        // "Xfor(3)".
        while (true) {
            if (!chiedi(*this, "       x() ", "1")) break;
            std::string a = rt::trim(s.argomento_linea);
            if (rt::is_numeric(a) && rt::val(a) == std::floor(rt::val(a))) {
                registra("Xfor(" + a + ")");
                break;
            }
        }
    } else if (sottoprogramma) {
        // A subprogram key records its caption followed by the current line count in parentheses.
        registra(c(tp::kTasti, index).caption() + " (" + rt::cstr(s.numero_linee) + ")");
    } else if (index == tp::For) {
        if (chiedi_for(*this)) registra("For x(" + rt::trim(s.argomento_linea) + ")");
    } else if (index == tp::GoTo || index == tp::GoSub) {
        const bool gosub = index == tp::GoSub;
        if (chiedi(*this, gosub ? "Go Sub " : "Go To ", "0", gosub ? 20 : 21)) {
            std::string a = rt::trim(s.argomento_linea);
            // A numeric target above kMassimoLinee is refused with the full message; a non-numeric
            // one is recorded as typed.
            if (rt::is_numeric(a) && rt::val(a) > kMassimoLinee)
                programma_pieno();
            else
                registra((gosub ? "Go Sub(" : "Go To(") + a + ")");
        }
    } else if (index == tp::Print) {
        registra("Print(" + std::to_string(tp::Print) + ")");
    } else if (index == tp::Return) {
        registra("Return(" + std::to_string(tp::Return) + ")");
    } else if (index == tp::Passo) {
        ui::Control& passo = c(tp::kTasti, tp::Passo);
        registra(passo.caption() + "(" + std::to_string(tp::Passo) + ")");
        // The line takes the caption before it flips, so it records what the key showed when
        // pressed.
        passo.set_caption(passo.caption() == "Step" ? "Cont" : "Step");
    } else if (index == tp::Fine) {
        registra("fine(" + std::to_string(tp::Fine) + ")");
    } else if (index == tp::Tape) {
        const std::string n = std::to_string(tp::Tape);
        // Records the state before the switch: with tape_escluso -1 the line says "Tape", and
        // scambia_tape then turns recording on.
        registra(tape_escluso == -1 ? "Tape (" + n + ")" : "No Tape (" + n + ")");
        scambia_tape();
    } else if (index == tp::Etichetta) {
        if (chiedi(*this, "Label ", "Label 1", 20, 6)) {
            std::string a = rt::trim(s.argomento_linea);
            // An invalid label gets a message and nothing is recorded.
            if (valida_etichetta(a))
                registra(a);
            else
                ui::msgbox(testo(199));
        }
    } else if (index >= tp::ApriComplessi && index <= tp::ApriMisure) {
        const Apertura& k = kAperture[index - tp::ApriComplessi];
        // The window opens only when this build has it, but the line is recorded either way.
        if (ui::Form* f = carica_e_colloca(k.catena, k.vert, k.orr)) f->show();
        registra(std::string(k.sigla) + "(" + t + ")");
    } else if (index == tp::Equazione || index == tp::Grafico) {
        const bool equazione = index == tp::Equazione;
        registra(std::string(equazione ? "EQ h(" : "GR h(") + t + ")");
        const FinestraReplay* f = tabella_replay().finestra(equazione ? "form30" : "form34");
        if (f != nullptr && f->carica != nullptr) {
            ui::Form& form = f->carica();
            // The window is centred on the screen after its line is recorded.
            form.set_left((ui::app().screen_width() - form.width()) / 2);
            form.set_top((ui::app().screen_height() - form.height()) / 2);
            form.show();
        }
    } else if (index == tp::Apri) {
        Form39& f = ui::app().form<Form39>();
        f.move((ui::app().screen_width() - f.width()) / 2,
               (ui::app().screen_height() - f.height()) / 2, f.width(), f.height());
        // The file list shows only .fml files before the dialog appears.
        ui::set_files_pattern(f.c("File1"), "*.fml");
        f.show();
        registra("form39.appdir()");
    } else {
        // The other keys look themselves up in kSemplici; a key found in none of the tables
        // records nothing.
        for (const Semplice& k : kSemplici)
            if (k.indice == index) registra(k.nome + t + ")");
    }
}

void Tape::scambia_tape() {
    Shared& s = sh();
    ui::Control& k = c(tp::kTasti, tp::Tape);
    // There are two states: tape_escluso -1 with a green key and tape_acceso 0, or tape_escluso 0
    // with a red key and tape_acceso -1. Each call switches to the other.
    if (tape_escluso == -1) {
        tape_escluso = 0;
        k.set_back_color(kRosso);
        s.tape_acceso = -1;
    } else {
        tape_escluso = -1;
        k.set_back_color(kVerdeChiaro);
        s.tape_acceso = 0;
    }
}

}  // namespace calc
