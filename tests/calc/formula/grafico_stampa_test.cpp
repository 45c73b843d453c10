// The printed page of a plot through the recording printer: grid, labels,
// title, curve, data points, legend rows and the colours of overlaid curves,
// all in twips of the printable area (the page's drawing origin is 1800
// twips in from its left and top edges, the title's 1200 from the top).
#include "calc/formula/grafico_stampa.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"

namespace calc::formula {
namespace {

using svc::PageOp;

constexpr double kO = 1800;  // where the page's x = 0 and y = 0 lie
constexpr std::int32_t kBlu = 16711680, kRosso = 255, kVerde = 65280, kMagenta = 16711935;

PageOp linea(double x1, double y1, double x2, double y2, std::int32_t colore, int spessore = 1) {
    PageOp op;
    op.x1 = x1 + kO;
    op.y1 = y1 + kO;
    op.x2 = x2 + kO;
    op.y2 = y2 + kO;
    op.color = colore;
    op.width = spessore;
    return op;
}

PageOp testo(double x, double y, const std::string& t, double punti, bool neretto = false,
             double cima = kO) {
    PageOp op;
    op.type = PageOp::Text;
    op.x1 = op.x2 = x + kO;
    op.y1 = y + cima;
    op.y2 = op.y1 + punti * 20;
    op.text = t;
    op.font = "Times New Roman";
    op.points = punti;
    op.bold = neretto;
    return op;
}

std::int32_t grigio(int v) {
    return v | (v << 8) | (v << 16);
}

class PaginaGrafico : public ::testing::Test {
  protected:
    void SetUp() override { rt::set_number_marks({",", "."}); }

    // A run of function mode that plotted to the end, printing.
    static CorsaGrafico funzione(Limiti l = {-1, 1, -2, 2}) {
        CorsaGrafico c;
        c.stampa = true;
        c.tracciato = true;
        c.limiti = l;
        c.formula = "sin(x)";
        c.registri.assign(7, "");
        return c;
    }
    std::optional<svc::PrintOutcome> stampa(const CorsaGrafico& c) {
        return stampa_grafico(stampante_, c, stato_);
    }
    const std::vector<PageOp>& pagina() { return stampante_.documents.back().drawings.back(); }
    std::vector<PageOp> di_tipo(PageOp::Type tipo) {
        std::vector<PageOp> out;
        for (const PageOp& op : pagina())
            if (op.type == tipo) out.push_back(op);
        return out;
    }

