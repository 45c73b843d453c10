/*
 * Shows the step window for one program line. mostra_passo finds the replay window that the line's
 * name belongs to and lets it lay out the four-by-four cell grid through griglia_finestra; any
 * other line gets the main window's stack from griglia_principale. It then fills the listing rows
 * around the line, the memory the line reads and, on request, the program error. The window
 * carries no control box, so its buttons and a left-button drag on its body are the only ways to
 * close or move it.
 */
#include "calc/tape/form22.h"

#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/tape/esecuzione.h"
#include "calc/tape/programma.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape.h"
#include "calc/tape/tasti_programma.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

constexpr std::int32_t kRossoScuro = 0x000080;
constexpr std::int32_t kGialla = 0x80FFFF;
constexpr std::int32_t kTestoErrore = 0x0000C0;
constexpr std::int32_t kTestoCella = 0xFFFFFF;

// The cells by row (top level first) and column A to D.
constexpr const char* kCelle[4][4] = {
    {"Label18", "Label15", "Label21", "Label24"},
    {"Label17", "Label16", "Label22", "Label23"},
    {"Label1", "Label14", "Label19", "Label26"},
    {"Label2", "Label13", "Label20", "Label25"},
};
// The top of each row and the left and width of each column. Column A's left and width are also
// set again by griglia_principale.
constexpr int kCimeRighe[4] = {120, 360, 600, 840};
constexpr int kColonneLeft[4] = {720, 2160, 4080, 4320};
constexpr int kColonneWidth[4] = {1815, 1815, 1395, 1395};

// The fixed controls first, then the 16 cells, row by row. Only column A is visible at first; a
// window's grid decides the rest.
std::vector<ControlSpec> layout() {
    std::vector<ControlSpec> v = {
        {Kind::Label, "Label28", -1, "", 2640, 140, 615, 255, "Stack t", sp::Transparent},
        {Kind::Label, "Label27", -1, "", 2640, 380, 615, 255, "Stack z", sp::Transparent},
        {Kind::Label, "Label8", -1, "", 2640, 580, 615, 255, "Stack y", sp::Transparent},
        {Kind::Label, "Label9", -1, "", 2640, 820, 615, 255, "Stack x", sp::Transparent},
        {Kind::Label, "Label3", -1, "", 240, 1200, 2295, 255, ""},
        {Kind::Label, "Label4", -1, "", 240, 1440, 2445, 255, "", sp::Bold | sp::Border, nullptr,
         kGialla},
        {Kind::Label, "Label5", -1, "", 240, 1740, 2295, 255, ""},
        {Kind::Label, "Label6", -1, "", 2715, 1200, 1300, 255, "", sp::AlignCenter},
        {Kind::Label, "Label7", -1, "", 2775, 1455, 1300, 255, "", sp::AlignCenter | sp::Bold},
        {Kind::Label, "Label11", -1, "", 2640, 1680, 1300, 255, "", sp::AlignCenter},
        {Kind::Label, "Label12", -1, "", 2760, 1920, 1300, 255, "", sp::AlignCenter | sp::Bold},
        {Kind::Label, "Label10", -1, "", 240, 2160, 3735, 255, "ERRORE: ", sp::Bold | sp::Hidden,
         nullptr, -1, kTestoErrore},
        {Kind::Button, "Command1", -1, "", 240, 2520, 1200, 375, "NEXT", sp::Default},
        {Kind::Button, "Command2", -1, "", 2160, 2520, 1200, 375, "EXIT"},
        {Kind::CheckBox, "Check1", -1, "", 1680, 2960, 2100, 255, "Quorvant visible"},
    };
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k)
            v.push_back({Kind::Label, kCelle[r][k], -1, "", kColonneLeft[k], kCimeRighe[r],
                         kColonneWidth[k], 255, "",
                         sp::Border | sp::AlignRight | (k == 0 ? 0u : unsigned(sp::Hidden)),
                         nullptr, kRossoScuro, kTestoCella});
    return v;
}

// Program-listing line l, read at record 32 + l, behind its number and ") - ". Within the first 30
// characters, one two-byte sequence is swapped for another. The count goes up only on bytes that
// are not UTF-8 continuation bytes, so a multi-byte character counts once.
std::string riga_elenco(std::int64_t l) {
    std::string t = rt::str(static_cast<double>(l)) + ") - " + file_programmi().prb.leggi(32 + l);
    // The listing's square-root sign.
    std::string r;
    std::size_t caratteri = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (caratteri < 30 && t.compare(i, 2, "\xC3\xAE") == 0) {
            r += "\xC2\xAF";
            ++i;
        } else {
            r += t[i];
        }
        if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80) ++caratteri;
    }
    return r;
}

