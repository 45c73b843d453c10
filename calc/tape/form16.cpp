/*
 * Runs the program editor's dialog windows and the one-line prompts that ask the programming keys
 * for their arguments. Form16 has two layouts, chosen by whether Text1 is visible: the prompt
 * layout set up by prepara_richiesta, which writes the answer into argomento_linea, and the editor
 * layout, which deletes, replaces or inserts lines in the two program files (raw lines in pra,
 * listing in prb, program line k at record 32 + k, the line count in record 1). A deletion asks
 * Form21 for confirmation through codice_errore, and cambia then corrects the jump targets. Form17
 * stores into the Tape's scelta_riferimenti how cambia treats targets after an insertion.
 */
#include "calc/tape/form16.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/programma.h"
#include "calc/tape/tape.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

// Text4 and Label4 start hidden and only chiedi_for shows them; Text3 and Label3 appear only in
// the deletion layout (Option1_Click). Command1 starts disabled until abilita_ok_se_pronto enables
// it, or until prepara_richiesta enables it for a prompt.
const ControlSpec kForm16[] = {
    {Kind::Label, "Label1", -1, "", 120, 150, 1700, 255, ""},
    {Kind::TextBox, "Text4", -1, "", 900, 120, 700, 315, "", sp::Hidden},
    {Kind::Label, "Label4", -1, "", 1620, 150, 240, 255, "To", sp::Hidden},
    {Kind::TextBox, "Text1", -1, "", 1860, 120, 1500, 315, ""},
    {Kind::Frame, "Frame1", -1, "", 120, 60, 3300, 1080, ""},
    {Kind::Option, "Option1", -1, "Frame1", 120, 180, 3000, 255, "Cancella"},
    {Kind::Option, "Option2", -1, "Frame1", 120, 450, 3000, 255, "Correggi"},
    {Kind::Option, "Option3", -1, "Frame1", 120, 720, 3000, 255, "Inserisci prima della"},
    {Kind::Label, "Label2", -1, "", 600, 1260, 730, 255, "Linea n.:"},
    {Kind::TextBox, "Text3", -1, "", 660, 1200, 500, 315, "", sp::Hidden},
    {Kind::Label, "Label3", -1, "", 1200, 1260, 500, 255, "a", sp::Hidden | sp::AlignCenter},
    {Kind::TextBox, "Text2", -1, "", 1440, 1200, 735, 315, ""},
    {Kind::Button, "Command1", -1, "", 240, 1680, 1200, 375, "O.K.", sp::Default | sp::Disabled},
    {Kind::Button, "Command2", -1, "", 1800, 1680, 1200, 375, "Cancella", sp::Cancel},
};

// The four options form one control array, "Option1" with indices 0 to 3. Form17::Command1_Click
// maps the index to the scelta_riferimenti value that cambia reads.
const ControlSpec kForm17[] = {
    {Kind::Label, "Label1", -1, "", 120, 120, 5000, 255, ""},
    {Kind::Option, "Option1", 0, "", 120, 480, 5000, 255, "Nessuna"},
    {Kind::Option, "Option1", 1, "", 120, 780, 5000, 255, ""},
    {Kind::Option, "Option1", 2, "", 120, 1080, 5000, 255, ""},
    {Kind::Option, "Option1", 3, "", 120, 1380, 5000, 255, "Tutte"},
    {Kind::Button, "Command1", -1, "", 2040, 1800, 1200, 375, "O.K.", sp::Default},
};

// Pressing si leaves codice_errore at 0 and pressing no sets it to 7. ok_editor reads that value
// after the window closes.
const ControlSpec kForm21[] = {
    {Kind::Label, "Label1", -1, "", 120, 120, 1000, 255, "Sicuro ?"},
    {Kind::Label, "Label2", -1, "", 1200, 120, 1000, 255, "Sure ?"},
    {Kind::Label, "Label3", -1, "", 120, 420, 1000, 255, "Sicher ?"},
    {Kind::Label, "Label4", -1, "", 1200, 420, 1000, 255, "Siguro ?"},
    {Kind::Button, "si", -1, "", 120, 840, 900, 375, "Si", sp::Default},
    {Kind::Button, "no", -1, "", 1200, 840, 900, 375, "No", sp::Cancel},
};

