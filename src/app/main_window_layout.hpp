#pragma once
// The main window's layout: every control with its place, size, start text, font and flags.
// The window's behaviour is in the handlers that app/program.cpp wires to these controls.
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

namespace app {

class TForm1 final : public toolkit::Form {
public:
    explicit TForm1(toolkit::Application& app);

    toolkit::Label Label1;
    toolkit::Label Label2;
    toolkit::Button Button1;
    toolkit::Button Button2;
    toolkit::Button Button3;
    toolkit::Edit Edit1;
    toolkit::Panel panel1;
    toolkit::PictureBox Image1;
    toolkit::Label Label4;
    toolkit::Label Label5;
    toolkit::Label Label6;
    toolkit::Memo Memo3;
    toolkit::Button Button6;
    toolkit::Memo Memo4;
    toolkit::Memo Memo5;
    toolkit::Button Button7;
    toolkit::Edit Edit2;
    toolkit::Edit Edit3;
    toolkit::Button Button4;
    toolkit::Memo Memo1;
    toolkit::Memo Memo2;
    toolkit::CheckBox CheckBox1;
    toolkit::Button Button5;
    toolkit::MediaPlayer MediaPlayer1;
    toolkit::BitButton BitBtn1;
    toolkit::DirectoryListBox DirectoryListBox1;
    toolkit::OpenDialog OpenDialog1;
    toolkit::Timer Timer1;
};

} // namespace app
