// The graph window driven headless through the real formula panel: plots
// and their start checks, overlay, stop, zeros into the register boxes, the
// fitting side with its memories, every control's program and tape line, and
// a recorded session replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/formula/form34.h"
#include "calc/formula/valutatore.h"
#include "calc/tape/replay.h"
#include "calc/tape/tape_file.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/calc/formula/pannello_fixture.h"

namespace calc {
namespace {

using test::Form1Spia;
using test::LineaProva;
using Testi = std::vector<std::string>;

// Fixture on the open formula panel. It saves Form34's static stampa and chiudi_pagina hooks in
// SetUp and puts them back in TearDown, so a test that swaps in recorders or a failing printer
// does not leak into the next test.
class FinestraGrafico : public test::PannelloAperto {
  protected:
    void SetUp() override {
        PannelloAperto::SetUp();
        stampa_ = Form34::stampa;
        chiudi_pagina_ = Form34::chiudi_pagina;
    }
    void TearDown() override {
        Form34::stampa = stampa_;
        Form34::chiudi_pagina = chiudi_pagina_;
        PannelloAperto::TearDown();
    }

    // Null once the graph window is unloaded. apri opens the window through the panel's Grafico
    // function key and dereferences the result without a check.
    Form34* finestra() { return ui::app().loaded_form<Form34>(); }
    Form34& apri() {
        f->command5_Click(tasti::funzione::Grafico);
        return *finestra();
    }
    // Sets only the text of the four limit boxes; the window reads them when mostra_Click runs.
    void limiti(Form34& w, const char* x0, const char* x1, const char* y0, const char* y1) {
        w.c("x_minimo").set_text(x0);
        w.c("x_massimo").set_text(x1);
        w.c("y_minimo").set_text(y0);
        w.c("y_massimo").set_text(y1);
    }
    // Returns the graf picture's drawing operations of one kind, in drawing order. The tests count
    // the first 22 lines as the grid and the lines after them as the curve.
    std::vector<ui::DrawOp> ops(Form34& w, ui::DrawOp::Type tipo) {
        std::vector<ui::DrawOp> v;
        for (const auto& o : w.c("graf").draw_ops())
            if (o.type == tipo) v.push_back(o);
        return v;
    }
    // After every run: no driver flag left, the panel enabled.
    void pannello_libero() {
        Shared& s = sh();
        EXPECT_EQ(s.approssimazione, 0);
        EXPECT_EQ(s.calcolo_esterno, 0);
        EXPECT_EQ(s.errore_segnalato, 0);
        // The first register slot kept in the shared state must match the text of the w box on the
        // panel after every run.
        EXPECT_EQ(s.caselle_livello[0], f->c("val_x", 0).text());
        EXPECT_TRUE(f->c("display").enabled());
        EXPECT_TRUE(f->c("Frame2").enabled());
    }
    // Collects the tape lines written since the count segno, reading positions segno + 2 through
    // conteggio() + 1. Each line is cut to 25 characters and trimmed, so lines stay comparable
    // whatever follows in the rest of the line.
    std::vector<std::string> tape_da(std::int64_t segno) {
        std::vector<std::string> v;
        for (auto n = segno + 2; n <= file_tape().conteggio() + 1; ++n)
            v.push_back(rt::trim(file_tape().leggi(n).value_or("").substr(0, 25)));
        return v;
    }
    // Enters points through the boxes and the up arrow.
    void punti(Form34& w, const std::vector<std::pair<double, double>>& p) {
        for (auto [x, y] : p) {
            w.c("valorex").set_text(rt::trim(rt::str(x)));
            w.c("valorey").set_text(rt::trim(rt::str(y)));
            // Each up arrow stores the pair in the boxes and moves on one place. Three points take
            // contat from 1 to 4.
            w.fun_su_Click();
        }
    }

