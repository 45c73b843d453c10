// The time-value, calendar and trigonometric keys of the main window driven
// as a user presses them, and the calendar window's grid and its double click.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calc/engine/calendario.h"
#include "calc/engine/form1.h"
#include "calc/engine/logica/calendar_grid.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/tasti_principale.h"

namespace calc {
namespace {

// The main window with its tape and recorder hooks observed.
class Form1Prova : public Form1 {
  public:
    void tape_numero() override {
        Shared& s = sh();
        if (s.nuovo_numero == 0 && numero_su_tape == 0) {
            righe.push_back(rt::trim(c("visualizzatore").caption()));
            numero_su_tape = -1;
        }
    }
    void tape_operazione() override { righe.push_back(rt::trim(sh().testo_tape)); }
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> righe;
    std::vector<std::string> linee;
};

class FinKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        rt::set_number_marks({",", "."});
        sh().decimali = 2;
        sh().max_movimenti = 600;
        sh().lingua = "it";
        sh().radianti = 1;
        sh().fattore_angolo = 1;
        sh().tasto_ant = 1;
        sh().cartella_foto = "\\foto1";
        f = &ui::app().form<Form1Prova>();
        f->righe.clear();
    }
    void TearDown() override { ui::app().reset(); }

    void premi(const std::string& sequenza) { prova::premi(*f, sequenza); }
    std::string display() { return f->c("visualizzatore").caption(); }

    svc::Fakes fakes;
    Form1Prova* f = nullptr;
};

// Change sign while a number is typed puts or takes the "-" in front of the
// typed text in every layout; later digits keep their places. A date's text
// in CAL keeps its sign.
TEST_F(FinKeys, ChangeSignWhileTypingInEachLayout) {
    struct Caso {
        const char* tasti;
        const char* display;
        double x;
    } casi[] = {
        {"TRI 1 2 , 5 0 CaS 3", "-12.503", -12.503},
        {"TRI 1 2 CaS CaS 3", "123.", 123},
        {"FIN 1 2 , 5 CaS 3", "-12.53", -12.53},
        {"FIN 1 2 CaS 3", "-123.", -123},
        {"CAL 1 2 CaS 3", "-123.", -123},
        {"CAL 0 , 5 CaS", "-0.5", -0.5},
        {"CAL 1 2 : 0 3 CaS", "12/03", 12},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.tasti);
        SetUp();
        premi(c.tasti);
        EXPECT_EQ(display(), c.display);
        EXPECT_DOUBLE_EQ(sh().stackx, c.x);
        TearDown();
    }
}

// Time value of money ------------------------------------------------------------

struct CasoTvm {
    const char* dati;  // keys that store the known registers
    const char* tasto;
    int decimali;
    const char* display;
    double x;
};

TEST_F(FinKeys, EachUnknownIsSolvedFromTheOtherFour) {
    const CasoTvm casi[] = {
        {"1 i 1000 CaS PV 100 PMT 0 FV", "n", 10, "10.5886444594", 10.5886444594},
        {"12 n 1000 CaS PV 100 PMT 0 FV", "i", 9, "2.922854077", 2.922854077},
        {"12 n 1 i 100 PMT 0 FV", "PV", 7, "-1,125.5077473", -1125.5077473},
        {"12 n 1 i 1000 PV 0 FV", "PMT", 7, "-88.8487887", -88.8487887},
        {"12 n 1 i 1000 PV 0 FV ANT", "PMT", 7, "-87.9690977", -87.9690977},
        {"12 n 1 i 1000 CaS PV 0 PMT", "FV", 2, "1,126.83", 1126.825030131},
    };
    for (const auto& c : casi) {
        SetUp();
        sh().decimali = static_cast<std::int16_t>(c.decimali);
        premi(c.dati);
        f->righe.clear();
        premi(c.tasto);
        EXPECT_EQ(display(), c.display) << c.dati << " " << c.tasto;
        EXPECT_NEAR(sh().stackx, c.x, 1e-7) << c.tasto;
        // One tape line: the key's text.
        ASSERT_EQ(f->righe.size(), 1u) << c.tasto;
        TearDown();
    }
}

