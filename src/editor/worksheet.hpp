#pragma once
// 「いんさつ」: the set as a worksheet to print (its title, a line for the child's name, and each
// question numbered, with its picture, its three choices and room to write the answer) and,
// from a new page, its answer sheet. The editor lays both out as one HTML document for A4
// paper; printing it belongs to each platform (Qt's print support on the desktop, the
// browser's own print in the page), which Editor::on_print stands for.
#include <string>
#include <vector>

#include "media/picture.hpp"

namespace editor {

class Editor;

struct Worksheet {
    std::string title; // UTF-8: the print job's name
    // UTF-8 HTML that Qt's rich text and a browser lay out alike. The N-th picture stands in it
    // as <img src="picture:N">, at its size in CSS pixels.
    std::string html;
    std::vector<media::Picture> pictures;
};

// The source's prefix for a picture in Worksheet::html.
inline constexpr const char* kWorksheetPicture = "picture:";

// The worksheet of the set as it stands in the editor (saved or not). A picture is shown as the
// program shows it, in the picture box's size; one that cannot be shown is named in its place
// with the reason. `fonts`: whether metafile text can be drawn (the platform has fonts).
Worksheet make_worksheet(const Editor& e, bool fonts);

// Makes the worksheet and hands it to Editor::on_print.
void PrintClick(Editor& e);

} // namespace editor
