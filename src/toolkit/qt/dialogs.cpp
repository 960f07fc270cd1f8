// The modal boxes of the Qt backend: the error box, the question box and the file-open dialog.
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

#include "toolkit/qt/convert.hpp"
#include "toolkit/qt/platform.hpp"

namespace toolkit::qt {

namespace {

// "label|pattern" pairs as Qt's "label (pattern pattern)"; the dialog hides the appended part,
// so that the list reads exactly as the labels. Windows separates patterns with ";" and
// matches "*.*" against names without a dot too.
QStringList name_filters(const OpenDialog& dialog) {
    QStringList filters;
    for (const auto& entry : dialog.filter_entries()) {
        QStringList patterns;
        for (const QString& pattern :
             qstring(entry.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = pattern.trimmed();
            patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
        }
        filters << qstring(entry.label) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

} // namespace

void QtPlatform::show_error_box(const Sjis& caption, const Sjis& text) {
    QMessageBox box(QMessageBox::Critical, qstring(caption), qstring(text), QMessageBox::Ok,
                    active_window());
    run_modal([&] { return box.exec(); });
}

int QtPlatform::ask(const std::string& caption, const std::string& text,
                    const std::vector<std::string>& buttons) {
    const auto utf8 = [](const std::string& s) {
        return QString::fromUtf8(s.data(), qsizetype(s.size()));
    };
    QMessageBox box(QMessageBox::Question, utf8(caption), utf8(text), QMessageBox::NoButton,
                    active_window());
    std::vector<QAbstractButton*> added;
    for (const std::string& label : buttons)
        added.push_back(box.addButton(utf8(label), added.empty() ? QMessageBox::AcceptRole
                                                                 : QMessageBox::RejectRole));
    run_modal([&] { return box.exec(); });
    const auto it = std::find(added.begin(), added.end(), box.clickedButton());
    return it == added.end() ? -1 : int(it - added.begin());
}

std::optional<std::string> QtPlatform::open_file_dialog(const OpenDialog& dialog) {
    // Qt's own dialog behaves the same everywhere, also under Xvfb, and a test can drive it.
    QFileDialog box(active_window());
    box.setOption(QFileDialog::DontUseNativeDialog);
    box.setOption(QFileDialog::HideNameFilterDetails);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name that does not exist is returned as it is, unless the file must exist.
    box.setFileMode(dialog.file_must_exist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    box.setDirectory(QDir::currentPath());
    if (!dialog.title.empty()) box.setWindowTitle(qstring(dialog.title));
    if (!dialog.button.empty()) box.setLabelText(QFileDialog::Accept, qstring(dialog.button));
    // Names made on Windows differ in case only: "*.TXT" must list "kanji1.txt" too.
    box.setFilter(box.filter() & ~QDir::CaseSensitive);
    const QStringList filters = name_filters(dialog);
    if (!filters.isEmpty()) {
        box.setNameFilters(filters);
        const int index = std::clamp(dialog.filter_index - 1, 0, int(filters.size()) - 1);
        box.selectNameFilter(filters[index]);
    }
    if (run_modal([&] { return box.exec(); }) != QDialog::Accepted) return std::nullopt;
    const QStringList chosen = box.selectedFiles();
    if (chosen.isEmpty()) return std::nullopt;
    // The Windows dialog leaves the process in the chosen file's folder.
    QDir::setCurrent(QFileInfo(chosen.first()).absolutePath());
    return QFile::encodeName(chosen.first()).toStdString();
}

} // namespace toolkit::qt
