// The graph window on real windows: opened by the panel's key, tan(x) plotted
// by a real click on "mostra" and its picture read back, then a fit drawn in
// fitting mode; screenshots of both modes in the four languages.
#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "calc/engine/form1.h"
#include "calc/engine/logica/tasti.h"
#include "calc/engine/shared.h"
#include "calc/formula/form34.h"
#include "platform/qt/qt_app.h"
#include "platform/qt/qt_services.h"
#include "tests/platform/qt/gui_fixture.h"

namespace {

using guitest::artifacts;
using guitest::clic;
using guitest::messaggio_fotografato;

class GraficoGui : public guitest::CalcGuiTest {
  protected:
    void aggiorna() {
        ui::app().flush_views();
        QApplication::processEvents();
    }
    // Pixels of the picture in a colour (0xBBGGRR).
    int pixel(calc::Form34& w, std::int32_t colore) {
        QWidget* g = qtv::widget_for(w.c("graf"));
        if (g == nullptr) return -1;
        QImage im = g->grab().toImage();
        const QColor cercato(colore & 0xFF, (colore >> 8) & 0xFF, (colore >> 16) & 0xFF);
        int n = 0;
        for (int y = 0; y < im.height(); ++y)
            for (int x = 0; x < im.width(); ++x)
                if (im.pixelColor(x, y).rgb() == cercato.rgb()) ++n;
        return n;
    }
};

TEST_F(GraficoGui, TangentPlottedAndAFitShown) {
    start();
    ASSERT_NE(form_, nullptr);
    clic(*form_, "apri_f");
    struct Lingua {
        const char* codice;
        const char* menu;
        const char* errore;
    } lingue[] = {
        {"it", "ita", "Errore imprevisto. \nErrore  11: Divisione per zero"},
        {"en", "eng", "Unforeseen error. \nError  11: Division by zero"},
        {"de", "deu", "Unvorhergesehene Fehler. \nFehler  11: Division durch Null"},
        {"es", "spa", "Error imprevisto.\nError 11: División por cero"},
    };
    for (const Lingua& l : lingue) {
        form_->c(l.menu).click();
        aggiorna();
        form_->c("display").set_text("tan(x)");
        clic(*form_, calc::tasti::kFunzioni, calc::tasti::funzione::Grafico);
        auto* w = ui::app().loaded_form<calc::Form34>();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->visible());
        w->c("x_minimo").set_text("-3");
        w->c("x_massimo").set_text("3");
        w->c("y_minimo").set_text("-5");
        w->c("y_massimo").set_text("5");
        w->c("precis").set_value(1);
        aggiorna();
        clic(*w, "mostra");
        // The curve in red and its points in green reached the screen.
        EXPECT_GT(pixel(*w, 0x0000FF), 100);
        EXPECT_GT(pixel(*w, 0x00FF00), 50);
        EXPECT_EQ(w->c("asc", 0).caption(), "-3.0");
        EXPECT_TRUE(qtv::save_screenshot(
            *w, artifacts() + "/graph_window_" + std::string(l.codice) + ".png"));

        clic(*w, "appross");
        for (auto [x, y] : {std::pair{"1", "2.9"}, {"2", "5.2"}, {"3", "6.8"}, {"4", "9.1"}}) {
            w->c("valorex").set_text(x);
            w->c("valorey").set_text(y);
            clic(*w, "fun_su");
        }
        clic(*w, "mostra");
        EXPECT_NE(form_->c("display").text(), "tan(x)");
        EXPECT_FALSE(w->c("precisione").text().empty());
        EXPECT_GT(pixel(*w, 0x0000FF), 50);
        EXPECT_TRUE(qtv::save_screenshot(
            *w, artifacts() + "/graph_window_fit_" + std::string(l.codice) + ".png"));
        clic(*w, "chiudi");
        EXPECT_EQ(ui::app().loaded_form<calc::Form34>(), nullptr);
        // A fit without points divides by zero: the unexpected-error box,
        // all of it in the window's language.
        clic(*form_, calc::tasti::kFunzioni, calc::tasti::funzione::Grafico);
        w = ui::app().loaded_form<calc::Form34>();
        ASSERT_NE(w, nullptr);
        clic(*w, "appross");
        const std::string testo =
            messaggio_fotografato(artifacts() + "/graph_error_" + std::string(l.codice) + ".png",
                                  [&] { clic(*w, "mostra"); });
        EXPECT_EQ(testo, l.errore);
        clic(*w, "chiudi");
    }
}

}  // namespace