    svc::FakePrinter stampante_;
    StatoStampa stato_;
};

// The picture's grid doubled and split in four: 41 lines each way; the lines
// on the picture's own grid dark and long, the halves medium, the quarters
// light and without ticks.
TEST_F(PaginaGrafico, TheGridHasFortyCellsEachWay) {
    CorsaGrafico c = funzione();
    c.tracciato = false;  // a limit check failed: grid and legend only
    stampa(c);
    ASSERT_EQ(stampante_.documents.size(), 1u);
    std::vector<PageOp> linee = di_tipo(PageOp::Line);
    ASSERT_EQ(linee.size(), 82u + 1u);  // the grid and the legend's stroke
    struct Riga {
        int i;
        PageOp orizzontale, verticale;
    } righe[] = {
        {4, linea(1040, 272.5, 8137.5, 272.5, grigio(140)),
         linea(1212.5, 272.5, 1212.5, 5217.5, grigio(140))},
        {5, linea(1212.5, 390.625, 8137.5, 390.625, grigio(210)),
         linea(1385.625, 272.5, 1385.625, 4997.5, grigio(210))},
        {6, linea(1120, 508.75, 8137.5, 508.75, grigio(190)),
         linea(1558.75, 272.5, 1558.75, 5137.5, grigio(190))},
        {24, linea(1040, 2635, 8137.5, 2635, grigio(140)),
         linea(4675, 272.5, 4675, 5217.5, grigio(140))},
        {43, linea(1212.5, 4879.375, 8137.5, 4879.375, grigio(210)),
         linea(7964.375, 272.5, 7964.375, 4997.5, grigio(210))},
        {44, linea(1040, 4997.5, 8137.5, 4997.5, grigio(140)),
         linea(8137.5, 272.5, 8137.5, 5217.5, grigio(140))},
    };
    for (const Riga& r : righe) {
        SCOPED_TRACE(r.i);
        EXPECT_EQ(linee[2 * (r.i - 4)], r.orizzontale);
        EXPECT_EQ(linee[2 * (r.i - 4) + 1], r.verticale);
    }
    int scuri = 0, medi = 0, chiari = 0;
    for (int i = 0; i < 82; ++i) {
        scuri += linee[i].color == grigio(140);
        medi += linee[i].color == grigio(190);
        chiari += linee[i].color == grigio(210);
    }
    EXPECT_EQ(scuri, 22);
    EXPECT_EQ(medi, 20);
    EXPECT_EQ(chiari, 40);
}

// No grid when both x boxes are empty (fitting mode after loading), with
// overlay, or when the run goes on with a zero search.
TEST_F(PaginaGrafico, NoGridWithoutXLimitsOrWhenDrawnOver) {
    for (int caso = 0; caso < 3; ++caso) {
        SCOPED_TRACE(caso);
        svc::FakePrinter stampante;
        StatoStampa stato;
        CorsaGrafico c = funzione();
        c.tracciato = false;
        c.x_vuoti = caso == 0;
        c.sovrapponi = caso == 1;
        c.zero_successivo = caso == 2;
        stampa_grafico(stampante, c, stato);
        ASSERT_EQ(stampante.documents.size(), 1u);
        // The legend alone.
        int linee = 0;
        for (const PageOp& op : stampante.documents[0].drawings[0])
            linee += op.type == PageOp::Line;
        EXPECT_EQ(linee, 1);
    }
}

TEST_F(PaginaGrafico, LabelsAndTitleInTheirPlaces) {
    struct Caso {
        Limiti l;
        std::vector<std::string> x, y;
    } casi[] = {
        {{-1, 1, -2, 2},
         {"-1.000", "-0.600", "-0.200", "0.200", "0.600", "1.000"},
         {"-2.000", "-1.200", "-0.400", "0.400", "1.200", "2.000"}},
        // Too long for six characters, or beyond 99: scientific.
        {{0, 1e6, -1000, 0},
         {"0.000", "2.00E+5", "4.00E+5", "6.00E+5", "8.00E+5", "1.00E+6"},
         {"-1.00E+3", "-8.00E+2", "-6.00E+2", "-4.00E+2", "-2.00E+2", "0.000"}},
        {{-1000, 0, 50, 150},
         {"-1.E+3", "-8.E+2", "-6.E+2", "-4.E+2", "-2.E+2", "0.000"},
         {"50.000", "70.000", "90.000", "1.1E+2", "1.3E+2", "1.5E+2"}},
    };
    for (const Caso& caso : casi) {
        svc::FakePrinter stampante;
        StatoStampa stato;
        CorsaGrafico c = funzione(caso.l);
        c.fine = false;
        stampa_grafico(stampante, c, stato);
        std::vector<PageOp> testi;
        for (const PageOp& op : stampante.documents[0].drawings[0])
            if (op.type == PageOp::Text) testi.push_back(op);
        ASSERT_EQ(testi.size(), 13u);
        for (int k = 0; k <= 5; ++k) {
            SCOPED_TRACE(caso.x[k]);
            const double largo = 20.0 * static_cast<double>(caso.x[k].size());
            EXPECT_EQ(testi[2 * k],
                      testo(2 * (346.25 * (2 * k + 1) + 120 - largo) + 400, 5420, caso.x[k], 9));
            EXPECT_EQ(testi[2 * k + 1],
                      testo(150, 2 * (2620 - 236.25 * (2 * k + 1)) + 150, caso.y[k], 9));
        }
        // The title above the grid, in bold, starting the series in blue.
        EXPECT_EQ(testi[12], testo(40, 40, "Quorvant - ", 12, true, 1200));
        EXPECT_EQ(stato.colore_stampa, kBlu);
    }
    // A label's left edge, worked out: "-1.000" under x_min, "1.000" at x_max.
    CorsaGrafico c = funzione();
    c.fine = false;
    stampa(c);
    EXPECT_EQ(di_tipo(PageOp::Text)[0].x1, 1092.5 + kO);
    EXPECT_EQ(di_tipo(PageOp::Text)[10].x1, 8057.5 + kO);
    EXPECT_EQ(di_tipo(PageOp::Text)[11].y1, 192.5 + kO);
}

// The curve in the series' colour at twice the picture's scale: solid
// segments one dot wide, dotted ones as plain lines two dots wide; with
// overlay each point also black on the page.
TEST_F(PaginaGrafico, TheCurveDoubledInTheSeriesColour) {
    const std::vector<Disegno> curva = {
        {Tratto::punto, 700, 1000, 700, 1000, 0x00FF00},
        {Tratto::punto, 800, 1100, 800, 1100, 0x00FF00},
        {Tratto::pieno, 700, 1000, 800, 1100, 0x0000FF},
        {Tratto::punto, 900, 1050, 900, 1050, 0x00FF00},
        {Tratto::punteggiato, 900, 1050, 800, 1100, 0x0000FF},
        {Tratto::linea, 560, 136.25, 4068.75, 136.25, 0x646464},
    };
    for (bool sovrapponi : {false, true}) {
        SCOPED_TRACE(sovrapponi);
        svc::FakePrinter stampante;
        StatoStampa stato;
        stato.colore_stampa = kVerde;  // the series' colour when overlaid
        CorsaGrafico c = funzione();
        c.sovrapponi = sovrapponi;
        c.curva = curva;
        c.fine = false;
        stampa_grafico(stampante, c, stato);
        const std::int32_t colore = sovrapponi ? kVerde : kBlu;
        std::vector<PageOp> attese;
        auto punto = [&](double x, double y) {
            PageOp op;
            op.type = PageOp::Point;
            op.x1 = op.x2 = x + kO;
            op.y1 = op.y2 = y + kO;
            attese.push_back(op);
        };
        if (sovrapponi) punto(1400, 2000);
        if (sovrapponi) punto(1600, 2200);
        attese.push_back(linea(1400, 2000, 1600, 2200, colore));
        if (sovrapponi) punto(1800, 2100);
        attese.push_back(linea(1800, 2100, 1600, 2200, colore, 2));
        const auto& ops = stampante.documents[0].drawings[0];
        ASSERT_GE(ops.size(), attese.size());
        EXPECT_EQ(std::vector<PageOp>(ops.end() - static_cast<long>(attese.size()), ops.end()),
                  attese);
        EXPECT_EQ(stampante.draw_width, 1);
    }
}

// A legend row under the grid per curve: a stroke in the curve's colour,
// the formula cut to 86 characters (with the r squared of a fit), and a
// smaller row of the register boxes that hold text, each cut to 15.
TEST_F(PaginaGrafico, LegendRows) {
    const std::string lunga = std::string(80, 'x') + "+sin(x)*2";  // 89 characters
    CorsaGrafico c = funzione();
    c.tieni_pagina = true;
    c.formula = lunga;
    c.registri = {"1.5", "", "123456789012345678", "", "", "", "-2"};
    c.altezza_testo = 156.5;
    stampa(c);
    EXPECT_EQ(stato_.riga_legenda, 6108);  // 5760 + 172.5 -> 5932, + 176.5 -> 6108 (halves to even)

    c.sovrapponi = true;
    c.registri.assign(7, "");
    c.formula = "x^2";
    c.altezza_testo = 157.5;
    stampa(c);
    EXPECT_EQ(stato_.riga_legenda, 6286);  // 6108 + 177.5 -> 6286 (halves to even)

    std::vector<PageOp> fine(pagina().end() - 5, pagina().end());
    EXPECT_EQ(fine[0], linea(40, 5880, 440, 5880, kBlu, 2));
    EXPECT_EQ(fine[1], testo(550, 5760, lunga.substr(0, 86), 10));
    EXPECT_EQ(fine[2], testo(550, 5932, "a = 1.5   c = 123456789012345   h = -2   ", 8));
    // The overlaid curve's row under it, in the next colour, without registers.
    EXPECT_EQ(fine[3], linea(40, 6228, 440, 6228, kRosso, 2));
    EXPECT_EQ(fine[4], testo(550, 6108, "x^2", 10));

    // Fitting mode adds the r squared shown; without overlay the rows start
    // again at the top.
    CorsaGrafico f;
    f.stampa = true;
    f.adattamento = true;
    f.formula = "1+2*x";
    f.precisione = "1";
    stampa(f);
    EXPECT_EQ(pagina().back(), testo(550, 5760, "1+2*x    precisione: 1", 10));
    EXPECT_EQ(stato_.riga_legenda, 5760 + 215);
}

// Six curves overlaid on one kept page: blue, red, green, 164000, 94000,
// magenta, then red again; the legend rows one under the other. A curve
// drawn over before any title is black.
TEST_F(PaginaGrafico, SixOverlaidCurvesTakeTheColourCycle) {
    CorsaGrafico prima = funzione();
    prima.sovrapponi = true;
    prima.tieni_pagina = true;
    prima.fine = false;
    prima.curva = {{Tratto::pieno, 700, 1000, 800, 1100, 0x0000FF}};
    stampa(prima);
    EXPECT_EQ(di_tipo(PageOp::Line).back().color, 0);
    EXPECT_TRUE(chiudi_pagina(stampante_));

    const std::int32_t attesi[] = {kBlu, kRosso, kVerde, 164000, 94000, kMagenta, kRosso};
    for (int n = 0; n < 7; ++n) {
        CorsaGrafico c = funzione();
        c.sovrapponi = n > 0;
        c.tieni_pagina = true;
        c.curva = {{Tratto::pieno, 700, static_cast<double>(1000 + n), 800, 1100, 0x0000FF}};
        c.formula = "x^" + std::to_string(n);
        EXPECT_FALSE(stampa(c));
    }
    ASSERT_EQ(stampante_.documents.size(), 2u);
    EXPECT_FALSE(stampante_.documents[1].ended);
    std::vector<PageOp> curve, tratti;
    for (const PageOp& op : di_tipo(PageOp::Line)) {
        if (op.width == 2) tratti.push_back(op);
        if (op.x1 == 1400 + kO) curve.push_back(op);
    }
    ASSERT_EQ(curve.size(), 7u);
    ASSERT_EQ(tratti.size(), 7u);
    for (int n = 0; n < 7; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(curve[n].color, attesi[n]);
        EXPECT_EQ(curve[n].y1, 2000 + 2 * n + kO);
        EXPECT_EQ(tratti[n].color, attesi[n]);
        EXPECT_EQ(tratti[n].y1, 5760 + 120 + 215 * n + kO);
    }
    // "S" sends the kept page.
    std::optional<svc::PrintOutcome> inviata = chiudi_pagina(stampante_);
    ASSERT_TRUE(inviata);
    EXPECT_EQ(inviata->destination, "Fake printer");
    EXPECT_TRUE(stampante_.documents[1].ended);
    EXPECT_FALSE(chiudi_pagina(stampante_));
}

// The page is sent at the end of each run unless kept open; a run that
// finds a zero or whose fit fails leaves it open; without printing only the
// series and the legend rows start again.
TEST_F(PaginaGrafico, WhenThePageIsSent) {
    CorsaGrafico c = funzione();
    std::optional<svc::PrintOutcome> esito = stampa(c);
    ASSERT_TRUE(esito);
    EXPECT_EQ(esito->destination, "Fake printer");
    stampa(c);
    ASSERT_EQ(stampante_.documents.size(), 2u);
    EXPECT_TRUE(stampante_.documents[1].ended);

    c.tracciato = false;
    c.fine = false;  // a zero was found
    EXPECT_FALSE(stampa(c));
    EXPECT_TRUE(stampante_.in_document());
    c.zero_successivo = true;  // the next zero: nothing new on the page until the run ends
    const std::size_t prima = pagina().size();
    EXPECT_FALSE(stampa(c));
    EXPECT_EQ(pagina().size(), prima);
    c.fine = true;
    EXPECT_TRUE(stampa(c));
    EXPECT_EQ(stampante_.documents.size(), 3u);

    stato_.conta_colori = 3;
    stato_.riga_legenda = 7000;
    stato_.colore_stampa = kVerde;
    CorsaGrafico muta = funzione();
    muta.stampa = false;
    EXPECT_FALSE(stampa(muta));
    EXPECT_EQ(stampante_.documents.size(), 3u);
    EXPECT_FALSE(stampante_.in_document());
    EXPECT_EQ(stato_.conta_colori, 0);
    EXPECT_EQ(stato_.riga_legenda, 5760);
    EXPECT_EQ(stato_.colore_stampa, kVerde);
}

// Fitting mode: the title in the page's size, the labels of the points'
// frame, each point a red dot, then the curve; cycling to the next model
// prints no title and keeps the colour; a failed fit leaves the title alone
// on the open page.
TEST_F(PaginaGrafico, FittingModeTitlePointsAndCurve) {
    CorsaGrafico c;
    c.stampa = true;
    c.adattamento = true;
    c.x_vuoti = true;
    c.adattato = true;
    c.tracciato = true;
    c.limiti = {1 / 1.2, 3 * 1.2, 3 / 1.2, 7 * 1.2};
    c.punti = {{1, 3}, {2, 5}, {3, 7}};
    c.curva = {{Tratto::pieno, 700, 1000, 800, 1100, 0x0000FF}};
    c.formula = "1+2*x";
    c.precisione = "1";
    stampa(c);
    const auto& ops = stampante_.documents[0].drawings[0];
    ASSERT_EQ(ops.size(), 1u + 12u + 3u + 1u + 2u);
    EXPECT_EQ(ops[0], testo(40, 40, "Quorvant - ", 10, true, 1200));
    EXPECT_EQ(ops[1].text, "0.833");   // x_min: the smallest x / 1.2
    EXPECT_EQ(ops[12].text, "8.400");  // y_max: the largest y * 1.2
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        PageOp dot;
        dot.type = PageOp::Circle;
        dot.x1 = 2 * px(c.limiti, c.punti[k].x) + kO;
        dot.y1 = 2 * py(c.limiti, c.punti[k].y) + kO;
        dot.x2 = 25;
        dot.color = kRosso;
        dot.width = 3;
        dot.filled = true;
        dot.fill_color = kRosso;
        EXPECT_EQ(ops[13 + k], dot);
    }
    EXPECT_EQ(ops[16], linea(1400, 2000, 1600, 2200, kBlu));
    EXPECT_FALSE(stampante_.fill_solid);
    EXPECT_EQ(stampante_.draw_width, 1);

    // The next model: no title, the next colour, labels and points again.
    c.adattato = false;
    stampa(c);
    const auto& ops2 = stampante_.documents[1].drawings[0];
    ASSERT_EQ(ops2.size(), 12u + 3u + 1u + 2u);
    EXPECT_EQ(ops2[15].color, kRosso);

    // A failed fit: the title only, and the page stays open.
    c.adattato = true;
    c.tracciato = false;
    c.fine = false;
    stampa(c);
    EXPECT_TRUE(stampante_.in_document());
    EXPECT_EQ(pagina().size(), 1u);
    EXPECT_EQ(pagina()[0].text, "Quorvant - ");
}

}  // namespace
}  // namespace calc::formula
