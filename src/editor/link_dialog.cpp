// The desktop's box for a link that carries a set.
#include "editor/link_dialog.hpp"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/link.hpp"

namespace editor {

namespace {

// The length is passed explicitly, so the conversion does not depend on a terminating zero.
QString utf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// Builds only the parts the offer has, then blocks in exec until the box is closed. The widgets
// made with new are children of the dialog, which deletes them when it goes out of scope.
void show_link_dialog(QWidget* parent, const LinkOffer& offer) {
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("リンクをつくる"));
    auto* layout = new QVBoxLayout(&dialog);
    if (!offer.qr_bmp.empty()) {
        auto* picture = new QLabel(&dialog);
        picture->setObjectName(QStringLiteral("QrCode"));
        // The picture is decoded straight from the bytes in memory. Naming the format spares Qt
        // from guessing it.
        picture->setPixmap(QPixmap::fromImage(QImage::fromData(
            reinterpret_cast<const uchar*>(offer.qr_bmp.data()), int(offer.qr_bmp.size()), "BMP")));
        picture->setAlignment(Qt::AlignCenter);
        layout->addWidget(picture);
    }
    if (offer.fits) {
        // A long link breaks anywhere: base64 has no spaces to break at.
        auto* text = new QPlainTextEdit(utf8(offer.link), &dialog);
        text->setObjectName(QStringLiteral("LinkText"));
        text->setReadOnly(true);
        text->setWordWrapMode(QTextOption::WrapAnywhere);
        text->setFixedSize(480, 72);
        layout->addWidget(text);
    }
    if (!offer.message.empty()) {
        auto* message = new QLabel(utf8(offer.message), &dialog);
        message->setWordWrap(true);
        message->setMaximumWidth(480);
        layout->addWidget(message);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &dialog);
    // The action role leaves the box open after a press, so the teacher sees the button's new text
    // and can copy again.
    if (offer.fits) {
        QPushButton* copy =
            buttons->addButton(QStringLiteral("リンクを コピー"), QDialogButtonBox::ActionRole);
        copy->setObjectName(QStringLiteral("CopyButton"));
        const QString link = utf8(offer.link);
        // The link is captured by value, already converted. The dialog is the connection's
        // context, so the connection ends with it.
        QObject::connect(copy, &QPushButton::clicked, &dialog, [copy, link] {
            QApplication::clipboard()->setText(link);
            copy->setText(QStringLiteral("コピーしました"));
        });
    }
    // Close has the reject role, so the button box only emits rejected; without this connection
    // pressing it would not close the dialog.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog.exec();
}

} // namespace editor