    // The hooks saved in SetUp and restored in TearDown.
    std::function<void(Form34&, const CorsaStampa&)> stampa_;
    std::function<void(Form34&)> chiudi_pagina_;
};

TEST_F(FinestraGrafico, KeyOpensItBesideTheMainWindowInFunctionMode) {
    // The nonzero presets show that opening resets the plot counter to 0. The window goes 1740
    // units below the main window's top, starts at point position 2 and shows the plotting boxes,
    // not the point boxes.
    sh().conta_grafico = 5;
    sh().primo_piano = -1;
    Form34& w = apri();
    EXPECT_TRUE(w.topmost());
    EXPECT_TRUE(f->topmost());
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(sh().conta_grafico, 0);
    EXPECT_EQ(w.c("contat").text(), "1");
    EXPECT_EQ(w.top(), f->top() + 1740);
    EXPECT_EQ(w.caption(), "Grafico");
    EXPECT_TRUE(w.c("graf").visible());
    EXPECT_TRUE(w.c("x_minimo").visible());
    EXPECT_FALSE(w.c("valorex").visible());
    EXPECT_EQ(w.c("Text1").text(), "gradi in radianti");
    EXPECT_EQ(w.posizione_punto, 2);
    // Nothing of the window changes the panel while it merely stands open.
    EXPECT_EQ(sh().calcolo_esterno, 0);
    EXPECT_EQ(sh().approssimazione, 0);
}

TEST_F(FinestraGrafico, StartChecksWriteTheirMessageIntoTheBox) {
    struct Caso {
        const char *x0, *x1, *y0, *y1;
        const char* casella;
        const char* messaggio;
    } casi[] = {
        {"", "1", "0", "1", "x_minimo", "Manca dato"},
        {"0", "", "0", "1", "x_massimo", "Manca dato"},
        {"0", "1", "", "1", "y_minimo", "Manca dato"},
        {"0", "1", "1", "", "y_massimo", "Manca dato"},
        {"2", "2", "0", "1", "x_massimo", "Ugale al minimo"},
        {"0", "2", "3", "3", "y_massimo", "Uguale al minimo"},
    };
    formula("w");
    Form34& w = apri();
    // Each missing limit or equal pair writes its message into the box it concerns and draws no
    // points. The panel must be free again after every refused run.
    for (const Caso& c : casi) {
        limiti(w, c.x0, c.x1, c.y0, c.y1);
        w.mostra_Click();
        EXPECT_EQ(w.c(c.casella).text(), c.messaggio) << c.casella;
        EXPECT_TRUE(ops(w, ui::DrawOp::Point).empty()) << c.casella << c.x0 << c.x1;
        pannello_libero();
    }
    // Limits are written back as their plain text.
    limiti(w, "0,5", "2abc", "-1", "1");
    w.mostra_Click();
    // "0,5" comes back as 0 and "2abc" as 2: the number read stops at the first character that
    // does not fit it.
    EXPECT_EQ(w.c("x_minimo").text(), "0");
    EXPECT_EQ(w.c("x_massimo").text(), "2");
}

TEST_F(FinestraGrafico, PlotsPointByPointWithGridLabelsAndBreaks) {
    formula("Lnw");
    Form34& w = apri();
    // With x from -1 to 1, x = 0 falls at 606.25 + 3462.5 / 2 = 2337.5. Ln w gives points only to
    // the right of that, and the -1 in the check allows a point drawn right at it.
    limiti(w, "-1", "1", "-2", "1");
    w.mostra_Click();
    const auto righe = ops(w, ui::DrawOp::Line);
    const auto punti = ops(w, ui::DrawOp::Point);
    // 22 grid lines, then the curve: only x > 0 gives points.
    ASSERT_GT(righe.size(), 22u);
    EXPECT_FALSE(punti.empty());
    for (const auto& p : punti)
        EXPECT_GT(p.x1, 606.25 + 3462.5 / 2 - 1);
    int punteggiati = 0;
    for (std::size_t i = 22; i < righe.size(); ++i)
        if (righe[i].dotted) ++punteggiati;
    EXPECT_GT(punteggiati, 0);
    // Six x labels split -1..1 in steps of 0.4: -1.0, -.6, -.2, .2, .6, 1.0, so asc 4 reads .6.
    // The y labels split -2..1 in steps of 0.6 and end at 1.0 in ord 5.
    EXPECT_EQ(w.c("asc", 0).caption(), "-1.0");
    EXPECT_EQ(w.c("asc", 4).caption(), ".6");
    EXPECT_EQ(w.c("ord", 5).caption(), "1.0");
    EXPECT_TRUE(w.c("ord", 0).visible());
    pannello_libero();
    EXPECT_EQ(f->c("display").text(), "Lnw");
}

TEST_F(FinestraGrafico, ASignBeforeANegativeXIsDrawnOnBothSides) {
    formula("e^-x");
    Form34& w = apri();
    limiti(w, "-2", "2", "0", "8");
    w.mostra_Click();
    // The x coordinate of x = 0 for limits that are symmetric about zero, as in the Lnw plot.
    const double centro = 606.25 + 3462.5 / 2;
    int sinistra = 0, destra = 0;
    for (const auto& p : ops(w, ui::DrawOp::Point))
        ++(p.x1 < centro ? sinistra : destra);
    EXPECT_GT(sinistra, 10);
    EXPECT_GT(destra, 10);
    EXPECT_TRUE(fakes.dialogs->shown.empty());
    pannello_libero();
}

TEST_F(FinestraGrafico, PolesAreNotJoinedAndCoordinatesStayInTheBand) {
    formula("tanw");
    Form34& w = apri();
    limiti(w, "-3", "3", "-5", "5");
    w.c("precis").set_value(1);
    w.mostra_Click();
    const auto righe = ops(w, ui::DrawOp::Line);
    // precis on gives many segments. Every segment after the 22 grid lines must stay inside the
    // vertical band 0 to 2600.
    ASSERT_GT(righe.size(), 100u);
    for (std::size_t i = 22; i < righe.size(); ++i) {
        const auto& r = righe[i];
        EXPECT_GE(std::min(r.y1, r.y2), 0);
        EXPECT_LE(std::max(r.y1, r.y2), 2600);
        // No segment runs across the whole picture at a pole.
        EXPECT_FALSE(std::min(r.y1, r.y2) == 0 && std::max(r.y1, r.y2) == 2600);
    }
    pannello_libero();
}

TEST_F(FinestraGrafico, OverlayKeepsLimitsAndEqualKeptLimitsEndTheRun) {
    formula("w");
    Form34& w = apri();
    limiti(w, "0", "1", "0", "1");
    w.mostra_Click();
    const auto primi = ops(w, ui::DrawOp::Point).size();
    ASSERT_GT(primi, 0u);
    // The first curve draws in 0x00FF00. The overlaid second curve adds its points in 0xFF0000.
    EXPECT_EQ(ops(w, ui::DrawOp::Point)[0].color, 0x00FF00);
    w.c("Check1").set_value(1);
    formula("w^2");
    limiti(w, "5", "9", "5", "9");  // not read while overlaid
    w.mostra_Click();
    const auto tutti = ops(w, ui::DrawOp::Point);
    ASSERT_GT(tutti.size(), primi);
    EXPECT_EQ(tutti.back().color, 0xFF0000);  // blue over the first curve
    // The overlay kept the first run's limits: x_max is still 1 although the boxes were set to
    // 5..9.
    EXPECT_EQ(w.x_max, 1);
    pannello_libero();

    // Limits kept by an overlay from a window that never plotted: no frame.
    ui::app().form<Form34>().unload();
    Form34& n = apri();
    n.c("Check1").set_value(1);
    limiti(n, "1", "2", "3", "4");
    n.mostra_Click();
    EXPECT_TRUE(ops(n, ui::DrawOp::Point).empty());
    pannello_libero();
}

TEST_F(FinestraGrafico, InterrompiStopsAfterTheCurrentPoint) {
    formula("w");
    Form34& w = apri();
    limiti(w, "0", "1", "0", "1");
    w.c("precis").set_value(1);
    w.c("precis1").set_value(1);
    int punti = 0;
    // The stop arrives through the event loop while the plot runs.
    std::function<void()> premi = [&] {
        if (++punti == 10) w.c("interrompi").click();
        if (punti < 10) ui::app().post(premi);
    };
    ui::app().post(premi);
    w.mostra_Click();
    EXPECT_EQ(w.c("interrompi").caption(), "interrotto");
    // Fewer than 20 points were drawn, so the stop ended the curve long before its end.
    EXPECT_LT(ops(w, ui::DrawOp::Point).size(), 20u);
    pannello_libero();
}

TEST_F(FinestraGrafico, ZerosGoIntoWThenTheFreeBoxes) {
    struct Caso {
        const char* formula;
        std::vector<std::pair<int, const char*>> caselle;  // typed before
        const char *x0, *x1;
        int ricerche;
        std::vector<std::pair<int, std::string>> attese;  // box, text
        std::string y_min;                                // after the last search
    } casi[] = {
        {"w^2-2", {}, "0", "5", 2, {{0, "1.41421356"}}, "5"},
        {"sinw",
         {},
         "-1",
         "10",
         4,
         {{0, "0"}, {1, "3.14159265"}, {2, "6.28318531"}, {3, "9.42477796"}},
         "9.42477796"},
        // A and C are the user's constants: the zeros skip them, and B, used
        // through A's box, too.
        {"A*w-C",
         {{1, "2*B"}, {2, "1"}, {3, "4"}},
         "0",
         "5",
         2,
         {{0, "2"}, {1, "2*B"}, {2, "1"}, {3, "4"}},
         "5"},
        // Points outside the logarithm's domain end only their stage: the
        // zero beyond them is found, and the next search ends at x(max).
        {"Lnw", {}, "-3", "3", 2, {{0, "1.0000000"}}, "3"},
        // Function names name no register: A and B are free.
        {"sinw*abs(1+w^2)", {}, "-1", "7", 3, {{0, "0"}, {1, "3.14159265"}, {2, "6.28318531"}}, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.formula);
        // All eight boxes are cleared first, so only the texts a case types count as the user's.
        for (int k = 0; k < 8; ++k)
            f->c("val_x", k).set_text("");
        for (auto [k, t] : c.caselle)
            f->c("val_x", k).set_text(t);
        formula(c.formula);
        Form34& w = apri();
        limiti(w, c.x0, c.x1, "", "");
        w.mostra_Click();
        // mostra_Click is the first search and each prossima_Click is one more. ricerche = 4 for
        // sinw means three clicks, filling w, A, B and C with 0, pi, 2pi and 3pi.
        for (int i = 1; i < c.ricerche; ++i) {
            ASSERT_TRUE(w.c("prossima").visible()) << i;
            w.prossima_Click();
        }
        for (auto [k, t] : c.attese) {
            const std::string v = f->c("val_x", k).text();
            // Numeric texts are compared to 1e-7. Single-character texts and the text "2*B" must
            // match exactly.
            if (t.size() > 1 && t != "2*B")
                EXPECT_NEAR(rt::val(v), rt::val(t), 1e-7) << k << " " << v;
            else
                EXPECT_EQ(v, t) << k;
        }
        pannello_libero();
        w.unload();
    }
}

TEST_F(FinestraGrafico, AZeroFoundPastAGapShowsAsFound) {
    // The result box shows what "=" left there; a search that finds a zero
    // leaves it so, whatever gaps it met on the way. One that ends without a
    // zero after a gap shows the gap's error.
    struct Caso {
        const char* formula;
        const char *x0, *x1;
        double zero;  // NaN: none
        std::string risultato;
    } casi[] = {
        {"Lnw", "0", "5", 1, "0.00"},
        {"Lnw+3", "-1", "1", std::exp(-3.0), "3.00"},
        {"Lnw-w", "-1", "2", NAN, "Logaritmo numero nullo o negativo"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.formula);
        formula(c.formula);
        // Setting w to 1 and pressing "=" fills the result box before the window opens: ln 1 = 0
        // shows as 0.00, and Lnw+3 gives 3.00.
        f->c("val_x", 0).set_text("1");
        f->val_x_LostFocus(0);
        f->ugual_Click();
        Form34& w = apri();
        limiti(w, c.x0, c.x1, "", "");
        w.mostra_Click();
        // ln w - w is at most -1, at w = 1, so it has no zero. prossima stays hidden and the
        // result box ends with the logarithm's error.
        if (std::isnan(c.zero)) {
            EXPECT_FALSE(w.c("prossima").visible());
        } else {
            ASSERT_TRUE(w.c("prossima").visible());
            EXPECT_NEAR(rt::val(f->c("val_x", 0).text()), c.zero, 1e-8);
        }
        EXPECT_EQ(f->c("risultat").text(), c.risultato);
        pannello_libero();
        w.unload();
    }
}

TEST_F(FinestraGrafico, ZeroWithNoBoxLeftShowsOnlyInYMin) {
    // The formula uses every box but w.
    for (int k = 1; k < 8; ++k)
        f->c("val_x", k).set_text("0");
    formula("sinw+A+B+C+D+F+G+H");
    Form34& w = apri();
    limiti(w, "-1", "7", "0", "0");
    // The first zero, 0, goes into w. The second search has no free box left: it shows one
    // unexpected-error dialog, writes pi only into y_minimo, leaves boxes 1 to 7 at 0 and hides
    // prossima.
    w.mostra_Click();
    EXPECT_NEAR(rt::val(f->c("val_x", 0).text()), 0, 1e-9);
    fakes.dialogs->shown.clear();
    w.prossima_Click();
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0].substr(0, 19), "Errore imprevisto. ");
    EXPECT_NEAR(rt::val(w.c("y_minimo").text()), 3.14159265, 1e-7);
    for (int k = 1; k < 8; ++k)
        EXPECT_EQ(f->c("val_x", k).text(), "0");
    EXPECT_FALSE(w.c("prossima").visible());
    pannello_libero();
}

