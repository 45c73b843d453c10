/*
 * The complex-number window: it builds its controls from a layout table plus generated function
 * keys and stack rows, and wires every event to a handler. It restores and saves its state through
 * a record file. Each handler turns typing and key presses into calls on the cv logic over the
 * shared StatoCv st, then redraws the boxes, the eight stack rows and the tape. The flags immesso
 * (entry taken), sollevamento (pending lift), modificato (box edited) and in_radurovemento
 * (handlers muted) connect the handlers. A box's lost focus takes its text into level 0. A key
 * first takes the entry, then runs and closes with a pending lift that the next typing carries
 * out.
 */
#include "calc/complexvec/form31.h"

#include <cmath>
#include <exception>
#include <functional>
#include <iterator>
#include <string>

#include "calc/complexvec/comune.h"
#include "calc/complexvec/record_cv.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/dms.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::Kind;
namespace tc = tasti_complessi;
namespace spec = ui::spec;

// Application and section names under which Form_Unload saves the compact and minimal height
// flags.
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";

// Outer heights: whole, compact (keys and entry only), minimal (title bar).
constexpr int kAltezzaIntera = 6750;
constexpr int kAltezzaCompatta = 3840;
constexpr int kAltezzaMinima = 580;
// In the compact view Form_Load and the Compatta key move Frame1 to top 0, so the keys and entry
// fill the compact height.
constexpr int kCimaTasti = 2840;  // top of the frame of keys and entry
constexpr int kLarghezza = 6400;  // client width

constexpr std::int32_t kGrigioChiaro = 0xE0E0E0;
constexpr std::int32_t kGrigioScuro = 0x404040;
constexpr std::int32_t kVerde = 0x00FF00;
constexpr std::int32_t kBianco = 0xFFFFFF;
// Designed colours: the window, the exit key and the clear key.
constexpr std::int32_t kSfondo = 0xF0F0F0;
constexpr std::int32_t kRossoChiaro = 0x8080FF;
constexpr std::int32_t kGialloChiaro = 0x80FFFF;

// Shown for error 5, which stac raises when a stack row cannot be converted or formatted.
const char* const kMessaggioPila = "Error (probably vector or angol in the stac too large)";

// Key grid inside the frame: eight columns, six rows.
constexpr int colonna(int c) {
    // Keys are 760 wide on a 790 pitch, leaving a 30-unit gap: column 7 starts at 5590 and ends at
    // 6350, inside the 6400 client width.
    return 60 + c * 790;
}
constexpr int riga(int r) {
    // Row 2, the first row of operation keys, starts at 2000; row 5 ends at 2930 + 290 = 3220,
    // inside Frame1's height of 3240.
    return 1380 + r * 310;
}
constexpr int kLarghezzaTasto = 760;
constexpr int kAltezzaTasto = 290;

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::Frame, "Frame1", -1, "", 0, kCimaTasti, kLarghezza, 3240, ""},
    {Kind::Frame, "Frame3", -1, "Frame1", 60, 20, 3000, 330, ""},
    {Kind::Option, "Option1", -1, "Frame3", 60, 30, 1400, 270, "r \u2220 t"},
    {Kind::Option, "Option2", -1, "Frame3", 1540, 30, 1400, 270, "x + i y"},
    {Kind::CheckBox, "Check1", -1, "Frame1", 3150, 50, 1000, 270, "\u00B0 ' \""},
    {Kind::Label, "Label1", -1, "Frame1", 4200, 80, 2150, 240, "Piccolo small "},
    // Polar row.
    {Kind::TextBox, "vettore", -1, "Frame1", 60, 390, 2800, 300, "", spec::AlignRight},
    {Kind::Label, "vet", -1, "Frame1", 60, 390, 2800, 300, "", spec::AlignRight | spec::Hidden | spec::Border, nullptr, kGrigioChiaro},
    {Kind::Label, "Label2", -1, "Frame1", 2900, 420, 300, 260, "\u2220", spec::AlignCenter},
    {Kind::TextBox, "angolo", -1, "Frame1", 3250, 390, 3090, 300, "", spec::AlignRight},
    {Kind::Label, "ang", -1, "Frame1", 3250, 390, 3090, 300, "", spec::AlignRight | spec::Hidden | spec::Border, nullptr, kGrigioChiaro},
    {Kind::TextBox, "gradi", -1, "Frame1", 3250, 390, 900, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label5", -1, "Frame1", 4160, 390, 130, 260, "\u00B0", spec::Hidden},
    {Kind::TextBox, "primi", -1, "Frame1", 4300, 390, 800, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label6", -1, "Frame1", 5110, 390, 130, 260, "'", spec::Hidden},
    {Kind::TextBox, "secondi", -1, "Frame1", 5250, 390, 950, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label7", -1, "Frame1", 6210, 390, 130, 260, "\"", spec::Hidden},
    // Rectangular row.
    {Kind::TextBox, "reale", -1, "Frame1", 60, 720, 2800, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "ics", -1, "Frame1", 60, 720, 2800, 300, "", spec::AlignRight | spec::Border, nullptr, kGrigioChiaro},
    {Kind::Label, "Label11", -1, "Frame1", 2880, 750, 360, 260, "+  i", spec::AlignCenter},
    {Kind::TextBox, "immaginario", -1, "Frame1", 3250, 720, 3090, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "ips", -1, "Frame1", 3250, 720, 3090, 300, "", spec::AlignRight | spec::Border, nullptr, kGrigioChiaro},
    // Copy and paste keys: modulus and angle in the polar view, the parts in
    // the rectangular view.
    {Kind::Button, tc::kTasti, tc::tasto::IncollaModulo, "Frame1", 60, 1050, 1370, 270, "incolla"},
    {Kind::Button, tc::kTasti, tc::tasto::CopiaModulo, "Frame1", 1460, 1050, 1400, 270, "copia"},
    {Kind::Button, tc::kTasti, tc::tasto::IncollaAngolo, "Frame1", 3250, 1050, 1520, 270, "incolla"},
    {Kind::Button, tc::kTasti, tc::tasto::CopiaAngolo, "Frame1", 4820, 1050, 1520, 270, "copia"},
    {Kind::Button, tc::kTasti, tc::tasto::IncollaReale, "Frame1", 60, 1050, 1370, 270, "incolla", spec::Hidden},
    {Kind::Button, tc::kTasti, tc::tasto::CopiaReale, "Frame1", 1460, 1050, 1400, 270, "copia", spec::Hidden},
    {Kind::Button, tc::kTasti, tc::tasto::IncollaImmaginario, "Frame1", 3250, 1050, 1520, 270, "incolla", spec::Hidden},
    {Kind::Button, tc::kTasti, tc::tasto::CopiaImmaginario, "Frame1", 4820, 1050, 1520, 270, "copia", spec::Hidden},
    // Operation keys.
    {Kind::Button, tc::kTasti, tc::tasto::Quadrato, "Frame1", colonna(0), riga(2), kLarghezzaTasto, kAltezzaTasto, "x^2"},
    {Kind::Button, tc::kTasti, tc::tasto::Radice, "Frame1", colonna(1), riga(2), kLarghezzaTasto, kAltezzaTasto, "\u221A"},
    {Kind::Button, tc::kTasti, tc::tasto::Reciproco, "Frame1", colonna(2), riga(2), kLarghezzaTasto, kAltezzaTasto, "1/x"},
    {Kind::Button, tc::kTasti, tc::tasto::Potenza, "Frame1", colonna(3), riga(2), kLarghezzaTasto, kAltezzaTasto, "y^x"},
    {Kind::Button, tc::kTasti, tc::tasto::LogDecimale, "Frame1", colonna(4), riga(2), kLarghezzaTasto, kAltezzaTasto, "Log"},
    {Kind::Button, tc::kTasti, tc::tasto::LogNaturale, "Frame1", colonna(5), riga(2), kLarghezzaTasto, kAltezzaTasto, "Ln"},
    {Kind::Button, tc::kTasti, tc::tasto::Esponenziale, "Frame1", colonna(6), riga(2), kLarghezzaTasto, kAltezzaTasto, "e^x"},
    {Kind::Button, tc::kTasti, tc::tasto::AltreFunzioni, "Frame1", colonna(7), riga(2), kLarghezzaTasto, kAltezzaTasto, "altre..."},
    {Kind::Button, tc::kTasti, tc::tasto::Piu, "Frame1", colonna(0), riga(3), kLarghezzaTasto, kAltezzaTasto, "+"},
    {Kind::Button, tc::kTasti, tc::tasto::Meno, "Frame1", colonna(1), riga(3), kLarghezzaTasto, kAltezzaTasto, "-"},
    {Kind::Button, tc::kTasti, tc::tasto::Per, "Frame1", colonna(2), riga(3), kLarghezzaTasto, kAltezzaTasto, "x"},
    {Kind::Button, tc::kTasti, tc::tasto::Diviso, "Frame1", colonna(3), riga(3), kLarghezzaTasto, kAltezzaTasto, "/"},
    {Kind::Button, tc::kTasti, tc::tasto::Scambio, "Frame1", colonna(4), riga(3), kLarghezzaTasto, kAltezzaTasto, "x-y"},
    {Kind::Button, tc::kTasti, tc::tasto::Giu, "Frame1", colonna(5), riga(3), kLarghezzaTasto, kAltezzaTasto, "giu"},
    {Kind::Button, tc::kTasti, tc::tasto::Ultimo, "Frame1", colonna(6), riga(3), kLarghezzaTasto, kAltezzaTasto, "ult"},
    {Kind::Button, "esci", -1, "Frame1", colonna(7), riga(3), kLarghezzaTasto, kAltezzaTasto, "&esci", spec::Graphical},
    {Kind::Button, tc::kTasti, tc::tasto::Mem, "Frame1", colonna(0), riga(4), kLarghezzaTasto, kAltezzaTasto, "Mem"},
    {Kind::Button, tc::kTasti, tc::tasto::Ric, "Frame1", colonna(1), riga(4), kLarghezzaTasto, kAltezzaTasto, "Ric"},
    {Kind::Button, tc::kTasti, tc::tasto::MemoriaA, "Frame1", colonna(2), riga(4), kLarghezzaTasto, kAltezzaTasto, "A"},
    {Kind::Button, tc::kTasti, tc::tasto::MemoriaB, "Frame1", colonna(3), riga(4), kLarghezzaTasto, kAltezzaTasto, "B"},
    {Kind::Button, tc::kTasti, tc::tasto::MemoriaC, "Frame1", colonna(4), riga(4), kLarghezzaTasto, kAltezzaTasto, "C"},
    {Kind::Button, tc::kTasti, tc::tasto::MemoriaD, "Frame1", colonna(5), riga(4), kLarghezzaTasto, kAltezzaTasto, "D"},
    {Kind::Button, tc::kTasti, tc::tasto::Compatta, "Frame1", colonna(6), riga(4), kLarghezzaTasto, kAltezzaTasto, "&q"},
    {Kind::Button, "entra", -1, "Frame1", colonna(0), riga(5), 4 * 790 + kLarghezzaTasto, kAltezzaTasto, "entra"},
    {Kind::Button, tc::kTasti, tc::tasto::CancellaDisplay, "Frame1", colonna(5), riga(5), 2 * 790 + kLarghezzaTasto, kAltezzaTasto, "can.display", spec::Graphical},
    // Menus.
    {Kind::Menu, "piano", -1, "", 0, 0, 0, 0, "&In primo piano"},
    {Kind::Menu, "primo", -1, "piano", 0, 0, 0, 0, "&Sempre in primo piano"},
    {Kind::Menu, "ingombro", -1, "", 0, 0, 0, 0, "In&gombro"},
    {Kind::Menu, "suono", -1, "", 0, 0, 0, 0, "&Suono"},
    {Kind::Menu, "suo1", -1, "suono", 0, 0, 0, 0, "Suono &proprio"},
    {Kind::Menu, "suo", -1, "suono", 0, 0, 0, 0, "Suono predefinito di &Windows"},
    {Kind::Menu, "suo2", -1, "suono", 0, 0, 0, 0, "&Nessun suono"},
};
// clang-format on

constexpr const char* kFunzioni[tc::funzione::kNumero] = {
    "sen",  "cos",  "tan",  "cot",  "aSen", "aCos", "aTan", "aCot", "hSen", "hCos", "hTan", "hCot",
    "ahSe", "ahCo", "ahtg", "ahCt", "sec",  "csc",  "aSec", "aCsc", "hSec", "hCsc", "ahSc", "ahCs"};
// The places of the first page's keys that the second page takes.
constexpr int kPrimaPagina[8] = {0, 1, 4, 5, 8, 9, 12, 13};

// Drops every blank, so a recorded line carries a number without the leading blank that
// testo_piano puts before a non-negative value.
std::string senza_spazi(const std::string& t) {
    std::string r;
    for (char ch : t)
        if (ch != ' ') r += ch;
    return r;
}

}  // namespace

