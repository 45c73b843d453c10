/*
 * Solves a triangle from three known quantities, in one of five combinations that each include
 * side b, and on a panel laid over it computes a polygon's area from sides and angles entered one
 * vertex at a time, up to 100 vertices. Box text goes through triangoli::risolvi or
 * triangoli::calcola_poligono into member fields, then out as captions and tape lines. Most
 * handlers first pass a command string to registra_in_scrittura, and several stop when it returns
 * true. Shared state in sh() holds the angle unit, decimals, the stack registers and the tape
 * flags. Form_Load fills a snapshot from stato(), lets the state file overwrite it and applies it;
 * Form_Unload writes stato() back.
 */
#include "calc/solvers/form29.h"

#include <cmath>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form2.h"
#include "calc/engine/logica/formatter.h"
#include "calc/engine/logica/state_records.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::Kind;
using namespace ui::spec;

// Application and section names in the settings store, where Form_Unload saves the compact-size
// flag under "pict".
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";
// Client width of the window, also used as the polygon frame's width; the window's outer width
// adds frame_width() to it.
constexpr int kLarghezza = 6300;
constexpr std::int32_t kBlu = 0xFF0000;
constexpr std::int32_t kGiallo = 0x00FFFF;

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::Label, "Label1", -1, "", 120, 60, 6000, 240, "Scegliere la combinazione di dati conosciuti"},
    {Kind::Frame, "Frame1", -1, "", 120, 330, 2700, 1260, ""},
    {Kind::Option, "option1", 0, "Frame1", 160, 120, 900, 210, "b,x,y"},
    {Kind::Option, "option1", 1, "Frame1", 160, 340, 900, 210, "b,x,a"},
    {Kind::Option, "option1", 2, "Frame1", 160, 560, 900, 210, "b,c,a"},
    {Kind::Option, "option1", 3, "Frame1", 160, 780, 900, 210, "b,h,a"},
    {Kind::Option, "option1", 4, "Frame1", 160, 1000, 900, 210, "b,x,h"},
    {Kind::Picture, "Image1", -1, "", 3000, 330, 3180, 1260, ""},
    {Kind::Picture, "Image2", -1, "", 3000, 330, 3180, 1260, "", Hidden},
    {Kind::Label, "Label5", -1, "", 120, 1680, 6000, 240, "Introdurre i dati conosciuti"},
    {Kind::Label, "Label2", -1, "", 780, 1960, 1400, 240, ""},
    {Kind::Label, "Label3", -1, "", 2260, 1960, 1200, 240, ""},
    {Kind::Label, "Label4", -1, "", 3480, 1960, 1200, 240, ""},
    {Kind::Label, "Label24", -1, "", 1420, 2560, 360, 220, "(1)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label25", -1, "", 3070, 2560, 360, 220, "(2)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label26", -1, "", 4300, 2560, 360, 220, "(3)", 0, nullptr, -1, kBlu},
    {Kind::TextBox, "Text1", -1, "", 360, 2220, 1455, 315, ""},
    {Kind::TextBox, "Text2", -1, "", 2300, 2220, 735, 315, ""},
    {Kind::TextBox, "Text3", -1, "", 3480, 2220, 735, 315, ""},
    {Kind::Label, "Label6", -1, "", 120, 2880, 2400, 240, "Angoli in", AlignRight},
    {Kind::Label, "Label7", -1, "", 2600, 2880, 1400, 240, "GRADI", Bold},
    {Kind::Button, "gradi", -1, "", 4100, 2820, 700, 330, "rad"},
    {Kind::Button, "calcola", -1, "", 4900, 2800, 1260, 375, "calcola"},
    {Kind::Label, "marca", 0, "", 120, 3300, 330, 240, "(1)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label10", -1, "", 450, 3300, 1000, 240, "Lato a"},
    {Kind::Label, "latoa", -1, "", 1450, 3270, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "marca", 1, "", 120, 3640, 330, 240, "(2)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label9", -1, "", 450, 3640, 1000, 240, "Lato b"},
    {Kind::Label, "Latob", -1, "", 1450, 3610, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "marca", 2, "", 120, 3980, 330, 240, "(3)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label11", -1, "", 450, 3980, 1000, 240, "Lato c"},
    {Kind::Label, "Latoc", -1, "", 1450, 3950, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "marca", 6, "", 120, 4320, 330, 240, "(7)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label16", -1, "", 450, 4320, 1000, 240, "Altezza h"},
    {Kind::Label, "altezza", -1, "", 1450, 4290, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "marca", 3, "", 3200, 3300, 330, 240, "(4)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label12", -1, "", 3530, 3300, 1000, 240, "Angolo x"},
    {Kind::Label, "angx", -1, "", 4550, 3270, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "marca", 4, "", 3200, 3640, 330, 240, "(5)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label13", -1, "", 3530, 3640, 1000, 240, "Angolo y"},
    {Kind::Label, "angy", -1, "", 4550, 3610, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "marca", 5, "", 3200, 3980, 330, 240, "(6)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label14", -1, "", 3530, 3980, 1000, 240, "Angolo z"},
    {Kind::Label, "angz", -1, "", 4550, 3950, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "marca", 7, "", 3200, 4320, 330, 240, "(8)", 0, nullptr, -1, kBlu},
    {Kind::Label, "Label15", -1, "", 3530, 4320, 1000, 240, "Area"},
    {Kind::Label, "area", -1, "", 4550, 4290, 1600, 285, "", AlignRight | Border},
    {Kind::Label, "Label28", -1, "", 120, 4860, 1300, 240, "Copia da", AlignRight},
    {Kind::ComboBox, "Combo1", -1, "", 1500, 4800, 900, 315, ""},
    {Kind::Label, "Label27", -1, "", 2700, 4860, 1300, 240, "Incolla su", AlignRight},
    {Kind::ComboBox, "Combo2", -1, "", 4080, 4800, 900, 315, ""},
    {Kind::Button, "Command1", -1, "", 120, 5580, 1500, 375, "Poligoni"},
    {Kind::Button, "chiudi", -1, "", 4900, 5580, 1260, 375, "c&hiudi", Graphical},
    // Polygon panel, laid over the triangle's boxes and results.
    {Kind::Frame, "Frame2", -1, "", 0, 1640, kLarghezza, 3860, "Poligoni", Hidden},
    {Kind::Label, "Label30", -1, "Frame2", 120, 300, 600, 300, "1", AlignCenter | Border, nullptr, kGiallo},
    {Kind::Button, "pol_giu", -1, "Frame2", 800, 280, 500, 340, "\u25BC"},
    {Kind::Button, "pol_su", -1, "Frame2", 1360, 280, 500, 340, "\u25B2"},
    {Kind::Label, "Label34", -1, "Frame2", 120, 720, 1900, 220, "Lato", AlignCenter},
    {Kind::Label, "Label36", -1, "Frame2", 2160, 720, 1900, 220, "Angolo", AlignCenter},
    {Kind::Label, "Label35", -1, "Frame2", 4200, 720, 1900, 220, "Lato", AlignCenter},
    {Kind::Label, "Label31", 0, "Frame2", 120, 940, 1900, 220, "1", AlignCenter},
    {Kind::Label, "Label31", 1, "Frame2", 2160, 940, 1900, 220, "", AlignCenter | Hidden},
    {Kind::Label, "Label31", 2, "Frame2", 4200, 940, 1900, 220, "", AlignCenter | Hidden},
    {Kind::TextBox, "Text4", -1, "Frame2", 120, 1180, 1900, 315, ""},
    {Kind::TextBox, "Text5", -1, "Frame2", 2160, 1180, 1900, 315, "", Hidden},
    {Kind::TextBox, "Text6", -1, "Frame2", 4200, 1180, 1900, 315, "", Hidden},
    {Kind::Button, "Command5", -1, "Frame2", 120, 1560, 1900, 330, "incolla"},
    {Kind::Button, "Command6", -1, "Frame2", 2160, 1560, 1900, 330, "incolla"},
    {Kind::Button, "Command7", -1, "Frame2", 4200, 1560, 1900, 330, "incolla"},
    {Kind::Button, "Command2", -1, "Frame2", 120, 2100, 1900, 375, "calcola"},
    {Kind::Button, "Command3", -1, "Frame2", 2160, 2100, 1900, 375, "Cancella"},
    {Kind::Button, "Command4", -1, "Frame2", 4200, 2100, 1900, 375, "copia"},
    {Kind::Label, "Label29", -1, "Frame2", 120, 2700, 5980, 300, "", AlignRight | Border},
    {Kind::Label, "Label32", -1, "Frame2", 120, 3160, 2900, 300, "", Hidden | Border},
    {Kind::Label, "Label33", -1, "Frame2", 3200, 3160, 2900, 300, "", Hidden | Border},
    {Kind::Menu, "suono", -1, "", 0, 0, 0, 0, "&Suono"},
    {Kind::Menu, "suo", -1, "suono", 0, 0, 0, 0, "Suono predefinito di &Windows"},
    {Kind::Menu, "suo1", -1, "suono", 0, 0, 0, 0, "Suono &proprio"},
    {Kind::Menu, "suo2", -1, "suono", 0, 0, 0, 0, "&Nessun suono"},
    {Kind::Menu, "piano", -1, "", 0, 0, 0, 0, "In &primo piano"},
    {Kind::Menu, "primo", -1, "piano", 0, 0, 0, 0, "&Sempre in primo piano"},
    {Kind::Menu, "ingombro", -1, "", 0, 0, 0, 0, "&Ingombro"},
};
// clang-format on

