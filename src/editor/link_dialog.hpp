#pragma once
// The desktop's box for a link that carries a set: the QR code picture, the link's text under
// it, a button that copies the link, and what the editor has to say about it. Qt only.
class QWidget;

namespace editor {

struct LinkOffer;

void show_link_dialog(QWidget* parent, const LinkOffer& offer);

} // namespace editor
