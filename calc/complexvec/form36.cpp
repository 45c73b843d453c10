/*
 * Runs a stack calculator window for three-component vectors and quaternions, whose values live in
 * the shared calculator state returned by sh(). Each mode has an entry row above four stack
 * levels, 0 to 3, shown in locked text boxes. The entry is index 1 of the vettore/quaterna arrays,
 * and index 0 keeps the previous entry for the "ult" key. Button clicks go through Command1_Click,
 * which logs the stack to the tape, records the key while a program is being written, and
 * dispatches through azione to the window, vector or quaternion handlers. Entry boxes parse their
 * text on lost focus, guided by the immesso_* flags (-1 means the box already matches the stored
 * value) and by entrata_modificata. Form_Load restores the session through leggi_stato and
 * Form_Unload saves it through scrivi_stato, so those two must stay field-for-field alike.
 */
#include "calc/complexvec/form36.h"

#include <cmath>
#include <exception>
#include <string>

#include "calc/complexvec/comune.h"
#include "calc/complexvec/record_cv.h"
#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/dms.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::Kind;
namespace tv = tasti_vettori;
namespace spec = ui::spec;

// Application and section under which Form_Unload saves the "piccomv" and "quat" flags.
constexpr const char* kApp = "Quorvant";
constexpr const char* kSezione = "posizione";

constexpr int kLarghezza = 4860;  // client width
// applica_layout picks kAltezzaCompatta when finestra_minima_ve is set and kAltezzaNormale
// otherwise.
constexpr int kAltezzaNormale = 4485;
constexpr int kAltezzaCompatta = 3080;
// Both the height of the stack frames Frame1/Frame4 and the normal top of the key frames
// Frame2/Frame5, so the keys sit right below the stack.
constexpr int kCimaTasti = 1440;

// Every stack box gets kNero behind it; level 0 text uses kCiano and levels 1 to 3 use kRosso.
constexpr std::int32_t kNero = 0x000000;
constexpr std::int32_t kCiano = 0xFFFF00;
constexpr std::int32_t kRosso = 0x0000FF;

// One calculator key: indice is both its index in the tv::kTasti control array and the value the
// key switches test. riga, colonna and larghezza are grid cells that the constructor turns into a
// position, with larghezza counting the columns spanned.
struct Tasto {
    int indice;
    const char* didascalia;
    bool quaterne;  // in the quaternion frame
    int riga, colonna, larghezza = 1;
};

// clang-format off
constexpr Tasto kTasti[] = {
    {tv::Vettoriale, "&/\\", false, 0, 0},
    {tv::Scalare, "&X", false, 0, 1},
    {tv::Meno, "&-", false, 0, 2},
    {tv::Piu, "&+", false, 0, 3},
    {tv::Ultimo, "&ult", false, 0, 4},
    {tv::Scambio, "&x_y", false, 0, 5},
    {tv::Giu, "&gi\u00F9", false, 1, 0},
    {tv::Su, "&su", false, 1, 1},
    {tv::Canc, "&Canc", false, 1, 2},
    {tv::Entra, "ENTRA", false, 1, 3, 2},
    {tv::Esci, "&esci", false, 1, 5},
    {tv::StoA, "Sto A", false, 2, 0},
    {tv::StoB, "Sto B", false, 2, 1},
    {tv::StoC, "Sto C", false, 2, 2},
    {tv::StoD, "Sto D", false, 2, 3},
    {tv::Quaterne, "Quaterne", false, 2, 4, 2},
    {tv::RclA, "Rcl A", false, 3, 0},
    {tv::RclB, "Rcl B", false, 3, 1},
    {tv::RclC, "Rcl C", false, 3, 2},
    {tv::RclD, "Rcl D", false, 3, 3},
    {tv::QProdotto, "&*", true, 0, 0},
    {tv::QDiviso, "&/", true, 0, 1},
    {tv::QMeno, "&-", true, 0, 2},
    {tv::QPiu, "&+", true, 0, 3},
    {tv::QInverso, "in&v", true, 0, 4},
    {tv::QScalare, ".", true, 0, 5},
    {tv::QUltimo, "&ult", true, 1, 0},
    {tv::QGiu, "&gi\u00F9", true, 1, 1},
    {tv::QSu, "&su", true, 1, 2},
    {tv::QCanc, "&Canc", true, 1, 3},
    {tv::QScambio, "&x_y", true, 1, 4},
    {tv::QEsci, "&esci", true, 1, 5},
    {tv::QEntra, "ENTRA", true, 2, 0, 2},
    {tv::QStoA, "Sto A", true, 2, 2},
    {tv::QStoB, "Sto B", true, 2, 3},
    {tv::QStoC, "Sto C", true, 2, 4},
    {tv::QStoD, "Sto D", true, 2, 5},
    {tv::QRclA, "Rcl A", true, 3, 0},
    {tv::QRclB, "Rcl B", true, 3, 1},
    {tv::QRclC, "Rcl C", true, 3, 2},
    {tv::QRclD, "Rcl D", true, 3, 3},
    {tv::Vettori, "Vettori", true, 3, 4, 2},
};