Tape& tape() {
    return ui::app().form<Tape>();
}

// A line number typed in a box: a whole number, else -1.
double numero_linea(const std::string& t) {
    // The result is -1 for text that is not a number and for a fraction. For example " 4 " gives 4
    // and "3.5" gives -1. A negative whole number such as "-2" comes back as is, and callers
    // reject it with their < 0 checks.
    std::string s = rt::trim(t);
    if (!rt::is_numeric(s)) return -1;
    double v = rt::val(s);
    return v == std::floor(v) ? v : -1;
}

// Scrolls the program rows so that line q stands in the bottom row when the
// scroll bar reaches that far.
void scorri_a(double q) {
    ui::Control& barra = tape().c("VScroll1");
    // The bar only moves when its range reaches beyond q + 2. For example q = 5 with max 20 sets
    // the value to 7, while with max 6 the view is left where it is.
    if (barra.max > q + 2) {
        sh().salta_scorrimento = -1;
        barra.set_value(static_cast<int>(q + 2));
    }
}

void ridisegna() {
    Tape& t = tape();
    sh().salta_scorrimento = -1;
    t.prog_in();
    t.striscie();
}

// Writes the number of lines into record 1; when the write fails the count
// goes back to `prima` and the error is reported.
bool scrivi_conteggio(float prima) {
    Shared& s = sh();
    try {
        // The count is stored as text, the same way aggiungi and inserisci_al_segno write record
        // 1.
        file_programmi().pra.scrivi(1, rt::cstr(s.numero_linee));
        return true;
    } catch (const rt::RuntimeError& e) {
        // Only the in-memory count is restored. Lines the caller has already moved in the files
        // stay moved.
        s.numero_linee = prima;
        ui::msgbox(testo_programma_non_aperto(e));
        return false;
    }
}

// Line k of both files moved to line `verso`.
void sposta_riga(std::int64_t k, std::int64_t verso) {
    FileProgrammi& f = file_programmi();
    // Both files are copied at the same record, so the raw line and its listing stay paired. The
    // source record is left as it was.
    f.pra.scrivi(32 + verso, f.pra.leggi(32 + k));
    f.prb.scrivi(32 + verso, f.prb.leggi(32 + k));
}

}  // namespace

int altezza_form16(const ui::Form& f, int altezza, int cima_tasti) {
    // The keys stay inside the client area whatever frame the window has.
    return std::max(altezza, cima_tasti + 375 + 120 + f.frame_height());
}

bool valida_etichetta(const std::string& testo) {
    std::string t = rt::trim(testo);
    // "label" has five characters, so the trimmed text must have at least one more. A bare "Label
    // " prompt answer is therefore refused, while "label1" passes and "Label(2)" fails on the
    // bracket.
    if (t.size() <= 5 || rt::lcase(t.substr(0, 5)) != "label") return false;
    return t.find('(') == std::string::npos && t.find(')') == std::string::npos;
}

std::string completa_punto(const std::string& testo) {
    std::string r;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        // A "." is completed when it starts the text or follows any non-digit. So ".5" becomes
        // "0.5" and "x.y" becomes "x0.y", while "1.5" is unchanged.
        if (testo[i] == '.' && (i == 0 || !std::isdigit(static_cast<unsigned char>(testo[i - 1]))))
            r += "0.";
        else
            r += testo[i];
    }
    return r;
}

// Form16 ----------------------------------------------------------------------------

