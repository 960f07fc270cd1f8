#pragma once
// The calls from C++ into the page (page/page.js, reached as soranika.page: see
// src/app/web/bridge.js): each builds or changes the HTML elements of one form, control or box.
// Texts are UTF-8. The page keeps no state the program reads; what the user does comes back
// through exports.cpp.
#include <cstdint>
#include <optional>
#include <string>

namespace toolkit::web::page {

struct Box {
    int left, top, width, height;
};

// A JSON string literal of UTF-8 text.
std::string json_string(const std::string& s);

void create_form(int id, const std::string& name, const std::string& caption, Box outer,
                 const std::string& css_color, const std::string& css_font);
void show_form(int id, bool visible);
// Stacks the visible forms: ids from back to front, separated by commas; `active` is marked.
void stack_forms(const std::string& ids_back_to_front, int active);

void create_control(int id, int form, int parent, const std::string& kind, const std::string& name,
                    Box box);
void set_text(int id, const std::string& property, const std::string& value);
// set_text's id for a form's own caption (page.js's captionOf): the form's id negated, as
// controls' ids are positive.
constexpr int form_caption_id(int form_id) {
    return -form_id;
}
void set_flag(int id, const std::string& property, bool value);
void set_number(int id, const std::string& property, int value);
// 0xAARRGGBB pixels, stored_width x stored_height of them.
void set_picture(int id, const std::uint32_t* pixels, int stored_width, int stored_height);

void start_timer(int id, int interval_ms);
void stop_timer(int id);

// Modal boxes. These wait, suspending the C++ stack while the page runs on (timers tick).
void error_box_wait(const std::string& caption, const std::string& text);
// The same box without waiting: for a box raised while another box is open.
void error_box_no_wait(const std::string& caption, const std::string& text);
// The file dialog on the page's file system; nothing when cancelled. `labels_json`: its title
// and its button's caption, each empty for the usual ones.
std::optional<std::string> open_dialog_wait(const std::string& folder,
                                            const std::string& filters_json, int filter_index,
                                            bool must_exist, const std::string& labels_json);
// A question box with buttons (a JSON array of labels): the index of the one pressed.
int ask_wait(const std::string& caption, const std::string& text, const std::string& buttons_json);

void beep();
// The main window has closed: the page says so and offers to start again.
void program_ended();
// Removes every window, before a program object is made afresh.
void clear();

} // namespace toolkit::web::page