// Frame1 and Frame4 hold the vector and quaternion stack boxes, and Frame2 and Frame5 hold the
// entry boxes and keys. The quaternion frames start hidden, so the window opens in vector mode.
// The DMS boxes grad1..sec2 lie over vetty and vettz and start hidden, and the unit options and
// Check1 start disabled. The vector entry boxes carry index 1 and are reached as c("vettx", 1).
constexpr ui::ControlSpec kLayout[] = {
    {Kind::Frame, "Frame1", -1, "", 0, 0, kLarghezza, kCimaTasti, ""},
    {Kind::Frame, "Frame4", -1, "", 0, 0, kLarghezza, kCimaTasti, "", spec::Hidden},
    {Kind::Frame, "Frame2", -1, "", 0, kCimaTasti, kLarghezza, 2440, ""},
    {Kind::Frame, "Frame5", -1, "", 0, kCimaTasti, kLarghezza, 2440, "", spec::Hidden},
    // Vector entry.
    {Kind::Label, "Label1", -1, "Frame2", 60, 40, 1560, 220, "x", spec::AlignCenter},
    {Kind::Label, "Label2", -1, "Frame2", 1650, 40, 1560, 220, "y", spec::AlignCenter},
    {Kind::Label, "Label3", -1, "Frame2", 3240, 40, 1560, 220, "z", spec::AlignCenter},
    {Kind::TextBox, "vettx", 1, "Frame2", 60, 260, 1560, 300, "", spec::AlignRight},
    {Kind::TextBox, "vetty", 1, "Frame2", 1650, 260, 1560, 300, "", spec::AlignRight},
    {Kind::TextBox, "vettz", 1, "Frame2", 3240, 260, 1560, 300, "", spec::AlignRight},
    {Kind::TextBox, "grad1", -1, "Frame2", 1650, 260, 560, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label4", -1, "Frame2", 2215, 260, 100, 260, "\u00B0", spec::Hidden},
    {Kind::TextBox, "prim1", -1, "Frame2", 2320, 260, 380, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label6", -1, "Frame2", 2705, 260, 100, 260, "'", spec::Hidden},
    {Kind::TextBox, "sec1", -1, "Frame2", 2810, 260, 310, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label7", -1, "Frame2", 3125, 260, 90, 260, "\"", spec::Hidden},
    {Kind::TextBox, "grad2", -1, "Frame2", 3240, 260, 560, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label9", -1, "Frame2", 3805, 260, 100, 260, "\u00B0", spec::Hidden},
    {Kind::TextBox, "prim2", -1, "Frame2", 3910, 260, 380, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label10", -1, "Frame2", 4295, 260, 100, 260, "'", spec::Hidden},
    {Kind::TextBox, "sec2", -1, "Frame2", 4400, 260, 310, 300, "", spec::AlignRight | spec::Hidden},
    {Kind::Label, "Label11", -1, "Frame2", 4715, 260, 90, 260, "\"", spec::Hidden},
    {Kind::Frame, "Frame3", -1, "Frame2", 60, 600, 2300, 340, ""},
    {Kind::Option, "Option2", -1, "Frame3", 30, 45, 1200, 250, "car&tesiane"},
    {Kind::Option, "Option1", -1, "Frame3", 1240, 45, 1040, 250, "&polari"},
    {Kind::Option, "grad_v", -1, "Frame2", 2400, 645, 1000, 250, "&gradi", spec::Disabled},
    {Kind::Option, "radian_v", -1, "Frame2", 3410, 645, 1160, 250, "&radianti", spec::Disabled},
    {Kind::CheckBox, "Check1", -1, "Frame2", 4580, 645, 230, 250, "Check1", spec::Disabled},
    // Quaternion entry.
    {Kind::Label, "Label8", -1, "Frame5", 60, 40, 1170, 220, "s", spec::AlignCenter},
    {Kind::Label, "Label15", -1, "Frame5", 1250, 40, 1170, 220, " i", spec::AlignCenter},
    {Kind::Label, "Label14", -1, "Frame5", 2440, 40, 1170, 220, " j", spec::AlignCenter},
    {Kind::Label, "Label13", -1, "Frame5", 3630, 40, 1170, 220, " k", spec::AlignCenter},
    {Kind::TextBox, "sreal", -1, "Frame5", 60, 260, 1170, 300, "", spec::AlignRight},
    {Kind::TextBox, "svettx", -1, "Frame5", 1250, 260, 1170, 300, "", spec::AlignRight},
    {Kind::TextBox, "svetty", -1, "Frame5", 2440, 260, 1170, 300, "", spec::AlignRight},
    {Kind::TextBox, "svettz", -1, "Frame5", 3630, 260, 1170, 300, "", spec::AlignRight},
    {Kind::Menu, "ingombro", -1, "", 0, 0, 0, 0, "&ingombro"},
};
// clang-format on

constexpr const char* kVettore[3] = {"stacvx", "stacvy", "stacvz"};
// kVettore and kQuaterna name the stack box arrays row by row, indexed by level 0 to 3. kEntrata
// and kEntrataQ name the entry boxes for the same rows, so row j of a stack and entry box j hold
// the same component.
constexpr const char* kEntrata[3] = {"vettx", "vetty", "vettz"};
constexpr const char* kQuaterna[4] = {"stacre", "stacvex", "stacvey", "stacvez"};
constexpr const char* kEntrataQ[4] = {"sreal", "svettx", "svetty", "svettz"};

// The plain text of a component: no blank, no zero before the point.
std::string testo_piano(double v) {
    return rt::trim(rt::str(v));
}

// Drops every '&' access-key marker so a caption can go on the tape; "in&v" becomes "inv".
std::string senza_e_commerciale(const std::string& t) {
    std::string r;
    for (char ch : t)
        if (ch != '&') r += ch;
    return r;
}

// Component number to shared array: 0 and 1 pick x and y, and any other value picks z. pila_q and
// quaterna likewise send any value past 2 to the k part, and memoria sends any value past 2 to
// memory D.
std::array<double, 3>* vettore(int componente) {
    Shared& s = sh();
    return componente == 0 ? &s.vettore_x : componente == 1 ? &s.vettore_y : &s.vettore_z;
}
std::array<double, 4>* pila(int componente) {
    Shared& s = sh();
    return componente == 0 ? &s.stack_vx : componente == 1 ? &s.stack_vy : &s.stack_vz;
}
std::array<double, 4>* pila_q(int parte) {
    Shared& s = sh();
    return parte == 0   ? &s.stack_qr
           : parte == 1 ? &s.stack_qi
           : parte == 2 ? &s.stack_qj
                        : &s.stack_qk;
}
std::array<double, 2>* quaterna(int parte) {
    Shared& s = sh();
    return parte == 0   ? &s.quaterna_r
           : parte == 1 ? &s.quaterna_i
           : parte == 2 ? &s.quaterna_j
                        : &s.quaterna_k;
}
std::array<double, 5>& memoria(int lettera) {
    Shared& s = sh();
    return lettera == 0 ? s.mem_a : lettera == 1 ? s.mem_b : lettera == 2 ? s.mem_c : s.mem_d;
}

// The current entry vector, read from index 1 of the shared component arrays.
ve::Terna entrata() {
    Shared& s = sh();
    return {s.vettore_x[1], s.vettore_y[1], s.vettore_z[1]};
}
// Stack level k as a vector. k must be 0 to 3, since the stack arrays have four elements and
// operator[] does not check.
ve::Terna livello(int k) {
    Shared& s = sh();
    return {s.stack_vx[k], s.stack_vy[k], s.stack_vz[k]};
}
ve::Quaterna entrata_q() {
    Shared& s = sh();
    return {s.quaterna_r[1], s.quaterna_i[1], s.quaterna_j[1], s.quaterna_k[1]};
}
ve::Quaterna livello_q(int k) {
    Shared& s = sh();
    return {s.stack_qr[k], s.stack_qi[k], s.stack_qj[k], s.stack_qk[k]};
}

// Angle factor passed to the ve conversions. A fattore_angolo of 0 is taken as 1, the value the
// radian setting stores.
ve::Unita unita() {
    return {sh().fattore_angolo == 0 ? 1.0 : sh().fattore_angolo};
}

}  // namespace

// Builds the static layout, adds the stack boxes and keys that kLayout does not list, and wires
// every event handler. It leaves the window hidden and in the cartesian form, with Option2
// selected.
Form36::Form36() : ui::Form("Form36") {
    build(kLayout);
    border_style = 1;
    max_button = false;
    c("Option2").set_value(1);
    for (int k = 0; k < 4; ++k) {
        // Level 3 goes at the top of the stack frame and level 0 at the bottom: cima is 60 + (3 -
        // k) * 330, so level 0 sits at 1050 and level 3 at 60.
        int cima = 60 + (3 - k) * 330;
        for (int j = 0; j < 3; ++j) {
            ui::Control& b = add(Kind::TextBox, kVettore[j], k, &c("Frame1"));
            b.move(60 + j * 1590, cima, 1560, 300);
            // Stack boxes are locked and skipped by Tab, so users cannot type into them; only code
            // changes their text.
            b.locked = true;
            b.tab_stop = false;
            b.set_alignment(ui::Align::Right);
            b.set_back_color(kNero);
            b.set_fore_color(k == 0 ? kCiano : kRosso);
        }
        for (int j = 0; j < 4; ++j) {
            ui::Control& b = add(Kind::TextBox, kQuaterna[j], k, &c("Frame4"));
            b.move(60 + j * 1190, cima, 1170, 300);
            b.locked = true;
            b.tab_stop = false;
            b.set_alignment(ui::Align::Right);
            b.set_back_color(kNero);
            b.set_fore_color(k == 0 ? kCiano : kRosso);
        }
    }
    for (const Tasto& t : kTasti) {
        ui::Control& b =
            add(Kind::Button, tv::kTasti, t.indice, &c(t.quaterne ? "Frame5" : "Frame2"));
        // Key rows start lower in the vector frame (1000) than in the quaternion frame (700). The
        // vector frame also holds the form and unit options, which span 600 to about 945.
        int cima = (t.quaterne ? 700 : 1000) + t.riga * 330;
        // Keys sit on a 790-wide column pitch. A key spanning larghezza columns is 760 * larghezza
        // plus 30 per inner gap, so ENTRA, with larghezza 2, is 1550 wide and ends exactly at the
        // right edge of the next column (790 + 760).
        b.move(60 + t.colonna * 790, cima, 760 * t.larghezza + 30 * (t.larghezza - 1), 300);
        b.set_caption(t.didascalia);
        int i = t.indice;
        // The index is captured by value, so each button calls Command1_Click with its own key
        // index.
        b.on_click = [this, i] { Command1_Click(i); };
    }
    for (int j = 0; j < 3; ++j) {
        ui::Control& b = c(kEntrata[j], 1);
        std::string nome = kEntrata[j];
        // The name is copied into the handler so it can look the box up later by name and index 1.
        b.on_got_focus = [this, nome] { casella_GotFocus(nome, 1); };
    }
    c("vettx", 1).on_change = [this] { vettx_Change(1); };
    c("vetty", 1).on_change = [this] { vetty_Change(1); };
    c("vettz", 1).on_change = [this] { vettz_Change(1); };
    c("vettx", 1).on_lost_focus = [this] { vettx_LostFocus(1); };
    c("vetty", 1).on_lost_focus = [this] { vetty_LostFocus(1); };
    c("vettz", 1).on_lost_focus = [this] { vettz_LostFocus(1); };
    c("sreal").on_change = [this] { sreal_Change(); };
    c("svettx").on_change = [this] { svettx_Change(); };
    c("svetty").on_change = [this] { svetty_Change(); };
    c("svettz").on_change = [this] { svettz_Change(); };
    c("sreal").on_lost_focus = [this] { sreal_LostFocus(); };
    c("svettx").on_lost_focus = [this] { svettx_LostFocus(); };
    c("svetty").on_lost_focus = [this] { svetty_LostFocus(); };
    c("svettz").on_lost_focus = [this] { svettz_LostFocus(); };
    // The quaternion entry boxes and the six DMS boxes have no array index, hence -1 for
    // casella_GotFocus.
    for (const char* nome : {"sreal", "svettx", "svetty", "svettz", "grad1", "grad2", "prim1",
                             "prim2", "sec1", "sec2"}) {
        std::string n = nome;
        c(nome).on_got_focus = [this, n] { casella_GotFocus(n, -1); };
    }
    c("grad1").on_lost_focus = [this] { grad1_LostFocus(); };
    c("prim1").on_lost_focus = [this] { prim1_LostFocus(); };
    c("sec1").on_lost_focus = [this] { sec1_LostFocus(); };
    c("grad2").on_lost_focus = [this] { grad2_LostFocus(); };
    c("prim2").on_lost_focus = [this] { prim2_LostFocus(); };
    c("sec2").on_lost_focus = [this] { sec2_LostFocus(); };
    c("Option1").on_click = [this] { Option1_Click(); };
    c("Option2").on_click = [this] { Option2_Click(); };
    c("grad_v").on_click = [this] { grad_v_Click(); };
    c("radian_v").on_click = [this] { radian_v_Click(); };
    c("Check1").on_click = [this] { Check1_Click(); };
    c("ingombro").on_click = [this] { ingombro_Click(); };
    set_caption("Vettori");
    // The width adds frame_width() to the client width; applica_layout later resets the height.
    move(0, 0, kLarghezza + frame_width(), kAltezzaNormale);
    set_visible(false);
}

// Option1 selected means the polar form; Option2 is the cartesian form.
bool Form36::polare() {
    return c("Option1").value() != 0;
}

// grad_v selected means degrees. ling36, grad_v_Click and radian_v_Click keep s.radianti and
// s.fattore_angolo in step with this option.
bool Form36::gradi() {
    return c("grad_v").value() != 0;
}

// Lifecycle ---------------------------------------------------------------------

void Form36::applica_layout() {
    // Compact mode lifts the key frames to 20 and shortens the form; otherwise the key frames sit
    // right under the stack frames at kCimaTasti.
    const int cima = finestra_minima_ve ? 20 : kCimaTasti;
    c("Frame2").set_top(cima);
    c("Frame5").set_top(cima);
    set_height(finestra_minima_ve ? kAltezzaCompatta : kAltezzaNormale);
}

// Mirrors the angle unit on the main window when it is loaded. Its angle key shows "°" when
// s.radianti is 1 and "rad" otherwise. In the Tri key state, the "valore_futuro" control shows the
// same text.
void Form36::tasto_unita_principale() {
    Shared& s = sh();
    Form1* f = principale_caricata();
    if (!f) return;
    const char* didascalia = s.radianti == 1 ? "\u00B0" : "rad";
    if (ui::Control* tasto = f->find(tasti::kFunzioni, tasti::funzione::Angolo))
        tasto->set_caption(didascalia);
    if (s.stato == StatoTasti::Tri) f->c("valore_futuro").set_caption(didascalia);
}

void Form36::Form_Load() {
    Shared& s = sh();
    // passo runs one setup step and turns any std::exception into message 4000, so the rest of the
    // load still goes on.
    auto passo = [](auto&& f) {
        try {
            f();
        } catch (const std::exception&) {
            ui::msgbox(testo(4000) + " form36");
        }
    };
    passo([&] {
        finestra_minima_ve = leggi_flag_mostrato("piccomv");
        applica_layout();
    });
    entrata_modificata = 0;
    // While a program is being written or run (either flag at -1), the load skips restoring the
    // session and forces radians on the shared state.
    if (s.modo_scrittura == -1 || s.esecuzione_in_corso == -1) {
        s.radianti = 1;
        s.fattore_angolo = 1;
        tasto_unita_principale();
        return;
    }
    passo([&] {
        modo_quaterne = leggi_flag_mostrato("quat");
        if (modo_quaterne) {
            set_caption(testo(204));
            c("Frame1").set_visible(false);
            c("Frame2").set_visible(false);
            c("Frame4").set_visible(true);
            c("Frame5").set_visible(true);
        }
    });
    // Read only while the session loads at start.
    const bool ripristinato = leggi_stato();
    // leggi_stato has already selected grad_v or radian_v from the record, so the shared unit and
    // factor are taken from that option.
    if (ripristinato) {
        const bool g = gradi();
        s.radianti = g ? 0 : 1;
        s.fattore_angolo = g ? ve::pi_180() : 1;
        tasto_unita_principale();
    }
    // With no saved record, the polar values and the shared entry and stack are zeroed.
    // mostra_entrata and mostra_livello below then fill the boxes with these zeros.
    if (!ripristinato) {
        modulo_ve = beta_ve = fi_ve = 0;
        s.vettore_x = s.vettore_y = s.vettore_z = {};
        s.stack_vx = s.stack_vy = s.stack_vz = {};
    }
    const bool p = polare();
    c("Label1").set_caption(p ? "R" : "x");
    c("Label2").set_caption(p ? "\u00DF" : "y");
    c("Label3").set_caption(p ? "\u00F8" : "z");
    // The unit options and the DMS check box are usable only in the polar form.
    for (const char* nome : {"grad_v", "radian_v", "Check1"})
        c(nome).set_enabled(p);
    mostra_dms(1);
    mostra_dms(2);
    // leggi_stato left in_caricamento at -1 so that the option and text changes made during the
    // restore skipped the Click and Change handlers' work. From here on those handlers act again.
    in_caricamento = 0;
    mostra_entrata();
    for (int k = 0; k < 4; ++k)
        mostra_livello(k);
    // Cleared again after the entry boxes are rewritten, so the first key press starts without a
    // pending modified entry.
    entrata_modificata = 0;
}

// Reads this form's saved record through recordi. It returns false, leaving in_caricamento at 0,
// when no record is read. On success it restores the flags, polar values and operands, the form
// and unit options, every box text, the shared entry arrays and the frame visibility. It then
// returns with in_caricamento still -1, for Form_Load to clear.
bool Form36::leggi_stato() {
    auto& a = ui::app();
    Shared& s = sh();
    in_caricamento = -1;
    // The pointer is set to 11 for the read and back to 0 after it, whether or not the read
    // succeeded.
    a.mouse_pointer = 11;
    stato::RecordVe r;
    const bool letto =
        recordi.leggi(name(), [&](const rt::RecordBuffer& f) { return stato::leggi_ve(f, r); });
    a.mouse_pointer = 0;
    if (!letto) {
        in_caricamento = 0;
        return false;
    }
    // Record booleans become the form's -1/0 flag convention.
    immesso_x = r.immesso_xyz[0] ? -1 : 0;
    immesso_y = r.immesso_xyz[1] ? -1 : 0;
    immesso_z = r.immesso_xyz[2] ? -1 : 0;
    riservato = r.riservato;
    modulo_ve = r.modulo_ve;
    beta_ve = r.beta_ve;
    fi_ve = r.fi_ve;
    operando_a = r.operando_a;
    operando_b = r.operando_b;
    riservati = r.riservati;
    modo_quaterne = r.modo_quaterne ? -1 : 0;
    immesso_s = r.immesso_sijk[0] ? -1 : 0;
    immesso_i = r.immesso_sijk[1] ? -1 : 0;
    immesso_j = r.immesso_sijk[2] ? -1 : 0;
    immesso_k = r.immesso_sijk[3] ? -1 : 0;
    scalare_a = r.scalare_a;
    scalare_b = r.scalare_b;
    c(r.polare ? "Option1" : "Option2").set_value(1);
    // salta_click makes grad_v_Click or radian_v_Click swallow this selection made by code, so the
    // restored angles are not converted again.
    salta_click = -1;
    c(r.gradi ? "grad_v" : "radian_v").set_value(1);
    salta_click = 0;
    for (int riga = 0; riga < 4; ++riga)
        for (int k = 0; k < 4; ++k)
            c(kQuaterna[riga], k).set_text(r.quaterne[riga][k]);
    for (int j = 0; j < 3; ++j)
        c(kEntrata[j], 1).set_text(r.entrata[j]);
    for (int j = 0; j < 4; ++j)
        c(kEntrataQ[j]).set_text(r.entrata_q[j]);
    // Only the entry arrays are copied back into the shared state here; the stack levels come back
    // as box texts.
    s.vettore_x = r.vettore_x;
    s.vettore_y = r.vettore_y;
    s.vettore_z = r.vettore_z;
    for (int riga = 0; riga < 3; ++riga)
        for (int k = 0; k < 4; ++k)
            c(kVettore[riga], k).set_text(r.vettori[riga][k]);
    const char* cornici[4] = {"Frame1", "Frame2", "Frame4", "Frame5"};
    for (int k = 0; k < 4; ++k)
        c(cornici[k]).set_visible(r.cornici[k]);
    // Caption text 204 is used in quaternion mode and 184 in vector mode, as in ling36.
    set_caption(testo(modo_quaterne ? 204 : 184));
    return true;
}

// Writes the same fields leggi_stato reads, in the same shape: the quaternion and vector stack
// boxes by row and level, the entry texts, the shared entry arrays and the visibility of the four
// frames. A field added to one of the two methods must be added to the other.
void Form36::scrivi_stato() {
    stato::RecordVe r;
    Shared& s = sh();
    r.immesso_xyz = {immesso_x != 0, immesso_y != 0, immesso_z != 0};
    r.riservato = riservato;
    r.modulo_ve = modulo_ve;
    r.beta_ve = beta_ve;
    r.fi_ve = fi_ve;
    r.operando_a = operando_a;
    r.operando_b = operando_b;
    r.riservati = riservati;
    r.modo_quaterne = modo_quaterne != 0;
    r.immesso_sijk = {immesso_s != 0, immesso_i != 0, immesso_j != 0, immesso_k != 0};
    r.scalare_a = scalare_a;
    r.scalare_b = scalare_b;
    r.polare = polare();
    r.gradi = gradi();
    for (int riga = 0; riga < 4; ++riga)
        for (int k = 0; k < 4; ++k)
            r.quaterne[riga][k] = c(kQuaterna[riga], k).text();
    for (int j = 0; j < 3; ++j)
        r.entrata[j] = c(kEntrata[j], 1).text();
    for (int j = 0; j < 4; ++j)
        r.entrata_q[j] = c(kEntrataQ[j]).text();
    r.vettore_x = s.vettore_x;
    r.vettore_y = s.vettore_y;
    r.vettore_z = s.vettore_z;
    for (int riga = 0; riga < 3; ++riga)
        for (int k = 0; k < 4; ++k)
            r.vettori[riga][k] = c(kVettore[riga], k).text();
    const char* cornici[4] = {"Frame1", "Frame2", "Frame4", "Frame5"};
    for (int k = 0; k < 4; ++k)
        r.cornici[k] = c(cornici[k]).visible();
    recordi.scrivi([&](rt::RecordBuffer& f) { stato::scrivi_ve(f, r); });
}

// The window place and the compact flag are always saved. The quaternion flag and the session are
// saved only outside program writing and running, matching the early return in Form_Load.
void Form36::Form_Unload(int& /*cancel*/) {
    Shared& s = sh();
    auto& store = *svc::get().store;
    salva_posto_finestra(*this, "VE");
    store.save(kApp, kSezione, "piccomv", finestra_minima_ve ? "-1" : "0");
    if (s.modo_scrittura == -1 || s.esecuzione_in_corso == -1) return;
    store.save(kApp, kSezione, "quat", modo_quaterne ? "-1" : "0");
    scrivi_stato();
}

// Each activation reapplies the language texts and the unit options, then passes whether
// s.primo_piano is -1 to sopra_con_principale.
void Form36::Form_Activate() {
    ling36();
    sopra_con_principale(this, sh().primo_piano == -1);
}

void Form36::ling36() {
    Shared& s = sh();
    // Help topics are numbered from 11000 for vectors and from 12000 for quaternions, shifted by
    // the language offset.
    help_context = (modo_quaterne ? 12000 : 11000) + s.offset_lingua;
    set_caption(testo(modo_quaterne ? 204 : 184));
    c(tv::kTasti, tv::Giu).set_caption(testo(10000));
    c(tv::kTasti, tv::QGiu).set_caption(testo(10000));
    c(tv::kTasti, tv::Su).set_caption(testo(10001));
    c(tv::kTasti, tv::QSu).set_caption(testo(10001));
    c(tv::kTasti, tv::Canc).set_caption(testo(10002));
    c("Option1").set_caption(testo(10003));
    c("Option2").set_caption(testo(10004));
    c(tv::kTasti, tv::Entra).set_caption(testo(10005));
    c(tv::kTasti, tv::QEntra).set_caption(testo(10005));
    c(tv::kTasti, tv::Esci).set_caption(testo(10006));
    c("grad_v").set_caption(testo(10007));
    c("radian_v").set_caption(testo(10008));
    c("ingombro").set_caption(testo(10009));
    c(tv::kTasti, tv::QUltimo).set_caption(testo(10018));
    c(tv::kTasti, tv::QEsci).set_caption(testo(10019));
    c(tv::kTasti, tv::Vettori).set_caption(testo(184));
    c(tv::kTasti, tv::Quaterne).set_caption(testo(204));
    // The options are set from s.radianti with salta_click at -1, so their click handlers neither
    // convert nor log. Any s.radianti other than 1 is normalized to 0 with the degree factor.
    salta_click = -1;
    if (s.radianti == 1) {
        s.fattore_angolo = 1;
        c("radian_v").set_value(1);
    } else {
        s.radianti = 0;
        s.fattore_angolo = ve::pi_180();
        c("grad_v").set_value(1);
    }
    salta_click = 0;
    entrata_modificata = 0;
}

void Form36::ingombro_Click() {
    suono_tasto();
    // Toggles between 0 and -1, then moves the key frames and resizes the form.
    finestra_minima_ve = finestra_minima_ve ? 0 : -1;
    applica_layout();
}

// Display helpers -----------------------------------------------------------------

void Form36::mostra_entrata() {
    // Every immesso flag is set to -1 so the lost-focus handlers do not parse the boxes back over
    // the values just shown.
    for (int j = 0; j < 3; ++j)
        c(kEntrata[j], 1).set_text(strumenti::formatta((*vettore(j))[1]));
    immesso_x = immesso_y = immesso_z = -1;
}

void Form36::mostra_livello(int k) {
    for (int j = 0; j < 3; ++j)
        c(kVettore[j], k).set_text(strumenti::formatta((*pila(j))[k]));
}

void Form36::mostra_quaterna_entrata() {
    for (int j = 0; j < 4; ++j)
        c(kEntrataQ[j]).set_text(strumenti::formatta((*quaterna(j))[1]));
    // As for vectors, the parts are marked entered so lascia_parte skips them.
    immesso_s = immesso_i = immesso_j = immesso_k = -1;
}

void Form36::mostra_quaterna_livello(int k) {
    for (int j = 0; j < 4; ++j)
        c(kQuaterna[j], k).set_text(strumenti::formatta((*pila_q(j))[k]));
}

void Form36::fuoco_vettore() {
    fuoco_se_libero(c("vettx", 1));
}

void Form36::fuoco_quaterna() {
    fuoco_se_libero(c("sreal"));
}

// Selecting the whole text on focus lets typing replace it; this is skipped while loading.
void Form36::casella_GotFocus(const std::string& nome, int index) {
    if (in_caricamento) return;
    ui::Control& b = c(nome, index);
    b.select_all();
}

// Tape blocks -----------------------------------------------------------------------

void Form36::cattura_livelli() {
    // Copies the texts of stack levels 0 to 2 into columns 0 to 2 of testi_ve for the tape. Column
    // 3 keeps the entry text gathered in Command1_Click, and level 3 is never logged.
    const int righe = modo_quaterne ? 4 : 3;
    for (int r = 0; r < righe; ++r)
        for (int k = 0; k < 3; ++k)
            testi_ve[r][k] = modo_quaterne ? c(kQuaterna[r], k).text() : c(kVettore[r], k).text();
}

// Logs the stack as it stood before a key, only when the tape is on (-1) and the entry was typed
// since the last log. Each row holds the entry cell first, then levels 0 to 2. Clearing
// entrata_modificata keeps the same entry from being logged twice.
void Form36::formatta2_ve() {
    Shared& s = sh();
    if (s.tape_acceso != -1 || entrata_modificata != -1) return;
    entrata_modificata = 0;
    const int righe = modo_quaterne ? 4 : 3;
    for (int r = 0; r < righe; ++r) {
        std::string linea = strumenti::cella_ve(testi_ve[r][3], etichette_ve[r]);
        for (int k = 0; k < 3; ++k)
            linea += strumenti::cella_ve(testi_ve[r][k], etichette_ve[r]);
        strumenti::scrivi_tape(linea);
    }
}

// Logs the stack after a key. The last row (z, or k in quaternion mode) starts with the operation
// cell built from s.testo_tape, and the other rows start with 25 blanks and a separator; levels 0
// to 2 follow. Callers refresh testi_ve with cattura_livelli first.
void Form36::formatta2_singolo_ve() {
    Shared& s = sh();
    if (s.tape_acceso != -1) return;
    const int righe = modo_quaterne ? 4 : 3;
    for (int r = 0; r < righe; ++r) {
        std::string linea = r == righe - 1 ? strumenti::cella_operazione_ve(s.testo_tape)
                                           : std::string(25, ' ') + " | ";
        for (int k = 0; k < 3; ++k)
            linea += strumenti::cella_ve(testi_ve[r][k], etichette_ve[r]);
        strumenti::scrivi_tape(linea);
    }
}

// The key procedure -------------------------------------------------------------------

void Form36::Command1_Click(int index) {
    Shared& s = sh();
    suono_tasto();
    // Labels and texts are gathered before the key runs, so formatta2_ve logs the values as they
    // were.
    const bool p = polare();
    if (modo_quaterne) {
        etichette_ve = {" x ", " i ", " j ", " k "};
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 3; ++k)
                testi_ve[r][k] = c(kQuaterna[r], k).text();
            testi_ve[r][3] = c(kEntrataQ[r]).text();
        }
    } else {
        etichette_ve[0] = " x ";
        etichette_ve[1] = p ? " \u00DF " : " y ";
        etichette_ve[2] = p ? " \u00F8 " : " z ";
        for (int r = 0; r < 3; ++r) {
            for (int k = 0; k < 3; ++k)
                testi_ve[r][k] = c(kVettore[r], k).text();
            testi_ve[r][3] = c(kEntrata[r], 1).text();
        }
    }
    // The tape operation text is the key caption without '&'; "&ult" gives "ult".
    s.testo_tape = senza_e_commerciale(c(tv::kTasti, index).caption());
    // When registra_in_scrittura returns true, the key stops here. The exceptions are the four
    // keys that close the window or switch between vectors and quaternions, which still take
    // effect.
    if (registra_in_scrittura("form36.command1_click(" + std::to_string(index) + ")") &&
        index != tv::QEsci && index != tv::Vettori && index != tv::Quaterne && index != tv::Esci)
        return;
    formatta2_ve();
    // azione sets finito when the window was closed; a thrown step sets it below. In both cases
    // nothing more is logged.
    bool finito = false;
    try {
        azione(index, finito);
    } catch (const std::exception& e) {
        // A value beyond the Double range: the key stops where it was.
        svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
        finito = true;
    }
    // The key took effect, so the new stack is captured and logged with the key's caption.
    if (finito) return;
    cattura_livelli();
    formatta2_singolo_ve();
}

// Pushes the stack up. Levels move 2→3, 1→2, 0→1, from the top down so no level is overwritten
// before it is copied, and the old level 3 is lost. The entry is then copied into level 0 as value
// and text. The entry itself and the immesso flags are left unchanged.
void Form36::sali() {
    for (int k = 3; k >= 1; --k)
        for (int j = 0; j < 3; ++j) {
            (*pila(j))[k] = (*pila(j))[k - 1];
            c(kVettore[j], k).set_text(c(kVettore[j], k - 1).text());
        }
    for (int j = 0; j < 3; ++j) {
        (*pila(j))[0] = (*vettore(j))[1];
        c(kVettore[j], 0).set_text(c(kEntrata[j], 1).text());
    }
}

// Rolls the stack down. Level 0 is saved, levels 1 to 3 move down one place, the entry goes into
// level 3 and the saved level 0 becomes the entry. With entry E and levels A, B, C, D this gives
// entry A and levels B, C, D, E. Values and box texts move together.
void Form36::scendi() {
    std::array<double, 3> valori;
    std::array<std::string, 3> testi;
    for (int j = 0; j < 3; ++j) {
        valori[j] = (*pila(j))[0];
        testi[j] = c(kVettore[j], 0).text();
    }
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j) {
            (*pila(j))[k] = (*pila(j))[k + 1];
            c(kVettore[j], k).set_text(c(kVettore[j], k + 1).text());
        }
    for (int j = 0; j < 3; ++j) {
        (*pila(j))[3] = (*vettore(j))[1];
        c(kVettore[j], 3).set_text(c(kEntrata[j], 1).text());
    }
    for (int j = 0; j < 3; ++j) {
        (*vettore(j))[1] = valori[j];
        c(kEntrata[j], 1).set_text(testi[j]);
    }
    immesso_x = immesso_y = immesso_z = -1;
}

