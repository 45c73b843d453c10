/*
 * Shows the twenty memories ten at a time, the five time-value registers, and a C/A row only in
 * leasing mode. layout builds the control table: a name label on the left and a value label on the
 * right of each row. All the value labels share the name Label1, with indices 0–9 for the
 * memories, 10–14 for the registers and 15 for C/A. radurove refreshes every value from the shared
 * state and resizes the window for the leasing row. Command1_MouseDown switches between memories
 * 0–9 and 10–19, and the toggle key's caption is the only record of which half is shown.
 */
#include "calc/engine/form18.h"

#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form27.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

constexpr std::int32_t kGrigioScuro = 0x404040;
constexpr std::int32_t kBianco = 0xFFFFFF;
constexpr std::int32_t kGrigioChiaro = 0xC0C0C0;
constexpr int kAltezza = 4310;         // without the C/A row
constexpr int kAltezzaLeasing = 4650;  // with it
// This is the row height. Each value label is 15 units shorter (210), which leaves a gap between
// rows.
constexpr int kRiga = 225;
// The memory rows end at 330 + 10*225 = 2580, which leaves 75 units before the first register row
// at 2655.
constexpr int kPrimaMemoria = 330;
constexpr int kPrimoRegistro = 2655;

std::vector<ControlSpec> layout() {
    // These row names are shown at first. Command1_MouseDown rewrites them as the numbers of
    // whichever half is shown.
    static const char* const kNomi[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
    static const char* const kNomiLabel[] = {"Label2", "Label3", "Label4", "Label5",  "Label6",
                                             "Label7", "Label8", "Label9", "Label10", "Label11"};
    static const char* const kRegistri[] = {"n", "i", "att", "per", "fut"};
    static const char* const kNomiRegistri[] = {"Label12", "Label13", "Label14", "Label15",
                                                "Label16"};
    std::vector<ControlSpec> l;
    l.push_back(
        {Kind::Button, "Command1", -1, "", 60, 30, 2550, 255, Form18::kPrimeDieci, sp::NoTabStop});
    for (int k = 0; k < 10; ++k) {
        // Memory row k sits at 330 + k*225; for example, row 3 is at 1005.
        const int top = kPrimaMemoria + k * kRiga;
        l.push_back({Kind::Label, kNomiLabel[k], -1, "", 60, top, 420, kRiga, kNomi[k], sp::Bold});
        l.push_back({Kind::Label, "Label1", k, "", 540, top, 2070, kRiga - 15, "", sp::AlignRight,
                     nullptr, kGrigioScuro, kBianco});
    }
    for (int j = 0; j < 5; ++j) {
        const int top = kPrimoRegistro + j * kRiga;
        l.push_back(
            {Kind::Label, kNomiRegistri[j], -1, "", 60, top, 420, kRiga, kRegistri[j], sp::Bold});
        // The register values use indices 10 to 14, right after the ten memory values, all under
        // the name Label1.
        l.push_back({Kind::Label, "Label1", 10 + j, "", 540, top, 2070, kRiga - 15, "",
                     sp::AlignRight, nullptr, kGrigioScuro, kGrigioChiaro});
    }
    // The C/A row sits 60 units below the last register row: 2655 + 5*225 + 60 = 3840. Both of its
    // labels start hidden.
    const int top = kPrimoRegistro + 5 * kRiga + 60;
    l.push_back(
        {Kind::Label, "Label17", -1, "", 60, top, 420, kRiga, "C/A", sp::Bold | sp::Hidden});
    l.push_back({Kind::Label, "Label1", 15, "", 540, top, 2070, kRiga - 15, "",
                 sp::AlignRight | sp::Hidden, nullptr, kGrigioScuro, kGrigioChiaro});
    return l;
}

// These are the same names as layout's own list, repeated at namespace scope for
// Command1_MouseDown.
constexpr const char* kNomiLabel[] = {"Label2", "Label3", "Label4", "Label5",  "Label6",
                                      "Label7", "Label8", "Label9", "Label10", "Label11"};

}  // namespace

Form18::Form18() : ui::Form("Form18") {
    border_style = 4;
    control_box = false;
    min_button = false;
    max_button = false;
    move(0, 0, 2715, kAltezza);
    const std::vector<ControlSpec> l = layout();
    build(l);
    // The toggle reacts on mouse down rather than on click.
    c("Command1").on_mouse_down = [this](int b, int sh, double x, double y) {
        Command1_MouseDown(b, sh, x, y);
    };
}

void Form18::Form_Activate() {
    primo_piano_con_principale(*this);
    ling18();
    // principale_caricata gives null when the main window is not loaded; focus then stays where it
    // is.
    if (Form1* f = principale_caricata()) f->set_focus();
}

void Form18::ling18() {
    set_caption(testo(186));
}

// Memory k is element k of the memories.
void Form18::radurove() {
    const Shared& s = sh();
    // Which half is shown is read from the toggle key's caption. The first-ten caption means
    // memories 0–9; any other caption means 10–19.
    const int primo = c("Command1").caption() == kPrimeDieci ? 0 : 10;
    for (int k = 0; k < 10; ++k)
        c("Label1", k).set_caption(valore_formattato(s.memorie[primo + k]));
    // The order matches the layout's rows n, i, att, per and fut, which are value labels 10 to 14.
    const double registri[] = {s.periodi, s.tasso, s.val_attuale, s.rata, s.val_futuro};
    for (int j = 0; j < 5; ++j)
        c("Label1", 10 + j).set_caption(valore_formattato(registri[j]));
    const bool leasing = s.modo_leasing == 1;
    // Only modo_leasing equal to 1 adds the C/A row, making the window 4650 high instead of 4310.
    // C/A's value is written only while the row is shown.
    set_height(leasing ? kAltezzaLeasing : kAltezza);
    if (leasing) c("Label1", 15).set_caption(valore_formattato(s.canoni_anticipati));
    c("Label1", 15).set_visible(leasing);
    c("Label17").set_visible(leasing);
}

void Form18::Command1_MouseDown(int, int, double, double) {
    const Shared& s = sh();
    ui::Control& tasto = c("Command1");
    // The caption is flipped first, and primo points to the half just chosen. For example, from
    // the first ten the caption becomes the second-ten one and the rows show 10–19. The register
    // rows are not touched here.
    const bool prime = tasto.caption() == kPrimeDieci;
    tasto.set_caption(prime ? kSecondeDieci : kPrimeDieci);
    const int primo = prime ? 10 : 0;
    for (int k = 0; k < 10; ++k) {
        c(kNomiLabel[k]).set_caption(std::to_string(primo + k));
        c("Label1", k).set_caption(valore_formattato(s.memorie[primo + k]));
    }
    if (Form1* f = principale_caricata()) f->set_focus();
}

}  // namespace calc
