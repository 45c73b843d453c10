// The keys of the RPN panel driven as a user presses them: number entry, the
// stack, the memory keys, dec, the operation keys in each key state, the tape
// texts and program lines they give, and the error display.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/logica/stack_ops.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/tasti_principale.h"

namespace calc {
namespace {

// The main window with its tape and recorder hooks observed: each tape line
// is kept as its operation text, each program line as written.
class Form1Prova : public Form1 {
  public:
    // Adds a tape line for the typed number only while the tape is on (-1), the number is finished
    // (nuovo_numero 0) and it is not yet on the tape; setting numero_su_tape to -1 then keeps
    // later calls for the same number from adding it twice.
    void tape_numero() override {
        Shared& s = sh();
        if (s.tape_acceso == -1 && s.nuovo_numero == 0 && numero_su_tape == 0) {
            righe.push_back(rt::trim(c("visualizzatore").caption()));
            numero_su_tape = -1;
        }
    }
    // Records the operation text that the key left in the shared state, trimmed, only while the
    // tape is on; it does not reset numero_su_tape.
    void tape_operazione() override {
        if (sh().tape_acceso == -1) righe.push_back(rt::trim(sh().testo_tape));
    }
    // Replaces inserting into the program with collecting each program line, so writing-mode tests
    // can compare the exact lines a key produces.
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    // Tape lines in the order they were produced; a typed number appears as its raw display text,
    // as in "12.", and a finished number in its formatted form, as in "12.00".
    std::vector<std::string> righe;
    std::vector<std::string> linee;
};

// Each test starts from fresh fakes, a reset application and reset shared state; table-driven
// tests call SetUp and TearDown again for every case so that no case sees the previous one's
// stack, state or tape.
class RpnKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        // With these marks the display groups thousands with "," and uses "." for the decimal
        // point, as in "1,234.5"; the "," key is still the one that starts the decimals.
        rt::set_number_marks({",", "."});
        // Two decimals is why finished results read "5.00" and typed numbers keep only the digits
        // entered.
        sh().decimali = 2;
        sh().max_movimenti = 600;
        // What the start procedure sets before the window loads.
        sh().lingua = "it";
        sh().cartella_foto = "\\foto1";
        // The form is created after the shared settings so that it loads with them; the previous
        // form went away with the reset.
        f = &ui::app().form<Form1Prova>();
        f->righe.clear();
    }
    void TearDown() override { ui::app().reset(); }

    // Presses the keys of a space-separated sequence.
    void premi(const std::string& sequenza) { prova::premi(*f, sequenza); }
    // Returned untrimmed, so the expected texts include the trailing decimal mark of a number
    // still being typed.
    std::string display() { return f->c("visualizzatore").caption(); }
    // Writes the given levels straight into the shared stack; levels left unnamed are zero.
    void pila(Pila p) { scrivi_pila(sh(), p); }

    svc::Fakes fakes;
    Form1Prova* f = nullptr;
};

// Number entry ------------------------------------------------------------------

struct CasoTasti {
    const char* tasti;
    const char* display;
    double x;
};

// Each case gives the keys, the expected display and the expected x: "<" removes the last digit,
// "00" and "000" add zeros, CaS flips the sign, and a second "," shows on the display while x
// stays 12.5.
TEST_F(RpnKeys, TypedNumbersShowAsTyped) {
    const CasoTasti casi[] = {
        {"1 2", "12.", 12},
        {"1 2 , 5", "12.5", 12.5},
        {"1 2 , 5 ,", "12.5.", 12.5},
        {"1 2 3 4", "1,234.", 1234},
        {"1 2 3 4 , 5", "1,234.5", 1234.5},
        {"0 0 5", "5.", 5},
        {"1 00", "100.", 100},
        {"1 000", "1,000.", 1000},
        {"0 , 0 5 0", "0.050", 0.05},
        {"1 2 <", "1.", 1},
        {"1 , 5 < <", "1.", 1},
        {"1 2 A 3", "12.", 12},
        {"1 2 , 5 0 CaS 3", "-12.503", -12.503},
        {"0 , 5 CaS", "-0.5", -0.5},
        {"5 CaS CaS", "5.", 5},
        {"2 ENT 3", "3.", 3},
    };
    for (const auto& c : casi) {
        // Re-run per case so the stack and the entry state start empty.
        SetUp();
        premi(c.tasti);
        EXPECT_EQ(display(), c.display) << c.tasti;
        EXPECT_DOUBLE_EQ(sh().stackx, c.x) << c.tasti;
        TearDown();
    }
}