Form31::Form31() : ui::Form("Form31") {
    build(kLayout);
    border_style = 1;
    max_button = false;
    // The polar view is the designed one: selecting it here runs no handler.
    c("Option1").set_value(1);
    ui::Control& cornice = c("Frame1");
    // A first-page key sits at place k. A second-page key takes the place of a first-page key
    // listed in kPrimaPagina and starts hidden. A place p lands in column p % 8 and row p / 8; for
    // example, place 12 is column 4, row 1.
    for (int k = 0; k < tc::funzione::kNumero; ++k) {
        const bool seconda = k >= tc::funzione::kPrimaSecondaPagina;
        int posto = seconda ? kPrimaPagina[k - tc::funzione::kPrimaSecondaPagina] : k;
        ui::Control& b = add(Kind::Button, tc::kFunzioni, k, &cornice);
        b.move(colonna(posto % 8), riga(posto / 8), kLarghezzaTasto, kAltezzaTasto);
        b.set_caption(kFunzioni[k]);
        if (seconda) b.set_visible(false);
        b.on_click = [this, k] { Command1_Click(k); };
    }
    // Level i gets top 40 + (7 - i) * 345, so level 7 is at the top (40) and level 0 at the bottom
    // (2455). Level 0 is drawn dark with green text to mark it as the entry level.
    for (int i = 0; i < 8; ++i) {
        int cima = 40 + (7 - i) * 345;
        ui::Control& n = add(Kind::Label, "Label4", i);
        n.move(60, cima + 30, 240, 260);
        n.set_caption(std::to_string(i));
        n.set_alignment(ui::Align::Center);
        for (const char* nome : {"stacx", "stacy"}) {
            ui::Control& cella = add(Kind::TextBox, nome, i);
            // The fifth character tells the two cell arrays apart: 'x' in "stacx", 'y' in "stacy".
            bool x = nome[4] == 'x';
            cella.move(x ? 330 : 3330, cima, x ? 2950 : 3010, 315);
            // Stack cells are display only: stac and the box handlers write them, and they take no
            // focus.
            cella.locked = true;
            cella.tab_stop = false;
            cella.set_alignment(ui::Align::Right);
            cella.set_back_color(i == 0 ? kGrigioScuro : kGrigioChiaro);
            cella.set_fore_color(i == 0 ? kVerde : 0);
        }
    }
    // Every key of the kTasti array goes to Command2_Click with its own index, including the keys
    // placed by the layout table.
    for (ui::Control* b : array(tc::kTasti)) {
        int k = b->index();
        b->on_click = [this, k] { Command2_Click(k); };
    }
    c("entra").on_click = [this] { entra_Click(); };
    c("esci").on_click = [this] { esci_Click(); };
    c("Check1").on_click = [this] { Check1_Click(); };
    c("Option1").on_click = [this] { Option1_Click(); };
    c("Option2").on_click = [this] { Option2_Click(); };
    c("vettore").on_change = [this] { vettore_Change(); };
    c("angolo").on_change = [this] { angolo_Change(); };
    c("reale").on_change = [this] { reale_Change(); };
    c("immaginario").on_change = [this] { immaginario_Change(); };
    c("gradi").on_change = [this] { gradi_Change(); };
    c("primi").on_change = [this] { primi_Change(); };
    c("secondi").on_change = [this] { secondi_Change(); };
    c("vettore").on_lost_focus = [this] { vettore_LostFocus(); };
    c("angolo").on_lost_focus = [this] { angolo_LostFocus(); };
    c("reale").on_lost_focus = [this] { reale_LostFocus(); };
    c("immaginario").on_lost_focus = [this] { immaginario_LostFocus(); };
    c("gradi").on_lost_focus = [this] { gradi_LostFocus(); };
    c("primi").on_lost_focus = [this] { primi_LostFocus(); };
    c("secondi").on_lost_focus = [this] { secondi_LostFocus(); };
    for (const char* nome :
         {"vettore", "angolo", "reale", "immaginario", "gradi", "primi", "secondi"})
        c(nome).on_got_focus = [this, nome] { casella_GotFocus(nome); };
    c("primo").on_click = [this] { primo_Click(); };
    c("ingombro").on_click = [this] { ingombro_Click(); };
    c("suo").on_click = [this] { suo_Click(); };
    c("suo1").on_click = [this] { suo1_Click(); };
    c("suo2").on_click = [this] { suo2_Click(); };
    set_caption("Numeri complessi");
    // The window starts at full height and hidden; Form_Load then applies the saved height.
    move(0, 0, kLarghezza + frame_width(), kAltezzaIntera);
    set_visible(false);
}