Form16::Form16() : ui::Form("Form16") {
    set_caption("");
    border_style = 3;
    control_box = false;
    min_button = false;
    max_button = false;
    move(0, 0, 3675, 2170);
    build(kForm16);
    set_visible(false);
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Command2").on_click = [this] { Command2_Click(); };
    c("Option1").on_click = [this] { Option1_Click(); };
    c("Option2").on_click = [this] { Option2_Click(); };
    c("Option3").on_click = [this] { Option3_Click(); };
    c("Text1").on_change = [this] { Text1_Change(); };
    c("Text2").on_change = [this] { Text2_Change(); };
    c("Text3").on_change = [this] { Text3_Change(); };
}

void Form16::Form_Load() {
    c("Option1").set_caption(testo(1140));
    c("Option2").set_caption(testo(1151));
    c("Option3").set_caption(testo(1152));
    c("Label2").set_caption(testo(1153));
    c("Command2").set_caption(testo(1140));
    // Replacement is the operation selected when the window opens.
    c("Option2").set_value(1);
}

void Form16::Form_KeyPress(int& key_ascii) {
    // Enter acts as OK only when OK is enabled. Setting key_ascii to 0 consumes the key.
    if (key_ascii == 13 && c("Command1").enabled()) {
        key_ascii = 0;
        Command1_Click();
    }
}

void Form16::abilita_ok_se_pronto(bool intervallo) {
    // OK is only ever enabled here, never disabled. A box that is cleared later leaves OK enabled.
    const bool riga = !c("Text2").text().empty();
    const bool primo = !c("Text3").text().empty();
    // The Text3 path (intervallo) needs both line boxes filled. Otherwise the line box is enough
    // when Option2 or Option3 is chosen, and a deletion also needs Text3. In the prompt layout
    // Text2 stays empty, so this enables nothing and prepara_richiesta's enabling stands.
    if (intervallo ? (riga && primo)
                   : (riga && (primo || c("Option2").value() == 1 || c("Option3").value() == 1)))
        c("Command1").set_enabled(true);
}

void Form16::Text1_Change() {
    ui::Control& r = c("Text1");
    std::string t = rt::trim(r.text());
    if (rt::is_numeric(t)) {
        double v = rt::val(t);
        const bool salto = c("Label1").caption().starts_with("Go");
        // Any number above kMassimoLinee clears the answer. For a "Go" prompt, negative or
        // fractional numbers are cleared too, so "2.5" in a Go To prompt is erased. Text that is
        // not a number is left for ok_richiesta to judge.
        if (v > kMassimoLinee || (salto && (v < 0 || v != std::floor(v)))) {
            r.set_text("");
            return;
        }
    }
    abilita_ok_se_pronto(false);
}

void Form16::Text2_Change() {
    abilita_ok_se_pronto(false);
}

void Form16::Text3_Change() {
    abilita_ok_se_pronto(true);
}

void Form16::Option1_Click() {
    c("Text3").set_visible(true);
    // Text3 becomes the first line of the range and takes over the line already typed, while Text2
    // moves right to hold the last line.
    c("Text3").set_text(c("Text2").text());
    c("Text2").set_left(1800);
    c("Text2").set_width(500);
    c("Label2").set_caption(testo(1161));
    c("Label2").set_left(120);
    c("Label2").set_width(500);
    c("Label3").set_caption(testo(1160));
    c("Label3").set_visible(true);
    c("Text3").set_focus();
}

void Form16::Option2_Click() {
    c("Text3").set_visible(false);
    c("Label3").set_visible(false);
    // These positions and sizes restore the single-line layout that kForm16 starts with.
    c("Text2").set_left(1440);
    c("Text2").set_width(735);
    c("Label2").set_caption(testo(1153));
    c("Label2").set_left(600);
    c("Label2").set_width(730);
    c("Text2").set_focus();
}

void Form16::Option3_Click() {
    // Insertion uses the same single line box as replacement.
    Option2_Click();
}

