#include "editor/editor.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdlib.h>

#include "app/program.hpp"
#include "editor/edit_form.hpp"
#include "editor/link.hpp"
#include "editor/set_file.hpp"
#include "editor/worksheet.hpp"
#include "files/paths.hpp"
#include "questions/question_set.hpp"
#include "text/strtoint.hpp"
#include "text/utf8.hpp"
#include "toolkit/error.hpp"

namespace editor {

namespace fs = std::filesystem;
using text::sjis;

namespace {

constexpr std::size_t kRowPreview = 30; // bytes of the question shown in the list

constexpr std::size_t kFindingWidth = 46; // bytes of a finding that fit in one row of the list

// Where the part of a text that starts at `from` and holds at most `limit` bytes ends, never
// cutting a double-byte character in two.
std::size_t fitting_end(const Sjis& text, std::size_t from, std::size_t limit) {
    std::size_t end = from;
    while (end < text.size()) {
        const std::size_t next = end + (text::is_lead_byte(text[end]) ? 2 : 1);
        if (next - from > limit) break;
        end = next;
    }
    return end;
}

// The first bytes of a text.
Sjis start_of(const Sjis& text, std::size_t limit) {
    const std::size_t end = fitting_end(text, 0, limit);
    return end == text.size() ? text : text.substr(0, end) + "...";
}

// A long finding goes on over indented rows, so that the narrow list shows all of it.
void add_wrapped(std::vector<Sjis>& rows, const Sjis& text) {
    static const Sjis indent = sjis("　");
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t width = start == 0 ? kFindingWidth : kFindingWidth - indent.size();
        const std::size_t end = std::max(fitting_end(text, start, width), start + 1);
        rows.push_back((start == 0 ? Sjis() : indent) + text.substr(start, end - start));
        start = end;
    }
}

// The radio item for field 6 as written: 1, 2, 3, or 0 as the last item; none for others.
int correct_item(const Sjis& field) {
    const auto value = text::try_str_to_int(field);
    if (!value || *value < 0 || *value > 3) return -1;
    return *value == 0 ? 3 : *value - 1;
}

// The characters themselves cannot stand in code page 932: their Unicode numbers can.
std::string code_points(std::string_view utf8) {
    std::string out;
    while (!utf8.empty()) {
        const auto [c, n] = text::decode_utf8(utf8);
        char number[16];
        std::snprintf(number, sizeof number, "%sU+%04X", out.empty() ? "" : " ",
                      unsigned(n == 0 ? U'\uFFFD' : c));
        out += number;
        utf8.remove_prefix(n == 0 ? 1 : n);
    }
    return out;
}

std::string where(const check::Finding& f) {
    if (f.question == 0) return f.line == 1 ? "もんだいめい" : "";
    return "もんだい " + std::to_string(f.question) + "・" + std::to_string(f.field);
}

Sjis finding_row(check::Finding f) {
    if (f.kind == check::Kind::Unheld) f.detail = code_points(f.detail);
    const std::string place = where(f);
    return sjis((place.empty() ? "" : place + "： ") + f.message());
}

// What the teacher typed into a box, with what code page 932 could not hold.
check::Cell typed_cell(const toolkit::Edit& edit) {
    if (edit.exact().empty()) return {edit.text(), {}, {}};
    return check::cell_from_utf8(edit.exact());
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
    f.NewButton.on_click = [this] { NewClick(*this); };
    f.OpenButton.on_click = [this] { OpenClick(*this); };
    f.SaveButton.on_click = [this] { SaveClick(*this); };
    f.SaveAsButton.on_click = [this] { SaveAsClick(*this); };
    f.UndoButton.on_click = [this] { UndoClick(*this); };
    f.RedoButton.on_click = [this] { RedoClick(*this); };
    f.TryButton.on_click = [this] { TryClick(*this); };
    f.LinkButton.on_click = [this] { LinkClick(*this); };
    f.PrintButton.on_click = [this] { PrintClick(*this); };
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
    // The usual keyboard shortcuts press the window's own buttons.
    using toolkit::keys::ctrl, toolkit::keys::ctrl_shift;
    f.add_shortcut(ctrl('N'), f.NewButton);
    f.add_shortcut(ctrl('O'), f.OpenButton);
    f.add_shortcut(ctrl('S'), f.SaveButton);
    f.add_shortcut(ctrl_shift('S'), f.SaveAsButton);
    f.add_shortcut(ctrl('Z'), f.UndoButton);
    f.add_shortcut(ctrl_shift('Z'), f.RedoButton);
    f.add_shortcut(ctrl('Y'), f.RedoButton);
    f.add_shortcut({toolkit::keys::f(5)}, f.TryButton);
    f.add_shortcut(ctrl('P'), f.PrintButton);
    // Closing the window over unsaved edits asks whether to save them first.
    f.on_close_query = [this] { return may_leave(*this); };
    refresh();
}

Editor::~Editor() {
    drop_holding();
}

std::string Editor::folder() const {
    return path.empty() ? m_holding : files::folder_of(path);
}

const std::string& Editor::holding_folder() {
    if (m_holding.empty()) {
        std::string name = (fs::temp_directory_path() / "soranika-editor-XXXXXX").string();
        if (::mkdtemp(name.data()) == nullptr)
            throw error_of("えや ぶんしょうを おいておく フォルダーを つくれませんでした（" +
                           std::string(std::strerror(errno)) + "）");
        m_holding = name + "/";
        m_probe.reset();
    }
    return m_holding;
}

void Editor::drop_holding() {
    if (m_holding.empty()) return;
    std::error_code ignored;
    fs::remove_all(m_holding, ignored);
    m_holding.clear();
    m_probe.reset();
}

void Editor::start_new() {
    document = Document();
    path.clear();
    conversions.clear();
    current = 0;
    drop_holding();
    refresh();
}

void Editor::open(const std::string& native_path) {
    try {
        Opened opened = open_set(native_path);
        document = std::move(opened.document);
        conversions = std::move(opened.conversions);
    } catch (const FileError& error) {
        throw error_of(error.what());
    }
    // The set's folder is where its attachments are: a name given on the command line is
    // relative to the folder the editor started in.
    path = fs::absolute(native_path).string();
    current = 0;
    drop_holding();
    m_probe.reset();
    refresh();
}

// The window as a view of the document: each show_ writes one part of the document into its
// controls. Everything the window shows comes from the document, so every handler ends here.
struct DocumentView {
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
            const check::Cell none;
            const check::Cell& cell = any ? e.document.question(e.current)[field - 1] : none;
            f.field_edit(field)->set_text(cell.text, cell.exact);
            f.field_edit(field)->set_enabled(any);
        }
        f.CorrectGroup.set_item_index(any ? correct_item(e.document.question(e.current)[5].text)
                                          : -1);
        f.CorrectGroup.set_enabled(any);
    }
    // The attachment last typed or chosen (or the other one while that field is empty); when
    // it cannot be shown, why not, in the text box of the preview.
    static void show_preview(Editor& e) {
        TEditForm& f = *e.form;
        f.Preview.set_visible(false);
        f.PreviewText.set_visible(false);
        if (e.document.count() == 0 || e.folder().empty()) return;
        const auto& q = e.document.question(e.current);
        for (int field : {e.preview_field, e.preview_field == 7 ? 8 : 7})
            if (!q[field - 1].text.empty()) return show_attachment(e, q[field - 1].text);
    }
    static void show_attachment(Editor& e, const Sjis& name) {
        TEditForm& f = *e.form;
        const std::string file = files::join_field(e.folder(), name);
        try {
            if (questions::IsTextAttachment(name)) {
                f.PreviewText.load_from_file(file);
                f.PreviewText.set_visible(true);
            } else {
                f.Preview.load_from_file(file);
                f.Preview.set_visible(true);
            }
        } catch (const toolkit::Error& error) {
            std::vector<Sjis> rows{sjis("「") + name + sjis("」は みせられません：")};
            add_wrapped(rows, error.message());
            f.PreviewText.set_items(std::move(rows));
            f.PreviewText.set_visible(true);
        }
    }
    static void show_findings(Editor& e) {
        if (!e.m_probe && !e.folder().empty())
            e.m_probe = std::make_unique<check::AttachmentProbe>(e.folder());
        e.findings = check::check_set(e.document.set(), e.m_probe.get());
        // What opening converted is said once, as a conversion; saving puts it right.
        std::erase_if(e.findings, [](const check::Finding& f) {
            return f.kind == check::Kind::NotUtf8Readable || f.kind == check::Kind::LfOnly ||
                   f.kind == check::Kind::CutShort;
        });
        std::vector<Sjis> rows;
        for (const auto& note : e.conversions) add_wrapped(rows, sjis("へんかん： " + note));
        for (const auto& finding : e.findings) add_wrapped(rows, finding_row(finding));
        if (rows.empty()) rows.push_back(sjis("きをつけることは ありません"));
        e.form->Findings.set_items(std::move(rows));
    }
    static void show_state(Editor& e) {
        TEditForm& f = *e.form;
        e.discard_warned = false;
        e.loss_warned = false;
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
    form->TitleEdit.set_text(document.set().title.text, document.set().title.exact);
    DocumentView::show_rows(*this);
    DocumentView::show_question(*this);
    DocumentView::show_preview(*this);
    DocumentView::show_findings(*this);
    DocumentView::show_state(*this);
}

