// Layout of the equation window: the degree-4 panel, the degree-16 panel
// (Frame1, laid over the client area when open) and the menus.
#include "calc/solvers/form30_layout.h"

#include <string>
#include <vector>

namespace calc {

namespace {

using ui::Kind;
using namespace ui::spec;

// Horizontal step between the coefficient columns a to e: column k starts at 120 + k * 1260, so
// each 1140-wide control leaves a 120 gap. Column e spans 5160 to 6300, inside the 6500-wide
// client area.
constexpr int kColonna = 1260;    // distance of the coefficient columns a .. e
// Vertical step between the root rows, which start at 1950: x4 sits at 1950 + 3 * 420 = 3210 and
// ends at 3495, above the command buttons at 3780.
constexpr int kRigaRadice = 420;  // distance of the root rows x1 .. x4
// Vertical step between the degree-16 rows, which start at 120: row a16 sits at 120 + 16 * 360 =
// 5880 and ends at 6180, inside Frame1's height of 6735.
constexpr int kRigaGrado16 = 360;

// clang-format off
constexpr ui::ControlSpec kFisso[] = {
    {Kind::Label, "Label1", -1, "", 120, 60, 1140, 210, "a", AlignCenter},
    {Kind::Label, "Label2", -1, "", 120 + kColonna, 60, 1140, 210, "b", AlignCenter},
    {Kind::Label, "Label3", -1, "", 120 + 2 * kColonna, 60, 1140, 210, "c", AlignCenter},
    {Kind::Label, "Label4", -1, "", 120 + 3 * kColonna, 60, 1140, 210, "d", AlignCenter},
    {Kind::Label, "Label5", -1, "", 120 + 4 * kColonna, 60, 1140, 210, "e", AlignCenter},
    {Kind::TextBox, "Text1", -1, "", 120, 270, 1140, 285, ""},
    {Kind::TextBox, "Text2", -1, "", 120 + kColonna, 270, 1140, 285, ""},
    {Kind::TextBox, "Text3", -1, "", 120 + 2 * kColonna, 270, 1140, 285, ""},
    {Kind::TextBox, "Text4", -1, "", 120 + 3 * kColonna, 270, 1140, 285, ""},
    {Kind::TextBox, "Text5", -1, "", 120 + 4 * kColonna, 270, 1140, 285, ""},
    {Kind::Button, "incolla_a", -1, "", 120, 600, 1140, 300, "incolla a"},
    {Kind::Button, "incolla_b", -1, "", 120 + kColonna, 600, 1140, 300, "incolla b"},
    {Kind::Button, "incolla_c", -1, "", 120 + 2 * kColonna, 600, 1140, 300, "incolla c"},
    {Kind::Button, "incolla_d", -1, "", 120 + 3 * kColonna, 600, 1140, 300, "incolla d"},
    {Kind::Button, "incolla_e", -1, "", 120 + 4 * kColonna, 600, 1140, 300, "incolla e"},
    // Echo of the equation: the first row holds the a, b and c terms, the
    // second the d and e terms; exponents stand a little higher.
    {Kind::Label, "Label10", -1, "", 120, 1020, 330, 240, "0 =", Hidden},
    {Kind::Label, "Label11", -1, "", 460, 1020, 600, 240, "", Hidden},
    {Kind::Label, "Label12", -1, "", 460, 1020, 600, 240, "", Hidden},
    {Kind::Label, "Label13", -1, "", 460, 1020, 120, 240, "x", Hidden},
    {Kind::Label, "Label14", -1, "", 460, 1020, 600, 240, "", Hidden},
    {Kind::Label, "Label15", -1, "", 460, 1020, 120, 240, "x", Hidden},
    {Kind::Label, "Label16", -1, "", 460, 930, 120, 200, "2", Hidden},
    {Kind::Label, "Label17", -1, "", 500, 1350, 600, 240, "", Hidden},
    {Kind::Label, "Label18", -1, "", 500, 1350, 120, 240, "x", Hidden},
    {Kind::Label, "Label19", -1, "", 500, 1260, 120, 200, "3", Hidden},
    {Kind::Label, "Label23", -1, "", 500, 1350, 600, 240, "", Hidden},
    {Kind::Label, "Label24", -1, "", 500, 1350, 120, 240, "x", Hidden},
    {Kind::Label, "Label25", -1, "", 500, 1260, 120, 200, "4", Hidden},
    {Kind::Label, "Label26", -1, "", 4300, 1720, 900, 210, "copia", AlignCenter},
    {Kind::Button, "calcola", -1, "", 120, 3780, 1300, 375, "&calcola"},
    {Kind::Button, "Command1", -1, "", 1540, 3780, 900, 375, "canc", Graphical},
    {Kind::Button, "sup", -1, "", 2560, 3780, 1300, 375, "superiore"},
    {Kind::Button, "esci", -1, "", 5100, 3780, 1200, 375, "&esci", Graphical},
};

// Frame1 starts at 0,0 with the full client width and is created hidden; its controls name it as
// parent and keep their buttons in the right-hand column at 5400.
constexpr ui::ControlSpec kPannello16[] = {
    {Kind::Frame, "Frame1", -1, "", 0, 0, 6500, 6735, "", Hidden},
    {Kind::Button, "run", -1, "Frame1", 5400, 120, 1000, 375, "run"},
    {Kind::Button, "scomponi", -1, "Frame1", 5400, 540, 1000, 375, "scom"},
    {Kind::Button, "break", -1, "Frame1", 5400, 960, 1000, 375, "break"},
    {Kind::Button, "canc_m", -1, "Frame1", 5400, 1380, 1000, 375, "canc", Graphical},
    {Kind::Label, "Label47", -1, "Frame1", 5400, 1860, 1050, 420, "minore precisione", WordWrap},
    {Kind::ComboBox, "Precisione", -1, "Frame1", 5400, 2300, 1000, 315, ""},
    {Kind::Label, "Label48", -1, "Frame1", 5400, 2700, 1000, 240, "0", AlignCenter | Border},
    {Kind::Label, "Label50", -1, "Frame1", 5400, 3240, 250, 240, "re"},
    {Kind::TextBox, "Text9", -1, "Frame1", 5650, 3200, 800, 300, ""},
    {Kind::Label, "Label51", -1, "Frame1", 5400, 3640, 250, 240, "im"},
    {Kind::TextBox, "Text10", -1, "Frame1", 5650, 3600, 800, 300, ""},
    {Kind::Label, "Label49", -1, "Frame1", 5400, 4100, 1050, 240, "", Hidden | Border},
    {Kind::Button, "esci1", -1, "Frame1", 5400, 6200, 1000, 375, "&esci", Graphical},
};

// The fourth field names the parent menu: "suono" and "piano" are top-level entries holding the
// items below them, and "ingombro" stands alone.
constexpr ui::ControlSpec kMenu[] = {
    {Kind::Menu, "suono", -1, "", 0, 0, 0, 0, "Suono"},
    {Kind::Menu, "suo", -1, "suono", 0, 0, 0, 0, "Suono predefinito di Windows"},
    {Kind::Menu, "suo1", -1, "suono", 0, 0, 0, 0, "Suono proprio"},
    {Kind::Menu, "suo2", -1, "suono", 0, 0, 0, 0, "Nessun suono"},
    {Kind::Menu, "piano", -1, "", 0, 0, 0, 0, "Sempre in &primo piano"},
    {Kind::Menu, "sempre", -1, "piano", 0, 0, 0, 0, "Sempre in &primo piano"},
    {Kind::Menu, "ingombro", -1, "", 0, 0, 0, 0, "In&gombro"},
};
// clang-format on

const char* const kNomiRadici[] = {"primo", "secondo", "terzo", "quarto"};

}  // namespace

// Adds the fixed controls, then the four root rows, then Frame1 and its 17 coefficient rows, then
// fills the precision list, then adds the menus. Frame1 has to be built before c("Frame1") is
// looked up and used as the parent of the Text6, Text7 and Text8 arrays.
void costruisci_form30(ui::Form& f) {
    f.build(kFisso);
    for (int k = 0; k < 4; ++k) {
        const int top = 1950 + k * kRigaRadice;
        const std::string n = std::to_string(k + 1);
        // Only the x1 row (k == 0) gets 0 here, so its Mem and r buttons start visible while rows
        // x2 to x4 keep theirs hidden. The name label, the result label and the i button are
        // hidden in every row.
        const unsigned nascosto = k == 0 ? 0u : Hidden;
        // The label takes its name from kNomiRadici ("primo" for k = 0) and its caption from the
        // row number ("x1 =").
        f.add(Kind::Label, kNomiRadici[k]).move(120, top + 30, 450, 240);
        f.c(kNomiRadici[k]).set_caption("x" + n + " =");
        f.c(kNomiRadici[k]).set_visible(false);
        ui::Control& sol = f.add(Kind::Label, "sol" + n);
        sol.move(600, top, 3000, 285);
        sol.border = true;
        sol.set_visible(false);
        ui::Control& mem = f.add(Kind::Button, "mem" + n);
        mem.move(3700, top, 540, 300);
        mem.set_caption("Mem");
        mem.set_visible(nascosto == 0);
        ui::Control& r = f.add(Kind::Button, "copia" + n + "a");
        r.move(4380, top, 375, 300);
        r.set_caption("r");
        r.set_visible(nascosto == 0);
        ui::Control& i = f.add(Kind::Button, "copia" + n + "b");
        i.move(4800, top, 375, 300);
        i.set_caption("i");
        i.set_visible(false);
        // Memory buttons mem_a to mem_d carry captions A to D. Unlike the other controls in the
        // row, no visibility is set for them here.
        ui::Control& m = f.add(Kind::Button, std::string("mem_") + static_cast<char>('a' + k));
        m.move(5500, top, 450, 300);
        m.set_caption(std::string(1, static_cast<char>('A' + k)));
    }
    f.build(kPannello16);
    ui::Control& cornice = f.c("Frame1");
    // The bound is inclusive, so there are 17 rows, one for each coefficient a0 to a16. Each
    // control is an array element indexed by k, as in Text6(k).
    for (int k = 0; k <= 16; ++k) {
        const int top = 120 + k * kRigaGrado16;
        ui::Control& nome = f.add(Kind::Label, "nome_a", k, &cornice);
        nome.move(60, top + 30, 420, 240);
        nome.set_caption("a" + std::to_string(k));
        f.add(Kind::TextBox, "Text6", k, &cornice).move(480, top, 1560, 300);
        for (const char* n : {"Text7", "Text8"}) {
            ui::Control& t = f.add(Kind::TextBox, n, k, &cornice);
            // n[4] is the digit in "Text7"/"Text8": Text7 goes at 2100 and Text8 at 3720. Both are
            // locked, grey and hidden result columns.
            t.move(n[4] == '7' ? 2100 : 3720, top, 1560, 300);
            t.locked = true;
            t.set_back_color(kGrigioRisultato);
            t.set_visible(false);
        }
    }
    ui::Control& p = f.c("Precisione");
    p.combo_style = 2;
    // The entries "0" to "4" are added in order, so an item's position equals the precision level
    // it shows.
    for (const char* v : {"0", "1", "2", "3", "4"})
        p.add_item(v);
    // Menus are added after every control.
    f.build(kMenu);
}

}  // namespace calc