void Form16::Command1_Click() {
    suono_tasto();
    // Every OK reopens the raw-line file on its path. The listing must be
    // open beside it: an edit changes both files or neither.
    FileProgrammi& f = file_programmi();
    try {
        // The raw-line file is reopened on every OK. If the listing is not open, pra is closed
        // again and the failure becomes a bad-file-number error, so no edit runs with only one
        // file open.
        f.pra.apri(rt::native_path(percorso_programma("prog.pra")));
        if (!f.prb.aperto()) {
            f.pra.chiudi();
            rt::raise(rt::kBadFileNumber);
        }
    } catch (const rt::RuntimeError& e) {
        ui::msgbox(testo_programma_non_aperto(e));
        return;
    }
    try {
        // A visible Text1 means prepara_richiesta set up the prompt layout. Otherwise the window
        // is in the editor layout.
        if (c("Text1").visible())
            ok_richiesta();
        else
            ok_editor();
    } catch (const rt::RuntimeError& e) {
        // A failed step ends the handler; what was written stays. A program
        // file that could not be written is said, with the file and why.
        if (dynamic_cast<const ErroreFileProgramma*>(&e)) ui::msgbox(testo_programma_non_aperto(e));
        // Errors other than ErroreFileProgramma close the window without a message.
        if (loaded()) unload();
    }
}

void Form16::ok_richiesta() {
    Shared& s = sh();
    // The space is appended before completion, so a non-For answer is stored with a trailing
    // space.
    std::string risposta = completa_punto(c("Text1").text() + " ");
    // An invalid label clears the box and keeps the window open. risposta_data stays false until a
    // valid answer arrives.
    if (solo_etichette && !valida_etichetta(risposta)) {
        c("Text1").set_text("");
        return;
    }
    if (c("Text4").visible()) {
        std::string inizio = completa_punto(c("Text4").text() + " ");
        // For example Text4 ".5" and Text1 "3" give "0.5 To 3".
        s.argomento_linea = rt::trim(inizio) + " To " + rt::trim(risposta);
    } else {
        s.argomento_linea = risposta;
    }
    risposta_data = true;
    unload();
}