TEST_F(FinKeys, TypedNumberIsStoredAndTheSecondPressComputes) {
    premi("12 n");
    EXPECT_DOUBLE_EQ(sh().periodi, 12);
    EXPECT_EQ(f->righe, (std::vector<std::string>{"12.", "n"}));
    premi("1 i 1000 PV 0 FV 5 PMT");
    EXPECT_DOUBLE_EQ(sh().rata, 5);
    // Nothing typed: PMT is computed and the next digit replaces it.
    premi("PMT");
    EXPECT_NEAR(sh().rata, -88.8487887, 1e-7);
    EXPECT_EQ(sh().immissione, 1);
    // PV is computed back from the payment.
    premi("PV");
    EXPECT_NEAR(sh().val_attuale, 1000, 1e-9);
    EXPECT_EQ(sh().immissione, 0);
    // Mem then a key stores x; Ric then a key recalls the register.
    sh().stackx = 7;
    premi("Mem n");
    EXPECT_DOUBLE_EQ(sh().periodi, 7);
    EXPECT_EQ(sh().registro_caricato, 1);
    sh().stackx = 3;
    premi("Ric i");
    EXPECT_DOUBLE_EQ(sh().stackx, 1);
    EXPECT_DOUBLE_EQ(sh().stacky, 3);
}

TEST_F(FinKeys, RefusedDataShowTheErrorAndChangeNothing) {
    struct Caso {
        const char* dati;
        const char* tasto;
        const char* testo;
    };
    const Caso casi[] = {
        {"1 i 1000 PV 100 PMT 5 FV", "n", "Errore di segno"},
        {"1 i 1000 PV 100 PMT 5 FV", "i", "Errore di segno"},
        {"0 i 1000 CaS PV 100 PMT 0 FV", "n", "Manca un dato"},
        {"0 n 1000 CaS PV 100 PMT 0 FV", "i", "Manca un dato"},
        {"12 n 1 i 0 PMT 0 FV", "PV", "Manca un dato"},
    };
    for (const auto& c : casi) {
        SetUp();
        premi(c.dati);
        const double n = sh().periodi, i = sh().tasso, pv = sh().val_attuale, x = sh().stackx;
        f->righe.clear();
        premi(c.tasto);
        EXPECT_EQ(display(), c.testo) << c.dati << " " << c.tasto;
        EXPECT_EQ(sh().periodi, n);
        EXPECT_EQ(sh().tasso, i);
        EXPECT_EQ(sh().val_attuale, pv);
        EXPECT_EQ(sh().stackx, x);
        EXPECT_TRUE(f->righe.empty()) << c.tasto;
        TearDown();
    }
}

TEST_F(FinKeys, SearchOutOfRangeReportsAndStillWritesItsTapeLine) {
    // A payment of 1 never pays back 1000 at 1 %: n runs past 100000.
    premi("1 i 1000 CaS PV 1 PMT 0 FV");
    f->righe.clear();
    premi("n");
    EXPECT_EQ(display(), "Tasso troppo alto");
    EXPECT_EQ(f->righe, std::vector<std::string>{"n"});
    EXPECT_EQ(ui::app().mouse_pointer, 0);
}

TEST_F(FinKeys, ArithmeticFailureOpensTheUnexpectedErrorBox) {
    // (1 + 1)^-1000000 is 0 in double precision: the closed form divides by it.
    premi("1000000 n 100 i 1 PV 0 PMT");
    fakes.dialogs->answers = {1};
    f->righe.clear();
    premi("FV");
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0].rfind("Errore imprevisto. \r\n", 0), 0u)
        << fakes.dialogs->shown[0];
    EXPECT_EQ(sh().val_futuro, 0);
    EXPECT_EQ(sh().stackx, 0);
    EXPECT_TRUE(f->righe.empty());
}

TEST_F(FinKeys, PaymentTimingKeyTogglesAndWritingModeOnlyRecords) {
    premi("ANT");
    EXPECT_EQ(sh().anticipato, 1);
    EXPECT_EQ(f->c("anticipati").caption(), "POS");
    EXPECT_EQ(f->c("an").caption(), "A");
    premi("ANT");
    EXPECT_EQ(sh().anticipato, 0);
    EXPECT_EQ(f->c("anticipati").caption(), "ANT");
    EXPECT_EQ(f->righe, (std::vector<std::string>{"ANT", "POS"}));

    sh().modo_scrittura = -1;
    sh().periodi = 4;
    sh().stackx = 9;
    premi("n i PV PMT FV ANT");
    EXPECT_EQ(f->linee,
              (std::vector<std::string>{"numero_periodi_click(0)", "interesse_click(0)",
                                        "valore_attuale_click(0)", "movimenti_periodici_click(0)",
                                        "valore_futuro_click(0)", "anticipati_click(0)"}));
    EXPECT_DOUBLE_EQ(sh().periodi, 4);
    EXPECT_DOUBLE_EQ(sh().stackx, 9);
}

