// FIN mode's cash-flow list driven through the main window's keys as a user
// presses them: entry, walking and clearing the list, the yearly-rate key,
// "r&un", refused input, and the two reports through the fake printer and
// the report window.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/form25.h"
#include "calc/engine/form27.h"
#include "calc/engine/logica/flussi.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/engine/state_file.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/support/tasti_principale.h"

namespace calc {
namespace {

// The main window with its tape and recorder hooks observed.
class Form1Flussi : public Form1 {
  public:
    void tape_numero() override {}
    // Number tape lines are dropped, so righe holds only the trimmed text of each operation line,
    // which is what the tests compare, e.g. {"run"} after a run.
    void tape_operazione() override { righe.push_back(rt::trim(sh().testo_tape)); }
    // Each line handed to the program recorder is kept trimmed in linee, apart from the tape lines
    // in righe.
    void inserisci() override { linee.push_back(rt::trim(sh().linea_programma.str())); }
    std::vector<std::string> righe;
    std::vector<std::string> linee;
};

// Each test starts with fresh fakes, a reset application and reset shared state, and the main
// window already switched into FIN mode.
class FlussiKeys : public ::testing::Test {
  protected:
    void SetUp() override {
        fakes = svc::install_fakes();
        ui::app().reset();
        reset_shared();
        // With these marks the expected texts use a comma for thousands and a point for decimals,
        // e.g. "-1,000.00", and with decimali 2 the display shows two places.
        rt::set_number_marks({",", "."});
        sh().decimali = 2;
        // Movements are numbered 1 to 600 in arrays of 601 entries; the refusal test fills all 600
        // and expects a 601st to be turned away.
        sh().max_movimenti = 600;
        sh().lingua = "it";
        sh().radianti = 1;
        sh().fattore_angolo = 1;
        sh().tasto_ant = 1;
        sh().cartella_foto = "\\foto1";
        f = &ui::app().form<Form1Flussi>();
        // The FIN key's own tape line is cleared so that each test sees only the lines its own
        // keys produce.
        premi("FIN");
        f->righe.clear();
    }
    void TearDown() override { ui::app().reset(); }

    // Keys are given as one space-separated string of key names, as in "1 : 1 : 2001 data", where
    // a date is typed as day, colon, month, colon, year.
    void premi(const std::string& sequenza) { prova::premi(*f, sequenza); }
    std::string etichetta(const char* nome) { return f->c(nome).caption(); }
    std::string display() { return etichetta("visualizzatore"); }

    // The list and the rate as they stand, to check that nothing changed.
    struct Istantanea {
        // Both whole arrays are compared, so a write to any slot of the list breaks equality, not
        // only one to the current movement.
        std::array<double, 601> importi, date;
        int movimento, fase;
        double tasso, x;
        bool operator==(const Istantanea&) const = default;
    };
    Istantanea istantanea() {
        const Shared& s = sh();
        return {s.importi,        s.date_movimenti,    s.movimento_corrente,
                s.fase_movimento, s.tasso_giornaliero, s.stackx};
    }

    // Answers the heading dialog with its key `tasto` (0 Stampa, 1 Video, 2
    // Annulla) after typing the heading and setting the sort box.
    void rispondi(int tasto, const std::string& intestazione = "Prova", int ordina = -1) {
        // The script runs when the dialog opens modally; the sort box is clicked only when its
        // value differs from `ordina`, so -1 leaves it as it opened.
        ui::app().modal_script = [=](ui::Form& dialogo) {
            dialogo.c("Intest").user_text(intestazione);
            if (ordina >= 0 && dialogo.c("ordina").value() != ordina) dialogo.c("ordina").click();
            dialogo.c("Command1", tasto).click();
        };
    }

    // Texts of the printed document's lines, each piece as "column:text"
    // ("column>text" for a piece that ends at its column, "_" before an
    // underlined one).
    std::vector<std::string> linee_stampate() {
        std::vector<std::string> out;
        // Only the last printed document is read, so after several prints this returns the newest
        // report.
        const auto& doc = fakes.printer->documents.back();
        for (const auto& pagina : doc.pages) {
            for (const auto& l : pagina) {
                // A bold line starts with "B ", and a piece at column 58 aligned right reads
                // "58>302.11".
                std::string riga = l.bold ? "B " : "";
                for (const auto& p : l.pieces)
                    riga += (p.underline ? "_" : "") + rt::cstr(p.position) +
                            (p.align_right ? ">" : ":") + p.text + " ";
                out.push_back(rt::trim(riga));
            }
        }
        return out;
    }

