/*
 * Builds the About window from a fixed control table, fills its labels from one record of texts
 * set at build time, and turns seven labels into clickable links. The constructor lays out the
 * controls, sets every caption except the version line, and connects each link label and the O.K.
 * key to its handler. Form_Load then writes the version line from the same record. A link click
 * looks up the label in kLink, reads its current caption and opens it, passing e-mail captions
 * through testo_mail first. Form_Activate keeps the window in front together with the main window.
 */
#include "calc/engine/form15.h"

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form27.h"
#include "calc/engine/logica/scheda_tasti.h"
#include "calc/engine/shared.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;

constexpr std::int32_t kBlu = 0xC00000;  // links, in BGR order: blue
constexpr int kManina = 99;              // the hand pointer over a link

// Each row gives the kind, the name, -1 as the index of a single control, four numbers that place
// and size it, and its caption. The link rows add underline and blue text. Label2 is left empty
// here; Form_Load fills it.
const ControlSpec kControlli[] = {
    {Kind::Label, "Label1", -1, "", 120, 120, 5400, 255,
     "Quorvant - Calcolatrice Scientifica, Matematica e Finanziaria", sp::Bold},
    {Kind::Label, "Label2", -1, "", 120, 450, 5400, 255, ""},
    {Kind::Label, "Label8", -1, "", 120, 780, 5400, 255, ""},
    {Kind::Label, "Label4", -1, "", 120, 1140, 5400, 255, "", sp::Underline, nullptr, -1, kBlu},
    {Kind::Label, "Label5", -1, "", 120, 1410, 5400, 255, "", sp::Underline, nullptr, -1, kBlu},
    {Kind::Label, "Label6", -1, "", 120, 1680, 5400, 255, "", sp::Underline, nullptr, -1, kBlu},
    {Kind::Label, "Label9", -1, "", 120, 1950, 5400, 255, "", sp::Underline, nullptr, -1, kBlu},
    {Kind::Label, "Label3", -1, "", 120, 2280, 5400, 255, "", sp::Underline, nullptr, -1, kBlu},
    {Kind::Label, "Label7", -1, "", 120, 2550, 5400, 255, "", sp::Underline, nullptr, -1, kBlu},
    {Kind::Button, "ok", -1, "", 2220, 2940, 1200, 375, "O.K.", sp::Default | sp::Cancel},
    {Kind::Label, "Label10", -1, "", 120, 3480, 2400, 255, ""},
    {Kind::Label, "Label12", -1, "", 2520, 3480, 3000, 255, "", sp::Underline, nullptr, -1, kBlu},
};

// The link labels and whether each is an e-mail address.
struct Link {
    const char* nome;
    bool mail;
};
// Seven entries, one for each underlined label. The mail flag decides whether link_Click passes
// the caption through testo_mail before opening it. A label that is not in this table gets no hand
// pointer and no click handler.
constexpr Link kLink[] = {{"Label4", false}, {"Label5", false}, {"Label6", false},
                          {"Label9", false}, {"Label3", true},  {"Label7", true},
                          {"Label12", true}};

}  // namespace

// The record is built on the first call as a function-local static and returned by reference, so
// the constructor and Form_Load read the same record.
const DatiInformazioni& dati_informazioni() {
    static const DatiInformazioni d{
        QUORVANT_VERSION_MAJOR,
        QUORVANT_VERSION_MINOR,
        QUORVANT_VERSION_PATCH,
        {QUORVANT_WEB_1, QUORVANT_WEB_2, QUORVANT_WEB_3, QUORVANT_WEB_4},
        {QUORVANT_MAIL_1, QUORVANT_MAIL_2},
        QUORVANT_MARK,
        QUORVANT_CREDITS,
        QUORVANT_CREDITS_MAIL};
    return d;
}

Form15::Form15() : ui::Form("Form15") {
    set_caption("Quorvant");
    border_style = 3;
    min_button = false;
    max_button = false;
    move(0, 0, 5760, 4230);
    // build must run before any c(...) lookup below, because the captions and handlers are set on
    // the controls it creates.
    build(kControlli);
    const DatiInformazioni& d = dati_informazioni();
    c("Label8").set_caption(d.marchio);
    c("Label4").set_caption(d.web[0]);
    c("Label5").set_caption(d.web[1]);
    c("Label6").set_caption(d.web[2]);
    c("Label9").set_caption(d.web[3]);
    c("Label3").set_caption(d.mail[0]);
    c("Label7").set_caption(d.mail[1]);
    c("Label10").set_caption(d.crediti);
    c("Label12").set_caption(d.mail_crediti);
    // Every link label gets the hand pointer and a click handler. The lambda captures a copy of
    // the label's name, which link_Click matches against kLink.
    for (const Link& l : kLink) {
        ui::Control& etichetta = c(l.nome);
        etichetta.mouse_pointer = kManina;
        etichetta.on_click = [this, nome = std::string(l.nome)] { link_Click(nome); };
    }
    c("ok").on_click = [this] { ok_Click(); };
}

void Form15::Form_Load() {
    const DatiInformazioni& d = dati_informazioni();
    // riga_versione composes the version line from the three version numbers each time the form
    // loads.
    c("Label2").set_caption(riga_versione(d.maggiore, d.minore, d.revisione));
}

void Form15::Form_Activate() {
    primo_piano_con_principale(*this);
}

// Scans kLink for the clicked name, and opens one link for each entry that matches. An unknown
// name opens nothing. The caption is read at click time, so what opens is whatever the label
// shows.
void Form15::link_Click(const std::string& nome) {
    for (const Link& l : kLink) {
        if (nome != l.nome) continue;
        const std::string& testo = c(l.nome).caption();
        apri_documento(this, l.mail ? testo_mail(testo) : testo);
    }
}

// Plays the key sound, then unloads the window.
void Form15::ok_Click() {
    suono_tasto();
    unload();
}

}  // namespace calc
