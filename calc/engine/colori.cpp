/*
 * Edits the colour slots of the main window and of each tool window. The model m_ is loaded from
 * and saved to the shared state through the colori functions. Option12 picks the target window and
 * Option1 to Option11 pick the slot. The HSL boxes and RGB boxes are converted into each other
 * through calcola and RICALCOLA; the guard flags guardia_hsl_ and guardia_rgb_ stop the two from
 * calling each other without end. Dragging in the hue-saturation field or on the luminosity strip
 * writes the boxes and moves the markers. righe draws the strip from saturati_, dipingi paints the
 * previews and sample keys, and OK saves the model and recolours the target window if it is open.
 */
#include "calc/engine/colori.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/form27.h"
#include "calc/engine/registri.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {

namespace {

using ui::ControlSpec;
using ui::Kind;
namespace sp = ui::spec;
using namespace colori;

// Geometry of the field, the strip and their markers, in twips. The field
// takes its picture's own size, 175 by 187 pixels, which the markers' scales
// (11.06 and 11.81 twips a step) span.
constexpr double kCampoLeft = 1680, kCampoTop = 120, kCampoW = 175 * 15, kCampoH = 187 * 15;
// kCroce is the side of the cross marker. kFreccia is the height of the luminosity arrow.
constexpr double kCroce = 120;
constexpr double kStrisciaTop = 120, kFreccia = 255;
constexpr int kCrocePuntatore = 2;

// Option12 indices are target windows, and Option1 to Option11 are the slots of the chosen target.
const ControlSpec kControlli[] = {
    {Kind::Frame, "Frame1", -1, "", 60, 0, 1560, 2400, ""},
    {Kind::Option, "Option12", 0, "Frame1", 60, 180, 1440, 285, "Quorvant"},
    {Kind::Option, "Option12", 1, "Frame1", 60, 480, 1440, 285, "CV Wind."},
    {Kind::Option, "Option12", 2, "Frame1", 60, 780, 1440, 285, "Eq. Wind."},
    {Kind::Option, "Option12", 3, "Frame1", 60, 1080, 1440, 285, "Sys. Wind."},
    {Kind::Option, "Option12", 4, "Frame1", 60, 1380, 1440, 285, "Tri. Wind."},
    {Kind::Option, "Option12", 5, "Frame1", 60, 1680, 1440, 285, "Mis. Wind."},
    {Kind::Option, "Option12", 6, "Frame1", 60, 1980, 1440, 285, "Tape Prog."},
    {Kind::TextBox, "Text1", -1, "", 60, 2520, 1560, 615,
     "Colore testo schermo\r\nScreen-text's color", sp::Multiline | sp::Locked},
    {Kind::TextBox, "Text2", -1, "", 60, 3240, 1560, 615,
     "Colore testo calcolatrice\r\nCalculator-text's color", sp::Multiline | sp::Locked},
    {Kind::Picture, "Image1", -1, "", 1680, 120, 175 * 15, 187 * 15, ""},
    {Kind::Label, "Image2", -1, "", 0, 0, 120, 120, "", sp::Transparent},
    {Kind::Label, "Label9", -1, "", 1680, 120, 2655, 2895, "", sp::Transparent},
    {Kind::Label, "Image4", -1, "", 5040, 120, 255, 2880, "", sp::Transparent | sp::Border},
    {Kind::Label, "Image3", -1, "", 5280, 0, 255, 255, "<", sp::Bold},
    {Kind::Label, "Label4", -1, "", 4920, 120, 660, 2880, "", sp::Transparent},
    {Kind::Label, "Label1", -1, "", 1680, 3150, 1040, 285, ""},
    {Kind::Label, "Label2", -1, "", 1680, 3510, 1040, 285, ""},
    {Kind::Label, "Label3", -1, "", 1680, 3870, 1040, 285, ""},
    {Kind::TextBox, "ton", -1, "", 2760, 3120, 600, 315, "0"},
    {Kind::TextBox, "sat", -1, "", 2760, 3480, 600, 315, "0"},
    {Kind::TextBox, "lum", -1, "", 2760, 3840, 600, 315, "0"},
    {Kind::TextBox, "ROSSO", -1, "", 3840, 3120, 600, 315, "0"},
    {Kind::TextBox, "VERDE", -1, "", 3840, 3480, 600, 315, "0"},
    {Kind::TextBox, "BLUE", -1, "", 3840, 3840, 600, 315, "0"},
    {Kind::Label, "Label5", -1, "", 4500, 3150, 1100, 285, ""},
    {Kind::Label, "Label6", -1, "", 4500, 3510, 1100, 285, ""},
    {Kind::Label, "Label7", -1, "", 4500, 3870, 1100, 285, ""},
    {Kind::Frame, "Frame2", -1, "", 5700, 0, 2460, 3840, ""},
    {Kind::Option, "Option1", -1, "Frame2", 60, 180, 2340, 285, ""},
    {Kind::Option, "Option2", -1, "Frame2", 60, 480, 2340, 285, ""},
    {Kind::Option, "Option3", -1, "Frame2", 60, 780, 2340, 285, ""},
    {Kind::Option, "Option4", -1, "Frame2", 60, 1080, 2340, 285, ""},
    {Kind::Option, "Option5", -1, "Frame2", 60, 1380, 2340, 285, ""},
    {Kind::Option, "Option6", -1, "Frame2", 60, 1680, 2340, 285, ""},
    {Kind::Option, "Option7", -1, "Frame2", 60, 1980, 2340, 285, ""},
    {Kind::Option, "Option8", -1, "Frame2", 60, 2280, 2340, 285, ""},
    {Kind::Option, "Option9", -1, "Frame2", 60, 2580, 2340, 285, ""},
    {Kind::Option, "Option10", -1, "Frame2", 60, 2880, 2340, 285, ""},
    {Kind::Option, "Option11", -1, "Frame2", 60, 3180, 2340, 285, ""},
    {Kind::Button, "Command3", -1, "", 120, 4320, 375, 375, "1", sp::Graphical},
    {Kind::Button, "command4", -1, "", 540, 4320, 375, 375, "2", sp::Graphical},
    {Kind::Button, "Command7", -1, "", 960, 4320, 375, 375, "3", sp::Graphical},
    {Kind::Button, "Command5", -1, "", 1380, 4320, 375, 375, "4", sp::Graphical},
    {Kind::Button, "Command6", -1, "", 1800, 4320, 375, 375, "5", sp::Graphical},
    {Kind::Button, "Command8", -1, "", 2220, 4320, 375, 375, "6", sp::Graphical},
    {Kind::Button, "Command1", -1, "", 2760, 4320, 900, 375, "OK"},
    {Kind::Button, "Command9", -1, "", 3720, 4320, 1500, 375, ""},
    {Kind::Button, "command2", -1, "", 5280, 4320, 2160, 375, ""},
    {Kind::Button, "Command10", -1, "", 7500, 4320, 660, 375, "OFF"},
    // Over everything: hides the window while a target choice rebuilds it.
    {Kind::Frame, "Frame3", -1, "", 0, 0, 8340, 5190, "", sp::Hidden},
};

// The sample key of each slot of the main window and of the tool windows.
struct Campione {
    // A sample key and the slot whose colour it shows as its background.
    const char* nome;
    int slot;
};
constexpr Campione kCampioni[] = {
    {"Command3", kTasto1}, {"command4", kTasto1 + 1}, {"Command7", kTasto1 + 4},
    {"Command5", kTasto3}, {"Command6", kTasto4},     {"Command8", kTasto6},
};

// Captions of the slot options: main and tool windows, then the tape.
constexpr int kTestiOpzioni[kOpzioni] = {61, 62, 63, 64, 43, 45, 46, 47, 48, 52, 44};
// The tape uses other captions for some slots.
constexpr int kTestiTape[kOpzioni] = {61, 62, 192, 193, 43, 45, 194, 195, 48, 196, 197};

std::string nome_opzione(int k) {
    return "Option" + std::to_string(k);
}

// Text that is not a finite number reads as 0, and anything else is floored. For example, "12.7"
// gives 12 and "-0.5" gives -1.
int numero(const std::string& t) {
    double v = rt::val(t);
    return std::isfinite(v) ? static_cast<int>(std::floor(v)) : 0;
}

// A slot value is stored as a float and turned into a platform RGB number.
std::int32_t colore(float v) {
    return numero_rgb(componenti(v));
}

}  // namespace

