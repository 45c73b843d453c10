/*
 * Asks which part to print. Sì prints everything; No shows the From and To boxes. O.K. checks the
 * range and writes it into the shared DatiStampa before unloading, and EXIT marks the print as
 * cancelled. The load puts the captions in the current language, selects Sì, and shows the page
 * count when one is known.
 */
#include "calc/tape/form24.h"

#include "calc/engine/common.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

const ControlSpec kControlli[] = {
    {Kind::Label, "Label1", -1, "", 120, 150, 1000, 255, "Tutto ?"},
    {Kind::Option, "Option2", -1, "", 1200, 120, 700, 285, "Sì"},
    {Kind::Option, "Option1", -1, "", 2000, 120, 700, 285, "No"},
    {Kind::Label, "Label2", -1, "", 120, 660, 450, 255, "Da", sp::Hidden},
    {Kind::TextBox, "Text1", -1, "", 600, 600, 700, 315, "", sp::Hidden},
    {Kind::Label, "Label3", -1, "", 1440, 660, 250, 255, "a", sp::Hidden},
    {Kind::TextBox, "Text2", -1, "", 1720, 600, 700, 315, "", sp::Hidden},
    {Kind::Label, "Label5", -1, "", 120, 1140, 900, 255, "Pagine", sp::Hidden},
    {Kind::Label, "Label4", -1, "", 1080, 1140, 700, 255, "", sp::Hidden},
    {Kind::Button, "Command1", -1, "", 240, 1560, 1000, 375, "O.K.", sp::Default},
    {Kind::Button, "esci", -1, "", 1560, 1560, 1000, 375, "EXIT", sp::Cancel},
};

}  // namespace

// A function-local static, so every caller shares the one DatiStampa, which is built on its first
// use.
DatiStampa& dati_stampa() {
    static DatiStampa dati;
    return dati;
}

Form24::Form24() : ui::Form("Form24") {
    set_caption("Print");
    border_style = 3;
    min_button = false;
    max_button = false;
    move(0, 0, 2910, 2460);
    build(kControlli);
    set_visible(false);
    c("Option1").on_click = [this] { Option1_Click(); };
    c("Option2").on_click = [this] { Option2_Click(); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("esci").on_click = [this] { esci_Click(); };
}

void Form24::Form_Load() {
    c("Label1").set_caption(testo(202));
    c("Option2").set_caption(testo(151));
    c("Option1").set_caption(testo(201));
    c("Label2").set_caption(testo(1161));
    c("Label3").set_caption(testo(1160));
    c("Option2").set_value(1);
    const double pagine = dati_stampa().pagine_stampa;
    // A page count of zero means none is known, and the page labels then stay hidden.
    if (pagine != 0) {
        c("Label5").set_caption(testo(203));
        c("Label4").set_caption(rt::cstr(pagine));
        c("Label5").set_visible(true);
        c("Label4").set_visible(true);
    }
}

void Form24::mostra_intervallo(bool mostra) {
    for (const char* nome : {"Text1", "Text2", "Label2", "Label3"})
        c(nome).set_visible(mostra);
}

void Form24::Option1_Click() {
    mostra_intervallo(true);
}

void Form24::Option2_Click() {
    mostra_intervallo(false);
}

void Form24::Command1_Click() {
    suono_tasto();
    DatiStampa& d = dati_stampa();
    // A non-numeric limit returns with the dialog still open. When pages are known, both limits
    // must lie within 1 to pagine_stampa; otherwise they must lie within 0 to numero_linee.
    if (c("Option1").value() == 1) {
        const std::string& da = c("Text1").text();
        const std::string& a = c("Text2").text();
        if (!rt::is_numeric(da) || !rt::is_numeric(a)) return;
        const double inizio = rt::int_part(rt::val(da));
        const double fine = rt::int_part(rt::val(a));
        if (d.pagine_stampa != 0) {
            if (inizio < 1 || fine > d.pagine_stampa) return;
        } else if (inizio < 0 || fine > sh().numero_linee) {
            return;
        }
        // Stored with offsets. For example, from 3 to 5 stores stampa_da = 5 and stampa_a = 6.
        // With Sì selected, both stay as they were.
        d.stampa_da = inizio + 2;
        d.stampa_a = fine + 1;
    }
    unload();
}

void Form24::esci_Click() {
    // Sets -1, the value the code uses for on, so the caller sees that the print was cancelled.
    dati_stampa().stampa_annullata = -1;
    unload();
}

}  // namespace calc