// Eighteen digits are shown at 15 significant digits: 123456789012345678 rounds to 123456789012346
// and the rest become zeros, 18 digits plus 5 separators plus the point; the nineteenth digit
// switches to E form.
TEST_F(RpnKeys, LongTypedNumberTurnsToTheEFormAndStaysThere) {
    premi("1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8");
    // The integer part shows its first 15 digits: 24 characters.
    EXPECT_EQ(display(), "123,456,789,012,346,000.");
    premi("9");
    EXPECT_EQ(display(), "1.23E+18");
    premi("1");
    EXPECT_EQ(display(), "1.23E+19");
    premi("ENT");
    EXPECT_EQ(display(), "1.23E+19");
    // The E form remains after ENT even though the exponential display flag stays 0.
    EXPECT_EQ(sh().display_esponenziale, 0);
}

// During exponent entry the exponent has its own label and the mantissa replaces the main display;
// CaS then negates the exponent, shown padded as "-05".
TEST_F(RpnKeys, ExponentEntry) {
    premi("2 esp 5");
    EXPECT_DOUBLE_EQ(sh().stackx, 2e5);
    EXPECT_EQ(f->c("esponente").caption(), "5");
    EXPECT_FALSE(f->c("visualizzatore").visible());
    EXPECT_TRUE(f->c("mantissa").visible());
    premi("CaS");
    EXPECT_DOUBLE_EQ(sh().stackx, 2e-5);
    EXPECT_EQ(f->c("esponente").caption(), "-05");
    premi("ENT");
    EXPECT_EQ(display(), "2.00E-05");
    EXPECT_TRUE(f->c("visualizzatore").visible());
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Esponente).caption(), "esp");
    EXPECT_EQ(sh().modo_esp, 0);

    SetUp();
    // A zero exponent shows as "-", so the next digit reads as negative.
    premi("1 , 5 esp 0");
    EXPECT_EQ(f->c("esponente").caption(), "-");
    premi("5");
    EXPECT_DOUBLE_EQ(sh().stackx, 1.5e-5);
    premi("<");
    EXPECT_DOUBLE_EQ(sh().stackx, 1.5);
}

// The stack is set up as if 1e300 were being typed; appending 9 to the exponent 5 would give
// e3059, so the box answered with 1 reports the overflow and x keeps 1e305.
TEST_F(RpnKeys, ExponentOverflowIsRefusedAndLaterErrorsArePlain) {
    pila({1e300});
    sh().immissione = 1;
    sh().nuovo_numero = 1;
    fakes.dialogs->answers = {1};
    premi("esp 5");
    EXPECT_DOUBLE_EQ(sh().stackx, 1e305);
    premi("9");
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0],
              "Errore imprevisto. \r\nFuori dei valori consentiti\r\n 6: Overflow");
    EXPECT_DOUBLE_EQ(sh().stackx, 1e305);
    // The error number is cleared after the box, which is what lets the next division by zero show
    // on the display instead of in a second box.
    EXPECT_EQ(sh().numero_errore, 0);
    // The next plain error is shown as such, not as an unexpected one.
    premi("ENT 0 1/x");
    EXPECT_EQ(display(), "Divisione per zero");
    EXPECT_EQ(fakes.dialogs->shown.size(), 1u);
}

// Stack and operation keys --------------------------------------------------------

struct CasoOperazione {
    const char* tasti;
    const char* display;
    double x, y;
};

