// The function keys of the main window: what each key records in writing
// mode, what it logs on the tape, what it does to the stack, the display and
// the key state; the windows it opens and where; copy and paste through the
// clipboard; the compact size.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/form18.h"
#include "calc/engine/form2.h"
#include "calc/engine/form3.h"
#include "calc/engine/logica/strings.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/settings_file.h"
#include "calc/engine/shared.h"
#include "calc/engine/startup.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"

namespace calc {
namespace {

namespace fz = tasti::funzione;

// The main window with its tape and recorder hooks observed: every tape line
// (text and x, y, z as the hook finds them) and every recorded program line.
struct Form1Spia : Form1 {
    // One captured tape line: the text the hook was given and x, y and z at the moment the line
    // was pushed.
    struct Riga {
        std::string testo;
        double x, y, z;
    };
    // Logs only while the tape is on (tape_acceso == -1). It takes whatever the key put in
    // testo_tape, so the tests see exactly the text each key sets.
    void tape_operazione() override {
        Shared& s = sh();
        if (s.tape_acceso == -1) righe.push_back({s.testo_tape, s.stackx, s.stacky, s.stackz});
    }
    // A typed number is logged only when the tape is on, the display holds typed digits
    // (nuovo_numero == 0) and this number is not yet on the tape. Setting numero_su_tape to -1
    // keeps the same number from being logged twice. For example, a display of "typed" gives the
    // line "#typed".
    void tape_numero() override {
        Shared& s = sh();
        if (s.tape_acceso == -1 && s.nuovo_numero == 0 && numero_su_tape == 0) {
            numero_su_tape = -1;
            righe.push_back({"#" + c("visualizzatore").caption(), s.stackx, s.stacky, s.stackz});
        }
    }
    // Writing mode hands each recorded line here. The line is trimmed, so the tests can compare
    // exact texts such as "command5_click(10)".
    void inserisci() override { programma.push_back(rt::trim(sh().linea_programma.str())); }
    // Only the texts, for comparing whole tapes against a list of strings.
    std::vector<std::string> testi() const {
        std::vector<std::string> t;
        for (const auto& r : righe)
            t.push_back(r.testo);
        return t;
    }
    std::vector<Riga> righe;
    std::vector<std::string> programma;
};

using Testi = std::vector<std::string>;

class FunctionKeys : public ::testing::Test {
  protected:
    // Builds a fresh world for every test: fakes installed, app and Shared reset, and "," as
    // thousands mark with "." as decimal mark. It then sets Italian, two decimals, radians and the
    // tape on. The window sits at left 1500 and top 600, the place the side-window expectations
    // are built on. Loops below call SetUp and TearDown themselves to get this state again for
    // each case.
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        rt::set_number_marks({",", "."});
        Shared& s = sh();
        impostazioni::valori_iniziali(s);
        s.lingua = "it";
        s.decimali = 2;
        s.radianti = 1;
        s.tasto_ant = 1;
        s.titolo = "Quorvant";
        f = &ui::app().form<Form1Spia>();
        f->set_left(1500);
        f->set_top(600);
        f->show();
        s.tape_acceso = -1;
        // Set after show(), so that the tape hooks see a result in the display, not a typed
        // number, unless a test says otherwise.
        s.nuovo_numero = 1;  // the display holds a result, not a typed number
        f->righe.clear();
        f->programma.clear();
    }
    void TearDown() override { ui::app().reset(); }

    // Presses a function key by its index through the key array's click handler.
    void premi(int index) { f->command5_Click(index); }
    std::string display() { return f->c("visualizzatore").caption(); }
    // Fills x to t. Omitted registers become 0; stackr is not touched.
    void pila(double x, double y = 0, double z = 0, double t = 0) {
        Shared& s = sh();
        s.stackx = x;
        s.stacky = y;
        s.stackz = z;
        s.stackt = t;
    }

