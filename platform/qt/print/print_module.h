#pragma once
// The printing half of the Qt layer, built as a module of its own that a
// program loads when it first prints. The print support library (and the
// printing system's libraries it brings) then costs a start nothing.
//
// The module's two entries know Qt alone; each makes a printer at high
// resolution for a document, owned by the caller (deleted as a
// QPagedPaintDevice).
#include <QPagedPaintDevice>
#include <QString>

namespace qtv::print {

// The module's file: beside the program, or in the folder above it (the
// alarm programs sit in a folder of the calculator's).
inline constexpr const char* kModuleFile = "quorvant_print.so";

// The system's default printer, its name in `name`; null when the system has
// no printer.
using OpenSystemPrinter = QPagedPaintDevice* (*)(const QString& title, QString* name);
inline constexpr const char* kOpenSystemPrinter = "quorvant_open_system_printer";

// A PDF file at `path`.
using OpenPdfPrinter = QPagedPaintDevice* (*)(const QString& title, const QString& path);
inline constexpr const char* kOpenPdfPrinter = "quorvant_open_pdf_printer";

}  // namespace qtv::print
