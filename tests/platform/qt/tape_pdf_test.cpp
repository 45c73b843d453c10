// The printed tape as a real PDF: 70 lines that the keys' tape path wrote
// print on two sheets, one page of the tape each, with the headings and the
// z column on the sheet. The PDF is kept beside the screenshots so that it
// can be looked at.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <memory>
#include <string>
#include <vector>

#include "calc/engine/form1.h"
#include "calc/engine/shared.h"
#include "calc/tape/tape.h"
#include "calc/tape/tape_file.h"
#include "calc/tape/tape_print.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_view.h"
#include "platform/runtime/numtext.h"
#include "platform/services/fakes/fakes.h"
#include "platform/ui/application.h"
#include "tests/platform/qt/pdf_text.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

class TapePdf : public guitest::QtTest {
  protected:
    void SetUp() override {
        fakes_ = svc::install_fakes();
        ui::app().reset();
        calc::reset_shared();
        calc::stato_tape() = calc::StatoTape{};
        rt::set_number_marks({",", "."});
        calc::Shared& s = calc::sh();
        s.decimali = 2;
        s.lingua = "it";
        s.cartella_foto = "\\foto1";
        view_ = std::make_unique<qtv::QtView>();
        ui::app().set_view(view_.get());
    }
    void TearDown() override {
        ui::app().reset();
        ui::app().set_view(nullptr);
        view_.reset();
        calc::file_tape().chiudi();
        calc::stato_tape() = calc::StatoTape{};
    }
    svc::Fakes fakes_;
    std::unique_ptr<qtv::QtView> view_;
};

TEST_F(TapePdf, APageOfTheTapeFillsOneSheetWithItsColumns) {
    std::vector<calc::RigaStampa> righe;
    ui::app().dispatch([&] {
        calc::Form1& f = ui::app().form<calc::Form1>();
        f.show();
        ui::app().form<calc::Tape>();
        f.c("Registratore").click();
        calc::Shared& s = calc::sh();
        const char* testi[] = {"+", "-", "X", "/", "ENT", "sin", "1/x"};
        for (int i = 1; i <= 70; ++i) {
            s.testo_tape = testi[i % 7];
            s.stackx = 1234567.891 * i;
            s.stacky = -98765.4321 * i;
            s.stackz = 0.5 * i;
            f.formatta2_singolo();
        }
        const std::int64_t n = calc::file_tape().conteggio();
        righe = calc::stampa_tape(calc::record_da_stampare(n, 2, static_cast<double>(n)),
                                  [](std::int64_t r) { return calc::file_tape().leggi(r); });
    });
    ASSERT_EQ(righe.size(), calc::kRigheTesta + 70);

    qtv::QtPrinter stampante(false);
    svc::PrintOutcome esito = calc::stampa_righe(stampante, righe);
    ASSERT_TRUE(esito.to_file);
    QFile file(QString::fromStdString(esito.destination));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();

    EXPECT_EQ(guitest::pages(pdf), 2);
    // The name prints in bold, another font: each text reads right in the
    // reading of the font it was drawn in.
    const std::vector<std::string> letture = guitest::pdf_texts(pdf);
    for (const char* atteso :
         {"Quorvant", "Stack x", "Stack y", "Stack z", "86,419,752.37", "-6,913,580.25", "35.00"}) {
        bool trovato = false;
        for (const std::string& l : letture)
            trovato = trovato || l.find(atteso) != l.npos;
        EXPECT_TRUE(trovato) << atteso;
    }

    const QString cartella = QString::fromStdString(guitest::artifacts());
    QFile::remove(cartella + "/tape_print.pdf");
    QFile::copy(QString::fromStdString(esito.destination), cartella + "/tape_print.pdf");
}

}  // namespace
