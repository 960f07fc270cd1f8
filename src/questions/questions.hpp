#pragma once
// Loading question sets and opening their attachments in the viewer windows.
#include <string_view>

namespace app {
class Program;
}
namespace toolkit {
class Form;
}

namespace questions {

using app::Program;

// Loads the chosen set and hands it to present, which shows its first question: the run sits
// above this folder, so the caller names that step.
void Button4Click(Program& p, void (*present)(Program&));
// Reads QuizFilePath into the table and gives the number of questions; a file without
// questions changes nothing and gives 0, and says in lf_only_line_ends whether its lines end
// in LF alone.
int ReadQuestionSet(Program& p, bool& lf_only_line_ends);

bool IsTextAttachment(std::string_view name);
void ShowQuestionAttachment(Program& p);
void ShowAnswerAttachment(Program& p);
void Button6Click(Program& p);
void HideViewer(toolkit::Form& viewer); // the hide button of each viewer
void Tsoranika2FormCreate(Program& p);

} // namespace questions
