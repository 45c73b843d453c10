/*
 * Shows a small window holding one of four locked, scrolling text cards, chosen by the language
 * and by the panel in use, and keeps sending the focus back to the main window. The constructor
 * builds the controls from kControlli, fills card k with testo_scheda(k), and hooks every card
 * event and the form's click to fuoco_al_principale. Form_Load and ling32 make visible only the
 * card that scheda_per returns. Form_Activate calls in_primo_piano for this form, then applies the
 * shared primo_piano setting to the main window. The EXIT button unloads the form, and the second
 * button switches between two heights.
 */
#include "calc/engine/form32.h"

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/scheda_tasti.h"
#include "calc/engine/shared.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

const ui::Font kFontScheda{"Courier New", 8};

// All four cards share one rectangle below the buttons; Text2 to Text4 start hidden, so only Text1
// shows until Form_Load picks a card.
const ControlSpec kControlli[] = {
    {Kind::Button, "Command1", -1, "", 0, 0, 2400, 285, "EXIT", sp::NoTabStop},
    {Kind::Button, "Command2", -1, "", 2430, 0, 450, 285, "", sp::NoTabStop},
    {Kind::TextBox, "Text1", -1, "", 0, 315, 2880, 5760, "",
     sp::Multiline | sp::Locked | sp::VScrollBars, &kFontScheda},
    {Kind::TextBox, "Text2", -1, "", 0, 315, 2880, 5760, "",
     sp::Multiline | sp::Locked | sp::VScrollBars | sp::Hidden, &kFontScheda},
    {Kind::TextBox, "Text3", -1, "", 0, 315, 2880, 5760, "",
     sp::Multiline | sp::Locked | sp::VScrollBars | sp::Hidden, &kFontScheda},
    {Kind::TextBox, "Text4", -1, "", 0, 315, 2880, 5760, "",
     sp::Multiline | sp::Locked | sp::VScrollBars | sp::Hidden, &kFontScheda},
};

// When no main window is loaded, this does nothing, so card events then leave the focus where it
// is.
void fuoco_al_principale() {
    if (Form1* f = principale_caricata()) f->set_focus();
}

}  // namespace

Form32::Form32() : ui::Form("Form32") {
    border_style = 4;
    min_button = false;
    max_button = false;
    move(4485, 30, 2940, kAltezzaProgetto);
    build(kControlli);
    // k runs from 1 to 4 so that it matches both the control names "Text1" to "Text4" and the
    // argument of testo_scheda.
    for (int k = 1; k <= 4; ++k) {
        ui::Control& t = c("Text" + std::to_string(k));
        t.set_text(testo_scheda(k));
        t.on_change = fuoco_al_principale;
        t.on_got_focus = fuoco_al_principale;
        t.on_click = fuoco_al_principale;
    }
    on_click = fuoco_al_principale;
    c("Command1").on_mouse_down = [this](int b, int s, double x, double y) {
        Command1_MouseDown(b, s, x, y);
    };
    c("Command2").on_mouse_down = [this](int b, int s, double x, double y) {
        Command2_MouseDown(b, s, x, y);
    };
}

void Form32::Form_Load() {
    const Shared& s = sh();
    // The second argument is true only when pannello_fun is -1.
    const int scelta = scheda_per(s.lingua, s.pannello_fun == -1);
    for (int k = 1; k <= 4; ++k)
        c("Text" + std::to_string(k)).set_visible(k == scelta);
}

void Form32::ling32() {
    // The panel kind is read back from which card is visible rather than from pannello_fun, so a
    // language change keeps the kind that Form_Load chose.
    const bool formule = c("Text3").visible() || c("Text4").visible();
    const int scelta = scheda_per(sh().lingua, formule);
    for (int k = 1; k <= 4; ++k)
        c("Text" + std::to_string(k)).set_visible(k == scelta);
    set_caption(testo(35));
}

void Form32::Form_Activate() {
    Shared& s = sh();
    set_caption(testo(35));
    // The order matters: in_primo_piano works on finestra_primo_piano, so this form is raised
    // first, and then the same pointer is moved to the main window before that window gets the
    // primo_piano setting.
    s.finestra_primo_piano = this;
    in_primo_piano();
    if (Form1* f = principale_caricata()) {
        s.finestra_primo_piano = f;
        if (s.primo_piano != 0)
            in_primo_piano();
        else
            non_in_primo_piano();
        f->set_focus();
    }
}

void Form32::Form_Unload(int& /*cancel*/) {
    // At a height of 500 or less, the place is not saved under TA_vert and TA_orr.
    if (height() <= 500) return;
    salva_posto(*this, "TA_vert", "TA_orr");
}

void Form32::Command1_MouseDown(int, int, double, double) {
    suono_tasto();
    unload();
    // After the unload, the shared flag is cleared and the main window's "tasti" check is removed,
    // so both record that the card is closed.
    sh().tastiera_aperta = 0;
    if (Form1* f = principale_caricata()) f->c("tasti").set_checked(false);
}

void Form32::Command2_MouseDown(int, int, double, double) {
    Shared& s = sh();
    suono_tasto();
    // tastiera_piccola holds 0 or -1, and any nonzero value counts as reduced: 0 becomes -1 and
    // the height becomes 700; -1 becomes 0 and the height becomes 6885.
    s.tastiera_piccola = s.tastiera_piccola != 0 ? 0 : -1;
    set_height(s.tastiera_piccola != 0 ? kAltezzaRidotta : kAltezzaIntera);
    fuoco_al_principale();
}

}  // namespace calc
