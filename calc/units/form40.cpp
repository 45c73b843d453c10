/*
 * Keeps a list of physical constants read from the constants file. The user can add or change one
 * from two boxes, and a double-click copies a constant's value to the clipboard and logs it on the
 * tape. radurove rebuilds both righe_ and the list after loading and after each successful write,
 * filling them in the same order. As a result, a list position, a recorded program argument and an
 * index into righe_ all point to the same line. The program runner replays the exit and
 * double-click lines, and the listing shows their text.
 */
#include "calc/units/form40.h"

#include <algorithm>
#include <optional>

#include "calc/engine/avvisi_file.h"
#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/files.h"
#include "platform/runtime/numtext.h"
#include "platform/services/services.h"
#include "platform/ui/application.h"
#include "platform/ui/placement.h"

namespace calc {

namespace {

using ui::Kind;
namespace fl = ui::spec;

constexpr const char* kApp = "Quorvant";
// Upper limits, in the units larghezza measures in, for the name and value boxes; typing past a
// limit clears the box.
constexpr double kNomeMassimo = 2540;
constexpr double kValoreMassimo = 1660;

const ui::Font kEtichetta{"MS Sans Serif", 9.6, true, false, true};

// clang-format off
const ui::ControlSpec kLayout[] = {
    {Kind::ListBox, "List1", -1, "", 60, 60, 4965, 4200, "", 0, nullptr, 0xC6F2FD, 0x1B1E21},
    {Kind::Label, "Label1", -1, "", 60, 4320, 4965, 285, "National Institute of Standards",
     fl::AlignCenter | fl::Transparent, &kEtichetta, -1, 0xC00000},
    {Kind::Button, "aggiungi", -1, "", 60, 4680, 1300, 375, "Aggiungi"},
    {Kind::Button, "cambia", -1, "", 1440, 4680, 1300, 375, "Cambia", fl::Disabled},
    {Kind::Button, "esci", -1, "", 3725, 4680, 1300, 375, "EXIT"},
    {Kind::TextBox, "Text1", -1, "", 60, 5100, 2775, 315, ""},
    {Kind::TextBox, "Text2", -1, "", 2895, 5100, 1660, 315, ""},
};
// clang-format on

void riga_tape(const std::string& testo_operazione) {
    // Does nothing unless the tape is on (-1). When the main window is not loaded, the text is
    // stored but not printed.
    Shared& s = sh();
    if (s.tape_acceso != -1) return;
    s.testo_tape = testo_operazione;
    if (Form1* f = principale_caricata()) f->formatta2_singolo();
}

// The constants file; a file that is there but cannot be read lists
// nothing, after text 4025 (adding and changing read it again, and refuse
// while it cannot be read).
rt::Bytes leggi_file() {
    // bytes stays empty unless the reader succeeded, so a failed read gives an empty Bytes and an
    // empty list.
    std::optional<rt::Bytes> bytes;
    leggi_o_avvisa(misure::percorso_costanti(), [&] {
        bytes = misure::file_costanti();
        return bytes.has_value();
    });
    return bytes ? std::move(*bytes) : rt::Bytes{};
}

// The same check as the measures window's: round half to even, then reject a NaN or any value
// outside 0 to limite - 1 with error 9.
int indice(std::string_view argomento, int limite) {
    double v = 0;
    try {
        v = rt::round_even(rt::val(argomento));
    } catch (const rt::RuntimeError&) {
        rt::raise(rt::kSubscript);
    }
    if (!(v >= 0 && v < limite)) rt::raise(rt::kSubscript);
    return static_cast<int>(v);
}

}  // namespace

// One measurer is shared by every caller; it starts unset, and while it is unset larghezza falls
// back to the list's own text widths.
misure::MisuraTesto& misura_costanti() {
    static misure::MisuraTesto misura;
    return misura;
}

// The address is read from settings, with the default written here when none is stored.
std::string indirizzo_costanti() {
    return svc::get().store->get(kApp, "costanti", "indirizzo",
                                 "https://physics.nist.gov/cuu/Constants/");
}

Form40::Form40() : ui::Form("Form40") {
    build(kLayout);
    border_style = 1;
    min_button = false;
    max_button = false;
    set_caption("Costanti");
    // The frame is added to 5088 by 5448 so that the inside area holds the layout.
    move(0, 0, 5088 + frame_width(), 5448 + frame_height());
    ui::Control& lista = c("List1");
    lista.on_click = [this] { List1_Click(); };
    lista.on_dbl_click = [this] { List1_DblClick(); };
    c("Text1").on_change = [this] { Text1_Change(); };
    c("Text2").on_change = [this] { Text2_Change(); };
    c("aggiungi").on_click = [this] { aggiungi_Click(); };
    c("cambia").on_click = [this] { cambia_Click(); };
    c("esci").on_click = [this] { esci_Click(); };
    c("Label1").on_click = [this] { Label1_Click(); };
    c("Label1").mouse_pointer = 99;
}

double Form40::larghezza(const std::string& testo) {
    if (auto& m = misura_costanti()) return m(testo);
    return c("List1").text_width(testo);
}

void Form40::Form_Load() {
    // Where the window system puts it: beside the main window and the open
    // windows. The opener that has a place of its own for it moves it there.
    if (const Form1* principale = principale_caricata()) ui::place_beside(*this, *principale);
    // The list is filled at load. "cambia" stays disabled until a line is clicked.
    radurove();
    c("cambia").set_enabled(false);
}

void Form40::Form_Activate() {
    ling40();
}

void Form40::ling40() {
    set_caption(testo(9));
    c("cambia").set_caption(testo(7));
    c("aggiungi").set_caption(testo(8));
}

void Form40::Form_Unload(int& /*cancel*/) {
    // The place is saved only while the window is visible and its window_state is not 1.
    if (!visible() || window_state == 1) return;
    salva_posto(*this, "K_vert", "K_orr");
}

void Form40::radurove() {
    ui::Control& lista = c("List1");
    lista.clear();
    righe_.clear();
    auto misura = [this](const std::string& t) { return larghezza(t); };
    for (const misure::Costante& k : misure::leggi_costanti(leggi_file())) {
        Riga r;
        r.record = k.record;
        // linea_costante also stores in giunzione the position of the one character that separates
        // name from value; List1_DblClick and the listing split the line there.
        r.testo = misure::linea_costante(k, misura, &r.giunzione);
        righe_.push_back(std::move(r));
    }
    // The list keeps its lines in alphabetical order of the whole line.
    std::stable_sort(righe_.begin(), righe_.end(), [](const Riga& a, const Riga& b) {
        return rt::lcase(a.testo) < rt::lcase(b.testo);
    });
    for (std::size_t i = 0; i < righe_.size(); ++i) {
        lista.add_item(righe_[i].testo);
        // Assumes add_item appends, so that item i carries the record of righe_[i].
        lista.item_data[i] = righe_[i].record;
    }
}

void Form40::List1_Click() {
    c("cambia").set_enabled(true);
}

void Form40::Text1_Change() {
    ui::Control& t = c("Text1");
    if (larghezza(t.text()) > kNomeMassimo) t.set_text("");
}

void Form40::Text2_Change() {
    ui::Control& t = c("Text2");
    if (larghezza(t.text()) > kValoreMassimo) t.set_text("");
}

void Form40::aggiungi_Click() {
    ui::Control& nome = c("Text1");
    ui::Control& valore = c("Text2");
    // With either box empty, nothing happens and no key sound plays.
    if (nome.text().empty() || valore.text().empty()) return;
    suono_tasto();
    // The record is built from the text as typed; only afterwards is the value box trimmed and cut
    // to kValoreCostante characters, and it keeps that cut text if the write fails.
    const std::string record = misure::record_costante(nome.text(), valore.text());
    valore.set_text(rt::left(rt::trim(valore.text()), misure::kValoreCostante));
    // The file stays as it was, and so do the boxes, for another try.
    if (!scrivi_o_avvisa(misure::percorso_costanti(),
                         [&] { return misure::aggiungi_costante(record); }))
        return;
    nome.set_text("");
    valore.set_text("");
    radurove();
}

void Form40::cambia_Click() {
    ui::Control& lista = c("List1");
    ui::Control& nome = c("Text1");
    ui::Control& valore = c("Text2");
    const int i = lista.list_index();
    // Needs a selected line that lies inside righe_, and text in both boxes.
    if (i < 0 || i >= static_cast<int>(righe_.size()) || nome.text().empty() ||
        valore.text().empty())
        return;
    suono_tasto();
    const std::string record = misure::record_costante(nome.text(), valore.text());
    valore.set_text(rt::left(rt::trim(valore.text()), misure::kValoreCostante));
    if (!scrivi_o_avvisa(misure::percorso_costanti(),
                         [&] { return misure::cambia_costante(righe_[i].record, record); }))
        return;
    nome.set_text("");
    valore.set_text("");
    radurove();
}

void Form40::List1_DblClick() {
    const int i = c("List1").list_index();
    if (i < 0 || i >= static_cast<int>(righe_.size())) return;
    suono_tasto();
    const Riga& r = righe_[i];
    // With giunzione 5, the name is characters 0 to 4 and the value is everything after character
    // 5.
    const std::string nome = r.testo.substr(0, r.giunzione);
    const std::string valore = r.testo.substr(r.giunzione + 1);
    auto& appunti = *svc::get().clipboard;
    appunti.set_text("");
    appunti.set_text(valore);
    riga_tape(nome + " K");
    // Text 57 followed by at most the first 35 characters of the value, trimmed. The listing shows
    // the same text for a "list1" line.
    riga_tape(testo(57) + ": " + rt::trim(rt::left(valore, 35)) + " K");
    // Two lines are recorded with the same index. The runner acts only on "list1", which selects
    // the line and repeats the double-click; "list1_click" is only listed, as the constant's name.
    registra_in_scrittura([&] {
        return std::vector<std::string>{"form40.list1_click(" + rt::cstr(i) + ")",
                                        "form40.list1(" + rt::cstr(i) + ")"};
    });
}

void Form40::esci_Click() {
    suono_tasto();
    riga_tape(c("esci").caption() + " K");
    registra_in_scrittura("form40.esci()");
    unload();
}

void Form40::Label1_Click() {
    apri_documento(this, indirizzo_costanti());
}

bool esegui_linea_form40(std::string_view nome_grezzo, std::string_view argomento) {
    const std::string nome = rt::lcase(rt::trim(nome_grezzo));
    if (nome.rfind("form40", 0) != 0) return false;
    // Any other "form40" name, "form40.list1_click" included, is accepted and does nothing.
    if (nome == "form40.esci") {
        ui::app().form<Form40>().esci_Click();
    } else if (nome == "form40.list1") {
        Form40& f = ui::app().form<Form40>();
        ui::Control& lista = f.c("List1");
        lista.set_list_index(indice(argomento, lista.list_count()));
        f.List1_DblClick();
    }
    return true;
}

std::string testo_listato_form40(std::string_view nome_grezzo, std::string_view argomento) {
    const std::string nome = rt::lcase(rt::trim(nome_grezzo));
    // A fixed text, not the button's current caption.
    if (nome == "form40.esci") return "EXIT K";
    if (nome != "form40.list1" && nome != "form40.list1_click") return {};
    Form40& f = ui::app().form<Form40>();
    try {
        // indice rejects an index outside righe_ before at() is reached, and the catch turns that
        // into empty text.
        const auto& r = f.righe().at(
            static_cast<std::size_t>(indice(argomento, static_cast<int>(f.righe().size()))));
        if (nome == "form40.list1_click") return r.testo.substr(0, r.giunzione);
        return rt::trim(rt::left(r.testo.substr(r.giunzione + 1), 35));
    } catch (const rt::RuntimeError&) {
        return {};
    }
}

}  // namespace calc