    svc::Fakes fakes;
    Form1Spia* f = nullptr;
};

// Writing mode: the program line of each key, its tape text, and whether the
// key still acts afterwards.
TEST_F(FunctionKeys, WritingModeRecordsAndStopsOrActs) {
    struct Caso {
        int tasto;
        const char* linea;       // nullptr: nothing recorded
        bool agisce;             // observed through `effetto`
        const char* testo_tape;  // after the key, nullptr: not checked
    } casi[] = {
        {fz::Misure, "command5_click(3)", true, "apri MIS"},
        {fz::CentesimaliGradi, "command5_click(10)", false, "c.gra"},
        {fz::CentesimaliRadianti, "command5_click(11)", false, "c.rad"},
        {fz::GradiDms, "command5_click(30)", false, "'\"/d"},
        {fz::DmsGradi, "command5_click(31)", false, "d/'\""},
        {fz::Note, nullptr, true, ""},
        {fz::Prospetto, nullptr, false, ""},
        {fz::Stop, nullptr, false, ""},
        {fz::Salva, nullptr, false, "ANNULLA"},
        {fz::Copia, "command5_click(18)", true, "copia"},
        {fz::Incolla, "command5_click(19)", false, "incolla"},
        {fz::Sci, "command5_click(21)", false, "SCI"},
        {fz::Canoni, "command5_click(25)", false, nullptr},
        {fz::Leasing, "command5_click(29)", true, "LEA"},
        {fz::Compatta, "command5_click(55)", true, nullptr},
        {fz::Tri, "command5_click(0)", true, "TRI"},
        {fz::Mem, "command5_click(16)", false, "Mem"},
        {fz::Ric, "command5_click(17)", false, "Ric"},
        {fz::CambiaSegno, "command5_click(22)", false, "CaS"},
        {fz::CancellaUno, "command5_click(28)", false, "<---"},
        {fz::SistemiPannello, "command5_click(46)", false, "sis"},
    };
    // Each case starts clean. The stack is 3.14159, 2, 1 and the clipboard holds "7", so a copy
    // that acts changes the clipboard and shows up in agito.
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.tasto);
        SetUp();
        Shared& s = sh();
        s.modo_scrittura = -1;
        pila(3.14159, 2, 1);
        fakes.clipboard->content = "7";
        // The formula save key shows its dialog: it is cancelled.
        ui::app().modal_script = [](ui::Form& d) { d.c("annulla").click(); };
        // A full copy of Shared taken before the key, so that any change to the compared fields
        // can be detected.
        Shared prima = s;
        std::int16_t altezza = static_cast<std::int16_t>(f->height());
        premi(caso.tasto);
        if (caso.linea)
            EXPECT_EQ(f->programma, Testi{caso.linea});
        else
            EXPECT_TRUE(f->programma.empty());
        if (caso.testo_tape) {
            EXPECT_EQ(s.testo_tape, caso.testo_tape);
        }
        // The key counts as acting if it changed the stack, key state, SCI format, leasing mode,
        // notes flag, clipboard or height, or if it pushed a tape line. Setting testo_tape alone
        // does not count: Mem sets "Mem" and is still expected not to act.
        bool agito = s.stackx != prima.stackx || s.stacky != prima.stacky ||
                     s.stato != prima.stato || s.formato_sci != prima.formato_sci ||
                     s.modo_leasing != prima.modo_leasing ||
                     s.finestra_note != prima.finestra_note || fakes.clipboard->content != "7" ||
                     f->height() != altezza || !f->righe.empty();
        EXPECT_EQ(agito, caso.agisce);
        ui::app().modal_script = nullptr;
        TearDown();
    }
}

// Writing mode appends the current register in brackets to the W and W1 lines. The stack-names key
// carries the nomi_stack flag as True for -1 and False for 0.
TEST_F(FunctionKeys, WritingModeLinesCarryTheRegisterOrTheNames) {
    Shared& s = sh();
    s.modo_scrittura = -1;
    s.registro_corrente = 3;
    premi(fz::W);
    premi(fz::W1);
    s.nomi_stack = -1;
    premi(fz::NomiStack);
    s.nomi_stack = 0;
    premi(fz::NomiStack);
    EXPECT_EQ(f->programma, (Testi{"command5_click(50)[3]", "command5_click(56)[3]",
                                   "command5_click(49)[True]", "command5_click(49)[False]"}));
}

