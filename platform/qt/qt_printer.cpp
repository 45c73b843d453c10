// Printing through Qt: the default printer, or a PDF file when there is none.
#include "platform/qt/qt_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "platform/services/services.h"

namespace qtv {

struct QtPrinter::Job {
    std::unique_ptr<QPrinter> printer;
    QPainter painter;
    svc::PrintOutcome outcome;
    bool failed = false;
    double y = 0;  // top of the next line, in device dots from the printable area's top
};

QtPrinter::QtPrinter(bool use_system_printer) : use_system_printer_(use_system_printer) {
    set_font("Times New Roman", 10, false);
}

QtPrinter::~QtPrinter() {
    if (job_ && job_->painter.isActive()) job_->painter.end();
}

std::string QtPrinter::free_pdf_path(const std::string& folder, const std::string& title) {
    QString name = QString::fromStdString(title).trimmed();
    name.replace('/', '_');
    if (name.isEmpty() || name.startsWith('.')) name.prepend("Print");
    const QString base = QString::fromStdString(folder) + "/" + name;
    QString path = base + ".pdf";
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = base + QString(" (%1).pdf").arg(n);
    return path.toStdString();
}

void QtPrinter::begin_document(const std::string& title) {
    if (job_ && job_->painter.isActive()) job_->painter.end();
    job_ = std::make_unique<Job>();
    job_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrinter& printer = *job_->printer;
    printer.setDocName(QString::fromStdString(title));
    QPrinterInfo system = use_system_printer_ ? QPrinterInfo::defaultPrinter() : QPrinterInfo();
    if (!system.isNull()) {
        printer.setPrinterName(system.printerName());
        job_->outcome = {system.printerName().toStdString(), false};
    } else {
        std::string folder = svc::get().paths->documents_folder();
        QDir().mkpath(QString::fromStdString(folder));
        std::string path = free_pdf_path(folder, title);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        job_->outcome = {path, true};
    }
}

void QtPrinter::set_font(const std::string& name, double points, bool bold) {
    font_ = QFont(QString::fromStdString(name));
    font_.setPointSizeF(points);
    font_.setBold(bold);
    if (job_ && job_->painter.isActive()) job_->painter.setFont(font_);
}

void QtPrinter::set_start(double left_twips, double top_twips) {
    left_ = left_twips;
    top_ = top_twips;
    if (job_ && !job_->painter.isActive()) job_->y = dots(top_);
}

double QtPrinter::dots(double twips) const {
    int resolution = job_ && job_->printer ? job_->printer->resolution() : 1440;
    return twips * resolution / 1440.0;
}

bool QtPrinter::ensure_painter() {
    if (!job_ || job_->failed) return false;
    if (job_->painter.isActive()) return true;
    if (!job_->painter.begin(job_->printer.get())) {
        job_->failed = true;
        return false;
    }
    job_->painter.setFont(font_);
    job_->painter.setPen(Qt::black);
    job_->y = dots(top_);
    return true;
}

void QtPrinter::print_line(const svc::PrintLine& line) {
    if (!ensure_painter()) return;
    QPainter& painter = job_->painter;
    QFontMetricsF metrics(painter.font(), job_->printer.get());
    const double height = metrics.lineSpacing();
    const double page = job_->printer->pageRect(QPrinter::DevicePixel).height();
    // A full sheet: the next one starts by itself.
    if (job_->y + height > page && job_->y > dots(top_)) new_page();
    for (const svc::PrintPiece& piece : line) {
        const QString text = QString::fromStdString(piece.text);
        const double column = piece.align_right ? piece.position : piece.position - 1;
        double x = piece.at == svc::PrintPiece::At::Twips
                       ? dots(piece.position)
                       : dots(left_) + column * metrics.averageCharWidth();
        if (piece.align_right) x -= metrics.horizontalAdvance(text);
        if (piece.underline) {
            QFont underlined = painter.font();
            underlined.setUnderline(true);
            painter.setFont(underlined);
        }
        painter.drawText(QPointF(x, job_->y + metrics.ascent()), text);
        if (piece.underline) painter.setFont(font_);
    }
    job_->y += height;
}

void QtPrinter::new_page() {
    if (!ensure_painter()) return;
    job_->printer->newPage();
    job_->y = dots(top_);
}

svc::PrintOutcome QtPrinter::end_document() {
    if (!job_) return {};
    ensure_painter();  // an empty document still prints its one sheet
    svc::PrintOutcome outcome = job_->failed ? svc::PrintOutcome{} : job_->outcome;
    if (job_->painter.isActive()) job_->painter.end();
    job_.reset();
    return outcome;
}

}  // namespace qtv
