#pragma once
// The four floating viewer windows for attachments: two for pictures, two for text documents.
// They only show what the attachment operations load into them; their one handler hides them.
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

namespace state {

// Question picture.
class Tsoranika2 final : public toolkit::Form {
public:
    explicit Tsoranika2(toolkit::Application& app);
    toolkit::Panel Panel1;
    toolkit::PictureBox Image1;
    toolkit::Label Label2;
    toolkit::Button Button1;
};

// Question text.
class TForm2 final : public toolkit::Form {
public:
    explicit TForm2(toolkit::Application& app);
    toolkit::Button Button1;
    toolkit::Label Label2;
    toolkit::ListBox ListBox1;
};

// Answer picture.
class Tform3 final : public toolkit::Form {
public:
    explicit Tform3(toolkit::Application& app);
    toolkit::Panel Panel1;
    toolkit::PictureBox Image1;
    toolkit::Button Button1;
    toolkit::Label Label1;
};

// Answer text.
class TForm4 final : public toolkit::Form {
public:
    explicit TForm4(toolkit::Application& app);
    toolkit::ListBox ListBox1;
    toolkit::Button Button1;
    toolkit::Label Label1;
};

} // namespace state
