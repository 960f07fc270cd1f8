/*
 * Plays the user against the program's forms and logs what the program shows. A gesture first
 * passes press(), which refuses it or activates the form, and then calls the control's user_
 * method. When a handler opens a box, the driver logs it, takes the oldest queued answer and runs
 * that answer's callback before returning, so the callback acts while the box is still open.
 * Answers must be queued before the gesture that opens the box, and unused ones wait for later
 * boxes.
 */
#include "toolkit/testing/driver.hpp"

namespace toolkit::testing {

void Driver::answer_dialog(std::optional<std::string> path, std::function<void()> while_open) {
    m_dialog_answers.push_back({std::move(path), std::move(while_open)});
}

void Driver::while_next_error_box(std::function<void()> action) {
    m_error_box_actions.push_back(std::move(action));
}

void Driver::answer_question(int button, std::function<void()> while_open) {
    m_question_answers.push_back({button, std::move(while_open)});
}

// A hidden form refuses the press and raises the count just as an open modal box does, so a test
// can see that its gesture went nowhere.
bool Driver::press(Form& form) {
    if (form.app().modal() || !form.visible()) {
        ++refused;
        return false;
    }
    if (form.app().active_form() != &form) form.user_activate();
    return true;
}

void Driver::click(Button& button) {
    if (press(button.form())) button.user_click();
}

void Driver::click(CheckBox& box) {
    if (press(box.form())) box.user_click();
}

void Driver::click(Memo& memo) {
    if (press(memo.form())) memo.user_click();
}

void Driver::select(RadioGroup& group, int index) {
    if (press(group.form())) group.user_select(index);
}

void Driver::type(SpinEdit& box, Sjis text) {
    if (press(box.form())) box.user_type(std::move(text));
}

void Driver::type(Edit& edit, Sjis text) {
    if (press(edit.form())) edit.user_type(std::move(text));
}

void Driver::type_unicode(Edit& edit, std::string_view utf8) {
    if (press(edit.form())) edit.user_type_unicode(utf8);
}

void Driver::select(ListBox& list, int row) {
    if (press(list.form())) list.user_select(row);
}

// False means either that the press was refused or that the box did not take the key; only the
// first raises `refused`.
bool Driver::key(SpinEdit& box, char32_t key) {
    return press(box.form()) && box.user_key(key);
}

void Driver::step(SpinEdit& box, int delta) {
    if (press(box.form())) box.user_step(delta);
}

void Driver::leave(SpinEdit& box) {
    if (press(box.form())) box.user_leave();
}

void Driver::close(Form& form) {
    if (press(form)) form.user_close();
}

bool Driver::key(Form& form, const KeyChord& chord) {
    return form.user_key(chord);
}

void Driver::activate(Form& form) {
    press(form);
}

void Driver::tick(Timer& timer, int count) {
    for (int i = 0; i < count; ++i) timer.elapse();
}

// Each round reaches all timers before the next one starts: timers A and B with a count of 2
// elapse as A, B, A, B.
void Driver::tick_all(int count) {
    for (int i = 0; i < count; ++i)
        for (Timer* timer : m_timers) timer->elapse();
}

std::vector<std::string> Driver::error_texts_utf8() const {
    std::vector<std::string> texts;
    for (const auto& box : error_boxes) texts.push_back(text::to_utf8(box.text));
    return texts;
}

void Driver::show_error_box(const Sjis& caption, const Sjis& text) {
    error_boxes.push_back({caption, text});
    if (m_error_box_actions.empty()) return;
    // Taken off the queue before it runs, so an action that leads to another error box gets the
    // next entry there, not itself again.
    auto action = std::move(m_error_box_actions.front());
    m_error_box_actions.pop_front();
    // An empty action can be queued to skip one box; calling an empty std::function would throw.
    if (action) action();
}

int Driver::ask(const std::string& caption, const std::string& text,
                const std::vector<std::string>& buttons) {
    question_boxes.push_back({caption, text, buttons});
    if (m_question_answers.empty()) return -1;
    auto answer = std::move(m_question_answers.front());
    m_question_answers.pop_front();
    if (answer.while_open) answer.while_open();
    return answer.button;
}

std::optional<std::string> Driver::open_file_dialog(const OpenDialog& dialog) {
    dialogs_shown.push_back({dialog.filter, dialog.filter_index, dialog.hide_read_only,
                             dialog.file_must_exist, dialog.title, dialog.button});
    if (m_dialog_answers.empty()) return std::nullopt;
    auto answer = std::move(m_dialog_answers.front());
    m_dialog_answers.pop_front();
    if (answer.while_open) answer.while_open();
    // A queued nullopt cancels like an empty queue does, but its while_open has run first.
    return answer.path;
}

void Driver::help(const std::string& native_file, HelpCommand command) {
    help_calls.push_back({native_file, command});
}

} // namespace toolkit::testing
