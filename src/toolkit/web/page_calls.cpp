/*
 * Carries calls from C++ to the page's JavaScript object. Each function of the page namespace
 * flattens its strings and boxes into pointers and integers for a js_ bridge, which decodes them
 * again and calls the matching method of soranika.page. The plain bridges return as soon as that
 * method does. Those made with EM_ASYNC_JS suspend the C++ caller until the page's promise
 * settles, and may bring back an answer.
 */
#include "toolkit/web/page_calls.hpp"

#include <emscripten.h>
#include <vector>

// Thin bridges: every EM_JS body only hands its arguments to the page object. The bodies are
// JavaScript, which clang-format would take apart.
// clang-format off
EM_JS(void, js_create_form,
      (int id, const char* name, const char* caption, int l, int t, int w, int h, const char* color,
       const char* font),
      {
          soranika.page.createForm(id, UTF8ToString(name), UTF8ToString(caption), l, t, w, h,
                                  UTF8ToString(color), UTF8ToString(font));
      });
// A C++ bool crosses as the integer 0 or 1; the double negation makes it a real JavaScript boolean
// again.
EM_JS(void, js_show_form, (int id, int visible), { soranika.page.showForm(id, !!visible); });
EM_JS(void, js_stack_forms, (const char* ids, int active),
      { soranika.page.stackForms(UTF8ToString(ids), active); });
EM_JS(void, js_create_control,
      (int id, int form, int parent, const char* kind, const char* name, int l, int t, int w,
       int h),
      {
          soranika.page.createControl(id, form, parent, UTF8ToString(kind), UTF8ToString(name), l, t,
                                     w, h);
      });
EM_JS(void, js_set_text, (int id, const char* property, const char* value),
      { soranika.page.setText(id, UTF8ToString(property), UTF8ToString(value)); });
EM_JS(void, js_set_flag, (int id, const char* property, int value),
      { soranika.page.setFlag(id, UTF8ToString(property), !!value); });
EM_JS(void, js_set_number, (int id, const char* property, int value),
      { soranika.page.setNumber(id, UTF8ToString(property), value); });
// The pointer is a byte address while HEAPU32 counts 32-bit words, hence the shift by 2. A 2 x 3
// picture at address 4096 covers words 1024 up to, but not including, 1030. subarray makes a view
// of the program's memory and copies nothing, so the pixels hold only while the caller's buffer
// lives.
EM_JS(void, js_set_picture, (int id, const void* pixels, int w, int h),
      { soranika.page.setPicture(id, HEAPU32.subarray(pixels >> 2, (pixels >> 2) + w * h), w, h); });
EM_JS(void, js_start_timer, (int id, int interval), { soranika.page.startTimer(id, interval); });
EM_JS(void, js_stop_timer, (int id), { soranika.page.stopTimer(id); });
// The promise is not awaited, so C++ runs on with the box still open. Both strings are decoded
// before the page is called, so the caller may free them straight afterwards.
EM_JS(void, js_error_box_no_wait, (const char* caption, const char* text),
      { soranika.page.errorBox(UTF8ToString(caption), UTF8ToString(text)); });
EM_JS(void, js_beep, (), { soranika.page.beep(); });
EM_JS(void, js_program_ended, (), { soranika.page.programEnded(); });
EM_JS(void, js_clear, (), { soranika.page.clear(); });
// Awaiting needs a build with Emscripten's stack suspension (Asyncify or JSPI). Other entry points
// may be called from the page in the meantime.
EM_ASYNC_JS(void, js_error_box_wait, (const char* caption, const char* text),
            { await soranika.page.errorBox(UTF8ToString(caption), UTF8ToString(text)); });
// The labels must be valid JSON, since JSON.parse throws on anything else.
EM_ASYNC_JS(int, js_ask_wait, (const char* caption, const char* text, const char* buttons),
            {
                return await soranika.page.ask(UTF8ToString(caption), UTF8ToString(text),
                                              JSON.parse(UTF8ToString(buttons)));
            });