// Quaternion version of sali over all four parts; unlike sali, it also marks every part as
// entered.
void Form36::q_sali() {
    for (int k = 3; k >= 1; --k)
        for (int j = 0; j < 4; ++j) {
            (*pila_q(j))[k] = (*pila_q(j))[k - 1];
            c(kQuaterna[j], k).set_text(c(kQuaterna[j], k - 1).text());
        }
    for (int j = 0; j < 4; ++j) {
        (*pila_q(j))[0] = (*quaterna(j))[1];
        c(kQuaterna[j], 0).set_text(c(kEntrataQ[j]).text());
    }
    immesso_s = immesso_i = immesso_j = immesso_k = -1;
}

// Quaternion version of scendi, rolling all four parts and marking them entered.
void Form36::q_scendi() {
    std::array<double, 4> valori;
    std::array<std::string, 4> testi;
    for (int j = 0; j < 4; ++j) {
        valori[j] = (*pila_q(j))[0];
        testi[j] = c(kQuaterna[j], 0).text();
    }
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 4; ++j) {
            (*pila_q(j))[k] = (*pila_q(j))[k + 1];
            c(kQuaterna[j], k).set_text(c(kQuaterna[j], k + 1).text());
        }
    for (int j = 0; j < 4; ++j) {
        (*pila_q(j))[3] = (*quaterna(j))[1];
        c(kQuaterna[j], 3).set_text(c(kEntrataQ[j]).text());
    }
    for (int j = 0; j < 4; ++j) {
        (*quaterna(j))[1] = valori[j];
        c(kEntrataQ[j]).set_text(testi[j]);
    }
    immesso_s = immesso_i = immesso_j = immesso_k = -1;
}

