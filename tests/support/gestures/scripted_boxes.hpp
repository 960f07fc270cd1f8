// A backend's platform with its modal boxes answered by script, so that a replayed run on
// real windows never waits: error boxes are recorded (and may run a queued action), file
// dialogs take the next queued answer, question boxes are closed unanswered. Shared by the replays
// on Qt and in the page.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "text/sjis.hpp"
#include "toolkit/application.hpp"

namespace gestures {

template <class Platform> class ScriptedBoxes : public Platform {
public:
    struct Box {
        text::Sjis caption, text;
    };
    std::vector<Box> boxes;
    std::deque<std::pair<std::optional<std::string>, std::function<void()>>> dialogs;
    std::deque<std::function<void()>> box_actions;

    void show_error_box(const text::Sjis& caption, const text::Sjis& text) override {
        boxes.push_back({caption, text});
        if (box_actions.empty()) return;
        auto action = std::move(box_actions.front());
        box_actions.pop_front();
        if (action) action();
    }
    int ask(const std::string&, const std::string&, const std::vector<std::string>&) override {
        return -1;
    }
    std::optional<std::string> open_file_dialog(const toolkit::OpenDialog&) override {
        if (dialogs.empty()) return std::nullopt;
        auto [path, while_open] = std::move(dialogs.front());
        dialogs.pop_front();
        if (while_open) while_open();
        return path;
    }
};

} // namespace gestures