// Writes the chosen path into `out` (room bytes); returns its length, or -1 when cancelled.
EM_ASYNC_JS(int, js_open_dialog_wait,
            (const char* folder, const char* filters, int index, int must_exist,
             const char* labels, char* out, int room),
            {
                const chosen = await soranika.page.openDialog(
                    UTF8ToString(folder), JSON.parse(UTF8ToString(filters)), index, !!must_exist,
                    JSON.parse(UTF8ToString(labels)));
                if (chosen === null) return -1;
                if (lengthBytesUTF8(chosen) + 1 > room) return -1;
                stringToUTF8(chosen, out, room);
                return lengthBytesUTF8(chosen);
            });
// clang-format on

namespace toolkit::web::page {

// The c_str() pointers need to last only for the call, because the bridge turns them into
// JavaScript strings before it returns.
void create_form(int id, const std::string& name, const std::string& caption, Box outer,
                 const std::string& css_color, const std::string& css_font) {
    js_create_form(id, name.c_str(), caption.c_str(), outer.left, outer.top, outer.width,
                   outer.height, css_color.c_str(), css_font.c_str());
}

void show_form(int id, bool visible) {
    js_show_form(id, visible);
}

void stack_forms(const std::string& ids_back_to_front, int active) {
    js_stack_forms(ids_back_to_front.c_str(), active);
}

void create_control(int id, int form, int parent, const std::string& kind, const std::string& name,
                    Box box) {
    // The box goes over as four separate integers, since a bridge takes only numbers and pointers,
    // not a C++ struct.
    js_create_control(id, form, parent, kind.c_str(), name.c_str(), box.left, box.top, box.width,
                      box.height);
}

void set_text(int id, const std::string& property, const std::string& value) {
    js_set_text(id, property.c_str(), value.c_str());
}

void set_flag(int id, const std::string& property, bool value) {
    js_set_flag(id, property.c_str(), value);
}

void set_number(int id, const std::string& property, int value) {
    js_set_number(id, property.c_str(), value);
}

// pixels must point to at least stored_width * stored_height words, as the bridge takes its length
// from the two sides alone.
void set_picture(int id, const std::uint32_t* pixels, int stored_width, int stored_height) {
    js_set_picture(id, pixels, stored_width, stored_height);
}

void start_timer(int id, int interval_ms) {
    js_start_timer(id, interval_ms);
}
void stop_timer(int id) {
    js_stop_timer(id);
}

// The strings are taken by reference and the caller stays suspended until the box closes, so its
// temporaries live on for that time.
void error_box_wait(const std::string& caption, const std::string& text) {
    js_error_box_wait(caption.c_str(), text.c_str());
}

void error_box_no_wait(const std::string& caption, const std::string& text) {
    js_error_box_no_wait(caption.c_str(), text.c_str());
}

std::optional<std::string> open_dialog_wait(const std::string& folder,
                                            const std::string& filters_json, int filter_index,
                                            bool must_exist, const std::string& labels_json) {
    // The buffer belongs to the suspended call, so it is still there when the page writes the path
    // after the user's choice. One byte goes to the ending zero: a path may have up to 4095 bytes
    // of UTF-8, and a longer one gives -1, just as cancelling does.
    std::vector<char> out(4096);
    const int length =
        js_open_dialog_wait(folder.c_str(), filters_json.c_str(), filter_index, must_exist,
                            labels_json.c_str(), out.data(), int(out.size()));
    // Only a negative length means no choice; a length of 0 would come back as an empty string.
    if (length < 0) return std::nullopt;
    // The length counts UTF-8 bytes, not characters, and leaves out the ending zero: a kana adds
    // 3.
    return std::string(out.data(), std::size_t(length));
}

int ask_wait(const std::string& caption, const std::string& text, const std::string& buttons_json) {
    return js_ask_wait(caption.c_str(), text.c_str(), buttons_json.c_str());
}

void beep() {
    js_beep();
}
void program_ended() {
    js_program_ended();
}
void clear() {
    js_clear();
}

} // namespace toolkit::web::page
