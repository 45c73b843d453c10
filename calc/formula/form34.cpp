/*
 * The graph window. It plots the current formula between x and y limits, searches the formula's
 * zeros when both y limits read as zero, or, in fitting mode, fits models to stored points and
 * draws the best one. mostra_Click leads to esegui_mostra, which reads the boxes and then hands
 * control to cerca_zeri, adattamento or ciclo. Each sample point goes through punto, which writes
 * x into w's working copy and presses "=" on the main window. Every piece drawn also goes into
 * corsa_, and chiudi_corsa passes that record to the replaceable stampa hook. Each user action is
 * recorded as a program line and tape text through righe, and state is shared with the main window
 * through sh() and principale().
 */
#include "calc/formula/form34.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/formula/grafico_disegno.h"
#include "calc/formula/grafico_stampa.h"
#include "calc/formula/pannello.h"
#include "calc/formula/valutatore.h"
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

// The size of the client area in the layout's units; the constructor adds the frame's size to
// these values to get the outer size.
constexpr int kLarghezza = 4248;
constexpr int kAltezza = 4512;
// The length limit that righe passes to registra_in_scrittura with each recorded line of this
// window.
constexpr std::size_t kLineaMassima = 28;
constexpr std::int32_t kScambioAcceso = 7536895;  // RGB 255, 0, 115
constexpr std::int32_t kFacciaPulsante = 0xF0F0F0;
constexpr std::int32_t kEtichette = 0xE0E0E0;  // RGB 224, 224, 224
constexpr std::int32_t kContatore = 0xFFFF00;  // cyan
constexpr std::int32_t kGrigio = 0xC0C0C0;
// As the other colour comments show, colours hold red in the low byte, so 0x0000FF is red and
// kBlu's 0xFF0000 is blue.
constexpr std::int32_t kRosso = 0x0000FF;
constexpr std::int32_t kBlu = 0xFF0000;

const ui::Font kFrecce{"Wingdings", 8.4, true};

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::Picture, "graf", -1, "", 0, 0, 4215, 2895, "", spec::Hidden},
    {Kind::Label, "asc", 0, "graf", 0, 2610, 400, 195, "", spec::Hidden},
    {Kind::Label, "asc", 1, "graf", 0, 2610, 400, 195, "", spec::Hidden},
    {Kind::Label, "asc", 2, "graf", 0, 2610, 400, 195, "", spec::Hidden},
    {Kind::Label, "asc", 3, "graf", 0, 2610, 400, 195, "", spec::Hidden},
    {Kind::Label, "asc", 4, "graf", 0, 2610, 400, 195, "", spec::Hidden},
    {Kind::Label, "ord", 0, "graf", 10, 0, 400, 195, "", spec::Hidden},
    {Kind::Label, "ord", 1, "graf", 10, 0, 400, 195, "", spec::Hidden},
    {Kind::Label, "ord", 2, "graf", 10, 0, 400, 195, "", spec::Hidden},
    {Kind::Label, "ord", 3, "graf", 10, 0, 400, 195, "", spec::Hidden},
    {Kind::Label, "ord", 4, "graf", 10, 0, 400, 195, "", spec::Hidden},
    {Kind::Label, "ord", 5, "graf", 10, 0, 400, 195, "", spec::Hidden},
    {Kind::CheckBox, "Check1", -1, "", 940, 2940, 1815, 195, "Sovrapponi"},
    {Kind::CheckBox, "Check3", -1, "", 2840, 2940, 255, 195, "", spec::Hidden},
    {Kind::CheckBox, "Check2", -1, "", 3080, 2940, 1215, 195, "Stampa"},
    {Kind::Button, "Command1", -1, "", 3940, 2910, 255, 255, "S", spec::Hidden},
    {Kind::Button, "incollax", -1, "", 240, 2900, 615, 255, "incolla", spec::Hidden},
    {Kind::Button, "incollay", -1, "", 2140, 2900, 615, 255, "incolla", spec::Hidden},
    {Kind::Label, "Label1", -1, "", 120, 3180, 470, 255, "x(min)"},
    {Kind::TextBox, "x_minimo", -1, "", 600, 3180, 1455, 285, ""},
    {Kind::Label, "Label2", -1, "", 2100, 3180, 530, 255, "x(max)"},
    {Kind::TextBox, "x_massimo", -1, "", 2640, 3180, 1455, 285, ""},
    {Kind::TextBox, "valorex", -1, "", 360, 3180, 1455, 285, "", spec::Hidden},
    {Kind::TextBox, "valorey", -1, "", 2120, 3180, 1455, 285, "", spec::Hidden},
    {Kind::Button, "fun_su", -1, "", 3660, 3200, 255, 255, "\u00E1", spec::Hidden | spec::Bold,
     &kFrecce},
    {Kind::Button, "fun_giu", -1, "", 3660, 3460, 255, 255, "\u00E2", spec::Hidden | spec::Bold,
     &kFrecce},
    {Kind::Label, "Label3", -1, "", 120, 3540, 470, 255, "y(min)"},
    {Kind::TextBox, "y_minimo", -1, "", 600, 3540, 1455, 285, ""},
    {Kind::Label, "Label4", -1, "", 2100, 3540, 530, 255, "y(max)"},
    {Kind::TextBox, "y_massimo", -1, "", 2640, 3540, 1455, 285, ""},
    {Kind::TextBox, "contat", -1, "", 600, 3540, 480, 285, "", spec::Hidden | spec::Locked, nullptr,
     0x000000, kContatore},
    {Kind::TextBox, "precisione", -1, "", 2640, 3540, 600, 285, "", spec::Hidden | spec::Locked},
    {Kind::Button, "appross", -1, "", 100, 3900, 480, 285, "?&f(x)"},
    {Kind::TextBox, "Text1", -1, "", 620, 3900, 1935, 285, "", spec::Locked | spec::NoTabStop,
     nullptr, kGrigio},
    {Kind::Button, "scambio", -1, "", 700, 3900, 800, 255, "Sc off",
     spec::Hidden | spec::Graphical},
    {Kind::Button, "canc_tutto", -1, "", 1560, 3900, 1095, 255, "&canc. tutto", spec::Hidden},
    {Kind::CheckBox, "precis1", -1, "", 2260, 3900, 255, 255, ""},
    {Kind::CheckBox, "precis", -1, "", 2640, 3900, 1575, 255, "&magg. precisione"},
    {Kind::Button, "prossima", -1, "", 2800, 3900, 1095, 255, "&successiva", spec::Hidden},
    {Kind::Button, "mostra", -1, "", 240, 4230, 975, 255, "&mostra"},
    {Kind::Button, "interrompi", -1, "", 1500, 4230, 975, 255, "&interrompi"},
    {Kind::Button, "chiudi", -1, "", 2760, 4230, 1095, 255, "&esci"},
};
// clang-format on

