// The formula panel on the main window, headless: keys, modes, levels, "=",
// its errors, its tape and program lines, the bar and Stop on the virtual
// clock.
#include "calc/formula/pannello.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/tape/replay.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/avvio_pulito.h"

namespace calc {
namespace {

// Overrides the tape and program hooks to collect each text in order, so a test can compare whole
// sequences.
struct Form1Spia : Form1 {
    void tape_operazione() override { righe.push_back(sh().testo_tape); }
    void inserisci() override { programma.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> righe;
    std::vector<std::string> programma;
};

using Testi = std::vector<std::string>;

class Pannello : public ::testing::Test {
  protected:
    // Each test gets a fresh start with initial settings, Italian texts, two decimals and the
    // formula panel open. The tape is switched on and both logs are cleared only after opening, so
    // nothing recorded while opening reaches a test.
    void SetUp() override {
        fakes = prova::avvio_pulito();
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        impostazioni::valori_iniziali(s);
        s.lingua = "it";
        s.decimali = 2;
        s.radianti = 1;
        s.fattore_angolo = 1;
        s.titolo = "Quorvant";
        f = &ui::app().form<Form1Spia>();
        f->show();
        f->apri_f_Click();
        s.tape_acceso = -1;
        f->righe.clear();
        f->programma.clear();
    }
    void TearDown() override { ui::app().reset(); }

    void tasti(const std::string& sequenza) {
        // Digits, "," and the operators by their keys; letters of function
        // and register keys are pressed by index elsewhere.
        for (char ch : sequenza) {
            // A character not matched below is skipped without any press.
            if (ch >= '0' && ch <= '9')
                f->Command3_Click(ch - '0');
            else if (ch == ',')
                f->Command3_Click(tasti::cifra_pannello::Virgola);
            else if (ch == '/')
                f->operatore_Click(tasti::operatore::Diviso);
            else if (ch == '*')
                f->operatore_Click(tasti::operatore::Per);
            else if (ch == '+')
                f->operatore_Click(tasti::operatore::Piu);
            else if (ch == '-')
                f->operatore_Click(tasti::operatore::Meno);
            else if (ch == '(')
                f->command5_Click(tasti::funzione::ParentesiAperta);
            else if (ch == ')')
                f->command5_Click(tasti::funzione::ParentesiChiusa);
        }
    }
    std::string formula() { return f->c("display").text(); }
    std::string risultato() { return f->c("risultat").text(); }
    // Moves the caret to the end, where typing would leave it. Keys and backspace act at the
    // caret, as the backspace test shows with the caret at 0.
    void scrivi(const std::string& t) {
        f->c("display").set_text(t);
        f->c("display").set_sel_start(static_cast<int>(t.size()));
    }

    svc::Fakes fakes;
    Form1Spia* f = nullptr;
};

TEST_F(Pannello, OpensWithItsAngleKeyAndTapeLine) {
    // While the panel is open, pannello_fun is -1 and Frame2 shows; the RPN key sets it to 0 and
    // brings Frame1 back. With radianti 1 the angle key reads the degree sign, and with 0 it reads
    // rad. In writing mode, reopening the panel records apri_f(0).
    EXPECT_EQ(sh().pannello_fun, -1);
    EXPECT_TRUE(f->c("Frame2").visible());
    EXPECT_FALSE(f->c("Frame1").visible());
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Angolo).caption(), "\u00B0");
    // Back to the RPN panel: the labels come back as they were.
    f->command5_Click(tasti::funzione::Rpn);
    EXPECT_EQ(sh().pannello_fun, 0);
    EXPECT_TRUE(f->c("Frame1").visible());
    EXPECT_TRUE(f->c("visualizzatore").visible());
    EXPECT_FALSE(f->c("display").visible());
    EXPECT_EQ(f->righe.back(), "RPN");
    sh().radianti = 0;
    sh().modo_scrittura = -1;
    f->apri_f_Click();
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Angolo).caption(), "rad");
    EXPECT_EQ(f->programma, Testi{"apri_f(0)"});
    EXPECT_EQ(f->righe.back(), "FUN");
    // Opened again while open (a replayed line): the way back still shows the labels.
    f->apri_f_Click();
    f->command5_Click(tasti::funzione::Rpn);
    EXPECT_TRUE(f->c("visualizzatore").visible());
}

