#include "calc/formula/grafico_stampa.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/codepage.h"
#include "platform/runtime/numtext.h"

namespace calc::formula {

namespace {

constexpr const char* kCarattere = "Times New Roman";
constexpr const char* kTitolo = "Quorvant - ";
constexpr const char* kDocumento = "Quorvant";

// The colours of the series' curves after the first, in turn.
constexpr std::int32_t kColoriSerie[] = {255, 65280, 164000, 94000, 16711935};
constexpr std::int32_t kPrimoColore = 16711680;
constexpr std::int32_t kNero = 0;
constexpr std::int32_t kRossoPunti = 255;

constexpr const char* kNomiRegistri[] = {"a = ", "b = ", "c = ", "d = ", "f = ", "g = ", "h = "};

std::int32_t rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

std::string senza_spazi(std::string t) {
    t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
    return t;
}

// The page's drawing begins a document when none is open, and draws in the
// page's own coordinates whatever another print left.
void apri(svc::Printer& p) {
    if (!p.in_document()) p.begin_document(kDocumento);
    p.set_origin(kBordoPagina, kBordoPagina);
}

// The picture's grid doubled, in four times as many cells: the lines that
// fall on the picture's grid lines are the darkest and stick out furthest as
// ticks, the halves between them lighter, the quarters lightest and without ticks.
void griglia_pagina(svc::Printer& p) {
    apri(p);
    p.set_font(kCarattere, 10, false);
    p.current_x = 40;
    p.current_y = 40;
    for (int i = 4; i <= 44; ++i) {
        const double y = 118.125 * i - 200;
        const double x = 520 + 173.125 * i;
        if (i % 2 == 1) {
            p.line(1212.5, y, 8137.5, y, rgb(210, 210, 210));
            p.line(x, 272.5, x, 4997.5, rgb(210, 210, 210));
        } else if (i % 4 == 0) {
            p.line(1040, y, 8137.5, y, rgb(140, 140, 140));
            p.line(x, 272.5, x, 5217.5, rgb(140, 140, 140));
        } else {
            p.line(1120, y, 8137.5, y, rgb(190, 190, 190));
            p.line(x, 272.5, x, 5137.5, rgb(190, 190, 190));
        }
    }
}

// Six labels under the x axis and six beside the y axis, the last at the
// limits' maximum.
void etichette_pagina(svc::Printer& p, const Limiti& l) {
    apri(p);
    p.set_font(kCarattere, 9, false);
    const double dx = (l.x_max - l.x_min) / 10;
    const double dy = (l.y_max - l.y_min) / 10;
    for (int k = 0; k <= 5; ++k) {
        const double vx = l.x_min + 2 * k * dx;
        std::string tx = rt::format(vx, "##0.000");
        if (rt::utf8_length(tx) > 6) tx = rt::format(vx, "0.00E+#0;-0.#E+#0;0.#E-#0");
        tx = senza_spazi(tx);
        p.current_x =
            2 * (346.25 * (2 * k + 1) + 120 - 20.0 * static_cast<double>(rt::utf8_length(tx))) +
            400;
        p.current_y = 5420;
        p.print_text(tx);

        const double vy = l.y_min + 2 * k * dy;
        std::string ty = rt::format(vy, "#0.000");
        if (std::fabs(rt::val(ty)) > 99) ty = rt::format(vy, "0.0E+#0;-0.00E+#0;0.0E-#0");
        p.current_x = 150;
        p.current_y = 2 * (2620 - 236.25 * (2 * k + 1)) + 150;
        p.print_text(senza_spazi(ty));
    }
}

// The title above the grid; it begins a series in its first colour.
void titolo_pagina(svc::Printer& p, bool adattamento, StatoStampa& s) {
    apri(p);
    // A fit's title keeps the size the page is in, which is the legend's.
    const double punti = adattamento ? 10 : 12;
    p.set_origin(kBordoPagina, kBordoTitolo);
    p.current_x = 40;
    p.current_y = 40;
    p.set_font(kCarattere, punti, true);
    p.print_text(kTitolo);
    p.set_font(kCarattere, punti, false);
    p.set_origin(kBordoPagina, kBordoPagina);
    s.colore_stampa = kPrimoColore;
}

// The data points of a fit: red filled dots.
void punti_pagina(svc::Printer& p, const Limiti& l, const std::vector<Punto>& punti) {
    apri(p);
    for (const Punto& q : punti) {
        p.draw_width = 3;
        p.fill_solid = true;
        p.fill_color = kRossoPunti;
        p.circle(2 * px(l, q.x), 2 * py(l, q.y), 25, kRossoPunti);
        p.draw_width = 1;
        p.fill_solid = false;
    }
}

// The curve in the series' colour: solid segments one dot wide, the
// picture's dotted segments as plain lines two dots wide; with overlay each
// plotted point also as a black point.
void curva_pagina(svc::Printer& p, const std::vector<Disegno>& curva, bool sovrapponi,
                  std::int32_t colore) {
    apri(p);
    for (const Disegno& d : curva) {
        switch (d.tratto) {
            case Tratto::punto:
                if (sovrapponi) p.pset(2 * d.x0, 2 * d.y0, kNero);
                break;
            case Tratto::pieno:
                p.line(2 * d.x0, 2 * d.y0, 2 * d.x1, 2 * d.y1, colore);
                p.draw_width = 1;
                break;
            case Tratto::punteggiato:
                p.draw_width = 2;
                p.line(2 * d.x0, 2 * d.y0, 2 * d.x1, 2 * d.y1, colore);
                p.draw_width = 1;
                break;
            case Tratto::linea:  // the picture's grid: the page has its own
                break;
        }
    }
}

// The curve's legend row: a stroke in its colour, the formula (with the r
// squared of a fit) and, under it in a smaller size, the register values.
void legenda_pagina(svc::Printer& p, const CorsaGrafico& c, StatoStampa& s) {
    apri(p);
    p.set_font(kCarattere, 10, false);
    std::string testo = rt::left(c.formula, 86);
    p.draw_width = 2;
    p.line(40, s.riga_legenda + 120, 440, s.riga_legenda + 120, s.colore_stampa);
    p.draw_width = 1;
    p.current_x = 550;
    p.current_y = s.riga_legenda;
    if (c.adattamento) testo += "    precisione: " + c.precisione;
    p.print_text(testo);

    std::string registri;
    for (std::size_t k = 0; k < std::size(kNomiRegistri) && k < c.registri.size(); ++k) {
        if (c.registri[k].empty()) continue;
        registri += kNomiRegistri[k] + rt::left(c.registri[k], 15) + "   ";
    }
    if (!registri.empty()) {
        p.current_x = 550;
        s.riga_legenda = rt::cint(s.riga_legenda + c.altezza_testo + 16);
        p.current_y = s.riga_legenda;
        p.set_font(kCarattere, 8, false);
        p.print_text(registri);
        p.set_font(kCarattere, 10, false);
    }
    s.riga_legenda = rt::cint(s.riga_legenda + c.altezza_testo + 20);

    s.conta_colori = static_cast<std::int16_t>(std::clamp<int>(s.conta_colori, 0, 4) + 1);
    s.colore_stampa = kColoriSerie[s.conta_colori - 1];
    if (s.conta_colori == 5) s.conta_colori = 0;
    p.set_font(kCarattere, 10, false);
}

}  // namespace

std::optional<svc::PrintOutcome> stampa_grafico(svc::Printer& p, const CorsaGrafico& c,
                                                StatoStampa& s) {
    // Without overlay the run clears the picture and starts a new series.
    const bool da_capo = !c.sovrapponi && !c.zero_successivo;
    if (da_capo) s.conta_colori = 0;
    if (c.stampa) {
        if (da_capo && !c.x_vuoti) griglia_pagina(p);
        if (!c.adattamento) {
            if (c.tracciato && !c.sovrapponi) {
                etichette_pagina(p, c.limiti);
                titolo_pagina(p, false, s);
            }
        } else {
            if (c.adattato && !c.sovrapponi) titolo_pagina(p, true, s);
            if (c.tracciato) {
                etichette_pagina(p, c.limiti);
                punti_pagina(p, c.limiti, c.punti);
            }
        }
        if (c.tracciato) curva_pagina(p, c.curva, c.sovrapponi, s.colore_stampa);
    }
    if (!c.fine) return std::nullopt;
    if (!c.sovrapponi) s.riga_legenda = kPrimaRigaLegenda;
    if (!c.stampa) return std::nullopt;
    legenda_pagina(p, c, s);
    if (c.tieni_pagina) return std::nullopt;
    return p.end_document();
}

std::optional<svc::PrintOutcome> chiudi_pagina(svc::Printer& p) {
    if (!p.in_document()) return std::nullopt;
    return p.end_document();
}

}  // namespace calc::formula