TEST_F(FinestraGrafico, RegistersUsedFollowTheEvaluatorsTokens) {
    // Box 1 is A and holds "B+1", and D's lower register holds "F*2". So "A*w" marks B through A,
    // and "RclD+x" marks F through D's lower register.
    std::array<std::string, 8> caselle{}, inferiori{};
    caselle[1] = "B+1";
    inferiori[4] = "F*2";
    struct Caso {
        const char* formula;
        std::string usati;  // w A B C D F G H
    } casi[] = {
        {"w", "10000000"},          {"hsi(w)+e^w+1e3+2.5E-2+pi+e", "10000000"},
        {"sinh(w)", "10000001"},  // "sin" then the register h
        {"A*w", "11100000"},      // A through its box names B
        {"RclD+x", "10000100"},   // D's lower register names F
        {"Rclx+Rcl12", "00000000"}, {"c+G", "00010010"},
        {"Lnw+abs(H)", "10000001"},
    };
    for (const Caso& c : casi) {
        // One flag per box in the order w A B C D F G H. Lowercase c marks C, while the constants
        // e and pi, the exponent in 2.5E-2 and "Rclx+Rcl12" mark nothing.
        const auto u = formula::registri_usati(c.formula, caselle, inferiori);
        std::string t;
        for (bool b : u)
            t += b ? '1' : '0';
        EXPECT_EQ(t, c.usati) << c.formula;
    }
}

