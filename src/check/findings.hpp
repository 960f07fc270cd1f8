#pragma once
// What would go wrong when a child plays a question set: every finding names its question,
// field and line, in Japanese a teacher understands. The editor lists them as the teacher
// types; soranika-check prints them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "check/set_text.hpp"

namespace check {

enum class Severity {
    Stop,   // the run stops there, or saving or reading loses text
    Notice, // the set plays, but not as the teacher probably meant
};

enum class Kind {
    NotUtf8Readable,      // the file is UTF-8: the program would show garbled text
    LfOnly,               // LF line ends: the program finds no questions
    NoQuestions,          // nothing after the title
    CutShort,             // the last question has fewer than eight lines
    StopsAtEof,           // a byte 26 inside the file: the rest is never read
    TooMany,              // more than 200 questions: the rest is never read
    EofInField,           // a byte 26 inside a field
    Unheld,               // characters that code page 932 cannot hold
    EmptyQuestion,        // field 1 empty
    EmptyAnswer,          // field 2 empty
    EmptyChoices,         // some choices empty
    EmptyNumber,          // field 6 empty
    NotANumber,           // field 6 not a whole number
    NumberOutOfRange,     // field 6 outside 0 to 3
    MissingAttachment,    // no such file beside the set
    PictureExtension,     // an extension the program cannot show
    UnreadableAttachment, // the file is there, but the program cannot read it
    NotTextDocument,      // a name ending in DOC that is no text
    // Spreadsheets (csv.hpp): what a set cannot hold, changed when it is opened.
    LineBreakInCell, // a cell holds a line break: it becomes a space
    ExtraColumns,    // cells past the eighth column are not read
};

struct Finding {
    Kind kind;
    int line = 0;     // 1 is the title; 0 for the file as a whole
    int question = 0; // 0 when no question is meant
    int field = 0;
    std::string detail; // UTF-8: the text, name or count the message shows

    Severity severity() const;
    std::string message() const; // Japanese, UTF-8
    friend bool operator==(const Finding&, const Finding&) = default;
};

// A finding about the file or the set as a whole rather than one question's field.
inline Finding about_set(Kind kind, int line = 0, std::string detail = {}) {
    return {kind, line, 0, 0, std::move(detail)};
}

// The English gloss of each kind's message, for --help.
struct KindInfo {
    Kind kind;
    Severity severity;
    const char* japanese; // "%s" stands for the detail
    const char* english;
};
const std::vector<KindInfo>& all_kinds();

// Looks at an attachment as the program will open it: gives the finding's kind and detail, or
// nothing when the program can show it. Results are kept per name while the probe lives.
class AttachmentProbe {
public:
    explicit AttachmentProbe(std::string folder); // native, ending in "/"
    ~AttachmentProbe();
    AttachmentProbe(const AttachmentProbe&) = delete;
    AttachmentProbe& operator=(const AttachmentProbe&) = delete;

    std::optional<Finding> look(const Sjis& name);
    const std::string& folder() const { return m_folder; }

private:
    struct Loader;
    std::string m_folder;
    std::unique_ptr<Loader> m_loader;
    std::vector<std::pair<Sjis, std::optional<Finding>>> m_seen;
};

// Every finding of a set, in the order of its lines; set-wide findings first. Attachments are
// looked at only when a probe is given.
std::vector<Finding> check_set(const SetText& set, AttachmentProbe* probe);

// True when one of the findings would stop a run or lose text.
bool stops(const std::vector<Finding>& findings);

} // namespace check
