#include "alarms/runtime/avviso.h"

#include <algorithm>
#include <cmath>

#include "alarms/model/suite.h"
#include "platform/ui/application.h"

namespace alarms {

namespace {

using ui::Kind;
namespace sp = ui::spec;

// Places and sizes in twips: the sign on the left, the text beside it, OK
// under it; the width fixed, the height from the text's lines.
constexpr int kLarghezza = 8400, kTestoX = 960, kTestoY = 240, kTestoL = 7200, kMargine = 240;
constexpr int kOkL = 1092, kOkA = 372;

const ui::ControlSpec kLayout[] = {
    {Kind::Picture, "segno", -1, "", 240, 240, 480, 480, ""},
    {Kind::Label, "testo", -1, "", kTestoX, kTestoY, kTestoL, 480, "",
     sp::WordWrap | sp::Transparent},
    {Kind::Button, "ok", -1, "", (kLarghezza - kOkL) / 2, 840, kOkL, kOkA, "OK",
     sp::Default | sp::Cancel},
};

// The width a line of the text takes at most: a little less than the
// label's, as the text's width is an estimate from the font size.
constexpr double kRigaL = kTestoL * 0.85;

// The longest start of `parola` that fits the line, broken after a "/" where
// one is (a path goes on at its next name), else anywhere; one character at
// least.
std::size_t taglio(const ui::Control& etichetta, const std::string& parola) {
    std::size_t entra = 0, barra = 0;
    for (std::size_t i = 1; i <= parola.size(); ++i) {
        // A character of several bytes is never cut.
        if (i < parola.size() && (static_cast<unsigned char>(parola[i]) & 0xC0) == 0x80) continue;
        if (etichetta.text_width(parola.substr(0, i)) > kRigaL) break;
        entra = i;
        if (parola[i - 1] == '/') barra = i;
    }
    if (entra == 0) {
        entra = 1;
        while (entra < parola.size() && (static_cast<unsigned char>(parola[entra]) & 0xC0) == 0x80)
            ++entra;
    }
    return barra != 0 && entra < parola.size() ? barra : entra;
}

// The text as the label shows it: a word wider than the label (a long path)
// cut into lines of its own, so that none of it runs past the edge; the
// label wraps the rest between words.
std::string a_capo(const ui::Control& etichetta, const std::string& testo) {
    std::string fuori;
    std::size_t inizio = 0;
    while (inizio <= testo.size()) {
        std::size_t fine = testo.find_first_of(" \n", inizio);
        if (fine == std::string::npos) fine = testo.size();
        std::string parola = testo.substr(inizio, fine - inizio);
        while (etichetta.text_width(parola) > kRigaL) {
            const std::size_t n = taglio(etichetta, parola);
            fuori += parola.substr(0, n) + "\n";
            parola = parola.substr(n);
        }
        fuori += parola;
        if (fine < testo.size()) fuori += testo[fine];
        inizio = fine + 1;
    }
    return fuori;
}

// The lines the label takes at its width: each of the text's lines, wrapped
// between words as the label wraps them.
int righe(const ui::Control& etichetta, const std::string& testo) {
    int n = 0;
    std::size_t inizio = 0;
    while (true) {
        const std::size_t fine = testo.find('\n', inizio);
        const std::string riga = testo.substr(inizio, fine - inizio);
        std::string piena;
        int qui = 1;
        std::size_t p = 0;
        while (p <= riga.size()) {
            std::size_t q = riga.find(' ', p);
            if (q == std::string::npos) q = riga.size();
            const std::string parola = riga.substr(p, q - p);
            const std::string prova = piena.empty() ? parola : piena + " " + parola;
            if (!piena.empty() && etichetta.text_width(prova) > kTestoL) {
                ++qui;
                piena = parola;
            } else {
                piena = prova;
            }
            p = q + 1;
        }
        n += qui;
        if (fine == std::string::npos) break;
        inizio = fine + 1;
    }
    return n;
}

}  // namespace

Avviso::Avviso(const std::string& nome, const std::string& titolo) : ui::Form(nome) {
    build(kLayout);
    set_caption(titolo);
    border_style = 3;
    min_button = false;
    max_button = false;
    // An exclamation mark in a yellow disc.
    ui::Control& segno = c("segno");
    segno.fill_solid = true;
    segno.fill_color = 0x00D7FF;
    segno.circle(240, 240, 220, 0x000000);
    ui::DrawOp punto;
    punto.type = ui::DrawOp::Text;
    punto.x1 = 200;
    punto.y1 = 60;
    punto.text = "!";
    punto.font = ui::Font{"MS Sans Serif", 12, true};
    segno.add_draw_op(punto);
    c("ok").on_click = [this] { unload(); };
    move(0, 0, kLarghezza + frame_width(), 1400 + frame_height());
    set_visible(false);
}

void Avviso::mostra(const std::string& testo) {
    testo_ = testo;
    // OK in the language the text was written in, as a message box says it.
    const std::string ok = ui::button_word(1);
    c("ok").set_caption(ok.empty() ? "OK" : ok);
    ui::Control& etichetta = c("testo");
    const std::string mostrato = a_capo(etichetta, testo);
    const int altezza =
        static_cast<int>(std::ceil(righe(etichetta, mostrato) * etichetta.text_height("x") * 1.25));
    etichetta.set_height(altezza);
    etichetta.set_caption(mostrato);
    const int ok_y = kTestoY + std::max(altezza, 480) + kMargine;
    c("ok").set_top(ok_y);
    set_height(ok_y + kOkA + kMargine + frame_height());
    // In the middle of the screen, where a message box shows.
    const auto& a = ui::app();
    set_left(std::max(0, (a.screen_width() - width()) / 2));
    set_top(std::max(0, (a.screen_height() - height()) / 2));
    if (!visible()) show();
}

}  // namespace alarms
