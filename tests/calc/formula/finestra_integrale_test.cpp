// The integral and derivative window driving the formula panel, headless:
// the three rules and the derivative through the real evaluator, failures,
// refusals, cancel, the state after every exit, program lines and replay.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "calc/engine/common.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/formula/form33.h"
#include "calc/formula/pannello.h"
#include "calc/tape/replay.h"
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

class FinestraIntegrale : public test::PannelloAperto {
  protected:
    // Returns the loaded integral window, or null once it has unloaded; the tests read null as
    // "the window closed itself after a compute".
    Form33* finestra() { return ui::app().loaded_form<Form33>(); }
    // Writes the panel's w box and fires its lost-focus handler, so the panel takes the text as if
    // the user had typed it and left the box.
    void casella_w(const std::string& t) {
        f->c("val_x", 0).set_text(t);
        f->val_x_LostFocus(0);
    }
    // Opens the integral window, fills the limits, chooses the rule and computes.
    void integra(const std::string& a, const std::string& b, int regola,
                 const std::string& passo = {}) {
        f->command5_Click(tasti::funzione::Integrale);
        Form33& w = *finestra();
        w.c("coeff_a").set_text(a);
        w.c("coeff_b").set_text(b);
        // Maps rule numbers 1, 2 and 3 to the three options; any other number also selects
        // Option3.
        const char* opzione = regola == 1 ? "Option1" : regola == 2 ? "Option2" : "Option3";
        w.c(opzione).set_value(1);
        if (regola == 1)
            w.Option1_Click();
        else
            w.Option2_Click();
        // An empty step leaves the window's own default; for the midpoint rule that is "0.01", as
        // WindowControlsAndTexts checks.
        if (!passo.empty()) w.c("intervallo").set_text(passo);
        w.coeff_ok_Click();
    }
    // After every exit: w's working text and the checks as before, no driver
    // flag left set, the panel enabled.
    void stato_ripristinato(const std::string& formula_attesa) {
        // Shared by every test so that success, failure, refusal and cancel are all held to the
        // same post-exit state; it must run after the exit, with the formula the panel showed
        // before.
        Shared& s = sh();
        EXPECT_EQ(s.caselle_livello[0], f->c("val_x", 0).text());
        EXPECT_EQ(s.formula_controllata[s.livello], 0);
        EXPECT_EQ(s.calcolo_esterno, 0);
        EXPECT_EQ(s.calcolo_integrale, 0);
        EXPECT_EQ(s.errore_integrale, 0);
        EXPECT_EQ(f->c("display").text(), formula_attesa);
        EXPECT_TRUE(f->c("display").enabled());
        EXPECT_TRUE(f->c("Frame2").enabled());
    }
};

TEST_F(FinestraIntegrale, RulesThroughTheEvaluatorPutTheResultIntoX) {
    struct Caso {
        const char* formula;
        const char* a;
        const char* b;
        int regola;
        const char* passo;
        double atteso;
        double tolleranza;
    };
    // Rule 1 is Gauss, rule 2 Simpson (exact on a square) and rule 3 the midpoint rule. The
    // midpoint rule misses ∫w² by h²/12 over a unit width: h = 0.01 gives 1/3 − 0.0001/12 ≈
    // 0.333325, and h = 0.1 gives 0.3325. Swapped limits flip the sign, "Inf" and "infinito" both
    // mean an infinite limit, and limits may be expressions.
    const Caso casi[] = {
        {"w^2", "0", "1", 1, "", 0.33333333334, 1e-11},
        {"w^2", "1", "0", 1, "", -0.33333333334, 1e-11},
        {"w^2", "0", "1", 2, "", 1.0 / 3, 1e-12},
        {"w^2", "0", "1", 3, "", 0.333325, 1e-12},
        {"w^2", "0", "1", 3, "0.1", 0.3325, 1e-12},
        {"w^2", "-2", "-1", 1, "", 7.0 / 3, 1e-9},
        {"w^2", "-2", "-1", 2, "", 7.0 / 3, 1e-12},
        {"w^2", "-2", "-1", 3, "", 7.0 / 3 - 1.0 / 120000, 1e-12},
        {"w^2", "1", "0", 2, "", -1.0 / 3, 1e-12},
        {"w^2", "1", "0", 3, "", -0.333325, 1e-12},
        {"1/(1+w)^2", "0", "Inf", 1, "", 1, 2e-3},
        {"1/(1+w)^2", "0", "infinito", 1, "", 1, 2e-3},
        {"w*2", "2-2", "3-2", 1, "", 1, 1e-12},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.formula) + " " + c.a + ".." + c.b + " rule " +
                     std::to_string(c.regola));
        Shared& s = sh();
        // X is 5 before the compute, so the later check of ult_x = 5 proves that the old X moved
        // to last-x when the result came in.
        s.stackx = 5;
        // w is set to 7 only so that stato_ripristinato can confirm the integration put the w text
        // back afterwards.
        casella_w("7");
        formula(c.formula);
        integra(c.a, c.b, c.regola, c.passo);
        EXPECT_NEAR(s.stackx, c.atteso, c.tolleranza);
        EXPECT_EQ(s.ult_x, 5);
        EXPECT_EQ(finestra(), nullptr);
        stato_ripristinato(c.formula);
        // The result line shows the same number as the main display, trimmed.
        EXPECT_EQ(f->c("risultat").text(), rt::trim(f->c("visualizzatore").caption()));
    }
}