// The angle keys: last x, display, entry flags, key state, tape line.
TEST_F(FunctionKeys, AngleConversions) {
    // pi from atan, so the radian cases do not depend on a library constant.
    const double pi = 4 * std::atan(1.0);
    using enum StatoTasti;
    struct Caso {
        int tasto;
        double x;
        std::int16_t decimali;
        StatoTasti stato_prima, stato_dopo;
        double risultato;
        const char* display;
        const char* tape;
    } casi[] = {
        {fz::CentesimaliGradi, pi, 2, Normale, Normale, 180, "180.00", "c.gra"},
        {fz::CentesimaliGradi, pi / 2, 2, Cal, Normale, 90, "90.00", "c.gra"},
        {fz::CentesimaliGradi, pi, 2, Tri, Tri, 180, "180.00", "c.gra"},
        {fz::CentesimaliGradi, pi, 2, Fin, Fin, 180, "180.00", "c.gra"},
        {fz::CentesimaliRadianti, 180, 4, Fin, Fin, pi, "3.1416", "c.rad"},
        {fz::CentesimaliRadianti, 90, 2, Mem, Normale, pi / 2, "1.57", "c.rad"},
        {fz::GradiDms, 30.153, 2, Normale, Normale, 30 + 15.0 / 60 + 30.0 / 3600, "30.26", "'\"/d"},
        {fz::GradiDms, 30.153, 2, Tri, Tri, 30 + 15.0 / 60 + 30.0 / 3600, "30.26", "'\"/d"},
        {fz::GradiDms, 30.153, 2, Fin, Normale, 30 + 15.0 / 60 + 30.0 / 3600, "30.26", "'\"/d"},
        {fz::DmsGradi, 12.3456, 2, Normale, Normale, 12.2044, "12.2044", "d/'\""},
        {fz::DmsGradi, 12.3456, 6, Fin, Normale, 12.2044, "12.204400", "d/'\""},
        {fz::DmsGradi, 12.3456, 0, Tri, Tri, 12.2044, "12.2044", "d/'\""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.tasto);
        SCOPED_TRACE(caso.display);
        SetUp();
        Shared& s = sh();
        pila(caso.x, 5, 6);
        s.decimali = caso.decimali;
        // With entry on, nuovo_numero 0 and "typed" in the display, the number is logged before
        // the key's own line. That first line still carries the old x.
        s.stato = caso.stato_prima;
        // A number typed just before the key is logged first.
        s.immissione = 1;
        s.nuovo_numero = 0;
        f->c("visualizzatore").set_caption("typed");
        premi(caso.tasto);
        EXPECT_NEAR(s.stackx, caso.risultato, 1e-9);
        EXPECT_EQ(s.ult_x, caso.x);
        EXPECT_EQ(display(), caso.display);
        EXPECT_EQ(s.decimali, caso.decimali);
        EXPECT_EQ(s.stato, caso.stato_dopo);
        EXPECT_EQ(s.immissione, 0);
        EXPECT_EQ(s.nuovo_numero, 1);
        ASSERT_EQ(f->testi(), (Testi{"#typed", caso.tape}));
        EXPECT_EQ(f->righe[0].x, caso.x);
        EXPECT_NEAR(f->righe[1].x, caso.risultato, 1e-9);
        EXPECT_EQ(f->righe[1].y, 5);
        TearDown();
    }
}

// A Ric waiting to return to Fin (ritorno_fin 2) is ended by an angle key: the state goes back to
// Fin and the pending return is cleared.
TEST_F(FunctionKeys, AngleKeyEndsARicLeftWaitingInFinMode) {
    Shared& s = sh();
    s.stato = StatoTasti::Ric;
    s.ritorno_fin = 2;
    pila(1);
    premi(fz::CentesimaliGradi);
    EXPECT_EQ(s.stato, StatoTasti::Fin);
    EXPECT_EQ(s.ritorno_fin, 0);
}

// The clipboard text has a leading space for non-negative values and no zero before the point
// ("-.25"), and large values use E notation ("1E+20"). Copy leaves the stack alone and logs no
// tape line.
TEST_F(FunctionKeys, CopyPutsXAsPlainTextOnTheClipboard) {
    struct Caso {
        double x;
        const char* testo;
    } casi[] = {{12.5, " 12.5"}, {-0.25, "-.25"}, {0, " 0"}, {1e20, " 1E+20"}, {-3, "-3"}};
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.testo);
        fakes.clipboard->content = "old";
        pila(caso.x, 1, 2);
        premi(fz::Copia);
        EXPECT_EQ(fakes.clipboard->content, caso.testo);
        EXPECT_EQ(sh().stackx, caso.x);
        EXPECT_EQ(sh().stacky, 1);
    }
    EXPECT_TRUE(f->righe.empty());
}

// A paste lifts the stack by one: y to z, z to t, and t into the fifth register stackr.
// Surrounding spaces are dropped. Entry stays on and the display uses the thousands mark with two
// decimals. The "incolla" line already carries the pasted x.
TEST_F(FunctionKeys, PasteANumberLiftsTheStack) {
    Shared& s = sh();
    pila(4, 3, 2, 1);
    fakes.clipboard->content = " 1234.5 ";
    premi(fz::Incolla);
    EXPECT_EQ(s.stackx, 1234.5);
    EXPECT_EQ(s.stacky, 4);
    EXPECT_EQ(s.stackz, 3);
    EXPECT_EQ(s.stackt, 2);
    EXPECT_EQ(s.stackr, 1);
    EXPECT_EQ(s.immissione, 1);
    EXPECT_EQ(display(), "1,234.50");
    ASSERT_EQ(f->testi(), Testi{"incolla"});
    EXPECT_EQ(f->righe[0].x, 1234.5);
}

