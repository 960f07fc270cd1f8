#pragma once
// Which attachments of the current question the viewer windows hold.

namespace state {

// True while a viewer holds the current question's or answer's attachment; hiding a viewer
// never clears its flag.
struct ViewerFlags {
    bool QuestionImageOpen = false;
    bool QuestionTextOpen = false;
    bool AnswerImageOpen = false;
    bool AnswerTextOpen = false;
};

} // namespace state