TEST_F(FinKeys, FinLayoutTogglesItsKeys) {
    f->iniz_finanz();
    EXPECT_EQ(sh().stato, StatoTasti::Fin);
    EXPECT_EQ(sh().modo_fin, 1);
    EXPECT_EQ(f->c("numero_periodi").caption(), "Data/gg");
    EXPECT_EQ(f->c("valore_futuro").caption(), "i");
    EXPECT_EQ(f->c("anticipati").caption(), "r&un");
    EXPECT_TRUE(f->c("fin_data").visible());
    EXPECT_FALSE(f->c("interesse").visible());
    EXPECT_FALSE(f->c(tasti::kOperazioni, tasti::operazione::Esponenziale).visible());
    f->iniz_finanz();
    EXPECT_EQ(sh().stato, StatoTasti::Normale);
    EXPECT_EQ(sh().modo_fin, 0);
    EXPECT_EQ(f->c("numero_periodi").caption(), "n");
    EXPECT_TRUE(f->c("interesse").visible());
}

// Calendar mode ------------------------------------------------------------------

TEST_F(FinKeys, CalendarLayoutShowsItsKeysAndTogglesBack) {
    f->iniz_calend();
    EXPECT_EQ(sh().stato, StatoTasti::Cal);
    EXPECT_EQ(f->c("numero_periodi").caption(), "D/gg");
    EXPECT_TRUE(f->c("Pasqua").visible());
    EXPECT_TRUE(f->c("calend").visible());
    EXPECT_TRUE(f->c(tasti::kOperazioni, tasti::operazione::DuePunti).visible());
    EXPECT_FALSE(f->c("interesse").visible());
    EXPECT_FALSE(f->c("valore_futuro").visible());
    // Today's label: the fake clock stands on Tuesday 14 November 2023.
    EXPECT_NE(f->c("calend").caption().find("14 "), std::string::npos);
    EXPECT_NE(f->c("calend").caption().find("2023"), std::string::npos);
    f->iniz_calend();
    EXPECT_EQ(sh().stato, StatoTasti::Normale);
    EXPECT_EQ(sh().modo_cal, 0);
    EXPECT_TRUE(f->c("interesse").visible());
    EXPECT_FALSE(f->c("Pasqua").visible());
}

TEST_F(FinKeys, DaysBetweenDatesAndDatePlusDays) {
    struct Caso {
        const char* tasti;
        const char* display;
        const char* giorno;  // weekday label, "" when not shown
    };
    const Caso casi[] = {
        {"01:01:2000 ENT 31:12:2000 n", "365", ""},
        {"01:03:1900 ENT 28:02:2100 n", "73,048", ""},
        {"01:08:2001 ENT 30 n", "31/08/2001", "Ven"},
        {"28:02:2000 ENT 1 n", "29/02/2000", "Mar"},
        {"28:02:2001 ENT 1 n", "01/03/2001", "Gio"},
        {"01:03:2000 ENT 1 CaS n", "29/02/2000", "Mar"},
    };
    for (const auto& c : casi) {
        SetUp();
        f->iniz_calend();
        std::string tasti = c.tasti;
        // "dd:mm:yyyy" types the digits with the ":" key between them.
        std::string sequenza;
        for (char ch : tasti) {
            if (ch == ':')
                sequenza += " : ";
            else
                sequenza += ch;
        }
        premi(sequenza);
        EXPECT_EQ(display(), c.display) << c.tasti;
        if (*c.giorno) {
            EXPECT_EQ(f->c("nom_giorno").caption(), c.giorno) << c.tasti;
        }
        TearDown();
    }
}

TEST_F(FinKeys, WrongDateIsRefused) {
    f->iniz_calend();
    premi("31 : 04 : 2001 ENT");
    EXPECT_EQ(display(), "Numero negativo");
    SetUp();
    f->iniz_calend();
    // The month is checked as soon as its second "/" is typed.
    premi("15 : 13 :");
    EXPECT_EQ(display(), "Giorno errato");
}

