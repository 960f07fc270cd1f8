/*
 * Prints a worksheet by way of a QTextDocument. Both entry points only set up a QPrinter, one from
 * the dialog and one for a PDF file, and then share lay_out, so paper and print come from the same
 * steps.
 */
#include "editor/worksheet_printer.hpp"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>
#include <QUrl>

#include "editor/worksheet.hpp"

namespace editor {

namespace {

void lay_out(QPrinter& printer, const Worksheet& sheet) {
    printer.setDocName(QString::fromStdString(sheet.title));
    // Set after the dialog has closed, so A4 portrait replaces a paper choice made there. The 15
    // mm margins repeat those of the HTML's @page rule, which Qt passes over.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    QTextDocument document;
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSizeF(12);
    document.setDefaultFont(font);
    for (std::size_t i = 0; i < sheet.pictures.size(); ++i) {
        const media::Picture& p = sheet.pictures[i];
        // 0xAARRGGBB words are QImage's ARGB32; copied, since the image outlives no picture.
        const QImage image(reinterpret_cast<const uchar*>(p.pixels.data()), p.stored_width,
                           p.stored_height, p.stored_width * 4, QImage::Format_ARGB32);
        // The name must match the HTML's img source exactly, as in picture:0 for the first.
        document.addResource(QTextDocument::ImageResource,
                             QUrl(QString::fromLatin1(kWorksheetPicture) + QString::number(i)),
                             image.copy());
    }
    document.setHtml(QString::fromStdString(sheet.html));
    document.print(&printer);
}

} // namespace

bool print_worksheet(QWidget* parent, const Worksheet& sheet) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("いんさつ"));
    // Cancelling returns before lay_out, so nothing reaches the printer.
    if (dialog.exec() != QDialog::Accepted) return false;
    lay_out(printer, sheet);
    return true;
}

bool print_worksheet_pdf(const Worksheet& sheet, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    lay_out(printer, sheet);
    return QFile::exists(path);
}

} // namespace editor