// A pasted text is a number whole or is refused with "Must be a number",
// the stack untouched; "." and the locale's decimal mark both read.
TEST_F(FunctionKeys, PasteReadsWholeNumbersAndRefusesOtherTexts) {
    // With "," as the decimal mark, "." also reads as decimal. With "." as decimal, "42,5" is
    // refused. Overflow, nan, inf, a lone sign and embedded spaces are all refused.
    struct Caso {
        const char* appunti;
        const char* decimale;  // the locale's decimal mark
        std::optional<double> x;
    } casi[] = {
        {"42,5", ",", 42.5},
        {"42.5", ",", 42.5},
        {"-0,25", ",", -0.25},
        {"1.5E+3", ".", 1500},
        {"+7", ".", 7},
        {"-.25", ".", -0.25},
        {"42,5", ".", std::nullopt},
        {"1234.5abc", ".", std::nullopt},
        {"abc", ".", std::nullopt},
        {"1e400", ".", std::nullopt},
        {"12 3", ".", std::nullopt},
        {"-", ".", std::nullopt},
        {"nan", ".", std::nullopt},
        {"inf", ".", std::nullopt},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.appunti);
        SetUp();
        // The thousands mark is whichever of "," and "." is not the decimal mark.
        rt::set_number_marks({c.decimale[0] == ',' ? "." : ",", c.decimale});
        Shared& s = sh();
        pila(4, 3, 2, 1);
        fakes.clipboard->content = c.appunti;
        premi(fz::Incolla);
        if (c.x) {
            EXPECT_EQ(s.stackx, *c.x);
            EXPECT_EQ(s.stacky, 4);
        } else {
            EXPECT_EQ(display(), "Deve essere un numero");
            EXPECT_EQ(s.stackx, 4);
            EXPECT_EQ(s.stacky, 3);
            EXPECT_EQ(s.stackt, 1);
            EXPECT_EQ(s.stackr, 0);
            EXPECT_TRUE(f->righe.empty());
        }
        TearDown();
    }
}

// What the program copies always pastes back: random values of every size
// and sign, the largest Doubles included.
TEST_F(FunctionKeys, CopiedNumbersPasteBack) {
    // A fixed seed makes the 500 random values the same on every run. Mantissas in (-10, 10)
    // scaled by 10^-300 to 10^300 cover every magnitude between the extremes.
    std::mt19937_64 caso(99);
    std::vector<double> valori = {std::numeric_limits<double>::max(),
                                  -std::numeric_limits<double>::max(),
                                  std::numeric_limits<double>::min(),
                                  0,
                                  -0.5,
                                  1e-300};
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> esponente(-300, 300);
    // Each random value is a mantissa times a power of ten, so the list mixes every sign and size.
    for (int i = 0; i < 500; ++i)
        valori.push_back(mantissa(caso) * std::pow(10.0, esponente(caso)));
    Shared& s = sh();
    for (double v : valori) {
        SCOPED_TRACE(v);
        pila(v);
        premi(fz::Copia);
        const std::string copiato = fakes.clipboard->content;
        premi(fz::Incolla);
        ASSERT_NE(display(), "Deve essere un numero") << copiato;
        ASSERT_TRUE(std::isfinite(s.stackx)) << copiato;
        // The tolerance is relative, 1e-14 of |v|, so 0 must come back exact. The paste lifts the
        // copied x into y, which is why y equals v exactly.
        EXPECT_NEAR(s.stackx, v, std::abs(v) * 1e-14) << copiato;
        EXPECT_EQ(s.stacky, v);
    }
}

// An empty clipboard still lifts the stack and logs "incolla": x 4 is copied into y and nothing
// replaces x. This differs from a refused text, which does not lift.
TEST_F(FunctionKeys, PasteWithAnEmptyClipboardKeepsTheLiftedCopy) {
    Shared& s = sh();
    pila(4, 3);
    fakes.clipboard->content = "";
    premi(fz::Incolla);
    EXPECT_EQ(s.stackx, 4);
    EXPECT_EQ(s.stacky, 4);
    EXPECT_EQ(s.stackz, 3);
    EXPECT_EQ(f->testi(), Testi{"incolla"});
}

