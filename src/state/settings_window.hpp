#pragma once
// The time-attack settings window: on or off, and the seconds per question. Its layout was made
// for a 120 dots-per-inch screen and is scaled to the screen it is created on.
#include "toolkit/controls.hpp"
#include "toolkit/form.hpp"

namespace state {

class TForm5 final : public toolkit::Form {
public:
    explicit TForm5(toolkit::Application& app);
    toolkit::Label Label1;
    toolkit::Label Label2;
    toolkit::Label Label3;
    toolkit::RadioGroup RadioGroup1;
    toolkit::SpinEdit SpinEdit1;
    toolkit::Button Button1;
};

} // namespace state