// Expected results include %T as 50 of 200 is 25 percent, D% as (250 - 200) / 200 = 25 percent, %
// as 15 percent of 200 = 30, and y kept at 200 by all three; a digit after a result lifts it into
// y, while a digit after Can replaces x.
TEST_F(RpnKeys, OperationKeys) {
    const CasoOperazione casi[] = {
        {"2 ENT 3 +", "5.00", 5, 0},
        {"5 ENT 3 -", "2.00", 2, 0},
        {"5 ENT 3 X", "15.00", 15, 0},
        {"6 ENT 3 /", "2.00", 2, 0},
        {"2 0 0 ENT 5 0 %T", "25.00", 25, 200},
        {"2 0 0 ENT 2 5 0 D%", "25.00", 25, 200},
        {"2 0 0 ENT 1 5 %", "30.00", 30, 200},
        {"4 1/x", "0.25", 0.25, 0},
        {"2 ENT 0 , 5 y^x", "1.41", std::sqrt(2.0), 0},
        {"1 e^x", "2.72", std::exp(1.0), 0},
        {"1 6 rad", "4.00", 4, 0},
        {"1 0 0 Log", "2.00", 2, 0},
        {"1 Ln", "0.00", 0, 0},
        {"2 , 7 CaS int", "-2.00", -2, 0},
        {"2 , 5 CaS fra", "-0.50", -0.5, 0},
        {"2 ENT 3 x-y", "2.00", 2, 3},
        {"2 ENT 3 + ULT", "3.00", 3, 5},
        {"2 ENT 3 + 4", "4.", 4, 5},
        {"3 ENT 4", "4.", 4, 3},
        {"5 ENT 6 Can 7", "7.", 7, 5},
        {"5 ENT 6 Can", "0.00", 0, 5},
    };
    for (const auto& c : casi) {
        SetUp();
        premi(c.tasti);
        EXPECT_EQ(display(), c.display) << c.tasti;
        // A tolerance is used because y^x, e^x and Ln come from floating-point library results.
        EXPECT_NEAR(sh().stackx, c.x, 1e-12) << c.tasti;
        EXPECT_NEAR(sh().stacky, c.y, 1e-12) << c.tasti;
        TearDown();
    }
}

// Nine values per Pila: eight levels from x up and a scratch level last; here y - x = 4 - 5 = -1,
// the levels drop and the top level 9 is duplicated.
TEST_F(RpnKeys, DropAndLiftMoveTheUpperLevels) {
    pila({5, 4, 3, 2, 1, 7, 8, 9});
    sh().nuovo_numero = 1;
    premi("-");
    EXPECT_EQ(pila_da(sh()), (Pila{-1, 3, 2, 1, 7, 8, 9, 9, 0}));
    EXPECT_DOUBLE_EQ(sh().ult_x, 5);
    // ENT copies x up; the old v is lost and the scratch level untouched.
    premi("ENT");
    EXPECT_EQ(pila_da(sh()), (Pila{-1, -1, 3, 2, 1, 7, 8, 9, 0}));
    // A digit after a result lifts through the scratch level.
    premi("+ 6");
    // -1 + -1 = -2, then the digit 6 lifts the stack and the top level 9 pushed out lands in the
    // scratch level.
    EXPECT_EQ(pila_da(sh()), (Pila{6, -2, 3, 2, 1, 7, 8, 9, 9}));
}

// Each GIU moves every level down one and puts the old x on top and in the scratch level, so after
// eight the levels are back and the scratch holds 8, the last x rolled.
TEST_F(RpnKeys, RollDownEightTimesRestoresTheStack) {
    Pila inizio{1, 2, 3, 4, 5, 6, 7, 8};
    pila(inizio);
    premi("GIU");
    EXPECT_EQ(pila_da(sh()), (Pila{2, 3, 4, 5, 6, 7, 8, 1, 1}));
    premi("GIU GIU GIU GIU GIU GIU GIU");
    inizio.appoggio = 8;
    EXPECT_EQ(pila_da(sh()), inizio);
}

// Errors ----------------------------------------------------------------------------

struct CasoErrore {
    const char* tasti;
    const char* testo;
};

