/*
 * Shows the stack in a small window of labels. kControlli builds a name label and a value label
 * for each row. forma_reg fills each row from kRighe, whose member pointers into Shared choose the
 * lower or the upper level according to registri_alti. The key at the bottom flips that flag and
 * fills the rows again. Activation brings the window forward with the main window, refreshes it
 * and hands the focus back to Form1.
 */
#include "calc/engine/form2.h"

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form27.h"
#include "calc/engine/shared.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

constexpr std::int32_t kGrigioScuro = 0x404040;
constexpr std::int32_t kBianco = 0xFFFFFF;
const ui::Font kFontValori{"MS Sans Serif", 9.75, true};

// Rows from the top: T, Z, Y, X and the last x; below them the toggle key.
const ControlSpec kControlli[] = {
    {Kind::Label, "Label1", -1, "", 60, 120, 480, 315, "T", sp::Bold},
    {Kind::Label, "regT", -1, "", 600, 120, 2010, 315, "", sp::AlignRight, &kFontValori,
     kGrigioScuro, kBianco},
    {Kind::Label, "Label2", -1, "", 60, 495, 480, 315, "Z", sp::Bold},
    {Kind::Label, "regZ", -1, "", 600, 495, 2010, 315, "", sp::AlignRight, &kFontValori,
     kGrigioScuro, kBianco},
    {Kind::Label, "Label3", -1, "", 60, 870, 480, 315, "Y", sp::Bold},
    {Kind::Label, "Regy", -1, "", 600, 870, 2010, 315, "", sp::AlignRight, &kFontValori,
     kGrigioScuro, kBianco},
    {Kind::Label, "Label4", -1, "", 60, 1245, 480, 315, "X", sp::Bold},
    {Kind::Label, "Regx", -1, "", 600, 1245, 2010, 315, "", sp::AlignRight, &kFontValori,
     kGrigioScuro, kBianco},
    {Kind::Label, "Label5", -1, "", 60, 1740, 540, 315, "Ult   x"},
    {Kind::Label, "last_x", -1, "", 600, 1740, 2010, 315, "", sp::AlignRight, &kFontValori,
     kGrigioScuro, kBianco},
    {Kind::Button, "cambia", -1, "", 60, 2160, 2550, 255, "", sp::NoTabStop},
};

// The levels each row shows: lower (X Y Z T) or upper (R S U V).
struct Riga {
    const char* valore;
    const char* nome;
    const char* basso;
    // Pointers to members of Shared, so a single loop in forma_reg reads any row's register.
    double Shared::*livello_basso;
    const char* alto;
    double Shared::*livello_alto;
};
constexpr Riga kRighe[] = {
    {"Regx", "Label4", "X", &Shared::stackx, "R", &Shared::stackr},
    {"Regy", "Label3", "Y", &Shared::stacky, "S", &Shared::stacks},
    {"regZ", "Label2", "Z", &Shared::stackz, "U", &Shared::stacku},
    {"regT", "Label1", "T", &Shared::stackt, "V", &Shared::stackv},
};

}  // namespace

// A function-local static: 0 on first use, it then keeps its value for the whole run, independent
// of any Form2 instance.
std::int16_t& registri_alti() {
    static std::int16_t valore = 0;
    return valore;
}

Form2::Form2() : ui::Form("Form2") {
    border_style = 4;
    control_box = false;
    min_button = false;
    max_button = false;
    move(0, 0, 2715, 2805);
    build(kControlli);
    // Bound to mouse-down rather than click; the button, shift and position are ignored.
    c("cambia").on_mouse_down = [this](int b, int sh, double x, double y) {
        cambia_MouseDown(b, sh, x, y);
    };
}

void Form2::Form_Activate() {
    primo_piano_con_principale(*this);
    forma_reg();
    ling2();
    if (Form1* f = principale_caricata()) f->set_focus();
}

void Form2::ling2() {
    set_caption(testo(28));
}

void Form2::forma_reg() {
    const Shared& s = sh();
    // The upper levels are shown only when the flag is exactly 1; every other value shows X Y Z T.
    const bool alti = registri_alti() == 1;
    for (const Riga& r : kRighe) {
        c(r.nome).set_caption(alti ? r.alto : r.basso);
        // Example: with the flag at 1, the "Regx" row is labelled "R" and shows stackr.
        c(r.valore).set_caption(valore_formattato(s.*(alti ? r.livello_alto : r.livello_basso)));
    }
    // The last x has no upper level, so it is shown the same in both modes.
    c("last_x").set_caption(valore_formattato(s.ult_x));
}

void Form2::cambia_MouseDown(int, int, double, double) {
    suono_tasto();
    // Toggles between 1 and 0; any other stored value becomes 1.
    registri_alti() = registri_alti() == 1 ? 0 : 1;
    forma_reg();
}

}  // namespace calc
