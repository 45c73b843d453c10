#pragma once
// The real printer: the system's default printer when there is one, else a
// PDF file in the user's documents folder.
#include <QFont>
#include <memory>
#include <string>

#include "platform/services/printer.h"

class QPainter;
class QPagedPaintDevice;

namespace qtv {

class QtPrinter : public svc::Printer {
  public:
    // With `use_system_printer` false every document becomes a PDF file
    // (tests, and systems whose printers should not be touched). The printing
    // module is looked for in `module_folder` and the folder above it (by
    // default the program's own); without it every document fails.
    explicit QtPrinter(bool use_system_printer = true, std::string module_folder = {});
    ~QtPrinter() override;

    void begin_document(const std::string& title) override;
    void set_font(const std::string& name, double points, bool bold) override;
    void set_start(double left_twips, double top_twips) override;
    void print_line(const svc::PrintLine& line) override;
    void new_page() override;
    void fit_sheet(double width_twips, int lines) override;
    svc::PrintOutcome end_document() override;
    bool in_document() const override;
    double text_height(const std::string& text) const override;

    // The PDF path a document of `title` would get in `folder`: the title
    // with ".pdf", numbered " (2)", " (3)" ... when the name is taken; the
    // numbers tried start at `from` (1: the name without a number), and
    // `number` (when given) gets the one chosen.
    static std::string free_pdf_path(const std::string& folder, const std::string& title,
                                     int from = 1, int* number = nullptr);

  protected:
    void draw(const svc::PageOp& op) override;

  private:
    struct Job;
    bool ensure_painter();
    double dots(double twips) const;

    bool use_system_printer_;
    std::string module_folder_;
    std::unique_ptr<Job> job_;
    QFont font_;
    double left_ = 0, top_ = 0;
    double fit_width_ = 0;  // twips the lines need, 0: any
    int fit_lines_ = 0;     // lines a sheet must hold, 0: any
};

}  // namespace qtv