// For each error the display shows the text, the error code is cleared, last x equals x, no "/"
// line reaches the tape and exactly one sound plays.
TEST_F(RpnKeys, CalculatorErrorsShowTheirTextAndKeepTheStack) {
    const CasoErrore casi[] = {
        {"5 ENT 0 /", "Divisione per zero"},
        {"0 1/x", "Divisione per zero"},
        {"0 ENT 5 %T", "Divisione per zero"},
        {"0 ENT 5 D%", "Divisione per zero"},
        {"0 Ln", "Logaritmo numero nullo o negativo"},
        {"0 Log", "Logaritmo numero nullo o negativo"},
        {"1 CaS Ln", "Fuori dei valori consentiti"},
        {"1 CaS Log", "Fuori dei valori consentiti"},
        {"4 CaS rad", "Radice di numero negativo"},
        {"dec X", "Errore"},
    };
    for (const auto& c : casi) {
        SetUp();
        // Tape on, so that the check for the operation's tape line and the tape count after the
        // digit mean something.
        sh().tape_acceso = -1;
        premi(c.tasti);
        // Snapshot after the error, to show that the following digit leaves y untouched.
        Pila prima = pila_da(sh());
        std::size_t righe = f->righe.size();
        EXPECT_EQ(display(), c.testo) << c.tasti;
        EXPECT_EQ(sh().codice_errore, 0);
        EXPECT_DOUBLE_EQ(sh().ult_x, sh().stackx) << c.tasti;
        EXPECT_TRUE(f->righe.empty() || f->righe.back() != "/") << c.tasti;
        EXPECT_EQ(fakes.sound->played.size(), 1u) << c.tasti;  // even with sounds off
        // The next digit replaces x without lifting.
        premi("7");
        EXPECT_DOUBLE_EQ(sh().stackx, 7) << c.tasti;
        EXPECT_DOUBLE_EQ(sh().stacky, prima.y) << c.tasti;
        // The digit typed after the error is still being entered, so the tape must not have grown.
        EXPECT_EQ(f->righe.size(), righe) << c.tasti;
        TearDown();
    }
}

TEST_F(RpnKeys, ErrorTextsFollowTheLanguage) {
    // The offset selects another block of texts for the same error; the display is expected to
    // change with it.
    sh().offset_lingua = 200;
    premi("5 ENT 0 /");
    EXPECT_EQ(display(), "Division per zero");
    sh().offset_lingua = 400;
    premi("0 Ln");
    EXPECT_EQ(display(), "Logarithmus von einer Nummer <=0");
}

// Each of the three boxes takes the answer 1; a negative base to the power 0.5 fails and leaves x
// 0.5, y -8 and last x 0.5.
TEST_F(RpnKeys, PowerAndOverflowFailuresOpenABoxAndKeepTheStack) {
    fakes.dialogs->answers = {1, 1, 1};
    premi("8 CaS ENT 0 , 5 y^x");
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Fuori dei valori consentiti\r\nErrore 5: Invalid procedure call or argument");
    EXPECT_DOUBLE_EQ(sh().stackx, 0.5);
    EXPECT_DOUBLE_EQ(sh().stacky, -8);
    EXPECT_DOUBLE_EQ(sh().ult_x, 0.5);

    // The box leaves the typed number open: ENT ends it.
    premi("ENT 7 1 0 e^x");
    // e^710 is above the largest double, about e^709.78, so it reports overflow and leaves 710 in
    // x.
    EXPECT_EQ(fakes.dialogs->shown.back(), "Numero troppo grande.\r\nErrore 6: Overflow");
    EXPECT_DOUBLE_EQ(sh().stackx, 710);

    pila({1e308, 1e308, 3});
    premi("+");
    EXPECT_EQ(fakes.dialogs->shown.back(), "Numero troppo grande.\r\nErrore 6: Overflow");
    // The overflowing sum leaves all levels as they were, and each of the three failures played
    // one sound.
    EXPECT_EQ(pila_da(sh()), (Pila{1e308, 1e308, 3}));
    EXPECT_EQ(fakes.sound->played.size(), 3u);
}

// With a program running, each failure sets errore_programma: a bad dec key gives the code-less
// value, a log of a negative number gives 14, and the box failures give some nonzero value.
TEST_F(RpnKeys, ErrorsStopARunningProgram) {
    sh().esecuzione_in_corso = -1;
    sh().vista_programma = -1;
    premi("dec X");
    EXPECT_EQ(sh().errore_programma, Form1::kErroreSenzaCodice);
    sh().errore_programma = 0;
    premi("1 CaS Ln");
    EXPECT_EQ(sh().errore_programma, 14);
    sh().errore_programma = 0;
    fakes.dialogs->answers = {1, 1};
    premi("8 CaS ENT 0 , 5 y^x");
    EXPECT_NE(sh().errore_programma, 0);
    sh().errore_programma = 0;
    premi("ENT 7 1 0 e^x");
    EXPECT_NE(sh().errore_programma, 0);
}

