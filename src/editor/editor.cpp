#include "editor/editor.hpp"

#include <algorithm>
#include <filesystem>

#include "app/program.hpp"
#include "editor/edit_form.hpp"
#include "editor/set_file.hpp"
#include "files/paths.hpp"
#include "questions/questions.hpp"
#include "text/strtoint.hpp"
#include "toolkit/error.hpp"

namespace editor {

namespace fs = std::filesystem;
using text::sjis;

namespace {

constexpr std::string_view kSetFilter = "Text files (*.TXT)|*.TXT|All files(*.*)|*.*";
constexpr std::string_view kAttachmentFilter =
    "え と ぶんしょう|*.bmp;*.ico;*.wmf;*.emf;*.jpg;*.jpeg;*.doc;*.BMP;*.ICO;*.WMF;*.EMF;*.JPG;"
    "*.JPEG;*.DOC|All files(*.*)|*.*";
constexpr std::size_t kRowPreview = 30; // bytes of the question shown in the list

// The first bytes of a text, never cutting a double-byte character in two.
Sjis start_of(const Sjis& text, std::size_t limit) {
    std::size_t end = 0;
    while (end < text.size()) {
        const std::size_t next = end + (text::is_lead_byte(text[end]) ? 2 : 1);
        if (next > limit) return text.substr(0, end) + "...";
        end = next;
    }
    return text;
}

// The radio item for field 6 as written: 1, 2, 3, or 0 as the last item; none for others.
int correct_item(const Sjis& field) {
    const auto value = text::try_str_to_int(field);
    if (!value || *value < 0 || *value > 3) return -1;
    return *value == 0 ? 3 : *value - 1;
}

Sjis finding_row(const check::Finding& f) {
    std::string row;
    if (f.question > 0)
        row = "もんだい " + std::to_string(f.question) + "・" + std::to_string(f.field) + "： ";
    return sjis(row + f.message());
}

bool same_bytes(const std::string& a, const std::string& b) {
    std::string bytes_a, bytes_b;
    return check::read_bytes(a, bytes_a) && check::read_bytes(b, bytes_b) && bytes_a == bytes_b;
}

toolkit::Error error_of(const std::string& utf8) {
    return toolkit::Error(sjis(utf8));
}

} // namespace

Editor::Editor(toolkit::Platform& platform) : app(platform) {
    app.set_title(sjis("ソラニカ もんだいづくり"));
    form = std::make_unique<TEditForm>(app);
    media_folder = files::current_folder() + "/";
    TEditForm& f = *form;
    f.OpenButton.on_click = [this] { OpenClick(*this); };
    f.SaveButton.on_click = [this] { SaveClick(*this); };
    f.SaveAsButton.on_click = [this] { SaveAsClick(*this); };
    f.UndoButton.on_click = [this] { UndoClick(*this); };
    f.RedoButton.on_click = [this] { RedoClick(*this); };
    f.TryButton.on_click = [this] { TryClick(*this); };
    f.QuestionList.on_click = [this] { QuestionListClick(*this); };
    f.AddButton.on_click = [this] { AddClick(*this); };
    f.InsertButton.on_click = [this] { InsertClick(*this); };
    f.DuplicateButton.on_click = [this] { DuplicateClick(*this); };
    f.DeleteButton.on_click = [this] { DeleteClick(*this); };
    f.UpButton.on_click = [this] { MoveClick(*this, -1); };
    f.DownButton.on_click = [this] { MoveClick(*this, +1); };
    f.TitleEdit.on_change = [this] { TitleChange(*this); };
    f.CorrectGroup.on_click = [this] { CorrectGroupClick(*this); };
    for (int field : {1, 2, 3, 4, 5, 7, 8})
        f.field_edit(field)->on_change = [this, field] { FieldChange(*this, field); };
    f.QuestionFileButton.on_click = [this] { ChooseAttachmentClick(*this, 7); };
    f.AnswerFileButton.on_click = [this] { ChooseAttachmentClick(*this, 8); };
    refresh();
}

Editor::~Editor() = default;

std::string Editor::folder() const {
    return path.empty() ? std::string() : files::folder_of(path);
}

void Editor::open(const std::string& native_path) {
    try {
        Opened opened = open_set(native_path);
        document = std::move(opened.document);
        conversions = std::move(opened.conversions);
    } catch (const FileError& error) {
        throw error_of(error.what());
    }
    path = native_path;
    current = 0;
    m_probe.reset();
    refresh();
}

void Editor::save_to(const std::string& native_path) {
    try {
        save_set(document, native_path);
    } catch (const FileError& error) {
        throw error_of(error.what());
    }
    document.mark_saved();
    if (files::folder_of(native_path) != folder()) m_probe.reset();
    path = native_path;
    conversions.clear();
    refresh();
}

// Everything the window shows comes from the document, so every handler ends here.
struct Handlers {
    static void show_rows(Editor& e) {
        std::vector<Sjis> rows;
        for (int i = 0; i < e.document.count(); ++i)
            rows.push_back(std::to_string(i + 1) + " " +
                           start_of(e.document.question(i)[0].text, kRowPreview));
        e.form->QuestionList.set_items(std::move(rows));
        e.form->QuestionList.set_item_index(e.current);
    }
    static void show_question(Editor& e) {
        TEditForm& f = *e.form;
        const bool any = e.document.count() > 0;
        for (int field : {1, 2, 3, 4, 5, 7, 8}) {
            f.field_edit(field)->set_text(any ? e.document.question(e.current)[field - 1].text
                                              : "");
            f.field_edit(field)->set_enabled(any);
        }
        f.CorrectGroup.set_item_index(any ? correct_item(e.document.question(e.current)[5].text)
                                          : -1);
        f.CorrectGroup.set_enabled(any);
    }
    static void show_preview(Editor& e) {
        TEditForm& f = *e.form;
        f.Preview.set_visible(false);
        f.PreviewText.set_visible(false);
        if (e.document.count() == 0 || e.path.empty()) return;
        const auto& q = e.document.question(e.current);
        const Sjis& name = q[6].text.empty() ? q[7].text : q[6].text;
        if (name.empty()) return;
        const std::string file = files::join_field(e.folder(), name);
        try {
            if (questions::IsTextAttachment(name)) {
                f.PreviewText.load_from_file(file);
                f.PreviewText.set_visible(true);
            } else {
                f.Preview.load_from_file(file);
                f.Preview.set_visible(true);
            }
        } catch (const toolkit::Error&) {
            // The findings say what is wrong with it; the preview just stays empty.
        }
    }
    static void show_findings(Editor& e) {
        if (!e.m_probe && !e.path.empty())
            e.m_probe = std::make_unique<check::AttachmentProbe>(e.folder());
        e.findings = check::check_set(e.document.set(), e.m_probe.get());
        // What opening converted is said once, as a conversion; saving puts it right.
        std::erase_if(e.findings, [](const check::Finding& f) {
            return f.kind == check::Kind::NotUtf8Readable || f.kind == check::Kind::LfOnly ||
                   f.kind == check::Kind::CutShort;
        });
        std::vector<Sjis> rows;
        for (const auto& note : e.conversions) rows.push_back(sjis("へんかん： " + note));
        for (const auto& finding : e.findings) rows.push_back(finding_row(finding));
        if (rows.empty()) rows.push_back(sjis("きをつけることは ありません"));
        e.form->Findings.set_items(std::move(rows));
    }
    static void show_state(Editor& e) {
        TEditForm& f = *e.form;
        e.discard_warned = false;
        std::string name = e.path.empty()
                               ? "（あたらしい もんだい）"
                               : fs::path(files::display_path(e.path)).filename().string();
        if (e.document.modified()) name += " ＊";
        f.FileLabel.set_caption(sjis(name));
        f.UndoButton.set_enabled(e.document.can_undo());
        f.RedoButton.set_enabled(e.document.can_redo());
        const int count = e.document.count();
        f.UpButton.set_enabled(e.current > 0);
        f.DownButton.set_enabled(e.current + 1 < count);
        f.DeleteButton.set_enabled(count > 0);
        f.DuplicateButton.set_enabled(count > 0);
    }
    // After typing: the row's text, the findings and the state; the boxes already show it.
    static void after_typing(Editor& e) {
        show_rows(e);
        show_findings(e);
        show_state(e);
    }
};

void Editor::refresh() {
    current = std::clamp(current, 0, std::max(0, document.count() - 1));
    form->TitleEdit.set_text(document.set().title.text);
    Handlers::show_rows(*this);
    Handlers::show_question(*this);
    Handlers::show_preview(*this);
    Handlers::show_findings(*this);
    Handlers::show_state(*this);
}

void OpenClick(Editor& e) {
    if (e.document.modified() && !e.discard_warned) {
        e.discard_warned = true;
        throw error_of("ほぞんしていない へんこうが あります。すてて ひらく ときは、"
                       "もういちど「ひらく」を おしてください");
    }
    TEditForm& f = *e.form;
    f.FileDialog.filter = sjis(kSetFilter);
    f.FileDialog.filter_index = 1;
    f.FileDialog.file_must_exist = true;
    if (!f.FileDialog.execute()) return;
    e.open(f.FileDialog.file_name);
}

void SaveClick(Editor& e) {
    if (e.path.empty()) return SaveAsClick(e);
    e.save_to(e.path);
}

void SaveAsClick(Editor& e) {
    TEditForm& f = *e.form;
    f.FileDialog.filter = sjis(kSetFilter);
    f.FileDialog.filter_index = 1;
    f.FileDialog.file_must_exist = false;
    if (!f.FileDialog.execute()) return;
    std::string chosen = f.FileDialog.file_name;
    if (fs::path(chosen).extension().empty()) chosen += ".TXT";
    e.save_to(chosen);
}

void UndoClick(Editor& e) {
    e.document.undo();
    e.refresh();
}

void RedoClick(Editor& e) {
    e.document.redo();
    e.refresh();
}

void QuestionListClick(Editor& e) {
    e.current = e.form->QuestionList.item_index();
    e.refresh();
}

void AddClick(Editor& e) {
    e.document.insert(e.document.count());
    e.current = e.document.count() - 1;
    e.refresh();
}

void InsertClick(Editor& e) {
    e.document.insert(std::min(e.current, e.document.count()));
    e.refresh();
}

void DuplicateClick(Editor& e) {
    if (e.document.count() == 0) return;
    e.document.duplicate(e.current);
    ++e.current;
    e.refresh();
}

void DeleteClick(Editor& e) {
    if (e.document.count() == 0) return;
    e.document.remove(e.current);
    e.refresh();
}

void MoveClick(Editor& e, int step) {
    const int to = e.current + step;
    if (to < 0 || to >= e.document.count()) return;
    e.document.move(e.current, to);
    e.current = to;
    e.refresh();
}

void FieldChange(Editor& e, int field) {
    if (e.document.count() == 0) return;
    e.document.set_field(e.current, field, e.form->field_edit(field)->text());
    if (field >= 7) Handlers::show_preview(e);
    Handlers::after_typing(e);
}

void TitleChange(Editor& e) {
    e.document.set_title(e.form->TitleEdit.text());
    Handlers::after_typing(e);
}

void CorrectGroupClick(Editor& e) {
    if (e.document.count() == 0) return;
    const int item = e.form->CorrectGroup.item_index();
    e.document.set_field(e.current, 6, item == 3 ? "0" : std::to_string(item + 1));
    Handlers::after_typing(e);
}

namespace {

// Characters that code page 932 lacks become "_", so that the name survives in the set.
std::string held_name(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n = 1;
        while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) ++n;
        const std::string character = utf8.substr(i, n);
        out += check::cell_from_utf8(character).unheld.empty() ? character : "_";
        i += n;
    }
    return out;
}

} // namespace