// The polar view is any state in which Option2 is not set.
bool Form31::polare() {
    return c("Option2").value() == 0;
}

// Lifecycle -------------------------------------------------------------------

void Form31::applica_altezza() {
    // The minimal height wins over the compact one, so leaving the minimal size returns to
    // whichever of the other two is set.
    if (finestra_minima) {
        set_height(kAltezzaMinima);
    } else if (finestra_compatta) {
        set_height(kAltezzaCompatta);
    } else {
        set_height(kAltezzaIntera);
    }
}

// Each step in passo runs on its own: a failure shows the load error message with the window name,
// and loading goes on with the next step.
void Form31::Form_Load() {
    Shared& s = sh();
    auto passo = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception&) {
            ui::msgbox(testo(4000) + " form31");
        }
    };
    // Marks the window as open in the shared state; Form_Unload sets it back to 0.
    passo([&] { s.finestra_cv = -1; });
    passo([&] {
        finestra_compatta = leggi_flag_mostrato("picc_c");
        finestra_minima = leggi_flag_mostrato("piccom");
    });
    // Puts the controls in the polar layout: editable modulus and angle boxes, part labels, and
    // the polar copy and paste keys.
    passo([&] {
        c("ics").set_visible(true);
        c("ips").set_visible(true);
        c("reale").set_visible(false);
        c("immaginario").set_visible(false);
        c("ang").set_visible(false);
        c("vet").set_visible(false);
        c("vettore").set_visible(true);
        c("angolo").set_visible(true);
        for (int k : {tc::tasto::IncollaReale, tc::tasto::CopiaReale, tc::tasto::IncollaImmaginario,
                      tc::tasto::CopiaImmaginario})
            c(tc::kTasti, k).set_visible(false);
        for (int k : {tc::tasto::IncollaModulo, tc::tasto::CopiaModulo, tc::tasto::IncollaAngolo,
                      tc::tasto::CopiaAngolo})
            c(tc::kTasti, k).set_visible(true);
    });
    passo([&] {
        applica_altezza();
        // A compact window shows its keys and entry in the compact height.
        c("Frame1").set_top(finestra_compatta && !finestra_minima ? 0 : kCimaTasti);
    });
    leggi_stato();
    // The boxes the display fills raise their change handlers: a restored
    // pending lift must wait for the user's typing, not happen here.
    const std::int16_t sollevamento_salvato = sollevamento, immesso_salvato = immesso;
    sollevamento = 0;
    // stac fills the stack rows and mostra fills the boxes; a failure here is reported like any
    // key error, with its number.
    try {
        stac();
        mostra();
    } catch (const rt::RuntimeError& e) {
        errore_cv = static_cast<std::int16_t>(e.number());
        errore();
    }
    sollevamento = sollevamento_salvato;
    immesso = immesso_salvato;
    // Restoring the boxes is not a user edit, so no tape block follows from it.
    modificato = 0;
}

// in_radurovemento stays -1 while the boxes are filled, which mutes the change and focus handlers
// that check it.
void Form31::leggi_stato() {
    auto& a = ui::app();
    in_radurovemento = -1;
    a.mouse_pointer = 11;
    stato::RecordCv r;
    // A file that never held this window's records gives the empty window.
    if (recordi.leggi(name(), [&](const rt::RecordBuffer& f) { return stato::leggi_cv(f, r); })) {
        // The whole complex stack comes back. The parts are then recomputed from level 0 and not
        // taken from the record.
        st = r.stato;
        // The file keeps level 0 in polar form only: its parts follow from it.
        const double f = cv::fattore_gradi();
        const cv::Rettangolare xy = cv::rettangolare(st.stack_modulo[0], st.stack_angolo[0], f);
        st.parte_reale = xy.x;
        st.parte_immaginaria = xy.y;
        fattore_gradi = r.fattore_gradi;
        immesso = r.immesso ? -1 : 0;
        appoggio_cv = r.appoggio_cv;
        // The pending lift is restored after the boxes, whose change
        // handlers would otherwise carry it out now.
        sollevamento = 0;
        flag_d = r.flag_d;
        modo_memoria = r.modo_memoria;
        errore_cv = r.errore_cv;
        entra_muto = r.entra_muto;
        altre_funzioni = r.altre_funzioni ? -1 : 0;
        // The stack cells get their saved texts as they were, without being reformatted.
        for (int i = 0; i < 8; ++i) {
            c("stacx", i).set_text(r.celle[2 * i]);
            c("stacy", i).set_text(r.celle[2 * i + 1]);
        }
        c("vettore").set_text(r.testi[0]);
        c("reale").set_text(r.testi[1]);
        c("angolo").set_text(r.testi[2]);
        c("immaginario").set_text(r.testi[3]);
        c("ics").set_caption(r.testi[4]);
        c("ips").set_caption(r.testi[5]);
        c("vet").set_caption(r.testi[6]);
        c("ang").set_caption(r.testi[7]);
        // Option2 is set only for a saved rectangular view; otherwise Option1 alone stays
        // selected.
        c("Option1").set_value(r.polare ? 1 : 0);
        if (!r.polare) c("Option2").set_value(1);
        // Shows the function page that the restored altre_funzioni flag selects.
        mostra_pagina_funzioni();
        // Set again because angolo_Change and gradi_Change do not check in_radurovemento: filling
        // those boxes above sets immesso back to 0.
        immesso = r.immesso ? -1 : 0;
        sollevamento = r.sollevamento;
    }
    // Pointer and muting flag are reset whether or not the file held a record.
    a.mouse_pointer = 0;
    in_radurovemento = 0;
}

// Writes the fields that leggi_stato reads back, in the same order of texts: modulus, real, angle
// and imaginary boxes, then the ics, ips, vet and ang labels.
void Form31::scrivi_stato() {
    stato::RecordCv r;
    r.stato = st;
    r.fattore_gradi = fattore_gradi;
    r.immesso = immesso != 0;
    r.appoggio_cv = appoggio_cv;
    r.sollevamento = sollevamento;
    r.flag_d = flag_d;
    r.modo_memoria = modo_memoria;
    r.errore_cv = errore_cv;
    r.entra_muto = entra_muto;
    r.altre_funzioni = altre_funzioni != 0;
    for (int i = 0; i < 8; ++i) {
        r.celle[2 * i] = c("stacx", i).text();
        r.celle[2 * i + 1] = c("stacy", i).text();
    }
    r.polare = c("Option1").value() != 0;
    r.testi = {c("vettore").text(), c("reale").text(),  c("angolo").text(), c("immaginario").text(),
               c("ics").caption(),  c("ips").caption(), c("vet").caption(), c("ang").caption()};
    recordi.scrivi([&](rt::RecordBuffer& f) { stato::scrivi_cv(f, r); });
}

// Marks the window closed and saves its position, its two height flags as "-1" or "0", and its
// full state.
void Form31::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    auto& store = *svc::get().store;
    s.finestra_cv = 0;
    salva_posto_finestra(*this, "CC");
    store.save(kApp, kSezione, "picc_c", finestra_compatta ? "-1" : "0");
    store.save(kApp, kSezione, "piccom", finestra_minima ? "-1" : "0");
    scrivi_stato();
}

// Keeps the window on top together with the main window when primo_piano is set, and applies the
// language texts before giving focus to the entry box.
void Form31::Form_Activate() {
    Shared& s = sh();
    sopra_con_principale(this, s.primo_piano != 0);
    c("primo").set_checked(s.primo_piano != 0);
    ling31();
    fuoco();
}

