// The functions the page calls when the user acts or a timer ticks. Each reaches the model
// through the platform's entry points, exactly as the Qt backend's slots do.
#include "toolkit/web/exports.hpp"

#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "files/input_file.hpp"
#include "media/picture.hpp"

#include "toolkit/web/platform.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#define EMSCRIPTEN_KEEPALIVE // built natively, for the tests that play the page's part
#endif

using toolkit::web::WebPlatform;

namespace {

// The message of the last picture that soranika_decode_picture could not decode.
std::string& decode_message() {
    static std::string message;
    return message;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void soranika_pressed(int form_id) {
    if (WebPlatform* p = WebPlatform::current()) p->pressed(form_id);
}

EMSCRIPTEN_KEEPALIVE void soranika_close(int form_id) {
    if (WebPlatform* p = WebPlatform::current()) p->close_requested(form_id);
}

// A key chord in the page's active window: the key as a virtual-key code (toolkit::KeyChord),
// the modifiers as 1 Ctrl (or Command), 2 Shift, 4 Alt. Answers 1 when a shortcut took it.
EMSCRIPTEN_KEEPALIVE int soranika_key(int form_id, int key, int modifiers) {
    WebPlatform* p = WebPlatform::current();
    const toolkit::KeyChord chord{key, (modifiers & 1) != 0, (modifiers & 2) != 0,
                                  (modifiers & 4) != 0};
    return p != nullptr && p->key(form_id, chord) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void soranika_click(int control_id) {
    if (WebPlatform* p = WebPlatform::current()) p->clicked(control_id);
}

EMSCRIPTEN_KEEPALIVE void soranika_select(int control_id, int index) {
    if (WebPlatform* p = WebPlatform::current()) p->selected(control_id, index);
}

// A key pressed in a box with a key filter; answers whether the box takes it (0: the page drops
// it). With Ctrl (or the Mac's Command) held, a letter reaches the filter as Windows hands it to
// an edit box, as its control character (Ctrl+A as 1), which is an editing key; any other key
// with Ctrl is a shortcut that types nothing, so no filter sees it.
EMSCRIPTEN_KEEPALIVE int soranika_spin_key(int control_id, int key, int ctrl) {
    if (ctrl) {
        const bool letter = (key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z');
        if (!letter) return 1;
        key &= 0x1F;
    }
    WebPlatform* p = WebPlatform::current();
    return p != nullptr && p->spin_key(control_id, static_cast<char32_t>(key)) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void soranika_type(int control_id, const char* utf8) {
    if (WebPlatform* p = WebPlatform::current()) p->typed(control_id, utf8);
}

EMSCRIPTEN_KEEPALIVE void soranika_spin_step(int control_id, int delta) {
    if (WebPlatform* p = WebPlatform::current()) p->spin_stepped(control_id, delta);
}

EMSCRIPTEN_KEEPALIVE void soranika_spin_leave(int control_id) {
    if (WebPlatform* p = WebPlatform::current()) p->spin_left(control_id);
}

EMSCRIPTEN_KEEPALIVE void soranika_tick(int timer_id) {
    if (WebPlatform* p = WebPlatform::current()) p->ticked(timer_id);
}

// The control's hint as the page should show it now (empty: none), with the application's
// hint colour and pause as "#rrggbb pause text".
EMSCRIPTEN_KEEPALIVE const char* soranika_hint(int control_id) {
    static std::string answer;
    answer.clear();
    const WebPlatform* p = WebPlatform::current();
    const toolkit::Application* app = p != nullptr ? p->app_of(control_id) : nullptr;
    if (app == nullptr) return "";
    const std::string hint = p->hint_of(control_id);
    if (hint.empty()) return "";
    const auto& settings = app->hints();
    char color[8];
    std::snprintf(color, sizeof color, "#%02x%02x%02x", settings.color.r, settings.color.g,
                  settings.color.b);
    answer = std::string(color) + " " + std::to_string(settings.pause_ms) + " " + hint;
    return answer.c_str();
}

// Decodes a picture file of the page's file system as a picture box of width x height pixels
// would (the picture's top-left part at its own size), or whole where they are 0 or left out,
// so that the decoders can be checked and timed in the page itself. format is a
// media::PictureFormat. The answer is the width, the height and then the straight 0xAARRGGBB
// pixels; null when the file cannot be read or decoded, with the message in
// soranika_decode_message().
EMSCRIPTEN_KEEPALIVE const std::uint32_t* soranika_decode_picture(const char* path, int format,
                                                                  int width, int height) {
    static std::vector<std::uint32_t> answer;
    answer.clear();
    decode_message().clear();
    if (format < int(media::PictureFormat::Bmp) || format > int(media::PictureFormat::Jpeg))
        return nullptr;
    const std::string bytes = files::InputFile(path).read_all().value_or("");
    try {
        constexpr int kWhole = 16384;
        const auto side = [](int n) { return n > 0 && n < kWhole ? n : kWhole; };
        const media::Picture p =
            media::decode_picture(media::PictureFormat(format), bytes, side(width), side(height),
                                  media::MetafileText::Draw);
        answer.reserve(p.pixels.size() + 2);
        answer.push_back(std::uint32_t(p.stored_width));
        answer.push_back(std::uint32_t(p.stored_height));
        answer.insert(answer.end(), p.pixels.begin(), p.pixels.end());
        return answer.data();
    } catch (const media::DecodeError& e) {
        decode_message() = e.what();
        return nullptr;
    }
}

EMSCRIPTEN_KEEPALIVE const char* soranika_decode_message() {
    return decode_message().c_str();
}

} // extern "C"