Colori::Colori() : ui::Form("colori") {
    border_style = 3;
    min_button = false;
    max_button = false;
    move(0, 0, 8340, 5190);
    build(kControlli);
    c("Label9").mouse_pointer = 0;
    for (int i = 0; i < kBersagli; ++i)
        c("Option12", i).on_click = [this, i] { Option12_Click(i); };
    // Each slot option passes its number 1 to 11 to one shared handler.
    for (int k = 1; k <= kOpzioni; ++k)
        c(nome_opzione(k)).on_click = [this, k] { Option_Click(k); };
    for (const char* n : {"ton", "sat", "lum"})
        c(n).on_change = [this, n] { casella_hsl_cambiata(n); };
    for (const char* n : {"ROSSO", "VERDE", "BLUE"})
        c(n).on_change = [this, n] { casella_rgb_cambiata(n); };
    c("Command1").on_click = [this] { Command1_Click(); };
    c("Command9").on_click = [this] { Command9_Click(); };
    c("command2").on_click = [this] { command2_Click(); };
    c("Command10").on_click = [this] { Command10_Click(); };
    ui::Control& campo = c("Label9");
    // Pressing the field hides the cross and clears both guards. saturati_ is set to middle grey,
    // so the strip draws grey while dragging; releasing redraws it from the last colour.
    campo.on_mouse_down = [this](int, int, double x, double y) {
        trascina_campo_ = true;
        c("Image2").set_visible(false);
        c("Label9").mouse_pointer = kCrocePuntatore;
        guardia_hsl_ = guardia_rgb_ = false;
        saturati_ = {127, 127, 127};
        righe();
        campo_muovi(x, y);
    };
    campo.on_mouse_move = [this](int, int, double x, double y) {
        if (trascina_campo_) campo_muovi(x, y);
    };
    campo.on_mouse_up = [this](int, int, double, double) {
        trascina_campo_ = false;
        c("Image2").set_visible(true);
        c("Label9").mouse_pointer = 0;
        guardia_hsl_ = guardia_rgb_ = false;
        righe();
    };
    ui::Control& striscia = c("Label4");
    striscia.on_mouse_down = [this](int, int, double, double y) {
        trascina_striscia_ = true;
        striscia_muovi(y);
    };
    // Both coordinates are clamped to the strip. The arrow follows only while the clamped x is in
    // (0, 640], so a drag that leaves the strip to the left stops moving it.
    striscia.on_mouse_move = [this](int, int, double x, double y) {
        if (!trascina_striscia_) return;
        x = std::clamp(x, 0.0, static_cast<double>(c("Label4").width()));
        y = std::clamp(y, 0.0, static_cast<double>(c("Label4").height()));
        if (x > 0 && x <= 640) striscia_muovi(y);
    };
    striscia.on_mouse_up = [this](int, int, double, double) { trascina_striscia_ = false; };
    // The hue-saturation field at luminosity 120: hue left to right,
    // saturation 240 at the top to 0 at the bottom.
    ui::Control& img = c("Image1");
    // A 40 by 40 grid of boxes is painted, each in the colour of its centre. For example, box (0,
    // 0) has hue 240 × 0.5 / 40 = 3 and saturation 240 − 3 = 237.
    constexpr int kPassi = 40;
    for (int i = 0; i < kPassi; ++i)
        for (int j = 0; j < kPassi; ++j) {
            const double t = 240.0 * (i + 0.5) / kPassi, s = 240.0 - 240.0 * (j + 0.5) / kPassi;
            const std::int32_t col = numero_rgb(calc::calcola(t, s, 120).colore);
            img.box(kCampoW * i / kPassi, kCampoH * j / kPassi, kCampoW * (i + 1) / kPassi,
                    kCampoH * (j + 1) / kPassi, col, true);
        }
    c("Image2").set_caption("+");
}

