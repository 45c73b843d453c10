// The real printer writing a PDF: the file is where the printer says, has
// the pages asked for (by new_page and by full sheets), and holds the text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/qt/qt_printer.h"
#include "platform/runtime/files.h"
#include "platform/services/fakes/fakes.h"
#include "tests/platform/qt/pdf_text.h"
#include "tests/platform/qt/qt_fixture.h"

namespace {

using guitest::pages;
using guitest::pdf_text;

class QtPrinterTest : public guitest::QtTest {
  protected:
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

// A link at the document's name, leading to nothing yet: the printout is
// not written through it (where it leads stays as it was), it takes the
// next free name.
TEST_F(QtPrinterTest, APrintoutNeverGoesThroughALinkAtItsName) {
    const std::string cartella = fakes_.paths->documents_folder();
    ASSERT_TRUE(rt::make_folders(cartella));
    const std::string altrove = cartella + "/altrove.txt";
    std::filesystem::create_symlink(altrove, cartella + "/Quorvant.pdf");
    qtv::QtPrinter printer(false);
    printer.begin_document("Quorvant");
    printer.print_line({{At::Column, 1, "Stack x"}});
    const svc::PrintOutcome outcome = printer.end_document();
    EXPECT_TRUE(outcome.to_file);
    EXPECT_EQ(outcome.destination, cartella + "/Quorvant (2).pdf");
    EXPECT_EQ(pdf_text(read(outcome.destination)), "Stack x");
    EXPECT_FALSE(std::filesystem::exists(altrove));
    EXPECT_TRUE(std::filesystem::is_symlink(cartella + "/Quorvant.pdf"));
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

// A document that says what a sheet must hold is scaled to it: 90 lines and
// a line 11000 twips wide on one sheet, where unscaled they take two.
TEST_F(QtPrinterTest, ASheetHoldsWhatTheDocumentAsksFor) {
    auto print = [&](bool fit) {
        qtv::QtPrinter printer(false);
        printer.begin_document(fit ? "Adattato" : "Libero");
        printer.set_font("Times New Roman", 10, false);
        printer.set_start(40, 40);
        if (fit) printer.fit_sheet(11000, 90);
        for (int i = 0; i < 90; ++i)
            printer.print_line({{At::Column, 1, "riga " + std::to_string(i)},
                                {At::Twips, 10400, "z" + std::to_string(i)}});
        return read(printer.end_document().destination);
    };
    EXPECT_GE(pages(print(false)), 2);
    QByteArray pdf = print(true);
    EXPECT_EQ(pages(pdf), 1);
    std::string text = pdf_text(pdf);
    EXPECT_NE(text.find("riga 89"), std::string::npos);
    EXPECT_NE(text.find("z89"), std::string::npos);
}

// Documents in a folder whose name is not UTF-8: the PDF is written there,
// under the very bytes of the folder's name, and the printer names that file.
TEST_F(QtPrinterTest, AFolderNamedInBytesThatAreNotUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string root = dir.path().toStdString() + "/r\xFF\xFE";
    auto paths = std::make_shared<svc::FakePaths>(root);
    svc::get().paths = paths;
    qtv::QtPrinter printer(false);
    printer.begin_document("Quorvant");
    printer.print_line({{At::Column, 1, "Stack x"}});
    const svc::PrintOutcome outcome = printer.end_document();
    EXPECT_TRUE(outcome.to_file);
    EXPECT_EQ(outcome.destination, root + "/documents/Quorvant.pdf");
    const auto bytes = rt::read_file(root + "/documents/Quorvant.pdf");
    ASSERT_TRUE(bytes.has_value());
    const QByteArray pdf(reinterpret_cast<const char*>(bytes->data()),
                         static_cast<qsizetype>(bytes->size()));
    EXPECT_EQ(pdf_text(pdf), "Stack x");
    // Nothing was made beside the folder under another name.
    for (const auto& e : std::filesystem::directory_iterator(dir.path().toStdString()))
        EXPECT_EQ(e.path().string(), root);
    // Removed by its bytes: Qt's own removal cannot name it.
    std::filesystem::remove_all(root);
}

// A PDF removed while it is printed, then nothing at its name or a link to
// another file of the user's: the document went nowhere the user looks, so
// it ends as failed, and the file the link leads to keeps its bytes.
TEST_F(QtPrinterTest, APdfRemovedWhileItIsPrintedIsAPrintoutThatFailed) {
    const std::string altro = fakes_.paths->documents_folder() + "/lettera.txt";
    for (const bool collegamento : {false, true}) {
        SCOPED_TRACE(collegamento ? "a link at its name" : "nothing at its name");
        ASSERT_TRUE(rt::write_file_atomic(altro, std::string("Cara Anna")));
        qtv::QtPrinter printer(false);
        printer.begin_document("Rimosso");
        printer.print_line({{At::Column, 1, "prima"}});
        const std::string pdf = fakes_.paths->documents_folder() + "/Rimosso.pdf";
        ASSERT_TRUE(rt::look_up(pdf).yes());
        ASSERT_TRUE(rt::remove_file(pdf));
        if (collegamento) std::filesystem::create_symlink(altro, pdf);
        printer.print_line({{At::Column, 1, "dopo"}});
        const svc::PrintOutcome outcome = printer.end_document();
        EXPECT_FALSE(outcome.to_file);
        EXPECT_EQ(outcome.destination, "");
        EXPECT_EQ(rt::read_file(altro), rt::Bytes({'C', 'a', 'r', 'a', ' ', 'A', 'n', 'n', 'a'}));
        std::filesystem::remove(pdf);
    }
}

}  // namespace

// Without the printing module (a folder that lacks it, or holds a file of its
// name that is no module) a document fails as a whole: no file is written
// and nothing passes for printed.
TEST_F(QtPrinterTest, WithoutItsModuleADocumentFails) {
    QTemporaryDir empty, broken;
    ASSERT_TRUE(empty.isValid() && broken.isValid());
    QFile bad(broken.filePath(QStringLiteral("quorvant_print.so")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a module");
    bad.close();
    for (const QTemporaryDir* folder : {&empty, &broken}) {
        qtv::QtPrinter printer(false, folder->path().toStdString());
        printer.begin_document("Nulla");
        printer.print_line({{At::Column, 1, "riga"}});
        printer.line(0, 0, 1000, 1000, 0);
        EXPECT_GT(printer.text_height("riga"), 0);
        const svc::PrintOutcome outcome = printer.end_document();
        EXPECT_TRUE(outcome.destination.empty()) << outcome.destination;
        EXPECT_FALSE(
            QFile::exists(QString::fromStdString(fakes_.paths->documents_folder() + "/Nulla.pdf")));
    }
}
