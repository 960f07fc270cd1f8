/*
 * Implements the page's functions natively, so that the toolkit's web backend can run without a
 * browser. Each function turns its arguments into one line of text and appends it to the list in a
 * single shared FakePage, which keeps the order of the calls for the tests to compare. The
 * functions that wait for the user also run the test's while_open callback and, where they have a
 * result, return the one the test has set. The exact spacing of the lines matters, because tests
 * compare whole lines and search by prefix.
 */
#include "fake_page.hpp"

#include <cstdio>
#include <utility>

#include "toolkit/web/page_calls.hpp"

namespace toolkit_web_test {

// Made at the first call and shared by the whole process, so its contents outlive a test unless
// they are reset.
FakePage& fake_page() {
    static FakePage page;
    return page;
}

std::vector<std::string> FakePage::take() {
    return std::exchange(calls, {});
}

// Copies the matching lines in the order they were recorded and leaves the list untouched.
std::vector<std::string> FakePage::starting(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const auto& call : calls)
        if (call.starts_with(prefix)) found.push_back(call);
    return found;
}

} // namespace toolkit_web_test

namespace toolkit::web::page {

namespace {

using toolkit_web_test::fake_page;

void record(std::string line) {
    fake_page().calls.push_back(std::move(line));
}

// Left, top, then size: {10, 20, 300, 200} becomes "10,20,300x200".
std::string box(Box b) {
    return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.width) +
           "x" + std::to_string(b.height);
}

// Runs a copy of the callback, so the callback may clear or replace while_open while it is itself
// running.
void wait() {
    if (auto during = fake_page().while_open) during();
}

} // namespace

void create_form(int id, const std::string& name, const std::string& caption, Box outer,
                 const std::string& css_color, const std::string& css_font) {
    record("create_form " + std::to_string(id) + " " + name + " " + caption + " " + box(outer) +
           " " + css_color + " " + css_font);
}

void show_form(int id, bool visible) {
    record("show_form " + std::to_string(id) + " " + (visible ? "shown" : "hidden"));
}

void stack_forms(const std::string& ids_back_to_front, int active) {
    record("stack_forms " + ids_back_to_front + " active=" + std::to_string(active));
}

void create_control(int id, int form, int parent, const std::string& kind, const std::string& name,
                    Box b) {
    record("create_control " + std::to_string(id) + " form=" + std::to_string(form) +
           " parent=" + std::to_string(parent) + " " + kind + " " + name + " " + box(b));
}

void set_text(int id, const std::string& property, const std::string& value) {
    record("set_text " + std::to_string(id) + " " + property + " " + value);
}

void set_flag(int id, const std::string& property, bool value) {
    record("set_flag " + std::to_string(id) + " " + property + " " + (value ? "true" : "false"));
}

void set_number(int id, const std::string& property, int value) {
    record("set_number " + std::to_string(id) + " " + property + " " + std::to_string(value));
}

// Records the stored size and only the first pixel, as eight hex digits: 0xff102030 is written as
// " ff102030". With a null pointer or an empty size no pixel is read and the line ends after the
// size.
void set_picture(int id, const std::uint32_t* pixels, int stored_width, int stored_height) {
    std::string line = "set_picture " + std::to_string(id) + " " + std::to_string(stored_width) +
                       "x" + std::to_string(stored_height);
    if (pixels != nullptr && stored_width > 0 && stored_height > 0) {
        char first[16];
        std::snprintf(first, sizeof first, " %08x", pixels[0]);
        line += first;
    }
    record(line);
}

void start_timer(int id, int interval_ms) {
    record("start_timer " + std::to_string(id) + " " + std::to_string(interval_ms));
}

void stop_timer(int id) {
    record("stop_timer " + std::to_string(id));
}

void error_box_wait(const std::string& caption, const std::string& text) {
    // Recorded before waiting, so the box's line comes ahead of whatever the callback causes.
    record("error_box_wait " + caption + ": " + text);
    wait();
}

void error_box_no_wait(const std::string& caption, const std::string& text) {
    record("error_box_no_wait " + caption + ": " + text);
}

std::optional<std::string> open_dialog_wait(const std::string& folder,
                                            const std::string& filters_json, int filter_index,
                                            bool must_exist, const std::string& labels_json) {
    record("open_dialog_wait " + folder + " " + filters_json + " " + std::to_string(filter_index) +
           (must_exist ? " must-exist " : " ") + labels_json);
    wait();
    // Read after the wait, so the callback can still set the choice while the dialog is open. An
    // empty optional means that nothing was chosen.
    return fake_page().chosen;
}

int ask_wait(const std::string& caption, const std::string& text, const std::string& buttons_json) {
    record("ask_wait " + caption + ": " + text + " " + buttons_json);
    wait();
    return fake_page().answer;
}

void beep() {
    record("beep");
}

void program_ended() {
    record("program_ended");
}

void clear() {
    record("clear");
}

} // namespace toolkit::web::page
