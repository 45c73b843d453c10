// The test printer: documents, pages and lines as they were sent.
#include <algorithm>
#include <stdexcept>

#include "platform/services/fakes/fakes.h"

namespace svc {

// Throws when no document is open or the last one has ended, so printing outside begin/end fails
// the test instead of being lost.
FakePrinter::Document& FakePrinter::current() {
    if (documents.empty() || documents.back().ended) {
        throw std::logic_error("printing outside a document");
    }
    return documents.back();
}

void FakePrinter::begin_document(const std::string& title) {
    Document document;
    document.title = title;
    // A new document starts with one empty page and one empty drawing list, so print_line and draw
    // always have a back() to add to. It also keeps `drawings` in step with `pages`.
    document.pages.emplace_back();
    document.drawings.emplace_back();
    documents.push_back(std::move(document));
}

// Needs no open document; the font carries over into later lines and later documents.
void FakePrinter::set_font(const std::string& name, double points, bool bold) {
    font_ = name;
    points_ = points;
    bold_ = bold;
}

void FakePrinter::set_start(double left_twips, double top_twips) {
    Document& document = current();
    document.start_left = left_twips;
    document.start_top = top_twips;
}

void FakePrinter::print_line(const PrintLine& line) {
    current().pages.back().push_back(Line{line, font_, points_, bold_});
}

void FakePrinter::new_page() {
    Document& document = current();
    document.pages.emplace_back();
    document.drawings.emplace_back();
}

void FakePrinter::draw(const PageOp& op) {
    PageOp recorded = op;
    // Only text drawings take the current font; other drawings are kept as sent.
    if (recorded.type == PageOp::Text) {
        recorded.font = font_;
        recorded.points = points_;
        recorded.bold = bold_;
    }
    current().drawings.back().push_back(recorded);
}

bool FakePrinter::in_document() const {
    return !documents.empty() && !documents.back().ended;
}

double FakePrinter::text_height(const std::string& text) const {
    // Each newline adds a line, a trailing one too. For example, "a\nb" at 10 points is 2 * 10 *
    // 20 = 400 twips.
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    return static_cast<double>(lines) * points_ * 20;
}

PrintOutcome FakePrinter::end_document() {
    // Ending twice throws, since current() refuses an ended document.
    current().ended = true;
    return outcome;
}

}  // namespace svc
