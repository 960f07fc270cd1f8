#pragma once
// The main window's layout: every control with its place, size, start text, font and flags.
// The window's behaviour is in the handlers that app/program.cpp wires to these controls. The
// controls keep the names they have in the traces ("Form1.Button1.Click"); each says its role.
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

namespace state {

class TForm1 final : public toolkit::Form {
public:
    explicit TForm1(toolkit::Application& app);

    // In the order of the layout (the tab order); each control's role after its trace name.
    toolkit::Label Label1; // "問中", after the number of questions
    toolkit::Label Label2; // "問目", after the current question's number
    toolkit::Button Button1; // 「せいかいを見る」: the reveal, or the next question once answered
    toolkit::Button Button2;    // 「まえにもどる」: the previous question
    toolkit::Button Button3;    // 「おしまい」: closes the window, which ends the program
    toolkit::Edit Edit1;        // the set's title
    toolkit::Panel panel1;      // the three choices with their numbers, the picture, two buttons
    toolkit::PictureBox Image1; // the mascot, or the right or wrong mark after a choice
    toolkit::Label Label4;      // "1", before the first choice
    toolkit::Label Label5;      // "2"
    toolkit::Label Label6;      // "3"
    toolkit::Memo Memo3;        // the first choice (a click judges it), or the three-choice hint
    toolkit::Button Button6;    // 「えをだす」: shows the hidden attachment viewers again
    toolkit::Memo Memo4;        // the second choice (a click judges it)
    toolkit::Memo Memo5;        // the third choice (a click judges it)
    toolkit::Button Button7; // 「ﾀｲﾑｱﾀｯｸ」: the time-attack settings; the seconds left
    toolkit::Edit Edit2;     // the number of questions in the set
    toolkit::Edit Edit3;     // the current question's number
    toolkit::Button Button4;     // 「もんだいえらび」: chooses and loads a question set
    toolkit::Memo Memo1;         // the question
    toolkit::Memo Memo2;         // the answer, the verdict, or what to do next
    toolkit::CheckBox CheckBox1; // 「３たくでやる」: three-choice mode on or off
    toolkit::Button Button5;     // 「つぎをやる」: the next question
    toolkit::MediaPlayer MediaPlayer1; // plays the start folder's sounds; never shown
    toolkit::BitButton BitBtn1;        // the help button: the help file's contents
    // The start folder, the current folder at start-up; never shown.
    toolkit::DirectoryListBox DirectoryListBox1;
    toolkit::OpenDialog OpenDialog1; // Button4's dialog for a question-set file
    toolkit::Timer Timer1;           // the time attack's one-second tick
};

} // namespace state
