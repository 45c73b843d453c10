// FIN mode's cash-flow list on the real Qt windows: three movements entered
// with mouse clicks, "r&un", and the heading dialog and the report window of
// both reports, each saved as a screenshot in the four languages; one report
// printed by the real printer into a PDF that holds its rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/form25.h"
#include "calc/engine/form27.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_printer.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/gui_fixture.h"
#include "tests/platform/qt/pdf_text.h"

namespace {

using guitest::artifacts;
using guitest::mouse_click;

class FlussiGui : public guitest::CalcGuiTest {
  protected:
    void SetUp() override {
        CalcGuiTest::SetUp();
        start();
        ASSERT_NE(form_, nullptr);
    }

    // Clicks a control of the main window with the real mouse.
    void clicca(ui::Control& c) { guitest::clic(c, {.eventi = false}); }

    // Keys by their names: digits, ":", CaS, the FIN keys.
    void premi(const std::string& sequenza) {
        std::istringstream in(sequenza);
        std::string t;
        while (in >> t) {
            if (t.find_first_not_of("0123456789") == std::string::npos) {
                for (char ch : t)
                    clicca(form_->c("Command1", ch - '0'));
            } else if (t == ":") {
                clicca(form_->c(calc::tasti::kOperazioni, calc::tasti::operazione::DuePunti));
            } else if (t == "CaS") {
                clicca(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::CambiaSegno));
            } else if (t == "data") {
                clicca(form_->c("numero_periodi"));
            } else if (t == "importo") {
                clicca(form_->c("valore_attuale"));
            } else if (t == "run") {
                clicca(form_->c("anticipati"));
            } else if (t == "FIN") {
                clicca(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Fin));
            } else {
                FAIL() << t;
            }
        }
        ui::app().flush_views();
    }

    // Opens a report with the key `tasto`; inside the dialog's own loop the
    // heading is typed, the dialog saved as `png` and answered with button
    // `risposta` (0 Stampa, 1 Video).
    void prospetto(ui::Control& tasto, const std::string& png, int risposta) {
        bool visto = false;
        QTimer::singleShot(0, [&] {
            calc::Form25* dialogo = ui::app().loaded_form<calc::Form25>();
            if (!dialogo) return;
            visto = true;
            ui::app().dispatch([&] { dialogo->c("Intest").user_text("Prospetto di prova"); });
            ui::app().flush_views();
            EXPECT_TRUE(qtv::save_screenshot(*dialogo, artifacts() + "/" + png));
            mouse_click(qtv::widget_for(dialogo->c("Command1", risposta)));
        });
        clicca(tasto);
        ui::app().flush_views();
        EXPECT_TRUE(visto);
    }

    void lingua(const char* menu) {
        ui::app().dispatch([&] { form_->c(menu).click(); });
        ui::app().flush_views();
    }
};

TEST_F(FlussiGui, ThreeMovementsByClicksAndTheRate) {
    premi("FIN");
    premi("1 : 1 : 2001 data 1000 CaS importo 1 : 7 : 2001 data 500 importo");
    premi("1 : 1 : 2002 data 600 importo");
    EXPECT_EQ(form_->c("fin_n").caption(), "3");
    EXPECT_EQ(form_->c("fin_data").caption(), "01/01/2002");
    premi("run");
    EXPECT_EQ(form_->c("visualizzatore").caption(), "13.23");
    EXPECT_TRUE(qtv::save_screenshot(*form_, artifacts() + "/qt_fin_cash_flows.png"));
}

TEST_F(FlussiGui, ReportWindowsInEachLanguage) {
    premi("FIN");
    premi("0 data 1000 CaS importo 180 data 500 importo 185 data 600 importo run");
    calc::Shared& s = calc::sh();
    for (const char* menu : {"ita", "eng", "deu", "spa"}) {
        SCOPED_TRACE(menu);
        lingua(menu);
        const std::string l = s.lingua;
        prospetto(form_->c(calc::tasti::kFunzioni, calc::tasti::funzione::Prospetto),
                  "qt_form25_" + l + ".png", 1);
        calc::Form27* finestra = ui::app().loaded_form<calc::Form27>();
        ASSERT_NE(finestra, nullptr);
        EXPECT_TRUE(
            qtv::save_screenshot(*finestra, artifacts() + "/qt_form27_flows_" + l + ".png"));
        ui::app().dispatch([&] { finestra->c("chiudi").click(); });
    }
    // The amortisation plan of the time-value registers.
    premi("FIN");
    s.periodi = 36;
    s.tasso = 0.5;
    s.val_attuale = 10000;
    s.rata = -304.219375;
    for (const char* menu : {"ita", "eng", "deu", "spa"}) {
        SCOPED_TRACE(menu);
        lingua(menu);
        prospetto(form_->c("ammortamento"), "qt_form25_amm_" + s.lingua + ".png", 1);
        calc::Form27* finestra = ui::app().loaded_form<calc::Form27>();
        ASSERT_NE(finestra, nullptr);
        ui::app().dispatch([&] { finestra->c("verticale").user_scroll(801); });
        ui::app().flush_views();
        EXPECT_TRUE(
            qtv::save_screenshot(*finestra, artifacts() + "/qt_form27_amm_" + s.lingua + ".png"));
        ui::app().dispatch([&] { finestra->c("chiudi").click(); });
    }
}

TEST_F(FlussiGui, ThePrinterWritesTheReportIntoAPdf) {
    svc::get().printer = std::make_shared<qtv::QtPrinter>(false);
    calc::Shared& s = calc::sh();
    s.periodi = 3;
    s.tasso = 10;
    s.val_attuale = 1000;
    s.rata = -402.1148036;
    prospetto(form_->c("ammortamento"), "qt_form25_print.png", 0);
    ASSERT_FALSE(fakes_.dialogs->shown.empty());
    const std::string percorso = fakes_.dialogs->shown.back();
    EXPECT_EQ(percorso, fakes_.paths->documents_folder() + "/Quorvant.pdf");
    QFile file(QString::fromStdString(percorso));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each text reads right through the glyph table of the font it is in.
    const std::vector<std::string> letture = guitest::pdf_texts(file.readAll());
    for (const char* atteso :
         {"Quorvant", "Prospetto di prova", "QUOTA CAPITALE", "QUOTA INTERESSI", "CAPITALE RESIDUO",
          "1302.11100.00697.89", "31,000.00206.340.00"}) {
        bool trovato = false;
        for (const std::string& t : letture)
            trovato = trovato || t.find(atteso) != std::string::npos;
        EXPECT_TRUE(trovato) << atteso;
    }
}

}  // namespace
