#pragma once
// The editor on the page's desktop: the same editor on the page backend, each saved set handed
// to the page (which offers it as a download and brings the visitor's kept folder up to date).
#include <memory>

#include "editor/editor.hpp"
#include "toolkit/web/platform.hpp"

namespace editor::web {

// Whether the page's address asks for the editor (`?editor`) rather than the program.
bool asked_for();

// Makes the editor in the current folder and shows its window. The program it tries questions
// in takes its pictures and sounds from that folder, or from the demo folder when it has none.
std::unique_ptr<Editor> start(toolkit::web::WebPlatform& platform);

// Tells the page whether the editor or the program is on its desktop now (its bar's button).
void announce(bool editing);

// Unsaved edits in an editor still running.
bool unsaved(const Editor& e);

} // namespace editor::web