bool choose_file(Editor& e, std::string_view filter, bool must_exist, std::string_view title) {
    toolkit::OpenDialog& dialog = e.form->FileDialog;
    dialog.filter = sjis(filter);
    dialog.filter_index = 1;
    dialog.file_must_exist = must_exist;
    dialog.title = sjis(title);
    dialog.button = sjis(title);
    return dialog.execute();
}

void OpenClick(Editor& e) {
    if (e.document.modified() && !e.discard_warned) {
        e.discard_warned = true;
        throw error_of("ほぞんしていない へんこうが あります。すてて ひらく ときは、"
                       "もういちど「ひらく」を おしてください");
    }
    if (!choose_file(e, kSetFilter, true, "ひらく")) return;
    e.open(e.form->FileDialog.file_name);
}

// Saving turns what code page 932 lacks into "?": the teacher hears of it first, and saves so
// only with a second press.
void warn_before_loss(Editor& e, const char* button) {
    if (e.loss_warned) return;
    const auto lost = std::find_if(e.findings.begin(), e.findings.end(),
                                   [](const auto& f) { return f.kind == check::Kind::Unheld; });
    if (lost == e.findings.end()) return;
    e.loss_warned = true;
    throw error_of(where(*lost) + " の「" + code_points(lost->detail) +
                   "」などは シフトJISで ほぞんできない もじです。ほぞんすると「?」に なります。"
                   "なおしてから ほぞんしてください。このまま ほぞんする ときは、もういちど「" +
                   button + "」を おしてください");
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
    e.document.set_field(e.current, field, typed_cell(*e.form->field_edit(field)));
    if (field >= 7) {
        e.preview_field = field;
        DocumentView::show_preview(e);
    }
    DocumentView::after_typing(e);
}

void TitleChange(Editor& e) {
    e.document.set_title(typed_cell(e.form->TitleEdit));
    DocumentView::after_typing(e);
}

void CorrectGroupClick(Editor& e) {
    if (e.document.count() == 0) return;
    const int item = e.form->CorrectGroup.item_index();
    e.document.set_field(e.current, 6, item == 3 ? "0" : std::to_string(item + 1));
    DocumentView::after_typing(e);
}

} // namespace editor
