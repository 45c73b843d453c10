/*
 * Runs a resizable notes window with a menu. Opening and saving go through scelta_file_note, which
 * stays empty until a dialog is plugged in, and then through carica_note or salva_note. Those two
 * work on the single Form3 held by the application, log a line to the main tape, and after a save
 * pass the native path to dopo_salva_note. Printing splits the text into CR LF lines and sends
 * them to the platform printer. While a dialog is open, the main window is lowered and raised
 * again only if it keeps to the top (primo_piano -1).
 */
#include "calc/engine/form3.h"

#include <algorithm>
#include <string>
#include <vector>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/testo_file.h"
#include "calc/engine/shared.h"
#include "platform/runtime/files.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"

namespace calc {

namespace {

using ui::Kind;
namespace spec = ui::spec;

constexpr std::int32_t kSfondoNote = 0xEFEFEF;
// The notes box leaves this much of the window to its frame and menu bar.
constexpr int kMargineAltezza = 675;
// Width the notes box leaves to the window frame.
constexpr int kMargineLarghezza = 105;
// A minimised window lies beyond this top.
constexpr int kCimaMinimizzata = 30000;

constexpr int kLarghezza = 4500;
// The box starts at this size minus the two margins, the same size Form_Resize would give.
constexpr int kAltezza = 3000;

// clang-format off
constexpr ui::ControlSpec kLayout[] = {
    {Kind::TextBox, "Note", -1, "", 0, 0, kLarghezza - kMargineLarghezza, kAltezza - kMargineAltezza, "", spec::Multiline, nullptr, kSfondoNote},
    {Kind::Menu, "mmenu", -1, "", 0, 0, 0, 0, "MENU"},
    {Kind::Menu, "apri", -1, "mmenu", 0, 0, 0, 0, "apri"},
    {Kind::Menu, "salva", -1, "mmenu", 0, 0, 0, 0, "salva"},
    {Kind::Menu, "copia", -1, "mmenu", 0, 0, 0, 0, "copia"},
    {Kind::Menu, "taglia", -1, "mmenu", 0, 0, 0, 0, "Taglia"},
    {Kind::Menu, "incolla", -1, "mmenu", 0, 0, 0, 0, "incolla"},
    {Kind::Menu, "stampa", -1, "mmenu", 0, 0, 0, 0, "Stampa"},
    {Kind::Menu, "linea1", -1, "mmenu", 0, 0, 0, 0, "-"},
    {Kind::Menu, "esci", -1, "mmenu", 0, 0, 0, 0, "&esci"},
};
// clang-format on

struct Voce {
    const char* nome;
    int testo;
};
// Menu captions by language text, set in the constructor and again by ling3.
constexpr Voce kVoci[] = {{"apri", 12},    {"salva", 10},    {"copia", 57}, {"taglia", 143},
                          {"incolla", 58}, {"stampa", 1141}, {"esci", 91}};

// Printed notes: Courier 10, from 40 twips left and top, after four empty
// lines.
constexpr const char* kFontStampa = "Courier";
constexpr double kPuntiStampa = 10;
constexpr double kInizioStampa = 40;
constexpr int kRigheVuote = 4;

// The lines of a text separated by CR LF; a final CR LF ends the last line.
std::vector<std::string> righe_testo(const std::string& testo) {
    // Example: "a\r\n\r\nb\r\n" gives "a", "" and "b"; an empty text gives no lines.
    std::vector<std::string> v;
    std::size_t i = 0;
    while (i < testo.size()) {
        std::size_t fine = testo.find("\r\n", i);
        if (fine == std::string::npos) {
            v.push_back(testo.substr(i));
            break;
        }
        v.push_back(testo.substr(i, fine - i));
        i = fine + 2;
    }
    return v;
}

// The main window above the others or back, while the notes ask for a file.
void principale_sopra(bool sopra) {
    // Does nothing unless the main window keeps to the top.
    if (sh().primo_piano == -1) sopra_con_principale(nullptr, sopra);
}

}  // namespace

SceltaFileNote& scelta_file_note() {
    // Until a dialog is plugged in, every choice is empty, so apri_Click and salva_Click do
    // nothing.
    static SceltaFileNote scelta = [](bool) { return std::optional<std::string>(); };
    return scelta;
}

NoteScritte& dopo_salva_note() {
    static NoteScritte dopo = [](const std::string&) {};
    return dopo;
}

bool carica_note(const std::string& percorso) {
    auto bytes = rt::read_file(rt::native_path(percorso));
    // When the file cannot be read the box is not touched, because it is cleared only after a
    // successful read.
    if (!bytes) return false;
    Form3& f = ui::app().form<Form3>();
    ui::Control& note = f.c("Note");
    note.set_text("");
    tape_operazione_principale(testo(8500) + " text");
    // The bytes are decoded, then split into lines each ending in CR LF.
    note.set_text(testo_file::righe_crlf(testo_file::decodifica(*bytes)));
    return true;
}

bool salva_note(const std::string& percorso, const rt::Seen& visto) {
    Form3& f = ui::app().form<Form3>();
    const std::string nativo = rt::native_path(percorso);
    // The previous pointer is restored whether or not the write succeeds.
    const int prima = ui::app().mouse_pointer;
    ui::app().mouse_pointer = 11;
    const bool scritto =
        rt::write_file_atomic(nativo, testo_file::codifica(f.c("Note").text() + "\r\n"), visto);
    ui::app().mouse_pointer = prima;
    // On failure there is no tape line and no notice to dopo_salva_note.
    if (!scritto) return false;
    tape_operazione_principale(testo(8503) + " text");
    dopo_salva_note()(nativo);
    return true;
}

Form3::Form3() : ui::Form("Form3") {
    set_caption("Note");
    move(0, 0, kLarghezza, kAltezza);
    build(kLayout);
    c("Note").scroll_bars = 3;
    // key_preview lets Form_KeyDown see keys typed into the box, which the Alt+Backspace shortcut
    // relies on.
    key_preview = true;
    for (const Voce& v : kVoci)
        c(v.nome).set_caption(testo(v.testo));
    c("apri").on_click = [this] { apri_Click(); };
    c("salva").on_click = [this] { salva_Click(); };
    c("copia").on_click = [this] { copia_Click(); };
    c("taglia").on_click = [this] { taglia_Click(); };
    c("incolla").on_click = [this] { incolla_Click(); };
    c("stampa").on_click = [this] { stampa_Click(); };
    c("esci").on_click = [this] { esci_Click(); };
}

void Form3::ling3() {
    for (const Voce& v : kVoci)
        c(v.nome).set_caption(testo(v.testo));
    help_context = sh().offset_lingua + 15000;
}

void Form3::Form_Activate() {
    sopra_con_principale(this, sh().primo_piano == -1);
    ling3();
}

void Form3::Form_Resize() {
    // Nothing is resized while minimised, whether shown by window_state 1 or by a top beyond
    // kCimaMinimizzata.
    if (window_state == 1 || top() > kCimaMinimizzata) return;
    ui::Control& note = c("Note");
    // The size is clamped at 0: a window 500 high gives the box height 0 instead of a negative
    // one.
    note.set_height(std::max(0, height() - kMargineAltezza));
    note.set_width(std::max(0, width() - kMargineLarghezza));
}

void Form3::Form_Unload(int&) {
    // Clearing the flag lets the rest of the program see the notes window as closed.
    sh().finestra_note = 0;
}

void Form3::Form_KeyDown(int& key_code, int shift) {
    // Alt+Backspace prints, as the menu's shortcut.
    if (key_code == ui::key::Back && (shift & ui::kAltMask) != 0) {
        // Zeroing the key keeps the Backspace from reaching the box.
        key_code = 0;
        stampa_Click();
    }
}

void Form3::apri_Click() {
    // The main window is raised again even when the dialog is cancelled.
    principale_sopra(false);
    if (auto scelto = scelta_file_note()(false)) {
        const std::string& percorso = scelto->percorso;
        leggi_o_avvisa(percorso, [&] { return carica_note(percorso); });
    }
    principale_sopra(true);
}

void Form3::salva_Click() {
    principale_sopra(false);
    if (auto scelto = scelta_file_note()(true)) {
        const FileScelto& f = *scelto;
        // The save goes over the file only as the dialog saw it (f.visto).
        scrivi_o_avvisa(f.percorso, [&] { return salva_note(f.percorso, f.visto); });
    }
    principale_sopra(true);
}

void Form3::copia_Click() {
    svc::Clipboard& appunti = *svc::get().clipboard;
    appunti.set_text("");
    appunti.set_text(c("Note").sel_text());
}

void Form3::taglia_Click() {
    copia_Click();
    // A cut is a copy followed by replacing the selection with empty text.
    c("Note").set_sel_text("");
}

void Form3::incolla_Click() {
    c("Note").set_sel_text(svc::get().clipboard->text());
}

void Form3::stampa_Click() {
    svc::Printer* stampante = svc::get().printer.get();
    if (stampante == nullptr) {
        ui::msgbox("Printer error");
        return;
    }
    stampante->begin_document("Note");
    stampante->set_font(kFontStampa, kPuntiStampa, false);
    stampante->set_start(kInizioStampa, kInizioStampa);
    for (int i = 0; i < kRigheVuote; ++i)
        stampante->print_line({});
    for (const std::string& riga : righe_testo(c("Note").text())) {
        svc::PrintLine linea;
        // An empty line is still printed as an empty PrintLine, so blank lines keep their place.
        if (!riga.empty()) linea.push_back({svc::PrintPiece::At::Twips, 0, riga});
        stampante->print_line(linea);
    }
    const svc::PrintOutcome esito = stampante->end_document();
    // An empty destination is reported as a printer error; output sent to a file shows its
    // destination.
    if (esito.destination.empty())
        ui::msgbox("Printer error");
    else if (esito.to_file)
        ui::msgbox(esito.destination);
}

void Form3::esci_Click() {
    unload();
    // finestra_note is cleared here as well as in Form_Unload, and the focus then goes to the main
    // window if it is loaded.
    sh().finestra_note = 0;
    if (Form1* f = principale_caricata()) f->set_focus();
}

}  // namespace calc