// The main window's grid: column A shows t, z, y and x from top to bottom. Each value goes through
// Form1::formatta by way of the shared da_formattare and formattato, so it looks as it does on the
// display.
void griglia_principale(Form22& f) {
    Shared& s = sh();
    Form1& f1 = ui::app().form<Form1>();
    f.set_width(4110);
    for (const char* n : {"Label28", "Label27", "Label8", "Label9"})
        f.c(n).set_visible(true);
    const double pila[4] = {s.stackt, s.stackz, s.stacky, s.stackx};
    for (int r = 0; r < 4; ++r) {
        ui::Control& a = f.c(kCelle[r][0]);
        a.set_left(720);
        a.set_width(1815);
        a.set_visible(true);
        s.da_formattare = pila[r];
        f1.formatta();
        a.set_caption(s.formattato);
        // Columns B and C are hidden, since a window's grid may have shown them on an earlier
        // step.
        for (int k = 1; k < 3; ++k)
            f.c(kCelle[r][k]).set_visible(false);
    }
}

// The replay window fills a GrigliaPasso. A negative width or left keeps what the control has, and
// tieni_testo keeps its caption, so a window can change only some cells.
void griglia_finestra(Form22& f, const FinestraReplay& w) {
    GrigliaPasso g;
    w.griglia(g);
    if (g.larghezza >= 0) f.set_width(g.larghezza);
    for (const char* n : {"Label28", "Label27", "Label8", "Label9"})
        f.c(n).set_visible(g.didascalie_righe);
    for (int r = 0; r < 4; ++r) {
        for (int k = 0; k < 4; ++k) {
            const GrigliaPasso::Cella& c = g.celle[r][k];
            ui::Control& l = f.c(kCelle[r][k]);
            if (c.left >= 0) l.set_left(c.left);
            if (c.width >= 0) l.set_width(c.width);
            if (!c.tieni_testo) l.set_caption(c.testo);
            l.set_visible(c.visibile);
        }
    }
}

}  // namespace

Form22::Form22() : ui::Form("Form22") {
    set_caption("");
    border_style = 3;
    control_box = false;
    min_button = false;
    max_button = false;
    auto v = layout();
    build(v);
    // The client area holds the whole design, "Quorvant visible" included,
    // whatever frame the window system draws.
    move(0, 0, 5088, 3300 + frame_height());
    set_visible(false);
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Command2").on_click = [this] { Command2_Click(); };
    c("Check1").on_click = [this] { Check1_Click(); };
    on_mouse_move = [this](int b, int s, double x, double y) { Form_MouseMove(b, s, x, y); };
}

// The error label is hidden on unload, so a later step shows it only when that step has an error.
void Form22::Form_Unload(int&) {
    c("Label10").set_visible(false);
}

// NEXT only hides the window; passo_passo stays set, so step mode goes on.
void Form22::Command1_Click() {
    suono_tasto();
    hide();
}

// EXIT clears passo_passo and puts the Tape window's step key back to "Step".
void Form22::Command2_Click() {
    suono_tasto();
    sh().passo_passo = 0;
    ui::app().form<Tape>().c(tasti_programma::kTasti, tasti_programma::Passo).set_caption("Step");
    hide();
}

// Runs the main window's Compatta function, then shows that window with its Frame1.
void Form22::Check1_Click() {
    Form1& f = ui::app().form<Form1>();
    f.command5_Click(tasti::funzione::Compatta);
    f.show();
    f.c("Frame1").set_visible(true);
}

// Moving with no button pressed records the pointer; moving with the left button pressed shifts
// the window by the distance from that point. For example, a point recorded at x = 100 and a
// pointer now at 160 moves the window 60 to the right.
void Form22::Form_MouseMove(int button, int, double x, double y) {
    if (button == 0) {
        x_ricordata_ = rt::round_even(x);
        y_ricordata_ = rt::round_even(y);
    } else if (button == ui::kLeftButton) {
        move(left() - static_cast<int>(x_ricordata_ - x),
             top() - static_cast<int>(y_ricordata_ - y), width(), height());
    }
}