// On the formula panel the error text goes to the result box, the error is marked as reported and
// its code cleared.
TEST_F(RpnKeys, ErrorOnTheFormulaPanelGoesToTheResultBox) {
    sh().pannello_fun = -1;
    sh().codice_errore = 1;
    f->errore();
    EXPECT_EQ(f->c("risultat").text(), "Divisione per zero");
    EXPECT_EQ(sh().errore_segnalato, -1);
    EXPECT_EQ(sh().codice_errore, 0);
    // A second report from a running graph driver is silent.
    sh().calcolo_esterno = -1;
    // With an external calculation running, a second report leaves the result box and the sound
    // count unchanged.
    sh().codice_errore = 2;
    f->errore();
    EXPECT_EQ(f->c("risultat").text(), "Divisione per zero");
    EXPECT_EQ(fakes.sound->played.size(), 1u);
}

// Memories and dec -------------------------------------------------------------------

TEST_F(RpnKeys, MemoryKeysStoreRecallAndLogTheirNumbers) {
    sh().tape_acceso = -1;
    premi("7 Mem 3");
    EXPECT_DOUBLE_EQ(sh().memorie[3], 7);
    EXPECT_EQ(f->righe.back(), "Mem  3");
    // "," before the memory digit adds ten, so "Mem , 5" stores into memory 15.
    premi("8 Mem , 5");
    EXPECT_DOUBLE_EQ(sh().memorie[15], 8);
    EXPECT_EQ(f->righe.back(), "Mem 15");
    premi("2 Mem + 3");
    EXPECT_DOUBLE_EQ(sh().memorie[3], 9);
    EXPECT_EQ(f->righe.back(), "Mem  + 3");
    premi("4 Mem - 3");
    EXPECT_DOUBLE_EQ(sh().memorie[3], 5);
    premi("3 Mem X 3");
    EXPECT_DOUBLE_EQ(sh().memorie[3], 15);
    premi("5 Mem / 3");
    EXPECT_DOUBLE_EQ(sh().memorie[3], 3);
    // Division shows on the tape as ":", and after each memory key the keys return to the normal
    // state.
    EXPECT_EQ(f->righe.back(), "Mem  : 3");
    EXPECT_EQ(sh().stato, StatoTasti::Normale);

    // Can clears x so the recall replaces it instead of lifting it; the next recall lifts 3 into
    // y.
    premi("Can Ric 3");
    EXPECT_DOUBLE_EQ(sh().stackx, 3);
    EXPECT_DOUBLE_EQ(sh().stacky, 0);
    EXPECT_EQ(f->righe.back(), "Ric  3");
    EXPECT_EQ(display(), "3.00");
    premi("Ric , 5");
    EXPECT_DOUBLE_EQ(sh().stackx, 8);
    EXPECT_DOUBLE_EQ(sh().stacky, 3);
    EXPECT_EQ(f->righe.back(), "Ric 15");
}

TEST_F(RpnKeys, MemoryDivisionByZeroAndOverflowChangeNothing) {
    sh().memorie[3] = 10;
    // A zero divisor leaves the memory at 10 and the keys in the memory-divide state.
    premi("0 Mem / 3");
    EXPECT_EQ(display(), "Divisione per zero");
    EXPECT_DOUBLE_EQ(sh().memorie[3], 10);
    EXPECT_EQ(sh().stato, StatoTasti::MemDiviso);

    SetUp();
    sh().memorie[3] = 1e308;
    pila({1e308});
    fakes.dialogs->answers = {1};
    // Adding 1e308 to 1e308 in memory 3 overflows; the memory keeps its value and the single box
    // answered 1 reports it.
    premi("Mem + 3");
    EXPECT_DOUBLE_EQ(sh().memorie[3], 1e308);
    EXPECT_EQ(fakes.dialogs->shown.back(), "Errore imprevisto. \r\n 6: Overflow");
}

