/*
 * Joins the editor to the page's script in both directions. Small EM_JS functions pass strings and
 * pixels as addresses in the program's memory, and start() puts them behind the editor's
 * callbacks, so that a save, a print or a link offer ends as a call into soranika.editor.
 */
#include "editor/web/page_editor.hpp"

#include <cstdint>
#include <emscripten.h>
#include <filesystem>

#include "editor/edit_form.hpp"
#include "editor/link.hpp"
#include "editor/worksheet.hpp"

// The page's side is editor.js (soranika.editor, see src/app/web/bridge.js).
// clang-format off
EM_JS(int, js_asked_for_editor, (), { return soranika.editor.askedFor() ? 1 : 0; });
EM_JS(void, js_announce, (int editing), { soranika.editor.modeChanged(!!editing); });
EM_JS(void, js_saved, (const char* path), { soranika.editor.saved(UTF8ToString(path)); });
// `pixels` is a byte address, and shifting it by 2 gives its index in HEAPU32. subarray is a view
// of the program's memory, not a copy, so it holds good only while the picture does.
EM_JS(void, js_worksheet_picture, (int index, const std::uint32_t* pixels, int w, int h), {
    soranika.editor.worksheetPicture(index, HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h), w, h);
});
EM_JS(void, js_print_worksheet, (const char* html), {
    soranika.editor.printWorksheet(UTF8ToString(html));
});
EM_JS(int, js_page_address, (char* out, int size),
      { return stringToUTF8(soranika.editor.pageAddress(), out, size); });
// Unlike the worksheet's pixels, the QR bytes are copied by slice and outlive the offer.
EM_JS(void, js_show_link, (const char* link, const void* qr, int qr_size, const char* message),
      { soranika.editor.showLink(UTF8ToString(link), HEAPU8.slice(qr, qr + qr_size),
                                 UTF8ToString(message)); });
// clang-format on

namespace editor::web {

namespace {
constexpr const char* kDemoFolder = "/demo/";

// The address the page is served from, without its query or fragment: links begin with it.
std::string page_address() {
    // stringToUTF8 writes at most 8191 bytes and a terminator, and returns the length without it;
    // resize then cuts the unused zeros.
    std::string out(8192, '\0');
    const int length = js_page_address(out.data(), int(out.size()));
    out.resize(length > 0 ? std::size_t(length) : 0);
    return out;
}
} // namespace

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
        // Pictures go first, each with the index N by which the HTML names it as picture:N.
        for (std::size_t i = 0; i < sheet.pictures.size(); ++i) {
            const media::Picture& p = sheet.pictures[i];
            js_worksheet_picture(int(i), p.pixels.data(), p.stored_width, p.stored_height);
        }
        js_print_worksheet(sheet.html.c_str());
    };
    e->link_address = page_address();
    e->on_link = [](const LinkOffer& offer) {
        // A link that does not fit goes as an empty string, while its message is still passed on.
        js_show_link(offer.fits ? offer.link.c_str() : "", offer.qr_bmp.data(),
                     int(offer.qr_bmp.size()), offer.message.c_str());
    };
    e->app.start();
    return e;
}

bool unsaved(const Editor& e) {
    return !e.app.terminated() && e.document.modified();
}

} // namespace editor::web