void mostra_passo(Tape& tape, std::int64_t p, bool errore) {
    Shared& s = sh();
    Form22& f = ui::app().form<Form22>();
    f.c("Label1").set_visible(true);
    // The raw line sits at record p + 30 of the program file.
    const std::string grezzo = file_programmi().pra.leggi(p + 30);
    LineaAnalizzata a = analizza(grezzo);
    const FinestraReplay* w = nullptr;
    // The first name prefix that matches picks the replay window. A line with no match, or a
    // window with no grid, gets the main stack.
    for (const char* catena : {"form31", "form6", "form5", "form29", "form36"})
        if (a.nome.starts_with(catena)) {
            w = tabella_replay().finestra(catena);
            break;
        }
    if (w != nullptr && w->griglia != nullptr)
        griglia_finestra(f, *w);
    else
        griglia_principale(f);

    const std::int64_t l = p - 2;
    const auto n = static_cast<std::int64_t>(s.numero_linee);
    // Program lines, their "&" as typed.
    f.c("Label3").set_caption("", l > 0 && l - 1 < n ? riga_elenco(l - 1) : "");
    f.c("Label4").set_caption("", l >= 0 ? riga_elenco(l) : "");
    f.c("Label5").set_caption("", l + 1 < n && l >= -1 ? riga_elenco(l + 1) : "");

    tape.nome_linea = a.nome;
    s.argomento_linea = a.argomento;
    for (const char* n2 : {"Label6", "Label7", "Label11", "Label12"})
        f.c(n2).set_caption("");
    const std::string nome = rt::trim(a.nome);
    const std::string targ = rt::trim(a.argomento);
    const std::string due = nome.substr(0, 2);
    // Only a symbolic argument reads a memory. For "if", y or Y and numbers read none, and
    // anything else shows memory 18; for "Go", a label or a number reads none, and anything else
    // shows memory 19.
    if (due == "if") {
        if (targ != "y" && targ != "Y" && !rt::is_numeric(targ)) {
            f.c("Label6").set_caption("Mem =");
            f.c("Label7").set_caption(rt::cstr(s.memorie[18]));
        }
    } else if (due == "Go") {
        if (rt::lcase(targ).rfind("label", 0) != 0 && !rt::is_numeric(targ)) {
            f.c("Label6").set_caption("Mem =");
            f.c("Label7").set_caption(rt::cstr(s.memorie[19]));
        }
    } else if (due == "Fo") {
        // The limits are split at the first 'T', and the second limit starts two characters after
        // it. For example, "1 To N" gives "1" and "N"; only the second limit is not numeric, so
        // memory 17 is shown.
        auto t = a.argomento.find('T');
        const std::string da = rt::trim(a.argomento.substr(0, t));
        const std::string al = t == std::string::npos || t + 2 > a.argomento.size()
                                   ? std::string()
                                   : rt::trim(a.argomento.substr(t + 2));
        const bool n_da = rt::is_numeric(da), n_al = rt::is_numeric(al);
        if (!n_da && n_al) {
            f.c("Label6").set_caption("Mem(14)=");
            f.c("Label7").set_caption(rt::cstr(s.memorie[14]));
        } else if (n_da && !n_al) {
            f.c("Label6").set_caption("Mem(17)=");
            f.c("Label7").set_caption(rt::cstr(s.memorie[17]));
        } else if (!n_da && !n_al) {
            f.c("Label6").set_caption("Mem(14)=");
            f.c("Label7").set_caption(rt::cstr(s.memorie[14]));
            f.c("Label11").set_caption("Mem(17)=");
            f.c("Label12").set_caption(rt::cstr(s.memorie[17]));
        }
    } else if (!nome.empty() && nome[0] == 'X' && rt::is_numeric(targ)) {
        // The index is rounded half to even and shown only from 0 to 100. Outside that range, the
        // label shows only "x(...) =".
        const double k = rt::round_even(rt::val(targ));
        f.c("Label6").set_caption("x(" + targ + ") =");
        if (k >= 0 && k <= 100)
            f.c("Label7").set_caption(rt::cstr(s.valori_for[static_cast<std::size_t>(k)]));
    }
    // Only the first step places the window below and to the left of the tape. Clearing
    // primo_passo keeps a position the user dragged to on later steps.
    if (tape.primo_passo == -1) {
        f.move(tape.left() - 800, tape.top() + 4100, f.width(), f.height());
        tape.primo_passo = 0;
    }
    if (errore && s.errore_programma != 0) {
        f.c("Label10").set_caption(testo_errore_programma(s.errore_programma));
        f.c("Label10").set_visible(true);
    }
    f.show(true);
}

}  // namespace calc