TEST_F(RpnKeys, QuadrupleMemories) {
    pila({1, 2, 3, 4, 5, 6, 7, 8});
    // Stores x, y, z and t in slots 1 to 4 of the four-level memory, leaving slot 0 at zero.
    premi("Mem A");
    EXPECT_EQ(sh().mem_a, (std::array<double, 5>{0, 1, 2, 3, 4}));
    pila({11, 12, 13, 14, 15, 16, 17, 18});
    // Recall puts the four stored values in x to t and lifts the old levels four places; the
    // scratch level gets 15, the old fifth level.
    premi("Ric A");
    EXPECT_EQ(pila_da(sh()), (Pila{1, 2, 3, 4, 11, 12, 13, 14, 15}));
    premi("Mem D");
    EXPECT_EQ(sh().mem_d, (std::array<double, 5>{0, 1, 2, 3, 4}));
}

TEST_F(RpnKeys, DecimalsKey) {
    sh().tape_acceso = -1;
    // After ENT, 1.23456 is shown at four decimals, rounded to 1.2346.
    premi("1 , 2 3 4 5 6 ENT dec 4");
    EXPECT_EQ(sh().decimali, 4);
    EXPECT_EQ(display(), "1.2346");
    EXPECT_EQ(f->righe.back(), "dec 4");
    EXPECT_EQ(sh().stato, StatoTasti::Normale);
    premi("dec C");
    // "dec C" sets 15 decimals; "dec D" leaves them at 15 and keeps the keys waiting in the dec
    // state.
    EXPECT_EQ(sh().decimali, 15);
    premi("dec D");
    EXPECT_EQ(sh().decimali, 15);
    EXPECT_EQ(sh().stato, StatoTasti::Dec);
    premi("dec 0");
    EXPECT_EQ(display(), "1.");
    premi("dec ,");
    // "dec ," sets ten decimals.
    EXPECT_EQ(sh().decimali, 10);
}

// Key states ------------------------------------------------------------------------

TEST_F(RpnKeys, MemAndRicReturnToTheLayoutTheyCameFrom) {
    // Mem, Ric and dec finish in the layout they were pressed from, here the FIN one; a second Ric
    // still ends there.
    sh().stato = StatoTasti::Fin;
    sh().modo_fin = 1;
    premi("5 Mem 3");
    EXPECT_EQ(sh().stato, StatoTasti::Fin);
    premi("Ric Ric 3");
    EXPECT_EQ(sh().stato, StatoTasti::Fin);
    premi("dec 3");
    EXPECT_EQ(sh().stato, StatoTasti::Fin);
    EXPECT_EQ(sh().decimali, 3);

    SetUp();
    sh().stato = StatoTasti::Tri;
    sh().modo_tri = 1;
    premi("5 Mem 3 Ric 3");
    EXPECT_EQ(sh().stato, StatoTasti::Tri);
}

TEST_F(RpnKeys, CalendarModeShowsDatesOnRecall) {
    sh().stato = StatoTasti::Cal;
    sh().modo_cal = 1;
    // A memory value in dd.mmyyyy form is shown as a date in CAL mode and split into giorno and
    // anno.
    sh().memorie[4] = 15.071999;
    premi("Ric 4");
    EXPECT_EQ(sh().stato, StatoTasti::Cal);
    EXPECT_EQ(display(), "15/07/1999");
    EXPECT_EQ(sh().giorno[0], 15);
    EXPECT_DOUBLE_EQ(sh().anno[0], 1999);
    // Mem from CAL mode comes back to it without touching the display.
    premi("Mem 5");
    EXPECT_EQ(sh().stato, StatoTasti::Cal);
    EXPECT_DOUBLE_EQ(sh().memorie[5], 15.071999);
    EXPECT_EQ(display(), "15/07/1999");
    // Last x as a date, the year rounded.
    sh().ult_x = 15.071999;
    premi("ULT");
    EXPECT_EQ(display(), "15/07/1999");
    sh().ult_x = 0;
    // A last x of zero shows an empty display in CAL mode.
    premi("ULT");
    EXPECT_EQ(display(), "");
}