void Form16::ok_editor() {
    Shared& s = sh();
    Tape& t = tape();
    const double riga = numero_linea(c("Text2").text());
    if (riga < 0) return;
    const double n = s.numero_linee;
    if (c("Option1").value() == 1) {
        const double prima = numero_linea(c("Text3").text());
        if (prima < 0 || prima >= n || riga >= n || prima > riga) return;
        s.linee_modificate = 0;
        t.cancellazione_fatta = -1;
        s.testo_lungo = rt::cstr(riga);
        s.testo_appoggio = rt::cstr(prima);
        s.posizione_inserimento = static_cast<float>(riga);
        s.modifica_in_corso = -1;
        // Before the confirmation, the bar is reset to the full program and the last line to
        // delete is brought into view. The deletion state stays set while Form21 is shown.
        t.c("VScroll1").max = static_cast<int>(n - 1);
        scorri_a(riga);
        ridisegna();
        Form21& conferma = ui::app().form<Form21>();
        conferma.move(t.left() + 200, t.top() + 4000, conferma.width(), conferma.height());
        conferma.show(true);
        t.ultima_cancellata = static_cast<float>(riga);
        s.modifica_in_corso = 0;
        // Pressing no in Form21 set 7, and the deletion is then cancelled as Command2 would cancel
        // it.
        if (s.codice_errore == 7) {
            Command2_Click();
            return;
        }
        FileProgrammi& f = file_programmi();
        const std::vector<bool> pezzi = linee_pezzo(f.pra, static_cast<std::int64_t>(n));
        for (double k = prima; k <= riga; ++k) {
            // Piece lines (linee_pezzo) are skipped. Each header in the range is registered again
            // with "33000", the value sostituisci writes into a letter's record when its header
            // goes.
            if (pezzi[static_cast<std::size_t>(k)]) continue;
            s.linea_programma = f.pra.leggi(32 + static_cast<std::int64_t>(k));
            s.valore_intestazione = "33000";
            t.etichette();
        }
        const auto da = static_cast<std::int64_t>(prima), a = static_cast<std::int64_t>(riga);
        const std::int64_t quante = a - da + 1;
        const std::int64_t totale = static_cast<std::int64_t>(n);
        for (std::int64_t k = a + 1; k < totale; ++k)
            sposta_riga(k, k - quante);
        const float prima_conta = s.numero_linee;
        s.numero_linee = static_cast<float>(totale - quante);
        scrivi_conteggio(prima_conta);
        t.c("VScroll1").max = std::max(0, static_cast<int>(s.numero_linee) - 1);
        // linee_modificate is a 16-bit field, so the count of deleted lines is capped at 32767.
        s.linee_modificate = static_cast<std::int16_t>(std::min<std::int64_t>(quante, 32767));
        t.prima_cancellata = static_cast<float>(prima);
        s.posizione_inserimento = s.numero_linee;
        cambia();
        s.posizione_inserimento = -1;
        s.testo_lungo.clear();
        s.modifica_in_corso = 0;
    } else if (c("Option2").value() == 1) {
        if (riga >= n) return;
        s.modifica_in_corso = -1;
        s.modo_sostituzione = -1;
        s.posizione_inserimento = static_cast<float>(riga);
        ui::Control& barra = t.c("VScroll1");
        // Here the bar is only moved when it stands beyond riga + 2, so the chosen line is brought
        // up into view. sostituisci then does the replacement on the next recorded line, because
        // modo_sostituzione is set.
        if (barra.value() > riga + 2) {
            s.salta_scorrimento = -1;
            barra.set_value(static_cast<int>(riga + 2));
        }
        ridisegna();
        for (const char* nome : {"rimuovi", "Cancella", "Salva", "inizia", "correggi", "Carica"})
            t.c(nome).set_enabled(false);
    } else {
        if (riga >= n) return;
        s.modifica_in_corso = -1;
        s.modo_inserimento = -1;
        t.c("correggi").set_caption(testo(1154));
        for (const char* nome :
             {"rimuovi", "Cancella", "Salva", "inizia", "Carica", "prog", "Stampa"})
            t.c(nome).set_enabled(false);
        s.posizione_inserimento = static_cast<float>(riga);
        // The limit is checked after the insertion state is set. Command2_Click then clears that
        // state again.
        if (n + 1 > kMassimoLinee) {
            ui::msgbox(testo(1149) + "\r\n" + testo(1150));
            Command2_Click();
            return;
        }
        const auto p = static_cast<std::int64_t>(riga);
        const auto totale = static_cast<std::int64_t>(n);
        for (std::int64_t k = totale - 1; k >= p; --k)
            sposta_riga(k, k + 1);
        file_programmi().prb.scrivi(32 + p, ">");
        s.linee_spostate = static_cast<std::int16_t>(s.linee_spostate + 1);
        const float prima_conta = s.numero_linee;
        s.numero_linee = static_cast<float>(totale + 1);
        scrivi_conteggio(prima_conta);
        ui::Control& barra = t.c("VScroll1");
        barra.max = static_cast<int>(s.numero_linee - 1);
        s.salta_scorrimento = -1;
        // If the new last line is nearer than riga + 2, the bar goes to its end.
        barra.set_value(barra.max > riga + 2 ? static_cast<int>(riga + 2) : barra.max);
        ridisegna();
        s.linee_modificate = 0;
    }
    if (loaded()) unload();
}

void Form16::Command2_Click() {
    suono_tasto();
    Shared& s = sh();
    s.posizione_inserimento = -1;
    s.modifica_in_corso = 0;
    s.modo_sostituzione = 0;
    // testo_appoggio receives the line count as text, the same conversion used for the count
    // record.
    s.testo_appoggio = rt::cstr(s.numero_linee);
    // loaded_form is used so that cancelling does not load a Tape window that is not there.
    if (ui::Form* t = ui::app().loaded_form<Tape>())
        t->c("VScroll1").max = std::max(0, static_cast<int>(s.numero_linee) - 1);
    if (loaded()) unload();
}