TEST_F(FinestraGrafico, FitsShowTheBestModelAndScOnWritesEveryModel) {
    Shared& s = sh();
    Form34& w = apri();
    // appross switches to fitting mode: grafico_funzione becomes -1, the point boxes replace the
    // limit boxes, and the label reads "prec.".
    w.appross_Click();
    EXPECT_EQ(s.grafico_funzione, -1);
    EXPECT_TRUE(w.c("valorex").visible());
    EXPECT_FALSE(w.c("x_minimo").visible());
    EXPECT_EQ(w.c("Label4").caption(), "prec.");
    w.scambio_Click();
    EXPECT_EQ(w.c("scambio").caption(), "Sc ON");
    EXPECT_EQ(w.c("scambio").back_color(), 7536895);
    // The points (1,3), (2,5) and (3,7) lie on y = 1 + 2x. That line is the model shown, with
    // precision 1 and one circle per point.
    punti(w, {{1, 3}, {2, 5}, {3, 7}});
    EXPECT_EQ(w.c("contat").text(), "4");
    s.mem_a = {9, 9, 9, 9, 9};
    w.mostra_Click();
    EXPECT_EQ(f->c("display").text(), "1+2*x");
    EXPECT_EQ(w.c("precisione").text(), "1");
    EXPECT_EQ(ops(w, ui::DrawOp::Circle).size(), 3u);
    EXPECT_GT(ops(w, ui::DrawOp::Point).size(), 10u);
    // With Sc ON the fit writes 1, 1, 2 into mem_a slots 1 to 3 and leaves slot 4 at its preset 9.
    EXPECT_NEAR(s.mem_a[1], 1, 1e-12);
    EXPECT_NEAR(s.mem_a[2], 1, 1e-12);
    EXPECT_NEAR(s.mem_a[3], 2, 1e-12);
    EXPECT_EQ(s.mem_a[4], 9);  // the fourth component stays
    EXPECT_GT(s.mem_d[1], 0);
    // The models in turn, back to the first after four.
    std::vector<std::string> viste;
    for (int i = 0; i < 4; ++i) {
        w.prossima_Click();
        viste.push_back(f->c("display").text());
    }
    EXPECT_EQ(viste.back(), "1+2*x");
    EXPECT_NE(viste[0], "1+2*x");
    pannello_libero();
}

TEST_F(FinestraGrafico, FailedFitsWriteNoMemoryAndDrawNothing) {
    Shared& s = sh();
    struct Caso {
        std::vector<std::pair<double, double>> punti;
        const char* errore;
    } casi[] = {
        {{}, "11: Divisione per zero"},
        {{{1, 3}, {2, 0}}, "5: Chiamata di routine o argomento non validi"},
        {{{-1, 3}, {2, 4}}, "5: Chiamata di routine o argomento non validi"},
        {{{2, 3}, {2, 4}}, "11: Divisione per zero"},
    };
    for (const Caso& c : casi) {
        Form34& w = apri();
        w.appross_Click();
        w.scambio_Click();
        punti(w, c.punti);
        // All four memories are preset to 7, so a write by any failed fit shows up.
        s.mem_a = {7, 7, 7, 7, 7};
        s.mem_b = s.mem_c = s.mem_d = s.mem_a;
        formula("w");
        fakes.dialogs->shown.clear();
        w.mostra_Click();
        ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
        // No points divides by zero (11). (1,3),(2,0) and (-1,3),(2,4) give error 5. Two points
        // with the same x give 11 again.
        EXPECT_EQ(fakes.dialogs->shown[0],
                  std::string("Errore imprevisto. \r\nErrore  ") + c.errore);
        for (const auto* m : {&s.mem_a, &s.mem_b, &s.mem_c, &s.mem_d})
            EXPECT_EQ(*m, (std::array<double, 5>{7, 7, 7, 7, 7}));
        EXPECT_TRUE(ops(w, ui::DrawOp::Circle).empty());
        EXPECT_EQ(f->c("display").text(), "w");
        pannello_libero();
        w.unload();
    }
}

TEST_F(FinestraGrafico, TheUnexpectedErrorSpeaksTheWindowsLanguage) {
    // A fit without points divides by zero: the whole message, description
    // included, is in the language of the window.
    struct Caso {
        const char* lingua;
        int offset;
        const char* messaggio;
    } casi[] = {
        {"it", 0, "Errore imprevisto. \r\nErrore  11: Divisione per zero"},
        {"en", 200, "Unforeseen error. \r\nError  11: Division by zero"},
        {"de", 400, "Unvorhergesehene Fehler. \r\nFehler  11: Division durch Null"},
        {"es", 600, "Error imprevisto.\r\nError 11: División por cero"},
    };
    for (const Caso& c : casi) {
        // The language code and its offset go together: it 0, en 200, de 400, es 600. Each case
        // expects the whole dialog text as listed.
        sh().lingua = c.lingua;
        sh().offset_lingua = c.offset;
        Form34& w = apri();
        w.appross_Click();
        w.scambio_Click();
        formula("w");
        fakes.dialogs->shown.clear();
        w.mostra_Click();
        ASSERT_EQ(fakes.dialogs->shown.size(), 1u) << c.lingua;
        EXPECT_EQ(fakes.dialogs->shown[0], c.messaggio);
        w.unload();
    }
}