void Form31::ling31() {
    Shared& s = sh();
    // Captions come from the shared text table by number; the help context follows the language
    // offset.
    help_context = s.offset_lingua + 3000;
    spunta_menu_suono(*this);
    set_caption(testo(183));
    c(tc::kTasti, tc::tasto::AltreFunzioni).set_caption(testo(60));
    for (int k : {tc::tasto::IncollaModulo, tc::tasto::IncollaAngolo, tc::tasto::IncollaReale,
                  tc::tasto::IncollaImmaginario})
        c(tc::kTasti, k).set_caption(testo(58));
    for (int k : {tc::tasto::CopiaModulo, tc::tasto::CopiaAngolo, tc::tasto::CopiaReale,
                  tc::tasto::CopiaImmaginario})
        c(tc::kTasti, k).set_caption(testo(57));
    c(tc::kTasti, tc::tasto::Ric).set_caption(testo(13));
    c(tc::kTasti, tc::tasto::Mem).set_caption(testo(16));
    c("entra").set_caption(testo(90));
    c("esci").set_caption(testo(91));
    c(tc::kTasti, tc::tasto::Ultimo).set_caption(testo(15));
    c("suono").set_caption(testo(37));
    c("suo").set_caption(testo(38));
    c("suo1").set_caption(testo(39));
    c("suo2").set_caption(testo(40));
    c("piano").set_caption(testo(56));
    c("primo").set_caption(testo(56));
    c("ingombro").set_caption(testo(92));
    c(tc::kFunzioni, tc::funzione::Seno).set_caption(testo(75));
    c(tc::kFunzioni, tc::funzione::ArcoSeno).set_caption(testo(88));
    c(tc::kFunzioni, tc::funzione::SenoIperbolico).set_caption(testo(89));
    c(tc::kFunzioni, tc::funzione::ArcoSenoIperbolico).set_caption(testo(87));
    // A colour never chosen (0: the first-run settings file holds none for
    // this window) leaves the designed colour.
    auto colore = [](float v, std::int32_t progetto) { return v != 0 ? rgb(v) : progetto; };
    for (const char* nome : {"Frame1", "Option1", "Option2", "Frame3"})
        c(nome).set_back_color(colore(s.colore_cv_sfondo, kSfondo));
    set_back_color(colore(s.colore_cv_sfondo, kSfondo));
    for (const char* nome : {"Label1", "Label2", "Label11"})
        c(nome).set_fore_color(colore(s.colore_cv_testo, 0));
    c("esci").set_back_color(colore(s.colore_cv_off, kRossoChiaro));
    c(tc::kTasti, tc::tasto::CancellaDisplay)
        .set_back_color(colore(s.colore_cv_canc, kGialloChiaro));
}

// Entry and display -----------------------------------------------------------

void Form31::split_dms() {
    // Splits the level 0 angle into whole degrees, minutes and seconds, keeping both the numbers
    // and their plain texts in the three boxes.
    cv::Dms d = cv::dividi_dms(st.stack_angolo[0]);
    gradi_val = d.gradi;
    primi_val = d.primi;
    secondi_val = d.secondi;
    c("gradi").set_text(cv::testo_piano(gradi_val));
    c("primi").set_text(cv::testo_piano(primi_val));
    c("secondi").set_text(cv::testo_piano(secondi_val));
}

void Form31::immetti() {
    fattore_gradi = cv::fattore_gradi();
    cv::immetti(st, polare());
    split_dms();
    // In the polar view a negative modulus is written as its absolute value with the angle turned
    // by 180 degrees: r = -2, t = 30 gives 2 and 210.
    double r = st.stack_modulo[0], t = st.stack_angolo[0];
    if (polare() && r < 0) {
        r = -r;
        t += 180;
    }
    using strumenti::formatta;
    c("vettore").set_text(formatta(r));
    c("vet").set_caption(formatta(r));
    c("angolo").set_text(formatta(t));
    c("ang").set_caption(formatta(t));
    c("reale").set_text(formatta(st.parte_reale));
    c("ics").set_caption(formatta(st.parte_reale));
    c("immaginario").set_text(formatta(st.parte_immaginaria));
    c("ips").set_caption(formatta(st.parte_immaginaria));
    // mostra then rewrites every box and label from level 0 and the parts, and sets which of them
    // are visible.
    mostra();
}

// Stored modulus and angle texts get "." as their decimal mark. Boxes and labels are then filled
// from level 0 and the parts, and the current view decides which are shown.
void Form31::mostra() {
    using strumenti::formatta;
    st.testo_modulo = cv::virgola_punto(st.testo_modulo);
    st.testo_angolo = cv::virgola_punto(st.testo_angolo);
    c("vettore").set_text(formatta(st.stack_modulo[0]));
    c("vet").set_caption(formatta(st.stack_modulo[0]));
    c("angolo").set_text(formatta(st.stack_angolo[0]));
    c("ang").set_caption(formatta(st.stack_angolo[0]));
    c("reale").set_text(formatta(st.parte_reale));
    c("ics").set_caption(formatta(st.parte_reale));
    c("immaginario").set_text(formatta(st.parte_immaginaria));
    c("ips").set_caption(formatta(st.parte_immaginaria));
    const bool dms = c("Check1").value() != 0;
    if (polare()) {
        // In the polar view the parts appear only in the read-only labels, trimmed of the leading
        // blank.
        c("ics").set_caption(rt::ltrim(c("reale").text()));
        c("ips").set_caption(rt::ltrim(c("immaginario").text()));
        c("ics").set_visible(true);
        c("ips").set_visible(true);
        c("vettore").set_visible(true);
        c("reale").set_visible(false);
        c("immaginario").set_visible(false);
        c("vet").set_visible(false);
        c("ang").set_visible(false);
        c("angolo").set_visible(!dms);
    } else {
        c("ics").set_visible(false);
        c("ips").set_visible(false);
        c("reale").set_visible(true);
        c("immaginario").set_visible(true);
        // In the rectangular view the modulus and angle are read-only labels that copy the box
        // texts written just above.
        c("vet").set_caption(c("vettore").text());
        c("ang").set_caption(c("angolo").text());
        c("vet").set_visible(true);
        c("ang").set_visible(!dms);
        c("vettore").set_visible(false);
        c("angolo").set_visible(false);
    }
    // The degree-minute-second boxes and their unit labels follow the check box in both views.
    for (const char* nome : {"gradi", "primi", "secondi", "Label5", "Label6", "Label7"})
        c(nome).set_visible(dms);
}

// Fills the eight stack rows: modulus and angle in the polar view, the rectangular parts of each
// level in the rectangular view. Any failure while converting or formatting becomes error 5 with
// the stack message.
void Form31::stac() {
    try {
        const double f = cv::fattore_gradi();
        const bool p = polare();
        for (int i = 0; i < 8; ++i) {
            double a = st.stack_modulo[i], b = st.stack_angolo[i];
            if (!p) {
                const cv::Rettangolare xy =
                    cv::rettangolare(st.stack_modulo[i], st.stack_angolo[i], f);
                a = rt::checked(xy.x);
                b = rt::checked(xy.y);
            }
            c("stacx", i).set_text(strumenti::formatta(a));
            c("stacy", i).set_text(strumenti::formatta(b));
        }
    } catch (const std::exception&) {
        throw rt::RuntimeError(5, kMessaggioPila);
    }
}

// Always fills the rows with rectangular parts, whatever the view. A failure only records its
// number in errore_cv: it is neither reported nor passed on.
void Form31::stac_opz() {
    try {
        const double f = cv::fattore_gradi();
        for (int i = 0; i < 8; ++i) {
            const cv::Rettangolare xy = cv::rettangolare(st.stack_modulo[i], st.stack_angolo[i], f);
            c("stacx", i).set_text(strumenti::formatta(rt::checked(xy.x)));
            c("stacy", i).set_text(strumenti::formatta(rt::checked(xy.y)));
        }
    } catch (const rt::RuntimeError& e) {
        errore_cv = static_cast<std::int16_t>(e.number());
    }
}

// Level 0 from the two parts by the polar rule: x = 3, y = 4 gives modulus 5, positive because x
// is positive. The degree boxes then follow the new angle.
void Form31::trasforma() {
    fattore_gradi = cv::fattore_gradi();
    cv::Polare p = cv::regola_polare(st.parte_reale, st.parte_immaginaria);
    st.stack_modulo[0] = p.r;
    st.stack_angolo[0] = p.t;
    split_dms();
}

// Clearing the pending lift after a lift makes sure the next box change does not lift a second
// time.
void Form31::sali() {
    cv::sali(st);
    sollevamento = 0;
}

void Form31::scala() {
    cv::scala(st);
}

// Gives focus to the entry box of the current view, and only when fuoco_libero allows it and the
// box is visible.
void Form31::fuoco() {
    if (!fuoco_libero()) return;
    ui::Control& box = polare() ? c("vettore") : c("reale");
    if (box.visible()) box.set_focus();
}