TEST_F(FunctionKeys, PasteADate) {
    // A date is read day/month/year, or month/day/year when formato_usa is 1. x becomes the first
    // two fields, then the rest packed as decimals: 25/12/2024 gives 25.122024, and 5/1/2023 gives
    // 5.012023, shown zero-padded. In every order giorno[0] and mese[0] hold day and month. The
    // dates already stored move from slot 0 to slot 1.
    struct Caso {
        const char* appunti;
        std::int16_t usa;
        double x;
        const char* display;
        int giorno, mese, anno;
    } casi[] = {
        {"25/12/2024", 0, 25.122024, "25/12/2024", 25, 12, 2024},
        {"5/1/2023", 0, 5.012023, "05/01/2023", 5, 1, 2023},
        {"12/25/2024", 1, 12.252024, "12/25/2024", 25, 12, 2024},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.appunti);
        SetUp();
        Shared& s = sh();
        s.formato_usa = caso.usa;
        s.giorno[0] = 3;
        s.mese[0] = 4;
        s.anno[0] = 1999;
        pila(7);
        fakes.clipboard->content = caso.appunti;
        premi(fz::Incolla);
        EXPECT_NEAR(s.stackx, caso.x, 1e-9);
        EXPECT_EQ(s.stacky, 7);
        EXPECT_EQ(display(), caso.display);
        EXPECT_EQ(s.giorno[0], caso.giorno);
        EXPECT_EQ(s.mese[0], caso.mese);
        EXPECT_EQ(s.anno[0], caso.anno);
        EXPECT_EQ(s.giorno[1], 3);
        EXPECT_EQ(s.mese[1], 4);
        EXPECT_EQ(s.anno[1], 1999);
        EXPECT_EQ(f->testi(), Testi{"incolla"});
        TearDown();
    }
}

// A refused date leaves the stack as it was, not lifted.
TEST_F(FunctionKeys, PasteAWrongDateReportsItAndLeavesTheStack) {
    Shared& s = sh();
    pila(7, 1);
    fakes.clipboard->content = "31/02/2023";
    premi(fz::Incolla);
    EXPECT_EQ(display(), "Numero negativo");
    EXPECT_EQ(s.stackx, 7);
    EXPECT_EQ(s.stacky, 1);
    EXPECT_EQ(s.stackz, 0);
    EXPECT_EQ(s.data_errata, 1);
    EXPECT_TRUE(f->righe.empty());
}

// Each press flips formato_sci between 1 and 0 and redraws x: 1234.5 is "1.23E+03" in SCI with two
// decimals. The key's caption names the other format ("NOR" while SCI is on). No tape line is
// written.
TEST_F(FunctionKeys, SciSwitchesTheDisplayFormatBackAndForth) {
    Shared& s = sh();
    pila(1234.5);
    premi(fz::Sci);
    EXPECT_EQ(s.formato_sci, 1);
    EXPECT_EQ(display(), "1.23E+03");
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Sci).caption(), "NOR");
    premi(fz::Sci);
    EXPECT_EQ(s.formato_sci, 0);
    EXPECT_EQ(display(), "1,234.50");
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Sci).caption(), "SCI");
    EXPECT_TRUE(f->righe.empty());
}

// Turning leasing on shows the Canoni key as "c/a" and sets tasto_ant back to 1. It zeroes
// anticipato and the advance count and hides the three amortisation controls. Turning it off hides
// Canoni, restores its caption and count and shows those controls again. Each press logs "LEA".
TEST_F(FunctionKeys, LeasingOnAndOff) {
    Shared& s = sh();
    s.anticipato = 1;
    s.tasto_ant = 0;
    s.canoni_anticipati = 4;
    premi(fz::Leasing);
    EXPECT_EQ(s.modo_leasing, 1);
    EXPECT_TRUE(f->c(tasti::kFunzioni, tasti::funzione::Canoni).visible());
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Canoni).caption(), "c/a");
    EXPECT_EQ(f->c("anticipati").caption(), "ANT");
    EXPECT_EQ(s.tasto_ant, 1);
    EXPECT_EQ(s.anticipato, 0);
    EXPECT_EQ(s.canoni_anticipati, 0);
    for (const char* nome : {"anticipati", "an", "ammortamento"})
        EXPECT_FALSE(f->c(nome).visible());
    s.canoni_anticipati = 2;
    f->c(tasti::kFunzioni, tasti::funzione::Canoni).set_caption(" 2");
    premi(fz::Leasing);
    EXPECT_EQ(s.modo_leasing, 0);
    EXPECT_FALSE(f->c(tasti::kFunzioni, tasti::funzione::Canoni).visible());
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Canoni).caption(), "c/a");
    EXPECT_EQ(s.canoni_anticipati, 0);
    for (const char* nome : {"anticipati", "an", "ammortamento"})
        EXPECT_TRUE(f->c(nome).visible());
    EXPECT_EQ(f->testi(), (Testi{"LEA", "LEA"}));
}

