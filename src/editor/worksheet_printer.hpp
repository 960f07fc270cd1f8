#pragma once
// Printing a worksheet on the desktop with Qt's print support: the print dialog, where the
// teacher chooses a printer or a PDF file, and the same pages straight into a PDF file.
#include <QString>

class QWidget;

namespace editor {

struct Worksheet;

// Asks for a printer (or a file) and prints to it; false when the teacher cancelled.
bool print_worksheet(QWidget* parent, const Worksheet& sheet);

// The worksheet's pages as an A4 PDF file; false when the file cannot be written.
bool print_worksheet_pdf(const Worksheet& sheet, const QString& path);

} // namespace editor
