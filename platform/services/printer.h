#pragma once
// The printer: a document of lines printed top to bottom in the current font,
// each line made of pieces placed at a twip position from the left edge of
// the printable area or at a print column (1-based, in the average character width of
// the current font). The printer starts a new sheet by itself when one is
// full. The real printer is the system's default one, or a PDF file in the
// user's documents folder when the system has none.
//
// A printed page can also be drawn on, as a picture box is: lines (solid or
// dotted), boxes, single points, circles (with or without a filled inside)
// and texts at the current position, in coordinates whose left and top edges
// the caller chooses (the origin).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/print_line.h"

namespace svc {

// One drawing on a page, in twips from the top-left corner of the printable
// area (the origin already applied). Line, Box, FilledBox: the two corners;
// Point: x1,y1; Circle: centre x1,y1 and radius x2; Text: its top-left
// corner x1,y1 and its bottom y2. Colours are RGB numbers (red + 256 green +
// 65536 blue); the width counts pen dots of 1/96 inch.
struct PageOp {
    enum Type { Line, Box, FilledBox, Point, Circle, Text };
    Type type = Line;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    std::int32_t color = 0;
    int width = 1;
    bool dotted = false;  // Line, Box
    bool filled = false;  // Circle: its inside in fill_color
    std::int32_t fill_color = 0;
    std::string text;  // Text, UTF-8
    // Text: the font it is printed in (filled in by the printer that records it).
    std::string font;
    double points = 0;
    bool bold = false;
    bool operator==(const PageOp&) const = default;
};

// Where a document went: the printer's name, or the PDF file's path (`to_file`
// set); an empty destination when nothing could be printed.
struct PrintOutcome {
    std::string destination;
    bool to_file = false;
};

class Printer {
  public:
    virtual ~Printer() = default;
    // Starts a document; `title` names it (the PDF file's name takes it).
    virtual void begin_document(const std::string& title) = 0;
    virtual void set_font(const std::string& name, double points, bool bold) = 0;
    // Where the first line starts (twips inside the printable area)
    // and where a line without a twip position starts.
    virtual void set_start(double left_twips, double top_twips) = 0;
    virtual void print_line(const PrintLine& line) = 0;
    virtual void new_page() = 0;
    // The document needs `width_twips` from the start of its lines, and a
    // sheet must hold `lines` lines: the printout is scaled down to fit both.
    virtual void fit_sheet(double width_twips, int lines) {}
    // Ends the document and sends it; tells where it went.
    virtual PrintOutcome end_document() = 0;
    // A document was begun and not yet ended.
    virtual bool in_document() const = 0;

    // The drawing page. The origin gives the coordinates of the printable
    // area's left and top edges (a left edge of -1800 puts x = 0 at 1800
    // twips from it); the pen, the fill and the current position are kept
    // across documents, as the font is.
    void set_origin(double left, double top);
    double origin_left() const { return origin_left_; }
    double origin_top() const { return origin_top_; }
    double current_x = 0, current_y = 0;
    int draw_width = 1;
    static constexpr int kSolidStyle = 0, kDotStyle = 2;
    int draw_style = kSolidStyle;
    bool fill_solid = false;
    std::int32_t fill_color = 0;
    void line(double x1, double y1, double x2, double y2, std::int32_t color);
    void box(double x1, double y1, double x2, double y2, std::int32_t color, bool filled);
    void pset(double x, double y, std::int32_t color);
    void circle(double x, double y, double radius, std::int32_t color);
    // Prints the text in the current font with its top-left corner at the
    // current position, then moves to the start of the next line.
    void print_text(const std::string& text);
    // Twips a text takes from top to bottom in the current font.
    virtual double text_height(const std::string& text) const = 0;

  protected:
    // Puts one drawing on the current page of the open document.
    virtual void draw(const PageOp& op) = 0;

  private:
    double origin_left_ = 0, origin_top_ = 0;
};

}  // namespace svc
