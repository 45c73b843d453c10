#pragma once
// The printer: a document of lines printed top to bottom in the current font,
// each line made of pieces placed at a twip position from the left edge of
// the printable area or at a print column (1-based, in the average character width of
// the current font). The printer starts a new sheet by itself when one is
// full. The real printer is the system's default one, or a PDF file in the
// user's documents folder when the system has none.
#include <string>
#include <vector>

namespace svc {

struct PrintPiece {
    enum class At { Twips, Column };
    At at = At::Twips;
    double position = 0;  // twips from the printable area's left edge, or a 1-based column
    std::string text;     // UTF-8
    // The text ends at the right edge of its column (or at its twip
    // position) instead of starting there.
    bool align_right = false;
    bool underline = false;
    bool operator==(const PrintPiece&) const = default;
};

// One printed line; no pieces: an empty line.
using PrintLine = std::vector<PrintPiece>;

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
    // Ends the document and sends it; tells where it went.
    virtual PrintOutcome end_document() = 0;
};

// A printer for tests: records every document with its pages and lines, each
// line with the font it was printed in. It never breaks pages by itself.
class FakePrinter : public Printer {
  public:
    struct Line {
        PrintLine pieces;
        std::string font;
        double points = 0;
        bool bold = false;
        bool operator==(const Line&) const = default;
    };
    struct Document {
        std::string title;
        double start_left = 0, start_top = 0;
        std::vector<std::vector<Line>> pages;
        bool ended = false;
    };
    void begin_document(const std::string& title) override;
    void set_font(const std::string& name, double points, bool bold) override;
    void set_start(double left_twips, double top_twips) override;
    void print_line(const PrintLine& line) override;
    void new_page() override;
    PrintOutcome end_document() override;

    std::vector<Document> documents;
    // What end_document() answers.
    PrintOutcome outcome{"Fake printer", false};

  private:
    Document& current();
    std::string font_ = "Arial";
    double points_ = 10;
    bool bold_ = false;
};

}  // namespace svc