// A date typed without its second "/" is refused with "Manca /" by ENT and
// by D/gg, never taken as a day count; the stack stays.
TEST_F(FinKeys, DateWithoutItsSecondSlashIsRefused) {
    for (const char* tasti :
         {"1 : 2001 ENT", "12 : 2001 ENT", "1 : 2001 n", "12 : 2001 n", "12 : 3 ENT"}) {
        SCOPED_TRACE(tasti);
        SetUp();
        f->iniz_calend();
        sh().stackx = 0;
        sh().stacky = 0;
        premi(tasti);
        EXPECT_EQ(display(), "Manca /");
        EXPECT_EQ(sh().stacky, 0);
        EXPECT_NE(sh().giorni, 2001);
        TearDown();
    }
}

// A refused date, pasted or typed, leaves its error flag behind; the next
// paste still checks the day against its month, and a good date still goes.
TEST_F(FinKeys, EveryPasteChecksTheWholeDate) {
    struct Caso {
        const char* appunti;  // pasted first, when not null
        const char* tasti;    // then typed
        const char* errore;   // what that showed
    } casi[] = {
        {"31/02/2023", "", "Numero negativo"},
        {"12/5", "", "Manca /"},
        {nullptr, "12 : 2001 n", "Manca /"},
        {nullptr, "31 : 04 : 2001 ENT", "Numero negativo"},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(std::string(c.appunti ? c.appunti : "") + " | " + c.tasti);
        SetUp();
        f->iniz_calend();
        Shared& s = sh();
        if (c.appunti) {
            fakes.clipboard->content = c.appunti;
            premi("incolla");
        }
        premi(c.tasti);
        ASSERT_EQ(display(), c.errore);
        const double x = s.stackx, y = s.stacky;
        const auto giorno = s.giorno[0];
        const double mese = s.mese[0];

        fakes.clipboard->content = "31/02/2024";
        premi("incolla");
        EXPECT_EQ(display(), "Numero negativo");
        EXPECT_EQ(s.stackx, x);
        EXPECT_EQ(s.stacky, y);
        EXPECT_EQ(s.giorno[0], giorno);
        EXPECT_EQ(s.mese[0], mese);

        fakes.clipboard->content = "29/02/2024";
        premi("incolla");
        EXPECT_EQ(display(), "29/02/2024");
        EXPECT_NEAR(s.stackx, 29.022024, 1e-9);
        EXPECT_EQ(s.giorno[0], 29);
        EXPECT_EQ(s.mese[0], 2);
        EXPECT_EQ(s.anno[0], 2024);
        TearDown();
    }
}

TEST_F(FinKeys, EasterOfTheYearInX) {
    f->iniz_calend();
    premi("2001 Pasqua");
    EXPECT_EQ(display(), "15/4/2001");
    EXPECT_DOUBLE_EQ(sh().stackx, 15.042001);
    EXPECT_EQ(f->c("nom_giorno").caption(), "Dom");
    ASSERT_GE(f->righe.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(f->righe.end() - 2, f->righe.end()),
              (std::vector<std::string>{"Pasqua", "15/4/2001"}));
    // US order shows the month first.
    SetUp();
    sh().formato_usa = 1;
    f->iniz_calend();
    premi("1954 Pasqua");
    EXPECT_EQ(display(), "4/18/1954");
    // 1500 is refused with the unexpected-error box.
    SetUp();
    f->iniz_calend();
    fakes.dialogs->answers = {1};
    premi("1500 Pasqua");
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0].rfind("Errore imprevisto. \r\nErrore", 0), 0u)
        << fakes.dialogs->shown[0];
    EXPECT_DOUBLE_EQ(sh().stackx, 1500);
}

TEST_F(FinKeys, DateOrderMenu) {
    f->c("usa").click();
    EXPECT_EQ(sh().formato_usa, 1);
    EXPECT_TRUE(f->c("usa").checked());
    EXPECT_FALSE(f->c("eur").checked());
    EXPECT_EQ(f->c("indica").caption(), "U");
    EXPECT_EQ(f->c(tasti::kCifre, tasti::cifra::Virgola).caption(), ".");
    f->c("eur").click();
    EXPECT_EQ(sh().formato_usa, 0);
    EXPECT_EQ(f->c("indica").caption(), "E");
}