void Colori::Form_Load() {
    // Beside the main window, whose colours it shows, and the open windows.
    if (const Form1* principale = principale_caricata()) ui::place_beside(*this, *principale);
    set_caption(testo(16006));
    const char* etichette[] = {"Label1", "Label2", "Label3", "Label5", "Label6", "Label7"};
    // The six row labels take texts 16000 to 16005.
    for (int i = 0; i < 6; ++i)
        c(etichette[i]).set_caption(testo(16000 + i));
    c("Command9").set_caption(testo(16007));
    c("command2").set_caption(testo(16008));
    for (int k = 1; k <= kOpzioni; ++k)
        c(nome_opzione(k)).set_caption(testo(kTestiOpzioni[k - 1]));
    // The model is reset and loaded from the shared state. The first target and first slot are
    // then chosen silently, so their click handlers do not rebuild the window.
    m_ = {};
    annulla_tutto(m_, sh());
    scegli(c("Option12", 0));
    scegli(c("Option1"));
    // posiziona writes the RGB boxes, and their change handlers fill the HSL boxes and markers
    // from them.
    posiziona();
    dipingi();
}

void Colori::scegli(ui::Control& opzione) {
    // silenzio_ makes Option_Click and Option12_Click return at once while an option is set from
    // code.
    silenzio_ = true;
    opzione.set_value(1);
    silenzio_ = false;
}

