// The browser program's entry: the page backend with the help window, and either the program
// object or the question-set editor, started in the page's start folder (the bundled demo folder,
// or a folder the visitor chose and the page copied in). The page's bar switches between the two.
#include <emscripten.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program.hpp"
#include "editor/web/page_editor.hpp"
#include "help/web/help_window.hpp"
#include "toolkit/web/platform.hpp"

namespace {

toolkit::web::WebPlatform& platform() {
    static toolkit::web::WebPlatform instance;
    return instance;
}

std::string g_folder = "/demo";
std::unique_ptr<app::Program> g_program;
std::unique_ptr<editor::Editor> g_editor;

void start_in(const std::string& folder, bool editing) {
    // The old windows go first: their peers let go of the model before it is freed.
    platform().detach_all();
    g_program.reset();
    g_editor.reset();
    g_folder = folder;
    (void)::chdir(folder.c_str());
    editor::web::announce(editing);
    if (editing) {
        g_editor = editor::web::start(platform());
        return;
    }
    g_program = std::make_unique<app::Program>(platform());
    g_program->app.start();
}

} // namespace

extern "C" {

// Whether the page may start afresh now: not while a box is open, since the stack is waiting
// for it, nor while the editor holds unsaved edits. Asked before soranika_start, whose call
// returns early when the start stops at a box of its own (an error box over a folder without
// its pictures), before it could say anything.
EMSCRIPTEN_KEEPALIVE int soranika_may_start() {
    return platform().waiting() || (g_editor && editor::web::unsaved(*g_editor)) ? 0 : 1;
}

// Starts afresh in another folder of the page's file system, the program or the editor as
// now; nothing when it may not.
EMSCRIPTEN_KEEPALIVE void soranika_start(const char* folder) {
    if (!soranika_may_start()) return;
    start_in(folder, g_editor != nullptr);
}

// Puts the editor (1) or the program (0) on the page, in the same folder. Leaving the editor
// over unsaved edits asks first, and may stay.
EMSCRIPTEN_KEEPALIVE void soranika_switch(int editing) {
    if (platform().waiting() || (g_editor != nullptr) == (editing != 0)) return;
    if (g_editor && !editor::may_leave(*g_editor)) return;
    start_in(g_folder, editing != 0);
}

// Whether leaving the page now would lose edits (the page asks the browser to confirm).
EMSCRIPTEN_KEEPALIVE int soranika_unsaved() {
    return g_editor && editor::web::unsaved(*g_editor) ? 1 : 0;
}

} // extern "C"

int main() {
    help::web::connect(platform());
    start_in("/demo", editor::web::asked_for());
    return 0; // the page's events drive the program from now on
}
