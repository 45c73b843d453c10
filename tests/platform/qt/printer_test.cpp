// The real printer writing a PDF: the file is where the printer says, has
// the pages asked for (by new_page and by full sheets), and holds the text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <map>
#include <string>

#include "platform/qt/qt_printer.h"
#include "platform/services/fakes.h"
#include "tests/platform/qt/pdf_text.h"

namespace {

using guitest::pages;
using guitest::pdf_text;

class QtPrinterTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        if (!qApp) {
            static int argc = 1;
            static char name[] = "test_qt";
            static char* argv[] = {name, nullptr};
            new QApplication(argc, argv);
        }
    }
    void SetUp() override { fakes_ = svc::install_fakes(); }
    QByteArray read(const std::string& path) {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        return file.readAll();
    }
    svc::Fakes fakes_;
};

using svc::PrintPiece;
using At = PrintPiece::At;

TEST_F(QtPrinterTest, WritesAPdfInTheDocumentsFolder) {
    qtv::QtPrinter printer(false);
    printer.begin_document("Quorvant");
    printer.set_font("Times New Roman", 10, false);
    printer.set_start(40, 40);
    printer.print_line({});
    printer.print_line({{At::Column, 12, "Quorvant"}});
    printer.print_line({{At::Twips, 2000, "12.00"}, {At::Column, 38, "|"}});
    printer.new_page();
    printer.print_line({{At::Column, 1, "Stack x"}});
    svc::PrintOutcome outcome = printer.end_document();

    EXPECT_TRUE(outcome.to_file);
    EXPECT_EQ(outcome.destination, fakes_.paths->documents_folder() + "/Quorvant.pdf");
    QByteArray pdf = read(outcome.destination);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pages(pdf), 2);
    EXPECT_EQ(pdf_text(pdf), "Quorvant12.00|Stack x");

    // A second print does not overwrite the first.
    printer.begin_document("Quorvant");
    printer.print_line({{At::Column, 1, "due"}});
    EXPECT_EQ(printer.end_document().destination,
              fakes_.paths->documents_folder() + "/Quorvant (2).pdf");
    EXPECT_EQ(pdf_text(read(outcome.destination)), "Quorvant12.00|Stack x");
}

TEST_F(QtPrinterTest, AFullSheetStartsTheNextByItself) {
    qtv::QtPrinter printer(false);
    printer.begin_document("Lungo");
    printer.set_font("Times New Roman", 10, false);
    printer.set_start(40, 40);
    for (int i = 0; i < 200; ++i)
        printer.print_line({{At::Column, 1, "riga " + std::to_string(i)}});
    svc::PrintOutcome outcome = printer.end_document();
    QByteArray pdf = read(outcome.destination);
    // About 60 lines of 10 points go on a sheet.
    EXPECT_GE(pages(pdf), 3);
    EXPECT_LE(pages(pdf), 5);
    std::string text = pdf_text(pdf);
    EXPECT_NE(text.find("riga 0riga 1riga 2"), std::string::npos) << text.substr(0, 200);
    EXPECT_NE(text.find("riga 199"), std::string::npos);
}

}  // namespace
