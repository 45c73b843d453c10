/*
 * Computes a numeric integral or derivative of the formula in the main window's display, from a
 * small dialog. apri switches the dialog between derivative mode (step box only) and integral mode
 * (limits plus a choice of rule). coeff_ok_Click checks the input, locks the main panel and hands
 * off to calcola_derivata or calcola_integrale. Both evaluate the formula at each point by writing
 * x into the shared box and running the main window's equals handler. fine_calcolo, annulla and
 * pannello_libero then undo the shared state. calcolo_in_corso at -1 marks a running integral, and
 * g_derivata holds the mode between apri and the click.
 */
#include "calc/formula/form33.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/formula/integrali.h"
#include "calc/formula/pannello.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {

namespace {

using ui::Kind;
namespace spec = ui::spec;
namespace fx = formula;

// Client width and height; move adds the frame sizes to them.
constexpr int kLarghezza = 2160;
constexpr int kAltezza = 2880;
// Width of barra when the fraction done is 1; it starts 3 units inside portabarra, which is 1940
// wide.
constexpr int kBarraPiena = 1934;
// Length limit passed to registra_in_scrittura with every recorded line.
constexpr std::size_t kLineaMassima = 28;

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::Label, "Label1", -1, "", 60, 90, 220, 240, "a"},
    {Kind::TextBox, "coeff_a", -1, "", 300, 60, 1800, 300, ""},
    {Kind::Label, "Label2", -1, "", 60, 420, 220, 240, "b"},
    {Kind::TextBox, "coeff_b", -1, "", 300, 390, 1800, 300, ""},
    {Kind::Label, "delta", -1, "", 60, 750, 220, 240, "/\\", spec::Hidden},
    {Kind::Label, "Label6", -1, "", 60, 750, 1080, 240, "Precisione", spec::Hidden},
    {Kind::TextBox, "intervallo", -1, "", 1140, 720, 960, 300, "", spec::Hidden},
    {Kind::Frame, "scelta", -1, "", 60, 1060, 2040, 860, ""},
    {Kind::Option, "Option1", -1, "scelta", 60, 60, 260, 240, ""},
    {Kind::Label, "Label3", -1, "scelta", 360, 60, 1620, 240, "Gaussiana"},
    {Kind::Option, "Option2", -1, "scelta", 60, 320, 260, 240, ""},
    {Kind::Label, "Label4", -1, "scelta", 360, 320, 1620, 240, "Simpson"},
    {Kind::Option, "Option3", -1, "scelta", 60, 580, 260, 240, ""},
    {Kind::Label, "Label5", -1, "scelta", 360, 580, 1620, 240, "numerico"},
    {Kind::TextBox, "Text1", -1, "", 60, 1980, 2040, 300, ""},
    {Kind::Button, "coeff_ok", -1, "", 60, 2340, 1000, 360, "&calcola", spec::Hidden},
    {Kind::Button, "esci", -1, "", 1100, 2340, 1000, 360, "&esci"},
    {Kind::Label, "portabarra", -1, "", 60, 2730, 1940, 110, "", spec::Hidden},
    {Kind::Label, "barra", -1, "", 63, 2736, 15, 98, "", spec::Hidden},
};
// clang-format on

// The main window (the one loaded, whatever its class).
Form1& principale() {
    // Uses the main window that is already loaded, and asks the application for a Form1 only when
    // there is none.
    if (Form1* p = principale_caricata()) return *p;
    return ui::app().form<Form1>();
}

// True when the text holds at least one non-blank character, so "   " counts as empty.
bool pieno(const std::string& t) {
    return !rt::trim(t).empty();
}

// Turns a number into text with the padding trimmed; this is how x is written into the evaluator's
// box.
std::string testo_numero(double v) {
    return rt::trim(rt::str(v));
}

// Whether this window drives a derivative; kept apart from the evaluator's
// flags, which are set only while a computation runs.
bool g_derivata = false;

}  // namespace

