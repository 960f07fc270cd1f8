// The browser program's entry: the page backend with the help window, and either the program
// object or the question-set editor, started in the page's start folder (the bundled demo folder,
// a class page's folder, or a folder the visitor chose and the page copied in). The page's bar
// switches between the two. An address with a link (#...) starts the program with the link's set
// loaded.
#include <emscripten.h>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/program.hpp"
#include "editor/web/page_editor.hpp"
#include "help/web/help_window.hpp"
#include "setlink/link.hpp"
#include "setlink/set_files.hpp"
#include "state/main_window.hpp"
#include "toolkit/web/platform.hpp"

// The page's side is folders.js and links.js (soranika.folders, soranika.links; see
// src/app/web/bridge.js).
// clang-format off
EM_JS(int, js_start_folder, (char* out, int size),
      { return stringToUTF8(soranika.folders.homeFolder(), out, size); });
EM_JS(int, js_link_in_address, (), { return soranika.links.inAddress() ? 1 : 0; });
EM_JS(void, js_link_opened, (const char* folder, const char* names),
      { soranika.links.opened(UTF8ToString(folder), UTF8ToString(names).split('\n')); });
EM_JS(void, js_link_refused, (const char* message),
      { soranika.links.refused(UTF8ToString(message)); });
// clang-format on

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

// The page's start folder: the demo folder, or the folder of a class page.
std::string start_folder() {
    char buffer[4096];
    const int length = js_start_folder(buffer, int(sizeof buffer));
    return length > 0 ? std::string(buffer, std::size_t(length)) : "/demo";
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

// Opens a link's fragment (the address after its "#"), read as input from anyone by setlink: the
// set and its attachments are written into the start folder, the program starts afresh there,
// and the set is loaded by 「もんだいえらび」 itself, its file dialog answered with the set, so
// that its first question is on the screen. A link that cannot be opened is said in the page's
// bar and the program starts in the start folder without it. Nothing when the page may not start
// anew now.
EMSCRIPTEN_KEEPALIVE void soranika_open_link(const char* fragment) {
    if (!soranika_may_start()) return;
    const std::string folder = start_folder();
    const setlink::OpenedLink opened = setlink::read_fragment(fragment);
    const std::string set_path = opened.error == setlink::LinkError::None
                                     ? setlink::write_entries(folder, opened.entries)
                                     : "";
    if (set_path.empty()) {
        js_link_refused(opened.error == setlink::LinkError::None
                            ? "この リンクの もんだいを ページに おけませんでした。"
                            : setlink::message(opened).c_str());
        start_in(folder, false);
        return;
    }
    std::string names;
    for (const setlink::Entry& entry : opened.entries)
        names += (names.empty() ? "" : "\n") + entry.name;
    js_link_opened(folder.c_str(), names.c_str());
    start_in(folder, false);
    platform().answer_next_dialog(set_path);
    g_program->Form1->Button4.user_click();
}

// Whether leaving the page now would lose edits (the page asks the browser to confirm).
EMSCRIPTEN_KEEPALIVE int soranika_unsaved() {
    return g_editor && editor::web::unsaved(*g_editor) ? 1 : 0;
}

} // extern "C"

int main() {
    help::web::connect(platform());
    // A link in the address is opened by the page once the program is up (soranika_open_link).
    if (js_link_in_address()) return 0;
    start_in(start_folder(), editor::web::asked_for());
    return 0; // the page's events drive the program from now on
}