void Colori::Form_Activate() {
    if (sh().primo_piano != 0) primo_piano_con_principale(*this);
    righe();
}

void Colori::Form_Unload(int&) {
    impostazioni::salva_colori_finestre();
}

void Colori::casella_hsl_cambiata(const char* nome) {
    ui::Control& box = c(nome);
    const double v = rt::val(box.text());
    // A clamped text comes back here through its own change.
    if (v > 240) return box.set_text("240");
    if (v < 0) return box.set_text("0");
    // The RGB boxes are recomputed only when no conversion is already running. Otherwise RICALCOLA
    // writing these boxes would call calcola back.
    if (!guardia_rgb_ && !guardia_hsl_) {
        guardia_hsl_ = true;
        calcola();
        guardia_hsl_ = false;
    }
    // The marker of this box moves even during a conversion. Hue n puts the cross's left at 11.06
    // n + 1620, saturation puts its top at 11.81 (240 − n) + 60, and luminosity puts the arrow's
    // top at 12 (240 − n), so 240 gives 0 and 0 gives 2880.
    const int n = limita_hsl(numero(box.text()));
    const std::string nm = nome;
    if (nm == "ton")
        c("Image2").set_left(
            static_cast<int>(11.06 * n + std::floor(kCampoLeft - kCroce / 2 + 0.5)));
    else if (nm == "sat")
        c("Image2").set_top(
            static_cast<int>(11.81 * (240 - n) + std::floor(kCampoTop - kCroce / 2)));
    else
        c("Image3").set_top(static_cast<int>(12 * (240 - n)));
}

void Colori::casella_rgb_cambiata(const char* nome) {
    ui::Control& box = c(nome);
    const double v = rt::val(box.text());
    // A clamped text comes back here through its own change.
    if (v > 255) return box.set_text("255");
    if (v < 0) return box.set_text("0");
    // The RGB side starts a conversion only when neither guard is set, for the same reason as the
    // HSL side.
    if (!guardia_hsl_ && !guardia_rgb_) {
        guardia_rgb_ = true;
        RICALCOLA();
        guardia_rgb_ = false;
    }
}

// The clamped HSL boxes become RGB. Writing the RGB boxes does not call back, because every caller
// sets a guard first. The colour then goes into the current slot of the model.
void Colori::calcola() {
    const EsitoCalcola e =
        calc::calcola(limita_hsl(numero(c("ton").text())), limita_hsl(numero(c("sat").text())),
                      limita_hsl(numero(c("lum").text())));
    saturati_ = e.saturati;
    c("ROSSO").set_text(std::to_string(e.colore.rosso));
    c("VERDE").set_text(std::to_string(e.colore.verde));
    c("BLUE").set_text(std::to_string(e.colore.blu));
    applica(m_, numero_rgb(e.colore));
    dipingi();
}