// If neither grde nor grna is checked, grna is checked, so one of the two is always left checked
// after a result or a cancel.
void regola_menu_angoli() {
    Form1& f = principale();
    if (!f.c("grde").checked() && !f.c("grna").checked()) f.c("grna").set_checked(true);
}

// Starts with Option1, the Gaussian rule, selected and with Text1 read-only. Every handler is
// wired here, and the window stays hidden until apri shows it.
Form33::Form33() : ui::Form("Form33") {
    build(kLayout);
    border_style = 4;
    control_box = false;
    min_button = false;
    max_button = false;
    c("Option1").set_value(1);
    c("Text1").locked = true;
    c("Text1").tab_stop = false;
    c("portabarra").set_back_color(0xFFFFFF);
    c("barra").set_back_color(0x800000);
    c("esci").on_click = [this] { esci_Click(); };
    c("coeff_ok").on_click = [this] { coeff_ok_Click(); };
    c("Option1").on_click = [this] { Option1_Click(); };
    c("Option2").on_click = [this] { Option2_Click(); };
    c("Option3").on_click = [this] { Option3_Click(); };
    c("coeff_a").on_change = [this] { coeff_a_Change(); };
    c("coeff_b").on_change = [this] { coeff_b_Change(); };
    c("intervallo").on_change = [this] { intervallo_Change(); };
    c("coeff_a").on_lost_focus = [this] { coeff_a_LostFocus(); };
    c("coeff_b").on_lost_focus = [this] { coeff_b_LostFocus(); };
    c("intervallo").on_lost_focus = [this] { intervallo_LostFocus(); };
    for (const char* nome : {"coeff_a", "coeff_b", "intervallo"}) {
        std::string n = nome;
        // Each name is copied into a string owned by the closure, so the handler does not depend
        // on the loop variable.
        c(nome).on_got_focus = [this, n] { seleziona_tutto(n.c_str()); };
    }
    set_caption("");
    move(0, 0, kLarghezza + frame_width(), kAltezza + frame_height());
    set_visible(false);
}

// Only the Form33 instance held by the application is configured and shown; the flag set here
// decides which computation coeff_ok_Click runs later.
void Form33::apri(bool derivata) {
    Form1& f = principale();
    Form33& w = ui::app().form<Form33>();
    g_derivata = derivata;
    // Beside the main window and the open windows, off the formula panel's
    // keys. Open already, it stays where it is.
    if (!w.visible()) ui::place_beside(w, f);
    if (derivata) {
        for (const char* nome : {"Label1", "Label2", "coeff_a", "coeff_b", "delta", "scelta"})
            w.c(nome).set_visible(false);
        w.c("Label6").set_visible(true);
        w.c("intervallo").set_visible(true);
        // A derivative always starts from a step of 0.0001.
        w.c("intervallo").set_text("0.0001");
    } else {
        // Opened for a derivative before: the integral's controls come back.
        for (const char* nome : {"Label1", "Label2", "coeff_a", "coeff_b", "scelta"})
            w.c(nome).set_visible(true);
        w.c("Label6").set_visible(false);
        // The step box is needed only by Simpson's and the midpoint rule, that is, when Option1 is
        // off.
        const bool passo = w.c("Option1").value() == 0;
        w.c("delta").set_visible(passo);
        w.c("intervallo").set_visible(passo);
        // With the Gaussian rule no step is used, so any leftover value is cleared.
        if (!passo) w.c("intervallo").set_text("");
        // Recomputes whether calcola is shown from the two limits; this also marks a field as
        // edited.
        w.coeff_a_Change();
    }
    w.show();
}

// Changes only the mode flag; the controls keep whatever layout apri last gave them.
void Form33::imposta_derivata(bool derivata) {
    g_derivata = derivata;
}

void Form33::Form_Load() {
    c("intervallo").set_visible(false);
    c("delta").set_visible(false);
    ling33();
    calcolo_in_corso = 0;
    campo_modificato = 0;
    testo_w_salvato.clear();
    // Cleared so that fine_calcolo and the error handler treat the window as open again.
    chiusa_ = false;
}

