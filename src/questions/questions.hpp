#pragma once
// Loading question sets and opening their attachments in the viewer windows.
#include <string_view>

namespace state {
class Program;
}
namespace toolkit {
class Form;
}

namespace questions {

using state::Program;

// 「もんだいえらび」: loads the chosen set and hands it to present, which shows its first question:
// the run sits above this folder, so the caller names that step.
void Button4Click(Program& p, void (*present)(Program&));
// Reads QuizFilePath into the table and gives the number of questions; a file without
// questions changes nothing and gives 0, and says in lf_only_line_ends whether its lines end
// in LF alone.
int ReadQuestionSet(Program& p, bool& lf_only_line_ends);

void ShowQuestionAttachment(Program& p);
void ShowAnswerAttachment(Program& p);
void Button6Click(Program& p); // 「えをだす」: shows the hidden viewers that hold an attachment
void HideViewer(toolkit::Form& viewer); // the 「この面をかくす」 button of each viewer
void Tsoranika2FormCreate(Program& p);  // the question picture viewer's creation: its hint

} // namespace questions
