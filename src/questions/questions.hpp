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

void Button4Click(Program& p);
// Reads QuizFilePath into the table and gives the number of questions; a file without
// questions changes nothing and gives 0 (and says whether its lines end in LF alone).
int ReadQuestionSet(Program& p, bool* lf_only_line_ends = nullptr);

bool IsTextAttachment(std::string_view name);
void ShowQuestionAttachment(Program& p);
void ShowAnswerAttachment(Program& p);
void Button6Click(Program& p);
void HideViewer(toolkit::Form& viewer); // the hide button of each viewer
void Tsoranika2FormCreate(Program& p);

} // namespace questions