// Applies the same on-top state first with the main window as the target, then with this one.
// Which handler runs is decided by s.primo_piano being -1.
void Form33::Form_Activate() {
    Shared& s = sh();
    s.finestra_primo_piano = &principale();
    if (s.primo_piano == -1) {
        in_primo_piano();
        s.finestra_primo_piano = this;
        in_primo_piano();
    } else {
        non_in_primo_piano();
        s.finestra_primo_piano = this;
        non_in_primo_piano();
    }
    ling33();
}

void Form33::ling33() {
    // Picks text 10008 when radianti is 1 and 10007 otherwise, and drops the first character of
    // any text longer than one character.
    const std::string& unita = testo(sh().radianti == 1 ? 10008 : 10007);
    c("Text1").set_text(unita.size() > 1 ? unita.substr(1) : unita);
    // While a computation runs the button keeps its cancel caption.
    if (calcolo_in_corso == 0) c("coeff_ok").set_caption(testo(94));
    c("esci").set_caption(testo(91));
    c("Label5").set_caption(testo(95));
    c("Label6").set_caption(testo(96));
}

// Re-enables the main panel and sets chiusa_, so that later cleanup does not unload the window a
// second time.
void Form33::Form_Unload(int&) {
    // Closing while a computation runs cancels it first.
    if (calcolo_in_corso == -1) annulla();
    sh().calcolo_esterno = 0;
    Form1& f = principale();
    f.c("display").set_enabled(true);
    f.c("Frame2").set_enabled(true);
    chiusa_ = true;
}

void Form33::esci_Click() {
    suono_tasto();
    unload();
}

// The Gaussian rule takes no step, so its box is hidden.
void Form33::Option1_Click() {
    suono_tasto();
    c("delta").set_visible(false);
    c("intervallo").set_visible(false);
}

void Form33::Option2_Click() {
    suono_tasto();
    c("delta").set_visible(true);
    c("intervallo").set_visible(true);
    // Simpson's and the midpoint rule both start from a step of 0.01.
    c("intervallo").set_text("0.01");
}

void Form33::Option3_Click() {
    Option2_Click();
}

void Form33::coeff_a_Change() {
    // The -1 marks the field as edited for registra_casella. calcola is shown only when both
    // limits are non-blank.
    campo_modificato = -1;
    c("coeff_ok").set_visible(pieno(c("coeff_a").text()) && pieno(c("coeff_b").text()));
}

void Form33::coeff_b_Change() {
    coeff_a_Change();
}

void Form33::intervallo_Change() {
    // Here the button depends on the step box alone.
    c("coeff_ok").set_visible(pieno(c("intervallo").text()));
    campo_modificato = -1;
}

void Form33::seleziona_tutto(const char* nome) {
    c(nome).select_all();
}

// Records a field only if it changed since the last record. For example, coeff_a holding " 2 " is
// recorded as "coeff_a(2)". The flag is then cleared either way.
void Form33::registra_casella(const char* nome) {
    if (campo_modificato != 0)
        registra_in_scrittura(std::string(nome) + "(" + rt::trim(c(nome).text()) + ")",
                              kLineaMassima);
    campo_modificato = 0;
}

void Form33::coeff_a_LostFocus() {
    registra_casella("coeff_a");
}
void Form33::coeff_b_LostFocus() {
    registra_casella("coeff_b");
}
void Form33::intervallo_LostFocus() {
    registra_casella("intervallo");
}

// Computation ----------------------------------------------------------------------------

bool Form33::valuta_testo(const std::string& testo, double& valore) {
    // Evaluates the text by putting it in the main display, so the caller must put the formula
    // back afterwards. On failure valore is left untouched.
    Form1& f = principale();
    f.c("display").set_text(testo);
    // Cleared so the text just placed is checked again rather than taken as already checked.
    sh().formula_controllata[sh().livello] = 0;
    fx::Esito e = valuta();
    if (!e.ok()) return false;
    valore = e.valore;
    return true;
}