TEST_F(FinestraIntegrale, ASignBeforeANegativeWFolds) {
    // e^-w over [-1, 1] is e - 1/e; every rule meets w < 0 behind the minus.
    Shared& s = sh();
    const double atteso = std::exp(1.0) - std::exp(-1.0);
    for (int regola : {1, 2, 3}) {
        SCOPED_TRACE(regola);
        formula("e^-w");
        integra("-1", "1", regola);
        EXPECT_NEAR(s.stackx, atteso, regola == 3 ? 1e-4 : 1e-8);
        // No dialog at all: the sign fold must not raise anything that the window would report.
        EXPECT_TRUE(fakes.dialogs->shown.empty());
        stato_ripristinato("e^-w");
    }
    // The derivative of e^-w at w = -2 is -e^2.
    casella_w("-2");
    formula("e^-w");
    f->command5_Click(tasti::funzione::Derivata);
    // Computes straight away with the window's default step, left unchanged.
    finestra()->coeff_ok_Click();
    EXPECT_NEAR(s.stackx, -std::exp(2.0), 1e-6);
}

TEST_F(FinestraIntegrale, DerivativeAtWAndItsStep) {
    struct Caso {
        const char* w;
        const char* formula;
        const char* passo;
        double atteso;
    };
    const Caso casi[] = {
        {"2", "w^2", "0.0001", 4},     // h = 0.0002: exact for a square
        {"", "w^2+3*w", "0.0001", 3},  // empty w: x = 0, h = 0.0001
        {"0", "w^3", "0.0001", 0.0001 * 0.0001 / 4},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.formula) + " at " + c.w);
        Shared& s = sh();
        s.stackx = 9;
        casella_w(c.w);
        formula(c.formula);
        f->command5_Click(tasti::funzione::Derivata);
        Form33& w = *finestra();
        // In derivative mode the limits and the rule choice are hidden and the precision label is
        // shown, with the default step filled in.
        EXPECT_FALSE(w.c("coeff_a").visible());
        EXPECT_FALSE(w.c("scelta").visible());
        EXPECT_TRUE(w.c("Label6").visible());
        EXPECT_EQ(w.c("intervallo").text(), "0.0001");
        w.c("intervallo").set_text(c.passo);
        w.coeff_ok_Click();
        EXPECT_NEAR(s.stackx, c.atteso, 1e-9);
        // As with the integral, the previous X (9) becomes last-x.
        EXPECT_EQ(s.ult_x, 9);
        EXPECT_EQ(finestra(), nullptr);
        stato_ripristinato(c.formula);
    }
    // w = 2 with the step 0.5: h = 1, the points 1.5 and 2.5.
    casella_w("1+1");
    formula("w^3");
    f->command5_Click(tasti::funzione::Derivata);
    finestra()->c("intervallo").set_text("0,5");
    finestra()->coeff_ok_Click();
    EXPECT_DOUBLE_EQ(sh().stackx, 2.5 * 2.5 * 2.5 - 1.5 * 1.5 * 1.5);
}