constexpr const char* kCaselle[] = {"x_minimo",  "x_massimo", "y_minimo",
                                    "y_massimo", "valorex",   "valorey"};
// Controls of the main window; every ending of a run hides them.
constexpr const char* kBarre[] = {"barra", "portabarra", "barra1", "portabarra1"};

// A main window that is already loaded is used as it is; otherwise the application supplies the
// Form1 instance.
Form1& principale() {
    if (Form1* p = principale_caricata()) return *p;
    return ui::app().form<Form1>();
}

// The plain text of a number without blanks.
std::string piano(double v) {
    // Trimming removes the blanks that rt::str puts around the number, so the text can be written
    // back into a box or a recorded line.
    return rt::trim(rt::str(v));
}

// A box's number: its leading number, empty or unreadable = 0.
double numero_di(const std::string& t) {
    // Only rt::RuntimeError is caught here, so any other exception thrown by rt::val still
    // propagates to the caller.
    try {
        return rt::val(t);
    } catch (const rt::RuntimeError&) {
        return 0;
    }
}

// A box holding only blanks does not count as empty.
bool vuota(const std::string& t) {
    return t.empty();
}

// Beeps, then shows texts 11502 and 11501, followed by the error number and the evaluator's
// description of that number.
void messaggio_imprevisto(int numero) {
    svc::get().sound->beep();
    ui::msgbox(testo(11502) + "\r\n" + testo(11501) + rt::str(numero) + ": " +
               fx::descrizione_errore(numero));
}

}  // namespace

namespace {

// Where a printed page went: a PDF's path is shown, a failure said.
void esito_stampa(const std::optional<svc::PrintOutcome>& esito) {
    // Without an outcome nothing is shown. An empty destination is reported as a printer error, a
    // file destination shows its path, and any other outcome stays silent.
    if (!esito) return;
    if (esito->destination.empty())
        ui::msgbox("Printer error");
    else if (esito->to_file)
        ui::msgbox(esito->destination);
}

// Copies the finished run field by field into the graph printer's record. The colour count and
// legend row live on the window between pages, so overlaid runs on one page continue them; they
// are written back after printing.
void stampa_pagina(Form34& w, const CorsaStampa& c) {
    if (!svc::get().printer) return;
    fx::CorsaGrafico g;
    g.stampa = c.stampa;
    g.sovrapponi = c.sovrapponi;
    g.tieni_pagina = c.tieni_pagina;
    g.adattamento = c.adattamento;
    g.zero_successivo = c.zero_successivo;
    g.x_vuoti = c.x_vuoti;
    g.adattato = c.adattato;
    g.tracciato = c.tracciato;
    g.fine = c.fine;
    g.limiti = c.limiti;
    g.curva = c.curva;
    g.punti = c.punti;
    g.formula = c.formula;
    g.precisione = c.precisione;
    g.registri = c.registri;
    g.altezza_testo = c.altezza_testo;
    fx::StatoStampa stato{w.colore_stampa, w.conta_colori, w.riga_legenda};
    const auto esito = fx::stampa_grafico(*svc::get().printer, g, stato);
    w.colore_stampa = stato.colore_stampa;
    w.conta_colori = stato.conta_colori;
    w.riga_legenda = stato.riga_legenda;
    esito_stampa(esito);
}

// Ends the kept page only when a printer service exists, and reports where that page went.
void chiudi_pagina_stampata(Form34&) {
    if (svc::get().printer) esito_stampa(fx::chiudi_pagina(*svc::get().printer));
}

}  // namespace

// Both hooks can be replaced, and each call site checks that the hook is not empty before calling
// it.
std::function<void(Form34&, const CorsaStampa&)> Form34::stampa = stampa_pagina;
std::function<void(Form34&)> Form34::chiudi_pagina = chiudi_pagina_stampata;

