/*
 * Keeps peers for the attached forms and timers and carries calls both ways between the model and
 * the page. Model calls go out with numeric ids; page events come back with an id, which is looked
 * up among the peers and passed on to the model, and an id no peer holds is ignored. Applications
 * are kept back to front, and that order decides the window stack sent to the page. Boxes that
 * wait for an answer share one flag, so a second wait is refused while the first is open.
 */
#include "toolkit/web/platform.hpp"

#include <unistd.h>
#include <utility>

#include "toolkit/web/form_peer.hpp"
#include "toolkit/web/page_calls.hpp"
#include "toolkit/web/timer_peer.hpp"

namespace toolkit::web {

namespace {
WebPlatform* g_current = nullptr;

std::string current_folder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}
// The Windows dialog leaves the process in the chosen file's folder.
void enter_folder_of(const std::string& chosen) {
    // "/sets/a.txt" gives "/sets" and "/a.txt" gives "/", where cutting at the slash would leave
    // an empty path. A bare name has no folder to enter.
    const auto slash = chosen.find_last_of('/');
    if (slash == std::string::npos) return;
    const std::string folder = slash == 0 ? "/" : chosen.substr(0, slash);
    (void)::chdir(folder.c_str());
}
} // namespace

WebPlatform::WebPlatform() {
    g_current = this;
}

WebPlatform::~WebPlatform() {
    detach_all();
    // A platform constructed later has already put itself here, and its pointer must survive this
    // one's end.
    if (g_current == this) g_current = nullptr;
}

WebPlatform* WebPlatform::current() {
    return g_current;
}

void WebPlatform::detach_all() {
    // Peers are detached while the lists still own them, and only then destroyed. The id counter
    // is not reset, so an event still carrying an old id cannot hit a new peer.
    for (auto& form : m_forms) form->detach();
    for (auto& timer : m_timers) timer->detach();
    m_forms.clear();
    m_timers.clear();
    if (help_handler) help_handler({}, HelpCommand::Quit);
    m_apps.clear();
    m_quit = false;
    page::clear();
}

void WebPlatform::attach(Form& form) {
    // The application comes forward even when the form already has its peer; only the making of a
    // second peer is skipped.
    raise(form.app());
    for (const auto& peer : m_forms)
        if (&peer->form() == &form) return;
    // The form takes its id in a statement of its own, so the counter handed to the peer is
    // already past it: for the first form, id 1 and a counter of 2. Timers draw from the same
    // counter.
    const int id = m_next_id++;
    m_forms.push_back(std::make_unique<FormPeer>(form, id, m_next_id));
}

void WebPlatform::attach(Timer& timer) {
    m_timers.push_back(std::make_unique<TimerPeer>(timer, m_next_id++));
}

bool WebPlatform::raise(Application& app) {
    if (!m_apps.empty() && m_apps.back() == &app) return false;
    // Erasing first keeps each application in the list once: raising A in [A, B] gives [B, A].
    std::erase(m_apps, &app);
    m_apps.push_back(&app);
    return true;
}

void WebPlatform::restack(Application* raised) {
    if (raised != nullptr) raise(*raised);
    const auto id_of = [this](const Form* form) {
        for (const auto& peer : m_forms)
            if (&peer->form() == form) return peer->id();
        // Ids start at 1, which leaves 0 free to mean that the form has no peer; such forms are
        // left out of the stack.
        return 0;
    };
    // Comma-separated ids from the rearmost window to the front one: forms 1 and 4 behind form 9
    // give "1,4,9".
    std::string ids;
    for (const Application* app : m_apps)
        for (const Form* form : app->z_order())
            if (const int id = id_of(form)) ids += (ids.empty() ? "" : ",") + std::to_string(id);
    // The page shows one active window: that of the front-most application that has one. Behind
    // a modal box it stays the box's owner, which is active again once the box closes: the box
    // closing tells the page nothing.
    int active = 0;
    for (auto app = m_apps.rbegin(); app != m_apps.rend() && active == 0; ++app) {
        const Form* form = (*app)->modal() ? (*app)->modal_owner() : (*app)->active_form();
        if (form != nullptr && form->visible()) active = id_of(form);
    }
    page::stack_forms(ids, active);
}

// A caller that gets true must clear m_waiting once its box has closed, or later waits are refused
// and keys stay ignored.
bool WebPlatform::begin_wait() {
    if (m_waiting) return false;
    m_waiting = true;
    return true;
}

void WebPlatform::show_error_box(const Sjis& caption, const Sjis& text) {
    // A box raised while another box is open (a tick's error behind an error box) is shown
    // above it without a second wait; nothing after it depends on its closing.
    if (!begin_wait()) {
        page::error_box_no_wait(text::to_utf8(caption), text::to_utf8(text));
        return;
    }
    page::error_box_wait(text::to_utf8(caption), text::to_utf8(text));
    m_waiting = false;
}

