#pragma once
// The page as the page backend's tests see it: every call from C++ into the page
// (toolkit/web/page_calls.hpp) recorded as one line, and the boxes that wait answered as a test
// says. What the user does goes back through the program's exports (soranika_click, ...), as on
// the page.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace toolkit_web_test {

struct FakePage {
    // "create_control 3 form=1 parent=2 button Button1 8,8,75x25", "set_text 3 caption OK", ...
    std::vector<std::string> calls;
    // What the waiting boxes answer: the question box's button, the file dialog's choice.
    int answer = 0;
    std::optional<std::string> chosen;
    // Runs while a waiting box is open, as the page runs on meanwhile (ticks, presses).
    std::function<void()> while_open;

    // The calls recorded since the last take, and none kept.
    std::vector<std::string> take();
    // The recorded calls that begin with `prefix`.
    std::vector<std::string> starting(const std::string& prefix) const;
};

// The one page of the test program, emptied before each test.
FakePage& fake_page();

} // namespace toolkit_web_test