// Plays the error sound, then picks the message from errore_cv: 5 for the stack message, the three
// refusal codes for their own texts, and any other number (or the shared numero_errore when
// errore_cv is 0) for a runtime message with that number's description.
void Form31::errore() {
    Shared& s = sh();
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    if (errore_cv == 5) {
        ui::msgbox(kMessaggioPila);
    } else if (errore_cv == cv::kDivisione) {
        ui::msgbox(testo(4001));
    } else if (errore_cv == cv::kLogaritmo) {
        ui::msgbox(testo(4002));
    } else if (errore_cv == cv::kPotenza) {
        ui::msgbox(testo(4014));
    } else {
        int numero = errore_cv != 0 ? errore_cv : s.numero_errore;
        ui::msgbox(testo(11502) + "\r\n" + testo(11501) + rt::str(numero) + ": " +
                   rt::error_description(numero));
        s.numero_errore = 0;
    }
    // While a program runs, the first error marks the program as failed; a later error leaves the
    // mark as it is.
    if (s.esecuzione_in_corso == -1 && s.errore_programma == 0) s.errore_programma = -1;
}

// The power key's own report: it shows the exception's text and not the runtime description of the
// number. It also clears the edit mark.
void Form31::errore_potenza(int numero, const std::string& descrizione) {
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    ui::msgbox(testo(11500) + "\r\n" + testo(11501) + " Nr.: " + rt::str(numero) + ": " +
               descrizione);
    modificato = 0;
    Shared& s = sh();
    if (s.esecuzione_in_corso == -1 && s.errore_programma == 0) s.errore_programma = -1;
}

// Tape lines --------------------------------------------------------------------

void Form31::riga_tape(const std::string& prima, const char* nome) {
    std::string linea = prima;
    for (int i = 0; i < 3; ++i)
        linea += strumenti::a_destra(c(nome, i).text(), 25) + " | ";
    strumenti::scrivi_tape(linea);
}

// Writes the block that comes before an operation, only when a box was edited and the tape is on.
// The x line starts with the modulus or real box, the y line with the angle or imaginary box.
void Form31::formatta2_cv() {
    if (modificato == -1 && sh().tape_acceso == -1) {
        const bool p = polare();
        riga_tape(strumenti::a_destra(p ? c("vettore").text() : c("reale").text(), 25) + " | ",
                  "stacx");
        // The 24-column text plus a 4-character label cell keeps the first cell at 28 characters,
        // like the 25 + " | " of the x line.
        riga_tape(strumenti::a_destra(p ? c("angolo").text() : c("immaginario").text(), 24) +
                      (p ? " \u00E8| " : " i| "),
                  "stacy");
    }
    // Cleared in every case, so a second call writes nothing until a box is edited again.
    modificato = 0;
}

// The block after an operation: a blank cell on the x line, and the operation text ending in
// column 23 with " CV| " on the y line.
void Form31::formatta2_singolo_cv() {
    if (sh().tape_acceso != -1) return;
    riga_tape(std::string(25, ' ') + " | ", "stacx");
    riga_tape(strumenti::a_destra(sh().testo_tape, 23) + " CV| ", "stacy");
}

// Boxes -------------------------------------------------------------------------

void Form31::casella_GotFocus(const char* nome) {
    if (in_radurovemento) return;
    ui::Control& box = c(nome);
    box.select_all();
}

// Typing into a box after a key lifts the stack once: the first change with a pending lift and no
// taken entry pushes the previous result up. The typed text is copied into stack cell 0 as it is
// typed.
void Form31::vettore_Change() {
    if (in_radurovemento) return;
    if (sollevamento == 1 && immesso == 0) sali();
    immesso = 0;
    c("stacx", 0).set_text(c("vettore").text());
    modificato = -1;
}

void Form31::reale_Change() {
    if (in_radurovemento) return;
    if (sollevamento == 1 && immesso == 0) sali();
    immesso = 0;
    c("stacx", 0).set_text(c("reale").text());
    modificato = -1;
}

void Form31::immaginario_Change() {
    if (in_radurovemento) return;
    if (sollevamento == 1 && immesso == 0) sali();
    immesso = 0;
    c("stacy", 0).set_text(c("immaginario").text());
    modificato = -1;
}

// Shares the lift rule of the other boxes and does not check in_radurovemento, so filling this box
// in code can change immesso and modificato.
void Form31::angolo_Change() {
    if (sollevamento == 1 && immesso == 0) sali();
    immesso = 0;
    modificato = -1;
}

// The degree-minute-second boxes only mark an edit; they never carry out a pending lift.
void Form31::gradi_Change() {
    immesso = 0;
    modificato = -1;
}
void Form31::primi_Change() {
    gradi_Change();
}
void Form31::secondi_Change() {
    gradi_Change();
}

namespace {
// Runs a box handler's body; a failure is reported by the window.
template <class F>
void protetto(Form31& f, F&& corpo) {
    try {
        corpo();
    } catch (const rt::RuntimeError& e) {
        f.errore_cv = static_cast<std::int16_t>(e.number());
        f.errore();
        f.modificato = 0;
    } catch (const std::exception&) {
        f.errore_cv = rt::kInvalidCall;
        f.errore();
        f.modificato = 0;
    }
}
}  // namespace

// Only text that was typed (modificato -1) and not yet taken (immesso 0) is taken into level 0. A
// comma is read as the decimal point, and the stack row is redrawn before cell 0 gets the
// formatted value.
void Form31::vettore_LostFocus() {
    if (in_radurovemento) return;
    if (immesso == 0 && modificato == -1) {
        protetto(*this, [&] {
            const double f = cv::fattore_gradi();
            st.testo_modulo = cv::virgola_punto(c("vettore").text());
            st.stack_modulo[0] = rt::val(st.testo_modulo);
            stac();
            c("stacx", 0).set_text(strumenti::formatta(st.stack_modulo[0]));
            // Marks the entry as taken, so another lost focus does not take it again.
            immesso = -1;
            const cv::Rettangolare xy = cv::rettangolare(st.stack_modulo[0], st.stack_angolo[0], f);
            st.parte_reale = xy.x;
            st.parte_immaginaria = xy.y;
            split_dms();
            // Records the action with the number's plain text, blanks removed.
            registra_in_scrittura("form31.vettore(" +
                                  senza_spazi(cv::testo_piano(st.stack_modulo[0])) + ")");
        });
    }
    modificato = 0;
}

void Form31::angolo_LostFocus() {
    // The stored angle text gets its "." even when nothing is taken.
    st.testo_angolo = cv::virgola_punto(st.testo_angolo);
    if (!in_radurovemento && immesso == 0 && modificato == -1) {
        protetto(*this, [&] {
            const double f = cv::fattore_gradi();
            st.testo_angolo = cv::virgola_punto(c("angolo").text());
            st.stack_angolo[0] = rt::val(st.testo_angolo);
            stac();
            c("stacy", 0).set_text(strumenti::formatta(st.stack_angolo[0]));
            immesso = -1;
            const cv::Rettangolare xy = cv::rettangolare(st.stack_modulo[0], st.stack_angolo[0], f);
            st.parte_reale = xy.x;
            st.parte_immaginaria = xy.y;
            registra_in_scrittura("form31.angolo(" +
                                  senza_spazi(cv::testo_piano(st.stack_angolo[0])) + ")");
        });
        modificato = 0;
    }
    if (!in_radurovemento) {
        // The degree boxes are refreshed from level 0 even when nothing was taken. Filling them
        // raises their change handlers, which would mark an edit, so the mark is saved and
        // restored around the split.
        std::int16_t m = modificato;
        split_dms();
        modificato = m;
    }
}

void Form31::reale_LostFocus() {
    if (in_radurovemento) return;
    if (immesso == 0 && modificato == -1) {
        protetto(*this, [&] {
            // In the rectangular view the real part is held in the modulus slot of level 0 until
            // trasforma builds the real modulus and angle from both parts.
            st.testo_reale = cv::virgola_punto(c("reale").text());
            double v = rt::val(st.testo_reale);
            st.stack_modulo[0] = v;
            st.parte_reale = v;
            stac();
            c("stacx", 0).set_text(strumenti::formatta(v));
            immesso = -1;
            trasforma();
            // The display shows the level as taken, not the provisional pair.
            stac();
            registra_in_scrittura("form31.reale(" + senza_spazi(cv::testo_piano(st.parte_reale)) +
                                  ")");
        });
    }
    modificato = 0;
}

