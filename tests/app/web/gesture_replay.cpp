// Gesture runs on the page: the kept regression runs and seeded runs played through the page's
// own elements with DOM events (replay.js), and after every gesture each element compared with
// its control as the page draws it. A difference is a fault of the page backend. The browser
// test (tests/web/replay.test.mjs) loads this program in a page of its own and calls
// soranika_replay for each run.
#include <emscripten.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/program.hpp"
#include "help/web/help_window.hpp"
#include "invariants.hpp"
#include "player.hpp"
#include "screen.hpp"
#include "scripted_boxes.hpp"
#include "state/main_window.hpp"
#include "toolkit/web/control_peer.hpp"
#include "toolkit/web/platform.hpp"
#include "world.hpp"

// The page side: gestures as DOM events, and the differences between the page and the model
// (one line each) from what the model says (JSON).
// clang-format off
EM_JS(void, js_gesture, (const char* what, const char* form, const char* name, const char* arg), {
    const fault = SoranikaReplay.gesture(UTF8ToString(what), UTF8ToString(form), UTF8ToString(name),
                                         UTF8ToString(arg));
    if (fault) SoranikaReplay.faults.push(fault);
});
EM_JS(void, js_compare, (const char* json), {
    SoranikaReplay.faults.push(...SoranikaReplay.compare(JSON.parse(UTF8ToString(json))));
});
EM_JS(void, js_compare_picture, (const char* form, const char* name, const void* pixels, int w, int h), {
    const fault = SoranikaReplay.comparePicture(UTF8ToString(form), UTF8ToString(name),
                                                HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h), w, h);
    if (fault) SoranikaReplay.faults.push(fault);
});
EM_JS(void, js_fault, (const char* text), { SoranikaReplay.faults.push(UTF8ToString(text)); });
// clang-format on

