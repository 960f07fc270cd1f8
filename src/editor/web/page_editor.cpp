#include "editor/web/page_editor.hpp"

#include <cstdint>
#include <emscripten.h>
#include <filesystem>

#include "editor/edit_form.hpp"
#include "editor/worksheet.hpp"

// The page's side is editor.js (soranika.editor, see src/app/web/bridge.js).
// clang-format off
EM_JS(int, js_asked_for_editor, (), { return soranika.editor.askedFor() ? 1 : 0; });
EM_JS(void, js_announce, (int editing), { soranika.editor.modeChanged(!!editing); });
EM_JS(void, js_saved, (const char* path), { soranika.editor.saved(UTF8ToString(path)); });
EM_JS(void, js_worksheet_picture, (int index, const std::uint32_t* pixels, int w, int h), {
    soranika.editor.worksheetPicture(index, HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h), w, h);
});
EM_JS(void, js_print_worksheet, (const char* html), {
    soranika.editor.printWorksheet(UTF8ToString(html));
});
// clang-format on

namespace editor::web {

namespace {
constexpr const char* kDemoFolder = "/demo/";
}

bool asked_for() {
    return js_asked_for_editor() != 0;
}

void announce(bool editing) {
    js_announce(editing);
}

std::unique_ptr<Editor> start(toolkit::web::WebPlatform& platform) {
    auto e = std::make_unique<Editor>(platform);
    if (!std::filesystem::exists(e->media_folder + "mascot.bmp")) e->media_folder = kDemoFolder;
    e->on_saved = [](const std::string& path) { js_saved(path.c_str()); };
    e->on_print = [](const Worksheet& sheet) {
        for (std::size_t i = 0; i < sheet.pictures.size(); ++i) {
            const media::Picture& p = sheet.pictures[i];
            js_worksheet_picture(int(i), p.pixels.data(), p.stored_width, p.stored_height);
        }
        js_print_worksheet(sheet.html.c_str());
    };
    e->app.start();
    return e;
}

bool unsaved(const Editor& e) {
    return !e.app.terminated() && e.document.modified();
}

} // namespace editor::web