TEST_F(Pannello, KeysTypeAndEqualsComputes) {
    sh().stackx = 7;
    f->funzione_Click(tasti::funzione_pannello::Assoluto);  // ABS
    tasti("(2-5)*3+1");
    EXPECT_EQ(formula(), "ABS(2-5)*3+1");
    // With stack x at 7, ABS(2-5)*3+1 = 3·3+1 = 10 goes to stack x while ult_x keeps the old 7.
    // The result is shown with the two decimals set up, as 10.00.
    f->ugual_Click();
    EXPECT_EQ(sh().stackx, 10);
    EXPECT_EQ(sh().ult_x, 7);
    EXPECT_EQ(risultato(), "10.00");
    EXPECT_EQ(f->c("visualizzatore").caption(), "10.00");
    EXPECT_EQ(sh().formule[0], "ABS(2-5)*3+1");
    // One tape block per "=": the level, the display label and the formula, then the eight
    // registers and their eight lower ones, then "=".
    Testi atteso = {"Level 0",         "display = ",      "ABS(2-5)*3+1",    "Register w = 0",
                    "Register A = 0",  "Register B = 0",  "Register C = 0",  "Register D = 0",
                    "Register F = 0",  "Register G = 0",  "Register H = 0",  "Register w1 = 0",
                    "Register A1 = 0", "Register B1 = 0", "Register C1 = 0", "Register D1 = 0",
                    "Register F1 = 0", "Register G1 = 0", "Register H1 = 0", "="};
    EXPECT_EQ(f->righe, atteso);
}

TEST_F(Pannello, RegistersByButtonAndBox) {
    // Leaving box 1 evaluates its text. 2*3 is kept as " 6", with a leading space, and taped as
    // "2*3 reg. 1". The A key stands for box 1, so A+1 gives 7.
    f->c("val_x", 1).set_text("2*3");
    f->val_x_LostFocus(1);
    f->registro_Click(tasti::registro::A);  // A
    tasti("+1");
    f->ugual_Click();
    EXPECT_EQ(sh().stackx, 7);
    EXPECT_EQ(sh().caselle_livello[1], " 6");
    EXPECT_EQ(f->righe[0], "2*3 reg. 1");
}

TEST_F(Pannello, BackspaceRemovesWhatTheLastKeyInserted) {
    // Backspace removes the whole function name that a key inserted, not a single character. With
    // the caret at 0 nothing lies before it, so the text stays.
    f->funzione_Click(tasti::funzione_pannello::ArcoCosecante);  // aCsc
    tasti("1");
    f->funzione_Click(tasti::funzione_pannello::ArcoCosecante);
    EXPECT_EQ(formula(), "aCsc1aCsc");
    f->cancella_uno_f_Click();
    EXPECT_EQ(formula(), "aCsc1");
    f->cancella_uno_f_Click();
    EXPECT_EQ(formula(), "aCsc");
    f->c("display").set_sel_start(0);
    f->cancella_uno_f_Click();
    EXPECT_EQ(formula(), "aCsc");
}

TEST_F(Pannello, MemoryModes) {
    Shared& s = sh();
    scrivi("2*4");
    f->ugual_Click();
    // A memory is stored one index above its number. ",7" addresses memory 17, taped as "mem 17"
    // and stored in memorie[18]; likewise memory 4 lands in [5] and "00" in [1]. After one memory
    // the mode returns to 0.
    f->command5_Click(tasti::funzione::RichiamaMemorie);  // MemR
    tasti(",7");
    EXPECT_EQ(s.memorie[18], 8);
    EXPECT_EQ(s.modo_tasti_fun, 0);
    EXPECT_EQ(f->righe.back(), "mem 17");
    s.memorie[5] = 3;
    // MemR followed by an operator combines memory 4 with the last result, 3 × 8 = 24. The digit
    // after that is typed into the formula again.
    f->command5_Click(tasti::funzione::RichiamaMemorie);
    f->operatore_Click(tasti::operatore::Per);  // X
    tasti("4");
    EXPECT_EQ(s.memorie[5], 24);
    tasti("4");  // back to inserting
    EXPECT_EQ(formula(), "2*44");
    f->command5_Click(tasti::funzione::RichiamaMemorie);
    f->Command3_Click(tasti::cifra_pannello::DoppioZero);  // "00": memory 0
    EXPECT_EQ(s.memorie[1], 8);
    f->command5_Click(tasti::funzione::Decimali);          // dec
    f->Command3_Click(tasti::cifra_pannello::TriploZero);  // "000": 12 decimals
    EXPECT_EQ(s.decimali, 12);
    f->command5_Click(tasti::funzione::RichiamaGiu);  // RcDw: references stay until a register key
    tasti("5");
    tasti("3");
    EXPECT_EQ(formula(), "2*44Rcl5Rcl3");
    f->funzione_Click(tasti::funzione_pannello::Seno);  // a function key in mode 8 inserts nothing
    EXPECT_EQ(formula(), "2*44Rcl5Rcl3");
}

