// The printed worksheet and answer sheet of a set.
#include "editor/worksheet.hpp"

#include "editor/editor.hpp"
#include "files/paths.hpp"
#include "questions/question_set.hpp"
#include "text/html.hpp"
#include "text/sjis.hpp"
#include "toolkit/controls.hpp"
#include "toolkit/error.hpp"

namespace editor {

namespace {

// The picture box's size: a picture prints as much of itself as a child sees.
constexpr int kPictureWidth = 369;
constexpr int kPictureHeight = 249;

// What the child writes on: a line of full-width low lines, which every printer and both
// layouts draw alike.
constexpr const char* kRoom = "＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿＿";

// The style a browser applies; Qt's rich text reads the same rules it knows (margins in px) and
// passes over the rest (the page size and margins come from its printer there).
constexpr const char* kStyle =
    "body { font-family: 'IPAPGothic', 'SoranikaPGothic', sans-serif; font-size: 12pt; }"
    "h1 { font-size: 18pt; margin-top: 0; margin-bottom: 6px; }"
    "p { margin-top: 3px; margin-bottom: 3px; }"
    ".name { text-align: right; margin-bottom: 14px; }"
    ".question { page-break-inside: avoid; break-inside: avoid; }"
    ".choices { margin-top: 8px; }"
    ".room { margin-top: 16px; margin-bottom: 24px; }"
    ".answer { margin-bottom: 12px; }"
    ".answers { page-break-before: always; break-before: page; }"
    ".missing { color: #a00000; }"
    "@page { size: A4; margin: 15mm; }"; // last: Qt's reader stops at a rule it does not know

// A cell as the teacher typed it (with what code page 932 lacks, if the set still holds it).
std::string utf8_of(const check::Cell& cell) {
    return cell.exact.empty() ? text::to_utf8(cell.text) : cell.exact;
}

std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// The number of the right choice (1 to 3), or 0 when any choice shows the answer.
int right_choice(const check::Question& q) {
    const std::string n = trimmed(text::to_utf8(q[5].text));
    return n == "1" || n == "2" || n == "3" ? n[0] - '0' : 0;
}

const char* const kChoiceMarks[] = {"（１）", "（２）", "（３）"};

class Writer {
public:
    Writer(const Editor& e, bool fonts) : m_editor(e), m_fonts(fonts) {}

    Worksheet write() {
        const std::string title = utf8_of(m_editor.document.set().title);
        m_sheet.title = title;
        std::string& h = m_sheet.html;
        h = "<html><head><meta charset=\"utf-8\"><title>" + text::html_escaped(title) +
            "</title><style>" + kStyle + "</style></head><body>\n";
        h += "<div class=\"sheet\"><h1>" + text::html_escaped(title) + "</h1>\n";
        h += "<p class=\"name\">なまえ　" + std::string(kRoom).substr(0, 12 * 3) + "</p>\n";
        for (int i = 0; i < m_editor.document.count(); ++i) question(i);
        h += "</div>\n<div class=\"answers\"><h1>" + text::html_escaped(title) + "　こたえ</h1>\n";
        for (int i = 0; i < m_editor.document.count(); ++i) answer(i);
        h += "</div>\n</body></html>\n";
        return std::move(m_sheet);
    }

private:
    void question(int index) {
        const auto& q = m_editor.document.question(index);
        std::string& h = m_sheet.html;
        h += "<div class=\"question\"><p><b>" + std::to_string(index + 1) + ".</b>　" +
             text::html_escaped(utf8_of(q[0])) + "</p>\n";
        attachment(q[6]);
        std::string choices;
        for (int c = 0; c < 3; ++c) {
            const std::string choice = utf8_of(q[2 + c]);
            if (trimmed(choice).empty()) continue;
            if (!choices.empty()) choices += "　";
            choices += std::string(kChoiceMarks[c]) + text::html_escaped(choice);
        }
        if (!choices.empty()) h += "<p class=\"choices\">" + choices + "</p>\n";
        h += "<p class=\"room\">こたえ　" + std::string(kRoom) + "</p></div>\n";
    }

    void answer(int index) {
        const auto& q = m_editor.document.question(index);
        std::string& h = m_sheet.html;
        h += "<div class=\"question\"><p><b>" + std::to_string(index + 1) + ".</b>　" +
             text::html_escaped(utf8_of(q[0])) + "</p>\n<p class=\"answer\">こたえ　";
        const int right = right_choice(q);
        if (right != 0 && !trimmed(utf8_of(q[1 + right])).empty())
            h += std::string(kChoiceMarks[right - 1]) + text::html_escaped(utf8_of(q[1 + right])) +
                 "　";
        h += text::html_escaped(utf8_of(q[1])) + "</p>\n";
        attachment(q[7]);
        h += "</div>\n";
    }

    // A question's or an answer's picture, as the program would show it. A text document is
    // left to the program: it opens in a viewer of its own there.
    void attachment(const check::Cell& cell) {
        const Sjis& name = cell.text;
        if (trimmed(text::to_utf8(name)).empty() || questions::IsTextAttachment(name)) return;
        std::string& h = m_sheet.html;
        const std::string folder = m_editor.folder();
        try {
            if (folder.empty()) throw toolkit::Error(text::sjis("ファイルが みつかりません"));
            const auto file = toolkit::read_picture_file(files::join_field(folder, name));
            media::Picture picture =
                toolkit::decode_picture_file(file, kPictureWidth, kPictureHeight, m_fonts);
            h += "<p><img src=\"" + std::string(kWorksheetPicture) +
                 std::to_string(m_sheet.pictures.size()) + "\" width=\"" +
                 std::to_string(picture.stored_width) + "\" height=\"" +
                 std::to_string(picture.stored_height) + "\"></p>\n";
            m_sheet.pictures.push_back(std::move(picture));
        } catch (const toolkit::Error& error) {
            h += "<p class=\"missing\">（え「" + text::html_escaped(text::to_utf8(name)) + "」： " +
                 text::html_escaped(text::to_utf8(error.message())) + "）</p>\n";
        }
    }

    const Editor& m_editor;
    bool m_fonts;
    Worksheet m_sheet;
};

} // namespace

Worksheet make_worksheet(const Editor& e, bool fonts) {
    return Writer(e, fonts).write();
}

void PrintClick(Editor& e) {
    if (!e.on_print) throw toolkit::Error(text::sjis("ここでは いんさつ できません"));
    e.on_print(make_worksheet(e, e.app.platform().has_fonts()));
}

} // namespace editor
