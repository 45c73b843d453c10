/*
 * Asks for the heading of a report before it is made. Form_Load fills the box, the captions and
 * the sort choice from Shared. Stampa and Video store the typed heading and the destination, while
 * the third key marks the report as cancelled. Each of the three keys then unloads the dialog, so
 * the caller reads its answer from Shared.
 */
#include "calc/engine/form25.h"

#include "calc/engine/common.h"
#include "calc/engine/form27.h"
#include "calc/engine/shared.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

const ControlSpec kControlli[] = {
    {Kind::Label, "Label1", -1, "", 120, 120, 4455, 255, ""},
    {Kind::TextBox, "Intest", -1, "", 120, 420, 4455, 315, ""},
    {Kind::CheckBox, "ordina", -1, "", 120, 840, 4455, 285, ""},
    {Kind::Button, "Command1", 0, "", 120, 1260, 1395, 375, "&Stampa", sp::Default},
    {Kind::Button, "Command1", 1, "", 1650, 1260, 1395, 375, "&Video"},
    {Kind::Button, "Command1", 2, "", 3180, 1260, 1395, 375, "", sp::Cancel},
};

}  // namespace

Form25::Form25() : ui::Form("Form25") {
    set_caption("Quorvant");
    border_style = 3;
    control_box = false;
    min_button = false;
    max_button = false;
    move(2000, 2000, 4815, 2175);
    build(kControlli);
    for (ui::Control* b : array("Command1")) {
        int index = b->index();
        // The index is captured per button, so one handler serves all three keys.
        b->on_click = [this, index] { Command1_Click(index); };
    }
    c("ordina").on_click = [this] { ordina_Click(); };
}

void Form25::Form_Load() {
    Shared& s = sh();
    c("Intest").set_text(s.testo_intestazione);
    c("Label1").set_caption(testo(1125));
    c("Command1", 2).set_caption(testo(1126));
    c("ordina").set_caption(testo(1127));
    // The box shows the order the report will take.
    caricamento_ = true;
    c("ordina").set_value(s.ordina_per_data == 1 ? 1 : 0);
    caricamento_ = false;
    c("Intest").set_focus();
}

void Form25::Form_Activate() {
    primo_piano_con_principale(*this);
}

void Form25::ordina_Click() {
    if (caricamento_) return;
    suono_fine_calcolo();
    // Only a checked box (value 1) stores 1; any other value stores 0.
    sh().ordina_per_data = static_cast<std::int16_t>(c("ordina").value() == 1 ? 1 : 0);
}

void Form25::Command1_Click(int index) {
    Shared& s = sh();
    if (index == 2) {
        // Cancel leaves the stored heading and destination untouched.
        s.prospetto_annullato = -1;
    } else {
        s.testo_intestazione = c("Intest").text();
        // Video (index 1) stores -1 and Stampa (index 0) stores 0.
        s.prospetto_a_video = static_cast<std::int16_t>(index == 1 ? -1 : 0);
        s.prospetto_annullato = 0;
    }
    unload();
}

}  // namespace calc