// Places of the boxes, their labels and marks by combination (-1: kept).
struct Posti {
    // Left and width of Text1, Text2 and Text3 in turn; etichetta holds the lefts of Label2 to
    // Label4 (-1 leaves that label where it is), and marca holds the lefts of the marks Label24 to
    // Label26.
    int casella[3][2];  // left, width
    int etichetta[3];
    int marca[3];
};
// Indexed by combination, the same index as option1. For example, combination 2 ("b,c,a") moves
// Text1 to left 140 and gives all three boxes width 1455.
constexpr Posti kPosti[] = {
    {{{360, 1455}, {2300, 735}, {3480, 735}}, {780, 2260, 3480}, {1420, 3070, 4300}},
    {{{360, 1455}, {2100, 850}, {3120, 1455}}, {780, 2060, -1}, {1420, 2940, 4160}},
    {{{140, 1455}, {1620, 1455}, {3120, 1455}}, {660, 2100, -1}, {1280, 2760, 4160}},
    {{{140, 1455}, {1620, 1455}, {3120, 1455}}, {660, 1900, -1}, {1300, 2740, 4160}},
    {{{360, 1455}, {2100, 850}, {3120, 1455}}, {780, 2180, -1}, {1420, 3020, 4300}},
};

// Texts of the box labels by combination.
constexpr int kTestiCaselle[5][3] = {
    {2509, 2510, 2511}, {2509, 2510, 2512}, {2509, 2513, 2512},
    {2509, 2514, 2512}, {2509, 2510, 2514},
};

// The eight result labels, in the order of the marks (1) to (8) and of Combo1's items "1" to "8".
// stato() and applica rely on this order for st.risultati.
const char* const kRisultati[] = {"latoa", "Latob", "Latoc",   "angx",
                                  "angy",  "angz",  "altezza", "area"};

}  // namespace