void Form16::cambia() {
    Shared& s = sh();
    Tape& t = tape();
    FileProgrammi& f = file_programmi();
    // linee_modificate is the number of lines deleted or inserted. With 0, only the view is
    // refreshed.
    const std::int64_t n = s.linee_modificate;
    const auto totale = static_cast<std::int64_t>(s.numero_linee);
    const bool inserimento = s.modo_inserimento != 0;
    if (n != 0) {
        const std::vector<bool> pezzi = linee_pezzo(f.pra, totale);
        const auto p = static_cast<std::int64_t>(s.posizione_inserimento);
        const auto prima = static_cast<std::int64_t>(t.prima_cancellata);
        for (std::int64_t l = 0; l < totale; ++l) {
            std::string grezza = f.pra.leggi(32 + l);
            s.linea_programma = grezza;
            std::string tr = rt::trim(grezza);
            if (tr.starts_with("Go")) {
                LineaAnalizzata a = analizza(grezza);
                std::string arg = rt::trim(a.argomento);
                if (rt::is_numeric(arg)) {
                    const double bersaglio = rt::val(arg);
                    double nuovo = bersaglio;
                    if (!inserimento) {
                        // Targets inside the deleted range go to its first line.
                        if (bersaglio > prima + n - 1)
                            nuovo = bersaglio - static_cast<double>(n);
                        else if (bersaglio > prima)
                            nuovo = static_cast<double>(prima);
                    } else if (bersaglio >= static_cast<double>(p - n)) {
                        const int scelta = t.scelta_riferimenti;
                        const bool tieni =
                            scelta == 3 ||
                            (scelta == 1 && bersaglio == static_cast<double>(p - n)) ||
                            (scelta == 2 && l >= p - n && l <= p - 1);
                        if (!tieni) nuovo = bersaglio + static_cast<double>(n);
                    }
                    if (nuovo != bersaglio) {
                        // A corrected line is rebuilt as its trimmed name with the number in
                        // brackets. Its listing in prb comes from translating that line.
                        std::string linea = rt::trim(a.nome) + "(" + rt::cstr(nuovo) + ")";
                        f.pra.scrivi(32 + l, linea);
                        s.linea_programma = linea;
                        t.traduci();
                        f.prb.scrivi(32 + l, s.linea_programma.str());
                    }
                }
            }
            s.valore_intestazione = std::to_string(l);
            // Every non-piece line is registered again at its current index, so headers follow
            // their moved lines.
            if (!pezzi[static_cast<std::size_t>(l)]) t.etichette();
        }
    }
    ui::Control& barra = t.c("VScroll1");
    barra.max = std::max(0, static_cast<int>(s.numero_linee) - 1);
    s.salta_scorrimento = -1;
    // cancellazione_fatta was set when the deletion was prepared. The view then goes to the last
    // deleted line; otherwise it goes to the insertion position.
    scorri_a(t.cancellazione_fatta != 0 ? t.ultima_cancellata : s.posizione_inserimento);
    s.posizione_inserimento = -1;
    ridisegna();
}

// Form17 ----------------------------------------------------------------------------

Form17::Form17() : ui::Form("Form17") {
    border_style = 3;
    control_box = false;
    min_button = false;
    max_button = false;
    build(kForm17);
    move(0, 0, 5360, 2300 + frame_height());
    set_visible(false);
    c("Command1").on_click = [this] { Command1_Click(); };
}

void Form17::Form_Load() {
    c("Label1").set_caption(testo(1159));
    c("Option1", 0).set_caption(testo(1156));
    c("Option1", 1).set_caption(testo(1157));
    c("Option1", 2).set_caption(testo(1158));
    c("Option1", 3).set_caption(testo(1155));
    c("Option1", 3).set_value(1);
}