namespace {

namespace fs = std::filesystem;
using toolkit::Kind;

// The page's windows with the two modal boxes answered by script, so that a run never waits.
using ScriptedPlatform = gestures::ScriptedBoxes<toolkit::web::WebPlatform>;

// Presses, keys and focus moves go to the page's elements as the browser delivers them, so
// the page's own listeners route them to the model.
class PageScreen final : public gestures::Screen {
public:
    explicit PageScreen(ScriptedPlatform& platform) : m_platform(platform) {}
    void press(toolkit::Button& button) override { gesture("press", button); }
    void press(toolkit::CheckBox& box) override { gesture("press", box); }
    void press(toolkit::Memo& memo) override { gesture("press", memo); }
    void press_close_box(toolkit::Form& form) override {
        js_gesture("close", form.name().c_str(), "", "");
    }
    void activate(toolkit::Form& form) override {
        js_gesture("activate", form.name().c_str(), "", "");
    }
    void select(toolkit::RadioGroup& group, int index) override {
        gesture("select", group, std::to_string(index));
    }
    void key(toolkit::SpinEdit& spin, char32_t key) override {
        gesture("key", spin,
                key == 8      ? "Backspace"
                : key == '\r' ? "Enter"
                              : std::string(1, char(key)));
    }
    // Select all (Ctrl+A) and paste over it, as a user replaces the whole text.
    void paste(toolkit::SpinEdit& spin, const text::Sjis& text) override {
        gesture("paste", spin, text::to_utf8(text));
    }
    void step(toolkit::SpinEdit& spin, int delta) override {
        gesture("step", spin, std::to_string(delta));
    }
    void leave(toolkit::SpinEdit& spin) override { gesture("leave", spin); }
    void tick(toolkit::Timer& timer) override { timer.elapse(); }
    void answer_dialog(std::optional<std::string> path, std::function<void()> while_open) override {
        m_platform.dialogs.emplace_back(std::move(path), std::move(while_open));
    }
    void while_next_error_box(std::function<void()> action) override {
        m_platform.box_actions.push_back(std::move(action));
    }
    std::size_t error_boxes() const override { return m_platform.boxes.size(); }
    text::Sjis error_box_caption(std::size_t i) const override {
        return m_platform.boxes[i].caption;
    }
    text::Sjis error_box_text(std::size_t i) const override { return m_platform.boxes[i].text; }

private:
    static void gesture(const char* what, toolkit::Control& c, const std::string& arg = {}) {
        js_gesture(what, c.form().name().c_str(), c.name().c_str(), arg.c_str());
    }
    ScriptedPlatform& m_platform;
};

std::string json(const std::string& s) {
    std::string out = "\"";
    for (const unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c < 0x20) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
            out += buffer;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A text of the model (code page 932) as the page shows it.
std::string sjson(const text::Sjis& s) {
    return json(text::to_utf8(s));
}

std::string sjson(const std::vector<text::Sjis>& lines) {
    std::string out = "[";
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "," : "") + sjson(lines[i]);
    return out + "]";
}

bool shown_in_model(const toolkit::Control& control) {
    for (const toolkit::Control* c = &control; c != nullptr; c = c->parent())
        if (!c->visible()) return false;
    return control.kind() != Kind::MediaPlayer && control.kind() != Kind::DirectoryListBox;
}

// What a control shows of its own: text, caption, lines, rows, tick or choice.
std::string content(const toolkit::Control& c) {
    switch (c.kind()) {
    case Kind::Label:
        return ",\"caption\":" + sjson(static_cast<const toolkit::Label&>(c).caption());
    case Kind::Button:
    case Kind::BitButton:
        return ",\"caption\":" + sjson(static_cast<const toolkit::Button&>(c).caption());
    case Kind::Panel:
        return ",\"caption\":" + sjson(static_cast<const toolkit::Panel&>(c).caption());
    case Kind::CheckBox: {
        const auto& box = static_cast<const toolkit::CheckBox&>(c);
        return ",\"caption\":" + sjson(box.caption()) +
               ",\"checked\":" + (box.checked() ? "true" : "false");
    }
    case Kind::Edit: {
        const auto& edit = static_cast<const toolkit::Edit&>(c);
        return ",\"text\":" + (edit.exact().empty() ? sjson(edit.text()) : json(edit.exact()));
    }
    case Kind::Memo: {
        std::string all;
        const auto& lines = static_cast<const toolkit::Memo&>(c).lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            all += (i ? "\n" : "") + text::to_utf8(lines[i]);
        return ",\"text\":" + json(all);
    }
    case Kind::SpinEdit:
        return ",\"text\":" + sjson(static_cast<const toolkit::SpinEdit&>(c).text());
    case Kind::ListBox: {
        const auto& list = static_cast<const toolkit::ListBox&>(c);
        return ",\"items\":" + sjson(list.items()) +
               ",\"index\":" + std::to_string(list.item_index());
    }
    case Kind::RadioGroup: {
        const auto& group = static_cast<const toolkit::RadioGroup&>(c);
        return ",\"caption\":" + sjson(group.caption()) + ",\"items\":" + sjson(group.items()) +
               ",\"index\":" + std::to_string(group.item_index());
    }
    default:
        return {};
    }
}

// The model's windows as the page must draw them, for replay.js's comparison.
std::string model_json(const app::Program& p) {
    const toolkit::Form* active = p.app.active_form();
    std::string out =
        "{\"active\":" + json(active != nullptr ? active->name() : "") + ",\"forms\":[";
    bool first_form = true;
    for (const toolkit::Form* form : p.app.forms()) {
        out += (first_form ? "" : ",") + std::string("{\"name\":") + json(form->name()) +
               ",\"visible\":" + (form->visible() ? "true" : "false") +
               ",\"caption\":" + sjson(form->caption()) + ",\"controls\":[";
        first_form = false;
        bool first = true;
        for (const toolkit::Control* c : form->controls()) {
            if (c->kind() == Kind::MediaPlayer || c->kind() == Kind::DirectoryListBox) continue;
            const toolkit::Rect& r = c->bounds();
            out += (first ? "" : ",") + std::string("{\"name\":") + json(c->name()) +
                   ",\"shown\":" + (shown_in_model(*c) ? "true" : "false") +
                   ",\"enabled\":" + (c->enabled() ? "true" : "false") + ",\"bounds\":[" +
                   std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                   std::to_string(r.width) + "," + std::to_string(r.height) + "]" +
                   ",\"font\":" + std::to_string(c->font().height) +
                   ",\"color\":" + json(toolkit::web::css_color(c->font().color)) + content(*c) +
                   "}";
            first = false;
        }
        out += "]}";
    }
    return out + "]}";
}

// Each picture box's canvas against its picture, pixel for pixel.
void compare_pictures(const app::Program& p) {
    for (const toolkit::Form* form : p.app.forms()) {
        if (!form->visible()) continue;
        for (const toolkit::Control* c : form->controls()) {
            if (c->kind() != Kind::PictureBox || !shown_in_model(*c)) continue;
            const auto& picture = static_cast<const toolkit::PictureBox&>(*c).picture();
            if (picture && !picture->empty())
                js_compare_picture(form->name().c_str(), c->name().c_str(), picture->pixels.data(),
                                   picture->stored_width, picture->stored_height);
            else
                js_compare_picture(form->name().c_str(), c->name().c_str(), nullptr, 0, 0);
        }
    }
}

// Plays one run's bytes on a fresh program; `limit` gestures at most; `may_end` whether the
// gestures that end the program are played (a seeded run leaves them out to get far, and ends
// with the main window's close box).
void play(const std::uint8_t* data, std::size_t size, int limit, bool may_end) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    gestures::Bytes bytes(data, size);
    const fs::path home = fs::current_path();
    gestures::World world(fs::temp_directory_path() / "soranika-replay", bytes);
    fs::current_path(world.start_folder());
    {
        ScriptedPlatform platform;
        help::web::connect(platform);
        auto owned = std::make_unique<app::Program>(platform);
        app::Program& program = *owned;
        program.app.start();
        PageScreen screen(platform);
        gestures::Checker checker(program, screen,
                                  [](const std::string& rule, const std::string& detail) {
                                      js_fault(("rule " + rule + ": " + detail).c_str());
                                  });
        gestures::Player player(program, screen, world, checker);
        int played = 0;
        player.after_each = [&] {
            ++played;
            if (program.app.terminated()) return;
            EM_ASM({ SoranikaReplay.gestureDone($0, UTF8ToString($1)); }, played,
                   player.log().back().c_str());
            js_compare(model_json(program).c_str());
            compare_pictures(program);
        };
        player.may_end = may_end;
        player.play(bytes, limit);
        if (!may_end && !program.app.terminated()) {
            screen.press_close_box(*program.Form1);
            if (!program.app.terminated())
                js_fault("the main window's close box did not end the program");
        }
        // The peers let go of the model before it is freed, as the page's start does.
        platform.detach_all();
        owned.reset();
    }
    fs::current_path(home);
}

} // namespace

extern "C" {

// A kept run, as the headless regression test plays it.
EMSCRIPTEN_KEEPALIVE void soranika_replay_bytes(const std::uint8_t* data, int size) {
    play(data, static_cast<std::size_t>(size), 300, true);
}

// A seeded run, as the real-window replay plays it.
EMSCRIPTEN_KEEPALIVE void soranika_replay_seed(unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(700);
    for (auto& byte : bytes) byte = static_cast<std::uint8_t>(random());
    play(bytes.data(), bytes.size(), 80, false);
}

} // extern "C"

int main() {
    return 0; // the test page calls the exports
}