void Form31::immaginario_LostFocus() {
    if (in_radurovemento) return;
    if (immesso == 0 && modificato == -1) {
        protetto(*this, [&] {
            st.testo_immaginario = cv::virgola_punto(c("immaginario").text());
            double v = rt::val(st.testo_immaginario);
            // Likewise the imaginary part is held in the angle slot until trasforma replaces it.
            st.stack_angolo[0] = v;
            st.parte_immaginaria = v;
            stac();
            c("stacy", 0).set_text(strumenti::formatta(v));
            immesso = -1;
            trasforma();
            stac();
            registra_in_scrittura("form31.immaginario(" +
                                  senza_spazi(cv::testo_piano(st.parte_immaginaria)) + ")");
        });
    }
    modificato = 0;
}

namespace {
void casella_dms_lasciata(Form31& f, const char* nome) {
    // An empty box counts as 0 before the three values are joined.
    for (const char* b : {"gradi", "primi", "secondi"})
        if (f.c(b).text().empty()) f.c(b).set_text("0");
    auto valore = [&](const char* b) { return cv::valore_testo(f.c(b).text()); };
    // Leaving the degrees box always rewrites the angle box from the three boxes, even when
    // nothing is taken into level 0.
    if (std::string(nome) == "gradi") {
        f.c("angolo").set_text(
            cv::testo_piano(unisci_gradi(valore("gradi"), valore("primi"), valore("secondi"))));
    }
    if (f.in_radurovemento || f.immesso != 0 || f.modificato != -1) return;
    protetto(f, [&] {
        const double fg = cv::fattore_gradi();
        f.gradi_val = valore("gradi");
        f.primi_val = valore("primi");
        f.secondi_val = valore("secondi");
        double a = unisci_gradi(f.gradi_val, f.primi_val, f.secondi_val);
        // Muting is raised while the angle box and level 0 are rewritten from the joined angle,
        // and cleared again below even after a failure.
        f.in_radurovemento = -1;
        f.c("angolo").set_text(cv::testo_piano(a));
        f.st.testo_angolo = cv::testo_piano(a);
        f.st.stack_angolo[0] = a;
        f.stac();
        f.c("stacy", 0).set_text(strumenti::formatta(a));
        f.immesso = -1;
        f.in_radurovemento = 0;
        // The parts follow from the level 0 modulus at the new angle.
        const cv::Rettangolare xy = cv::rettangolare(f.st.stack_modulo[0], a, fg);
        f.st.parte_reale = xy.x;
        f.st.parte_immaginaria = xy.y;
        // The recorded line names the box that was left and carries its text without blanks.
        registra_in_scrittura(std::string("form31.") + nome + "(" + senza_spazi(f.c(nome).text()) +
                              ")");
    });
    f.in_radurovemento = 0;
    f.modificato = 0;
}
}  // namespace

void Form31::gradi_LostFocus() {
    casella_dms_lasciata(*this, "gradi");
}
void Form31::primi_LostFocus() {
    casella_dms_lasciata(*this, "primi");
}
void Form31::secondi_LostFocus() {
    casella_dms_lasciata(*this, "secondi");
}

// With the degree boxes shown, both the angle box and its label are hidden. Without them the polar
// view shows the box and the rectangular view shows the label.
void Form31::Check1_Click() {
    const bool dms = c("Check1").value() != 0;
    const bool p = polare();
    for (const char* nome : {"gradi", "primi", "secondi", "Label5", "Label6", "Label7"})
        c(nome).set_visible(dms);
    if (dms) {
        c("angolo").set_visible(false);
        c("ang").set_visible(false);
    } else {
        c("angolo").set_visible(p);
        c("ang").set_visible(!p);
    }
    registra_in_scrittura("form31.check1(" + std::to_string(c("Check1").value()) + ")");
}

// Switches to the polar view: modulus and angle become editable, the parts read-only labels, and
// the paste and copy keys become those of the modulus and angle.
void Form31::Option1_Click() {
    suono_tasto();
    registra_in_scrittura("form31.option1_click(0)");
    immesso = -1;
    const bool dms = c("Check1").value() != 0;
    c("vettore").set_visible(true);
    // White degree boxes in the polar view and grey ones in the rectangular view mark where the
    // angle is typed.
    for (const char* nome : {"gradi", "primi", "secondi"})
        c(nome).set_back_color(kBianco);
    for (const char* nome : {"gradi", "primi", "secondi", "Label5", "Label6", "Label7"})
        c(nome).set_visible(dms);
    c("angolo").set_visible(!dms);
    c("ics").set_visible(true);
    c("ips").set_visible(true);
    for (const char* nome : {"reale", "immaginario", "ang", "vet"})
        c(nome).set_visible(false);
    for (int k : {tc::tasto::IncollaReale, tc::tasto::CopiaReale, tc::tasto::IncollaImmaginario,
                  tc::tasto::CopiaImmaginario})
        c(tc::kTasti, k).set_visible(false);
    for (int k : {tc::tasto::IncollaModulo, tc::tasto::CopiaModulo, tc::tasto::IncollaAngolo,
                  tc::tasto::CopiaAngolo})
        c(tc::kTasti, k).set_visible(true);
    // A stack failure here is only recorded, not reported.
    try {
        stac();
    } catch (const rt::RuntimeError& e) {
        errore_cv = static_cast<std::int16_t>(e.number());
    }
    fuoco();
    // Both flags are cleared, so the next typing counts as a fresh entry.
    modificato = 0;
    immesso = 0;
}

// Switches to the rectangular view: the parts become editable, and the modulus and angle become
// read-only labels. stac_opz then redraws the rows as parts.
void Form31::Option2_Click() {
    suono_tasto();
    registra_in_scrittura("form31.option2_click(0)");
    immesso = -1;
    const bool dms = c("Check1").value() != 0;
    c("ics").set_visible(false);
    c("ips").set_visible(false);
    c("reale").set_visible(true);
    c("immaginario").set_visible(true);
    for (const char* nome : {"gradi", "primi", "secondi"})
        c(nome).set_back_color(kGrigioChiaro);
    for (const char* nome : {"gradi", "primi", "secondi", "Label5", "Label6", "Label7"})
        c(nome).set_visible(dms);
    c("ang").set_visible(!dms);
    c("vet").set_visible(true);
    c("vettore").set_visible(false);
    c("angolo").set_visible(false);
    for (int k : {tc::tasto::IncollaReale, tc::tasto::CopiaReale, tc::tasto::IncollaImmaginario,
                  tc::tasto::CopiaImmaginario})
        c(tc::kTasti, k).set_visible(true);
    for (int k : {tc::tasto::IncollaModulo, tc::tasto::CopiaModulo, tc::tasto::IncollaAngolo,
                  tc::tasto::CopiaAngolo})
        c(tc::kTasti, k).set_visible(false);
    stac_opz();
    fuoco();
    modificato = 0;
    immesso = 0;
}

// Keys --------------------------------------------------------------------------

void Form31::Command2_Click(int index) {
    tasto2(index);
}

// Runs one operation key. It returns false only when the key failed or an arithmetic key was
// refused, which the hCot path relies on. A key that is only recorded returns true without
// running, except the page key, which still turns the function page.
bool Form31::tasto2(int index) {
    Shared& s = sh();
    suono_tasto();
    immesso = -1;
    sollevamento = 0;
    const bool p = polare();
    // Memory keys write their own tape text in tasto_memoria. Other keys take their caption, and
    // the copy and paste keys also name the box of the current view.
    if (index < tc::tasto::Mem || index > tc::tasto::MemoriaD) {
        s.testo_tape = c(tc::kTasti, index).caption();
        if (index == tc::tasto::IncollaModulo || index == tc::tasto::CopiaModulo)
            s.testo_tape += p ? " Ve" : " Re";
        if (index == tc::tasto::IncollaAngolo || index == tc::tasto::CopiaAngolo)
            s.testo_tape += p ? " An" : " Im";
    }
    const bool registrato = registra_in_scrittura([&] {
        // The listing of the recorded line names the stack cell the key works
        // on: it is set before the line goes in.
        const char* cella = "";
        if (index == tc::tasto::IncollaModulo || index == tc::tasto::CopiaModulo) cella = "Ve";
        if (index == tc::tasto::IncollaAngolo || index == tc::tasto::CopiaAngolo) cella = "An";
        if (index == tc::tasto::IncollaReale || index == tc::tasto::CopiaReale) cella = "Re";
        if (index == tc::tasto::IncollaImmaginario || index == tc::tasto::CopiaImmaginario)
            cella = "Im";
        if (*cella) s.cella_tape = cella;
        return std::vector<std::string>{"form31.command2_click(" + std::to_string(index) + ")"};
    });
    if (registrato && index != tc::tasto::AltreFunzioni) return true;
    try {
        // The edit mark is forced, so with the tape on the before block is always written for a
        // key.
        modificato = -1;
        formatta2_cv();
        bool chiusura = true, rifiutato = false;
        azione2(index, chiusura, rifiutato);
        // A memory letter without a memory mode returns true with no closing. A refused arithmetic
        // key returns false.
        if (!chiusura) return !rifiutato;
        split_dms();
        stac();
        fuoco();
        // A completed key leaves a pending lift, which the next typing into a box carries out.
        sollevamento = 1;
        modificato = 0;
        if (index < tc::tasto::Mem || index > tc::tasto::MemoriaD) formatta2_singolo_cv();
        return true;
    } catch (const rt::RuntimeError& e) {
        // Failures of the power key get their own report, carrying the exception's text.
        if (index == tc::tasto::Potenza) {
            errore_potenza(e.number(), e.what());
        } else {
            errore_cv = static_cast<std::int16_t>(e.number());
            errore();
        }
    } catch (const std::exception& e) {
        if (index == tc::tasto::Potenza) {
            errore_potenza(rt::kInvalidCall, e.what());
        } else {
            errore_cv = rt::kInvalidCall;
            errore();
        }
    }
    return false;
}

