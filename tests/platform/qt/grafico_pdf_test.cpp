// The printed page of a plot through the real printer, as a PDF: tan(x) and
// an overlaid 3 sin(x) on one kept page, sent by "S". The PDF holds one page
// with the labels, the title and both legend rows, and its drawing strokes
// the grid's greys and the two curves' colours. The PDF is kept beside the
// screenshots, and rendered to a PNG when the system has a PDF renderer, so
// that the page can be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "calc/formula/grafico_stampa.h"
#include "platform/qt/qt_printer.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "tests/platform/qt/pdf_text.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

using namespace calc::formula;

class GraficoPdf : public guitest::QtTest {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        rt::set_number_marks({",", "."});
    }
    svc::Fakes fakes_;
};

Esito valore(double v) {
    Esito e;
    e.valore = v;
    return e;
}

// The colours of the lines the PDF strokes: the writer sets a stroke colour
// as "r g b SCN" (fractions of 1) and draws a line as "x y m", "x y l", "S".
std::set<std::int32_t> stroked_lines(const std::vector<QByteArray>& streams) {
    std::set<std::int32_t> out;
    const QRegularExpression colour(R"(^([0-9.]+) ([0-9.]+) ([0-9.]+) SCN$)");
    for (const QByteArray& s : streams) {
        std::int32_t current = 0;
        bool line = false;
        for (const QByteArray& raw : s.split('\n')) {
            const QString text = QString::fromLatin1(raw.trimmed());
            auto m = colour.match(text);
            if (m.hasMatch()) {
                auto part = [&](int i) {
                    return static_cast<int>(std::lround(m.captured(i).toDouble() * 255));
                };
                current = part(1) | (part(2) << 8) | (part(3) << 16);
            } else if (text.endsWith(" l")) {
                line = true;
            } else if (text == "S") {
                if (line) out.insert(current);
                line = false;
            }
        }
    }
    return out;
}

std::int32_t rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

TEST_F(GraficoPdf, AKeptPageWithTwoCurvesIsSentAsOnePdfPage) {
    qtv::QtPrinter stampante(false);
    StatoStampa stato;
    const Limiti l{-3, 3, -5, 5};
    const double h = passo(false, false, l.x_max - l.x_min);

    CorsaGrafico prima;
    prima.stampa = true;
    prima.tieni_pagina = true;
    prima.tracciato = true;
    prima.limiti = l;
    prima.curva = traccia(l, h, [](double x) { return valore(std::tan(x)); }).disegni;
    prima.formula = "tan(x)";
    prima.registri.assign(7, "");
    EXPECT_FALSE(stampa_grafico(stampante, prima, stato));

    CorsaGrafico seconda = prima;
    seconda.sovrapponi = true;
    seconda.curva = traccia(l, h, [](double x) { return valore(3 * std::sin(x)); }).disegni;
    seconda.formula = "A*sin(x)";
    seconda.registri[0] = "3";
    EXPECT_FALSE(stampa_grafico(stampante, seconda, stato));
    EXPECT_TRUE(stampante.in_document());

    std::optional<svc::PrintOutcome> esito = chiudi_pagina(stampante);
    ASSERT_TRUE(esito);
    ASSERT_TRUE(esito->to_file);
    EXPECT_EQ(esito->destination, fakes_.paths->documents_folder() + "/Quorvant.pdf");
    QFile file(QString::fromStdString(esito->destination));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(guitest::pages(pdf), 1);

    // The texts, each read in the reading of the font it was drawn in.
    const std::vector<std::string> letture = guitest::pdf_texts(pdf);
    for (const char* atteso : {"Quorvant - ", "tan(x)", "A*sin(x)", "a = 3", "-3.000", "-1.800",
                               "3.000", "-5.000", "5.000"}) {
        bool trovato = false;
        for (const std::string& t : letture)
            trovato = trovato || t.find(atteso) != t.npos;
        EXPECT_TRUE(trovato) << atteso;
    }
    // The drawing: the grid's three greys, the first curve blue, the second
    // red with its points black.
    EXPECT_EQ(stroked_lines(guitest::streams(pdf)),
              (std::set<std::int32_t>{rgb(140, 140, 140), rgb(190, 190, 190), rgb(210, 210, 210),
                                      rgb(0, 0, 255), rgb(255, 0, 0), rgb(0, 0, 0)}));

    const QString cartella = QString::fromStdString(guitest::artifacts());
    QFile::remove(cartella + "/grafico_stampa.pdf");
    QFile::copy(QString::fromStdString(esito->destination), cartella + "/grafico_stampa.pdf");

    // Rendered, the page shows both curves' colours and the grid.
    const QString renderer = QStandardPaths::findExecutable("pdftoppm");
    if (renderer.isEmpty()) return;
    QFile::remove(cartella + "/grafico_stampa.png");
    QProcess::execute(renderer, {"-png", "-r", "100", "-singlefile",
                                 cartella + "/grafico_stampa.pdf", cartella + "/grafico_stampa"});
    QImage pagina(cartella + "/grafico_stampa.png");
    ASSERT_FALSE(pagina.isNull());
    int blu = 0, rossi = 0, grigi = 0;
    for (int y = 0; y < pagina.height(); ++y)
        for (int x = 0; x < pagina.width(); ++x) {
            const QColor c = pagina.pixelColor(x, y);
            blu += c.blue() > 180 && c.red() < 90 && c.green() < 90;
            rossi += c.red() > 180 && c.blue() < 90 && c.green() < 90;
            grigi += c.red() < 200 && c.red() > 100 && c.red() == c.green() && c.red() == c.blue();
        }
    EXPECT_GT(blu, 200);
    EXPECT_GT(rossi, 200);
    EXPECT_GT(grigi, 1000);
}

}  // namespace