void Form36::azione(int index, bool& finito) {
    // Keys are sorted by the order of the tv indices: those up to tv::Vettori, tv::QStoA, and
    // every index from tv::QStoB on count as quaternion keys; the rest are vector keys. The four
    // window keys are picked out first, so Vettori and Quaterne never reach the other handlers.
    const bool quaterne_tasto = index <= tv::Vettori || index == tv::QStoA || index >= tv::QStoB;
    if (index == tv::QEsci || index == tv::Esci || index == tv::Vettori || index == tv::Quaterne)
        return tasto_finestra(index, finito);
    if (quaterne_tasto) return tasto_quaterna(index, finito);
    tasto_vettore(index);
}

// The keys that close the window or change its panel.
void Form36::tasto_finestra(int index, bool& finito) {
    Shared& s = sh();
    // QEsci writes one line on the main window's tape, only when the tape is not 0, then closes.
    // finito stops Command1_Click from logging after the unload.
    if (index == tv::QEsci) {
        if (s.tape_acceso != 0) {
            s.testo_tape = c(tv::kTasti, tv::QEsci).caption() + " VE";
            if (Form1* f = principale_caricata()) f->formatta2_singolo();
        }
        finito = true;
        unload();
        return;
    }
    // Esci logs the stack itself before closing, since Command1_Click does not log once finito is
    // set.
    if (index == tv::Esci) {
        cattura_livelli();
        formatta2_singolo_ve();
        finito = true;
        unload();
        return;
    }
    // Switching panels only swaps frame visibility, caption and help topic; both stacks keep their
    // values. finito stays false, so Command1_Click then logs through cattura_livelli in the new
    // mode.
    if (index == tv::Vettori) {
        modo_quaterne = 0;
        help_context = 11000 + s.offset_lingua;
        set_caption(testo(184));
        c("Frame4").set_visible(false);
        c("Frame5").set_visible(false);
        c("Frame1").set_visible(true);
        c("Frame2").set_visible(true);
        fuoco_vettore();
        return;
    }
    if (index == tv::Quaterne) {
        modo_quaterne = -1;
        set_caption(testo(204));
        help_context = 12000 + s.offset_lingua;
        c("Frame1").set_visible(false);
        c("Frame2").set_visible(false);
        c("Frame4").set_visible(true);
        c("Frame5").set_visible(true);
        fuoco_quaterna();
        return;
    }
}