TEST_F(FinestraIntegrale, FailuresShowTheirTextOnceAndLeaveTheStack) {
    struct Caso {
        const char* formula;
        const char* a;
        const char* b;
        int regola;
        std::string testo;
    };
    const Caso casi[] = {
        {"1/(w-0.5)", "0", "1", 2, testo(4001)},    // Simpson meets w = 0.5
        {"1/(w-0.5)", "1/0", "1", 1, testo(4001)},  // the lower limit fails
        {"w", "0", "Ln(0-1)", 1, ""},               // the upper limit fails
        {"Ln(w-0.5)", "0", "1", 1, ""},             // a Gauss point fails
        {"e^(w*1000)", "0", "1", 1, ""},            // overflow: an unexpected failure
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.formula) + " " + c.a + ".." + c.b);
        Shared& s = sh();
        s.stackx = 5;
        s.ult_x = 4;
        casella_w("3");
        formula(c.formula);
        // The dialog count is taken before the compute, so that the check below shows that
        // failures write only to the result line and open no message box.
        const std::size_t messaggi = fakes.dialogs->shown.size();
        integra(c.a, c.b, c.regola);
        // A failed compute changes neither X nor last-x, yet it still closes the window.
        EXPECT_EQ(s.stackx, 5);
        EXPECT_EQ(s.ult_x, 4);
        EXPECT_EQ(finestra(), nullptr);
        EXPECT_EQ(fakes.dialogs->shown.size(), messaggi);
        if (!c.testo.empty()) {
            EXPECT_EQ(f->c("risultat").text(), c.testo);
        }
        // Even when the exact text is not pinned down, a failure always leaves something in the
        // result line.
        EXPECT_FALSE(f->c("risultat").text().empty());
        stato_ripristinato(c.formula);
    }
    // A derivative with a step of 0 divides by zero.
    casella_w("2");
    formula("w^2");
    f->command5_Click(tasti::funzione::Derivata);
    finestra()->c("intervallo").set_text("0");
    finestra()->coeff_ok_Click();
    EXPECT_EQ(sh().stackx, 5);
    EXPECT_EQ(f->c("risultat").text(), testo(4001));
    stato_ripristinato("w^2");
}

TEST_F(FinestraIntegrale, StepAndInfiniteLimitRefusedBeforeAnythingChanges) {
    // A zero or negative step, an infinite limit and a step that is not a number are all refused
    // for the midpoint rule (rule 3), before any compute starts.
    for (const auto& [b, passo] : {std::pair{"1", "0"}, std::pair{"1", "-0.1"},
                                   std::pair{"Inf", "0.01"}, std::pair{"1", "abc"}}) {
        SCOPED_TRACE(std::string(b) + " step " + passo);
        sh().stackx = 5;
        casella_w("3");
        formula("w");
        const std::size_t messaggi = fakes.dialogs->shown.size();
        integra("0", b, 3, passo);
        ASSERT_EQ(fakes.dialogs->shown.size(), messaggi + 1);
        EXPECT_EQ(fakes.dialogs->shown.back(),
                  "Errore imprevisto. \nErrore  5: Chiamata di routine o argomento non validi");
        EXPECT_EQ(sh().stackx, 5);
        // A refusal keeps the window open, with no compute marked as running, so the user can
        // correct the input.
        ASSERT_NE(finestra(), nullptr);
        EXPECT_EQ(finestra()->calcolo_in_corso, 0);
        stato_ripristinato("w");
        // Closes the window so that the next case opens it afresh through the integral key.
        finestra()->esci_Click();
    }
}

TEST_F(FinestraIntegrale, TheUnexpectedErrorSpeaksTheWindowsLanguage) {
    // A step of 0 for the midpoint rule is refused with error 5: the whole
    // message, description included, is in the language of the window.
    struct Caso {
        const char* lingua;
        int offset;
        const char* messaggio;
    } casi[] = {
        {"it", 0, "Errore imprevisto. \nErrore  5: Chiamata di routine o argomento non validi"},
        {"en", 200, "Unforeseen error. \nError  5: Invalid procedure call or argument"},
        {"de", 400,
         "Unvorhergesehene Fehler. \nFehler  5: Unzulässiger Prozeduraufruf oder ungültiges "
         "Argument"},
        {"es", 600, "Error imprevisto.\nError 5: Llamada a procedimiento o argumento no válidos"},
    };
    for (const Caso& c : casi) {
        // The offset selects the language block: 0 Italian, 200 English, 400 German, 600 Spanish,
        // matching lingua.
        sh().lingua = c.lingua;
        sh().offset_lingua = c.offset;
        formula("w");
        // Cleared so that exactly one message, the refusal of step "0", is counted per language.
        fakes.dialogs->shown.clear();
        integra("0", "1", 3, "0");
        ASSERT_EQ(fakes.dialogs->shown.size(), 1u) << c.lingua;
        EXPECT_EQ(fakes.dialogs->shown[0], c.messaggio);
        // The refusal leaves the window open, so it is closed here before the next language.
        finestra()->esci_Click();
    }
}