// "mem", an operator, then a memory's digit: the memory and the formula's
// result 8 combined by that operator.
TEST_F(Pannello, MemoryArithmeticByEachOperator) {
    struct Caso {
        int operatore;
        double atteso;  // memory 4 held 20
    };
    const Caso casi[] = {
        {tasti::operatore::Diviso, 2.5},
        {tasti::operatore::Per, 160},
        {tasti::operatore::Piu, 28},
        {tasti::operatore::Meno, 12},
    };
    Shared& s = sh();
    scrivi("2*4");
    f->ugual_Click();
    // Memory 4 is reset to 20 before each case, because every case writes its result there. The
    // memory is the left operand, so division gives 20/8 = 2.5 and subtraction 20 − 8 = 12.
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.operatore);
        s.memorie[5] = 20;
        f->command5_Click(tasti::funzione::RichiamaMemorie);
        f->operatore_Click(c.operatore);
        tasti("4");
        EXPECT_EQ(s.memorie[5], c.atteso);
        EXPECT_EQ(s.modo_tasti_fun, 0);
        EXPECT_EQ(f->righe.back(), "mem 4");
        EXPECT_EQ(formula(), "2*4");  // neither the operator nor the digit went in
    }
}

// The recall keys: a memory's value into the formula; a register box stored
// into its lower register, or into its stack level under the stack names.
TEST_F(Pannello, RecallAndStoreKeys) {
    Shared& s = sh();
    // RcR then the digit 3 inserts memory 3, kept at memorie[4], as its text 2.5.
    s.memorie[4] = 2.5;
    f->command5_Click(tasti::funzione::RichiamaRegistri);
    tasti("3");
    EXPECT_EQ(formula(), "2.5");
    EXPECT_EQ(s.modo_tasti_fun, 0);

    f->c("val_x", tasti::registro::B).set_text("7*x");
    // StackGiu then a register key stores that box's text, unevaluated, into its lower register on
    // the current level.
    f->command5_Click(tasti::funzione::StackGiu);
    f->registro_Click(tasti::registro::B);
    EXPECT_EQ(s.registri_inferiori[s.livello][tasti::registro::B], "7*x");
    EXPECT_EQ(s.modo_tasti_fun, 0);
    EXPECT_EQ(formula(), "2.5");

    f->command5_Click(tasti::funzione::NomiStack);
    f->c("val_x", tasti::registro::A).set_text("4.5");
    // Under the stack names box A stands for stack y, so the same keys store 4.5 there. Neither
    // store touches the formula.
    f->command5_Click(tasti::funzione::StackGiu);
    f->registro_Click(tasti::registro::A);
    EXPECT_EQ(s.stacky, 4.5);
    EXPECT_EQ(formula(), "2.5");
}

TEST_F(Pannello, DivideMemoryByZeroResultReportsAndKeepsTheMode) {
    Shared& s = sh();
    scrivi("0");
    f->ugual_Click();
    f->command5_Click(tasti::funzione::RichiamaMemorie);
    // After a zero result, dividing memory 2 (kept at [3]) shows the error as the result and
    // leaves the 5 in place. modo_tasti_fun stays 2 instead of returning to 0 as it does after a
    // successful operation.
    f->operatore_Click(tasti::operatore::Diviso);
    s.memorie[3] = 5;
    tasti("2");
    EXPECT_EQ(risultato(), "Divisione per zero");
    EXPECT_EQ(s.memorie[3], 5);
    EXPECT_EQ(s.modo_tasti_fun, 2);
}

