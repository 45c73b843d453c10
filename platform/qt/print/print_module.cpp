// The printers of the printing module (print_module.h).
#include "platform/qt/print/print_module.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <type_traits>

extern "C" {

// Gives the caller a new high-resolution printer on the system's default printer, or null when
// there is none. The printer's name is also written through `name`, which is dereferenced, so it
// must not be null.
Q_DECL_EXPORT QPagedPaintDevice* quorvant_open_system_printer(const QString& title, QString* name) {
    const QPrinterInfo system = QPrinterInfo::defaultPrinter();
    if (system.isNull()) return nullptr;
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setPrinterName(system.printerName());
    *name = system.printerName();
    return printer;
}

// Makes no check of `path`. The format is set to PDF explicitly, so the output is PDF whatever the
// file name's suffix.
Q_DECL_EXPORT QPagedPaintDevice* quorvant_open_pdf_printer(const QString& title,
                                                           const QString& path) {
    auto* printer = new QPrinter(QPrinter::HighResolution);
    printer->setDocName(title);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    return printer;
}

}  // extern "C"

// Both entries match the types the programs look them up as.
static_assert(
    std::is_same_v<decltype(&quorvant_open_system_printer), qtv::print::OpenSystemPrinter>);
// A changed signature fails the build here rather than being called through a mismatched pointer
// type.
static_assert(std::is_same_v<decltype(&quorvant_open_pdf_printer), qtv::print::OpenPdfPrinter>);