TEST_F(FinestraIntegrale, EveryErrorNumberHasItsDescriptionInEachLanguage) {
    // In English the descriptions are the platform's own; the other languages
    // give their own text for every number the platform describes.
    const int numeri[] = {5,  6,  7,  9,  11, 13, 52, 53,  54,  55,  57,  58,
                          59, 61, 62, 63, 70, 75, 76, 340, 380, 481, 1000};
    for (int n : numeri) {
        // With the English offset the text must equal the runtime's own description for every
        // listed number.
        sh().offset_lingua = 200;
        EXPECT_EQ(formula::descrizione_errore(n), rt::error_description(n)) << n;
        for (int offset : {0, 400, 600}) {
            sh().offset_lingua = offset;
            EXPECT_FALSE(formula::descrizione_errore(n).empty()) << n << " " << offset;
            // Every other language must differ from the runtime text, except for error 6, whose
            // word is the same in Italian.
            if (n != 6) {  // "Overflow" is Italian too
                EXPECT_NE(formula::descrizione_errore(n), rt::error_description(n)) << n;
            }
        }
    }
}

TEST_F(FinestraIntegrale, CancelLeavesTheWindowOpenAndTheStack) {
    for (int regola : {1, 2, 3}) {
        SCOPED_TRACE(regola);
        Shared& s = sh();
        s.stackx = 5;
        casella_w("3");
        formula("w^2");
        // The press arrives at the fourth event-loop turn once the rule runs
        // (the limits have their own turns before it).
        int turni = 0;
        // The callback captures itself by reference so it can re-post itself; it keeps waiting
        // until a compute is running and four turns have passed, which proves the rule yields to
        // the event loop.
        std::function<void()> premi = [&] {
            Form33* w = finestra();
            // The window is gone only if the compute finished before the press; returning then
            // ends the chain.
            if (w == nullptr) return;
            if (w->calcolo_in_corso == 0 || ++turni < 4) {
                ui::app().post(premi);
                return;
            }
            // While a compute runs, the compute key turns into the cancel key.
            EXPECT_EQ(w->c("coeff_ok").caption(), "annulla");
            w->coeff_ok_Click();
        };
        ui::app().post(premi);
        integra("0", "1", regola);
        // Cancel writes "annullato", leaves X alone, keeps the window open and gives the key back
        // its compute caption.
        EXPECT_EQ(f->c("risultat").text(), "annullato");
        EXPECT_EQ(s.stackx, 5);
        ASSERT_NE(finestra(), nullptr);
        EXPECT_EQ(finestra()->calcolo_in_corso, 0);
        EXPECT_EQ(finestra()->c("coeff_ok").caption(), "&calcola");
        stato_ripristinato("w^2");
        finestra()->esci_Click();
        EXPECT_EQ(finestra(), nullptr);
    }
}

TEST_F(FinestraIntegrale, EqualsWithTheWindowMerelyOpenWorksAsWithout) {
    casella_w("3");
    formula("w*2");
    f->command5_Click(tasti::funzione::Integrale);
    ASSERT_NE(finestra(), nullptr);
    // Merely opening the window sets neither driver flag; only a compute does. That is why equals
    // below still evaluates w*2 normally: 3 gives 6, and then 4 gives 8.
    EXPECT_EQ(sh().calcolo_esterno, 0);
    EXPECT_EQ(sh().calcolo_integrale, 0);
    f->ugual_Click();
    EXPECT_EQ(sh().stackx, 6);
    // A later change of w is seen too.
    casella_w("4");
    f->ugual_Click();
    EXPECT_EQ(sh().stackx, 8);
}