struct CasoStato {
    StatoTasti stato_prima;
    const char* tasti;
    StatoTasti stato_dopo;
};

// Each case sets a state, a two-level stack of 4 and 2 and one key, and checks the state after it;
// in CAL mode %T and rad fall back to the normal state while the others stay.
TEST_F(RpnKeys, KeyStateAfterOperations) {
    using enum StatoTasti;
    const CasoStato casi[] = {
        {Tri, "e^x", Tri},         {Tri, "Ln", Tri},      {Tri, "-", Tri},       {Tri, "y^x", Tri},
        {Fin, "%T", Fin},          {Fin, "1/x", Fin},     {Cal, "%T", Normale},  {Cal, "-", Cal},
        {Cal, "+", Cal},           {Cal, "rad", Normale}, {Cal, "Can", Cal},     {Cal, "x-y", Cal},
        {Normale, "GIU", Normale}, {MemPiu, "+", MemPiu}, {Ric, "e^x", Normale}, {Cal, "ULT", Cal},
        {Tri, "x-y", Tri},         {Fin, "Can", Fin},     {Fin, "e^x", Fin},
    };
    for (const auto& c : casi) {
        SetUp();
        sh().stato = c.stato_prima;
        pila({4, 2});
        premi(c.tasti);
        EXPECT_EQ(sh().stato, c.stato_dopo) << numero_stato(c.stato_prima) << " " << c.tasti;
        TearDown();
    }
}

// In FIN mode y^x steps forward through the cash-flow list, showing number, date and amount and
// putting the amount in x; a date without the mmyyyy part, as 30, is shown as it is.
TEST_F(RpnKeys, CashFlowListKeysInFinMode) {
    sh().stato = StatoTasti::Fin;
    sh().modo_fin = 1;
    sh().importi[1] = 1000.5;
    sh().date_movimenti[1] = 31.082024;
    sh().importi[2] = -250;
    sh().date_movimenti[2] = 30;
    premi("y^x");
    EXPECT_EQ(f->c("fin_n").caption(), "1");
    EXPECT_EQ(f->c("fin_data").caption(), "31/08/2024");
    EXPECT_EQ(f->c("movimento").caption(), "1,000.50");
    EXPECT_DOUBLE_EQ(sh().stackx, 1000.5);
    premi("y^x");
    EXPECT_EQ(f->c("fin_data").caption(), "30");
    EXPECT_EQ(sh().movimento_corrente, 1);
    // Stepping back past the first item shows the range error without setting a program error, and
    // the item shown stays 1.
    premi("rad rad");
    EXPECT_EQ(display(), "Fuori dei valori consentiti");
    EXPECT_EQ(sh().errore_programma, 0);
    EXPECT_EQ(f->c("fin_n").caption(), "1");
    // Set to 600, the max_movimenti of the fixture, so the next step forward is out of range.
    f->c("fin_n").set_caption("600");
    premi("y^x");
    EXPECT_EQ(display(), "Fuori dei valori consentiti");
    // Clear all asks first; Cancel keeps the list.
    fakes.dialogs->answers = {2, 1};
    premi("Log");
    EXPECT_DOUBLE_EQ(sh().importi[1], 1000.5);
    premi("Log");
    EXPECT_EQ(fakes.dialogs->shown.back(),
              "Sicuro ?\r\n      Sure ?\r\n            Sicher ?\r\n                  Siguro ?");
    EXPECT_DOUBLE_EQ(sh().importi[1], 0);
    EXPECT_DOUBLE_EQ(sh().date_movimenti[1], 0);
    EXPECT_EQ(f->c("fin_n").caption(), "");
}

// Tape and writing mode ------------------------------------------------------------------