TEST_F(FinestraGrafico, PointEntryPasteAndClearEverything) {
    Shared& s = sh();
    Form34& w = apri();
    w.appross_Click();
    punti(w, {{1, 2}, {3, 4}, {5, 6}});
    // contat shows the point position minus one. After three points it reads 4, and two down
    // arrows go back to the second point, (3, 4).
    EXPECT_EQ(w.c("contat").text(), "4");
    w.fun_giu_Click();
    w.fun_giu_Click();
    EXPECT_EQ(w.c("contat").text(), "2");
    EXPECT_EQ(w.c("valorex").text(), "3");
    EXPECT_EQ(w.c("valorey").text(), "4");
    // Page Up and Page Down move through the points too.
    int tasto = ui::key::PageUp;
    // Page Up moves forward like the up arrow, to the third point (5, 6). Page Down comes back to
    // the second.
    w.key_down(tasto);
    EXPECT_EQ(w.c("contat").text(), "3");
    EXPECT_EQ(w.c("valorex").text(), "5");
    w.key_down(ui::key::PageDown);
    EXPECT_EQ(w.c("contat").text(), "2");
    fakes.clipboard->content = "12.5";
    w.incollax_Click();
    EXPECT_EQ(w.c("valorex").text(), "12.5");
    fakes.clipboard->content = "";
    w.incollay_Click();
    EXPECT_EQ(w.c("valorey").text(), "");
    // At the first point the down arrow only beeps.
    w.fun_giu_Click();
    const int beep = fakes.sound->beeps;
    w.fun_giu_Click();
    EXPECT_EQ(fakes.sound->beeps, beep + 1);
    // canc. tutto clears every stored point, also those no fit has used.
    w.canc_tutto_Click();
    EXPECT_EQ(w.c("contat").text(), "1");
    for (int i = 0; i < 3; ++i) {
        w.c("valorex").set_text("");
        w.fun_su_Click();
        EXPECT_EQ(w.c("valorex").text(), "0");
        EXPECT_EQ(w.c("valorey").text(), "0");
    }
    // The last element cannot be stored: the counter stops at 119.
    while (w.posizione_punto < 120)
        w.fun_su_Click();
    EXPECT_EQ(w.c("contat").text(), "119");
    const int prima = fakes.sound->beeps;
    w.fun_su_Click();
    EXPECT_EQ(fakes.sound->beeps, prima + 1);
    EXPECT_EQ(w.c("contat").text(), "119");
    (void)s;
}

TEST_F(FinestraGrafico, EveryControlsProgramLineAndTapeText) {
    Shared& s = sh();
    Form34& w = apri();
    // With writing mode and the tape both on (-1), each control appends a program line to
    // f->programma and a line to the tape. The two lists below give both in order.
    s.modo_scrittura = -1;
    s.tape_acceso = -1;
    f->programma.clear();
    const auto inizio = file_tape().conteggio();
    auto casella = [&](const char* nome, const char* t) {
        w.c(nome).set_text(t);
        w.casella_LostFocus(nome);
    };
    casella("x_minimo", " -1 ");
    w.casella_LostFocus("x_minimo");  // unchanged: nothing
    casella("x_massimo", "2");
    casella("y_minimo", "-3");
    casella("y_massimo", "4");
    // The refused value still reaches the tape, without the GR mark, but adds no program line.
    casella("y_massimo", "123456789012345");  // too long for its line: refused
    w.c("Check1").set_value(1);
    w.c("Check2").set_value(1);
    w.c("Check3").set_value(1);
    EXPECT_TRUE(w.c("Command1").visible());
    w.Command1_Click();
    // Unticking Check2 also unticks and hides Check3 and hides Command1. The program records
    // check3(0) before check2(0).
    w.c("Check2").set_value(0);
    EXPECT_FALSE(w.c("Check3").visible());
    EXPECT_EQ(w.c("Check3").value(), 0);
    EXPECT_FALSE(w.c("Command1").visible());
    w.c("precis").set_value(1);
    w.c("precis1").set_value(1);
    w.mostra_Click();
    w.interrompi_Click();
    w.appross_Click();
    casella("valorex", "1.5");
    casella("valorey", "2");
    w.fun_su_Click();
    w.fun_giu_Click();
    w.incollax_Click();
    w.incollay_Click();
    w.scambio_Click();
    w.canc_tutto_Click();
    // In fitting mode the program shows a mostra line right after prossima.
    w.prossima_Click();
    w.appross_Click();
    w.chiudi_Click();
    EXPECT_EQ(finestra(), nullptr);
    const Testi programma = {
        "form34.x_minimo(-1)",   "form34.x_massimo(2)",   "form34.y_minimo(-3)",
        "form34.y_massimo(4)",   "form34.check1(1)",      "form34.check2(1)",
        "form34.check3(1)",      "form34.command1()",     "form34.check3(0)",
        "form34.check2(0)",      "form34.precis(1)",      "form34.precis1(1)",
        "form34.mostra()",       "form34.interrompi()",   "form34.appross(True)",
        "form34.valorex(1.5)",   "form34.valorey(2)",     "form34.fun_su(2)",
        "form34.fun_giu(1)",     "form34.incollax()",     "form34.incollay()",
        "form34.scambio(Sc ON)", "form34.canc_tutto()",   "form34.prossima()",
        "form34.mostra()",       "form34.appross(False)", "form34.chiudi()",
    };
    EXPECT_EQ(f->programma, programma);
    const Testi tape = {
        "X min. = -1 GR",
        "X Max. = 2 GR",
        "Y min. = -3 GR",
        "Y Max. = 4 GR",
        "Y Max. = 123456789012345",
        "Sovrapponi GR",
        "Stampa GR",
        "check 1 GR",
        "S GR",
        "check 0 GR",
        "Stampa GR",
        "Prec. GR",
        "Prec1 GR",
        "&interrompi GR",
        "graf. GR",
        "X = 1.5 GR",
        "Y = 2 GR",
        "Up 2 GR",
        "Down 1 GR",
        "Sc ON GR",
        "&canc. tutto GR",
        "&successiva GR",
        "?f(x) GR",
        "&esci GR",
    };
    // Both the control that writes the tape line and the 25-character cut decide what is compared
    // here.
    EXPECT_EQ(tape_da(inizio), tape);
    s.modo_scrittura = 0;
}