TEST_F(Pannello, StackNamesAndRecallModes) {
    Shared& s = sh();
    s.stacky = 2.5;
    f->command5_Click(tasti::funzione::NomiStack);
    // The stack names relabel the register A key as y and the recall key as RcSt, while the names
    // key itself reads "costanti". Pressed again, it reads "registri" and A comes back.
    EXPECT_EQ(f->c(tasti::kRegistri, tasti::registro::A).caption(), "y");
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::RichiamaRegistri).caption(), "RcSt");
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::NomiStack).caption(), "costanti");
    f->command5_Click(tasti::funzione::RichiamaRegistri);
    // RcSt then A copies stack y into box 1 as text.
    f->registro_Click(tasti::registro::A);  // box A := stack y
    EXPECT_EQ(f->c("val_x", 1).text(), "2.5");
    f->command5_Click(tasti::funzione::NomiStack);
    EXPECT_EQ(f->c(tasti::kRegistri, tasti::registro::A).caption(), "A");
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::NomiStack).caption(), "registri");
}

TEST_F(Pannello, LevelsWrapAndKeepTheirFormulas) {
    scrivi("1+1");
    // Going down from level 0 wraps to 10 and going up from 10 wraps to 0. Each level keeps its
    // own formula.
    f->command5_Click(tasti::funzione::LivelloGiu);
    EXPECT_EQ(sh().livello, 10);
    EXPECT_EQ(formula(), "");
    f->command5_Click(tasti::funzione::LivelloSu);
    EXPECT_EQ(sh().livello, 0);
    EXPECT_EQ(formula(), "1+1");
}

TEST_F(Pannello, ClearLevelAndClearAll) {
    Shared& s = sh();
    scrivi("1+1");
    f->c("val_x", 2).set_text("5");
    f->command5_Click(tasti::funzione::LivelloSu);
    scrivi("2+2");
    // CancellaTutto asks first: answering Cancel keeps the level and its formula. Canc then clears
    // only the current level. Answering OK clears the formulas and boxes of every level and
    // returns to level 0, shown in livel.
    fakes.dialogs->answers = {2};  // Cancel
    f->command5_Click(tasti::funzione::CancellaTutto);
    EXPECT_EQ(formula(), "2+2");
    EXPECT_EQ(s.livello, 1);
    f->command5_Click(tasti::funzione::Canc);
    EXPECT_EQ(formula(), "");
    fakes.dialogs->answers = {1};  // OK
    f->command5_Click(tasti::funzione::CancellaTutto);
    EXPECT_EQ(s.livello, 0);
    EXPECT_EQ(s.formule[0], "");
    EXPECT_EQ(s.caselle[0][2], "");
    EXPECT_EQ(f->c("livel").text(), "0");
}

TEST_F(Pannello, ErrorsLeaveTheStack) {
    Shared& s = sh();
    s.stackx = 4;
    // A division by zero shows its message as the result and leaves stack x at 4.
    scrivi("3/0");
    f->ugual_Click();
    EXPECT_EQ(risultato(), "Divisione per zero");
    EXPECT_EQ(s.stackx, 4);
    // A check: the message box names the register as the buttons show it.
    f->c("val_x", 1).set_text("A+1");
    scrivi("A*2");
    f->ugual_Click();
    ASSERT_FALSE(fakes.dialogs->shown.empty());
    EXPECT_EQ(fakes.dialogs->shown.back(), "Box A - contiene un richiamo a se stesso");
    EXPECT_EQ(risultato(), "interrotto");
    // A missing operator found by the expansion: its message only.
    f->c("val_x", 1).set_text("2");
    scrivi("A(2)");
    f->ugual_Click();
    EXPECT_EQ(fakes.dialogs->shown.back(), "Manca operatore");
    EXPECT_EQ(risultato(), "");
    // The same self-reference under the stack names reports box y, as the A key is labelled then.
    // Stack x still holds 4.
    f->c("val_x", 1).set_text("A+1");
    scrivi("A*2");
    f->command5_Click(tasti::funzione::NomiStack);
    f->ugual_Click();
    EXPECT_EQ(fakes.dialogs->shown.back(), "Box y - contiene un richiamo a se stesso");
    EXPECT_EQ(s.stackx, 4);
    // An empty formula changes nothing.
    scrivi("");
    f->ugual_Click();
    EXPECT_EQ(s.stackx, 4);
    EXPECT_EQ(risultato(), "");
}

