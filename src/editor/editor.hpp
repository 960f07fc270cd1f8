#pragma once
// The editor program: its window, the set being edited and the file it came from, and the
// handlers that keep the window, the set and the findings in step. A test creates one on the
// headless driver; the real program creates one on Qt.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "check/findings.hpp"
#include "editor/document.hpp"
#include "toolkit/application.hpp"

namespace app {
class Program;
}

namespace editor {

class TEditForm;
struct LinkOffer;
struct Worksheet;

class Editor {
public:
    explicit Editor(toolkit::Platform& platform);
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    toolkit::Application app;
    std::unique_ptr<TEditForm> form;

    Document document;
    std::string path;                     // native; empty for a set not saved yet
    std::vector<std::string> conversions; // what opening converted (UTF-8)
    std::vector<check::Finding> findings;
    int current = 0; // the chosen question, from 0
    // Opening another set over unsaved edits asks for a second press of 「ひらく」.
    bool discard_warned = false;
    // Saving text that code page 932 cannot hold asks for a second press of the save button.
    bool loss_warned = false;
    // The attachment the preview shows when a question has two: the one last typed or chosen.
    int preview_field = 7;
    // Where the program being tried finds its media files; the start folder by default.
    std::string media_folder;
    // The main program, showing a question as a child sees it; made on the first try. Its
    // platform keeps the editor running when the child's window is closed.
    std::unique_ptr<toolkit::Platform> trial_platform;
    std::unique_ptr<app::Program> trial;
    // Told of every completed save, with the file's native path: the page hands the file on.
    std::function<void(const std::string& native_path)> on_saved;
    // 「リンクをつくる」: the address links begin with (the page's own, or the desktop's
    // setting), and who shows the link made.
    std::string link_address;
    std::function<void(const LinkOffer&)> on_link;
    // 「いんさつ」: who prints the worksheet made (worksheet.hpp).
    std::function<void(const Worksheet&)> on_print;

    void open(const std::string& native_path); // raises toolkit::Error
    // Saves the set under that name; attachments go with it into a new folder (see saving.cpp).
    void save_to(const std::string& native_path);
    // An empty set with no file, as the editor starts.
    void start_new();
    // The set's folder, ending in "/": while the set has no file, the folder that holds the
    // attachments chosen for it until it is first saved (empty while there are none).
    std::string folder() const;
    // Makes the holding folder of a set without a file, if it has none yet.
    const std::string& holding_folder();

    // Shows the whole set again after an edit that may touch every row.
    void refresh();
    // Files came into the set's folder: attachments are looked at afresh.
    void forget_attachments() { m_probe.reset(); }

private:
    void drop_holding();
    std::unique_ptr<check::AttachmentProbe> m_probe;
    std::string m_holding;
    friend struct DocumentView;
};

// The handlers, wired to the window's controls by the constructor.
void NewClick(Editor& e);
void OpenClick(Editor& e);
void SaveClick(Editor& e);
void SaveAsClick(Editor& e);
void UndoClick(Editor& e);
void RedoClick(Editor& e);
void TryClick(Editor& e);
void QuestionListClick(Editor& e);
void AddClick(Editor& e);
void InsertClick(Editor& e);
void DuplicateClick(Editor& e);
void DeleteClick(Editor& e);
void MoveClick(Editor& e, int step);
void FieldChange(Editor& e, int field);
void TitleChange(Editor& e);
void CorrectGroupClick(Editor& e);
void ChooseAttachmentClick(Editor& e, int field);

// Leaving the window over unsaved edits: the question, its answers in the order of the enum,
// and what each does.
inline constexpr std::string_view kLeaveQuestion =
    "ほぞんしていない へんこうが あります。ほぞんしますか？";
enum class LeaveAnswer { Save, Discard, Cancel };
// True when the window may go: no unsaved edits (nothing is asked), discarded, or saved by the
// window's own save button (a failed or refused save keeps it open). `ask` shows the question.
bool may_leave(Editor& e, const std::function<LeaveAnswer()>& ask);
// The leave question in the program's question box; no answer is as if cancelled.
LeaveAnswer ask_to_leave(Editor& e);
// may_leave with that question: the window's close query, and the page's before it puts the
// program in the editor's place.
bool may_leave(Editor& e);

// The kinds of file that 「ひらく」 and the save buttons offer.
// A name ending in .CSV is read and written as a spreadsheet's table (check/csv.hpp).
inline constexpr std::string_view kSetFilter =
    "もんだい (*.TXT, *.CSV)|*.TXT;*.CSV|All files(*.*)|*.*";

// Saving turns what code page 932 lacks into "?": the teacher hears of it first (an error
// naming the button), and saves so only with a second press.
void warn_before_loss(Editor& e, const char* button);

// Runs the window's file dialog for one kind of file, with its title and button (UTF-8);
// false when the teacher cancelled it.
bool choose_file(Editor& e, std::string_view filter, bool must_exist, std::string_view title);

// The name under which a chosen file is copied into the set's folder: code page 932 can hold
// it, and it names no other file there (a file with the same bytes is reused).
std::string attachment_name(const std::string& folder, const std::string& chosen);
bool same_bytes(const std::string& a, const std::string& b);

} // namespace editor