// Builds the controls from kLayout, wires every event to its handler and draws both pictures. No
// state is read here; that happens in Form_Load.
Form29::Form29() : ui::Form("Form29") {
    build(kLayout);
    border_style = 1;
    max_button = false;
    set_caption("Soluzione triangoli");
    move(30, 30, kLarghezza + frame_width(), kAltezza);
    set_visible(false);
    // The first combination starts checked, matching disponi(0) in inizia.
    c("option1", 0).set_value(1);
    for (int i = 0; i < 5; ++i)
        c("option1", i).on_click = [this, i] { Option1_Click(i); };
    c("calcola").on_click = [this] { calcola_Click(); };
    c("gradi").on_click = [this] { gradi_Click(); };
    c("Text1").on_lost_focus = [this] { Text1_LostFocus(); };
    c("Text2").on_lost_focus = [this] { Text2_LostFocus(); };
    c("Text3").on_lost_focus = [this] { Text3_LostFocus(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Label30").on_change = [this] { Label30_Change(); };
    c("pol_su").on_click = [this] { pol_su_Click(); };
    c("pol_giu").on_click = [this] { pol_giu_Click(); };
    c("Text4").on_lost_focus = [this] { Text4_LostFocus(); };
    c("Text5").on_lost_focus = [this] { Text5_LostFocus(); };
    c("Text6").on_lost_focus = [this] { Text6_LostFocus(); };
    c("Text4").on_change = [this] { Text4_Change(); };
    c("Text5").on_change = [this] { Text5_Change(); };
    c("Text6").on_change = [this] { Text6_Change(); };
    c("Command2").on_click = [this] { Command2_Click(); };
    c("Command3").on_click = [this] { Command3_Click(); };
    c("Command4").on_click = [this] { Command4_Click(); };
    c("Command5").on_click = [this] { command5_Click(); };
    c("Command6").on_click = [this] { Command6_Click(); };
    c("Command7").on_click = [this] { Command7_Click(); };
    c("Combo1").on_click = [this] { Combo1_Click(); };
    c("Combo2").on_click = [this] { Combo2_Click(); };
    c("chiudi").on_click = [this] { chiudi_Click(); };
    c("primo").on_click = [this] { primo_Click(); };
    c("ingombro").on_click = [this] { ingombro_Click(); };
    c("suo").on_click = [this] { suo_Click(); };
    c("suo1").on_click = [this] { suo1_Click(); };
    c("suo2").on_click = [this] { suo2_Click(); };
    c("Combo1").combo_style = 2;
    c("Combo2").combo_style = 2;
    // Escape in a box, an option or a key closes the window; a box that
    // takes the focus selects its text.
    auto esc = [this](int& tasto, int) {
        // Escape in any of the listed controls unloads the window, which runs Form_Unload and
        // saves the state.
        if (tasto == ui::key::Escape) unload();
    };
    for (const char* n :
         {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6", "chiudi", "gradi", "calcola"})
        c(n).on_key_down = esc;
    for (int i = 0; i < 5; ++i)
        c("option1", i).on_key_down = esc;
    for (const char* n : {"Text1", "Text2", "Text3", "Text4", "Text5", "Text6"}) {
        ui::Control* t = &c(n);
        // Each lambda captures its own control's pointer, so focus selects the text of that box
        // only.
        t->on_got_focus = [t] { t->select_all(); };
    }
    disegna();
}

// Helpers ---------------------------------------------------------------------

bool Form29::radianti() const {
    // A shared flag, where 1 means radians. The triangle and the polygon calculations both read
    // it, and so does the angle z that Combo1 copies.
    return sh().radianti_tri == 1;
}

void Form29::fuoco_1() {
    fuoco_se_libero(c("Text1"));
}

void Form29::fuoco_attivo(const char* nome) {
    // Moves the focus only while the polygon panel is shown (pannello_pol nonzero), so hidden
    // boxes are never targeted.
    if (pannello_pol != 0) fuoco_se_libero(c(nome));
}

void Form29::formatta() {
    // Works from the members valore_tri and decimali_tri plus the shared decimals and
    // scientific-format flag. The text is kept in testo_tri, which stato() saves.
    testo_tri = triangoli::formatta(valore_tri, decimali_tri, sh().decimali, sh().formato_sci != 0);
}

std::string Form29::formatta_valore(double v, int decimali) {
    // Storing the value and decimals as members is a side effect, so the last formatted number is
    // the one saved in the state.
    valore_tri = v;
    decimali_tri = static_cast<std::int16_t>(decimali);
    formatta();
    return testo_tri;
}

void Form29::segnala() {
    // The sound comes from a wave file in the Windows directory, played through the sound service.
    svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
}

void Form29::marca(int rifiutate) {
    // rifiutate is a bit mask where bit k means Text(k+1). For example, 5 (binary 101) puts
    // testo_errato into Text1 and Text3, and then one sound plays.
    for (int k = 0; k < 3; ++k)
        if (rifiutate & (1 << k)) c("Text" + std::to_string(k + 1)).set_text(testo_errato);
    segnala();
}

// Triangle --------------------------------------------------------------------

void Form29::calcola_Click() {
    Shared& s = sh();
    suono_tasto();
    fuoco_1();
    int i = 0;
    // Finds the first checked option among 0 to 3. If none of them is checked, i ends at 4, so
    // combination 4 needs no check of its own.
    while (i < 4 && c("option1", i).value() == 0)
        ++i;
    // A true result stops the calculation before any box is checked or any tape line is written.
    if (registra_in_scrittura("form29.calcola(" + std::to_string(i) + ")")) return;
    s.testo_tape = c("calcola").caption();
    for (int k = 1; k <= 3; ++k) {
        ui::Control& t = c("Text" + std::to_string(k));
        // The first empty box gets the error text and a sound, and nothing is computed. Boxes
        // after it are not examined.
        if (t.text().empty()) {
            t.set_text(testo_errato);
            segnala();
            return;
        }
    }
    // The input line goes on the tape before solving, so it is there even when the solve fails.
    formatta1_tr();
    triangoli::Esito e =
        triangoli::risolvi(i, rt::val(c("Text1").text()), rt::val(c("Text2").text()),
                           rt::val(c("Text3").text()), radianti());
    if (e.rifiutate != 0) return marca(e.rifiutate);
    // On an error or a failed solve only the sound plays; the result captions and the stored sides
    // and angles keep their previous values.
    if (e.errore || !e.ok) return segnala();
    lato_a = e.t.a;
    lato_b = e.t.b;
    lato_c = e.t.c;
    altezza_h = e.t.h;
    angolo_x = e.t.x;
    angolo_y = e.t.y;
    const int d = s.decimali;
    // Area is b times h over 2. For example, b = 4 and h = 3 gives 6, shown with the shared number
    // of decimals.
    c("area").set_caption(formatta_valore(lato_b * altezza_h / 2, d));
    c("latoa").set_caption(formatta_valore(lato_a, d));
    c("Latob").set_caption(formatta_valore(lato_b, d));
    c("Latoc").set_caption(formatta_valore(lato_c, d));
    c("altezza").set_caption(formatta_valore(altezza_h, d));
    // Angles are shown with 3 decimals whatever the shared decimals setting is.
    c("angx").set_caption(formatta_valore(angolo_x, 3));
    c("angy").set_caption(formatta_valore(angolo_y, 3));
    c("angz").set_caption(formatta_valore(triangoli::angolo_z(e.t, radianti()), 3));
    // Writes three tape lines from the captions just set: sides, angles, then height, area and an
    // empty cell.
    formatta3_tr();
}

void Form29::etichette_caselle() {
    for (int k = 0; k < 3; ++k)
        c("Label" + std::to_string(k + 2)).set_caption(testo(kTestiCaselle[combinazione][k]));
}

void Form29::disponi(int comb) {
    const Posti& p = kPosti[comb];
    for (int k = 0; k < 3; ++k) {
        ui::Control& t = c("Text" + std::to_string(k + 1));
        t.set_left(p.casella[k][0]);
        t.set_width(p.casella[k][1]);
        // A -1 entry leaves that box label where it is.
        if (p.etichetta[k] >= 0) c("Label" + std::to_string(k + 2)).set_left(p.etichetta[k]);
        c("Label" + std::to_string(k + 24)).set_left(p.marca[k]);
    }
}

void Form29::Option1_Click(int index) {
    Shared& s = sh();
    suono_tasto();
    // Must be set before etichette_caselle, which reads it.
    combinazione = static_cast<std::int16_t>(index);
    for (int k = 2; k <= 4; ++k)
        c("Label" + std::to_string(k)).set_caption("");
    etichette_caselle();
    // The result is ignored: the labels and the layout change even when registra_in_scrittura
    // returns true.
    registra_in_scrittura("form29.option1(" + std::to_string(index) + ")");
    s.testo_tape = c("option1", index).caption();
    formatta2_tr();
    disponi(index);
}

void Form29::gradi_Click() {
    Shared& s = sh();
    suono_tasto();
    const std::string didascalia = c("gradi").caption();
    s.testo_tape = didascalia == "\u00B0" ? "\u00F8" : didascalia;
    // Toggles the unit. The button caption names the unit that the next click switches to: "rad"
    // while in degrees, the degree sign while in radians. fattore_tri is 1 in radians and
    // triangoli::fattore(false) in degrees.
    if (s.radianti_tri != 0) {
        s.radianti_tri = 0;
        fattore_tri = triangoli::fattore(false);
        c("gradi").set_caption("rad");
    } else {
        s.radianti_tri = 1;
        fattore_tri = 1;
        c("gradi").set_caption("\u00B0");
    }
    // Relabels the form, which refreshes Label7's unit text to the new unit.
    ling29();
    registra_in_scrittura("form29.gradi(" + std::to_string(s.radianti_tri) + ")");
    fuoco_1();
    // The tape line describes triangle inputs, so it is written only while the polygon panel is
    // hidden.
    if (pannello_pol == 0) formatta2_tr();
}

void Form29::Text1_LostFocus() {
    // Text1 holds side b in every combination, so its command name is fixed.
    registra_in_scrittura("form29.latob(" + rt::trim(c("Text1").text()) + ")");
}

void Form29::Text2_LostFocus() {
    // The quantity in Text2 follows the option captions: c in combination 2, h in combination 3,
    // and angle x in combinations 0, 1 and 4.
    const char* nome = combinazione == 2   ? "form29.latoc("
                       : combinazione == 3 ? "form29.altezza("
                                           : "form29.angolox(";
    registra_in_scrittura(nome + rt::trim(c("Text2").text()) + ")");
}

void Form29::Text3_LostFocus() {
    // The quantity in Text3: angle y in combination 0, h in combination 4, and side a in
    // combinations 1, 2 and 3.
    const char* nome = combinazione == 0   ? "form29.angoloy("
                       : combinazione == 4 ? "form29.altezza("
                                           : "form29.latoa(";
    registra_in_scrittura(nome + rt::trim(c("Text3").text()) + ")");
}

void Form29::formatta1_tr() {
    // Differs from formatta2_tr only in leaving the operation cell empty. The two tags label Text2
    // and Text3 for the current combination.
    auto tag = triangoli::etichette_ingresso(combinazione);
    tape_linea(triangoli::cella_operazione("", " TR| ") +
               triangoli::cella_valore(c("Text1").text(), " lb |") +
               triangoli::cella_valore(c("Text2").text(), tag[0]) +
               triangoli::cella_valore(c("Text3").text(), tag[1]));
}

void Form29::formatta2_tr() {
    auto tag = triangoli::etichette_ingresso(combinazione);
    tape_linea(triangoli::cella_operazione(sh().testo_tape, " TR| ") +
               triangoli::cella_valore(c("Text1").text(), " lb |") +
               triangoli::cella_valore(c("Text2").text(), tag[0]) +
               triangoli::cella_valore(c("Text3").text(), tag[1]));
}

void Form29::formatta3_tr() {
    using triangoli::cella_valore;
    tape_linea(triangoli::cella_operazione(sh().testo_tape, " TR| ") +
               cella_valore(c("latoa").caption(), " la |") +
               cella_valore(c("Latob").caption(), " lb |") +
               cella_valore(c("Latoc").caption(), " lc |"));
    tape_linea(
        triangoli::cella_operazione("", " TR| ") + cella_valore(c("angx").caption(), " ax |") +
        cella_valore(c("angy").caption(), " ay |") + cella_valore(c("angz").caption(), " az |"));
    tape_linea(triangoli::cella_operazione("", " TR| ") +
               cella_valore(c("altezza").caption(), " h |") +
               cella_valore(c("area").caption(), " A |") + triangoli::cella_vuota());
}

void Form29::inizia() {
    for (int k = 2; k <= 4; ++k)
        c("Label" + std::to_string(k)).set_caption("");
    ling29();
    disponi(0);
}

// Polygon panel ------------------------------------------------------------------

int Form29::vertice() const {
    return static_cast<int>(rt::val(const_cast<Form29*>(this)->c("Label30").caption()));
}

void Form29::Label30_Change() {
    const int n = vertice();
    // Any number above 100 is put back to "1".
    if (n > 100) {
        c("Label30").set_caption("1");
        return;
    }
    // The headings show the previous side, the angle between the two sides and the current side.
    // For example, vertex 4 shows "3", "3-4" and "4"; vertex 1 shows "1" alone.
    c("Label31", 0).set_caption(n - 1 == 0 ? "1" : std::to_string(n - 1));
    c("Label31", 1).set_caption(std::to_string(n - 1) + "-" + std::to_string(n));
    c("Label31", 2).set_caption(std::to_string(n));
    auto& p = poligono;
    // At vertex 1 only Text4 (side 1) can be edited. At higher vertices Text4 shows side n-1
    // read-only, and Text5 and Text6 edit angle n and side n.
    if (n <= 1) {
        c("Text4").set_text(triangoli::testo_semplice(p.lati[1]));
        c("Text4").set_enabled(true);
        for (const char* nome : {"Text5", "Text6"})
            c(nome).set_visible(false);
        c("Label31", 1).set_visible(false);
        c("Label31", 2).set_visible(false);
        fuoco_attivo("Text4");
    } else {
        c("Text4").set_text(triangoli::testo_semplice(p.lati[n - 1]));
        c("Text5").set_text(triangoli::testo_semplice(p.angoli[n]));
        c("Text6").set_text(triangoli::testo_semplice(p.lati[n]));
        c("Text5").set_visible(true);
        c("Text6").set_visible(true);
        c("Text4").set_enabled(false);
        c("Label31", 1).set_visible(true);
        c("Label31", 2).set_visible(true);
        fuoco_attivo("Text5");
    }
}

void Form29::memorizza(int casella) {
    Shared& s = sh();
    const int n = vertice();
    // While ritorno_pol is nonzero nothing is stored. pol_giu sets it to -1; pol_su and Command3
    // set it back to 0.
    if (ritorno_pol != 0) return;
    // Text4 is stored only at vertex 1, and Text5 and Text6 only at higher vertices, matching
    // which boxes are editable there.
    if (casella == 4 ? n != 1 : n == 1) return;
    const char* nome = casella == 4 ? "Text4" : casella == 5 ? "Text5" : "Text6";
    ui::Control& t = c(nome);
    // The command is recorded only after an edit. A true result from registra_in_scrittura clears
    // the edit flag, which also skips the tape line below, though the value is still stored.
    if (s.campo_modificato != 0 && registra_in_scrittura("form29.text" + std::to_string(casella) +
                                                         "(" + rt::trim(t.text()) + ")"))
        s.campo_modificato = 0;
    // Goes into lati[1], angoli[n] or lati[n] by box, the same slots Label30_Change reads back for
    // display.
    const double v = rt::val(t.text());
    if (casella == 4)
        poligono.lati[1] = v;
    else if (casella == 5)
        poligono.angoli[n] = v;
    else
        poligono.lati[n] = v;
    // A tape line is written only for an edited box while the tape is on (-1).
    if (s.campo_modificato != 0 && s.tape_acceso == -1) {
        s.testo_tape = c("Label31", 0).caption() + "   " + c("Label31", 1).caption() + "   " +
                       c("Label31", 2).caption();
        formatta_4();
    }
    // Clearing the flag means that losing focus again without an edit neither records nor writes
    // to the tape.
    s.campo_modificato = 0;
}

void Form29::Text4_LostFocus() {
    memorizza(4);
}
void Form29::Text5_LostFocus() {
    memorizza(5);
}
void Form29::Text6_LostFocus() {
    memorizza(6);
}
void Form29::Text4_Change() {
    // Each edit marks the box as changed (-1), for memorizza to act on at the next loss of focus.
    sh().campo_modificato = -1;
}
void Form29::Text5_Change() {
    sh().campo_modificato = -1;
}
void Form29::Text6_Change() {
    sh().campo_modificato = -1;
}

void Form29::pol_su_Click() {
    suono_tasto();
    ritorno_pol = 0;
    registra_in_scrittura("form29.pol_su()");
    const int prima = vertice();
    // Counting down moves to the next vertex. The counter stops at -32000; Label30_Change shows
    // any vertex above 100 as 1.
    if (contatore_pol > -32000) --contatore_pol;
    // Storing happens before Label30 changes, so vertice() inside memorizza still gives the vertex
    // being left. At vertex 1, memorizza(5) and memorizza(6) return without storing.
    if (prima == 1) {
        memorizza(4);
        fuoco_attivo("Text4");
    } else {
        fuoco_attivo("Text5");
    }
    memorizza(5);
    memorizza(6);
    c("Label30").set_caption(std::to_string(101 - contatore_pol));
    // The closing side and angle belong to the last calculation, so they are hidden once the
    // vertex changes.
    c("Label32").set_visible(false);
    c("Label33").set_visible(false);
}

void Form29::pol_giu_Click() {
    suono_tasto();
    // Counter 100 is vertex 1, the lowest one.
    if (contatore_pol == 100) return;
    // Set before the memorizza calls, which therefore return without storing the boxes when moving
    // down.
    ritorno_pol = -1;
    registra_in_scrittura("form29.pol_giu()");
    const int prima = vertice();
    ++contatore_pol;
    if (prima != 1)
        fuoco_attivo("Text5");
    else
        memorizza(4);
    memorizza(5);
    memorizza(6);
    c("Label30").set_caption(std::to_string(101 - contatore_pol));
    c("Label32").set_visible(false);
    c("Label33").set_visible(false);
}

void Form29::Command2_Click() {
    Shared& s = sh();
    suono_tasto();
    // A polygon needs at least three vertices; below that the click does nothing, with no record
    // and no tape line.
    if (vertice() < 3) return;
    if (registra_in_scrittura("form29.command2()")) return;
    s.testo_tape = c("Command2").caption();
    triangoli::EsitoPoligono e = triangoli::calcola_poligono(poligono, radianti());
    // The closing side and angle are shown whenever the result has them, even when the area fails.
    if (e.chiusura) {
        c("Label32").set_caption(triangoli::testo_semplice(e.lato_chiusura));
        c("Label33").set_caption(triangoli::testo_semplice(e.angolo_chiusura));
        c("Label32").set_visible(true);
        c("Label33").set_visible(true);
    }
    if (!e.ok) {
        // On failure area_pol keeps its old value. stato() sees the "Error" caption and saves no
        // area.
        c("Label29").set_caption("Error");
        return;
    }
    area_pol = e.area;
    c("Label29").set_caption(formatta_valore(area_pol, s.decimali));
    formatta_5();
}

void Form29::Command3_Click() {
    Shared& s = sh();
    suono_tasto();
    registra_in_scrittura("form29.command3()");
    for (const char* n : {"Text4", "Text5", "Text6"})
        c(n).set_text("");
    // Slots 1 to 100 are the ones used for vertices. Clearing them makes Label30_Change below fill
    // the boxes from zeros.
    for (int i = 1; i <= 100; ++i) {
        poligono.angoli[i] = 0;
        poligono.lati[i] = 0;
    }
    c("Label29").set_caption("");
    contatore_pol = 100;
    ritorno_pol = 0;
    c("Label30").set_caption("1");
    // Called directly so that the boxes refresh from the cleared arrays even when Label30 already
    // showed "1".
    Label30_Change();
    s.testo_tape = c("Command3").caption();
    formatta_6();
}

void Form29::Command4_Click() {
    Shared& s = sh();
    suono_tasto();
    if (registra_in_scrittura("form29.command4()")) return;
    // Copies the last computed area, unformatted, rather than the caption text.
    svc::get().clipboard->set_text(triangoli::testo_semplice(area_pol));
    s.testo_tape = c("Command4").caption() + " area";
    formatta_5();
}

void Form29::command5_Click() {
    Shared& s = sh();
    suono_tasto();
    if (registra_in_scrittura("form29.command5()")) return;
    // Text4 receives the clipboard text as it is, while Text5 and Text6 receive it after rt::val
    // and rt::cstr.
    c("Text4").set_text(svc::get().clipboard->text());
    s.testo_tape = c("Command5").caption() + " 1";
    formatta_4();
}

void Form29::Command6_Click() {
    Shared& s = sh();
    suono_tasto();
    if (registra_in_scrittura("form29.command6()")) return;
    c("Text5").set_text(rt::cstr(rt::val(svc::get().clipboard->text())));
    // Command5's caption names the paste for all three buttons; ling29 gives them the same text.
    s.testo_tape = c("Command5").caption() + " " + c("Label31", 1).caption();
    formatta_4();
}

void Form29::Command7_Click() {
    Shared& s = sh();
    suono_tasto();
    if (registra_in_scrittura("form29.command7()")) return;
    c("Text6").set_text(rt::cstr(rt::val(svc::get().clipboard->text())));
    s.testo_tape = c("Command5").caption() + " " + c("Label31", 2).caption();
    formatta_4();
}

void Form29::formatta_6() {
    // Each empty cell is 22 spaces followed by the " PO | " marker.
    const std::string vuota = std::string(22, ' ') + " PO | ";
    tape_linea(triangoli::cella_operazione(sh().testo_tape, " PO| ") + vuota + vuota + vuota);
}

void Form29::formatta_4() {
    tape_linea(triangoli::cella_operazione(sh().testo_tape, " PO| ") +
               triangoli::cella_valore(c("Text4").text(), " PO |") +
               triangoli::cella_valore(c("Text5").text(), " PO |") +
               triangoli::cella_valore(c("Text6").text(), " PO |"));
}

void Form29::formatta_5() {
    Shared& s = sh();
    // Writes two lines: the current operation, then the area caption as the operation. testo_tape
    // is restored afterwards, so callers still see their own text.
    formatta_6();
    const std::string testo = s.testo_tape;
    s.testo_tape = c("Label29").caption();
    formatta_6();
    s.testo_tape = testo;
}

void Form29::cambia_pannello() {
    // pannello_pol is -1 while Frame2 and Image2 cover the triangle's boxes and picture, and 0
    // while they are hidden. Command1's caption switches between the same two texts that ling29
    // uses for it.
    if (pannello_pol == 0) {
        c("Frame2").set_visible(true);
        c("Image2").set_visible(true);
        pannello_pol = -1;
        c("Command1").set_caption(testo(2529));
        fuoco_attivo("Text4");
    } else {
        c("Frame2").set_visible(false);
        c("Image2").set_visible(false);
        pannello_pol = 0;
        c("Command1").set_caption(testo(2526));
    }
}

void Form29::Command1_Click() {
    Shared& s = sh();
    suono_tasto();
    cambia_pannello();
    // The result is ignored, so the panel toggles even when registra_in_scrittura returns true.
    registra_in_scrittura("form29.poligoni()");
    s.testo_tape = c("Command1").caption();
    formatta_6();
}

// Exchange lists, closing and menus -----------------------------------------------

void Form29::Combo1_Click() {
    Shared& s = sh();
    suono_tasto();
    const std::string voce = c("Combo1").text();
    if (registra_in_scrittura("form29.combo1(" + voce + ")")) return;
    if (voce.empty()) return;
    std::string testo_copia, nome;
    bool pila = false;
    // Angle z is computed from the stored angles rather than read from the angz caption, and
    // narrowed to float before it is copied.
    const float z = static_cast<float>(triangoli::mezzo_giro(radianti()) - angolo_x - angolo_y);
    // Digits 1 to 8 pick the results with the same marks. x, y and z pick those stack registers,
    // and any other character picks register t.
    switch (voce[0]) {
        case '1':
            testo_copia = triangoli::testo_semplice(lato_a), nome = " La";
            break;
        case '2':
            testo_copia = triangoli::testo_semplice(lato_b), nome = " Lb";
            break;
        case '3':
            testo_copia = triangoli::testo_semplice(lato_c), nome = " Lc";
            break;
        case '4':
            testo_copia = triangoli::testo_semplice(angolo_x), nome = " Ax";
            break;
        case '5':
            testo_copia = triangoli::testo_semplice(angolo_y), nome = " Ay";
            break;
        case '6':
            testo_copia = triangoli::testo_semplice(z), nome = " Az";
            break;
        case '7':
            testo_copia = triangoli::testo_semplice(altezza_h), nome = " H";
            break;
        case '8':
            // The area is recomputed as h times b over 2 instead of being read from its caption.
            testo_copia = triangoli::testo_semplice(altezza_h * lato_b / 2), nome = " A";
            break;
        default: {
            pila = true;
            const double valori[] = {s.stackx, s.stacky, s.stackz, s.stackt};
            const int i = voce[0] == 'x' ? 0 : voce[0] == 'y' ? 1 : voce[0] == 'z' ? 2 : 3;
            testo_copia = triangoli::testo_semplice(valori[i]);
            nome = std::string(" stack ") + voce[0];
        }
    }
    svc::get().clipboard->set_text(testo_copia);
    // Stack copies go to the main window's tape line. Triangle values use formatta2_tr, with
    // "Copia da" and the item as the operation.
    if (s.tape_acceso == -1) {
        const std::string t = c("Label28").caption() + " " + nome;
        if (pila) {
            tape_operazione_principale(t);
        } else {
            s.testo_tape = t;
            formatta2_tr();
        }
    }
    fuoco_1();
}

void Form29::Combo2_Click() {
    Shared& s = sh();
    suono_tasto();
    const std::string voce = c("Combo2").text();
    if (registra_in_scrittura("form29.combo2(" + voce + ")")) return;
    // The clipboard value is stored in valore_tri before the empty-item check, so even an empty
    // choice changes the value that stato() saves.
    const double v = rt::val(svc::get().clipboard->text());
    valore_tri = v;
    if (voce.empty()) return;
    std::string nome;
    bool pila = true;
    switch (voce[0]) {
        case '1':
        case '2':
        case '3': {
            // Items "1" to "3" fill Text1 to Text3. The tape uses that box's heading, Label2 to
            // Label4.
            const int k = voce[0] - '0';
            c("Text" + std::to_string(k)).set_text(triangoli::testo_semplice(v));
            nome = c("Label" + std::to_string(k + 1)).caption();
            pila = false;
            break;
        }
        case 'x':
            s.stackx = v;
            // Pasting into stack x also updates the main window's display, but only when that
            // window is loaded.
            if (Form1* f = principale_caricata()) {
                s.da_formattare = v;
                f->formatta();
                f->c("visualizzatore").set_caption(s.formattato);
            }
            nome = "stack x";
            break;
        case 'y':
            s.stacky = v;
            nome = "stack y";
            break;
        case 'z':
            s.stackz = v;
            nome = "stack z";
            break;
        default:
            s.stackt = v;
            nome = "stack t";
    }
    // The registers window is refreshed only when a stack register changed and the shared flag for
    // that window is 1.
    if (pila && s.finestra_registri == 1) ui::app().form<Form2>().forma_reg();
    if (s.tape_acceso == -1) {
        const std::string t = c("Label27").caption() + " " + nome;
        if (pila) {
            tape_operazione_principale(t);
        } else {
            s.testo_tape = t;
            formatta2_tr();
        }
    }
    fuoco_1();
}

void Form29::chiudi_Click() {
    suono_tasto();
    registra_in_scrittura("form29.chiudi()");
    // The tape line is written before unload, while the window's captions are still available.
    tape_operazione_principale(c("chiudi").caption() + " TR");
    unload();
    if (Form1* f = principale_caricata()) fuoco_se_libero(*f);
}

void Form29::primo_Click() {
    ui::Control& m = c("primo");
    m.set_checked(!m.checked());
    // The new check state and whether the main window is on top decide how this window is layered.
    commuta_primo_piano(this, m.checked(), sh().primo_piano == -1);
}

void Form29::ingombro_Click() {
    suono_tasto();
    // Toggles between -1 (compact) and 0. Form_Unload saves it as "pict", and Form_Load restores
    // it from there.
    compatto_tri = compatto_tri != 0 ? 0 : -1;
    set_height(compatto_tri != 0 ? kAltezzaCompatta : kAltezza);
}

void Form29::suo_Click() {
    scegli_suono(*this, 2);
}
void Form29::suo1_Click() {
    scegli_suono(*this, 1);
}
void Form29::suo2_Click() {
    scegli_suono(*this, 0);
}

void Form29::ling29() {
    Shared& s = sh();
    // Label7 moves 40 units right when offset_lingua is 600.
    c("Label7").set_left(s.offset_lingua == 600 ? 2640 : 2600);
    set_caption(testo(2500));
    c("Label1").set_caption(testo(2501));
    c("Label5").set_caption(testo(2502));
    c("Label6").set_caption(testo(2503));
    c("Label27").set_caption(testo(2504));
    c("Label28").set_caption(testo(2505));
    c("Label34").set_caption(testo(2527));
    c("Label35").set_caption(testo(2527));
    c("Label36").set_caption(testo(2528));
    // The error text follows the current language, because every relabel sets it again.
    testo_errato = testo(2506);
    c("Label7").set_caption(testo(s.radianti_tri == 1 ? 2508 : 2507));
    etichette_caselle();
    c("calcola").set_caption(testo(2516));
    const std::pair<const char*, int> didascalie[] = {
        {"Label10", 2512},  {"Label9", 2509},  {"Label11", 2513}, {"Label12", 2510},
        {"Label13", 2511},  {"Label14", 2515}, {"Label16", 2514}, {"Label15", 2517},
        {"chiudi", 2518},   {"suono", 2519},   {"suo", 2520},     {"suo1", 2521},
        {"suo2", 2522},     {"piano", 2523},   {"primo", 2524},   {"ingombro", 2525},
        {"Command5", 58},   {"Command6", 58},  {"Command7", 58},  {"Command2", 2516},
        {"Command3", 1140}, {"Command4", 57},  {"Frame2", 2526},
    };
    for (auto [nome, n] : didascalie)
        c(nome).set_caption(testo(n));
    // The panel button's text follows pannello_pol, matching cambia_pannello.
    c("Command1").set_caption(testo(pannello_pol != 0 ? 2529 : 2526));
    // The help topic follows the language offset.
    help_context = s.offset_lingua + 8000;
    // Colours never chosen in the colours window are all 0: the window keeps
    // its own readable colours.
    if (s.colore_tri_sfondo == 0 && s.colore_tri_testo == 0 && s.colore_tri_off == 0) return;
    const std::int32_t sfondo = rgb(s.colore_tri_sfondo), scritta = rgb(s.colore_tri_testo);
    set_back_color(sfondo);
    set_fore_color(scritta);
    for (const char* n : {"Frame1", "Frame2"}) {
        c(n).set_back_color(sfondo);
        c(n).set_fore_color(scritta);
    }
    for (int i = 0; i < 5; ++i) {
        c("option1", i).set_back_color(sfondo);
        c("option1", i).set_fore_color(scritta);
    }
    // Every label takes the text colour except Label30, which keeps its own colours.
    for (const auto& controllo : controls())
        if (controllo->kind() == ui::Kind::Label && controllo->name() != "Label30")
            controllo->set_fore_color(scritta);
    // The close button's background uses the third colour of the colours window.
    c("chiudi").set_back_color(rgb(s.colore_tri_off));
}

void Form29::disegna() {
    // The triangle: base b from X to Y, Z above, the height h from Z.
    ui::Control& t = c("Image1");
    // auto_redraw keeps the drawing after the picture is covered or repainted; cls clears any
    // earlier drawing first.
    t.auto_redraw = true;
    t.cls();
    const std::int32_t nero = 0x000000, blu = 0xFF0000;
    // The base runs from X (300,1000) to Y (2900,1000), with Z at (1100,200). The blue line drops
    // straight down from Z to the base, drawing h.
    t.line(300, 1000, 2900, 1000, nero);
    t.line(2900, 1000, 1100, 200, nero);
    t.line(1100, 200, 300, 1000, nero);
    t.line(1100, 200, 1100, 1000, blu);
    struct Scritta {
        double x, y;
        const char* testo;
    };
    const Scritta scritte[] = {{120, 1000, "X"},  {2960, 1000, "Y"}, {1060, 0, "Z"},
                               {1500, 1020, "b"}, {560, 480, "a"},   {2000, 480, "c"},
                               {1160, 600, "h"},  {500, 820, "x"},   {2560, 820, "y"}};
    for (const auto& s : scritte) {
        t.current_x = s.x;
        t.current_y = s.y;
        t.print(s.testo);
    }
    // The polygon: sides 1, 2, 3 ... and the angle at vertex 2.
    ui::Control& p = c("Image2");
    p.auto_redraw = true;
    p.cls();
    const double vx[] = {2600, 600, 400, 1500, 2800};
    const double vy[] = {1050, 1050, 450, 150, 500};
    // (i + 1) % 5 closes the outline: i = 4 joins vertex (2800,500) back to vertex (2600,1050).
    for (int i = 0; i < 5; ++i)
        p.line(vx[i], vy[i], vx[(i + 1) % 5], vy[(i + 1) % 5], nero);
    const Scritta numeri[] = {{2660, 1000, "1"}, {440, 1000, "2"}, {220, 380, "3"},
                              {1520, 0, "4"},    {2860, 420, "5"}, {1550, 1060, "lato 1"}};
    for (const auto& s : numeri) {
        p.current_x = s.x;
        p.current_y = s.y;
        p.print(s.testo);
    }
}

// Load, unload, activation, state --------------------------------------------------

triangoli::StatoTriangoli Form29::stato() {
    Shared& s = sh();
    triangoli::StatoTriangoli st;
    st.radianti_tri = s.radianti_tri;
    st.fattore_tri = fattore_tri;
    st.valore_tri = valore_tri;
    st.testo_tri = testo_tri;
    st.combinazione = combinazione;
    st.decimali_tri = decimali_tri;
    st.altezza_h = altezza_h;
    st.lato_a = lato_a;
    st.lato_b = lato_b;
    st.lato_c = lato_c;
    st.angolo_x = angolo_x;
    st.angolo_y = angolo_y;
    st.testo_errato = testo_errato;
    for (int i = 0; i < 5; ++i)
        st.opzioni[i] = c("option1", i).value() != 0 ? -1 : 0;
    for (int k = 0; k < 3; ++k)
        st.caselle[k] = c("Text" + std::to_string(k + 1)).text();
    for (int i = 0; i < 8; ++i)
        st.risultati[i] = c(kRisultati[i]).caption();
    st.pannello_pol = pannello_pol;
    // Counters outside 0 to 100 are saved as 100, so the reloaded panel starts at vertex 1. For
    // example, -5 becomes 100. applica also reads 0 as 100.
    st.contatore_pol = contatore_pol < 0 || contatore_pol > 100 ? 100 : contatore_pol;
    const std::string area = rt::trim(c("Label29").caption());
    // The area is saved only when Label29 shows a number, not when it is blank or says "Error".
    st.area_pol =
        area.empty() || area == "Error" ? std::string() : triangoli::testo_semplice(area_pol);
    st.angoli_pol = poligono.angoli;
    st.lati_pol = poligono.lati;
    return st;
}

void Form29::applica(const triangoli::StatoTriangoli& st) {
    Shared& s = sh();
    s.radianti_tri = st.radianti_tri;
    valore_tri = st.valore_tri;
    testo_tri = st.testo_tri;
    combinazione = st.combinazione;
    decimali_tri = st.decimali_tri;
    altezza_h = st.altezza_h;
    lato_a = st.lato_a;
    lato_b = st.lato_b;
    lato_c = st.lato_c;
    angolo_x = st.angolo_x;
    angolo_y = st.angolo_y;
    // An empty stored text keeps the current error text.
    if (!st.testo_errato.empty()) testo_errato = st.testo_errato;
    for (int i = 0; i < 5; ++i)
        if (st.opzioni[i] != 0) c("option1", i).set_value(1);
    for (int k = 0; k < 3; ++k)
        c("Text" + std::to_string(k + 1)).set_text(st.caselle[k]);
    for (int i = 0; i < 8; ++i)
        c(kRisultati[i]).set_caption(st.risultati[i]);
    poligono.angoli = st.angoli_pol;
    poligono.lati = st.lati_pol;
    // An empty stored area clears the caption. Otherwise the area is formatted again with the
    // current shared decimals.
    area_pol = st.area_pol.empty() ? 0 : rt::val(st.area_pol);
    if (st.area_pol.empty()) {
        c("Label29").set_caption("");
    } else {
        s.da_formattare = area_pol;
        c("Label29").set_caption(formatta_valore(area_pol, s.decimali));
    }
    contatore_pol = st.contatore_pol == 0 ? 100 : st.contatore_pol;
    c("Label30").set_caption(std::to_string(101 - contatore_pol));
    // Called directly so that the headings and boxes match the restored counter and arrays.
    Label30_Change();
    c("Text4").set_text(triangoli::testo_semplice(poligono.lati[1]));
    // Relays the boxes and labels for the restored combination. Like a click, it also plays the
    // key sound, records the command and writes a tape line.
    Option1_Click(combinazione);
    // Opens the panel only when the state had it open and it is still closed, since
    // cambia_pannello toggles.
    if (st.pannello_pol != 0 && pannello_pol == 0) cambia_pannello();
    // Sets the factor and the button caption consistent with the restored unit, as gradi_Click
    // does.
    if (s.radianti_tri == 1) {
        fattore_tri = 1;
        c("gradi").set_caption("\u00B0");
    } else {
        fattore_tri = triangoli::fattore(false);
        c("gradi").set_caption("rad");
    }
    ling29();
}

void Form29::Form_Load() {
    Shared& s = sh();
    // -1 marks the triangle window as loaded; Form_Unload sets it back to 0.
    s.finestra_tri = -1;
    compatto_tri = leggi_flag_mostrato("pict");
    set_height(compatto_tri != 0 ? kAltezzaCompatta : kAltezza);
    contatore_pol = 100;
    // The window starts in degrees: the unit and its factor together.
    s.radianti_tri = 0;
    fattore_tri = triangoli::fattore(false);
    // Runs after the unit is set, since ling29 inside inizia labels Label7 from it.
    inizia();
    for (const char* v : {"1", "2", "3", "4", "5", "6", "7", "8", "x", "y", "z", "t"})
        c("Combo1").add_item(v);
    for (const char* v : {"1", "2", "3", "x", "y", "z", "t"})
        c("Combo2").add_item(v);
    // The snapshot starts from the window's fresh state before triangoli::leggi fills it from the
    // file.
    triangoli::StatoTriangoli st = stato();
    // The state is applied only when the read succeeds; otherwise the window keeps its first-run
    // look.
    if (recordi.leggi(name(),
                      [&](const rt::RecordBuffer& file) { return triangoli::leggi(file, st); }))
        applica(st);
}

void Form29::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    auto& store = *svc::get().store;
    s.finestra_tri = 0;
    // Saves the window's position under the key "TI".
    salva_posto_finestra(*this, "TI");
    store.save(kApp, kSezione, "pict", compatto_tri != 0 ? "-1" : "0");
    // stato() is computed inside the callback, so what is written is the state at unload.
    recordi.scrivi([&](rt::RecordBuffer& file) { triangoli::scrivi(file, stato()); });
}

void Form29::Form_Activate() {
    Shared& s = sh();
    // Puts the window back on top with the main window when that setting is on, and checks the
    // menu item to match.
    sopra_con_principale(this, s.primo_piano == -1);
    c("primo").set_checked(s.primo_piano == -1);
    spunta_menu_suono(*this);
    // Relabels on each activation, so language and colour changes made elsewhere show up here.
    ling29();
    fuoco_1();
}

}  // namespace calc