// Dispatches one operation key. chiusura false skips the redraw and tape closing in tasto2, and
// rifiutato tells tasto2 to return false.
void Form31::azione2(int index, bool& chiusura, bool& rifiutato) {
    namespace t = tc::tasto;
    errore_cv = 0;
    switch (index) {
        case t::Piu:
        case t::Meno:
        case t::Diviso:
        case t::Per:
        case t::Reciproco:
        case t::Quadrato:
        case t::Radice:
        case t::Potenza:
        case t::LogDecimale:
        case t::LogNaturale:
        case t::Esponenziale: {
            // The entry is taken into level 0 before the operation reads the stack.
            immetti();
            int codice = cv::operazione(st, index);
            // A refusal is reported at once, and the stack keeps what the operation had not yet
            // changed.
            if (codice != cv::kNessuno) {
                errore_cv = static_cast<std::int16_t>(codice);
                errore();
                chiusura = false;
                rifiutato = true;
                return;
            }
            mostra();
            return;
        }
        case t::Scambio:
        case t::Giu:
        case t::Ultimo:
            tasto_pila(index);
            return;
        case t::Mem:
            suono_tasto();
            // Mem and Ric only set the mode that the next memory letter uses: 1 stores and 2
            // recalls. No code here sets it back to 0.
            modo_memoria = 1;
            return;
        case t::Ric:
            modo_memoria = 2;
            return;
        case t::MemoriaA:
        case t::MemoriaB:
        case t::MemoriaC:
        case t::MemoriaD:
            immesso = -1;
            if (modo_memoria == 0) {
                chiusura = false;
                return;
            }
            tasto_memoria(index - t::MemoriaA);
            return;
        case t::IncollaModulo:
        case t::IncollaAngolo:
        case t::IncollaReale:
        case t::IncollaImmaginario:
            tasto_incolla(index);
            return;
        case t::CopiaModulo:
        case t::CopiaAngolo:
        case t::CopiaReale:
        case t::CopiaImmaginario:
            tasto_copia(index);
            return;
        case t::CancellaDisplay:
            // Clears the boxes and labels only; the stack and level 0 stay as they are.
            for (const char* nome :
                 {"reale", "immaginario", "vettore", "angolo", "gradi", "primi", "secondi"})
                c(nome).set_text("");
            for (const char* nome : {"ics", "ips", "vet", "ang"})
                c(nome).set_caption("");
            fuoco();
            return;
        case t::Compatta:
            // Turning the compact view on or off also leaves the minimal view, so the new height
            // always applies.
            finestra_compatta = finestra_compatta ? 0 : -1;
            finestra_minima = 0;
            c("Frame1").set_top(finestra_compatta ? 0 : kCimaTasti);
            applica_altezza();
            return;
        case t::AltreFunzioni:
            altre_funzioni = altre_funzioni ? 0 : -1;
            mostra_pagina_funzioni();
            return;
        default:
            return;
    }
}

void Form31::tasto_pila(int index) {
    // Swap and roll down come from the cv logic. Last x first lifts through Form31::sali, so the
    // pending lift is cleared, and then puts the last x into level 0 by rule P.
    if (index == tc::tasto::Scambio) {
        cv::scambia(st);
        mostra();
        return;
    }
    if (index == tc::tasto::Ultimo) {
        sali();
        cv::regola_p(st, st.ult_modulo, st.ult_angolo);
        immesso = -1;
        mostra();
        return;
    }
    // After the roll down the four boxes and labels are written directly, trimmed, instead of
    // through mostra.
    cv::giu(st);
    using strumenti::formatta;
    const char* etichette[4] = {"ics", "ips", "vet", "ang"};
    const char* caselle[4] = {"reale", "immaginario", "vettore", "angolo"};
    double valori[4] = {st.parte_reale, st.parte_immaginaria, st.stack_modulo[0],
                        st.stack_angolo[0]};
    for (int k = 0; k < 4; ++k) {
        c(etichette[k]).set_caption(rt::ltrim(formatta(valori[k])));
        c(caselle[k]).set_text(rt::ltrim(formatta(valori[k])));
    }
}

// Each memory is a shared array of five values, where elements 1 and 2 hold a modulus and an
// angle. Storing lifts the stack, which keeps level 0, and saves level 0. Recalling writes the
// tape, lifts, and puts the memory into level 0.
void Form31::tasto_memoria(int m) {
    Shared& s = sh();
    const char lettera = static_cast<char>('A' + m);
    std::array<double, 5>* memorie[] = {&s.mem_a, &s.mem_b, &s.mem_c, &s.mem_d};
    auto& mem = *memorie[m];
    if (modo_memoria == 1) {
        s.testo_tape = std::string("Mem ") + lettera;
        // For memory A the tape block is written after the lift; for the others, before it.
        if (m == 0) {
            sali();
            stac();
            formatta2_singolo_cv();
        } else {
            formatta2_singolo_cv();
            sali();
            stac();
        }
        mem[1] = st.stack_modulo[0];
        mem[2] = st.stack_angolo[0];
    } else {
        s.testo_tape = std::string("Rcl ") + lettera;
        formatta2_singolo_cv();
        sali();
        st.stack_modulo[0] = mem[1];
        st.stack_angolo[0] = mem[2];
        if (polare()) {
            st.testo_modulo = cv::testo_piano(mem[1]);
            st.testo_angolo = cv::testo_piano(mem[2]);
        } else {
            // The memory holds modulus and angle: the rectangular
            // view takes them back as real and imaginary parts.
            const cv::Rettangolare xy = cv::rettangolare(mem[1], mem[2], cv::fattore_gradi());
            st.parte_reale = xy.x;
            st.parte_immaginaria = xy.y;
            st.testo_reale = cv::testo_piano(st.parte_reale);
            st.testo_immaginario = cv::testo_piano(st.parte_immaginaria);
        }
        // immetti takes level 0 itself in the polar view and rebuilds it from the parts in the
        // rectangular view, which is why the parts are set first.
        immetti();
        modificato = -1;
        formatta2_cv();
    }
    // Only memory D sets flag_d; entra_Click clears it.
    if (m == 3) flag_d = -1;
}

// Pastes the clipboard's leading number. The modulus and angle keys appear in the polar view,
// where immetti keeps level 0. The part keys appear in the rectangular view, where immetti
// rebuilds level 0 from the parts. An empty clipboard leaves everything but immetti undone.
void Form31::tasto_incolla(int index) {
    const std::string t = svc::get().clipboard->text();
    if (!t.empty()) {
        const double v = cv::valore_testo(t);
        switch (index) {
            case tc::tasto::IncollaModulo:
                st.stack_modulo[0] = v;
                st.testo_modulo = cv::testo_piano(v);
                c("vettore").set_text(st.testo_modulo);
                c("vet").set_caption(st.testo_modulo);
                break;
            case tc::tasto::IncollaAngolo:
                st.stack_angolo[0] = v;
                st.testo_angolo = cv::testo_piano(v);
                c("angolo").set_text(st.testo_angolo);
                c("ang").set_caption(st.testo_angolo);
                break;
            case tc::tasto::IncollaReale:
                // The parts keep the clipboard text as it is; only the value is read from it.
                st.testo_reale = t;
                st.parte_reale = v;
                c("reale").set_text(t);
                c("ics").set_caption(t);
                break;
            default:
                st.testo_immaginario = t;
                st.parte_immaginaria = v;
                c("immaginario").set_text(t);
                break;
        }
    }
    immetti();
}