std::string attachment_name(const std::string& folder, const std::string& chosen) {
    if (chosen.starts_with(folder)) return chosen.substr(folder.size());
    const fs::path source(chosen);
    const std::string stem = held_name(source.stem().string());
    const std::string extension = held_name(source.extension().string());
    std::string name = stem + extension;
    for (int n = 2; fs::exists(folder + name) && !same_bytes(folder + name, chosen); ++n)
        name = stem + "-" + std::to_string(n) + extension;
    return name;
}

void ChooseAttachmentClick(Editor& e, int field) {
    if (e.document.count() == 0) return;
    if (e.path.empty())
        throw error_of("さきに もんだいを ほぞんしてください。えや ぶんしょうは もんだいと "
                       "おなじ フォルダーに コピーします");
    TEditForm& f = *e.form;
    f.FileDialog.filter = sjis(kAttachmentFilter);
    f.FileDialog.filter_index = 1;
    f.FileDialog.file_must_exist = true;
    if (!f.FileDialog.execute()) return;
    const std::string chosen = f.FileDialog.file_name;
    const std::string name = attachment_name(e.folder(), chosen);
    const std::string target = e.folder() + name;
    if (target != chosen && !fs::exists(target)) {
        std::error_code error;
        fs::copy_file(chosen, target, error);
        if (error) throw error_of("ファイルを コピーできませんでした（" + error.message() + "）");
    }
    std::string field_text = sjis(name);
    std::replace(field_text.begin(), field_text.end(), '/', '\\');
    e.document.set_field(e.current, field, field_text);
    e.refresh();
}

} // namespace editor