TEST_F(Pannello, ASignBeforeANegativeOperandFolds) {
    // "e^-x" at x = -3 is e^3; a register and a bracket bring their sign too.
    Shared& s = sh();
    // Box 0 is x = -3 and box 1 is A = -2, so 2*-x = 6, 2^-A = 2² = 4 and 2*-(0-3) = 6. No dialog
    // appears for a sign that follows an operator.
    f->c("val_x", 0).set_text("-3");
    f->c("val_x", 1).set_text("-2");
    struct Caso {
        const char* formula;
        double atteso;
    } casi[] = {{"e^-x", std::exp(3.0)}, {"2*-x", 6}, {"2^-A", 4}, {"2*-(0-3)", 6}};
    for (const Caso& c : casi) {
        s.stackx = 1;
        scrivi(c.formula);
        f->ugual_Click();
        EXPECT_EQ(s.stackx, c.atteso) << c.formula;
        EXPECT_TRUE(fakes.dialogs->shown.empty()) << c.formula;
    }
}

TEST_F(Pannello, ProgramLines) {
    Shared& s = sh();
    s.modo_scrittura = -1;
    // In writing mode each key records its handler and index, and the keys build 7*e^B. Stop
    // pressed after "=" adds no line.
    f->Command3_Click(7);
    f->operatore_Click(tasti::operatore::Per);
    f->funzione_Click(tasti::funzione_pannello::Esponenziale);
    f->registro_Click(tasti::registro::B);
    f->ugual_Click();
    f->command5_Click(tasti::funzione::Stop);
    EXPECT_EQ(f->programma, (Testi{"command3_click(7)", "operatore_click(1)", "funzione_click(25)",
                                   "registro_click(2)", "ugual_click()"}));
    EXPECT_EQ(formula(), "7*e^B");
    // A typed formula of 45 characters: its line and three pieces.
    f->programma.clear();
    // After a key press and lost focus, the 45 typed characters are recorded as display(3)
    // followed by three pieces of 20, 20 and 5 characters.
    std::string lunga = "123456789+123456789+123456789+123456789+12345";
    ASSERT_EQ(lunga.size(), 45u);
    scrivi(lunga);
    int tasto = 65;
    f->display_KeyDown(tasto, 0);
    f->display_LostFocus();
    EXPECT_EQ(f->programma,
              (Testi{"display(3)", "123456789+123456789+", "123456789+123456789+", "12345"}));
    // A box: its line and its pieces.
    f->programma.clear();
    // A box records its own line, followed by its text.
    f->c("val_x", 3).set_text("3*w");
    f->val_x_LostFocus(3);
    EXPECT_EQ(f->programma, (Testi{"val_x(3)[1]", "3*w"}));
}

TEST_F(Pannello, StopOnTheVirtualClock) {
    Shared& s = sh();
    s.stackx = 9;
    std::string lunga;
    // 400 nested brackets make the evaluation long enough to report progress. Each report moves
    // the virtual clock on by 5 ms.
    for (int k = 0; k < 400; ++k)
        lunga += "(1+";
    lunga += "1";
    for (int k = 0; k < 400; ++k)
        lunga += ")";
    scrivi(lunga);
    int rapporti = 0;
    bool barra_vista = false;
    // The bar shows only once the clock reads 1000 ticks or more, with the display disabled at
    // that point. barra_vista makes sure Stop is pressed from inside a report just once.
    f->ad_ogni_rapporto = [&] {
        ++rapporti;
        fakes.clock->advance_ms(5);
        if (f->c("barra").visible() && !barra_vista) {
            barra_vista = true;
            EXPECT_FALSE(f->c("display").enabled());
            EXPECT_GE(fakes.clock->ticks, 1000);
            f->command5_Click(tasti::funzione::Stop);  // Stop
        }
    };
    f->ugual_Click();
    EXPECT_TRUE(barra_vista);
    // After Stop, stack x keeps 9 and everything the bar disabled is enabled again, and the bar is
    // hidden.
    EXPECT_EQ(risultato(), "interrotto");
    EXPECT_EQ(s.stackx, 9);
    EXPECT_TRUE(f->c("display").enabled());
    EXPECT_TRUE(f->c("Frame2").enabled());
    EXPECT_FALSE(f->c("barra").visible());
    // A short evaluation shows no bar.
    f->ad_ogni_rapporto = nullptr;
    scrivi("1+2");
    f->ugual_Click();
    EXPECT_EQ(s.stackx, 3);
    EXPECT_FALSE(f->c(tasti::kFunzioni, tasti::funzione::Stop).visible());
}