// key_preview lets Form_KeyDown see PageUp and PageDown before the focused box does.
Form34::Form34() : ui::Form("Form34") {
    build(kLayout);
    border_style = 1;
    max_button = false;
    key_preview = true;
    ui::Control& g = c("graf");
    g.auto_redraw = true;
    g.set_back_color(0);
    // There are five asc labels (0 to 4) and six ord labels (0 to 5), so k == 5 is skipped for the
    // name starting with 'a'.
    for (int k = 0; k <= 5; ++k) {
        for (const char* nome : {"asc", "ord"}) {
            if (k == 5 && nome[0] == 'a') continue;
            ui::Control& e = c(nome, k);
            e.set_back_color(0);
            e.set_fore_color(kEtichette);
        }
    }
    c("Text1").set_back_color(kGrigio);
    c("scambio").set_back_color(kFacciaPulsante);
    c("mostra").on_click = [this] { mostra_Click(); };
    c("interrompi").on_click = [this] { interrompi_Click(); };
    c("chiudi").on_click = [this] { chiudi_Click(); };
    c("prossima").on_click = [this] { prossima_Click(); };
    c("appross").on_click = [this] { appross_Click(); };
    c("fun_su").on_click = [this] { fun_su_Click(); };
    c("fun_giu").on_click = [this] { fun_giu_Click(); };
    c("canc_tutto").on_click = [this] { canc_tutto_Click(); };
    c("incollax").on_click = [this] { incollax_Click(); };
    c("incollay").on_click = [this] { incollay_Click(); };
    c("scambio").on_click = [this] { scambio_Click(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Check1").on_click = [this] { Check1_Click(); };
    c("Check2").on_click = [this] { Check2_Click(); };
    c("Check3").on_click = [this] { Check3_Click(); };
    c("precis").on_click = [this] { precis_Click(); };
    c("precis1").on_click = [this] { precis1_Click(); };
    // All six value boxes share one change handler; the focus handlers receive the box's name so
    // that they can record it.
    for (const char* nome : kCaselle) {
        std::string n = nome;
        c(nome).on_change = [this] { casella_Change(); };
        c(nome).on_got_focus = [this, n] { casella_GotFocus(n); };
        c(nome).on_lost_focus = [this, n] { casella_LostFocus(n); };
    }
    set_caption("Grafico");
    // The outer size is the client size plus the frame, so the layout's coordinates fit inside the
    // window.
    move(0, 0, kLarghezza + frame_width(), kAltezza + frame_height());
}

// Resetting conta_grafico makes zero_trovato store the first zero found after opening in val_x box
// 0.
void Form34::apri() {
    Form1& f = principale();
    sh().conta_grafico = 0;
    Form34& w = ui::app().form<Form34>();
    // Right of the main window, or left of it where the screen ends, a little
    // below its top; where that place would cover an open window (the main
    // window's frame too), beside the main window and the open windows.
    const int destra = f.left() + f.width();
    // The window goes to the right of the main window when the screen has more than the window's
    // width left past the main window's right edge; otherwise its right edge meets the main
    // window's left edge.
    const int left = ui::app().screen_width() - destra > w.width() ? destra : f.left() - w.width();
    const int top = f.top() + 1740;
    if (ui::place_covers_nothing(w, left, top)) {
        w.set_left(left);
        w.set_top(top);
    } else {
        ui::place_beside(w, f);
    }
    // The counter shows posizione_punto minus 1, so "1" stands for the first point slot, index 2.
    w.c("contat").set_text("1");
    w.show();
}

// Lifecycle -------------------------------------------------------------------------------

void Form34::Form_Load() {
    // scaricata_ must be false, or every run's stop check ends the run at once. Stored points
    // start at index 2.
    scaricata_ = false;
    ling34();
    grat();
    posizione_punto = 2;
}

void Form34::Form_Activate() {
    Shared& s = sh();
    // While a program is running and the calculator is not in writing mode, activation changes
    // nothing.
    if (s.esecuzione_in_corso == -1 && s.modo_scrittura == 0) return;
    sopra_con_principale(this, s.primo_piano == -1);
    ling34();
}

void Form34::ling34() {
    Shared& s = sh();
    set_caption(testo(187));
    help_context = 17000 + s.offset_lingua;
    // Text 1135 is shown when radians are on, text 1134 otherwise.
    c("Text1").set_text(testo(s.radianti == 1 ? 1135 : 1134));
    c("canc_tutto").set_caption(testo(1100));
    c("mostra").set_caption(testo(1101));
    c("interrompi").set_caption(testo(1102));
    c("prossima").set_caption(testo(1103));
    c("precis").set_caption(testo(1104));
    c("chiudi").set_caption(testo(1105));
    c("Check1").set_caption(testo(1106));
    c("Check2").set_caption(testo(1141));
    c("incollax").set_caption(testo(58));
    c("incollay").set_caption(testo(58));
}

// Besides stopping a run, unloading clears every driver flag, so "=" in the panel works again as
// it does without the window. It also re-enables the main window's display and Frame2, which runs
// disable.
void Form34::Form_Unload(int&) {
    Shared& s = sh();
    // A run still going ends at its next point.
    stop_grafico = -1;
    scaricata_ = true;
    s.grafico_funzione = 0;
    x_min = x_max = y_min = y_max = 0;
    punti_x.fill(0);
    punti_y.fill(0);
    posizione_punto = 0;
    contatore = 0;
    s.approssimazione = 0;
    zero_successivo = 0;
    zero_mostrato = false;
    s.calcolo_esterno = 0;
    s.errore_segnalato = 0;
    ui::app().mouse_pointer = 0;
    s.caselle_livello[0] = "";
    if (Form1* f = principale_caricata()) {
        f->c("display").set_enabled(true);
        f->c("Frame2").set_enabled(true);
        f->azzera();
    }
}

// Works only in fitting mode: PageUp and PageDown act as the up and down arrows. Setting key_code
// to 0 consumes the key so that the focused box does not act on it.
void Form34::Form_KeyDown(int& key_code, int) {
    if (sh().grafico_funzione != -1) return;
    if (key_code != ui::key::PageUp && key_code != ui::key::PageDown) return;
    if (key_code == ui::key::PageUp)
        fun_su_Click();
    else
        fun_giu_Click();
    key_code = 0;
    ui::Control& x = c("valorex");
    x.select_all();
}

// Lines ---------------------------------------------------------------------------------

void Form34::righe(const std::string& programma, const std::string& tape) {
    // An empty programma records nothing. Tape text is added only while the tape is on (-1), and
    // the main window then formats it.
    Shared& s = sh();
    if (!programma.empty()) registra_in_scrittura(programma, kLineaMassima);
    if (!tape.empty() && s.tape_acceso == -1) {
        s.testo_tape = tape;
        principale().formatta2_singolo();
    }
}

// Check boxes and small buttons --------------------------------------------------------------

void Form34::Check1_Click() {
    const std::string v = std::to_string(c("Check1").value());
    righe("form34.check1(" + v + ")", testo(1106) + " GR");
}

// Turning printing off also clears Check3 and hides Command1, so Command1 is visible only while
// both Check2 and Check3 are on, as Check3_Click also requires.
void Form34::Check2_Click() {
    const bool stampa_si = c("Check2").value() != 0;
    if (stampa_si) {
        c("Check3").set_visible(true);
    } else {
        c("Check3").set_visible(false);
        c("Check3").set_value(0);
        c("Command1").set_visible(false);
    }
    const std::string v = std::to_string(c("Check2").value());
    righe("form34.check2(" + v + ")", testo(1141) + " GR");
}

void Form34::Check3_Click() {
    c("Command1").set_visible(c("Check2").value() != 0 && c("Check3").value() != 0);
    const std::string v = std::to_string(c("Check3").value());
    righe("form34.check3(" + v + ")", "check " + v + " GR");
}

void Form34::precis_Click() {
    righe("form34.precis(" + std::to_string(c("precis").value()) + ")", "Prec. GR");
}

void Form34::precis1_Click() {
    righe("form34.precis1(" + std::to_string(c("precis1").value()) + ")", "Prec1 GR");
}

// The page is closed only when both keeping the page and overlay are checked. A failure is
// reported and not rethrown, and the line is recorded either way.
void Form34::Command1_Click() {
    if (c("Check3").value() != 0 && c("Check1").value() != 0 && chiudi_pagina) {
        try {
            chiudi_pagina(*this);
        } catch (const std::exception& err) {
            const auto* e = dynamic_cast<const rt::RuntimeError*>(&err);
            // An exception that is not a runtime error is reported as a device I/O error.
            messaggio_imprevisto(e != nullptr ? e->number() : rt::kDeviceIo);
        }
    }
    righe("form34.command1()", c("Command1").caption() + " GR");
}

// The running loop sees stop_grafico at its next point; the main window's controls are enabled
// here at once rather than at the run's end.
void Form34::interrompi_Click() {
    suono_tasto();
    stop_grafico = -1;
    Form1& f = principale();
    f.c("display").set_enabled(true);
    f.c("Frame2").set_enabled(true);
    righe("form34.interrompi()", c("interrompi").caption() + " GR");
}

// The line is recorded before unload, because unloading resets the window's state.
void Form34::chiudi_Click() {
    suono_tasto();
    righe("form34.chiudi()", c("chiudi").caption() + " GR");
    unload();
}

// Value boxes ------------------------------------------------------------------------------

void Form34::casella_Change() {
    // Code that sets a box's text resets campo_modificato afterwards, so only a typed change
    // reaches the recording in casella_LostFocus.
    sh().campo_modificato = -1;
}

void Form34::casella_GotFocus(const std::string& nome) {
    ui::Control& b = c(nome);
    b.select_all();
}

// The box's blanks are stripped before recording: typing "1 000" into x_minimo records
// "form34.x_minimo(1000)" and the tape text "X min. = 1000 GR". The flag is cleared in every case,
// so a later focus change records nothing until the next edit.
void Form34::casella_LostFocus(const std::string& nome) {
    Shared& s = sh();
    if (s.campo_modificato != 0) {
        struct Testi {
            const char* nome;
            const char* tape;
        };
        static constexpr Testi kTesti[] = {
            {"x_minimo", "X min. = "},  {"x_massimo", "X Max. = "}, {"y_minimo", "Y min. = "},
            {"y_massimo", "Y Max. = "}, {"valorex", "X = "},        {"valorey", "Y = "},
        };
        std::string v;
        for (char ch : c(nome).text())
            if (ch != ' ') v += ch;
        for (const Testi& t : kTesti)
            if (nome == t.nome) righe("form34." + nome + "(" + v + ")", t.tape + v + " GR");
    }
    s.campo_modificato = 0;
}

// Fitting-mode controls ------------------------------------------------------------------------

void Form34::mostra_punto() {
    // posizione_punto indexes the point arrays directly, and the counter shows it minus 1.
    const auto i = static_cast<std::size_t>(posizione_punto);
    c("valorex").set_text(piano(punti_x[i]));
    c("valorey").set_text(piano(punti_y[i]));
    c("contat").set_text(std::to_string(posizione_punto - 1));
    sh().campo_modificato = 0;
}

// Stores the shown x and y at the current index, then moves to the next one. At index 120 it only
// beeps, so stored points run from index 2 to 119.
void Form34::fun_su_Click() {
    if (posizione_punto >= 120) {
        svc::get().sound->beep();
        return;
    }
    suono_tasto();
    // After an unload posizione_punto is 0; storing then restarts at index 2.
    if (posizione_punto < 2) posizione_punto = 2;
    const auto i = static_cast<std::size_t>(posizione_punto);
    // An unreadable box stores 0.
    punti_x[i] = numero_di(c("valorex").text());
    punti_y[i] = numero_di(c("valorey").text());
    ++posizione_punto;
    mostra_punto();
    // The recorded number is the counter after the move.
    const std::string n = c("contat").text();
    righe("form34.fun_su(" + n + ")", "Up " + n + " GR");
    fuoco_se_libero(c("valorex"));
}

// Moving down does not store the shown values, so edits made at the current index are lost.
void Form34::fun_giu_Click() {
    if (posizione_punto <= 2) {
        svc::get().sound->beep();
        return;
    }
    suono_tasto();
    --posizione_punto;
    mostra_punto();
    const std::string n = c("contat").text();
    righe("form34.fun_giu(" + n + ")", "Down " + n + " GR");
    fuoco_se_libero(c("valorex"));
}

void Form34::canc_tutto_Click() {
    suono_tasto();
    fuoco_se_libero(c("valorex"));
    // Every stored point goes, not only those of the last fit.
    punti_x.fill(0);
    punti_y.fill(0);
    c("valorex").set_text("");
    c("valorey").set_text("");
    posizione_punto = 2;
    c("contat").set_text("1");
    sh().campo_modificato = 0;
    righe("form34.canc_tutto()", c("canc_tutto").caption() + " GR");
}

// When registra_in_scrittura returns true, the click counts as recorded and nothing is pasted
// here.
void Form34::incollax_Click() {
    suono_tasto();
    if (registra_in_scrittura("form34.incollax()")) return;
    c("valorex").set_text(svc::get().clipboard->text());
    righe("", c("incollax").caption() + " X GR");
    righe("", "x = " + c("valorex").text());
}

void Form34::incollay_Click() {
    suono_tasto();
    if (registra_in_scrittura("form34.incollay()")) return;
    c("valorey").set_text(svc::get().clipboard->text());
    righe("", c("incollay").caption() + " Y GR");
    righe("", "Y = " + c("valorey").text());
}

// While on (-1), each fit writes its model coefficients into memories A to D in adattamento.
void Form34::scambio_Click() {
    suono_tasto();
    ui::Control& b = c("scambio");
    if (scambio_attivo == 0) {
        scambio_attivo = -1;
        b.set_caption("Sc ON");
        b.set_back_color(kScambioAcceso);
    } else {
        scambio_attivo = 0;
        b.set_caption("Sc Off");
        b.set_back_color(kFacciaPulsante);
    }
    righe("form34.scambio(" + b.caption() + ")", b.caption() + " GR");
}

// Switches between function mode (limits, precision) and fitting mode (point boxes, counter,
// arrows). Label1, Label2 and Label4 are renamed and moved to serve the boxes of the new mode, and
// grafico_funzione is set to -1 only in fitting mode.
void Form34::appross_Click() {
    Shared& s = sh();
    suono_tasto();
    static constexpr const char* kFunzione[] = {"y_minimo", "precis",    "Text1",     "Label3",
                                                "x_minimo", "x_massimo", "y_massimo", "precis1"};
    static constexpr const char* kAdattamento[] = {"contat",  "canc_tutto", "prossima", "valorex",
                                                   "valorey", "precisione", "fun_giu",  "fun_su",
                                                   "scambio", "incollax",   "incollay"};
    if (s.grafico_funzione == -1) {
        for (const char* n : kAdattamento)
            c(n).set_visible(false);
        c("Label4").set_caption("y(max)");
        c("Label1").set_caption("x(min)");
        c("Label2").set_caption("x(max)");
        c("Label2").set_left(2100);
        c("x_minimo").set_left(600);
        for (const char* n : kFunzione)
            c(n).set_visible(true);
        c("appross").set_caption("?f(x)");
        s.grafico_funzione = 0;
        fuoco_se_libero(c("x_minimo"));
    } else {
        for (const char* n : kFunzione)
            c(n).set_visible(false);
        c("Label4").set_caption("prec.");
        c("Label1").set_caption("x");
        c("Label2").set_caption("y");
        c("Label2").set_left(1940);
        c("x_minimo").set_left(280);
        for (const char* n : kAdattamento)
            c(n).set_visible(true);
        c("appross").set_caption("graf.");
        fuoco_se_libero(c("valorex"));
        s.grafico_funzione = -1;
    }
    // The window's mode is its own: the evaluator's driver flags are set only
    // while a run goes.
    zero_mostrato = false;
    const bool adatta = s.grafico_funzione == -1;
    righe(std::string("form34.appross(") + (adatta ? "True" : "False") + ")",
          c("appross").caption() + " GR");
}

// In fitting mode the models are rotated and modello_successivo is raised so that adattamento
// draws the next model without fitting again. In function mode it continues a zero search only
// after a zero was shown; otherwise it only re-enables the main window.
void Form34::prossima_Click() {
    Shared& s = sh();
    suono_tasto();
    righe("form34.prossima()", c("prossima").caption() + " GR");
    Form1& f = principale();
    if (s.grafico_funzione == -1) {
        fx::ruota(modelli);
        modello_successivo = -1;
        mostra_Click();
    } else if (zero_mostrato) {
        zero_successivo = -1;
        mostra_Click();
    }
    f.c("display").set_enabled(true);
    f.c("Frame2").set_enabled(true);
}

// Drawing ---------------------------------------------------------------------------------

void Form34::chiudi_corsa(bool fine) {
    // Completes the run record with the limits, formula, precision and registers. It then moves
    // the record out and empties corsa_, so the next run starts clean even if printing fails.
    corsa_.fine = fine;
    corsa_.limiti = {x_min, x_max, y_min, y_max};
    corsa_.formula = principale().c("display").text();
    corsa_.precisione = c("precisione").text();
    corsa_.registri.clear();
    // Only val_x boxes 1 to 7 are taken; box 0 is not.
    for (int k = 1; k < 8; ++k)
        corsa_.registri.push_back(principale().c("val_x", k).text());
    corsa_.altezza_testo = text_height("iLg)");
    CorsaStampa corsa = std::move(corsa_);
    corsa_ = {};
    // A failing printer is reported and swallowed, so the caller's clean-up still runs.
    if (!stampa) return;
    try {
        stampa(*this, corsa);
    } catch (const std::exception& err) {
        // A printer that fails ends the page, not the calculator.
        const auto* e = dynamic_cast<const rt::RuntimeError*>(&err);
        messaggio_imprevisto(e != nullptr ? e->number() : rt::kDeviceIo);
    }
}

// Clears the picture, fills the plot area with colour 0 and draws the grid. The run record notes
// whether both x boxes were empty.
void Form34::grat() {
    ui::Control& g = c("graf");
    g.set_visible(true);
    g.cls();
    g.box(0, 0, 4155, 2835, 0, true);
    fx::disegna(g, fx::griglia());
    corsa_.x_vuoti = vuota(c("x_minimo").text()) && vuota(c("x_massimo").text());
}

void Form34::scala() {
    const fx::Limiti l{x_min, x_max, y_min, y_max};
    auto metti = [](ui::Control& e, const fx::Etichetta& t) {
        e.set_caption(t.testo);
        // Each label is moved to its computed place, with 30 added to its text width as a margin.
        e.move(static_cast<int>(std::lround(t.sinistra)), static_cast<int>(std::lround(t.cima)),
               static_cast<int>(std::lround(e.text_width(t.testo))) + 30,
               static_cast<int>(std::lround(e.text_height(t.testo))));
        e.set_visible(true);
    };
    const auto ex = fx::etichette_x(l);
    for (std::size_t k = 0; k < ex.size(); ++k)
        metti(c("asc", static_cast<int>(k)), ex[k]);
    const auto ey = fx::etichette_y(l);
    for (std::size_t k = 0; k < ey.size(); ++k)
        metti(c("ord", static_cast<int>(k)), ey[k]);
}

// Runs ------------------------------------------------------------------------------------

void Form34::mostra_Click() {
    suono_tasto();
    // When registra_in_scrittura returns true, the click is only recorded and no run starts.
    if (registra_in_scrittura("form34.mostra()")) return;
    esegui_mostra();
}

// Writes x as text into w's working copy and presses "=" on the main window. A formula error or an
// interruption gives Tipo::controllo. A failed point or an error code gives Tipo::riduzione, and
// codice_errore is cleared so the next point starts clean. Otherwise the panel's result is the
// value.
fx::Esito Form34::punto(double x) {
    Shared& s = sh();
    Form1& f = principale();
    // x passes through rt::str, so the formula sees x only as precisely as that text holds it.
    s.caselle_livello[0] = rt::str(x);
    // The panel's error routine clears the driver flag when it reports.
    s.calcolo_esterno = -1;
    f.errore_formula = 0;
    s.codice_errore = 0;
    f.uguale_Click();
    fx::Esito e;
    if (f.errore_formula != 0 || f.interruzione != 0) {
        e.tipo = fx::Tipo::controllo;
        return e;
    }
    if (f.punto_fallito || s.codice_errore != 0) {
        s.codice_errore = 0;
        e.tipo = fx::Tipo::riduzione;
        return e;
    }
    e.valore = f.risultato_formula;
    return e;
}

void Form34::esegui_mostra() {
    Shared& s = sh();
    Form1& f = principale();
    const int l = s.livello;
    // The current level's formula and first box are marked unchecked, so the panel checks them
    // again before the run.
    s.formula_controllata[l] = 0;
    s.caselle_controllate[l][0] = 0;
    // Each return below ends through fine_corsa, fine_imprevista or zero_trovato, and each of
    // those re-enables these two controls.
    f.c("display").set_enabled(false);
    f.c("Frame2").set_enabled(false);
    corsa_ = {};
    corsa_.stampa = c("Check2").value() != 0;
    corsa_.sovrapponi = c("Check1").value() != 0;
    corsa_.tieni_pagina = c("Check3").value() != 0;
    corsa_.adattamento = s.grafico_funzione == -1;
    corsa_.zero_successivo = zero_successivo != 0;
    // Set by prossima: the kept search goes on from where it stopped, not from x(min).
    if (zero_successivo != 0) {
        cerca_zeri(false);
        return;
    }
    if (zero_mostrato) {
        // A new run after a zero was shown: the precision box comes back.
        zero_mostrato = false;
        ricerca_.reset();
        c("prossima").set_visible(false);
        c("precis").set_visible(true);
    }
    c("interrompi").set_caption(testo(1102));
    const bool sovrapponi = c("Check1").value() != 0;
    try {
        if (!sovrapponi) {
            grat();
        }
    } catch (const rt::RuntimeError& err) {
        messaggio_imprevisto(err.number());
        fine_imprevista(err.number());
        return;
    }
    // Cleared before the run, so an interrupt pressed earlier does not end this run at its first
    // point.
    stop_grafico = 0;
    if (s.grafico_funzione == -1) {
        adattamento();
        return;
    }
    try {
        // Without overlay the four limit boxes are reread, and each filled box is rewritten in
        // plain form, so "2.50" becomes "2.5". Unreadable or empty boxes count as 0.
        if (!sovrapponi) {
            bool pieni[4];
            double v[4];
            const char* nomi[4] = {"x_minimo", "x_massimo", "y_minimo", "y_massimo"};
            for (int k = 0; k < 4; ++k) {
                ui::Control& b = c(nomi[k]);
                pieni[k] = !b.text().empty();
                v[k] = numero_di(b.text());
                if (pieni[k]) b.set_text(piano(v[k]));
            }
            s.campo_modificato = 0;
            x_min = v[0];
            x_max = v[1];
            y_min = v[2];
            y_max = v[3];
            const char* manca = nullptr;
            const char* messaggio = "Manca dato";
            // Checks run in order: missing x limits first, then a zero search when both y values
            // are 0. With x(min) 0, x(max) 3 and both y boxes empty, the zeros between 0 and 3 are
            // searched. After that come missing y limits, then equal limits. The message is
            // written into the box concerned.
            if (!pieni[0]) {
                manca = "x_minimo";
            } else if (!pieni[1]) {
                manca = "x_massimo";
            } else if (y_min == 0 && y_max == 0) {
                cerca_zeri(true);
                return;
            } else if (!pieni[2]) {
                manca = "y_minimo";
            } else if (!pieni[3]) {
                manca = "y_massimo";
            } else if (x_max == x_min) {
                manca = "x_massimo";
                messaggio = "Ugale al minimo";
            } else if (y_max == y_min) {
                manca = "y_massimo";
                messaggio = "Uguale al minimo";
            }
            if (manca != nullptr) {
                c(manca).set_text(messaggio);
                s.campo_modificato = 0;
                fine_corsa();
                return;
            }
        }
        // With overlay the boxes are not reread. The texts "0" and "0" still start a zero search,
        // over the limits kept from the last run.
        if (rt::trim(c("y_minimo").text()) == "0" && rt::trim(c("y_massimo").text()) == "0") {
            cerca_zeri(true);
            return;
        }
        // Limits kept by an overlay may be equal: there is no frame to draw in.
        if (x_max == x_min || y_max == y_min) {
            fine_corsa();
            return;
        }
        // Both flags are raised for the run; fine_corsa clears approssimazione again.
        s.approssimazione = -1;
        s.errore_segnalato = -1;
        if (!sovrapponi) {
            grat();
            scala();
        }
        corsa_.tracciato = true;
        ciclo(false);
    } catch (const rt::RuntimeError&) {
    }
    fine_corsa();
}

// The step comes from the two precision boxes and the x width, and overlaid curves draw their
// points in blue rather than green. If traccia throws, the mouse pointer is reset by fine_corsa
// instead of here.
void Form34::ciclo(bool in_adattamento) {
    Shared& s = sh();
    const fx::Limiti l{x_min, x_max, y_min, y_max};
    const bool sovrapponi = c("Check1").value() != 0;
    const double h = fx::passo(c("precis").value() != 0, c("precis1").value() != 0, x_max - x_min);
    fx::Colori colori;
    colori.punto = sovrapponi ? kBlu : 0x00FF00;
    ui::Control& g = c("graf");
    ui::app().mouse_pointer = 11;
    s.codice_errore = 0;
    s.calcolo_esterno = -1;
    auto f = [&](double x) {
        // In fitting mode errore_segnalato is cleared before each point, so each failing point can
        // report again.
        if (in_adattamento) s.errore_segnalato = 0;
        return punto(x);
    };
    // Events are processed at each point so that an interrompi click can land. The run stops on
    // unload, or on stop_grafico, which is then cleared and shown as "interrotto".
    auto ferma = [&] {
        ui::app().do_events();
        if (scaricata_) return true;
        if (stop_grafico == 0) return false;
        c("interrompi").set_caption("interrotto");
        stop_grafico = 0;
        return true;
    };
    // Every piece goes into the run record, even one not drawn on screen, so the printed page gets
    // the whole curve.
    auto nuovo = [&](const fx::Disegno& d) {
        corsa_.curva.push_back(d);
        // Over a printed page the points of an overlaid curve go to the page only.
        if (d.tratto == fx::Tratto::punto && sovrapponi && corsa_.stampa) return;
        fx::disegna(g, {d});
    };
    fx::traccia(l, h, f, ferma, colori, nuovo);
    ui::app().mouse_pointer = 0;
}

// The run record goes to the page first, then every driver flag is cleared and the main window
// re-enabled. fine_imprevista does the same but marks the record as not finished.
void Form34::fine_corsa() {
    Shared& s = sh();
    Form1& f = principale();
    chiudi_corsa(true);
    ui::app().mouse_pointer = 0;
    s.caselle_livello[0] = "";
    s.approssimazione = 0;
    zero_successivo = 0;
    s.intervallo_barra = 5;
    f.c("display").set_enabled(true);
    f.c("Frame2").set_enabled(true);
    for (const char* b : kBarre)
        f.c(b).set_visible(false);
    s.in_valutazione = 0;
    s.calcolo_esterno = 0;
    f.azzera();
}

void Form34::fine_imprevista(int) {
    Shared& s = sh();
    Form1& f = principale();
    chiudi_corsa(false);
    s.intervallo_barra = 5;
    f.c("display").set_enabled(true);
    f.c("Frame2").set_enabled(true);
    for (const char* b : kBarre)
        f.c(b).set_visible(false);
    s.in_valutazione = 0;
    ui::app().mouse_pointer = 0;
    s.approssimazione = 0;
    s.calcolo_esterno = 0;
    zero_successivo = 0;
    f.azzera();
}

// Zero search ------------------------------------------------------------------------------

void Form34::cerca_zeri(bool fresca) {
    Shared& s = sh();
    // A fresh search, or a continued search without a kept one, starts a new search over x_min to
    // x_max. Otherwise the kept search goes on.
    if (fresca || !ricerca_) ricerca_.emplace(x_min, x_max);
    s.approssimazione = -1;
    s.calcolo_esterno = -1;
    s.errore_segnalato = 0;
    c("prossima").set_visible(false);
    // Each x tried is shown in y(min) as progress; campo_modificato is cleared so this write is
    // not recorded.
    auto f = [&](double x) {
        c("y_minimo").set_text(piano(x));
        s.campo_modificato = 0;
        return punto(x);
    };
    auto ferma = [&] {
        ui::app().do_events();
        // Unlike ciclo, this check does not clear stop_grafico; the interrotto case below does
        // that.
        return stop_grafico == -1 || scaricata_;
    };
    // A point of the run that cannot be evaluated shows its error in the
    // panel's result box (the first one of the run).
    ui::Control& risultato = principale().c("risultat");
    // The text is saved before the run, so it can be restored if the run ends on a zero.
    const std::string testo_risultato = risultato.text();
    ui::app().mouse_pointer = 11;
    const fx::RicercaZeri::Risultato r = ricerca_->cerca(f, ferma);
    ui::app().mouse_pointer = 0;
    switch (r.fine) {
        case fx::RicercaZeri::Fine::zero:
            // The zero is the run's outcome, not a gap it passed on the way:
            // the result box shows what it showed before the run.
            if (risultato.text() != testo_risultato) risultato.set_text(testo_risultato);
            zero_trovato(r.x);
            return;
        case fx::RicercaZeri::Fine::interrotto:
            c("interrompi").set_caption("interrotto");
            stop_grafico = 0;
            break;
        // A search that does not converge clears y(min); no zero and an error both leave it
        // showing the last x tried.
        case fx::RicercaZeri::Fine::non_convergente:
            c("y_minimo").set_text("");
            break;
        case fx::RicercaZeri::Fine::nessuno:
        case fx::RicercaZeri::Fine::errore:
            break;
    }
    s.campo_modificato = 0;
    fine_ricerca();
}

void Form34::fine_ricerca() {
    zero_mostrato = false;
    ricerca_.reset();
    c("prossima").set_visible(false);
    c("precis").set_visible(true);
    fine_corsa();
}

// y(min) shows the zero through rt::cstr rather than piano.
void Form34::zero_trovato(double x) {
    Shared& s = sh();
    Form1& f = principale();
    c("y_minimo").set_text(rt::cstr(x));
    // The zero goes into w, then into the boxes A to H that the formula does
    // not use, directly or through a box: the continued search keeps
    // searching the same function and the user's constants stay.
    std::array<std::string, 8> caselle, inferiori;
    for (int k = 0; k < 8; ++k) {
        caselle[static_cast<std::size_t>(k)] = f.c("val_x", k).text();
        inferiori[static_cast<std::size_t>(k)] = s.registri_inferiori[s.livello][k];
    }
    const auto usati = fx::registri_usati(f.c("display").text(), caselle, inferiori);
    // The loop never skips k == 0, so the first zero after apri always goes to box 0. After that,
    // boxes used by the formula are skipped. For example, with conta_grafico 1 and boxes 1 and 2
    // used, the zero goes into box 3 and conta_grafico becomes 4.
    int k = std::max<int>(0, s.conta_grafico);
    while (k > 0 && k < 8 && usati[static_cast<std::size_t>(k)])
        ++k;
    if (k >= 8) {
        // No box left: the zero stays in y(min) only.
        s.campo_modificato = 0;
        messaggio_imprevisto(rt::kSubscript);
        fine_ricerca();
        return;
    }
    f.c("val_x", k).set_text(piano(x));
    s.conta_grafico = static_cast<std::int16_t>(k + 1);
    // The page gets this run's curve with fine false, since the search can continue.
    chiudi_corsa(false);
    s.campo_modificato = 0;
    zero_mostrato = true;
    // prossima takes the place of the precision box until the search ends in fine_ricerca.
    c("prossima").set_visible(true);
    c("precis").set_visible(false);
    zero_successivo = 0;
    s.intervallo_barra = 5;
    for (const char* b : kBarre)
        f.c(b).set_visible(false);
    s.in_valutazione = 0;
    f.c("display").set_enabled(true);
    f.c("Frame2").set_enabled(true);
    ui::app().mouse_pointer = 0;
    // Until prossima goes on, "=" in the panel works as without the window.
    s.approssimazione = 0;
    s.calcolo_esterno = 0;
    f.azzera();
}

// Curve fitting ------------------------------------------------------------------------------

void Form34::adattamento() {
    // Fitting again happens only when modello_successivo is 0; after prossima, the kept models are
    // drawn without a refit.
    Shared& s = sh();
    Form1& f = principale();
    if (modello_successivo == 0) {
        corsa_.adattato = true;
        // The counter is clamped to 0..120. With points stored at indexes 2, 3 and 4 and the
        // counter at 4, contatore is 4 and three points are fitted. A value typed at the current
        // slot but not stored with the up arrow is left out.
        contatore =
            static_cast<std::int16_t>(std::clamp(numero_di(c("contat").text()), 0.0, 120.0));
        std::vector<fx::Punto> punti;
        for (int i = 2; i <= contatore; ++i)
            punti.push_back(
                {punti_x[static_cast<std::size_t>(i)], punti_y[static_cast<std::size_t>(i)]});
        const auto m = fx::adatta(punti);
        if (!m) {
            // No point, all x or all y equal, or a point a logarithm cannot
            // take: nothing is shown and no memory is written.
            bool logaritmo = false;
            for (const fx::Punto& p : punti)
                if (!(p.x > 0) || !(p.y > 0)) logaritmo = true;
            // A point with x or y not above zero is reported as an invalid call; any other failure
            // as division by zero.
            const int numero = logaritmo ? rt::kInvalidCall : rt::kDivisionByZero;
            messaggio_imprevisto(numero);
            fine_imprevista(numero);
            return;
        }
        // The memories are written in the fit's own model order, before sorting: r2 at index 1, a
        // at 2 and b at 3.
        if (scambio_attivo == -1) {
            std::array<double, 5>* memorie[] = {&s.mem_a, &s.mem_b, &s.mem_c, &s.mem_d};
            for (std::size_t k = 0; k < 4; ++k) {
                (*memorie[k])[1] = (*m)[k].r2;
                (*memorie[k])[2] = (*m)[k].a;
                (*memorie[k])[3] = (*m)[k].b;
            }
        }
        // After sorting, modelli[0] is the model that is shown; prossima rotates the list.
        modelli = fx::ordina(*m);
    }
    // The frame around the stored points.
    double xa = 0, xb = 0, ya = 0, yb = 0;
    for (int i = 2; i <= contatore; ++i) {
        const double x = punti_x[static_cast<std::size_t>(i)];
        const double y = punti_y[static_cast<std::size_t>(i)];
        if (i == 2 || x < xa) xa = x;
        if (i == 2 || x > xb) xb = x;
        if (i == 2 || y < ya) ya = y;
        if (i == 2 || y > yb) yb = y;
    }
    x_min = xa / 1.2;
    x_max = 1.2 * xb;
    y_min = ya / 1.2;
    y_max = 1.2 * yb;
    // Cleared so that the next mostra fits again unless prossima raises it.
    modello_successivo = 0;
    corsa_.tracciato = true;
    for (int i = 2; i <= contatore; ++i)
        corsa_.punti.push_back(
            {punti_x[static_cast<std::size_t>(i)], punti_y[static_cast<std::size_t>(i)]});
    scala();
    const fx::Limiti l{x_min, x_max, y_min, y_max};
    ui::Control& g = c("graf");
    for (int i = 2; i <= contatore; ++i) {
        const double px = fx::px(l, punti_x[static_cast<std::size_t>(i)]);
        const double py = fx::py(l, punti_y[static_cast<std::size_t>(i)]);
        // Each stored point is drawn as a red circle of radius 25.
        g.circle(px, py, 25, kRosso);
    }
    c("precisione").set_text(fx::testo_precisione(modelli[0].r2));
    // The chosen model's formula replaces the main display, so punto evaluates that model. It is
    // marked unchecked so the panel checks it again.
    f.c("display").set_text(modelli[0].formula);
    s.formula_controllata[s.livello] = 0;
    try {
        // A runtime error while drawing the curve is swallowed, and the run ends through
        // fine_corsa.
        ciclo(true);
    } catch (const rt::RuntimeError&) {
    }
    s.errore_segnalato = 0;
    fine_corsa();
}

}  // namespace calc