TEST_F(FinestraGrafico, ARecordedSessionReplaysToTheSameState) {
    Shared& s = sh();
    formula("w");
    Form34& w = apri();
    s.modo_scrittura = -1;
    f->programma.clear();
    auto casella = [&](const char* nome, const char* t) {
        w.c(nome).set_text(t);
        w.casella_LostFocus(nome);
    };
    casella("x_minimo", "0");
    casella("x_massimo", "2");
    casella("y_minimo", "0");
    casella("y_massimo", "3");
    w.c("Check2").set_value(1);
    w.c("precis").set_value(1);
    w.appross_Click();
    w.scambio_Click();
    for (auto [x, y] :
         std::vector<std::pair<const char*, const char*>>{{"1", "3"}, {"2", "5"}, {"3", "7"}}) {
        casella("valorex", x);
        casella("valorey", y);
        w.fun_su_Click();
    }
    w.mostra_Click();
    s.modo_scrittura = 0;
    // The window is unloaded and mem_a cleared. Each recorded form34 line is then replayed, and
    // the rebuilt window must match the state captured before.
    const Testi linee = f->programma;
    // The window as the user left it while recording.
    auto stato = [&](Form34& g) {
        return std::vector<std::string>{g.c("x_minimo").text(),
                                        g.c("x_massimo").text(),
                                        g.c("y_minimo").text(),
                                        g.c("y_massimo").text(),
                                        std::to_string(g.c("Check2").value()),
                                        std::to_string(g.c("Check3").visible()),
                                        std::to_string(g.c("precis").value()),
                                        std::to_string(s.grafico_funzione),
                                        g.c("scambio").caption(),
                                        g.c("contat").text(),
                                        std::to_string(g.posizione_punto)};
    };
    const auto atteso = stato(w);
    w.unload();
    // Cleared so that the coefficient 2 in slot 3 can only come from the replayed mostra.
    s.mem_a = {};
    for (const std::string& riga : linee) {
        LineaProva l(riga);
        // Only lines that begin with form34 go to the replay table; every one of them must run.
        if (l.nome.rfind("form34", 0) == 0) {
            EXPECT_EQ(tabella_replay().esegui(l), EsitoReplay::eseguita) << riga;
        }
    }
    Form34& r = *finestra();
    EXPECT_EQ(stato(r), atteso);
    // The replayed mostra fitted the points.
    EXPECT_EQ(f->c("display").text(), "1+2*x");
    EXPECT_NEAR(s.mem_a[3], 2, 1e-12);
    // A check-box line sets the recorded value whatever the box holds.
    LineaProva spunta("form34.check2(0)");
    tabella_replay().esegui(spunta);
    EXPECT_EQ(r.c("Check2").value(), 0);
    tabella_replay().esegui(spunta);
    EXPECT_EQ(r.c("Check2").value(), 0);
    // scambio ends in the recorded state.
    LineaProva sc("form34.scambio(Sc ON)");
    tabella_replay().esegui(sc);
    EXPECT_EQ(r.c("scambio").caption(), "Sc ON");
    // appross replays into the recorded mode.
    LineaProva ap("form34.appross(True)");
    tabella_replay().esegui(ap);
    EXPECT_EQ(s.grafico_funzione, -1);
    // A value runs to the last ")".
    LineaProva v("form34.valorex(2*(1+1))");
    tabella_replay().esegui(v);
    EXPECT_EQ(r.c("valorex").text(), "2*(1+1)");
    // A bad check value ends the run.
    LineaProva cattiva("form34.check1(7)");
    EXPECT_THROW(tabella_replay().esegui(cattiva), rt::RuntimeError);
    // The listing of the lines.
    LineaProva su("form34.fun_su(3)");
    EXPECT_EQ(tabella_replay().elenca(su).value_or(""), "Up(3) GR");
    LineaProva xm("form34.x_minimo(-1)");
    EXPECT_EQ(tabella_replay().elenca(xm).value_or(""), "x min = -1 GR");
}