TEST_F(Pannello, EnlargedEditingOfABoxAndOfItsLowerRegister) {
    Shared& s = sh();
    f->c("val_x", 2).set_text("1+1");
    f->val_x_LostFocus(2);
    // The tape is cleared after box 2's own line, so only the lines of the enlarged editing are
    // checked.
    f->righe.clear();
    s.modo_scrittura = -1;
    // W opens the enlarged editor on box 2's text and hides box 0. A second W writes the edit back
    // into box 2 and caselle[0][2] and shows box 0 again. W1 does the same for box 2's lower
    // register.
    f->command5_Click(tasti::funzione::W);
    EXPECT_TRUE(f->c("mem_inv").visible());
    EXPECT_FALSE(f->c("val_x", 0).visible());
    EXPECT_EQ(f->c("mem_inv").text(), "1+1");
    f->c("mem_inv").set_text("2*pi");
    f->mem_inv_LostFocus();
    f->command5_Click(tasti::funzione::W);
    EXPECT_EQ(f->c("val_x", 2).text(), "2*pi");
    EXPECT_EQ(s.caselle[0][2], "2*pi");
    EXPECT_TRUE(f->c("val_x", 0).visible());
    f->command5_Click(tasti::funzione::W1);
    f->c("mem_inv").set_text("3");
    f->mem_inv_LostFocus();
    f->command5_Click(tasti::funzione::W1);
    EXPECT_EQ(s.registri_inferiori[0][2], "3");
    // Each W or W1 press records its key line, and each edit records its own line and text. The
    // tape names lower register 2 as reg. 21.
    EXPECT_EQ(f->programma,
              (Testi{"command5_click(50)[2]", "reg_0(2)[1]", "2*pi", "command5_click(50)[2]",
                     "command5_click(56)[2]", "reg_1(2)[1]", "3", "command5_click(56)[2]"}));
    EXPECT_EQ(f->righe, (Testi{" reg. 2 = 2*pi", " reg. 21 = 3"}));
}

TEST_F(Pannello, StopDoesNothingInWritingMode) {
    sh().modo_scrittura = -1;
    f->command5_Click(tasti::funzione::Stop);
    EXPECT_EQ(f->interruzione, 0);
    EXPECT_TRUE(f->programma.empty());
}

}  // namespace
}  // namespace calc

namespace calc {
namespace {

// A recorded line with its continuation records.
class Linea : public LineaReplay {
  public:
    // The closing bracket is searched after the opening one. The continuation records travel with
    // the line so that a handler can read them as pieces.
    Linea(const std::string& record, std::vector<std::string> seguito)
        : seguito_(std::move(seguito)) {
        linea = record;
        auto aperta = record.find('(');
        nome = rt::trim(record.substr(0, aperta));
        auto chiusa = record.find(')', aperta);
        argomento = record.substr(aperta + 1, chiusa - aperta - 1);
        if (rt::is_numeric(argomento)) valore = rt::val(argomento);
    }
    // letti counts the continuation records that the handler skipped; riproduci uses it to step
    // past them.
    std::size_t letti = 0;

  protected:
    // Pieces are numbered from 1 after those already skipped, and at() throws if a handler reads
    // past the last record.
    std::string leggi_pezzo(int k) override { return seguito_.at(letti + k - 1); }
    void salta_pezzi(int n) override { letti += static_cast<std::size_t>(n); }

