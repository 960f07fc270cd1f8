// Saving the set and starting a new one: the save buttons (a name that is taken is asked about
// first), the attachments that go with the set into a folder it was not in before (a new set's
// attachments wait in a holding folder until then), and the question before unsaved edits
// are left. Writing the file itself is set_file.cpp's.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "editor/edit_form.hpp"
#include "editor/editor.hpp"
#include "editor/set_file.hpp"
#include "files/paths.hpp"
#include "toolkit/error.hpp"

namespace editor {

namespace fs = std::filesystem;
using text::sjis;

namespace {

toolkit::Error error_of(const std::string& utf8) {
    return toolkit::Error(sjis(utf8));
}

// The attachments copied into the new folder; removed again unless the save went through.
class Carried {
public:
    ~Carried() {
        std::error_code ignored;
        for (auto it = m_made.rbegin(); it != m_made.rend(); ++it) fs::remove(*it, ignored);
    }
    void made(std::string path) { m_made.push_back(std::move(path)); }
    void keep() { m_made.clear(); }

private:
    std::vector<std::string> m_made; // files and the folders made for them, in order
};

struct Rename {
    int question, field;
    Sjis name;
};

// Copies every attachment found in `from` into `to` under the name the set gives it; where that
// name holds another file there, under a free one, which the set is to name instead.
std::vector<Rename> carry_attachments(const Document& document, const std::string& from,
                                      const std::string& to, Carried& carried) {
    std::vector<Rename> renames;
    for (int i = 0; i < document.count(); ++i)
        for (int field : {7, 8}) {
            const Sjis& name = document.question(i)[std::size_t(field - 1)].text;
            if (name.empty()) continue;
            const auto source = files::find_existing(files::join_field(from, name));
            if (!source || !fs::is_regular_file(*source)) continue; // the findings say so
            std::string target = files::join_field(to, name);
            if (fs::exists(target)) {
                if (same_bytes(*source, target)) continue;
                const std::string free = attachment_name(to, *source);
                Sjis field_text = sjis(free);
                std::replace(field_text.begin(), field_text.end(), '/', '\\');
                renames.push_back({i, field, field_text});
                target = to + free;
                if (fs::exists(target)) continue; // the same bytes, already there
            }
            std::error_code error;
            for (fs::path dir = fs::path(target).parent_path(); !fs::exists(dir);
                 dir = dir.parent_path()) {
                if (!fs::create_directory(dir, error)) break;
                carried.made(dir.string()); // removed after the files in it
            }
            fs::copy_file(*source, target, error);
            if (error)
                throw error_of("「" + files::display_path(*source) + "」を " +
                               files::display_path(to) + " に コピーできませんでした（" +
                               error.message() + "）。もんだいは ほぞんしていません");
            carried.made(target);
        }
    return renames;
}

int ask(Editor& e, const std::string& question, const std::vector<std::string>& answers) {
    return e.app.ask(question, answers);
}

} // namespace

void Editor::save_to(const std::string& native_path) {
    const std::string saved = fs::absolute(native_path).string();
    const std::string from = folder(), to = files::folder_of(saved);
    Carried carried;
    std::vector<Rename> renames;
    if (!from.empty() && from != to) renames = carry_attachments(document, from, to, carried);
    Document written = document;
    for (const Rename& r : renames) written.set_field(r.question, r.field, r.name);
    try {
        save_set(written, saved);
    } catch (const FileError& error) {
        throw error_of(error.what());
    }
    carried.keep();
    for (const Rename& r : renames) document.set_field(r.question, r.field, r.name);
    document.mark_saved();
    if (to != from) m_probe.reset();
    path = saved;
    drop_holding();
    conversions.clear();
    refresh();
    if (on_saved) on_saved(path);
}

void SaveClick(Editor& e) {
    warn_before_loss(e, "ほぞん");
    if (e.path.empty()) return SaveAsClick(e);
    e.save_to(e.path);
}

void SaveAsClick(Editor& e) {
    warn_before_loss(e, "なまえをつけてほぞん");
    if (!choose_file(e, kSetFilter, false, "ほぞん")) return;
    std::string chosen = e.form->FileDialog.file_name;
    if (fs::path(chosen).extension().empty()) chosen += ".TXT";
    chosen = fs::absolute(chosen).string();
    // Another set of that name is asked about; the set's own file is simply saved again.
    if (chosen != e.path && fs::is_regular_file(chosen) &&
        ask(e,
            "「" + fs::path(files::display_path(chosen)).filename().string() +
                "」は もう あります。うわがきしますか？",
            {"うわがきする", "キャンセル"}) != 0)
        return;
    e.save_to(chosen);
}

bool may_leave(Editor& e, const std::function<LeaveAnswer()>& ask) {
    if (e.app.terminated() || !e.document.modified()) return true;
    const LeaveAnswer answer = ask();
    if (answer == LeaveAnswer::Discard) return true;
    if (answer == LeaveAnswer::Save) e.form->SaveButton.user_click();
    // Going on only when the edits are safe in their file.
    return !e.document.modified();
}

LeaveAnswer ask_to_leave(Editor& e) {
    const int answer =
        ask(e, std::string(kLeaveQuestion), {"ほぞんする", "ほぞんしない", "キャンセル"});
    return answer == 0   ? LeaveAnswer::Save
           : answer == 1 ? LeaveAnswer::Discard
                         : LeaveAnswer::Cancel;
}

bool may_leave(Editor& e) {
    return may_leave(e, [&e] { return ask_to_leave(e); });
}

void NewClick(Editor& e) {
    if (!may_leave(e)) return;
    e.start_new();
}

} // namespace editor