void Form36::tasto_vettore(int index) {
    // Focus returns to the x entry box before every vector key.
    fuoco_vettore();
    switch (index) {
        case tv::Vettoriale:
        case tv::Scalare:
        case tv::Meno:
        case tv::Piu: {
            // Binary keys combine the entry e with stack level 0, pv. The operands are kept in
            // cartesian form, converted from polar when needed. In the polar form the result is
            // also kept as modulo_ve, beta_ve and fi_ve.
            const bool p = polare();
            const ve::Unita u = unita();
            const ve::Terna e = entrata(), pv = livello(0);
            operando_a = p ? ve::cartesiana(e, u) : e;
            operando_b = p ? ve::cartesiana(pv, u) : pv;
            ve::RisultatoVe r = ve::operazione(index, e, pv, p, u);
            if (p) {
                modulo_ve = r.livello0[0];
                beta_ve = r.livello0[1];
                fi_ve = r.livello0[2];
            }
            // The result replaces level 0 and becomes the new entry, without dropping the stack.
            // By the end of the case, index 0 of the entry arrays holds the old entry for the ult
            // key.
            for (int j = 0; j < 3; ++j) {
                (*vettore(j))[0] = r.livello0[j];
                (*pila(j))[0] = r.livello0[j];
            }
            c(kVettore[0], 0).set_text(strumenti::formatta(r.livello0[0]));
            // When the operation reports a scalar result, y and z of level 0 are shown as plain
            // text instead of the formatted form.
            for (int j = 1; j < 3; ++j)
                c(kVettore[j], 0)
                    .set_text(r.scalare ? testo_piano(r.livello0[j])
                                        : strumenti::formatta(r.livello0[j]));
            for (int j = 0; j < 3; ++j) {
                (*vettore(j))[0] = e[j];
                (*vettore(j))[1] = r.livello0[j];
                // The entry boxes copy the level 0 texts, so the entry and level 0 show the same
                // result.
                c(kEntrata[j], 1).set_text(c(kVettore[j], 0).text());
            }
            immesso_x = immesso_y = immesso_z = -1;
            return;
        }
        // Ult brings back the entry kept at index 0.
        case tv::Ultimo:
            for (int j = 0; j < 3; ++j)
                (*vettore(j))[1] = (*vettore(j))[0];
            mostra_entrata();
            return;
        case tv::Giu:
            scendi();
            return;
        case tv::Su:
            sali();
            return;
        // Canc empties the entry and DMS boxes but leaves the stored entry values. The -1 flags
        // keep the lost-focus handlers from reading the emptied boxes.
        case tv::Canc:
            for (int j = 0; j < 3; ++j)
                c(kEntrata[j], 1).set_text("");
            for (const char* nome : {"grad1", "prim1", "sec1", "grad2", "prim2", "sec2"})
                c(nome).set_text("");
            immesso_x = immesso_y = immesso_z = -1;
            return;
        // Swaps the entry and level 0. Index 0 takes the old entry, so ult afterwards brings it
        // back.
        case tv::Scambio:
            for (int j = 0; j < 3; ++j) {
                double e = (*vettore(j))[1];
                (*vettore(j))[0] = e;
                (*vettore(j))[1] = (*pila(j))[0];
                (*pila(j))[0] = e;
            }
            mostra_entrata();
            mostra_livello(0);
            return;
        // Enter pushes the entry onto the stack and keeps it as the entry, with its text
        // reformatted.
        case tv::Entra:
            sali();
            for (int j = 0; j < 3; ++j) {
                c(kEntrata[j], 1).set_text(strumenti::formatta((*vettore(j))[1]));
                c(kVettore[j], 0).set_text(c(kEntrata[j], 1).text());
            }
            immesso_x = immesso_y = immesso_z = -1;
            return;
        case tv::RclA:
        case tv::RclB:
        case tv::RclC:
        case tv::RclD: {
            // Maps the keys to letters 0 to 3. RclC gives 2 and RclD gives 3 only while tv::RclB,
            // RclC and RclD are consecutive.
            const int lettera = index == tv::RclA ? 0 : index - tv::RclB + 1;
            // Recall pushes the stack first, so the old entry is kept in level 0 before memory
            // slots 1 to 3 become the entry; the final box text is the formatted value.
            sali();
            auto& m = memoria(lettera);
            for (int j = 0; j < 3; ++j) {
                c(kEntrata[j], 1).set_text(testo_piano(m[j + 1]));
                (*vettore(j))[1] = m[j + 1];
                c(kEntrata[j], 1).set_text(strumenti::formatta(m[j + 1]));
            }
            immesso_x = immesso_y = immesso_z = -1;
            return;
        }
        case tv::StoA:
        case tv::StoB:
        case tv::StoC:
        case tv::StoD: {
            // Store copies the entry into memory slots 1 to 3, leaving slots 0 and 4 alone. A
            // component whose box text is not numeric, such as an emptied box, is stored as 0.
            const int lettera = index == tv::StoA ? 0 : index - tv::StoB + 1;
            auto& m = memoria(lettera);
            for (int j = 0; j < 3; ++j)
                m[j + 1] = rt::is_numeric(c(kEntrata[j], 1).text()) ? (*vettore(j))[1] : 0;
            return;
        }
        default:
            return;
    }
}

