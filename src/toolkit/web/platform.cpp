#include "toolkit/web/platform.hpp"

#include <unistd.h>

#include "toolkit/web/form_peer.hpp"
#include "toolkit/web/help_viewer.hpp"
#include "toolkit/web/page_calls.hpp"
#include "toolkit/web/timer_peer.hpp"

namespace toolkit::web {

namespace {
WebPlatform* g_current = nullptr;

std::string current_folder() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "/";
}
} // namespace

WebPlatform::WebPlatform() {
    g_current = this;
}

WebPlatform::~WebPlatform() {
    detach_all();
    if (g_current == this) g_current = nullptr;
}

WebPlatform* WebPlatform::current() {
    return g_current;
}

void WebPlatform::detach_all() {
    for (auto& form : m_forms) form->detach();
    for (auto& timer : m_timers) timer->detach();
    m_forms.clear();
    m_timers.clear();
    if (m_help) m_help->quit();
    m_app = nullptr;
    m_quit = false;
    page::clear();
}

void WebPlatform::attach(Form& form) {
    m_app = &form.app();
    for (const auto& peer : m_forms)
        if (&peer->form() == &form) return;
    const int id = m_next_id++;
    m_forms.push_back(std::make_unique<FormPeer>(form, id, m_next_id));
}

void WebPlatform::attach(Timer& timer) {
    m_app = &timer.form().app();
    m_timers.push_back(std::make_unique<TimerPeer>(timer, m_next_id++));
}

void WebPlatform::restack() {
    if (m_app == nullptr) return;
    std::string ids;
    for (const Form* form : m_app->z_order()) {
        for (const auto& peer : m_forms)
            if (&peer->form() == form) ids += (ids.empty() ? "" : ",") + std::to_string(peer->id());
    }
    int active = 0;
    for (const auto& peer : m_forms)
        if (&peer->form() == m_app->active_form()) active = peer->id();
    page::stack_forms(ids, active);
}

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

std::optional<std::string> WebPlatform::open_file_dialog(const OpenDialog& dialog) {
    if (!begin_wait()) return std::nullopt;
    std::string filters = "[";
    for (const auto& entry : dialog.filter_entries()) {
        if (filters.size() > 1) filters += ",";
        filters += "[" + page::json_string(text::to_utf8(entry.label)) + "," +
                   page::json_string(text::to_utf8(entry.pattern)) + "]";
    }
    filters += "]";
    auto chosen = page::open_dialog_wait(current_folder(), filters, dialog.filter_index,
                                         dialog.file_must_exist);
    m_waiting = false;
    if (!chosen) return std::nullopt;
    // The Windows dialog leaves the process in the chosen file's folder.
    const auto slash = chosen->find_last_of('/');
    if (slash != std::string::npos) {
        const std::string folder = slash == 0 ? "/" : chosen->substr(0, slash);
        (void)::chdir(folder.c_str());
    }
    return chosen;
}

void WebPlatform::help(const std::string& native_file, HelpCommand command) {
    if (command == HelpCommand::Quit) {
        if (m_help) m_help->quit();
        return;
    }
    help_viewer().open(native_file);
}

HelpViewer& WebPlatform::help_viewer() {
    if (!m_help) m_help = std::make_unique<HelpViewer>();
    return *m_help;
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
    if (peer != nullptr && m_app != nullptr && m_app->active_form() != &peer->form())
        peer->form().user_activate();
}

void WebPlatform::close_requested(int form_id) {
    if (FormPeer* peer = form_peer(form_id)) peer->form().user_close();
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
            return;
        }
}

std::string WebPlatform::hint_of(int control_id) const {
    const ControlPeer* peer = control_peer(control_id);
    if (peer == nullptr || !peer->control().hint_shown()) return {};
    return text::to_utf8(peer->control().hint());
}

} // namespace toolkit::web