void Form17::Form_KeyPress(int& key_ascii) {
    if (key_ascii == 13) {
        key_ascii = 0;
        Command1_Click();
    }
}

void Form17::Command1_Click() {
    std::int16_t& scelta = tape().scelta_riferimenti;
    // Index 0 becomes 3 (cambia keeps every target), and index 3 or no selection becomes 0 (every
    // target at or after the insertion is shifted).
    if (c("Option1", 0).value() == 1)
        scelta = 3;
    else if (c("Option1", 2).value() == 1)
        scelta = 2;
    else if (c("Option1", 1).value() == 1)
        scelta = 1;
    else
        scelta = 0;
    unload();
}

// Form21 ----------------------------------------------------------------------------

Form21::Form21() : ui::Form("Form21") {
    set_caption("Quorvant");
    border_style = 3;
    control_box = false;
    min_button = false;
    max_button = false;
    move(0, 0, 2400, 1740);
    build(kForm21);
    set_visible(false);
    c("si").on_click = [this] { si_Click(); };
    c("no").on_click = [this] { no_Click(); };
}

void Form21::Form_KeyPress(int& key_ascii) {
    if (key_ascii == 13) {
        key_ascii = 0;
        si_Click();
    }
}

void Form21::si_Click() {
    suono_tasto();
    // codice_errore carries the answer back to ok_editor: 0 here and 7 in no_Click.
    sh().codice_errore = 0;
    unload();
}

void Form21::no_Click() {
    suono_tasto();
    sh().codice_errore = 7;
    unload();
}

// Prompts ---------------------------------------------------------------------------

namespace {

Form16& prepara_richiesta(Tape& t, const std::string& richiesta) {
    Form16& f = ui::app().form<Form16>();
    // The prompt is placed below the Tape window, with a height that keeps OK at 600 inside it.
    f.move(t.left(), t.top() + 4300, f.width(), altezza_form16(f, 1180, 600));
    f.c("Command1").set_top(600);
    // OK is enabled up front because abilita_ok_se_pronto never enables it in this layout.
    f.c("Command1").set_enabled(true);
    f.c("Command2").set_top(1600);
    f.c("Frame1").set_visible(false);
    f.c("Label2").set_visible(false);
    f.c("Text2").set_visible(false);
    f.c("Label1").set_caption(richiesta);
    f.c("Text1").set_visible(true);
    // risposta_data is reset, so closing with Cancella leaves it false.
    f.risposta_data = false;
    return f;
}

}  // namespace

bool chiedi(Tape& t, const std::string& richiesta, const std::string& preimpostato, int massimo,
            int inizio_selezione) {
    Form16& f = prepara_richiesta(t, richiesta);
    ui::Control& r = f.c("Text1");
    r.max_length = massimo;
    r.set_text(preimpostato);
    r.set_sel_start(inizio_selezione);
    // The selection runs from inizio_selezione to the end of the offered text. For example "12"
    // with a start of 0 selects both characters. Lengths are counted in bytes.
    r.set_sel_length(static_cast<int>(preimpostato.size()) - inizio_selezione);
    // Only the prompt text "Label " exactly restricts answers to label texts.
    f.solo_etichette = richiesta == "Label ";
    f.show(true);
    return f.risposta_data;
}

bool chiedi_for(Tape& t) {
    Form16& f = prepara_richiesta(t, "For x=");
    ui::Control& inizio = f.c("Text4");
    inizio.set_visible(true);
    // The start box offers "0", selected so that typing replaces it. Text1 is narrowed to hold the
    // end value.
    inizio.set_text("0");
    inizio.set_sel_start(0);
    inizio.set_sel_length(1);
    f.c("Label4").set_visible(true);
    ui::Control& fine = f.c("Text1");
    fine.set_text("");
    fine.set_left(1860);
    fine.set_width(740);
    f.c("Label1").set_width(700);
    f.show(true);
    return f.risposta_data;
}

}  // namespace calc
