// The printer's drawing page through the recording printer: the origin
// moves every drawing, the pen, fill and font travel with each operation, a
// text moves the position to the next line, drawings follow the pages, and
// the text lines of a document are not touched by them.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/services/fakes/fakes.h"
#include "platform/services/printer.h"

namespace {

using svc::PageOp;

TEST(PrinterPage, DrawingsAreRecordedWithTheirOriginPenAndFont) {
    svc::FakePrinter p;
    EXPECT_FALSE(p.in_document());
    EXPECT_THROW(p.line(0, 0, 1, 1, 0), std::logic_error);  // outside a document
    p.begin_document("Pagina");
    EXPECT_TRUE(p.in_document());
    p.set_origin(-1800, -1200);
    p.draw_width = 2;
    p.draw_style = svc::Printer::kDotStyle;
    p.line(0, 0, 100, 50, 255);
    p.box(10, 20, 30, 40, 65280, false);
    p.box(10, 20, 30, 40, 65280, true);  // a filled box has no dotted outline
    p.draw_style = svc::Printer::kSolidStyle;
    p.draw_width = 3;
    p.fill_solid = true;
    p.fill_color = 255;
    p.circle(200, 300, 25, 16711680);
    p.fill_solid = false;
    p.circle(200, 300, 25, 16711680);
    p.draw_width = 1;
    p.pset(5, 6, 0);
    p.set_font("Times New Roman", 12, true);
    p.current_x = 40;
    p.current_y = 40;
    p.print_text("Titolo");
    // The next line starts at the left edge, one text height lower.
    EXPECT_EQ(p.current_x, -1800);
    EXPECT_EQ(p.current_y, 40 + 240);
    EXPECT_EQ(p.text_height("a\nb"), 480);
    p.set_font("Arial", 8, false);
    p.print_text("riga");

    auto op = [](PageOp::Type t, double x1, double y1, double x2, double y2, int colore,
                 int spessore) {
        PageOp o;
        o.type = t;
        o.x1 = x1;
        o.y1 = y1;
        o.x2 = x2;
        o.y2 = y2;
        o.color = colore;
        o.width = spessore;
        return o;
    };
    PageOp tratteggiata = op(PageOp::Line, 1800, 1200, 1900, 1250, 255, 2);
    tratteggiata.dotted = true;
    PageOp rettangolo = op(PageOp::Box, 1810, 1220, 1830, 1240, 65280, 2);
    rettangolo.dotted = true;
    PageOp pieno = op(PageOp::FilledBox, 1810, 1220, 1830, 1240, 65280, 2);
    PageOp cerchio = op(PageOp::Circle, 2000, 1500, 25, 0, 16711680, 3);
    cerchio.filled = true;
    cerchio.fill_color = 255;
    PageOp anello = op(PageOp::Circle, 2000, 1500, 25, 0, 16711680, 3);
    PageOp punto = op(PageOp::Point, 1805, 1206, 1805, 1206, 0, 1);
    PageOp titolo = op(PageOp::Text, 1840, 1240, 1840, 1480, 0, 1);
    titolo.text = "Titolo";
    titolo.font = "Times New Roman";
    titolo.points = 12;
    titolo.bold = true;
    PageOp riga = op(PageOp::Text, 0, 1480, 0, 1640, 0, 1);
    riga.text = "riga";
    riga.font = "Arial";
    riga.points = 8;

    ASSERT_EQ(p.documents.size(), 1u);
    EXPECT_EQ(p.documents[0].drawings[0],
              (std::vector<PageOp>{tratteggiata, rettangolo, pieno, cerchio, anello, punto, titolo,
                                   riga}));
    EXPECT_TRUE(p.documents[0].pages[0].empty());

    // A new page gets its own drawings; text lines stay where they were.
    p.new_page();
    p.print_line({{svc::PrintPiece::At::Column, 1, "testo"}});
    p.set_origin(0, 0);
    p.line(1, 2, 3, 4, 0);
    ASSERT_EQ(p.documents[0].drawings.size(), 2u);
    ASSERT_EQ(p.documents[0].pages.size(), 2u);
    EXPECT_EQ(p.documents[0].drawings[1],
              (std::vector<PageOp>{op(PageOp::Line, 1, 2, 3, 4, 0, 1)}));
    EXPECT_EQ(p.documents[0].pages[1].size(), 1u);
    p.set_origin(-100, -200);
    p.draw_width = 2;
    p.end_document();
    EXPECT_FALSE(p.in_document());

    // The origin and the pen stay for the next document.
    p.begin_document("Altro");
    p.line(1, 2, 3, 4, 0);
    EXPECT_EQ(p.documents[1].drawings[0],
              (std::vector<PageOp>{op(PageOp::Line, 101, 202, 103, 204, 0, 2)}));
}

}  // namespace
