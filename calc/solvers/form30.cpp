/*
 * Drives the equations window. The lower panel solves a polynomial of degree up to four from the
 * coefficient boxes Text1 to Text5, echoes the equation as a row of placed labels, and shows each
 * root with copy and memory buttons. The upper panel (Frame1) finds the roots of a polynomial of
 * degree up to sixteen through an equazioni::Polinomio16 solver, which the constructor gives hooks
 * for yielding, stopping and raising the precision level. A degree-16 run goes run_Click, then
 * risolutore.inizia, then cerca. cerca loops on risolutore.prossimo until the search completes,
 * fails or is stopped, or, in step-by-step mode, pauses to show the quotient; pulizia then
 * restores the coefficients and the buttons. Form_Load reads the saved state through leggi_stato
 * and applica, and Form_Unload writes it through stato and scrivi_stato, so applica sets back what
 * stato gathers.
 */
#include "calc/solvers/form30.h"

#include <cmath>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/state_records.h"
#include "calc/engine/shared.h"
#include "calc/solvers/equazioni.h"
#include "calc/solvers/form30_layout.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

// The store application and section under which Form_Unload saves the compact-height flag "pice".
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";

// The caption control of root k is entry k-1; stato and applica also keep these captions'
// visibility by this index.
const char* const kNomiRadici[] = {"primo", "secondo", "terzo", "quarto"};
// The keys whose visibility the state file keeps, in record order.
const char* const kChiaviCopia[] = {"copia1b", "copia2a", "copia2b", "copia3a",
                                    "copia3b", "copia4a", "copia4b"};
// Every label of the echo row.
const char* const kEco[] = {"Label10", "Label11", "Label12", "Label13", "Label14",
                            "Label15", "Label16", "Label17", "Label18", "Label19",
                            "Label23", "Label24", "Label25"};

// Builds the digits of a control name such as "sol3" or "Text4" from an index.
std::string n(int k) {
    return std::to_string(k);
}

// The width a label takes for its caption on screen: the forms runtime's
// estimate falls short of the rendered digits, so a margin keeps the echo's
// terms apart.
int larghezza_testo(const ui::Control& l) {
    // Example: a caption measured at 100 gets a width of ceil(100 * 1.3) = 130.
    return static_cast<int>(std::ceil(l.text_width(l.caption()) * 1.3));
}

// Visibility is stored as -1 for shown and 0 for hidden; applica treats any non-zero value as
// shown.
double visibilita(const ui::Control& c) {
    return c.visible() ? -1 : 0;
}

}  // namespace

