// Printing through Qt: the default printer, or a PDF file when there is none.
#include "platform/qt/qt_printer.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPen>
#include <QScreen>
#include <algorithm>
#include <map>
#include <utility>

#include "platform/qt/print/print_module.h"
#include "platform/qt/qt_convert.h"
#include "platform/runtime/files.h"
#include "platform/services/real.h"
#include "platform/services/services.h"

namespace qtv {

struct QtPrinter::Job {
    Job() = default;
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;
    ~Job() {
        if (painter.isActive()) painter.end();
        printer.reset();
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;  // the PDF file, where Qt writes it through its descriptor
    std::unique_ptr<QPagedPaintDevice> printer;  // null when no printer could be made
    QPainter painter;
    svc::PrintOutcome outcome;
    bool failed = false;
    double y = 0;      // top of the next line, in device dots from the printable area's top
    double scale = 1;  // the printout scaled down to fit the sheet
    double page = 0;   // the sheet's height in the painter's (scaled) dots
};

namespace {

// Columns of a line are counted in the average character width of the font
// the layout was made for (Times New Roman: 0.401 of its size), whatever
// font the system draws in, so that headings and values keep their places.
constexpr double kColumnPerEm = 0.401;

// A pen dot of the drawing page: 1/96 inch.
constexpr double kTwipsPerPenDot = 15;

// The printing module's entries, looked up when first asked for; null when
// the module is missing or not ours.
struct PrintModule {
    print::OpenSystemPrinter open_system = nullptr;
    print::OpenPdfPrinter open_pdf = nullptr;
};

// The module of `folder`, else of the folder above it; loaded once for each.
const PrintModule& print_module(const std::string& folder) {
    static std::map<std::string, PrintModule> loaded;
    auto known = loaded.find(folder);
    if (known != loaded.end()) return known->second;
    PrintModule found;
    for (const std::string& place : {folder, folder + "/.."}) {
        const std::string file = place + "/" + print::kModuleFile;
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) continue;
        found.open_system =
            reinterpret_cast<print::OpenSystemPrinter>(dlsym(handle, print::kOpenSystemPrinter));
        found.open_pdf =
            reinterpret_cast<print::OpenPdfPrinter>(dlsym(handle, print::kOpenPdfPrinter));
        if (found.open_system && found.open_pdf) break;
        found = PrintModule{};
        dlclose(handle);
    }
    return loaded.emplace(folder, found).first->second;
}

QColor colour_of(std::int32_t rgb) {
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

}  // namespace

QtPrinter::QtPrinter(bool use_system_printer, std::string module_folder)
    : use_system_printer_(use_system_printer),
      module_folder_(module_folder.empty() ? svc::executable_folder() : std::move(module_folder)) {
    set_font("Times New Roman", 10, false);
}

QtPrinter::~QtPrinter() {
    if (job_ && job_->painter.isActive()) job_->painter.end();
}

std::string QtPrinter::free_pdf_path(const std::string& folder, const std::string& title, int from,
                                     int* number) {
    QString name = QString::fromStdString(title).trimmed();
    name.replace('/', '_');
    if (name.isEmpty() || name.startsWith('.')) name.prepend("Print");
    // The folder's bytes as they are: a name that is not UTF-8 stays itself.
    const std::string base = folder + "/" + name.toStdString();
    const auto numbered = [&](int n) {
        return n <= 1 ? base + ".pdf" : base + " (" + std::to_string(n) + ").pdf";
    };
    // Looked at through the file layer: in a held folder, no link followed.
    // A name that cannot be looked at is taken as it is: its open says why.
    int n = std::max(from, 1);
    for (; n < 1000; ++n) {
        const rt::Answer found = rt::look_up(numbered(n));
        if (found.no() || (found.unknown() && found.error != 0 && found.error != EISDIR)) break;
    }
    if (number) *number = n;
    return numbered(n);
}

void QtPrinter::begin_document(const std::string& title) {
    if (job_ && job_->painter.isActive()) job_->painter.end();
    fit_width_ = 0;
    fit_lines_ = 0;
    job_ = std::make_unique<Job>();
    const PrintModule& module = print_module(module_folder_);
    const QString name = QString::fromStdString(title);
    if (use_system_printer_ && module.open_system) {
        QString system;
        job_->printer.reset(module.open_system(name, &system));
        if (job_->printer) {
            job_->outcome = {system.toStdString(), false};
            return;
        }
    }
    std::string folder = svc::get().paths->documents_folder();
    rt::make_folders(folder);
    int number = 1;
    std::string path = free_pdf_path(folder, title, 1, &number);
    // Without the module nothing prints: the document ends as failed.
    if (module.open_pdf) {
        // The file is made here, new, and Qt writes it through its
        // descriptor: a printout never writes over a file, nor through a
        // link at its name, one put there since the look included (the next
        // free name is taken then), and a path Qt cannot name (bytes that
        // are not UTF-8, a folder reached through its descriptor alone) is
        // written all the same; the end of the document finds out whether
        // the file is still the one at its name.
        while (number < 1000) {
            job_->fd = rt::open_file(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (job_->fd >= 0 || errno != EEXIST) break;
            path = free_pdf_path(folder, title, number + 1, &number);
        }
        if (job_->fd >= 0)
            job_->printer.reset(
                module.open_pdf(name, QStringLiteral("/proc/self/fd/%1").arg(job_->fd)));
    }
    job_->outcome = {path, true};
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
    int resolution = job_ && job_->printer ? job_->printer->logicalDpiY() : 1440;
    return twips * resolution / 1440.0;
}

bool QtPrinter::ensure_painter() {
    if (!job_ || job_->failed) return false;
    if (job_->painter.isActive()) return true;
    if (!job_->printer || !job_->painter.begin(job_->printer.get())) {
        job_->failed = true;
        return false;
    }
    job_->painter.setFont(font_);
    job_->painter.setPen(Qt::black);
    // Scaled down so that the lines' width and a sheet's lines fit.
    const QRectF sheet = job_->printer->pageLayout().paintRectPixels(job_->printer->logicalDpiY());
    double scale = 1;
    if (fit_width_ > 0) scale = std::min(scale, sheet.width() / dots(left_ + fit_width_));
    if (fit_lines_ > 0) {
        QFontMetricsF metrics(font_, job_->printer.get());
        scale = std::min(scale, sheet.height() / (dots(top_) + fit_lines_ * metrics.lineSpacing()));
    }
    // A hair less, so that rounding never pushes the last line over.
    if (scale < 1) scale *= 0.995;
    job_->scale = scale > 0 ? scale : 1;
    job_->painter.scale(job_->scale, job_->scale);
    job_->page = sheet.height() / job_->scale;
    job_->y = dots(top_);
    return true;
}

void QtPrinter::fit_sheet(double width_twips, int lines) {
    fit_width_ = width_twips;
    fit_lines_ = lines;
}

void QtPrinter::print_line(const svc::PrintLine& line) {
    if (!ensure_painter()) return;
    QPainter& painter = job_->painter;
    QFontMetricsF metrics(painter.font(), job_->printer.get());
    const double height = metrics.lineSpacing();
    const double page = job_->page;
    const double column_width =
        kColumnPerEm * painter.font().pointSizeF() * job_->printer->logicalDpiY() / 72.0;
    // A full sheet: the next one starts by itself.
    if (job_->y + height > page && job_->y > dots(top_)) new_page();
    for (const svc::PrintPiece& piece : line) {
        const QString text = QString::fromStdString(piece.text);
        const double column = piece.align_right ? piece.position : piece.position - 1;
        double x = piece.at == svc::PrintPiece::At::Twips ? dots(piece.position)
                                                          : dots(left_) + column * column_width;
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

bool QtPrinter::in_document() const {
    return job_ != nullptr;
}

double QtPrinter::text_height(const std::string& text) const {
    const auto lines = 1 + std::count(text.begin(), text.end(), '\n');
    // Measured on the printer once a document is open, else for the screen
    // and converted to twips; without an application, from the size alone.
    double line = font_.pointSizeF() * 20;
    if (job_ && job_->printer) {
        line = QFontMetricsF(font_, job_->printer.get()).height() * 1440.0 /
               job_->printer->logicalDpiY();
    } else if (qGuiApp && QGuiApplication::primaryScreen()) {
        line = QFontMetricsF(font_).height() * 1440.0 /
               QGuiApplication::primaryScreen()->logicalDotsPerInchY();
    }
    return static_cast<double>(lines) * line;
}

void QtPrinter::draw(const svc::PageOp& op) {
    if (!ensure_painter()) return;
    QPainter& painter = job_->painter;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPen pen(colour_of(op.color));
    pen.setWidthF(dots(kTwipsPerPenDot * std::max(op.width, 1)));
    pen.setStyle(op.dotted ? Qt::DotLine : Qt::SolidLine);
    pen.setCapStyle(op.type == svc::PageOp::Point ? Qt::RoundCap : Qt::FlatCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF a(dots(op.x1), dots(op.y1));
    const QPointF b(dots(op.x2), dots(op.y2));
    switch (op.type) {
        case svc::PageOp::Line:
            painter.drawLine(a, b);
            break;
        case svc::PageOp::Box:
            painter.drawRect(QRectF(a, b).normalized());
            break;
        case svc::PageOp::FilledBox:
            painter.fillRect(QRectF(a, b).normalized(), colour_of(op.color));
            break;
        case svc::PageOp::Point:
            painter.drawPoint(a);
            break;
        case svc::PageOp::Circle:
            if (op.filled) painter.setBrush(colour_of(op.fill_color));
            painter.drawEllipse(a, dots(op.x2), dots(op.x2));
            break;
        case svc::PageOp::Text: {
            painter.setFont(font_);
            QFontMetricsF metrics(font_, job_->printer.get());
            painter.drawText(QPointF(a.x(), a.y() + metrics.ascent()),
                             QString::fromStdString(op.text));
            break;
        }
    }
    painter.restore();
}

svc::PrintOutcome QtPrinter::end_document() {
    if (!job_) return {};
    ensure_painter();  // an empty document still prints its one sheet
    svc::PrintOutcome outcome = job_->failed ? svc::PrintOutcome{} : job_->outcome;
    if (job_->painter.isActive()) job_->painter.end();
    job_->printer.reset();  // the document written whole
    // A document written into a file removed meanwhile (its folder gone, or
    // something else put at its name) is nowhere the user looks: a printout
    // that failed.
    if (job_->fd >= 0 && outcome.to_file && !rt::still_named(job_->fd, outcome.destination))
        outcome = {};
    job_.reset();
    return outcome;
}

}  // namespace qtv
