// The test printer: documents, pages and lines as they were sent.
#include <stdexcept>

#include "platform/services/printer.h"

namespace svc {

// Every call that works on a document goes through here, so setting the start, printing a line,
// starting a page or ending the document fails loudly when no document is open or the last one has
// already ended.
FakePrinter::Document& FakePrinter::current() {
    if (documents.empty() || documents.back().ended) {
        throw std::logic_error("printing outside a document");
    }
    return documents.back();
}

// Each document begins with one empty page, so print_line can append to pages.back() at once.
void FakePrinter::begin_document(const std::string& title) {
    Document document;
    document.title = title;
    document.pages.emplace_back();
    documents.push_back(std::move(document));
}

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

// The font, size and boldness recorded are those of the last set_font call, which may come before
// the document began.
void FakePrinter::print_line(const PrintLine& line) {
    current().pages.back().push_back(Line{line, font_, points_, bold_});
}

void FakePrinter::new_page() {
    current().pages.emplace_back();
}

PrintOutcome FakePrinter::end_document() {
    // The outcome returned is whatever was put in the public field beforehand; a second
    // end_document throws, since the document is already ended.
    current().ended = true;
    return outcome;
}

}  // namespace svc
