/*
 * Keeps the stacking order and the active form in step as forms are shown, hidden and clicked, and
 * gives events their outermost error handling. m_stack holds the forms back to front, and m_active
 * points into the same set without owning it. While m_modal_depth is above zero, forms may still
 * change visibility and order, but activation stays frozen. Activation handlers started by
 * show_form and hide_form run inside the caller's handler, whereas start and activate_by_user go
 * through dispatch.
 */
#include "toolkit/application.hpp"

#include <algorithm>

#include "toolkit/error.hpp"
#include "toolkit/form.hpp"

namespace toolkit {

Application::Application(Platform& platform) : m_platform(platform) {}

void Application::help_command(HelpCommand command) {
    m_platform.help(m_help_file, command);
}

std::vector<Form*> Application::z_order() const {
    std::vector<Form*> visible;
    for (Form* form : m_stack)
        if (form->visible()) visible.push_back(form);
    return visible;
}

// The main form is the first one registered; with none, nothing happens.
void Application::start() {
    Form* main = main_form();
    if (main == nullptr) return;
    if (main->peer() == nullptr) m_platform.attach(*main);
    main->set_visible(true);
    bring_to_front(*main);
    m_active = main;
    main->notify(Property::Active);
    if (main->on_activate) dispatch(main->on_activate);
}

void Application::terminate() {
    if (m_terminated) return;
    // Set before the calls below, so a nested or repeated terminate returns at once.
    m_terminated = true;
    if (!m_help_file.empty()) help_command(HelpCommand::Quit);
    m_platform.quit();
}

// Exceptions not derived from std::exception pass through to the caller.
void Application::dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const Error& error) {
        show_error(error);
    } catch (const std::exception& error) {
        // Not a step's own failure (out of memory, say): still a message, never a crash.
        show_error(Error(text::from_utf8(error.what())));
    }
}

void Application::show_error(const Error& error) {
    // Recorded before the box opens, so the trace lists it ahead of changes made while it is up.
    record("ErrorBox " + error.message());
    run_modal([&] { m_platform.show_error_box(m_title, error_box_text(error.message())); });
}

int Application::ask(const std::string& text, const std::vector<std::string>& buttons) {
    int answer = -1;
    run_modal([&] { answer = m_platform.ask(text::to_utf8(m_title), text, buttons); });
    return answer;
}

// A counter rather than a flag, so closing an inner box (2 to 1) leaves the outer one modal. The
// destructor lowers it even when box throws.
void Application::run_modal(const std::function<void()>& box) {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
    } open(m_modal_depth);
    box();
}

void Application::record(const std::string& owner, Property property) {
    if (tracing) trace.push_back(owner + "." + property_name(property));
}

void Application::record(std::string event) {
    if (tracing) trace.push_back(std::move(event));
}

void Application::register_form(Form& form) {
    m_forms.push_back(&form);
    m_stack.push_back(&form);
}

// No successor is chosen and no activation handler runs when the active form goes away.
void Application::unregister_form(Form& form) {
    std::erase(m_forms, &form);
    std::erase(m_stack, &form);
    if (m_active == &form) m_active = nullptr;
}

// The end of the vector is the front: raising A in [A, B, C] gives [B, C, A].
void Application::bring_to_front(Form& form) {
    std::erase(m_stack, &form);
    m_stack.push_back(&form);
    form.notify(Property::Front);
}

void Application::show_form(Form& form) {
    if (form.peer() == nullptr) m_platform.attach(form);
    form.set_visible(true);
    bring_to_front(form);
    if (modal()) return;
    Form* previous = m_active;
    // Assigned before the handler runs, so forms it shows or hides see the new active form.
    m_active = &form;
    if (previous == &form) return;
    form.notify(Property::Active);
    // Focus coming back to the main form from another of ours: its handler runs nested.
    if (form.is_main() && previous != nullptr && form.on_activate) form.on_activate();
}

void Application::hide_form(Form& form) {
    // Hiding a hidden form, or any form behind a modal box, moves no activation.
    const bool was_visible = form.visible();
    form.set_visible(false);
    if (!was_visible || modal() || m_active != &form) return;
    // The next window in line is the front-most visible one.
    m_active = nullptr;
    // Walks from the front. With [Form1, Form2, Form3], Form2 hidden and Form3 being hidden, Form1
    // becomes active and its handler runs.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (*it != &form && (*it)->visible()) {
            m_active = *it;
            break;
        }
    }
    // With no visible form left, m_active stays null, so showing the main form next does not run
    // its activation handler.
    if (m_active == nullptr) return;
    m_active->notify(Property::Active);
    if (m_active->is_main() && m_active->on_activate) m_active->on_activate();
}

void Application::activate_by_user(Form& form) {
    if (modal() || m_active == &form || !form.visible()) return;
    Form* previous = m_active;
    m_active = &form;
    bring_to_front(form);
    form.notify(Property::Active);
    // A click has no handler of ours around it, so dispatch must catch what this one throws.
    if (form.is_main() && previous != nullptr && form.on_activate) dispatch(form.on_activate);
}

} // namespace toolkit
