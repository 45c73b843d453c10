#include "alarms/runtime/avviso.h"

#include <algorithm>
#include <cmath>

#include "alarms/model/suite.h"
#include "platform/ui/application.h"

namespace alarms::mon {

namespace {

using ui::Kind;
namespace sp = ui::spec;

// Places and sizes in twips: the sign on the left, the text beside it, OK
// under it; the width fixed, the height from the text's lines.
constexpr int kLarghezza = 8400, kTestoX = 960, kTestoY = 240, kTestoL = 7200, kMargine = 240;
constexpr int kOkL = 1092, kOkA = 372;

const ui::ControlSpec kLayout[] = {
    {Kind::Picture, "segno", -1, "", 240, 240, 480, 480, ""},
    {Kind::Label, "testo", -1, "", kTestoX, kTestoY, kTestoL, 480, "", sp::WordWrap | sp::Transparent},
    {Kind::Button, "ok", -1, "", (kLarghezza - kOkL) / 2, 840, kOkL, kOkA, "OK",
     sp::Default | sp::Cancel},
};

// The lines the label takes at its width: each of the text's lines, wrapped.
int righe(const ui::Control& etichetta, const std::string& testo) {
    int n = 0;
    std::size_t inizio = 0;
    while (true) {
        const std::size_t fine = testo.find('\n', inizio);
        const std::string riga = testo.substr(inizio, fine - inizio);
        n += std::max(1, static_cast<int>(std::ceil(etichetta.text_width(riga) / kTestoL)));
        if (fine == std::string::npos) break;
        inizio = fine + 1;
    }
    return n;
}

}  // namespace

AvvisoTempallo::AvvisoTempallo(const std::string& nome) : ui::Form(nome) {
    build(kLayout);
    set_caption("Tempallo");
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

void AvvisoTempallo::mostra(const std::string& testo) {
    testo_ = testo;
    ui::Control& etichetta = c("testo");
    const int altezza = static_cast<int>(std::ceil(righe(etichetta, testo) * etichetta.text_height("x") * 1.25));
    etichetta.set_height(altezza);
    etichetta.set_caption(testo);
    const int ok_y = kTestoY + std::max(altezza, 480) + kMargine;
    c("ok").set_top(ok_y);
    set_height(ok_y + kOkA + kMargine + frame_height());
    // In the middle of the screen, where a message box shows.
    const auto& a = ui::app();
    set_left(std::max(0, (a.screen_width() - width()) / 2));
    set_top(std::max(0, (a.screen_height() - height()) / 2));
    if (!visible()) show();
}

}  // namespace alarms::mon