void Colori::RICALCOLA() {
    const int r = limita_rgb(numero(c("ROSSO").text()));
    const int g = limita_rgb(numero(c("VERDE").text()));
    const int b = limita_rgb(numero(c("BLUE").text()));
    const EsitoRicalcola e = ricalcola(r, g, b);
    // Each HSL write enters the HSL handler, where the RGB guard skips calcola but the markers
    // still move to the new values.
    c("lum").set_text(std::to_string(e.hsl.luminosita));
    c("ton").set_text(std::to_string(e.hsl.tonalita));
    c("sat").set_text(std::to_string(e.hsl.saturazione));
    // The channels for the strip are clamped to 0 to 255 before the strip is redrawn.
    saturati_ = {limita_rgb(e.saturati[0]), limita_rgb(e.saturati[1]), limita_rgb(e.saturati[2])};
    righe();
    applica(m_, numero_rgb({r, g, b}));
    dipingi();
}

void Colori::posiziona() {
    // With no guard set, writing the RGB boxes triggers RICALCOLA, which brings the HSL boxes and
    // markers to the shown slot.
    const Rgb v = mostra(m_);
    c("ROSSO").set_text(std::to_string(v.rosso));
    c("VERDE").set_text(std::to_string(v.verde));
    c("BLUE").set_text(std::to_string(v.blu));
}

void Colori::dipingi() {
    const auto& sl = m_.slot;
    ui::Control& t1 = c("Text1");
    t1.set_back_color(colore(sl[kDisplay]));
    t1.set_fore_color(colore(sl[kTestoDisplay]));
    ui::Control& t2 = c("Text2");
    // For the tape, the lower preview shows the pair that the chosen slot belongs to. Any other
    // slot fills both text and background with its one colour.
    if (m_.bersaglio == kTape) {
        const int k = slot_mostrato(m_);
        if (k == kCalcolatrice || k == kTestoCalcolatrice) {
            t2.set_back_color(colore(sl[kCalcolatrice]));
            t2.set_fore_color(colore(sl[kTestoCalcolatrice]));
        } else if (k == kDisplay || k == kTestoDisplay) {
            t2.set_back_color(colore(sl[kDisplay]));
            t2.set_fore_color(colore(sl[kTestoDisplay]));
        } else {
            t2.set_back_color(colore(sl[k]));
            t2.set_fore_color(colore(sl[k]));
        }
    } else {
        t2.set_back_color(colore(sl[kCalcolatrice]));
        t2.set_fore_color(colore(sl[kTestoCalcolatrice]));
    }
    for (const Campione& k : kCampioni)
        c(k.nome).set_back_color(colore(sl[k.slot]));
}

void Colori::righe() {
    cls();
    // Draws 251 lines of 11 twips each, from y 2920 at step 0 up to y 170 at step 250, inside the
    // strip's border.
    for (int i = 0; i <= 250; ++i) {
        const Rgb r = riga_luminosita(i, saturati_);
        const double y = 2920 - 11 * i;
        ui::DrawOp op;
        op.type = ui::DrawOp::Line;
        op.x1 = 5080;
        op.x2 = 5220;
        op.y1 = op.y2 = y;
        op.color = numero_rgb(r);
        op.width = 5;
        add_draw_op(op);
    }
}

void Colori::campo_muovi(double x, double y) {
    // Both guards stay set while ton and sat are written, so their handlers only move the cross.
    // One explicit calcola then converts them.
    guardia_hsl_ = guardia_rgb_ = true;
    x = std::clamp(x, 0.0, kCampoW);
    y = std::clamp(y, 0.0, kCampoH);
    // A pointer within one cross size of the bottom snaps to the bottom edge.
    if (y > kCampoH - kCroce) y = kCampoH;
    ui::Control& croce = c("Image2");
    const double left = kCampoLeft + x - kCroce / 2, top = kCampoTop + y - kCroce / 2;
    croce.set_left(static_cast<int>(left));
    croce.set_top(static_cast<int>(top));
    // left − 1620 equals x, so the hue is x / 11.06; for example, x = 1327 gives 119.98, rounded
    // to 120. The saturation is 240 − y / 11.81, so y at the bottom, 2805, gives 2.5, which rounds
    // to 3.
    const double t =
        std::clamp((left - std::floor(kCampoLeft - kCroce / 2 + 0.5)) / 11.06, 0.0, 240.0);
    const double s =
        std::clamp(240 - (top - std::floor(kCampoTop - kCroce / 2)) / 11.81, 0.0, 240.0);
    c("ton").set_text(std::to_string(static_cast<int>(std::floor(t + 0.5))));
    c("sat").set_text(std::to_string(static_cast<int>(std::floor(s + 0.5))));
    calcola();
    guardia_hsl_ = guardia_rgb_ = false;
}

