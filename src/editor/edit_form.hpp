#pragma once
// The editor's window: the set's title, the list of its questions with the buttons that add,
// insert, copy, move and delete them, the eight fields of the chosen question, a preview of
// its attachment, and the findings. Its behaviour is in editor.cpp.
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

namespace editor {

class TEditForm final : public toolkit::Form {
public:
    explicit TEditForm(toolkit::Application& app);

    // The file row.
    toolkit::Button NewButton;
    toolkit::Button OpenButton;
    toolkit::Button SaveButton;
    toolkit::Button SaveAsButton;
    toolkit::Button UndoButton;
    toolkit::Button RedoButton;
    toolkit::Button TryButton;
    toolkit::Button LinkButton;
    toolkit::Button PrintButton;
    toolkit::Label FileLabel; // the file's name, and whether it holds every edit
    toolkit::Label TitleLabel;
    toolkit::Edit TitleEdit;
    // The questions.
    toolkit::ListBox QuestionList;
    toolkit::Button AddButton;
    toolkit::Button InsertButton;
    toolkit::Button DuplicateButton;
    toolkit::Button DeleteButton;
    toolkit::Button UpButton;
    toolkit::Button DownButton;
    // The chosen question's fields.
    toolkit::Label QuestionLabel;
    toolkit::Edit QuestionEdit;
    toolkit::Label AnswerLabel;
    toolkit::Edit AnswerEdit;
    toolkit::Label Choice1Label;
    toolkit::Edit Choice1Edit;
    toolkit::Label Choice2Label;
    toolkit::Edit Choice2Edit;
    toolkit::Label Choice3Label;
    toolkit::Edit Choice3Edit;
    toolkit::RadioGroup CorrectGroup;
    toolkit::Label QuestionFileLabel;
    toolkit::Edit QuestionFileEdit;
    toolkit::Button QuestionFileButton;
    toolkit::Label AnswerFileLabel;
    toolkit::Edit AnswerFileEdit;
    toolkit::Button AnswerFileButton;
    // What the attachment looks like in the program's viewers.
    toolkit::PictureBox Preview;
    toolkit::ListBox PreviewText;
    // What would go wrong, and what opening converted.
    toolkit::Label FindingsLabel;
    toolkit::ListBox Findings;
    toolkit::OpenDialog FileDialog;

    // The field's edit box, field 1 to 8 (nullptr for field 6, which the radio group shows).
    toolkit::Edit* field_edit(int field);
};

} // namespace editor