fx::Esito Form33::valuta() {
    Form1& f = principale();
    Shared& s = sh();
    f.errore_formula = 0;
    s.errore_segnalato = 0;
    f.uguale_Click();
    // Lets queued interface events run, a cancel click among them, before the error flags are
    // read.
    ui::app().do_events();
    fx::Esito e;
    // Any error flag at -1 or a nonzero interruption turns the result into a riduzione, which the
    // callers treat as a failure.
    if (f.errore_formula == -1 || s.errore_integrale == -1 || s.errore_segnalato == -1 ||
        f.interruzione != 0) {
        e.tipo = fx::Tipo::riduzione;
        return e;
    }
    e.valore = f.risultato_formula;
    return e;
}

fx::Esito Form33::punto(double x) {
    // The point is written as text into the level's first box, and then the formula in the display
    // is evaluated again.
    sh().caselle_livello[0] = testo_numero(x);
    return valuta();
}

void Form33::coeff_ok_Click() {
    Shared& s = sh();
    Form1& f = principale();
    suono_tasto();
    // A click while an integral runs is a cancel, since the caption then reads annulla.
    if (calcolo_in_corso == -1) {
        annulla();
        return;
    }
    // 2 is Simpson's rule, 3 is Option3's rule, and 1 covers any other case, the Gaussian rule.
    const int regola = c("Option2").value() != 0 ? 2 : c("Option3").value() != 0 ? 3 : 1;
    // When recording returns true the window closes without computing anything.
    if (registra_in_scrittura(g_derivata ? std::string("derivata()")
                                         : "integrale(" + std::to_string(regola) + ")")) {
        unload();
        return;
    }
    std::string passo = c("intervallo").text();
    // Accepts a decimal comma, so "0,01" is read as 0.01.
    for (char& ch : passo)
        if (ch == ',') ch = '.';
    double fattore = 0;
    try {
        fattore = rt::val(passo);
    } catch (const rt::RuntimeError&) {
        // Unreadable text becomes 0, which the check below refuses whenever a step is needed.
        fattore = 0;
    }
    // Skipped for derivatives and for the Gaussian rule. A step of 0, -1 or "abc", or an upper
    // limit starting with i or I, stops Simpson's and the midpoint rule here.
    if (!g_derivata && c("Option1").value() == 0 &&
        (!(fattore > 0) || !std::isfinite(fattore) ||
         rt::trim(c("coeff_b").text()).substr(0, 1) == "I" ||
         rt::trim(c("coeff_b").text()).substr(0, 1) == "i")) {
        // Simpson's and the midpoint rule need a positive step and a finite
        // upper limit: refused before anything changes.
        svc::get().sound->beep();
        ui::msgbox(testo(11502) + "\n" + testo(11501) + " 5: " + fx::descrizione_errore(5));
        return;
    }
    f.c("display").set_enabled(false);
    f.c("Frame2").set_enabled(false);
    const int l = s.livello;
    s.formula_controllata[l] = 0;
    s.caselle_controllate[l][0] = 0;
    // Saved so pannello_libero can put the box back after the points have overwritten it.
    testo_w_salvato = s.caselle_livello[0];
    // Kept so the handler below can restore the display if an exception leaves an evaluated text
    // in it.
    const std::string formula = f.c("display").text();
    try {
        if (g_derivata)
            calcola_derivata(fattore);
        else
            calcola_integrale(fattore);
    } catch (const rt::RuntimeError& err) {
        // An unexpected failure: reported, and the panel, w and the driver
        // flags are put back as after any other exit.
        svc::get().sound->beep();
        calcolo_in_corso = 0;
        if (!chiusa_) c("coeff_ok").set_caption(testo(94));
        if (f.c("display").text() != formula) f.c("display").set_text(formula);
        pannello_libero();
        s.errore_integrale = 0;
        s.errore_segnalato = 0;
        regola_menu_angoli();
        ui::msgbox(testo(11502) + "\n" + testo(11501) + " " + std::to_string(err.number()) + ": " +
                   fx::descrizione_errore(err.number()));
    }
}