void Colori::striscia_muovi(double y) {
    // The arrow is centred on the pointer. The luminosity is 240 − top / 12, clamped and floored;
    // for example, y = 2880 gives top 2872.5 and luminosity 0. The lum box's handler then converts
    // the colour and snaps the arrow to 12 (240 − n).
    const double top = kStrisciaTop + y - kFreccia / 2;
    c("Image3").set_top(static_cast<int>(top));
    const double l = std::clamp(240 - top / 12, 0.0, 240.0);
    c("lum").set_text(std::to_string(static_cast<int>(std::floor(l))));
}

void Colori::Option_Click(int k) {
    if (silenzio_) return;
    m_.opzione = k;
    // Outside the tape, the all-grey option sets the grey colours in the model before the shown
    // slot is loaded.
    if (k == kTuttiGrigi && m_.bersaglio != kTape) {
        tutti_grigi(m_);
        dipingi();
    }
    posiziona();
    dipingi();
}

void Colori::Option12_Click(int b) {
    if (silenzio_) return;
    ui::Control& copertura = c("Frame3");
    // Frame3 hides the window while it is rebuilt. Scopri's destructor uncovers it on every way
    // out of this method.
    copertura.set_visible(true);
    struct Scopri {
        ui::Control& frame;
        ~Scopri() { frame.set_visible(false); }
    } scopri{copertura};
    const bool principale = b == kPrincipale;
    for (int k = 1; k <= kOpzioni; ++k) {
        ui::Control& o = c(nome_opzione(k));
        o.set_visible(opzione_visibile(b, k));
        o.set_caption(testo((b == kTape ? kTestiTape : kTestiOpzioni)[k - 1]));
    }
    for (const char* n : {"Command3", "command4", "Command7", "Command8"})
        c(n).set_visible(principale);
    c("Text1").set_visible(principale);
    // Without keys 1, 2, 3 and 6, the tool windows number their remaining samples from 3.
    c("Command5").set_caption(principale ? "4" : "3");
    c("Command6").set_caption(principale ? "5" : "4");
    c("Command5").set_visible(b != kTape);
    c("Command6").set_visible(b != kTape && b != kTri && b != kMis);
    // After the target is switched, its slot option is chosen silently, and the model is then
    // reloaded from the shared state and repainted.
    scegli_bersaglio(m_, sh(), b);
    scegli(c(nome_opzione(m_.opzione)));
    command2_Click();
}

void Colori::command2_Click() {
    suono_tasto();
    annulla_tutto(m_, sh());
    dipingi();
    posiziona();
}

void Colori::Command9_Click() {
    suono_tasto();
    annulla(m_, sh());
    dipingi();
    posiziona();
}

void Colori::Command1_Click() {
    Shared& s = sh();
    suono_tasto();
    // ok writes the model into the shared state before any window recolours.
    ok(m_, s);
    ui::Application& a = ui::app();
    // The chosen window takes its new colours when it is open.
    switch (m_.bersaglio) {
        case kPrincipale:
            // The main window recolours directly, and only when it is loaded.
            if (auto* f = a.loaded_form<Form1>()) f->colora();
            return;
        case kCv:
            // A tool window recolours through the registers only when its open flag is non-zero.
            // Any other target does nothing.
            if (s.finestra_cv == 0) return;
            break;
        case kEq:
            if (s.finestra_eq == 0) return;
            break;
        case kSis:
            if (s.finestra_sis == 0) return;
            break;
        case kTri:
            if (s.finestra_tri == 0) return;
            break;
        case kMis:
            if (s.finestra_mis == 0) return;
            break;
        case kTape:
            if (s.finestra_tape == 0) return;
            break;
        default:
            return;
    }
    registri::esegui_colori(m_.bersaglio);
}

void Colori::Command10_Click() {
    suono_tasto();
    unload();
}

}  // namespace calc