void Form31::tasto_copia(int index) {
    auto& clip = *svc::get().clipboard;
    // The clipboard is emptied first. Modulus and angle go out as plain text, with the leading
    // blank of a non-negative number, and the parts go out as their stored texts.
    clip.set_text("");
    std::string t = index == tc::tasto::CopiaModulo   ? cv::testo_piano(st.stack_modulo[0])
                    : index == tc::tasto::CopiaAngolo ? cv::testo_piano(st.stack_angolo[0])
                    : index == tc::tasto::CopiaReale  ? st.testo_reale
                                                      : st.testo_immaginario;
    clip.set_text(t);
}

// The second page hides only the first-page keys whose places it takes; the other first-page keys
// stay on both pages.
void Form31::mostra_pagina_funzioni() {
    const bool seconda = altre_funzioni != 0;
    for (int k : kPrimaPagina)
        c(tc::kFunzioni, k).set_visible(!seconda);
    for (int k = tc::funzione::kPrimaSecondaPagina; k < tc::funzione::kNumero; ++k)
        c(tc::kFunzioni, k).set_visible(seconda);
}

void Form31::entra_Click() {
    Shared& s = sh();
    // entra_muto silences only the key sound; the rest of the entry runs as usual.
    if (!entra_muto) suono_tasto();
    // When the key is only recorded, nothing is taken or lifted.
    if (registra_in_scrittura("form31.entra_click(0)")) return;
    try {
        immesso = -1;
        fattore_gradi = cv::fattore_gradi();
        flag_d = 0;
        // Muting keeps the boxes that immetti redraws from lifting the stack or marking an edit.
        in_radurovemento = -1;
        immetti();
        // The lift copies level 0 into level 1 and keeps level 0, so the entry is both pushed and
        // still shown.
        cv::sali(st);
        stac();
        fuoco();
        in_radurovemento = 0;
        if (s.tape_acceso == -1) {
            const std::string didascalia = c("entra").caption();
            // When the entry was typed, only the after block is written. Otherwise the before
            // block comes first, then an after block with " CV| ".
            if (modificato != 0) {
                riga_tape(std::string(25, ' ') + " | ", "stacx");
                riga_tape(strumenti::a_destra(didascalia, 25) + " | ", "stacy");
            } else {
                modificato = -1;
                formatta2_cv();
                riga_tape(std::string(25, ' ') + " | ", "stacx");
                riga_tape(strumenti::a_destra(didascalia, 23) + " CV| ", "stacy");
            }
        }
    } catch (const rt::RuntimeError& e) {
        in_radurovemento = 0;
        errore_cv = static_cast<std::int16_t>(e.number());
        errore();
    } catch (const std::exception&) {
        in_radurovemento = 0;
        errore_cv = rt::kInvalidCall;
        errore();
    }
}

void Form31::Command1_Click(int index) {
    suono_tasto();
    // A function key that is only recorded does not run.
    if (registra_in_scrittura("form31.command1_click(" + std::to_string(index) + ")")) return;
    try {
        esegui_funzione(index);
    } catch (const rt::RuntimeError& e) {
        errore_cv = static_cast<std::int16_t>(e.number());
        errore();
        modificato = 0;
    } catch (const std::exception&) {
        errore_cv = rt::kInvalidCall;
        errore();
        modificato = 0;
    }
}

// Every function key first takes the entry and saves level 0 as the last x. The key's caption
// becomes the tape text.
void Form31::esegui_funzione(int index) {
    Shared& s = sh();
    immesso = -1;
    entra_muto = 0;
    sollevamento = 0;
    formatta2_cv();
    immetti();
    st.ult_modulo = st.stack_modulo[0];
    st.ult_angolo = st.stack_angolo[0];
    const std::string didascalia = c(tc::kFunzioni, index).caption();
    s.testo_tape = didascalia;
    // For hCot, x = 1, y = 0 gives numerator (sinh 2, 0) and denominator cosh 2 - 1, so 3.6269 /
    // 2.7622 = 1.3130. At z = 0 the denominator is 0 and the division is refused.
    if (index == tc::funzione::CotangenteIperbolica) {
        // coth z = (sinh 2x - i sin 2y) / (cosh 2x - cos 2y), through ENTER and
        // the division key; level 7 is kept across the two.
        c("Option2").set_value(1);
        const double x = st.parte_reale, y = st.parte_immaginaria;
        // The whole state is copied so a refused division can put the stack and parts back.
        const cv::StatoCv prima = st;
        auto [a, b] = cv::numeratore_hcot(x, y);
        st.parte_reale = a;
        st.parte_immaginaria = b;
        // ENTER takes the numerator into level 0 and lifts it to level 1. The denominator then
        // becomes the entry, and the division works on the two.
        entra_Click();
        st.parte_reale = cv::denominatore_hcot(x, y);
        st.testo_reale = rt::trim(cv::testo_piano(st.parte_reale));
        st.parte_immaginaria = 0;
        st.testo_immaginario = "0";
        // tasto2 has already reported the refusal; only the redraw of the restored rows is left.
        if (!tasto2(tc::tasto::Diviso)) {
            // The division refused: the stack goes back as it was.
            st.stack_modulo = prima.stack_modulo;
            st.stack_angolo = prima.stack_angolo;
            st.parte_reale = prima.parte_reale;
            st.parte_immaginaria = prima.parte_immaginaria;
            stac();
            return;
        }
        // The lift at ENTER lost level 7 and the drop kept it, so the saved level 7 is put back.
        st.stack_modulo[7] = prima.stack_modulo[7];
        st.stack_angolo[7] = prima.stack_angolo[7];
        // The division set the last x to the denominator; the key's own argument replaces it, and
        // the tape text is the function's again instead of the division's.
        st.ult_modulo = prima.stack_modulo[0];
        st.ult_angolo = prima.stack_angolo[0];
        s.testo_tape = didascalia;
        cv::chiusura_funzione(st, st.parte_reale, st.parte_immaginaria, false);
    } else {
        cv::funzione(st, index);
    }
    sollevamento = 0;
    split_dms();
    mostra();
    stac();
    fuoco();
    modificato = 0;
    formatta2_cv();
    // The after block names the function, written after the stack rows show the result.
    formatta2_singolo_cv();
}

// With the tape on, the closing line goes through the main window's formatter with " CV" appended.
// The window is unloaded even when the key is only recorded.
void Form31::esci_Click() {
    Shared& s = sh();
    suono_tasto();
    registra_in_scrittura("form31.esci_click(0)");
    if (s.tape_acceso == -1) {
        s.testo_tape = c("esci").caption() + " CV";
        if (Form1* f = principale_caricata()) f->formatta2_singolo();
    }
    unload();
}

// Menus -------------------------------------------------------------------------

void Form31::primo_Click() {
    ui::Control& primo = c("primo");
    primo.set_checked(!primo.checked());
    // The menu check is flipped first, and the window is then put on or off the top together with
    // the main window's setting.
    commuta_primo_piano(this, primo.checked(), sh().primo_piano != 0);
}

void Form31::ingombro_Click() {
    suono_tasto();
    // Turning the minimal view off returns to the compact or whole height, according to the
    // compact flag.
    finestra_minima = finestra_minima ? 0 : -1;
    applica_altezza();
}

namespace {
// The sound mode is written to the settings file, or a warning is shown when writing fails.
void scrivi_suono() {
    scrivi_o_avvisa(impostazioni::percorso(),
                    [] { return impostazioni::salva_record(impostazioni::kModoSuono); });
}
// Exactly one of the three sound menus is checked: the one named.
void spunta(Form31& f, const char* scelto) {
    for (const char* nome : {"suo", "suo1", "suo2"})
        f.c(nome).set_checked(std::string(nome) == scelto);
}
}  // namespace

void Form31::suo1_Click() {
    spunta(*this, "suo1");
    // The mode is set before the key sound plays, so the sound already follows the new mode.
    sh().modo_suono = 1;
    suono_tasto();
    scrivi_suono();
}

void Form31::suo_Click() {
    spunta(*this, "suo");
    // Here the key sound plays before the mode changes, so it still uses the previous mode.
    suono_tasto();
    sh().modo_suono = 2;
    scrivi_suono();
}

void Form31::suo2_Click() {
    spunta(*this, "suo2");
    // No key sound is played when sound is switched off.
    sh().modo_suono = 0;
    scrivi_suono();
}

}  // namespace calc
