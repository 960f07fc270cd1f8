#pragma once
// 「リンクをつくる」: a link that carries the saved set and the attachments it names, and its QR
// code picture, handed to the window's owner to show (a dialog on the desktop, a box on the
// page) with the link's text under the picture and a button that copies it. The editor makes
// the offer; showing it and the clipboard belong to each platform.
#include <string>
#include <vector>

namespace editor {

class Editor;

struct LinkOffer {
    bool fits = false;   // false: the set is too large for a link (`message` says so)
    std::string link;    // UTF-8
    std::string qr_bmp;  // the code as a BMP; empty when the link is too long for a code
    std::string message; // UTF-8: what to tell the teacher beside the link, or instead
    std::vector<std::string> left_out; // attachments that do not travel (UTF-8 names)
};

// Makes the offer for the set as saved and hands it to Editor::on_link. Raises toolkit::Error
// when there is nothing to link yet: no page address, no saved set, or unsaved edits.
void LinkClick(Editor& e);

// The page address links begin with on the desktop: SORANIKA_PAGE_ADDRESS, else the first line
// of ~/.config/soranika/page-address; empty when neither is set.
std::string desktop_page_address();

} // namespace editor