void Form36::tasto_quaterna(int index, bool& /*finito*/) {
    Shared& s = sh();
    // Focus returns to the scalar box for every quaternion key except QRclA and the indices from
    // QRclB on.
    if (index != tv::QRclA && index < tv::QRclB) fuoco_quaterna();
    // e and p snapshot the entry and level 0 before any change, so the lambdas and swaps below
    // work on the values as they were.
    const ve::Quaterna e = entrata_q(), p = livello_q(0);
    // piazza puts a result in level 0 and in the entry, keeps the old entry at index 0 for
    // QUltimo, and copies level 0's text into the entry boxes.
    auto piazza = [&](const ve::Quaterna& r) {
        for (int j = 0; j < 4; ++j) {
            (*quaterna(j))[0] = r[j];
            (*pila_q(j))[0] = r[j];
        }
        for (int j = 0; j < 4; ++j) {
            (*quaterna(j))[0] = e[j];
            (*quaterna(j))[1] = r[j];
        }
        mostra_quaterna_livello(0);
        for (int j = 0; j < 4; ++j)
            c(kEntrataQ[j]).set_text(c(kQuaterna[j], 0).text());
        immesso_s = immesso_i = immesso_j = immesso_k = -1;
    };
    // operandi keeps the vector and scalar parts of the entry in operando_a and scalare_a, and
    // those of level 0 in operando_b and scalare_b.
    auto operandi = [&] {
        operando_a = {e[1], e[2], e[3]};
        scalare_a = e[0];
        operando_b = {p[1], p[2], p[3]};
        scalare_b = p[0];
    };
    auto rifiuta = [&] {
        // The zero quaternion has no inverse: nothing changes.
        svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    };
    switch (index) {
        case tv::QProdotto:
            operandi();
            piazza(ve::prodotto(e, p));
            return;
        case tv::QDiviso: {
            operandi();
            // quoziente takes level 0 first and the entry second, and returns nothing when it
            // cannot divide. The key then only sounds, and the stack and entry stay as they were.
            auto r = ve::quoziente(p, e);
            if (!r) return rifiuta();
            // After a division, scalare_b holds the squared norm of the entry; for an entry of 1 +
            // 2i that is 1 + 4 = 5.
            scalare_b = e[0] * e[0] + e[1] * e[1] + e[2] * e[2] + e[3] * e[3];
            piazza(*r);
            return;
        }
        case tv::QMeno:
            operandi();
            // differenza and scalare get level 0 first and the entry second, while somma gets the
            // entry first.
            piazza(ve::differenza(p, e));
            return;
        case tv::QPiu:
            operandi();
            piazza(ve::somma(e, p));
            return;
        case tv::QScalare:
            operandi();
            piazza(ve::scalare(p, e));
            return;
        case tv::QInverso: {
            // The inverse acts on the entry alone and leaves the stack untouched; the old entry is
            // kept at index 0 for QUltimo.
            auto r = ve::inverso(e);
            if (!r) return rifiuta();
            for (int j = 0; j < 4; ++j) {
                (*quaterna(j))[0] = e[j];
                (*quaterna(j))[1] = (*r)[j];
            }
            mostra_quaterna_entrata();
            return;
        }
        case tv::QUltimo:
            for (int j = 0; j < 4; ++j)
                (*quaterna(j))[1] = (*quaterna(j))[0];
            mostra_quaterna_entrata();
            return;
        case tv::QGiu:
            q_scendi();
            return;
        case tv::QSu:
            q_sali();
            return;
        case tv::QCanc:
            for (const char* nome : kEntrataQ)
                c(nome).set_text("");
            immesso_s = immesso_i = immesso_j = immesso_k = -1;
            return;
        // Swaps the entry and level 0 using the snapshots; index 0 takes the old entry, as in the
        // vector swap.
        case tv::QScambio:
            for (int j = 0; j < 4; ++j) {
                (*quaterna(j))[0] = e[j];
                (*quaterna(j))[1] = p[j];
                (*pila_q(j))[0] = e[j];
            }
            mostra_quaterna_entrata();
            mostra_quaterna_livello(0);
            return;
        case tv::QEntra:
            q_sali();
            for (int j = 0; j < 4; ++j) {
                c(kEntrataQ[j]).set_text(strumenti::formatta((*quaterna(j))[1]));
                c(kQuaterna[j], 0).set_text(c(kEntrataQ[j]).text());
            }
            immesso_s = immesso_i = immesso_j = immesso_k = -1;
            return;
        case tv::QRclA:
        case tv::QRclB:
        case tv::QRclC:
        case tv::QRclD: {
            // Uses the same letter mapping as the vector keys, which needs QRclB..QRclD to be
            // consecutive. Quaternions use memory slots 1 to 4.
            const int lettera = index == tv::QRclA ? 0 : index - tv::QRclB + 1;
            q_sali();
            auto& m = memoria(lettera);
            for (int j = 0; j < 4; ++j)
                (*quaterna(j))[1] = m[j + 1];
            mostra_quaterna_entrata();
            return;
        }
        case tv::QStoA:
        case tv::QStoB:
        case tv::QStoC:
        case tv::QStoD: {
            const int lettera = index == tv::QStoA ? 0 : index - tv::QStoB + 1;
            auto& m = memoria(lettera);
            // A part box whose text is not numeric is stored as 0, as in the vector store.
            for (int j = 0; j < 4; ++j)
                m[j + 1] = rt::is_numeric(c(kEntrataQ[j]).text()) ? (*quaterna(j))[1] : 0;
            return;
        }
        default:
            (void)s;
            return;
    }
}