// The step is not checked in derivative mode, so 0 can arrive here and come back from fx::derivata
// as code 1.
void Form33::calcola_derivata(double passo) {
    Shared& s = sh();
    Form1& f = principale();
    const std::string formula = f.c("display").text();
    s.calcolo_integrale = -1;
    s.calcolo_esterno = 0;
    // w's own text gives x; an empty box is 0.
    double x = 0;
    // The point is read from caselle, not from caselle_livello, which the evaluation of each point
    // overwrites.
    const std::string testo_w = s.caselle[s.livello][0];
    bool riuscito = true;
    if (pieno(testo_w)) {
        riuscito = valuta_testo(testo_w, x);
        // valuta_testo left the text of x in the display, so the formula is put back before any
        // point is evaluated.
        f.c("display").set_text(formula);
        s.formula_controllata[s.livello] = 0;
    }
    fx::Esito e;
    if (riuscito) {
        e = fx::derivata(x, passo, [&](double v) { return punto(v); });
        if (e.tipo == fx::Tipo::riduzione && e.codice == 1) {
            // A step of 0: the division by zero is reported as any other.
            s.codice_errore = 1;
            f.errore();
        }
    }
    // A failed evaluation of x leaves e at its default, and riuscito keeps the result from being
    // published.
    fine_calcolo(riuscito && e.ok(), e.valore, formula);
}

void Form33::calcola_integrale(double passo) {
    Shared& s = sh();
    Form1& f = principale();
    const std::string formula = f.c("display").text();
    // A copy of the formula is kept in slot 11 while the integral runs.
    s.formule[11] = formula;
    s.calcolo_esterno = -1;
    const bool infinito = rt::trim(c("coeff_b").text()).substr(0, 1) == "I" ||
                          rt::trim(c("coeff_b").text()).substr(0, 1) == "i";
    double a = 0, b = 0;
    bool riuscito = valuta_testo(c("coeff_a").text(), a);
    // The upper limit is evaluated only when it is finite; an infinite one leaves b at 0. That
    // case can only reach the Gaussian rule, since the click handler refuses the others.
    if (riuscito && !infinito) riuscito = valuta_testo(c("coeff_b").text(), b);
    f.c("display").set_text(formula);
    s.formula_controllata[s.livello] = 0;
    if (!riuscito) {
        fine_calcolo(false, 0, formula);
        return;
    }
    // From now on a click on the button cancels, and the same flag is what dopo watches.
    c("coeff_ok").set_caption("annulla");
    calcolo_in_corso = -1;
    ui::app().mouse_pointer = 11;
    ultimo_ridisegno = svc::get().clock->ticks_ms();
    const fx::Regola regola = c("Option2").value() != 0   ? fx::Regola::simpson
                              : c("Option3").value() != 0 ? fx::Regola::medio
                                                          : fx::Regola::gauss;
    // The partial result shown after each block: Simpson's weighted sum
    // times h/3, the midpoint rule's sum as it stands.
    double fattore_parziale = 1;
    if (regola == fx::Regola::simpson) {
        // Gives the number of intervals, at least 1 and made even. A step of 0.01 gives 100 and a
        // factor of (b-a)/300; 0.3 gives round(3.33)=3, raised to 4, and a factor of (b-a)/12.
        double n = std::max(1.0, std::round(1 / passo));
        if (std::fmod(n, 2) != 0) n += 1;
        fattore_parziale = (b - a) / n / 3;
    }
    const int blocco = regola == fx::Regola::simpson ? 10 : 20;
    int punti = 0;
    // Called by fx::integrale after each point; returning true stops the loop.
    auto dopo = [&](double frazione, double parziale) {
        ++punti;
        // A cancel is seen after every point: no point is evaluated after it.
        if (calcolo_in_corso == 0) return true;
        // The Gaussian rule shows no partial results and no bar.
        if (regola == fx::Regola::gauss) return false;
        // Simpson's first block holds eleven points, the others ten.
        const int inizio = regola == fx::Regola::simpson ? 2 : 0;
        // With inizio 2 and blocks of 10, Simpson's partial is shown after points 12, 22, 32 and
        // so on; the midpoint rule's after points 20, 40 and so on.
        if (punti <= inizio || (punti - inizio) % blocco != 0) return false;
        f.c("risultat").set_text(testo_numero(parziale * fattore_parziale));
        const std::int64_t ora = svc::get().clock->ticks_ms();
        // The bar is redrawn and events pumped at most once every 2000 ms. Its width never drops
        // below 15, and a fraction of 0.5 gives 967.
        if (ora - ultimo_ridisegno >= 2000) {
            ultimo_ridisegno = ora;
            c("portabarra").set_visible(true);
            c("barra").set_width(std::max(15, static_cast<int>(frazione * kBarraPiena)));
            c("barra").set_visible(true);
            ui::app().do_events();
        }
        return false;
    };
    fx::Esito e = fx::integrale(
        regola, a, b, infinito, passo, [&](double x) { return punto(x); }, dopo);
    if (e.tipo == fx::Tipo::interrotto) {
        // The cancel has ended it; w and the checks stay as it left them.
        pannello_libero();
        return;
    }
    fine_calcolo(e.ok(), e.valore, formula);
}