    // The report window's rows: the texts drawn, one line per row.
    std::vector<std::string> righe_finestra() {
        // Keyed by y, so rows come back top to bottom and the texts drawn on one row are joined
        // with "|" in drawing order, e.g. "21|..." for row 21.
        std::map<double, std::string> per_y;
        for (const ui::DrawOp& op : ui::app().form<Form27>().draw_ops())
            if (op.type == ui::DrawOp::Text) per_y[op.y1] += op.text + "|";
        std::vector<std::string> out;
        for (auto& [y, t] : per_y)
            out.push_back(t);
        return out;
    }

    svc::Fakes fakes;
    Form1Flussi* f = nullptr;
};

TEST_F(FlussiKeys, EnteringTheListWithTheFinKeys) {
    // After only the date, controll reads 1 because one half of the movement is in; the amount
    // below brings it back to 0.
    premi("1 : 1 : 2001 data");
    EXPECT_EQ(etichetta("fin_n"), "1");
    EXPECT_EQ(etichetta("fin_data"), "01/01/2001");
    EXPECT_EQ(etichetta("controll"), "1");
    EXPECT_EQ(display(), "");
    premi("1000 CaS importo");
    EXPECT_EQ(etichetta("movimento"), "-1,000.00");
    EXPECT_EQ(etichetta("controll"), "0");
    EXPECT_EQ(etichetta("fin_n"), "1");
    // The amount first, then the date.
    premi("1100 importo");
    EXPECT_EQ(etichetta("fin_n"), "2");
    EXPECT_EQ(etichetta("controll"), "1");
    EXPECT_EQ(etichetta("fin_data"), "");
    premi("1 : 1 : 2002 data");
    EXPECT_EQ(etichetta("controll"), "0");
    const Shared& s = sh();
    // Dates are stored as day.monthyear, so 1 January 2001 is 1.012001.
    EXPECT_DOUBLE_EQ(s.date_movimenti[1], 1.012001);
    EXPECT_EQ(s.importi[1], -1000);
    EXPECT_DOUBLE_EQ(s.date_movimenti[2], 1.012002);
    EXPECT_EQ(s.importi[2], 1100);
    EXPECT_EQ(s.movimento_corrente, 2);

    f->righe.clear();
    // 1000 paid out and 1100 received 365 days later give a yearly rate of 10 %, shown with two
    // decimals and written to the tape as "run".
    premi("run");
    EXPECT_NEAR(s.stackx, 10, 1e-11);
    EXPECT_EQ(display(), "10.00");
    EXPECT_EQ(etichetta("controll"), "");
    EXPECT_EQ(f->righe, std::vector<std::string>{"run"});
    EXPECT_EQ(fakes.sound->played.empty(), true);  // sound off
    EXPECT_EQ(s.giorni_movimenti[2], 365);
    // The mouse pointer is back to 0 once the search has finished.
    EXPECT_EQ(ui::app().mouse_pointer, 0);
}

TEST_F(FlussiKeys, WalkingAndClearingTheList) {
    // Dates typed without colons are plain day numbers: days 0, 30 and 31 here.
    premi("0 data 1000 CaS importo 30 data 400 importo 31 data 700 importo");
    // Stepping back shows movement 2's day and amount both in the labels and in the display.
    premi("indietro");
    EXPECT_EQ(etichetta("fin_n"), "2");
    EXPECT_EQ(etichetta("fin_data"), "30");
    EXPECT_EQ(etichetta("movimento"), "400.00");
    EXPECT_EQ(display(), "400.00");
    premi("indietro avanti avanti");
    EXPECT_EQ(etichetta("fin_n"), "3");
    EXPECT_EQ(sh().movimento_corrente, 2);  // the next entry overwrites movement 3
    premi("45 data 800 importo");
    EXPECT_EQ(sh().date_movimenti[3], 45);
    EXPECT_EQ(sh().importi[3], 800);

    // The C/T confirmation is answered with 1, and the whole list, the rate and the four labels
    // are emptied.
    fakes.dialogs->answers.push_back(1);
    premi("C/T");
    for (const char* nome : {"fin_n", "fin_data", "movimento", "visualizzatore"})
        EXPECT_EQ(etichetta(nome), "") << nome;
    EXPECT_EQ(sh().importi[3], 0);
    EXPECT_EQ(sh().date_movimenti[1], 0);
    EXPECT_EQ(sh().movimento_corrente, 0);
    EXPECT_EQ(sh().tasso_giornaliero, 0);
}

TEST_F(FlussiKeys, YearlyRateKeyStoresAndRecalls) {
    premi("10 tasso");
    // A 10 % yearly rate is kept as the daily rate d with (1 + d)^365 = 1.1, and "i" is written to
    // the tape.
    EXPECT_NEAR(sh().tasso_giornaliero, std::pow(1.1, 1.0 / 365) - 1, 1e-15);
    EXPECT_EQ(display(), "10.00");
    EXPECT_EQ(f->righe.back(), "i");
    // Mem then i stores as well.
    premi("5 Mem tasso");
    EXPECT_EQ(sh().stato, StatoTasti::Fin);
    // tasso_annuo turns the stored daily rate back into 5 % a year, so Mem tasso overwrote the
    // earlier 10 %.
    EXPECT_NEAR(tasso_annuo(sh().tasso_giornaliero), 5, 1e-11);
    // Ric then i recalls it and leaves FIN mode's state; digits work again.
    premi("ENT 7 Ric tasso");
    EXPECT_EQ(sh().stato, StatoTasti::Fin);
    EXPECT_EQ(display(), "5.00");
    EXPECT_NEAR(sh().stackx, 5, 1e-10);
    EXPECT_EQ(sh().stacky, 5);  // not lifted: the typed 7 is replaced
    premi("3");
    EXPECT_EQ(display(), "3");
    // A rate of 0 is recalled without a tape line.
    fakes.dialogs->answers.push_back(1);
    premi("C/T");
    f->righe.clear();
    premi("Ric tasso");
    EXPECT_EQ(sh().stackx, 0);
    EXPECT_TRUE(f->righe.empty());
}

TEST_F(FlussiKeys, RefusedInputChangesNothing) {
    // Both movements fall on 1 January 2001, a span of 0 days, and the snapshot is taken after a
    // valid 10 % rate.
    premi("1 : 1 : 2001 data 1000 CaS importo 1 : 1 : 2001 data 1100 importo");
    premi("10 tasso");
    Istantanea prima = istantanea();
    // A yearly rate of -100 % or below.
    premi("100 CaS");
    f->righe.clear();
    premi("tasso");
    EXPECT_EQ(display(), "Fuori dei valori consentiti");
    EXPECT_EQ(sh().tasso_giornaliero, prima.tasso);
    EXPECT_TRUE(f->righe.empty());

    // A span of 0 days: a run-time failure, no tape line, nothing changed.
    fakes.dialogs->answers.push_back(1);
    // The list is cleared and re-entered with the same dates, so the run below faces a span of 0
    // days.
    premi("C/T 1 : 1 : 2001 data 1000 CaS importo 1 : 1 : 2001 data 1100 importo");
    prima = istantanea();
    f->righe.clear();
    premi("run");
    EXPECT_EQ(display(), "Errore");
    EXPECT_TRUE(f->righe.empty());
    Istantanea dopo = istantanea();
    dopo.x = prima.x;  // the error shows in the display, x stays
    EXPECT_EQ(dopo, prima);
    EXPECT_EQ(sh().stackx, prima.x);

    // A day beyond its month, once the date is whole.
    premi("30 : 2 : 2020 data");
    // 30 February 2020 is refused with the message shown, and neither list nor rate moves.
    EXPECT_EQ(display(), "Numero negativo");
    dopo = istantanea();
    dopo.x = prima.x;
    EXPECT_EQ(dopo, prima);

    // The 601st movement.
    Shared& s = sh();
    // The list is filled directly, with a large outflow first and 599 inflows of 10, to reach the
    // limit without typing 600 movements.
    for (int k = 1; k <= 600; ++k) {
        s.date_movimenti[k] = k;
        s.importi[k] = k == 1 ? -1e6 : 10;
    }
    s.movimento_corrente = 600;
    s.fase_movimento = 0;
    prima = istantanea();
    premi("7 data");
    EXPECT_EQ(display(), "Superati 600 valori");
    dopo = istantanea();
    dopo.x = prima.x;
    EXPECT_EQ(dopo, prima);
    // An amount for movement 601 is refused just like a date, and the count stays at 600.
    premi("7 importo");
    EXPECT_EQ(display(), "Superati 600 valori");
    EXPECT_EQ(sh().movimento_corrente, 600);
}

TEST_F(FlussiKeys, SolvesTheMissingAmountAtAKnownRate) {
    // With the rate known, the 0 at day 365 is solved: 1000 grown for one year at 10 % gives 1100,
    // written into movement 2.
    premi("10 tasso 0 data 1000 CaS importo 365 data 0 importo run");
    EXPECT_NEAR(sh().stackx, 1100, 1e-9);
    EXPECT_EQ(etichetta("movimento"), "1,100.00");
    EXPECT_EQ(etichetta("fin_n"), "2");
    EXPECT_EQ(etichetta("fin_data"), "365");
    EXPECT_EQ(sh().movimento_corrente, 2);
    // Stepping back and zeroing movement 1 makes the run solve it instead: about -1000, so that
    // 1100 a year later fits 10 %.
    premi("indietro 0 data 0 importo run");
    EXPECT_NEAR(sh().importi[1], -1000, 1e-9);
    EXPECT_EQ(etichetta("fin_n"), "1");
    EXPECT_EQ(sh().movimento_corrente, 0);
}

TEST_F(FlussiKeys, UsOrderGivesTheSameRateAndSurvivesTheStateFile) {
    const char* lista =
        "15 : 1 : 2020 data 5000 CaS importo 29 : 2 : 2020 data 800 importo "
        "31 : 7 : 2020 data 1200 importo 1 : 3 : 2021 data 3500 importo";
    premi(lista);
    premi("run");
    const double europeo = sh().stackx;
    const auto date_europee = sh().date_movimenti;

    fakes.dialogs->answers.push_back(1);
    premi("C/T");
    // After the usa box is clicked, dates are typed month first, but they are stored day first
    // just as before, so the run must give the same rate.
    f->c("usa").click();
    premi(
        "1 : 15 : 2020 data 5000 CaS importo 2 : 29 : 2020 data 800 importo "
        "7 : 31 : 2020 data 1200 importo 3 : 1 : 2021 data 3500 importo");
    EXPECT_EQ(sh().date_movimenti, date_europee);  // kept day first
    premi("indietro");
    // The label shows the date month first, 07/31/2020, although it is stored as 31.072020.
    EXPECT_EQ(etichetta("fin_data"), "07/31/2020");
    premi("run");
    EXPECT_EQ(sh().stackx, europeo);

    const std::string percorso = fakes.paths->program_folder() + "\\flussi.mcd";
    // Saving and loading the state file must bring back both arrays, and running the search
    // directly on the loaded list must give the same rate.
    ASSERT_TRUE(stato::salva(percorso));
    const auto importi = sh().importi;
    reset_shared();
    ASSERT_TRUE(stato::carica(percorso));
    EXPECT_EQ(sh().date_movimenti, date_europee);
    EXPECT_EQ(sh().importi, importi);
    EsitoRun r = esegui_run(
        ListaFlussi{sh().importi, sh().date_movimenti, sh().giorni_movimenti, sh().max_movimenti},
        0);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.x, europeo);
}

TEST_F(FlussiKeys, KeysWaitWhileTheSearchRuns) {
    premi("0 data 1000 CaS importo 365 data 1100 importo");
    // A click queued while the search gives the loop a turn is ignored.
    bool inviato = false;
    int puntatore = 0;
    // The posted callback runs while the search hands the loop a turn; it notes the pointer and
    // clicks digit 9 and the log key.
    ui::app().post([&] {
        inviato = true;
        puntatore = ui::app().mouse_pointer;
        f->c(tasti::kCifre, 9).click();
        f->c(tasti::kOperazioni, tasti::operazione::LogDecimale).click();
    });
    premi("run");
    EXPECT_TRUE(inviato);
    EXPECT_EQ(puntatore, 11);  // the hourglass while it searches
    // Neither queued click had any effect: the rate is still 10 %, movement 2 is unchanged and the
    // busy flag is back to 0.
    EXPECT_NEAR(sh().stackx, 10, 1e-11);
    EXPECT_EQ(sh().importi[2], 1100);
    EXPECT_EQ(f->calcolo_flussi_in_corso, 0);
}

// Reports ------------------------------------------------------------------------

TEST_F(FlussiKeys, AmortisationPlanOnThePrinter) {
    // Pressing FIN again leaves the list layout for the one with the Amm key.
    premi("FIN");  // back to the normal layout
    Shared& s = sh();
    // 1000 at 10 % over 3 periods with a payment of -402.11 is fully repaid; the first row has
    // interest 100, capital 302.11 and a residue of 697.89.
    s.periodi = 3;
    s.tasso = 10;
    s.val_attuale = 1000;
    s.rata = -402.1148036;
    s.val_futuro = 123;
    rispondi(0, "Mutuo");
    premi("Amm");
    ASSERT_EQ(fakes.printer->documents.size(), 1u);
    std::vector<std::string> attese(6, "");
    // The capital and interest columns add up: row 2 shows 634.44 = 302.11 + 332.33 and 169.79 =
    // 100 + 69.79.
    attese.insert(attese.end(),
                  {"B 15:Quorvant", "", "B _36:Mutuo", "", "",
                   "30:Nr. 39:QUOTA CAPITALE 68:QUOTA INTERESSI 95:CAPITALE RESIDUO", "",
                   "31:1 58>302.11 85>100.00 113>697.89", "31:2 58>634.44 85>169.79 113>365.56",
                   "31:3 58>1,000.00 85>206.34 113>0.00"});
    EXPECT_EQ(linee_stampate(), attese);
    EXPECT_TRUE(fakes.printer->documents.back().ended);
    EXPECT_EQ(fakes.printer->documents.back().pages[0][0].font, "Times New Roman");
    EXPECT_EQ(s.val_futuro, 123);  // the plan never changes FV
    EXPECT_EQ(s.testo_intestazione, "Mutuo");

    // A rate of 0: error 6 after the column heads.
    s.tasso = 0;
    premi("Amm");
    std::vector<std::string> righe = linee_stampate();
    // 13 lines are the 6 blank lines, the 5 heading lines and the column heads with the blank line
    // after them, so printing stops before any row.
    EXPECT_EQ(righe.size(), 13u);
    EXPECT_EQ(display(), "Errore di segno");
    // Annulla prints nothing.
    rispondi(2);
    premi("Amm");
    // Annulla on the dialog prints nothing, so there are still only the two earlier documents.
    EXPECT_EQ(fakes.printer->documents.size(), 2u);
}

TEST_F(FlussiKeys, APrintThatFailsIsReported) {
    premi("FIN");
    Shared& s = sh();
    s.periodi = 3;
    s.tasso = 10;
    s.val_attuale = 1000;
    s.rata = -402.1148036;
    // An empty outcome makes the fake printer fail, and default_answer 1 answers the error dialog
    // that follows.
    fakes.printer->outcome = {};  // nothing could be printed
    fakes.dialogs->default_answer = 1;
    rispondi(0);
    premi("Amm");
    ASSERT_EQ(fakes.dialogs->shown.size(), 1u);
    EXPECT_NE(fakes.dialogs->shown[0].find("482: Printer error"), std::string::npos)
        << fakes.dialogs->shown[0];
    // A PDF instead of a printer: its path is shown.
    fakes.printer->outcome = {"/home/u/Documents/Quorvant.pdf", true};
    premi("Amm");
    EXPECT_EQ(fakes.dialogs->shown.back(), "/home/u/Documents/Quorvant.pdf");
}

TEST_F(FlussiKeys, RunAndTheSortBoxPlayTheSoundOfAFinishedComputation) {
    // With modo_suono 1 a finished run plays a file whose name contains yes.wav.
    sh().modo_suono = 1;
    premi("0 data 1000 CaS importo 365 data 1100 importo");
    fakes.sound->played.clear();
    premi("run");
    ASSERT_FALSE(fakes.sound->played.empty());
    EXPECT_NE(fakes.sound->played.back().find("yes.wav"), std::string::npos);
    sh().modo_suono = 2;
    // The dialog is cancelled after its sort box was clicked to 1, and that click alone gives the
    // second beep.
    rispondi(2, "", 1);
    premi("S");
    EXPECT_EQ(fakes.sound->beeps, 2);  // the key click, then the box
}

TEST_F(FlussiKeys, AmortisationRowsMatchAnIndependentComputation) {
    // anticipato 1 means the payment comes first in each period and the interest is charged on
    // what is left.
    for (int anticipato : {0, 1}) {
        for (double tasso : {0.5, 4.0, 12.0}) {
            DatiAmmortamento d{24, tasso, 5000, 0, anticipato};
            double r = tasso / 100;
            // The payment that repays the loan in 24 periods.
            d.rata = -5000 * r / (1 - std::pow(1 + r, -24)) / (1 + r * anticipato);
            double saldo = 5000, interessi = 0;
            for (long k = 1; k <= 24; ++k) {
                SCOPED_TRACE(testing::Message() << anticipato << " " << tasso << " " << k);
                double interesse;
                if (anticipato == 1) {
                    saldo += d.rata;
                    interesse = saldo * r;
                } else {
                    interesse = saldo * r;
                    saldo += d.rata;
                }
                // The balance follows the sign of the payment, so near the end it may cross zero
                // by a rounding error; the residue is compared with its absolute value.
                saldo += interesse;
                interessi += interesse;
                std::optional<RigaAmmortamento> riga = riga_ammortamento(d, k);
                ASSERT_TRUE(riga.has_value());
                EXPECT_NEAR(riga->residuo, std::fabs(saldo), 1e-8);
                // Rows are cumulative: capital is everything repaid so far and interest the sum of
                // all the interest charged so far.
                EXPECT_NEAR(riga->capitale, 5000 - saldo, 1e-8);
                EXPECT_NEAR(riga->interessi, interessi, 1e-8);
            }
        }
    }
    // A rate of 0 or a present value of 0 gives no row at all.
    EXPECT_FALSE(riga_ammortamento({3, 0, 1000, -400, 0}, 1).has_value());
    EXPECT_FALSE(riga_ammortamento({3, 10, 0, 0, 0}, 1).has_value());
}

TEST_F(FlussiKeys, CashFlowListOnThePrinter) {
    // Movement 1 is dated after movement 2, so the unsorted list keeps the order of entry.
    premi(
        "1 : 3 : 2001 data 1000 CaS importo 1 : 1 : 2001 data 0 importo "
        "1 : 1 : 2002 data 1100 importo");
    rispondi(0, "Flussi");
    premi("S");
    std::vector<std::string> righe = linee_stampate();
    // The first 11 lines are the 6 blank lines and the 5 heading lines.
    std::vector<std::string> corpo(righe.begin() + 11, righe.end());
    EXPECT_EQ(corpo,
              (std::vector<std::string>{
                  "40:Nr. 49:DATA 67:MOVIMENTO", "", "40:1 48:01/03/2001 77>-1,000 83:uscita",
                  "40:2 48:01/01/2001 77>0", "40:3 48:01/01/2002 77>1,100 83:entrata", ""}));
    // Sorted by date: the box ticked, the list reordered and kept so.
    rispondi(0, "Flussi", 1);
    premi("S");
    righe = linee_stampate();
    corpo.assign(righe.begin() + 11, righe.end());
    ASSERT_GE(corpo.size(), 4u);
    EXPECT_EQ(corpo[2], "40:1 48:01/01/2001 77>0");
    EXPECT_EQ(corpo[3], "40:2 48:01/03/2001 77>-1,000 83:uscita");
    // Sorting rewrites the list in shared state, so the -1000 dated 1 March is now movement 2, and
    // the choice stays in ordina_per_data.
    EXPECT_EQ(sh().importi[2], -1000);
    EXPECT_EQ(sh().ordina_per_data, 1);
    // The box opens ticked the next time.
    bool spuntata = false;
    ui::app().modal_script = [&](ui::Form& dialogo) {
        spuntata = dialogo.c("ordina").value() == 1;
        dialogo.c(tasti::kCifre, 2).click();
    };
    premi("S");
    EXPECT_TRUE(spuntata);

    // The rate line once a rate is known; two decimals, cut.
    sh().tasso_giornaliero = *tasso_giornaliero_da_annuo(10.999);
    rispondi(0, "Flussi", 0);
    premi("S");
    EXPECT_EQ(linee_stampate().back(), "40:interesse: 10.99 %");
}

TEST_F(FlussiKeys, DaysModeListFromMovementOneAndNeverSorted) {
    // In days mode the rows show day numbers under GIORNI, and a ticked sort box leaves day 30
    // before day 20.
    premi("0 data 500 CaS importo 30 data 200 importo 20 data 400 importo");
    rispondi(0, "Giorni", 1);
    premi("S");
    std::vector<std::string> righe = linee_stampate();
    std::vector<std::string> corpo(righe.begin() + 11, righe.end());
    EXPECT_EQ(corpo, (std::vector<std::string>{
                         "40:Nr. 47:GIORNI 67:MOVIMENTO", "", "40:1 48:0 77>-500 83:uscita",
                         "40:2 48:30 77>200 83:entrata", "40:3 48:20 77>400 83:entrata", ""}));
    EXPECT_EQ(sh().date_movimenti[2], 30);
}

TEST_F(FlussiKeys, ReportWindowFollowsTheScrollBar) {
    premi("FIN");
    Shared& s = sh();
    // 45 rows at 1 % on 1000 with a payment of -30, more than the 21 rows the window shows at
    // once.
    s.periodi = 45;
    s.tasso = 1;
    s.val_attuale = 1000;
    s.rata = -30;
    rispondi(1, "Finestra");
    premi("Amm");
    ASSERT_TRUE(ui::app().is_loaded<Form27>());
    Form27& w = ui::app().form<Form27>();
    EXPECT_TRUE(w.visible());
    EXPECT_EQ(w.c("verticale").value(), 1);
    EXPECT_EQ(w.caption(), "Piano di ammortamento");
    EXPECT_EQ(w.width(), 7470);
    std::vector<std::string> righe = righe_finestra();
    ASSERT_EQ(righe.size(), 23u);  // header, heads, 21 rows (empty rows draw nothing)
    EXPECT_EQ(righe[0], "Quorvant|Finestra|");
    EXPECT_EQ(righe[2].substr(0, 2), "1|");
    EXPECT_EQ(righe.back().substr(0, 3), "21|");
    ui::Control& barra = w.c("verticale");
    // The bar has 100 steps per row beyond the first 21, plus 1: (45 - 21) * 100 + 1 = 2401.
    EXPECT_EQ(barra.max, (45 - 21) * 100 + 1);
    struct Caso {
        int posizione;
        const char* prima;
        const char* ultima;
    };
    // At 2401, the maximum, rows 25 to 45 are shown, i.e. the last 21.
    for (Caso c : {Caso{101, "2|", "22|"}, Caso{150, "2|", "22|"}, Caso{250, "4|", "24|"},
                   Caso{2001, "21|", "41|"}, Caso{2401, "25|", "45|"}}) {
        SCOPED_TRACE(c.posizione);
        barra.user_scroll(c.posizione);
        righe = righe_finestra();
        EXPECT_EQ(righe[2].substr(0, std::string(c.prima).size()), c.prima);
        EXPECT_EQ(righe.back().substr(0, std::string(c.ultima).size()), c.ultima);
    }
    // Showing the plan in the window leaves FV at 0, just as printing left it at 123.
    EXPECT_EQ(s.val_futuro, 0);
    w.c("chiudi").click();
    EXPECT_FALSE(ui::app().is_loaded<Form27>());
}

TEST_F(FlussiKeys, ReportWindowReachesMovement600) {
    Shared& s = sh();
    for (int k = 1; k <= 600; ++k) {
        // The first movement is on day 0 and the 599 after it on day 1, with a daily rate of
        // 0.0001.
        s.date_movimenti[k] = k == 1 ? 0 : 1;
        s.importi[k] = k == 1 ? -5000 : 10;
    }
    s.tasso_giornaliero = 0.0001;
    rispondi(1, "Seicento");
    premi("S");
    Form27& w = ui::app().form<Form27>();
    EXPECT_EQ(w.caption(), "Movimenti");
    EXPECT_EQ(w.width(), 6100);
    ui::Control& barra = w.c("verticale");
    EXPECT_EQ(barra.max, (600 - 21) * 100 + 1);
    barra.user_scroll(barra.max);
    std::vector<std::string> righe = righe_finestra();
    // header, heads, rows 580 to 600, the rate line
    EXPECT_EQ(righe[2].substr(0, 4), "580|");
    EXPECT_EQ(righe[righe.size() - 2].substr(0, 4), "600|");
    // 0.0001 a day gives 1.0001^365 - 1 ≈ 3.717 %, cut to 3.71.
    EXPECT_EQ(righe.back(), "interesse: 3.71 %|");
}

}  // namespace
}  // namespace calc