// Entry boxes -----------------------------------------------------------------------

void Form36::vettx_Change(int) {
    // Typing marks the component as not yet entered and the entry as modified. The y and z
    // handlers also refresh the DMS boxes from the stored angle.
    if (in_caricamento) return;
    immesso_x = 0;
    entrata_modificata = -1;
}

void Form36::vetty_Change(int) {
    if (in_caricamento) return;
    immesso_y = 0;
    entrata_modificata = -1;
    mostra_dms(1);
}

void Form36::vettz_Change(int) {
    if (in_caricamento) return;
    immesso_z = 0;
    entrata_modificata = -1;
    mostra_dms(2);
}

// Parses a vector entry box on lost focus, only if its flag is not -1, and for x only if the entry
// was also modified. A non-empty box is parsed into the entry and rewritten formatted; an empty
// box keeps the old value and stays empty. The value is then recorded for a program: always for x,
// and for y and z only when the box is not empty. Afterwards the flag is -1, leaving x clears
// entrata_modificata, and leaving y or z refreshes its DMS boxes.
void Form36::lascia_componente(int j) {
    std::int16_t* flag = j == 0 ? &immesso_x : j == 1 ? &immesso_y : &immesso_z;
    ui::Control& box = c(kEntrata[j], 1);
    const bool prendi = *flag != -1 && (j != 0 || entrata_modificata != 0);
    if (prendi) {
        const bool vuoto = box.text().empty();
        if (!vuoto) {
            (*vettore(j))[1] = rt::val(box.text());
            box.set_text(strumenti::formatta((*vettore(j))[1]));
        }
        if (j == 0 || !vuoto)
            registra_in_scrittura(std::string("form36.") + kEntrata[j] + "(" +
                                  testo_piano((*vettore(j))[1]) + ")");
    }
    *flag = -1;
    if (j == 0) entrata_modificata = 0;
    if (j > 0) mostra_dms(j);
}

void Form36::vettx_LostFocus(int) {
    if (in_caricamento) return;
    lascia_componente(0);
}
void Form36::vetty_LostFocus(int) {
    if (in_caricamento) return;
    lascia_componente(1);
}
void Form36::vettz_LostFocus(int) {
    if (in_caricamento) return;
    lascia_componente(2);
}

// Only the s and i parts mark the entry as modified; the j and k handlers only clear their own
// flag.
void Form36::sreal_Change() {
    if (in_caricamento) return;
    immesso_s = 0;
    entrata_modificata = -1;
}
void Form36::svettx_Change() {
    if (in_caricamento) return;
    immesso_i = 0;
    entrata_modificata = -1;
}
void Form36::svetty_Change() {
    if (in_caricamento) return;
    immesso_j = 0;
}
void Form36::svettz_Change() {
    if (in_caricamento) return;
    immesso_k = 0;
}

// Parses a quaternion part box on lost focus when its flag is not -1. Text that is not numeric
// becomes 0; the box is rewritten with the formatted value, which is also recorded for a program.
// Leaving the s or i box clears entrata_modificata.
void Form36::lascia_parte(int j) {
    if (in_caricamento) return;
    std::int16_t* flag = j == 0   ? &immesso_s
                         : j == 1 ? &immesso_i
                         : j == 2 ? &immesso_j
                                  : &immesso_k;
    ui::Control& box = c(kEntrataQ[j]);
    if (*flag != -1) {
        const std::string t = box.text();
        (*quaterna(j))[1] = rt::is_numeric(t) ? rt::val(t) : 0;
        box.set_text(strumenti::formatta((*quaterna(j))[1]));
        registra_in_scrittura(std::string("form36.") + kEntrataQ[j] + "(" +
                              testo_piano((*quaterna(j))[1]) + ")");
    }
    *flag = -1;
    if (j <= 1) entrata_modificata = 0;
}

void Form36::sreal_LostFocus() {
    lascia_parte(0);
}
void Form36::svettx_LostFocus() {
    lascia_parte(1);
}
void Form36::svetty_LostFocus() {
    lascia_parte(2);
}
void Form36::svettz_LostFocus() {
    lascia_parte(3);
}

// Coordinate forms, units, degree entry ----------------------------------------------

void Form36::applica_regola_dms() {
    // The DMS boxes appear only with Check1 ticked, the polar form and degrees. They take the
    // place of vetty and vettz, which are hidden while they show.
    const bool dms = c("Check1").value() != 0 && polare() && gradi();
    for (const char* nome : {"grad1", "prim1", "sec1", "Label4", "Label6", "Label7", "grad2",
                             "prim2", "sec2", "Label9", "Label10", "Label11"})
        c(nome).set_visible(dms);
    c("vetty", 1).set_visible(!dms);
    c("vettz", 1).set_visible(!dms);
}

// Splits the stored y angle (quale 1) or z angle (any other value) into degrees, minutes and
// seconds. The tolerance passed to ve::mostra_dms is 5e-11 for y and 5e-9 for z.
void Form36::mostra_dms(int quale) {
    const double a = quale == 1 ? sh().vettore_y[1] : sh().vettore_z[1];
    ve::Dms d = ve::mostra_dms(a, quale == 1 ? 5e-11 : 5e-9);
    const char* n = quale == 1 ? "1" : "2";
    c(std::string("grad") + n).set_text(testo_piano(d.gradi));
    c(std::string("prim") + n).set_text(testo_piano(d.primi));
    c(std::string("sec") + n).set_text(testo_piano(d.secondi));
}

// Switches to the polar form. The labels change and the unit options are enabled even while
// recording. Values are converted only outside recording: the entry through vettoriale, and each
// stack level that is not the zero vector through ve::sferica.
void Form36::Option1_Click() {
    Shared& s = sh();
    if (in_caricamento) return;
    suono_tasto();
    c("Label1").set_caption("R");
    c("Label2").set_caption("\u00DF");
    c("Label3").set_caption("\u00F8");
    const bool registrato = registra_in_scrittura("form36.option1_click(0)");
    formatta2_ve();
    applica_regola_dms();
    c("grad_v").set_enabled(true);
    c("radian_v").set_enabled(true);
    c("Check1").set_enabled(true);
    if (registrato) return;
    // Focus goes to the x box unless a program is running.
    if (s.esecuzione_in_corso != -1) c("vettx", 1).set_focus();
    // If a conversion throws, the key sounds and the levels already converted keep their new
    // values.
    try {
        vettoriale(s.vettore_x[1], s.vettore_y[1], s.vettore_z[1]);
        for (int k = 0; k < 4; ++k) {
            ve::Terna l = livello(k);
            if (l[0] == 0 && l[1] == 0 && l[2] == 0) continue;
            ve::Terna sf = ve::sferica(l, unita());
            for (int j = 0; j < 3; ++j)
                (*pila(j))[k] = sf[j];
            mostra_livello(k);
        }
    } catch (const std::exception&) {
        svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    }
    immesso_x = immesso_y = immesso_z = -1;
}