// Builds the controls and sizes the window to its normal height, hidden until shown, then binds
// each control's events by name to its handler.
Form30::Form30() : ui::Form("Form30") {
    costruisci_form30(*this);
    border_style = 1;
    max_button = false;
    set_caption("Equazioni");
    // The frame width is added so that the laid-out client width fits inside the border.
    move(0, 150, kLarghezzaForm30 + frame_width(), kAltezzaNormale);
    set_visible(false);

    c("calcola").on_click = [this] { calcola_Click(); };
    c("Text1").on_got_focus = [this] { text1_GotFocus(); };
    c("Text1").on_change = [this] { Text1_Change(); };
    c("Text1").on_lost_focus = [this] { Text1_LostFocus(); };
    c("Text2").on_got_focus = [this] { Text2_GotFocus(); };
    c("Text2").on_lost_focus = [this] { Text2_LostFocus(); };
    c("Text3").on_got_focus = [this] { Text3_GotFocus(); };
    c("Text3").on_lost_focus = [this] { Text3_LostFocus(); };
    c("Text4").on_got_focus = [this] { Text4_GotFocus(); };
    c("Text4").on_lost_focus = [this] { Text4_LostFocus(); };
    c("Text5").on_got_focus = [this] { Text5_GotFocus(); };
    c("Text5").on_lost_focus = [this] { Text5_LostFocus(); };
    c("incolla_a").on_click = [this] { incolla_a_Click(); };
    c("incolla_b").on_click = [this] { incolla_b_Click(); };
    c("incolla_c").on_click = [this] { incolla_c_Click(); };
    c("incolla_d").on_click = [this] { incolla_d_Click(); };
    c("incolla_e").on_click = [this] { incolla_e_Click(); };
    c("copia1a").on_click = [this] { copia1a_Click(); };
    c("copia2a").on_click = [this] { copia2a_Click(); };
    c("copia3a").on_click = [this] { copia3a_Click(); };
    c("copia4a").on_click = [this] { copia4a_Click(); };
    c("copia1b").on_click = [this] { copia1b_Click(); };
    c("copia2b").on_click = [this] { copia2b_Click(); };
    c("copia3b").on_click = [this] { copia3b_Click(); };
    c("copia4b").on_click = [this] { copia4b_Click(); };
    c("mem1").on_click = [this] { mem1_Click(); };
    c("mem2").on_click = [this] { mem2_Click(); };
    c("mem3").on_click = [this] { mem3_Click(); };
    c("mem4").on_click = [this] { mem4_Click(); };
    c("mem_a").on_click = [this] { mem_a_Click(); };
    c("mem_b").on_click = [this] { mem_b_Click(); };
    c("mem_c").on_click = [this] { mem_c_Click(); };
    c("mem_d").on_click = [this] { mem_d_Click(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("sup").on_click = [this] { sup_Click(); };
    c("esci").on_click = [this] { esci_Click(); };

    c("run").on_click = [this] { run_Click(); };
    c("scomponi").on_click = [this] { scomponi_Click(); };
    c("break").on_click = [this] { break_Click(); };
    c("canc_m").on_click = [this] { canc_m_Click(); };
    c("esci1").on_click = [this] { esci1_Click(); };
    c("Precisione").on_click = [this] { Precisione_Click(); };
    // Each of the Text6, Text7 and Text8 columns has 17 boxes, indices 0 to 16, one row per
    // coefficient slot of the degree-16 panel.
    for (int k = 0; k <= 16; ++k) {
        ui::Control& t6 = c("Text6", k);
        t6.on_change = [this, k] { Text6_Change(k); };
        t6.on_got_focus = [this, k] { Text6_GotFocus(k); };
        t6.on_lost_focus = [this, k] { Text6_LostFocus(k); };
        c("Text7", k).on_dbl_click = [this, k] { Text7_DblClick(k); };
        c("Text8", k).on_dbl_click = [this, k] { Text8_DblClick(k); };
        c("Text8", k).on_change = [this, k] { Text8_Change(k); };
    }
    c("Text9").on_got_focus = [this] { Text9_GotFocus(); };
    c("Text9").on_lost_focus = [this] { Text9_LostFocus(); };
    c("Text10").on_got_focus = [this] { Text10_GotFocus(); };
    c("Text10").on_lost_focus = [this] { Text10_LostFocus(); };

    c("sempre").on_click = [this] { sempre_Click(); };
    c("ingombro").on_click = [this] { ingombro_Click(); };
    c("suo").on_click = [this] { suo_Click(); };
    c("suo1").on_click = [this] { suo1_Click(); };
    c("suo2").on_click = [this] { suo2_Click(); };

    // turno lets the window process events between solver steps, so break and unload can act
    // during a search. fermato reports true once interrotto is -1. livello reads the precision
    // list's text as a number.
    equazioni::Polinomio16::Agganci agganci;
    agganci.turno = [] { ui::app().do_events(); };
    agganci.fermato = [this] { return interrotto == -1; };
    agganci.livello = [this] { return static_cast<int>(rt::val(c("Precisione").text())); };
    // When the solver raises the level, the list is moved with livello_da_codice_ set, so
    // Precisione_Click does not take it as the user's choice; Label48 shows the new level.
    agganci.alzato = [this](int livello) {
        livello_da_codice_ = true;
        c("Precisione").set_list_index(livello);
        livello_da_codice_ = false;
        c("Label48").set_caption(n(livello));
    };
    risolutore = equazioni::Polinomio16(agganci);
}

// Helpers ---------------------------------------------------------------------

void Form30::suono() {
    suono_tasto();
}

void Form30::fuoco_a() {
    fuoco_se_libero(c("Text1"));
}

// Besides returning the text, leaves both the value and its formatted text in the shared state,
// using its decimals and scientific flag.
std::string Form30::formatta(double v) {
    Shared& s = sh();
    s.da_formattare = v;
    s.formattato = formatta_valore(v, s.decimali, s.formato_sci != 0);
    return s.formattato;
}

// Plays the error sound from the Windows folder, then shows the error number and description under
// two localized lines.
void Form30::errore_imprevisto(int numero, const std::string& descrizione) {
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    ui::msgbox(testo(11502) + "\r\n" + testo(11501) + rt::str(numero) + ": " + descrizione);
}

// Turns valore_eq into testo_eq; callers must set valore_eq first, as eco's termine does.
void Form30::formatta_eq() {
    Shared& s = sh();
    testo_eq = equazioni::formatta_eq(valore_eq, s.formato_sci != 0, s.decimali);
}

// Degree-4 panel ----------------------------------------------------------------

void Form30::eco() {
    // posizione is the left edge for the next label, and each term and letter advances it.
    // Example: with a = 2 and b = -3, Label11 shows "+2 " at 460; Label12 shows "-3" right after
    // it, and Label13 follows it.
    int posizione = 460;
    c("Label10").set_visible(true);
    // A term's number: its sign and the formatted magnitude.
    auto termine = [&](const char* nome, double v, const char* coda) {
        // Only the magnitude is formatted; the sign is prefixed separately, so -3 shows as "-3"
        // and 3 as "+3".
        valore_eq = std::fabs(v);
        formatta_eq();
        ui::Control& l = c(nome);
        l.set_caption(std::string(v < 0 ? "-" : "+") + testo_eq + coda);
        l.set_left(posizione);
        l.set_width(larghezza_testo(l));
        l.set_visible(true);
        posizione += l.width();
    };
    // Places a fixed label at the current edge and advances by a fixed step; a step of 0 makes the
    // next label start at this same left edge.
    auto lettera = [&](const char* nome, int passo) {
        ui::Control& l = c(nome);
        l.set_left(posizione);
        l.set_visible(true);
        posizione += passo;
    };
    double a = rt::val(c("Text1").text()), b = rt::val(c("Text2").text());
    double cc = rt::val(c("Text3").text()), d = rt::val(c("Text4").text());
    double e = rt::val(c("Text5").text());
    // A zero coefficient leaves its labels hidden, as calcola hid every echo label first, so the
    // echo omits that term.
    if (a != 0) termine("Label11", a, " ");
    if (b != 0) {
        termine("Label12", b, "");
        lettera("Label13", 220);
    }
    if (cc != 0) {
        termine("Label14", cc, "");
        lettera("Label15", 105);
        lettera("Label16", 0);
    }
    // The d and e terms start again from 500 instead of continuing after the c term.
    posizione = 500;
    if (d != 0) {
        termine("Label17", d, "");
        lettera("Label18", 105);
        lettera("Label19", 200);
    }
    if (e != 0) {
        termine("Label23", e, "");
        lettera("Label24", 105);
        lettera("Label25", 0);
    }
}

// Shows only roots marked mostrata. radice_re and radice_im are indexed 1 to 4 by root, and the
// imaginary part is 0 unless the root is a coppia. copia_im keeps its earlier value for a root
// that is not a coppia.
void Form30::mostra_radici(const equazioni::Soluzione& sol) {
    Shared& s = sh();
    immaginario_eq = sol.immaginario_eq;
    for (int k = 1; k <= 4; ++k) {
        const equazioni::Radice& r = sol.x[k - 1];
        if (!r.mostrata) continue;
        c(kNomiRadici[k - 1]).set_visible(true);
        ui::Control& testo = c("sol" + n(k));
        testo.set_caption(equazioni::testo_radice(r, s.decimali, s.formato_sci != 0));
        testo.set_visible(true);
        c("mem" + n(k)).set_visible(true);
        c("copia" + n(k) + "a").set_visible(true);
        c("copia" + n(k) + "b").set_visible(r.coppia);
        radice_re[k] = r.re;
        radice_im[k] = r.coppia ? r.im : 0;
        copia_re[k] = r.re;
        if (r.coppia) copia_im[k] = r.im;
    }
}

// Solves the degree-4 panel: it reads the five boxes, echoes the equation, solves it, shows the
// roots and writes them to the tape.
void Form30::calcola_Click() {
    Shared& s = sh();
    suono();
    registra_in_scrittura("form30.calcola()");
    // Clears the echo of a previous equation before the terms of this one are placed.
    for (const char* nome : kEco)
        c(nome).set_visible(false);
    equazioni::Coefficienti k{rt::val(c("Text1").text()), rt::val(c("Text2").text()),
                              rt::val(c("Text3").text()), rt::val(c("Text4").text()),
                              rt::val(c("Text5").text())};
    // With b to e all reading zero there is nothing to solve; when focus is free it returns to
    // Text1 with nothing shown.
    if (k.b == 0 && k.c == 0 && k.d == 0 && k.e == 0 && fuoco_libero()) {
        c("Text1").set_focus();
        return;
    }
    equazioni::Soluzione sol;
    try {
        eco();
        // Only root 1's row is made visible here; mostra_radici reveals rows 2 to 4 just for the
        // roots the solution shows.
        for (int r = 2; r <= 4; ++r) {
            c(kNomiRadici[r - 1]).set_visible(false);
            c("sol" + n(r)).set_visible(false);
            c("mem" + n(r)).set_visible(false);
            c("copia" + n(r) + "a").set_visible(false);
            c("copia" + n(r) + "b").set_visible(false);
        }
        for (const char* nome : {"primo", "sol1", "mem1", "copia1a", "copia1b"})
            c(nome).set_visible(true);
        // risolvi receives the current immaginario_eq; mostra_radici then stores the value the
        // solution returns.
        sol = equazioni::risolvi(k, immaginario_eq);
    } catch (const rt::RuntimeError& e) {
        errore_imprevisto(e.number(), e.what());
        return;
    }
    // Roots are shown before the error test, so roots computed before an overflow still appear.
    mostra_radici(sol);
    if (sol.errore != 0) {
        // Roots beyond the largest double are not shown; the others are,
        // and the overflow is told as any failure of the key.
        if (!sol.x[0].mostrata)
            for (const char* nome : {"primo", "sol1", "mem1", "copia1a", "copia1b"})
                c(nome).set_visible(false);
        errore_imprevisto(sol.errore, rt::error_description(sol.errore));
        return;
    }
    fuoco_a();

    // Writes to the tape only when it is on (-1). It writes a and b, then c, d and e up to the
    // first empty box, then x1, then each further root up to the first hidden one.
    if (s.tape_acceso != -1) return;
    tape_operazione_principale(c("Text1").text() + " =a");
    tape_operazione_principale(c("Text2").text() + " =b");
    const char* lettere[] = {"c", "d", "e"};
    for (int i = 0; i < 3; ++i) {
        const std::string& t = c("Text" + n(i + 3)).text();
        if (t.empty()) break;
        tape_operazione_principale(t + " =" + lettere[i]);
    }
    tape_operazione_principale(c("sol1").caption() + " =x1");
    for (int r = 2; r <= 4; ++r) {
        if (!c("sol" + n(r)).visible()) break;
        tape_operazione_principale(c("sol" + n(r)).caption() + " =x" + n(r));
    }
}

void Form30::text1_GotFocus() {
    c("Text1").select_all();
}

// Text1 marks its coefficient changed on every edit, while Text2 to Text5 mark theirs when they
// gain focus; only marked boxes are recorded when they lose focus.
void Form30::Text1_Change() {
    coeff_modificato[1] = -1;
}

void Form30::Text2_GotFocus() {
    coeff_modificato[2] = -1;
    c("Text2").select_all();
}
void Form30::Text3_GotFocus() {
    coeff_modificato[3] = -1;
    c("Text3").select_all();
}
void Form30::Text4_GotFocus() {
    coeff_modificato[4] = -1;
    c("Text4").select_all();
}
void Form30::Text5_GotFocus() {
    coeff_modificato[5] = -1;
    c("Text5").select_all();
}

// A marked box's text is recorded as lines built by linee_testo under a "form30.text_k(" prefix.
// The mark is then cleared, so a later focus loss without a new mark records nothing.
void Form30::coeff_lostfocus(int k) {
    Shared& s = sh();
    if (coeff_modificato[k] != 0)
        registra_in_scrittura([&] {
            s.testo_lungo = c("Text" + n(k)).text();
            return equazioni::linee_testo("form30.text_" + n(k) + "(", s.testo_lungo);
        });
    coeff_modificato[k] = 0;
}

void Form30::Text1_LostFocus() {
    coeff_lostfocus(1);
}
void Form30::Text2_LostFocus() {
    coeff_lostfocus(2);
}
void Form30::Text3_LostFocus() {
    coeff_lostfocus(3);
}
void Form30::Text4_LostFocus() {
    coeff_lostfocus(4);
}
void Form30::Text5_LostFocus() {
    coeff_lostfocus(5);
}

// An empty clipboard leaves box k as it was. The recorded name uses the box letter: k = 1 gives
// "form30.paste_a()".
void Form30::incolla(int k) {
    suono();
    std::string testo = svc::get().clipboard->text();
    if (!testo.empty()) c("Text" + n(k)).set_text(testo);
    fuoco_a();
    if (registra_in_scrittura(std::string("form30.paste_") + static_cast<char>('a' + k - 1) + "()"))
        coeff_modificato[1] = 0;
}

void Form30::incolla_a_Click() {
    incolla(1);
}
void Form30::incolla_b_Click() {
    incolla(2);
}
void Form30::incolla_c_Click() {
    incolla(3);
}
void Form30::incolla_d_Click() {
    incolla(4);
}
void Form30::incolla_e_Click() {
    incolla(5);
}

// Copies the stored value as rt::str renders it, not the displayed caption, so the full value goes
// to the clipboard.
void Form30::copia(double v) {
    suono();
    svc::get().clipboard->set_text(rt::str(v));
    fuoco_a();
}

void Form30::copia1a_Click() {
    copia(copia_re[1]);
}
void Form30::copia2a_Click() {
    copia(copia_re[2]);
}
void Form30::copia3a_Click() {
    copia(copia_re[3]);
}
void Form30::copia4a_Click() {
    copia(copia_re[4]);
}
void Form30::copia1b_Click() {
    copia(copia_im[1]);
}
void Form30::copia2b_Click() {
    copia(copia_im[2]);
}
void Form30::copia3b_Click() {
    copia(copia_im[3]);
}
void Form30::copia4b_Click() {
    copia(copia_im[4]);
}

// Remembers which root (1 to 4) the memory buttons mem_a to mem_d store next, and records the
// choice.
void Form30::scegli(int k) {
    suono();
    radice_scelta = static_cast<std::int16_t>(k);
    fuoco_a();
    registra_in_scrittura("form30.mem_" + n(k) + "(" + n(k) + ")");
}

void Form30::mem1_Click() {
    scegli(1);
}
void Form30::mem2_Click() {
    scegli(2);
}
void Form30::mem3_Click() {
    scegli(3);
}
void Form30::mem4_Click() {
    scegli(4);
}

// m from 0 to 3 selects memory a to d, and names it in the recording. During a program run the
// root index comes from the line argument, rounded half to even; for example "2.5" gives 2, and
// "7" gives 0, which stores nothing.
void Form30::memorizza(int m) {
    Shared& s = sh();
    suono();
    const char lettera = static_cast<char>('a' + m);
    registra_in_scrittura(std::string("form30.mem_") + lettera + "(" + n(radice_scelta) + ")");
    if (s.esecuzione_in_corso != 0) {
        double v = rt::round_even(rt::val(s.argomento_linea));
        radice_scelta = v >= 0 && v <= 4 ? static_cast<std::int16_t>(v) : 0;
    }
    if (radice_scelta >= 1 && radice_scelta <= 4) {
        // The real part goes to slot 1 and the imaginary part to slot 2 of the chosen five-element
        // memory.
        std::array<double, 5>* memorie[] = {&s.mem_a, &s.mem_b, &s.mem_c, &s.mem_d};
        (*memorie[m])[1] = radice_re[radice_scelta];
        (*memorie[m])[2] = radice_im[radice_scelta];
    }
    fuoco_a();
}

void Form30::mem_a_Click() {
    memorizza(0);
}
void Form30::mem_b_Click() {
    memorizza(1);
}
void Form30::mem_c_Click() {
    memorizza(2);
}
void Form30::mem_d_Click() {
    memorizza(3);
}

// Outside a program run it asks for confirmation, and any answer other than 1 keeps everything. It
// clears the root texts and coefficient boxes but leaves the echo and buttons as they are.
void Form30::Command1_Click() {
    suono();
    if (sh().esecuzione_in_corso == 0 &&
        ui::msgbox("Sicuro ?\r\nSure ?\r\nSicher ?\r\nSiguro ?", 1) != 1)
        return;
    for (int k = 1; k <= 4; ++k)
        c("sol" + n(k)).set_caption("");
    for (int k = 1; k <= 5; ++k)
        c("Text" + n(k)).set_text("");
}

// Degree-16 panel ---------------------------------------------------------------

void Form30::run_Click() {
    // A step-by-step run paused on a quotient resumes here. This test comes before the in_corsa_
    // test, because a paused run still has in_corsa_ set.
    if (scomposizione_sospesa == -1) {
        // The next step of a step-by-step run.
        scomposizione_sospesa = 0;
        suono();
        c("scomponi").set_visible(false);
        c("Label49").set_visible(false);
        cerca();
        return;
    }
    // While a search runs, turno processes events, so run can be pressed again; this guard ignores
    // that press.
    if (in_corsa_) return;
    suono();
    // The user's level is kept for pulizia, which may put the list back to it after the solver
    // raised it.
    livello_scelto_ = c("Precisione").list_index();
    c("Label49").set_visible(false);
    c("Label48").set_caption(c("Precisione").text());
    c("scomponi").set_visible(false);
    fuoco_se_libero(c("Text6", 0));
    // Clears the stop flag, so the fermato hook reports false until break or unload.
    interrotto = 0;
    for (const char* nome : {"run", "canc_m", "esci1"})
        c(nome).set_enabled(false);
    std::array<double, 17> a{};
    for (int k = 0; k <= 16; ++k) {
        // Slots 17 to 33 keep a copy of the coefficients that pulizia copies back into 0 to 16
        // when the run ends; a is the copy handed to the solver.
        coefficienti[k + 17] = coefficienti[k];
        a[k] = coefficienti[k];
        // Locks the coefficient boxes so they cannot be edited during the run.
        c("Text6", k).locked = true;
        // The rows of an earlier run go, texts and all: the state records
        // keep a hidden box's text, and a load shows every box that has one.
        for (const char* colonna : {"Text7", "Text8"}) {
            c(colonna, k).set_visible(false);
            c(colonna, k).set_text("");
        }
    }
    in_corsa_ = true;
    // When inizia reports false, no search is made; the run is reset at once.
    if (!risolutore.inizia(a, scomposizione == -1)) {
        // A stopped step-by-step run leaves the precision level chosen.
        pulizia(!(scomposizione == -1 && risolutore.interrotto()));
        return;
    }
    cerca();
}

// Runs the solver step by step until the run completes, fails or is stopped, or until a
// step-by-step run pauses.
void Form30::cerca() {
    using Esito = equazioni::Polinomio16::Esito;
    in_corsa_ = true;
    while (true) {
        std::optional<std::array<double, 2>> data;
        // In step-by-step mode a root typed in Text9 or Text10 goes to the solver as a given root
        // once; the boxes are emptied so the next step does not reuse it.
        if (scomposizione == -1 && (!c("Text9").text().empty() || !c("Text10").text().empty())) {
            data = std::array<double, 2>{radice_data_re, radice_data_im};
            c("Text9").set_text("");
            c("Text10").set_text("");
        }
        equazioni::Polinomio16::Passo p = risolutore.prossimo(data);
        // The window may have been unloaded while the step ran, since turno processes events; then
        // no control is touched.
        if (!loaded()) return;
        switch (p.esito) {
            case Esito::interrotto:
                // A stopped normal run resets the precision list to 0, while a stopped
                // step-by-step run restores the user's level.
                pulizia(scomposizione != -1);
                return;
            case Esito::non_trovata:
                svuota_righe_da_risolvere();
                ui::msgbox(equazioni::messaggio_non_trovata(sh().lingua));
                pulizia();
                return;
            case Esito::errore:
                svuota_righe_da_risolvere();
                ui::msgbox("Error nr." + rt::str(p.numero_errore) + ": " +
                           rt::error_description(p.numero_errore));
                pulizia();
                return;
            default:
                break;
        }
        // Each found root is shown as it arrives; in a normal run the loop then asks for the next
        // one.
        mostra_passo(p);
        if (p.esito == Esito::completo) {
            pulizia();
            return;
        }
        if (scomposizione == -1) {
            // "break" pressed while the step was searched for: the run ends
            // with the roots found before it, and waits for nothing.
            if (interrotto == -1) {
                pulizia(false);
                return;
            }
            // Pauses the run: it shows the quotient's coefficients 0 to grado on white, the
            // scomponi key, and the check value in Label49, and returns with in_corsa_ still set
            // until run resumes the run.
            scomposizione_sospesa = -1;
            const int grado = risolutore.grado();
            for (int k = 0; k <= grado; ++k) {
                ui::Control& t = c("Text7", k);
                t.set_text(rt::trim(formatta(risolutore.coefficienti()[k])));
                t.set_back_color(kBiancoQuoziente);
                t.set_visible(true);
            }
            c("scomponi").set_visible(true);
            ui::Control& controllo = c("Label49");
            controllo.set_caption(formatta(risolutore.controllo()));
            controllo.set_visible(true);
            return;
        }
    }
}

// The rows of the degree a run leaves unsolved (a step-by-step run shows its
// quotient there): a run that ends without those roots shows nothing in them.
void Form30::svuota_righe_da_risolvere() {
    for (int k = 0; k <= risolutore.grado(); ++k)
        for (const char* colonna : {"Text7", "Text8"}) {
            c(colonna, k).set_visible(false);
            c(colonna, k).set_text("");
        }
}

// A complex step fills rows r and r-1 with a conjugate pair; a real step fills only row r.
// Example: re = 0 and im = 2 at r = 5 hide Text7 rows 5 and 4, and Text8 shows "2" in row 5 and
// "-2" in row 4.
void Form30::mostra_passo(const equazioni::Polinomio16::Passo& p) {
    const int r = p.riga;
    auto grigio = [&](ui::Control& t, const std::string& testo) {
        t.set_text(testo);
        t.set_back_color(kGrigioRisultato);
        t.set_visible(true);
    };
    if (p.complessa) {
        for (int riga : {r, r - 1}) {
            ui::Control& t = c("Text7", riga);
            if (p.re == 0) {
                t.set_visible(false);
                t.set_text("");
            } else {
                grigio(t, rt::trim(formatta(p.re)));
            }
        }
        grigio(c("Text8", r), rt::trim(formatta(p.im)));
        grigio(c("Text8", r - 1), rt::trim(formatta(-p.im)));
    } else {
        grigio(c("Text7", r), rt::trim(formatta(p.re)));
        c("Text8", r).set_text("");
        c("Text8", r).set_visible(false);
    }
}

// Ends a run. The flags are cleared before the loaded test, so a run ended by unload still leaves
// them reset.
void Form30::pulizia(bool azzera_precisione) {
    in_corsa_ = false;
    interrotto = 0;
    if (!loaded()) return;
    for (int k = 0; k <= 16; ++k) {
        // Puts back the coefficients saved when the run started and unlocks their boxes.
        coefficienti[k] = coefficienti[k + 17];
        c("Text6", k).locked = false;
    }
    ui::Control& t7 = c("Text7", 0);
    t7.set_text("");
    t7.set_back_color(kGrigioRisultato);
    t7.set_visible(false);
    c("Text8", 0).set_text("");
    // Both step-mode flags reset, so the next run is a normal one unless scomponi is pressed.
    scomposizione = 0;
    scomposizione_sospesa = 0;
    c("scomponi").set_visible(true);
    for (const char* nome : {"run", "canc_m", "esci1"}) {
        c(nome).set_visible(true);
        c(nome).set_enabled(true);
    }
    // The list shows the level a step-by-step run raised it to while the run
    // goes; the next run starts from the level the user chose, not from that.
    livello_da_codice_ = true;
    c("Precisione").set_list_index(azzera_precisione ? 0 : livello_scelto_);
    livello_da_codice_ = false;
}

// Selects step-by-step mode, then starts a new run through run_Click; scomposizione_sospesa is 0
// here, so no paused run is resumed.
void Form30::scomponi_Click() {
    suono();
    scomposizione = -1;
    c("scomponi").set_visible(false);
    c("Label48").set_caption(c("Precisione").text());
    run_Click();
}

// Sets interrotto to -1, which the fermato hook reports to the solver, so a search in progress
// stops at its next turn.
void Form30::break_Click() {
    suono();
    fuoco_se_libero(c("Text6", 0));
    interrotto = -1;
    // A step-by-step run waiting for its next step ends at once.
    if (scomposizione == -1 && scomposizione_sospesa == -1) pulizia(false);
}

// After confirmation outside a program run, empties all 17 rows and zeroes every slot of
// coefficienti, saved copies included.
void Form30::canc_m_Click() {
    Shared& s = sh();
    suono();
    fuoco_se_libero(c("Text6", 0));
    if (s.esecuzione_in_corso == 0 &&
        ui::msgbox("Sicuro ?\r\n      Sure ?\r\n            Sicher ?\r\n                  Siguro ?",
                   1) != 1)
        return;
    registra_in_scrittura("form30.canc_m()");
    for (int k = 0; k <= 16; ++k) {
        c("Text6", k).set_text("");
        c("Text7", k).set_text("");
        c("Text8", k).set_text("");
        c("Text7", k).set_visible(false);
        c("Text8", k).set_visible(false);
    }
    coefficienti.fill(0);
}

// Changes made by code are ignored, so only a user's pick becomes livello_scelto_.
void Form30::Precisione_Click() {
    if (livello_da_codice_) return;
    suono();
    livello_scelto_ = c("Precisione").list_index();
}

// Switches the solver's representation: a verso_polare of -1 converts to rectangular form, and any
// other value converts to polar form.
void Form30::trasforma() {
    if (risolutore.verso_polare == -1)
        risolutore.a_rettangolare();
    else
        risolutore.a_polare();
}

// Marks the coefficients as edited, so the next focus loss of a Text6 box reads its box.
void Form30::Text6_Change(int /*index*/) {
    coeff_invariato = 0;
}

void Form30::Text6_GotFocus(int index) {
    c("Text6", index).select_all();
}

// Reads and reformats the box only after an edit; an empty box is not read and its slot keeps its
// value. The flag is then set again, so a focus loss without an edit changes nothing.
void Form30::Text6_LostFocus(int index) {
    ui::Control& t = c("Text6", index);
    if (coeff_invariato != -1 && !t.text().empty()) {
        coefficienti[index] = rt::val(t.text());
        t.set_text(formatta(coefficienti[index]));
    }
    coeff_invariato = -1;
}

// Copies the box text through numero_da_copiare, the same conversion parte_data and applica read
// with.
void Form30::Text7_DblClick(int index) {
    svc::get().clipboard->set_text(equazioni::numero_da_copiare(c("Text7", index).text()));
}

void Form30::Text8_DblClick(int index) {
    svc::get().clipboard->set_text(equazioni::numero_da_copiare(c("Text8", index).text()));
}

// Runs on every change, including mostra_passo's, so each non-blank imaginary part shown goes to
// the clipboard.
void Form30::Text8_Change(int index) {
    // An emptied box leaves the clipboard alone.
    const std::string& t = c("Text8", index).text();
    if (rt::trim(t).empty()) return;
    svc::get().clipboard->set_text(equazioni::numero_da_copiare(t));
}

void Form30::Text9_GotFocus() {
    c("Text9").select_all();
}

void Form30::Text10_GotFocus() {
    c("Text10").select_all();
}

// A typed root part: the box shows the value it was read as. The text is read
// with its last "," or "." as the decimal point, so that reading the shown
// value again (grouped, or with a decimal comma) gives the same number.
void Form30::parte_data(const char* nome, double& parte) {
    // An empty box gives 0 and stays empty; any other text is shown again as formatted.
    ui::Control& t = c(nome);
    parte = t.text().empty() ? 0 : rt::val(equazioni::numero_da_copiare(t.text()));
    if (!t.text().empty()) t.set_text(formatta(parte));
}

void Form30::Text9_LostFocus() {
    parte_data("Text9", radice_data_re);
}

void Form30::Text10_LostFocus() {
    parte_data("Text10", radice_data_im);
}

// Frame -------------------------------------------------------------------------

void Form30::altezza_normale() {
    // The compact height wins over the upper panel; otherwise the upper panel's height applies
    // when it is open.
    set_height(compatta == -1            ? kAltezzaCompatta
               : pannello_superiore != 0 ? kAltezzaSuperiore
                                         : kAltezzaNormale);
}

// Marks the window open in the shared state and sets the height from the saved compact flag before
// the state is read; applica may then enlarge the window for Frame1.
void Form30::Form_Load() {
    Shared& s = sh();
    s.finestra_eq = -1;
    compatta = leggi_flag_mostrato("pice");
    altezza_normale();
    leggi_stato();
    // Resets the list to level 0 with the code flag set, so Precisione_Click does not store it as
    // the user's level.
    livello_da_codice_ = true;
    c("Precisione").set_list_index(0);
    livello_da_codice_ = false;
    // In program view, every copy and memory button is shown whether or not its root exists.
    if (s.vista_programma != 0) {
        for (int k = 1; k <= 4; ++k)
            for (const std::string& nome :
                 {"copia" + n(k) + "a", "copia" + n(k) + "b", "mem" + n(k)})
                c(nome).set_visible(true);
    }
}

// Marks the window closed and sets interrotto to -1, so a running search stops. It then saves the
// window's place under "EQ", the compact flag as "-1" or "0", and the window state.
void Form30::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    auto& store = *svc::get().store;
    s.finestra_eq = 0;
    // A run in progress ends at its next turn.
    interrotto = -1;
    salva_posto_finestra(*this, "EQ");
    store.save(kApp, kSezione, "pice", compatta == -1 ? "-1" : "0");
    scrivi_stato();
}

// Keeps the window on top when the shared primo_piano is -1, matches the menu check to it, and
// reapplies the language and sound menu.
void Form30::Form_Activate() {
    Shared& s = sh();
    sopra_con_principale(this, s.primo_piano == -1);
    c("sempre").set_checked(s.primo_piano == -1);
    fuoco_a();
    spunta_menu_suono(*this);
    ling30();
}

// Sets each caption from its localized text number; incolla_a to incolla_e take texts 98 to 102,
// and the help context is 14000 plus the language offset.
void Form30::ling30() {
    Shared& s = sh();
    set_caption(testo(97));
    help_context = 14000 + s.offset_lingua;
    c("calcola").set_caption(testo(94));
    for (int k = 1; k <= 4; ++k)
        c("mem" + n(k)).set_caption(testo(16));
    c("Label26").set_caption(testo(57));
    for (int k = 0; k < 5; ++k)
        c(std::string("incolla_") + static_cast<char>('a' + k)).set_caption(testo(98 + k));
    c("sup").set_caption(testo(103));
    c("esci").set_caption(testo(91));
    c("esci1").set_caption(testo(91));
    c("suono").set_caption(testo(37));
    c("suo").set_caption(testo(38));
    c("suo1").set_caption(testo(39));
    c("suo2").set_caption(testo(40));
    c("piano").set_caption(testo(56));
    c("sempre").set_caption(testo(56));
    c("ingombro").set_caption(testo(92));
    c("scomponi").set_caption(testo(177));
    c("Label47").set_caption(testo(1136));

    // Colours never chosen in the colours window are all 0 (black on black):
    // the window then keeps its own readable colours.
    if (s.colore_eq_sfondo == 0 && s.colore_eq_testo == 0 && s.colore_eq_off == 0 &&
        s.colore_eq_canc == 0)
        return;
    // Chosen colours: the form and Frame1 take the background and text colours, the exit keys take
    // the off colour, and canc_m and Command1 take the clear colour.
    const std::int32_t sfondo = rgb(s.colore_eq_sfondo), scritta = rgb(s.colore_eq_testo);
    set_back_color(sfondo);
    set_fore_color(scritta);
    c("Frame1").set_back_color(sfondo);
    c("Frame1").set_fore_color(scritta);
    for (const char* nome : {"esci", "esci1"})
        c(nome).set_back_color(rgb(s.colore_eq_off));
    for (const char* nome : {"canc_m", "Command1"})
        c(nome).set_back_color(rgb(s.colore_eq_canc));
    // Every label takes the text colour except Label48 and Label49, which keep their own.
    for (const auto& controllo : controls()) {
        if (controllo->kind() != ui::Kind::Label) continue;
        if (controllo->name() == "Label48" || controllo->name() == "Label49") continue;
        controllo->set_fore_color(scritta);
    }
}

// Flips the menu check and passes both its new state and the shared setting to
// commuta_primo_piano.
void Form30::sempre_Click() {
    ui::Control& m = c("sempre");
    m.set_checked(!m.checked());
    commuta_primo_piano(this, m.checked(), sh().primo_piano == -1);
}

// Toggles between -1 (compact) and 0, then resizes through altezza_normale.
void Form30::ingombro_Click() {
    suono();
    compatta = compatta == -1 ? 0 : -1;
    altezza_normale();
}

// The three sound entries pass 2, 1 and 0 to scegli_suono.
void Form30::suo_Click() {
    scegli_suono(*this, 2);
}
void Form30::suo1_Click() {
    scegli_suono(*this, 1);
}
void Form30::suo2_Click() {
    scegli_suono(*this, 0);
}

// Opens the upper panel; pannello_superiore at -1 makes altezza_normale keep the taller height.
void Form30::sup_Click() {
    suono();
    pannello_superiore = -1;
    set_height(kAltezzaSuperiore);
    c("Frame1").set_visible(true);
    fuoco_se_libero(c("Text6", 0));
}

// Closes the upper panel to kAltezzaDopoSuperiore rather than to the normal height.
void Form30::esci1_Click() {
    suono();
    pannello_superiore = 0;
    set_height(kAltezzaDopoSuperiore);
    c("Frame1").set_visible(false);
}

// Records the exit, writes the exit caption without its accelerator and " EQ" to the tape, then
// unloads and hands focus to the main window when it is loaded.
void Form30::esci_Click() {
    suono();
    registra_in_scrittura("form30.esci()");
    tape_operazione_principale(senza_accelerazione(c("esci").caption()) + " EQ");
    unload();
    if (Form1* f = principale_caricata()) fuoco_se_libero(*f);
}

// State file --------------------------------------------------------------------

equazioni::StatoEquazioni Form30::stato() const {
    // Gathers the root arrays, the solver's working values, and every box text, caption, left edge
    // and visibility into one record; controls are reached through a non-const reference.
    auto& self = const_cast<Form30&>(*this);
    equazioni::StatoEquazioni s;
    const auto& r = risolutore;
    s.reale_complesso = r.ultimo_reale_complesso();
    s.radice_scelta = radice_scelta;
    s.radice_re = radice_re;
    s.radice_im = radice_im;
    s.copia_re = copia_re;
    s.copia_im = copia_im;
    s.immaginario_eq = immaginario_eq;
    s.valore_eq = valore_eq;
    s.testo_eq = testo_eq;
    s.compatta = compatta;
    s.coeff_invariato = coeff_invariato;
    // Slot 33 is the saved copy of coefficient 16 taken at the start of a run.
    s.coefficiente33 = coefficienti[33];
    s.quoziente16 = r.quoziente16;
    s.z_re = r.z_re;
    s.z_im = r.z_im;
    s.prova_re = r.prova_re;
    s.prova_im = r.prova_im;
    s.modulo_conv = r.conv.modulo;
    s.angolo_conv = r.conv.angolo;
    s.parte_re = r.parte_re;
    s.parte_im = r.parte_im;
    s.modulo_p = r.mp;
    s.angolo_p = r.tp;
    s.modulo_d = r.md;
    s.angolo_d = r.td;
    s.passo_re = r.passo_re;
    s.passo_im = r.passo_im;
    s.somma_p_re = r.p_re;
    s.somma_p_im = r.p_im;
    s.somma_d_re = r.d_re;
    s.somma_d_im = r.d_im;
    s.somma_pp_re = r.pp_re;
    s.somma_pp_im = r.pp_im;
    s.verso_polare = static_cast<std::int16_t>(r.verso_polare);
    s.interrotto = interrotto;
    s.pannello_superiore = pannello_superiore;
    // All 17 rows are saved even when hidden, which is why run_Click empties the rows of an
    // earlier run.
    for (int k = 0; k <= 16; ++k) {
        s.text6[k] = self.c("Text6", k).text();
        s.text7[k] = self.c("Text7", k).text();
        s.text8[k] = self.c("Text8", k).text();
    }
    for (int k = 0; k < 5; ++k)
        s.coefficienti[k] = self.c("Text" + n(k + 1)).text();
    // Saves 12 echo labels; only those with eco_con_didascalia keep a caption, and all keep their
    // left edge and visibility.
    for (int i = 0; i < 12; ++i) {
        ui::Control& l = self.c(equazioni::kEtichetteEco[i]);
        if (equazioni::eco_con_didascalia(i)) s.eco[i].didascalia = l.caption();
        s.eco[i].sinistra = l.left();
        s.eco[i].visibile = visibilita(l);
    }
    for (int i = 0; i < 3; ++i)
        s.mem_visibili[i] = visibilita(self.c("mem" + n(i + 2)));
    for (int i = 0; i < 7; ++i)
        s.copia_visibili[i] = visibilita(self.c(kChiaviCopia[i]));
    for (int i = 0; i < 4; ++i) {
        s.sol[i] = self.c("sol" + n(i + 1)).caption();
        s.sol_visibili[i] = visibilita(self.c("sol" + n(i + 1)));
        s.nomi_visibili[i] = visibilita(self.c(kNomiRadici[i]));
    }
    s.label10_visibile = visibilita(self.c("Label10"));
    s.frame1_visibile = visibilita(self.c("Frame1"));
    // The level is kept as the number Label48's caption reads as.
    s.livello = rt::val(self.c("Label48").caption());
    return s;
}

// Sets back what stato gathered, in the same fields and with -1/0 visibility read as any non-zero
// value meaning shown.
void Form30::applica(const equazioni::StatoEquazioni& s) {
    auto& r = risolutore;
    radice_scelta = s.radice_scelta;
    radice_re = s.radice_re;
    radice_im = s.radice_im;
    copia_re = s.copia_re;
    copia_im = s.copia_im;
    immaginario_eq = s.immaginario_eq;
    valore_eq = s.valore_eq;
    testo_eq = s.testo_eq;
    coefficienti[33] = s.coefficiente33;
    r.quoziente16 = s.quoziente16;
    r.z_re = s.z_re;
    r.z_im = s.z_im;
    r.prova_re = s.prova_re;
    r.prova_im = s.prova_im;
    r.conv = {s.modulo_conv, s.angolo_conv};
    r.parte_re = s.parte_re;
    r.parte_im = s.parte_im;
    r.mp = s.modulo_p;
    r.tp = s.angolo_p;
    r.md = s.modulo_d;
    r.td = s.angolo_d;
    r.passo_re = s.passo_re;
    r.passo_im = s.passo_im;
    r.p_re = s.somma_p_re;
    r.p_im = s.somma_p_im;
    r.d_re = s.somma_d_re;
    r.d_im = s.somma_d_im;
    r.pp_re = s.somma_pp_re;
    r.pp_im = s.somma_pp_im;
    r.verso_polare = s.verso_polare;
    interrotto = s.interrotto;
    pannello_superiore = s.pannello_superiore;
    for (int k = 0; k <= 16; ++k) {
        c("Text6", k).set_text(s.text6[k]);
        // The box shows the value formatted: its last mark is the decimal one.
        coefficienti[k] = rt::val(equazioni::numero_da_copiare(s.text6[k]));
        c("Text7", k).set_text(s.text7[k]);
        c("Text8", k).set_text(s.text8[k]);
    }
    coeff_invariato = s.coeff_invariato;
    for (int k = 0; k < 5; ++k)
        c("Text" + n(k + 1)).set_text(s.coefficienti[k]);
    for (int i = 0; i < 12; ++i) {
        ui::Control& l = c(equazioni::kEtichetteEco[i]);
        if (equazioni::eco_con_didascalia(i)) {
            l.set_caption(s.eco[i].didascalia);
            // Widths are not saved, so each captioned label's width is measured again from its
            // caption.
            l.set_width(larghezza_testo(l));
        }
        l.set_left(static_cast<int>(s.eco[i].sinistra));
        l.set_visible(s.eco[i].visibile != 0);
    }
    for (int i = 0; i < 3; ++i)
        c("mem" + n(i + 2)).set_visible(s.mem_visibili[i] != 0);
    for (int i = 0; i < 7; ++i)
        c(kChiaviCopia[i]).set_visible(s.copia_visibili[i] != 0);
    for (int i = 0; i < 4; ++i) {
        c("sol" + n(i + 1)).set_caption(s.sol[i]);
        c("sol" + n(i + 1)).set_visible(s.sol_visibili[i] != 0);
        c(kNomiRadici[i]).set_visible(s.nomi_visibili[i] != 0);
    }
    c("Label10").set_visible(s.label10_visibile != 0);
    c("Frame1").set_visible(s.frame1_visibile != 0);
    // An open upper panel needs the taller height; otherwise the height Form_Load set stays.
    if (s.frame1_visibile != 0) set_height(kAltezzaSuperiore);
    // Any Text7 or Text8 box with text is shown, whatever its saved visibility.
    for (int k = 0; k <= 16; ++k) {
        if (!c("Text7", k).text().empty()) c("Text7", k).set_visible(true);
        if (!c("Text8", k).text().empty()) c("Text8", k).set_visible(true);
    }
    c("Label48").set_caption(rt::cstr(s.livello));
}

// The state is applied only when the records read succeeds, so a missing or unreadable record
// leaves the window as Form_Load set it.
void Form30::leggi_stato() {
    equazioni::StatoEquazioni s;
    if (recordi.leggi(name(),
                      [&](const rt::RecordBuffer& file) { return equazioni::leggi(file, s); }))
        applica(s);
}

// Writes the record built by stato at the moment of the call.
void Form30::scrivi_stato() {
    recordi.scrivi([&](rt::RecordBuffer& file) { equazioni::scrivi(file, stato()); });
}

}  // namespace calc