  private:
    std::vector<std::string> seguito_;
};

// Replays recorded lines in order, continuation records included.
void riproduci(const std::vector<std::string>& righe) {
    // Each line receives every later record as its continuation. For example, a display(3) line
    // whose handler skips three pieces moves i on by four.
    std::size_t i = 0;
    while (i < righe.size()) {
        std::vector<std::string> resto(righe.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       righe.end());
        Linea l(righe[i], resto);
        tabella_replay().esegui(l);
        i += 1 + l.letti;
    }
}

TEST_F(Pannello, RecordedSessionReplaysToTheSameState) {
    Shared& s = sh();
    // The recording sets box 1 to 2.5, then builds 3*A followed by a typed tail, so "=" gives 3 ×
    // 2.5 + 66, the 66 being the sum of 1 to 11.
    s.modo_scrittura = -1;
    f->c("val_x", 1).set_text("2.5");
    f->val_x_LostFocus(1);
    f->Command3_Click(3);
    f->operatore_Click(tasti::operatore::Per);
    f->registro_Click(tasti::registro::A);
    std::string lunga = "+1+2+3+4+5+6+7+8+9+10+11";
    f->c("display").set_text(f->c("display").text() + lunga);
    int tasto = 65;
    f->display_KeyDown(tasto, 0);
    f->display_LostFocus();
    f->ugual_Click();
    std::vector<std::string> programma = f->programma;
    std::string formula_registrata = f->c("display").text();
    ASSERT_EQ(programma.front(), "val_x(1)[1]");
    // Replay on the runner's main window, out of writing mode.
    s.modo_scrittura = 0;
    // The state from the recording is wiped so the replayed lines alone must rebuild it. apri_f(0)
    // goes first because the recording began with the panel already open.
    s.formule = {};
    s.caselle = {};
    s.caselle_livello = {};
    s.stackx = 0;
    programma.insert(programma.begin(), "apri_f(0)");
    riproduci(programma);
    Form1& g = ui::app().form<Form1>();
    EXPECT_EQ(g.c("display").text(), formula_registrata);
    EXPECT_EQ(g.c("val_x", 1).text(), "2.5");
    EXPECT_EQ(s.stackx, 3 * 2.5 + 66);
}

TEST_F(Pannello, ReplayedLinesOutOfRangeEndTheRun) {
    // Each argument lies outside its key group, and the runner throws, which ends the run.
    for (const char* riga :
         {"command3_click(13)", "funzione_click(40)", "registro_click(8)", "operatore_click(-1)"}) {
        Linea l(riga, {});
        EXPECT_THROW(tabella_replay().esegui(l), std::exception) << riga;
    }
}

TEST_F(Pannello, ReplayedApriFStartsAtLevelZeroWithRegisterNames) {
    Form1& g = ui::app().form<Form1>();
    // The panel is left at level 2 with the stack names on. Replaying apri_f(0) must still start
    // at level 0, with the register names back on the keys.
    g.apri_f_Click();
    g.command5_Click(tasti::funzione::NomiStack);
    g.command5_Click(tasti::funzione::LivelloSu);
    g.command5_Click(tasti::funzione::LivelloSu);
    g.command5_Click(tasti::funzione::Rpn);
    Linea l("apri_f(0)", {});
    tabella_replay().esegui(l);
    EXPECT_EQ(sh().livello, 0);
    EXPECT_EQ(sh().nomi_stack, 0);
    EXPECT_EQ(g.c(tasti::kRegistri, tasti::registro::A).caption(), "A");
}

}  // namespace
}  // namespace calc

namespace calc {
namespace {

TEST_F(Pannello, WindowsDriveTheCurrentFormulaPointByPoint) {
    // Box 2 is B and holds 1+2, so the prepared x^2*B gives 4·3 = 12 at 2 and 1·3 = 3 at -1.
    // Preparing also stores " 3" as the box's value and marks it in registri_calcolati.
    f->c("val_x", 2).set_text("1+2");
    f->val_x_LostFocus(2);
    scrivi("x^2*B");
    formula::Espansa espansa;
    ASSERT_TRUE(formula::prepara_formula_corrente(*f, espansa).ok());
    EXPECT_EQ(espansa.valuta(2).valore, 12);
    EXPECT_EQ(espansa.valuta(-1).valore, 3);
    EXPECT_EQ(sh().caselle_livello[2], " 3");
    EXPECT_NE(sh().registri_calcolati[2], 0);
}

}  // namespace
}  // namespace calc