// Normale takes x as the count and shows it as " 3" and "3.00". Mem stores x, returns to Normale
// and sets registro_caricato. Ric recalls the stored 8, lifting 50 into y. Dec leaves state,
// count, stack and the emptied display as they were, but shows the stored count on the key. Every
// case logs "c/a".
TEST_F(FunctionKeys, AdvancePaymentsByKeyState) {
    using enum StatoTasti;
    struct Caso {
        StatoTasti stato;
        double x;
        std::int16_t canoni;  // stored before
        std::int16_t canoni_dopo;
        StatoTasti stato_dopo;
        double x_dopo, y_dopo;
        const char* didascalia;
        const char* display;
    } casi[] = {
        {Normale, 3, 0, 3, Normale, 3, 9, " 3", "3.00"},
        {Mem, 5, 0, 5, Normale, 5, 9, " 5", "5.00"},
        {Ric, 50, 8, 8, Normale, 8, 50, " 8", "8.00"},
        {Dec, 5, 2, 2, Dec, 5, 9, " 2", ""},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(numero_stato(caso.stato));
        SetUp();
        Shared& s = sh();
        // Leasing must be on for the Canoni key to be shown. Its "LEA" line is cleared so only the
        // Canoni line remains.
        premi(fz::Leasing);
        f->righe.clear();
        s.canoni_anticipati = caso.canoni;
        s.stato = caso.stato;
        pila(caso.x, 9);
        // The display is emptied so that a state that does not redraw (Dec) leaves "" to compare.
        f->c("visualizzatore").set_caption("");
        premi(fz::Canoni);
        EXPECT_EQ(s.canoni_anticipati, caso.canoni_dopo);
        EXPECT_EQ(s.stato, caso.stato_dopo);
        EXPECT_EQ(s.stackx, caso.x_dopo);
        EXPECT_EQ(s.stacky, caso.y_dopo);
        EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Canoni).caption(), caso.didascalia);
        EXPECT_EQ(display(), caso.display);
        if (caso.stato == StatoTasti::Mem) {
            EXPECT_EQ(s.registro_caricato, 1);
        }
        EXPECT_EQ(f->testi(), Testi{"c/a"});
        TearDown();
    }
}

// A count above 100, negative or not whole is refused with the range error.
TEST_F(FunctionKeys, AdvancePaymentsOutOfRangeAreRefused) {
    // 101 and -1 are out of range, and 2.5 and -0.5 are not whole. Each is refused with the range
    // message. ult_x still takes x, while the stored count 2, x and the "c/a" caption stay. No
    // tape line is written.
    for (double x : {101.0, -1.0, 2.5, -0.5}) {
        SCOPED_TRACE(x);
        SetUp();
        Shared& s = sh();
        premi(fz::Leasing);
        f->righe.clear();
        s.canoni_anticipati = 2;
        pila(x, 9);
        premi(fz::Canoni);
        EXPECT_EQ(display(), "Fuori dei valori consentiti");
        EXPECT_EQ(s.canoni_anticipati, 2);
        EXPECT_EQ(s.stackx, x);
        EXPECT_EQ(s.ult_x, x);
        EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Canoni).caption(), "c/a");
        EXPECT_TRUE(f->righe.empty());
        TearDown();
    }
}

// calcolatrice_piccola -1 means compact at height 1600, and 0 means the full 6870. Clicking the
// key control itself toggles just as the handler does.
TEST_F(FunctionKeys, CompactSizeTogglesTheHeight) {
    f->calcolatrice_piccola = 0;
    premi(fz::Compatta);
    EXPECT_EQ(f->height(), 1600);
    EXPECT_EQ(f->calcolatrice_piccola, -1);
    premi(fz::Compatta);
    EXPECT_EQ(f->height(), 6870);
    EXPECT_EQ(f->calcolatrice_piccola, 0);
    f->c(tasti::kFunzioni, tasti::funzione::Compatta).click();
    EXPECT_EQ(f->height(), 1600);
}