TEST_F(FinestraIntegrale, WindowControlsAndTexts) {
    f->command5_Click(tasti::funzione::Integrale);
    Form33& w = *finestra();
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(w.c("Option1").value(), 1);
    // The compute key stays hidden until both limits hold non-blank text; the checks below show
    // that spaces alone count as blank.
    EXPECT_FALSE(w.c("coeff_ok").visible());
    EXPECT_FALSE(w.c("intervallo").visible());
    EXPECT_EQ(w.c("Text1").text(), "radianti");
    EXPECT_EQ(w.c("coeff_ok").caption(), "&calcola");
    EXPECT_EQ(w.c("esci").caption(), "&esci");
    EXPECT_EQ(w.c("Label5").caption(), "numerico");
    EXPECT_EQ(w.c("Label6").caption(), "Precisione");
    w.c("coeff_a").set_text("1");
    EXPECT_FALSE(w.c("coeff_ok").visible());
    w.c("coeff_b").set_text("  ");
    EXPECT_FALSE(w.c("coeff_ok").visible());
    w.c("coeff_b").set_text("2");
    EXPECT_TRUE(w.c("coeff_ok").visible());
    w.c("coeff_a").set_text("");
    w.c("coeff_b").set_text("");
    // Simpson and the midpoint rule show the step "0.01" and the compute key.
    w.c("Option3").set_value(1);
    w.Option3_Click();
    EXPECT_EQ(w.c("intervallo").text(), "0.01");
    EXPECT_TRUE(w.c("delta").visible());
    EXPECT_TRUE(w.c("coeff_ok").visible());
    w.c("Option1").set_value(1);
    w.Option1_Click();
    EXPECT_FALSE(w.c("intervallo").visible());
    // The derivative key while the window is open, then the integral key:
    // the integral's controls come back.
    f->command5_Click(tasti::funzione::Derivata);
    EXPECT_FALSE(w.c("coeff_a").visible());
    f->command5_Click(tasti::funzione::Integrale);
    // Pressing the integral key again reuses the same window object instead of opening a second
    // one.
    ASSERT_EQ(finestra(), &w);
    for (const char* nome : {"Label1", "Label2", "coeff_a", "coeff_b", "scelta"})
        EXPECT_TRUE(w.c(nome).visible()) << nome;
    EXPECT_FALSE(w.c("Label6").visible());
    EXPECT_FALSE(w.c("intervallo").visible());
    EXPECT_FALSE(w.c("coeff_ok").visible());
    w.esci_Click();
    // The angle-unit text is read from the shared radian flag each time the window opens.
    sh().radianti = 0;
    f->command5_Click(tasti::funzione::Integrale);
    EXPECT_EQ(finestra()->c("Text1").text(), "gradi");
}

TEST_F(FinestraIntegrale, ProgramLinesAndTheirReplay) {
    Shared& s = sh();
    casella_w("3");
    formula("w^2");
    // Writing mode: each action is recorded as a program line, in the order shown in atteso.
    s.modo_scrittura = -1;
    f->programma.clear();
    f->command5_Click(tasti::funzione::Integrale);
    Form33& w = *finestra();
    auto scrivi = [&](const char* nome, const std::string& t) {
        w.c(nome).set_text(t);
        if (std::string(nome) == "coeff_a") w.coeff_a_LostFocus();
        if (std::string(nome) == "coeff_b") w.coeff_b_LostFocus();
        if (std::string(nome) == "intervallo") w.intervallo_LostFocus();
    };
    // The surrounding spaces are trimmed, so the recorded line reads coeff_a(0).
    scrivi("coeff_a", " 0 ");
    scrivi("coeff_b", "1");
    w.coeff_b_LostFocus();  // unchanged: no second line
    w.c("Option3").set_value(1);
    w.Option3_Click();
    scrivi("intervallo", "0.1");
    // Too long for its line: refused, never stored cut.
    scrivi("coeff_b", "1+1+1+1+1+1+1+1+1+1-9");
    scrivi("coeff_b", "1");
    w.coeff_ok_Click();
    EXPECT_EQ(finestra(), nullptr);
    // In writing mode the compute records integrale(3) and closes the window, but X reads 0, not
    // the integral.
    EXPECT_EQ(s.stackx, 0);
    f->command5_Click(tasti::funzione::Derivata);
    finestra()->coeff_ok_Click();
    EXPECT_EQ(finestra(), nullptr);
    const Testi atteso = {"command5_click(43)", "coeff_a(0)", "coeff_b(1)",
                          "intervallo(0.1)",    "coeff_b(1)", "integrale(3)",
                          "command5_click(44)", "derivata()"};
    EXPECT_EQ(f->programma, atteso);

    // Replayed out of writing mode: the step 0.1 recorded before
    // "integrale(3)" is kept, then the derivative at w = 3.
    s.modo_scrittura = 0;
    // The step line replayed before integrale(3) is kept for that compute: the midpoint rule with
    // h = 0.1 gives 1/3 − 0.01/12 = 0.3325.
    for (const char* riga : {"coeff_a(0)", "coeff_b(1)", "intervallo(0.1)", "integrale(3)"}) {
        LineaProva l(riga);
        tabella_replay().esegui(l);
    }
    EXPECT_NEAR(s.stackx, 0.3325, 1e-12);
    EXPECT_EQ(finestra(), nullptr);
    LineaProva d("derivata()");
    tabella_replay().esegui(d);
    // The derivative of w² at w = 3 is 6, and the integral just computed moves to last-x.
    EXPECT_NEAR(s.stackx, 6, 1e-9);
    EXPECT_NEAR(s.ult_x, 0.3325, 1e-12);
    stato_ripristinato("w^2");
    // A Gauss replay with no step line gives ∫₀¹ w² as in the first test.
    for (const char* riga : {"coeff_a(0)", "coeff_b(1)", "integrale(1)"}) {
        LineaProva l(riga);
        tabella_replay().esegui(l);
    }
    EXPECT_NEAR(s.stackx, 0.33333333334, 1e-11);
}