int WebPlatform::ask(const std::string& caption, const std::string& text,
                     const std::vector<std::string>& buttons) {
    if (!begin_wait()) return -1;
    // Builds a JSON array. A length above 1 means that a label already follows the bracket, so a
    // comma is due.
    std::string labels = "[";
    for (const auto& label : buttons)
        labels += (labels.size() > 1 ? "," : "") + page::json_string(label);
    const int answer = page::ask_wait(caption, text, labels + "]");
    m_waiting = false;
    return answer;
}

std::optional<std::string> WebPlatform::open_file_dialog(const OpenDialog& dialog) {
    // A prepared answer is taken before the wait is asked for, so it works even behind an open
    // box. The exchange empties it, and the dialog after this one is shown as usual.
    if (m_answer) {
        std::optional<std::string> chosen = std::exchange(m_answer, std::nullopt);
        enter_folder_of(*chosen);
        return chosen;
    }
    if (!begin_wait()) return std::nullopt;
    std::string filters = "[";
    for (const auto& entry : dialog.filter_entries()) {
        if (filters.size() > 1) filters += ",";
        filters += "[" + page::json_string(text::to_utf8(entry.label)) + "," +
                   page::json_string(text::to_utf8(entry.pattern)) + "]";
    }
    filters += "]";
    const std::string labels = "[" + page::json_string(text::to_utf8(dialog.title)) + "," +
                               page::json_string(text::to_utf8(dialog.button)) + "]";
    auto chosen = page::open_dialog_wait(current_folder(), filters, dialog.filter_index,
                                         dialog.file_must_exist, labels);
    m_waiting = false;
    // A cancelled dialog leaves the current folder as it was.
    if (!chosen) return std::nullopt;
    enter_folder_of(*chosen);
    return chosen;
}

void WebPlatform::help(const std::string& native_file, HelpCommand command) {
    if (help_handler) help_handler(native_file, command);
}

void WebPlatform::beep() {
    page::beep();
}

void WebPlatform::quit() {
    m_quit = true;
    page::program_ended();
}

FormPeer* WebPlatform::form_peer(int id) const {
    for (const auto& peer : m_forms)
        if (peer->id() == id) return peer.get();
    return nullptr;
}

ControlPeer* WebPlatform::control_peer(int id) const {
    for (const auto& form : m_forms)
        if (ControlPeer* peer = form->peer_with_id(id)) return peer;
    return nullptr;
}

void WebPlatform::pressed(int form_id) {
    FormPeer* peer = form_peer(form_id);
    if (peer == nullptr) return;
    Form& form = peer->form();
    // A press into another application's window brings that application forward first; its
    // own activation is its model's business, as ever.
    const bool raised = raise(form.app());
    // The form is activated before the restack below, so that the page is told of the new active
    // window and not the previous one.
    if (form.app().active_form() != &form) form.user_activate();
    if (raised) restack();
}

void WebPlatform::close_requested(int form_id) {
    FormPeer* peer = form_peer(form_id);
    if (peer == nullptr) return;
    peer->form().user_close();
}

bool WebPlatform::key(int form_id, const KeyChord& chord) {
    FormPeer* peer = form_peer(form_id);
    // While a box waits, the chord is reported as not taken and does not reach the form.
    return peer != nullptr && !m_waiting && peer->form().user_key(chord);
}

void WebPlatform::clicked(int control_id) {
    if (ControlPeer* peer = control_peer(control_id)) peer->clicked();
}

void WebPlatform::selected(int control_id, int index) {
    if (ControlPeer* peer = control_peer(control_id)) peer->selected(index);
}

bool WebPlatform::spin_key(int control_id, char32_t key) {
    ControlPeer* peer = control_peer(control_id);
    return peer != nullptr && peer->key(key);
}

void WebPlatform::typed(int control_id, const std::string& utf8) {
    if (ControlPeer* peer = control_peer(control_id)) peer->typed(utf8);
}

void WebPlatform::spin_stepped(int control_id, int delta) {
    if (ControlPeer* peer = control_peer(control_id)) peer->stepped(delta);
}

void WebPlatform::spin_left(int control_id) {
    if (ControlPeer* peer = control_peer(control_id)) peer->left();
}

void WebPlatform::ticked(int timer_id) {
    for (const auto& peer : m_timers)
        if (peer->id() == timer_id) {
            peer->timer().elapse();
            // Returns at once: the tick runs program code, which may attach timers and so
            // invalidate this loop's iterators.
            return;
        }
}

const Application* WebPlatform::app_of(int control_id) const {
    const ControlPeer* peer = control_peer(control_id);
    return peer != nullptr ? &peer->control().app() : nullptr;
}

std::string WebPlatform::hint_of(int control_id) const {
    const ControlPeer* peer = control_peer(control_id);
    if (peer == nullptr || !peer->control().hint_shown()) return {};
    return text::to_utf8(peer->control().hint());
}

} // namespace toolkit::web