// The registers, memories and notes windows open beside the main window, or
// on its other side near the screen's edge, and close on a second press.
TEST_F(FunctionKeys, SideWindowsOpenBesideTheMainWindowAndClose) {
    // Registers normally open at left+4460 and top+120. Near the right and bottom edges they open
    // left of the main window: left-2680 and top H-2600, for example W-9680 for a main left of
    // W-7000. Memories and notes use their own offsets. In the last row the notes window keeps the
    // main window's own left with top+3400.
    const int W = ui::app().screen_width(), H = ui::app().screen_height();
    struct Caso {
        int tasto;
        int left, top;  // of the main window
        int atteso_left, atteso_top;
        const char* tape;  // nullptr: no tape line
    } casi[] = {
        {fz::Registri, 1500, 600, 1500 + 4460, 600 + 120, "Reg"},
        {fz::Registri, W - 7000, H - 2000, W - 7000 - 2680, H - 2600, "Reg"},
        {fz::Memorie, 1500, 600, 1500 + 4460, 600 + 2160, "mem"},
        {fz::Memorie, W - 7000, H - 6000, W - 7000 - 2680, H - 4615, "mem"},
        {fz::Note, 1500, 600, 1500 + 4460, 600 + 3400, nullptr},
        {fz::Note, W - 7000, H - 6000, W - 7000 - 5040, H - 3880, nullptr},
        {fz::Note, W - 9400, 600, W - 9400, 600 + 3400, nullptr},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.tasto);
        SCOPED_TRACE(caso.left);
        SetUp();
        Shared& s = sh();
        f->set_left(caso.left);
        f->set_top(caso.top);
        premi(caso.tasto);
        ui::Form* w =
            caso.tasto == fz::Registri  ? static_cast<ui::Form*>(ui::app().loaded_form<Form2>())
            : caso.tasto == fz::Memorie ? static_cast<ui::Form*>(ui::app().loaded_form<Form18>())
                                        : static_cast<ui::Form*>(ui::app().loaded_form<Form3>());
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->visible());
        EXPECT_EQ(w->left(), caso.atteso_left);
        EXPECT_EQ(w->top(), caso.atteso_top);
        // The open flag of the window the key belongs to, so that both opening and closing can be
        // checked on it.
        std::int16_t& flag = caso.tasto == fz::Registri  ? s.finestra_registri
                             : caso.tasto == fz::Memorie ? s.finestra_memorie
                                                         : s.finestra_note;
        EXPECT_EQ(flag, 1);
        // Only the notes key leaves finestra_appena_aperta at -1.
        EXPECT_EQ(f->finestra_appena_aperta, caso.tasto == fz::Note ? -1 : 0);
        // The second press hides the same window and clears its flag. Registers and memories log
        // their tag on both presses, and notes log nothing.
        premi(caso.tasto);
        EXPECT_FALSE(w->visible());
        EXPECT_EQ(flag, 0);
        if (caso.tape)
            EXPECT_EQ(f->testi(), (Testi{caso.tape, caso.tape}));
        else
            EXPECT_TRUE(f->righe.empty());
        TearDown();
    }
}

// Keys of tool windows: they log and record as they always do and leave the
// focus where the window would take it.
TEST_F(FunctionKeys, ToolWindowKeysLogTheirTag) {
    struct Caso {
        int tasto;
        const char* it;
        const char* en;
        std::int16_t fuoco;
    } casi[] = {
        {fz::Misure, "apri MIS", "load MIS", -1},  {fz::Conversioni, "apri CV", "load CV", -1},
        {fz::Equazioni, "apri EQ", "load EQ", -1}, {fz::Sistemi, "apri Sis", "load Sis", -1},
        {fz::Triangoli, "apri TR", "load TR", -1}, {fz::Vettori, "apri VE", "load VE", 0},
        {fz::Matrici, "apri MA", "load MA", 0},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(caso.tasto);
        SetUp();
        // Preset to 5 so that both -1 and 0 prove the key wrote it. Vettori and Matrici leave 0,
        // the others -1.
        f->finestra_appena_aperta = 5;
        premi(caso.tasto);
        // English (a window that opens applies the language of lingua).
        sh().lingua = "en";
        sh().offset_lingua = 200;
        premi(caso.tasto);
        EXPECT_EQ(f->testi(), (Testi{caso.it, caso.en}));
        EXPECT_EQ(f->finestra_appena_aperta, caso.fuoco);
        TearDown();
    }
}