// A date FIN mode shows follows a change of the order, whole (a part of one
// digit too): by the menu, and by settings read late (the first-run order
// shown meanwhile).
TEST_F(FinKeys, ADateShownTakesTheNewOrderWhole) {
    f->iniz_finanz();
    ASSERT_EQ(sh().stato, StatoTasti::Fin);
    f->c("visualizzatore").set_caption("15/4/2001");
    sh().stackx = 15.042001;
    f->c("usa").click();
    EXPECT_EQ(display(), "4/15/2001");
    EXPECT_DOUBLE_EQ(sh().stackx, 4.152001);
    f->c("eur").click();
    EXPECT_EQ(display(), "15/4/2001");
    EXPECT_DOUBLE_EQ(sh().stackx, 15.042001);

    SetUp();
    f->iniz_finanz();
    f->c("visualizzatore").set_caption("18/04/1954");
    sh().stackx = 18.041954;
    sh().formato_usa = 1;  // as the settings read late hold it
    f->applica_impostazioni();
    EXPECT_EQ(display(), "04/18/1954");
    EXPECT_DOUBLE_EQ(sh().stackx, 4.181954);
    EXPECT_EQ(f->c("indica").caption(), "U");
    EXPECT_TRUE(f->c("usa").checked());
}

// Trigonometric mode -----------------------------------------------------------

TEST_F(FinKeys, TrigonometricKeysInRadiansAndDegrees) {
    f->iniz_trigon();
    ASSERT_EQ(sh().stato, StatoTasti::Tri);
    EXPECT_EQ(f->c("numero_periodi").caption(), "sen");
    EXPECT_EQ(f->c("valore_futuro").caption(), "\u00B0");
    EXPECT_TRUE(
        f->c(tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosecanteIperbolica).visible());
    sh().decimali = 15;
    premi("1 CaS aCos");
    EXPECT_DOUBLE_EQ(sh().stackx, 3.141592653589793);
    // The unit key switches to degrees and names the other unit.
    premi("FV");
    EXPECT_EQ(sh().radianti, 0);
    EXPECT_EQ(f->c("valore_futuro").caption(), "rad");
    EXPECT_EQ(f->c("indgr").caption(), "\u00B0D");
    sh().decimali = 2;
    premi("1 CaS aCos");
    EXPECT_EQ(display(), "180.00");
    premi("90 i");
    EXPECT_EQ(display(), "0.00");
    EXPECT_EQ(sh().stackx, 0);
    premi("30 n");
    EXPECT_EQ(display(), "0.50");
    EXPECT_DOUBLE_EQ(sh().ult_x, 30);
    // Leaving TRI puts every key back where the default layout has it.
    f->iniz_trigon();
    EXPECT_EQ(sh().stato, StatoTasti::Normale);
    EXPECT_FALSE(
        f->c(tasti::kTrigonometriche, tasti::trigonometrica::ArcoCosecanteIperbolica).visible());
    EXPECT_EQ(f->c(tasti::kOperazioni, tasti::operazione::PercentualeTotale).top(), 840);
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Copia).top(), 2295);
    EXPECT_EQ(f->c(tasti::kFunzioni, tasti::funzione::Incolla).top(), 2625);
    EXPECT_EQ(f->c("valore_futuro").caption(), "fut");
}

TEST_F(FinKeys, DomainErrorsKeepX) {
    f->iniz_trigon();
    sh().tape_acceso = -1;
    premi("1 , 5 aCos");
    EXPECT_EQ(display(), "Fuori dei valori consentiti");
    EXPECT_DOUBLE_EQ(sh().stackx, 1.5);
    f->righe.clear();
    premi("0 hCt");
    EXPECT_EQ(display(), "Fuori dei valori consentiti");
    EXPECT_EQ(f->righe, std::vector<std::string>{"0."});
    // A failure that no domain test flags opens the unexpected-error box.
    fakes.dialogs->answers = {1};
    premi("2 haTa");
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_EQ(fakes.dialogs->shown[0].rfind("Errore imprevisto. ", 0), 0u);
    EXPECT_DOUBLE_EQ(sh().stackx, 2);
}