// Can run twice after a cancel, since annulla and calcola_integrale both call it; each step only
// sets values, so the second run changes nothing more.
void Form33::pannello_libero() {
    Shared& s = sh();
    Form1& f = principale();
    ui::app().mouse_pointer = 0;
    s.intervallo_barra = 5;
    f.c("display").set_enabled(true);
    f.c("Frame2").set_enabled(true);
    for (const char* b : {"barra", "portabarra"}) {
        f.c(b).set_visible(false);
        c(b).set_visible(false);
    }
    s.in_valutazione = 0;
    // Puts back the box text saved before the first point was evaluated.
    s.caselle_livello[0] = testo_w_salvato;
    s.formula_controllata[s.livello] = 0;
    s.caselle_controllate[s.livello][0] = 0;
    s.calcolo_esterno = 0;
    s.calcolo_integrale = 0;
}

void Form33::annulla() {
    // Setting this to 0 is what dopo sees, so the integral stops after the current point.
    calcolo_in_corso = 0;
    c("coeff_ok").set_caption(testo(94));
    pannello_libero();
    principale().c("risultat").set_text("annullato");
    regola_menu_angoli();
    principale().azzera();
}

// Resets the dialog to the Gaussian rule with an empty step, restores the display and frees the
// panel. It unloads the window unless it is already closed.
void Form33::fine_calcolo(bool riuscito, double valore, const std::string& formula) {
    Shared& s = sh();
    Form1& f = principale();
    calcolo_in_corso = 0;
    c("coeff_ok").set_caption(testo(94));
    c("intervallo").set_text("");
    c("Option1").set_value(1);
    c("delta").set_visible(false);
    c("intervallo").set_visible(false);
    if (f.c("display").text() != formula) f.c("display").set_text(formula);
    pannello_libero();
    // The error flags are read before they are cleared, since clearing them is needed for the next
    // computation.
    const bool errore = s.errore_integrale == -1 || f.errore_formula == -1;
    s.errore_integrale = 0;
    s.errore_segnalato = 0;
    f.errore_formula = 0;
    f.interruzione = 0;
    if (!chiusa_) unload();
    // Only a successful computation without errors reaches the main window's result.
    if (!riuscito || errore) return;
    regola_menu_angoli();
    risultato(valore);
}

void Form33::risultato(double valore) {
    Shared& s = sh();
    Form1& f = principale();
    f.risultato_formula = valore;
    f.azzera();
    // The previous stackx moves to ult_x before the new value takes its place. The formatted value
    // is then shown in both risultat and visualizzatore.
    s.ult_x = s.stackx;
    s.stackx = valore;
    s.da_formattare = valore;
    f.formatta();
    f.c("risultat").set_text(s.formattato);
    f.c("visualizzatore").set_caption(s.formattato);
}

}  // namespace calc