// Switches to the cartesian form: the labels change, plain y/z boxes replace the DMS boxes, and
// the unit options are disabled while Check1 keeps its state. Outside recording, the entry and
// every stack level, zero vectors included, are converted back with ve::cartesiana.
void Form36::Option2_Click() {
    Shared& s = sh();
    if (in_caricamento) return;
    suono_tasto();
    c("Label1").set_caption("x");
    c("Label2").set_caption("y");
    c("Label3").set_caption("z");
    const bool registrato = registra_in_scrittura("form36.option2_click(0)");
    formatta2_ve();
    c("vetty", 1).set_visible(true);
    c("vettz", 1).set_visible(true);
    for (const char* nome : {"grad1", "prim1", "sec1", "Label4", "Label6", "Label7", "grad2",
                             "prim2", "sec2", "Label9", "Label10", "Label11"})
        c(nome).set_visible(false);
    c("grad_v").set_enabled(false);
    c("radian_v").set_enabled(false);
    // Writing a program records the switch without converting, as the
    // switch to the polar form does.
    if (registrato) return;
    if (s.esecuzione_in_corso != -1) c("vettx", 1).set_focus();
    try {
        // y and z are passed swapped because cartesiana swaps them back. Its parameters are (r,
        // phi, beta) and it builds {r, beta, phi}, so the stored R, ß, ø reach ve::cartesiana in
        // their stored order.
        cartesiana(s.vettore_x[1], s.vettore_z[1], s.vettore_y[1]);
        for (int k = 0; k < 4; ++k) {
            ve::Terna cc = ve::cartesiana(livello(k), unita());
            for (int j = 0; j < 3; ++j)
                (*pila(j))[k] = cc[j];
            mostra_livello(k);
        }
    } catch (const std::exception&) {
        svc::get().sound->play(rt::native_path(dir_windows() + "\\ahi.wav"));
    }
    immesso_x = immesso_y = immesso_z = -1;
}

// A zero entry stays as it is, with modulo_ve, beta_ve and fi_ve unchanged. Otherwise the
// spherical form becomes both the entry and the polar values.
void Form36::vettoriale(double x, double y, double z) {
    Shared& s = sh();
    if (x == 0 && y == 0 && z == 0) return;
    ve::Terna r = ve::sferica_immessa({x, y, z}, unita());
    modulo_ve = r[0];
    beta_ve = r[1];
    fi_ve = r[2];
    s.vettore_x[1] = r[0];
    s.vettore_y[1] = r[1];
    s.vettore_z[1] = r[2];
    mostra_entrata();
}

// The polar values modulo_ve, beta_ve and fi_ve are not touched here; only the entry and its boxes
// change.
void Form36::cartesiana(double r, double phi, double beta) {
    Shared& s = sh();
    ve::Terna c3 = ve::cartesiana({r, beta, phi}, unita());
    s.vettore_x[1] = c3[0];
    s.vettore_y[1] = c3[1];
    s.vettore_z[1] = c3[2];
    mostra_entrata();
}

// Converts the polar angles for the switch to degrees by dividing by ve::pi_180(), the factor the
// degree setting stores, which undoes grad_rad. Only y and z are angles, so x, the magnitude,
// stays. All three entry slots and all four stack levels are converted and shown again.
void Form36::rad_grad() {
    Shared& s = sh();
    const double k = ve::pi_180();
    beta_ve /= k;
    fi_ve /= k;
    for (int j = 0; j < 3; ++j) {
        s.vettore_y[j] /= k;
        s.vettore_z[j] /= k;
    }
    for (int j = 0; j < 4; ++j) {
        s.stack_vy[j] /= k;
        s.stack_vz[j] /= k;
    }
    mostra_entrata();
    for (int j = 0; j < 4; ++j)
        mostra_livello(j);
}

// The inverse of rad_grad, multiplying by the same factor for the switch to radians.
void Form36::grad_rad() {
    Shared& s = sh();
    const double k = ve::pi_180();
    beta_ve *= k;
    fi_ve *= k;
    for (int j = 0; j < 3; ++j) {
        s.vettore_y[j] *= k;
        s.vettore_z[j] *= k;
    }
    for (int j = 0; j < 4; ++j) {
        s.stack_vy[j] *= k;
        s.stack_vz[j] *= k;
    }
    mostra_entrata();
    for (int j = 0; j < 4; ++j)
        mostra_livello(j);
}

void Form36::grad_v_Click() {
    Shared& s = sh();
    // salta_click at -1 marks a selection made by leggi_stato or ling36; the click is swallowed
    // once and the flag reset.
    if (salta_click == -1) {
        salta_click = 0;
        return;
    }
    suono_tasto();
    c("Check1").set_enabled(true);
    applica_regola_dms();
    // Stored values are converted only when the unit really changes, so choosing degrees twice
    // does not divide twice.
    const bool cambia = s.radianti != 0;
    s.radianti = 0;
    s.fattore_angolo = ve::pi_180();
    // Stored angles are angles only in the polar form.
    if (cambia && polare()) rad_grad();
    tasto_unita_principale();
    // The unit change goes on the tape as one line with this symbol as the operation cell;
    // etichette_ve keeps its fourth label.
    s.testo_tape = "\u00F8";
    registra_in_scrittura("form36.grad_v_click(0)");
    const bool p = polare();
    etichette_ve = {"x", p ? "\u00DF" : "y", p ? "\u00F8" : "z", etichette_ve[3]};
    cattura_livelli();
    formatta2_singolo_ve();
}

void Form36::radian_v_Click() {
    Shared& s = sh();
    if (salta_click == -1) {
        salta_click = 0;
        return;
    }
    suono_tasto();
    // Leaving degrees hides the DMS boxes and disables Check1, since DMS entry needs degrees.
    c("Check1").set_enabled(false);
    c("vetty", 1).set_visible(true);
    c("vettz", 1).set_visible(true);
    for (const char* nome : {"grad1", "prim1", "sec1", "Label4", "Label6", "Label7", "grad2",
                             "prim2", "sec2", "Label9", "Label10", "Label11"})
        c(nome).set_visible(false);
    // As for degrees, the stack and entry are multiplied only when the unit really changes and the
    // form is polar.
    const bool cambia = s.radianti != 1;
    s.radianti = 1;
    s.fattore_angolo = 1;
    if (cambia && polare()) grad_rad();
    tasto_unita_principale();
    s.testo_tape = "Rad";
    registra_in_scrittura("form36.radian_v_click(0)");
    const bool p = polare();
    etichette_ve = {"x ", p ? "\u00DF " : "y ", p ? "\u00F8 " : "z ", etichette_ve[3]};
    cattura_livelli();
    formatta2_singolo_ve();
}

// Shows the DMS boxes when Check1 is ticked in the polar form and records the check value;
// unticking records a grad_v click instead.
void Form36::Check1_Click() {
    const bool dms = c("Check1").value() != 0 && polare();
    for (const char* nome : {"grad1", "prim1", "sec1", "Label4", "Label6", "Label7", "grad2",
                             "prim2", "sec2", "Label9", "Label10", "Label11"})
        c(nome).set_visible(dms);
    c("vetty", 1).set_visible(!dms);
    c("vettz", 1).set_visible(!dms);
    registra_in_scrittura(dms ? "form36.check1_click(" + std::to_string(c("Check1").value()) + ")"
                              : std::string("form36.grad_v_click(0)"));
}

// Rebuilds the y (quale 1) or z angle from the three DMS boxes with unisci_gradi and writes it
// into vetty or vettz. Outside loading it also becomes the stored entry value, the DMS boxes are
// redrawn from it, and the box that lost focus is recorded with its trimmed text. The component is
// then marked as entered.
void Form36::entrata_dms(int quale, const char* casella) {
    const char* n = quale == 1 ? "1" : "2";
    double a = unisci_gradi(rt::val(c(std::string("grad") + n).text()),
                            rt::val(c(std::string("prim") + n).text()),
                            rt::val(c(std::string("sec") + n).text()));
    ui::Control& box = c(quale == 1 ? "vetty" : "vettz", 1);
    box.set_text(testo_piano(a));
    if (!in_caricamento) {
        (quale == 1 ? sh().vettore_y : sh().vettore_z)[1] = a;
        // The box is rewritten in the formatted form once the value is stored.
        box.set_text(strumenti::formatta(a));
        mostra_dms(quale);
        registra_in_scrittura(std::string("form36.") + casella + "(" + rt::trim(c(casella).text()) +
                              ")");
    }
    (quale == 1 ? immesso_y : immesso_z) = -1;
}

void Form36::grad1_LostFocus() {
    entrata_dms(1, "grad1");
}
void Form36::prim1_LostFocus() {
    entrata_dms(1, "prim1");
}
void Form36::sec1_LostFocus() {
    entrata_dms(1, "sec1");
}
void Form36::grad2_LostFocus() {
    entrata_dms(2, "grad2");
}
void Form36::prim2_LostFocus() {
    entrata_dms(2, "prim2");
}
void Form36::sec2_LostFocus() {
    entrata_dms(2, "sec2");
}

}  // namespace calc