TEST_F(FinestraGrafico, ThePrintedPageIsToldEachRun) {
    std::vector<CorsaStampa> corse;
    int pagine_chiuse = 0;
    // Recorders take the place of the print hooks, so each run's CorsaStampa is kept for
    // inspection; TearDown restores the originals.
    Form34::stampa = [&](Form34&, const CorsaStampa& c) { corse.push_back(c); };
    Form34::chiudi_pagina = [&](Form34&) { ++pagine_chiuse; };
    formula("w");
    Form34& w = apri();
    limiti(w, "0", "1", "0", "1");
    w.c("Check2").set_value(1);
    w.c("Check3").set_value(1);
    w.mostra_Click();
    ASSERT_EQ(corse.size(), 1u);
    const CorsaStampa& prima = corse[0];
    EXPECT_TRUE(prima.stampa && prima.tieni_pagina && prima.fine && prima.tracciato);
    EXPECT_FALSE(prima.sovrapponi || prima.adattamento || prima.x_vuoti);
    EXPECT_EQ(prima.limiti.x_max, 1);
    EXPECT_EQ(prima.formula, "w");
    // The first run has Stampa and keep-page ticked, so it prints, keeps the page, ends and draws
    // its curve, and passes seven registers.
    EXPECT_EQ(prima.registri.size(), 7u);
    // The strokes handed on are those drawn, points included.
    std::size_t n_punti = 0;
    for (const auto& d : prima.curva)
        if (d.tratto == formula::Tratto::punto) ++n_punti;
    EXPECT_EQ(n_punti, ops(w, ui::DrawOp::Point).size());
    EXPECT_GT(prima.curva.size(), n_punti);

    // Overlaid over a printed page: the points go to the page only.
    w.c("Check1").set_value(1);
    // With the overlay on a kept page, the second run's points go only to the page, and the screen
    // keeps its earlier count.
    const auto sullo_schermo = ops(w, ui::DrawOp::Point).size();
    w.mostra_Click();
    ASSERT_EQ(corse.size(), 2u);
    EXPECT_TRUE(corse[1].sovrapponi);
    EXPECT_EQ(ops(w, ui::DrawOp::Point).size(), sullo_schermo);
    w.Command1_Click();
    EXPECT_EQ(pagine_chiuse, 1);
    w.c("Check1").set_value(0);

    // A failed check: the run ends without its curve.
    limiti(w, "1", "1", "0", "1");
    // Equal x limits fail the start check. That run still reports its end, without a curve.
    w.mostra_Click();
    ASSERT_EQ(corse.size(), 3u);
    EXPECT_TRUE(corse[2].fine);
    EXPECT_FALSE(corse[2].tracciato);

    // A zero found does not reach the common end.
    formula("w-0.5");
    limiti(w, "0", "1", "", "");
    // A zero search that finds a zero ends before the common end. The prossima that follows is
    // flagged zero_successivo and reaches it.
    w.mostra_Click();
    ASSERT_EQ(corse.size(), 4u);
    EXPECT_FALSE(corse[3].fine);
    w.prossima_Click();
    ASSERT_EQ(corse.size(), 5u);
    EXPECT_TRUE(corse[4].zero_successivo);
    EXPECT_TRUE(corse[4].fine);

    // Fitting mode: a failed fit and a fit with its points.
    w.appross_Click();
    w.mostra_Click();
    ASSERT_EQ(corse.size(), 6u);
    EXPECT_TRUE(corse[5].adattamento && corse[5].adattato);
    // A fit with no points fails, yet the run is flagged as fitting and fitted, and it neither
    // ends nor draws. Three points on 1 + 2x then give a drawn, ended run with its precision of 1.
    EXPECT_FALSE(corse[5].x_vuoti);  // the limits typed before stay in their boxes
    EXPECT_FALSE(corse[5].fine || corse[5].tracciato);
    punti(w, {{1, 3}, {2, 5}, {3, 7}});
    w.mostra_Click();
    ASSERT_EQ(corse.size(), 7u);
    EXPECT_TRUE(corse[6].adattato && corse[6].tracciato && corse[6].fine);
    EXPECT_EQ(corse[6].punti.size(), 3u);
    EXPECT_EQ(corse[6].formula, "1+2*x");
    EXPECT_EQ(corse[6].precisione, "1");
    w.prossima_Click();
    ASSERT_EQ(corse.size(), 8u);
    EXPECT_FALSE(corse[7].adattato);
    EXPECT_TRUE(corse[7].tracciato);

    // Fitting mode after loading: both x boxes empty, no page grid.
    w.unload();
    Form34& n = apri();
    n.appross_Click();
    n.mostra_Click();
    ASSERT_EQ(corse.size(), 9u);
    EXPECT_TRUE(corse[8].x_vuoti);

    // A printer that fails is reported; the run still ends cleanly.
    Form34::stampa = [](Form34&, const CorsaStampa&) { throw rt::RuntimeError(57); };
    fakes.dialogs->shown.clear();
    n.appross_Click();
    limiti(n, "0", "1", "0", "1");
    n.mostra_Click();
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0],
              "Errore imprevisto. \r\nErrore  57: Errore di I/O sulla periferica");
    pannello_libero();
}

TEST_F(FinestraGrafico, ClosedWhileItPlotsTheRunEndsAndThePanelComesBack) {
    formula("w");
    Form34& w = apri();
    limiti(w, "0", "1", "0", "1");
    w.c("precis").set_value(1);
    w.c("precis1").set_value(1);
    int turni = 0;
    // The handler posts itself again until its fifth turn. That turn dispatches a click on chiudi
    // while the dispatched mostra is still plotting. The window must then be gone, the panel free,
    // and "=" must put w's 3 into stackx.
    std::function<void()> premi = [&] {
        if (++turni == 5) {
            ui::app().dispatch([&] { ui::app().form<Form34>().c("chiudi").click(); });
        } else {
            ui::app().post(premi);
        }
    };
    ui::app().post(premi);
    ui::app().dispatch([&] { w.c("mostra").click(); });
    EXPECT_EQ(finestra(), nullptr);
    pannello_libero();
    // "=" works as without the window.
    f->c("val_x", 0).set_text("3");
    f->val_x_LostFocus(0);
    f->ugual_Click();
    EXPECT_EQ(sh().stackx, 3);
}

TEST_F(FinestraGrafico, APlotAfterAZeroBringsThePrecisionBoxBack) {
    formula("w-1");
    Form34& w = apri();
    // With both y limits 0 the run searches for a zero, as in the zero tests. It finds 1, writes
    // it into y_minimo, hides precis and shows prossima.
    limiti(w, "0", "3", "0", "0");
    w.mostra_Click();
    EXPECT_TRUE(w.c("prossima").visible());
    EXPECT_FALSE(w.c("precis").visible());
    EXPECT_NEAR(rt::val(w.c("y_minimo").text()), 1, 1e-8);
    w.c("y_minimo").set_text("-1");
    w.c("y_massimo").set_text("2");
    // Real y limits make the next run plot again: prossima hides and precis comes back.
    w.mostra_Click();
    EXPECT_FALSE(w.c("prossima").visible());
    EXPECT_TRUE(w.c("precis").visible());
    EXPECT_FALSE(ops(w, ui::DrawOp::Point).empty());
}

