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

namespace {

// Inflates a zlib stream of unknown size (qUncompress wants a size header).
QByteArray inflate(const QByteArray& data) {
    QByteArray with_size;
    with_size.append(char(0x00)).append(char(0x10)).append(char(0x00)).append(char(0x00));
    with_size.append(data);
    return qUncompress(with_size);
}

// The streams of a PDF, inflated where they are compressed.
std::vector<QByteArray> streams(const QByteArray& pdf) {
    std::vector<QByteArray> out;
    qsizetype at = 0;
    while ((at = pdf.indexOf("stream\n", at)) >= 0) {
        qsizetype start = at + 7;
        qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0) break;
        QByteArray raw = pdf.mid(start, end - start);
        qsizetype dict = pdf.lastIndexOf("obj", at);
        bool compressed = pdf.mid(dict, at - dict).contains("/FlateDecode");
        out.push_back(compressed ? inflate(raw) : raw);
        at = end + 9;  // past "endstream"
    }
    return out;
}

// The text drawn in a PDF of one font: the glyphs of its content streams
// mapped through the font's ToUnicode table (ranges of both forms), one
// drawn text after the other. The writer maps the blank to U+0009.
std::string pdf_text(const QByteArray& pdf) {
    std::vector<QByteArray> all = streams(pdf);
    std::map<int, QChar> unicode;
    QRegularExpression range(R"(<([0-9A-F]{4})> <([0-9A-F]{4})> \[([^\]]*)\])");
    QRegularExpression hex(R"(<([0-9A-F]{4})>)");
    QRegularExpression run(R"(<([0-9A-F]{4})> <([0-9A-F]{4})> <([0-9A-F]{4})>)");
    for (const QByteArray& s : all) {
        if (!s.contains("beginbfrange")) continue;
        auto it = range.globalMatch(QString::fromLatin1(s));
        while (it.hasNext()) {
            auto m = it.next();
            int glyph = m.captured(1).toInt(nullptr, 16);
            auto codes = hex.globalMatch(m.captured(3));
            while (codes.hasNext()) {
                ushort code = codes.next().captured(1).toUShort(nullptr, 16);
                unicode[glyph++] = code == 9 ? QChar(' ') : QChar(code);
            }
        }
        auto runs = run.globalMatch(QString::fromLatin1(s));
        while (runs.hasNext()) {
            auto m = runs.next();
            int first = m.captured(1).toInt(nullptr, 16), last = m.captured(2).toInt(nullptr, 16);
            ushort code = m.captured(3).toUShort(nullptr, 16);
            for (int glyph = first; glyph <= last; ++glyph, ++code)
                unicode[glyph] = code == 9 ? QChar(' ') : QChar(code);
        }
    }
    QString text;
    QRegularExpression shown(R"(<([0-9A-F]+)> Tj)");
    for (const QByteArray& s : all) {
        if (!s.contains(" Tj")) continue;
        auto it = shown.globalMatch(QString::fromLatin1(s));
        while (it.hasNext()) {
            QString glyphs = it.next().captured(1);
            for (int i = 0; i + 4 <= glyphs.size(); i += 4)
                text += unicode[glyphs.mid(i, 4).toInt(nullptr, 16)];
        }
    }
    return text.toStdString();
}

int pages(const QByteArray& pdf) {
    return static_cast<int>(pdf.count("/Type /Page\n"));
}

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