TEST_F(FinestraIntegrale, PartialResultAndBarAfterBlocks) {
    casella_w("3");
    formula("w");
    // Two and a half seconds pass during the first point of the rule.
    int turni = 0;
    bool barra_vista = false;
    std::string parziale;
    // The callback re-posts itself on every turn until the window unloads. On the first turn of
    // the compute it moves the fake clock forward 2500 ms; on the 21st turn, after one block, it
    // records the bar and the partial text.
    std::function<void()> orologio = [&] {
        Form33* w = finestra();
        if (w == nullptr) return;
        if (w->calcolo_in_corso != 0) {
            ++turni;
            if (turni == 1) fakes.clock->ticks += 2500;
            if (turni == 21) {
                barra_vista = w->c("portabarra").visible() && w->c("barra").visible();
                parziale = f->c("risultat").text();
            }
        }
        ui::app().post(orologio);
    };
    ui::app().post(orologio);
    integra("0", "2", 3, "0.001");  // 1000 midpoints in blocks of 20
    EXPECT_TRUE(barra_vista);
    // After the first block: 20 midpoints of width 0.002 from 0 to 0.04.
    EXPECT_EQ(parziale, rt::trim(rt::str(0.0008)));
    // The full compute still finishes: ∫₀² w dw = 2.
    EXPECT_NEAR(sh().stackx, 2, 1e-12);
    stato_ripristinato("w");
    EXPECT_FALSE(f->c("portabarra").visible());
}

TEST_F(FinestraIntegrale, UnexpectedFailureIsReportedAndEverythingPutBack) {
    casella_w("3");
    formula("w*2");
    sh().stackx = 5;
    // The hook raises error 6 on every progress report, so the failure comes from outside the
    // rule's own failure paths.
    f->ad_ogni_rapporto = [] { rt::raise(6); };
    const std::size_t messaggi = fakes.dialogs->shown.size();
    integra("0", "1", 1);
    // Cleared at once so that no later call in the fixture hits the hook.
    f->ad_ogni_rapporto = nullptr;
    ASSERT_EQ(fakes.dialogs->shown.size(), messaggi + 1);
    // Unlike the failures of the formula itself, this one gets a dialog with the generic prefix.
    EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. \nErrore  6: Overflow");
    EXPECT_EQ(sh().stackx, 5);
    stato_ripristinato("w*2");
    ASSERT_NE(finestra(), nullptr);
    // After the report the window stays open and idle, and the panel's equals works again, giving
    // 3·2.
    EXPECT_EQ(finestra()->calcolo_in_corso, 0);
    // The panel computes again.
    f->ugual_Click();
    EXPECT_EQ(sh().stackx, 6);
}

}  // namespace
}  // namespace calc