TEST_F(RpnKeys, TapeTextsOfTheKeys) {
    // A typed number goes on the tape as typed when an operation ends it, and in its formatted
    // form when ENT ends it.
    sh().tape_acceso = -1;
    premi("1 2 +");
    EXPECT_EQ(f->righe, (std::vector<std::string>{"12.", "+"}));
    f->righe.clear();
    premi("1 2 ENT");
    EXPECT_EQ(f->righe, (std::vector<std::string>{"12.00", "ENT"}));
    f->righe.clear();
    premi("ENT");
    EXPECT_EQ(f->righe, (std::vector<std::string>{"ENT"}));
    f->righe.clear();
    premi("2 y^x 3 CaS X Can GIU x-y ULT int fra");
    EXPECT_EQ(f->righe, (std::vector<std::string>{"2.", "y^x", "3.", "CaS", "x", "Can", "GIU",
                                                  "x-y", "ULT", "int", "fra"}));
    f->righe.clear();
    premi("4 1/x rad 1 Ln 5 Log");
    EXPECT_EQ(f->righe,
              (std::vector<std::string>{"4.", "1/x", "/\xC2\xAFx", "1.", "Ln", "5.", "Log"}));
}

TEST_F(RpnKeys, WritingModeOnlyRecords) {
    // In writing mode keys only produce program lines; a key with a second part, as Mem + 3 or dec
    // 2, produces one line per key pressed.
    sh().modo_scrittura = -1;
    pila({5, 6});
    premi("7 ENT Mem + 3 dec 2 y^x");
    EXPECT_EQ(f->linee,
              (std::vector<std::string>{"command1_click(7)", "entra_click(0)", "command5_click(16)",
                                        "tasto_click(1)", "command1_click(3)", "decimali_click(7)",
                                        "command1_click(2)", "tasto_click(8)"}));
    EXPECT_EQ(pila_da(sh()), (Pila{5, 6}));
    // dec changes the state even while recording; the next digit outside
    // writing mode sets the decimals.
    EXPECT_EQ(sh().stato, StatoTasti::Dec);
    // Outside writing mode the dec state left by recording takes the next digit as the number of
    // decimals.
    sh().modo_scrittura = 0;
    premi("4");
    EXPECT_EQ(sh().decimali, 4);
}

// Default layout ---------------------------------------------------------------------------

TEST_F(RpnKeys, DefaultLayoutPutsTheKeysBack) {
    // Keys are moved, renamed and shown out of place, and the leasing and advance settings
    // changed, so that ripristina must put back each of them.
    f->c(tasti::kOperazioni, tasti::operazione::Potenza).set_caption("&avanti");
    f->c(tasti::kOperazioni, tasti::operazione::Potenza).move(0, 0, 10, 10);
    f->c(tasti::kTrigonometriche, tasti::trigonometrica::ArcoSecante).set_visible(true);
    f->c(tasti::kOperazioni, tasti::operazione::DuePunti).set_visible(true);
    f->c("valore_attuale").set_caption("x");
    sh().tasto_ant = 0;
    sh().modo_leasing = 1;
    f->ripristina();
    ui::Control& y = f->c(tasti::kOperazioni, tasti::operazione::Potenza);
    EXPECT_EQ(y.caption(), "&y^x");
    // Default geometry of y^x after ripristina: top 1320, size 540 by 395.
    EXPECT_EQ(y.top(), 1320);
    EXPECT_EQ(y.width(), 540);
    EXPECT_EQ(y.height(), 395);
    EXPECT_EQ(f->c(tasti::kOperazioni, tasti::operazione::Radice).caption(), "/\xC2\xAF&x");
    EXPECT_FALSE(f->c(tasti::kTrigonometriche, tasti::trigonometrica::ArcoSecante).visible());
    EXPECT_FALSE(f->c(tasti::kOperazioni, tasti::operazione::DuePunti).visible());
    EXPECT_EQ(f->c("valore_attuale").caption(), "att");
    EXPECT_EQ(f->c("valore_attuale").left(), 1320);
    EXPECT_EQ(f->c("anticipati").caption(), "POS");
    EXPECT_TRUE(f->c(tasti::kFunzioni, tasti::funzione::Canoni).visible());
    // With tasto_ant at 0 the advance-payment key stays hidden while Canoni and Frame1 show, and
    // the help context goes back to 5000.
    EXPECT_FALSE(f->c("anticipati").visible());
    EXPECT_TRUE(f->c("Frame1").visible());
    EXPECT_EQ(f->help_context, 5000);
}

}  // namespace
}  // namespace calc