// A stored place that is not a number is a run-time error: the key reports it
// and stops; keys that log before placing the window have logged already.
TEST_F(FunctionKeys, ToolWindowWithABadStoredPlace) {
    // Non-numeric stored places for the MIS vertical and EQ horizontal positions. The two dialog
    // answers let both error reports be dismissed.
    fakes.store->save("Quorvant", "posizione", "MI_vert", "abc");
    fakes.store->save("Quorvant", "posizione", "EQ_orr", "x1");
    fakes.dialogs->answers = {1, 1};
    premi(fz::Misure);
    premi(fz::Equazioni);
    // Misure logged nothing before failing, while Equazioni had already logged "apri EQ". The
    // first report holds the unexpected-error text and the number 13.
    EXPECT_EQ(f->testi(), Testi{"apri EQ"});
    ASSERT_EQ(fakes.dialogs->shown.size(), 2u);
    EXPECT_NE(fakes.dialogs->shown[0].find("Errore imprevisto."), std::string::npos);
    EXPECT_NE(fakes.dialogs->shown[0].find("13"), std::string::npos);
}

// From Ric, the Cal key clears the pending return ritorno_cal. Each mode key logs its own name,
// and the Frame1 panel stays visible after all three.
TEST_F(FunctionKeys, ModeKeysLogTheirNameAndKeepThePanelShown) {
    Shared& s = sh();
    s.stato = StatoTasti::Ric;
    s.ritorno_cal = 1;
    premi(fz::Cal);
    EXPECT_EQ(s.ritorno_cal, 0);
    premi(fz::Tri);
    premi(fz::Fin);
    EXPECT_EQ(f->testi(), (Testi{"CAL", "TRI", "FIN"}));
    EXPECT_TRUE(f->c("Frame1").visible());
}

// The K key logs in Italian, then in English once offset_lingua is 200. It records
// "command6_click()" only in writing mode, and logs nothing with the tape off: the count stays at
// 2.
TEST_F(FunctionKeys, KeyKLogsAndRecords) {
    Shared& s = sh();
    f->Command6_Click();
    EXPECT_EQ(f->testi(), Testi{"open Costanti K"});
    EXPECT_TRUE(f->programma.empty());
    s.offset_lingua = 200;
    s.modo_scrittura = -1;
    f->Command6_Click();
    EXPECT_EQ(f->testi(), (Testi{"open Costanti K", "open Constants K"}));
    EXPECT_EQ(f->programma, Testi{"command6_click()"});
    s.tape_acceso = 0;
    f->Command6_Click();
    EXPECT_EQ(f->righe.size(), 2u);
}

// One sound per key press while modo_suono is 1; none at 0.
TEST_F(FunctionKeys, KeySoundUnlessSilent) {
    Shared& s = sh();
    s.modo_suono = 1;
    premi(fz::Compatta);
    EXPECT_EQ(fakes.sound->played.size(), 1u);
    s.modo_suono = 0;
    premi(fz::Compatta);
    EXPECT_EQ(fakes.sound->played.size(), 1u);
}

// The same keys on the started calculator write their lines into the tape
// file: the key's text right-aligned in the first cell, then x, y and z.
TEST(FunctionKeysOnTape, LinesReachTheTapeFile) {
    // Runs the real Main on an unobserved Form1, so lines go through the real tape hooks into
    // tape.rg1 in the program folder.
    svc::Fakes fakes = svc::install_fakes();
    ui::app().reset();
    reset_shared();
    ripristina_file_stato();
    rt::set_number_marks({",", "."});
    Main();
    Form1& f = ui::app().form<Form1>();
    Shared& s = sh();
    s.tape_acceso = -1;
    s.stackx = 4 * std::atan(1.0);
    s.stacky = 2;
    s.stackz = -1;
    s.nuovo_numero = 1;
    f.command5_Click(tasti::funzione::CentesimaliGradi);
    f.command5_Click(tasti::funzione::Misure);
    std::ifstream in(fakes.paths->program_folder() + "/tape.rg1", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is read as fixed 112-byte records: four cells of 25 right-aligned characters plus "
    // | " (28 bytes each). Four records are expected. Records 2 and 3 are the two keys' lines,
    // both with x already 180.00, since Misure leaves the stack.
    ASSERT_EQ(bytes.size(), 4u * 112);
    auto cella = [](const std::string& t) { return std::string(25 - t.size(), ' ') + t + " | "; };
    EXPECT_EQ(bytes.substr(2 * 112, 112),
              cella("c.gra") + cella("180.00") + cella("2.00") + cella("-1.00"));
    EXPECT_EQ(bytes.substr(3 * 112, 112),
              cella("apri MIS") + cella("180.00") + cella("2.00") + cella("-1.00"));
    // The first record, trimmed, holds "3".
    EXPECT_EQ(rt::trim(bytes.substr(0, 112)), "3");
    ui::app().reset();
}

}  // namespace
}  // namespace calc