// Random sessions recorded in writing mode and replayed on a fresh window
// end in the same state.
TEST_F(FinestraGrafico, RandomRecordedSessionsReplayToTheSameState) {
    Shared& s = sh();
    // Captures the boxes' texts, the check values, the visibility that depends on mode and ticks,
    // the mode, the scambio caption, the point position and the stored points 2 to 120.
    auto stato = [&](Form34& g) {
        std::vector<std::string> v;
        for (const char* n :
             {"x_minimo", "x_massimo", "y_minimo", "y_massimo", "valorex", "valorey", "contat"})
            v.push_back(g.c(n).text());
        for (const char* n : {"Check1", "Check2", "Check3", "precis", "precis1"})
            v.push_back(std::to_string(g.c(n).value()));
        for (const char* n : {"Check3", "Command1", "valorex", "x_minimo", "precis"})
            v.push_back(std::to_string(g.c(n).visible()));
        v.push_back(std::to_string(s.grafico_funzione));
        v.push_back(g.c("scambio").caption());
        v.push_back(std::to_string(g.posizione_punto));
        for (int i = 2; i < 121; ++i)
            v.push_back(rt::str(g.punti_x[i]) + "," + rt::str(g.punti_y[i]));
        return v;
    };
    for (unsigned seme = 1; seme <= 20; ++seme) {
        SCOPED_TRACE(seme);
        std::mt19937 caso(seme);
        auto numero = [&] {
            // Hundredths from -100.00 to 100.00: caso() % 20001 gives 0..20000, then 10000 is
            // taken off and the result divided by 100. For example 12345 gives 23.45.
            const double v = static_cast<double>(static_cast<int>(caso() % 20001) - 10000) / 100;
            return rt::trim(rt::str(v));
        };
        Form34& w = apri();
        s.modo_scrittura = -1;
        f->programma.clear();
        for (int passo = 0; passo < 120; ++passo) {
            // The mode is read at the start of each step, so a step only uses controls of the mode
            // the window is in.
            const bool adatta = s.grafico_funzione == -1;
            switch (caso() % 10) {
                case 0:
                case 1: {
                    static const char* const kF[] = {"x_minimo", "x_massimo", "y_minimo",
                                                     "y_massimo"};
                    static const char* const kA[] = {"valorex", "valorey"};
                    const char* n = adatta ? kA[caso() % 2] : kF[caso() % 4];
                    w.c(n).set_text(numero());
                    w.casella_LostFocus(n);
                    break;
                }
                case 2: {
                    static const char* const kC[] = {"Check1", "Check2", "Check3", "precis",
                                                     "precis1"};
                    const char* n = kC[caso() % 5];
                    // Hidden check boxes are left alone; a visible one is flipped between 0 and 1.
                    if (w.c(n).visible()) w.c(n).set_value(1 - w.c(n).value());
                    break;
                }
                case 3:
                    w.appross_Click();
                    break;
                case 4:
                case 5:
                    if (adatta) w.fun_su_Click();
                    break;
                case 6:
                    if (adatta) w.fun_giu_Click();
                    break;
                case 7:
                    // Clearing happens only about one time in four on this branch, so points pile
                    // up between clears.
                    if (adatta && caso() % 4 == 0) w.canc_tutto_Click();
                    break;
                case 8:
                    if (adatta) w.scambio_Click();
                    break;
                default:
                    if (w.c("Command1").visible()) w.Command1_Click();
                    break;
            }
        }
        s.modo_scrittura = 0;
        const auto atteso = stato(w);
        const Testi linee = f->programma;
        // More than 30 recorded lines over 120 steps, so the replay has real work to check.
        EXPECT_GT(linee.size(), 30u);
        w.unload();
        for (const std::string& riga : linee) {
            LineaProva l(riga);
            ASSERT_EQ(tabella_replay().esegui(l), EsitoReplay::eseguita) << riga;
        }
        ASSERT_NE(finestra(), nullptr);
        EXPECT_EQ(stato(*finestra()), atteso);
        finestra()->unload();
    }
}

// "Stampa" sends each plot to the printer.
TEST_F(FinestraGrafico, PlotsWithStampaTickedArePrinted) {
    formula("w");
    Form34& w = apri();
    limiti(w, "0", "1", "0", "1");
    w.c("Check2").set_value(1);
    w.mostra_Click();
    ASSERT_EQ(fakes.printer->documents.size(), 1u);
    const auto& d = fakes.printer->documents[0];
    EXPECT_TRUE(d.ended);
    ASSERT_FALSE(d.drawings.empty());
    int blu = 0;
    bool titolo = false;
    for (const auto& op : d.drawings[0]) {
        // Lines in 16711680, which the test counts as blue curve strokes, and a title text at the
        // top of the page.
        if (op.type == svc::PageOp::Line && op.color == 16711680) ++blu;
        if (op.type == svc::PageOp::Text && op.text.find("Quorvant") == 0) titolo = true;
    }
    EXPECT_GT(blu, 10);
    EXPECT_TRUE(titolo);
    // Six curves on one kept page, sent by "S".
    w.c("Check3").set_value(1);
    w.mostra_Click();
    w.c("Check1").set_value(1);
    // Check3 keeps the page open. With Check1 the five more runs overlay on it, six curves in all,
    // and the document stays open until Command1 ends it.
    for (int i = 0; i < 5; ++i)
        w.mostra_Click();
    ASSERT_EQ(fakes.printer->documents.size(), 2u);
    EXPECT_FALSE(fakes.printer->documents.back().ended);
    EXPECT_EQ(w.colore_stampa, 255);  // the seventh curve would be red again
    w.Command1_Click();
    EXPECT_TRUE(fakes.printer->documents.back().ended);
    pannello_libero();
}

}  // namespace
}  // namespace calc