TEST_F(FinKeys, DegreesMinutesSecondsDisplay) {
    f->iniz_trigon();
    premi("FV");
    f->c("grna").click();
    EXPECT_EQ(f->c("indgr").caption(), "\u00B0 ' \"");
    premi("0 , 25 aSe");
    EXPECT_EQ(display(), "14.2839");
    EXPECT_EQ(sh().decimali, 4);
    premi("60 , 3 Sec");
    EXPECT_NEAR(sh().stackx, 2.03077, 1e-5);
    EXPECT_DOUBLE_EQ(sh().ult_x, 60.5);
    sh().modo_scrittura = -1;
    premi("haTa");
    EXPECT_EQ(f->linee, std::vector<std::string>{"command2_click(12)"});
}

// Calendar window --------------------------------------------------------------

TEST_F(FinKeys, CalendarWindowOpensOnTodaysMonth) {
    f->c("cal").click();
    Form4* w = ui::app().loaded_form<Form4>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->visible());
    EXPECT_EQ(w->mese_mostrato(), 11);
    EXPECT_EQ(w->anno_mostrato(), 2023);
    EXPECT_EQ(w->c("anno_ca").text(), "2023");
    EXPECT_EQ(w->c("Text1", 0).text(), "Lun");
    EXPECT_EQ(w->c("Text1", 6).text(), "Dom");
    // November 2023 begins on a Wednesday; today, the 14th, is marked.
    EXPECT_EQ(w->c("giorno_ca", 2).text(), "01");
    EXPECT_EQ(w->c("giorno_ca", 15).back_color(), kColoreOggi);
    EXPECT_EQ(w->c("giorno_ca", 1).back_color(), kColoreFuoriMese);
    // The year bar's up arrow goes to the next year.
    w->c("VScroll2").set_value(-1);
    EXPECT_EQ(w->c("anno_ca").text(), "2024");
    EXPECT_EQ(w->anno_mostrato(), 2024);
    w->c("VScroll1").set_value(2);
    EXPECT_EQ(w->mese_mostrato(), 2);
    // February 2024 begins on a Thursday.
    EXPECT_EQ(w->c("giorno_ca", 3).text(), "01");
    // Exit stores the place.
    w->set_top(300);
    w->c("Command1").click();
    EXPECT_EQ(fakes.store->get("Quorvant", "posizione", "CA_vert").value, "300");
}

TEST_F(FinKeys, DoubleClickPutsTheDateIntoXInCalendarModeOnly) {
    f->c("cal").click();
    Form4& w = *ui::app().loaded_form<Form4>();
    w.c("anno_ca").set_text("2001");
    w.c("mese1").set_text("4");
    w.calendario();
    EXPECT_EQ(w.c("mese1").text(), nome_mese(4));
    // 1 April 2001 is a Sunday: cell 6.
    ASSERT_EQ(w.c("giorno_ca", 20).text(), "15");
    sh().stackx = 3;
    w.c("giorno_ca", 20).dbl_click();
    EXPECT_DOUBLE_EQ(sh().stackx, 3);

    f->iniz_calend();
    sh().stacky = 8;
    w.c("giorno_ca", 20).dbl_click();
    EXPECT_EQ(display(), "15/04/2001");
    EXPECT_DOUBLE_EQ(sh().stackx, 15.042001);
    EXPECT_DOUBLE_EQ(sh().stacky, 8);
    EXPECT_EQ(sh().giorno[0], 15);
    EXPECT_EQ(sh().testo_immissione, "15/04/2001");
    sh().formato_usa = 1;
    w.c("giorno_ca", 20).dbl_click();
    EXPECT_EQ(display(), "04/15/2001");

    // The grey cells are days of the month before and after, with their own
    // real dates: April 2001 starts on Sunday (cell 6), so cell 0 is Monday
    // 26 March; cell 37 is Wednesday 2 May.
    sh().formato_usa = 0;
    ASSERT_EQ(w.c("giorno_ca", 0).text(), "26");
    w.c("giorno_ca", 0).dbl_click();
    EXPECT_EQ(display(), "26/03/2001");
    EXPECT_DOUBLE_EQ(sh().stackx, 26.032001);
    ASSERT_EQ(w.c("giorno_ca", 37).text(), "02");
    w.c("giorno_ca", 37).dbl_click();
    EXPECT_EQ(display(), "02/05/2001");
    EXPECT_EQ(sh().mese[0], 5);
}

}  // namespace
}  // namespace calc
